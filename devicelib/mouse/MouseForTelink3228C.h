#pragma once

#include "Mouse.h"

// Mice with the Telink 3228C chip (chip type 18).
class ZORVIDEVICE_EXPORT MouseForTelink3228C : public Mouse
{
    Q_OBJECT
public:
    MouseForTelink3228C(QString deviceName, QString connectType, QObject* parent = nullptr);
};
