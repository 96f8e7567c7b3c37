#pragma once

#include "Mouse.h"

// Mice with the Nordic 52 chip family (chip type 9).
class ZORVIDEVICE_EXPORT MouseForNordic52 : public Mouse
{
    Q_OBJECT
public:
    MouseForNordic52(QString deviceName, QString connectType, QObject* parent = nullptr);
};
