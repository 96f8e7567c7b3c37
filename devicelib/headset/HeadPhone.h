#pragma once

#include "BaseDevice.h"

// Headsets.
class ZORVIDEVICE_EXPORT HeadPhone : public BaseDevice
{
    Q_OBJECT
public:
    HeadPhone(QString deviceName, QString connectType, QObject* parent = nullptr);
};
