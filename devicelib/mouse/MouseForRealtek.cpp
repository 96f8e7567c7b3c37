#include "MouseForRealtek.h"

MouseForRealtek::MouseForRealtek(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
}
