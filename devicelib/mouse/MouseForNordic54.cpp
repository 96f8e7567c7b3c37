#include "MouseForNordic54.h"

MouseForNordic54::MouseForNordic54(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
}
