#include "MouseForTelink3228C.h"

MouseForTelink3228C::MouseForTelink3228C(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
}
