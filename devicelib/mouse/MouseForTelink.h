#pragma once

#include "Mouse.h"

// Mice with the Telink chip family (chip type 7); base of the NearLink 21E and AI variants.
class ZORVIDEVICE_EXPORT MouseForTelink : public Mouse
{
    Q_OBJECT
public:
    MouseForTelink(QString deviceName, QString connectType, QObject* parent = nullptr);
};
