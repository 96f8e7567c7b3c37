#include "MouseForTelink.h"

MouseForTelink::MouseForTelink(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
}
