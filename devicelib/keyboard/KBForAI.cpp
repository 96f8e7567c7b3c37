#include "KBForAI.h"

KBForAI::KBForAI(QString deviceName, QString connectType, QObject* parent)
    : BaseDevice(deviceName, connectType, parent)
{
}
