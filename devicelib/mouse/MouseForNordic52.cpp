#include "MouseForNordic52.h"

MouseForNordic52::MouseForNordic52(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
}
