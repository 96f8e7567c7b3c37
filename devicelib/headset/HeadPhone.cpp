#include "HeadPhone.h"

HeadPhone::HeadPhone(QString deviceName, QString connectType, QObject* parent)
    : BaseDevice(deviceName, connectType, parent)
{
}
