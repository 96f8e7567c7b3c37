#include "MouseForTelink8373.h"

MouseForTelink8373::MouseForTelink8373(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
}
