#pragma once

#include "HeadPhone.h"

// Headsets with the Viroved audio chip (chip type 12).
class ZORVIDEVICE_EXPORT HeadPhoneForViroved : public HeadPhone
{
    Q_OBJECT
public:
    HeadPhoneForViroved(QString deviceName, QString connectType, QObject* parent = nullptr);
};
