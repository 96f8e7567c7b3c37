#include "HeadPhoneForViroved.h"

HeadPhoneForViroved::HeadPhoneForViroved(QString deviceName, QString connectType, QObject* parent)
    : HeadPhone(deviceName, connectType, parent)
{
}
