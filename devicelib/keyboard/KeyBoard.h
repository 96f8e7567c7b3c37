#pragma once

#include "BaseDevice.h"

// Keyboards; also every model no other class is chosen for.
class ZORVIDEVICE_EXPORT KeyBoard : public BaseDevice
{
    Q_OBJECT
public:
    KeyBoard(QString deviceName, QString connectType, QObject* parent = nullptr);
};
