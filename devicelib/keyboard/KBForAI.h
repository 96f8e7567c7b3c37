#pragma once

#include "BaseDevice.h"

// The AI keyboard.
class ZORVIDEVICE_EXPORT KBForAI : public BaseDevice
{
    Q_OBJECT
public:
    KBForAI(QString deviceName, QString connectType, QObject* parent = nullptr);
};
