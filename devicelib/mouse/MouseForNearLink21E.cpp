#include "MouseForNearLink21E.h"

MouseForNearLink21E::MouseForNearLink21E(QString deviceName, QString connectType, QObject* parent)
    : MouseForTelink(deviceName, connectType, parent)
{
}
