#pragma once

#include "Mouse.h"

// Mice with the NearLink chip (chip type 4).
class ZORVIDEVICE_EXPORT MouseForNearLink : public Mouse
{
    Q_OBJECT
public:
    MouseForNearLink(QString deviceName, QString connectType, QObject* parent = nullptr);
};
