#pragma once

#include "Mouse.h"

// Mice with the Telink 8373 chip (chip type 13).
class ZORVIDEVICE_EXPORT MouseForTelink8373 : public Mouse
{
    Q_OBJECT
public:
    MouseForTelink8373(QString deviceName, QString connectType, QObject* parent = nullptr);
};
