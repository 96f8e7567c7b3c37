#include "MouseForNearLink.h"

MouseForNearLink::MouseForNearLink(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
}
