#include "MouseForTelinkAi.h"

MouseForTelinkAi::MouseForTelinkAi(QString deviceName, QString connectType, QObject* parent)
    : MouseForTelink(deviceName, connectType, parent)
{
}
