#include "MouseForWCH.h"

MouseForWCH::MouseForWCH(QString deviceName, QString connectType, QObject* parent)
    : MouseForNordic54(deviceName, connectType, parent)
{
}
