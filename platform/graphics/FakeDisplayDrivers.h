#pragma once

#include "DisplayDrivers.h"

// The display drivers a test chooses (none, as a machine without a card).
class FakeDisplayDrivers : public DisplayDrivers
{
public:
    explicit FakeDisplayDrivers(const QStringList& drivers = {})
        : drivers(drivers)
    {
    }
    QStringList kernelDrivers() const override { return drivers; }

    QStringList drivers;
};
