#pragma once

#include "SystemNotifications.h"

// Counts how often the switch was turned on.
class FakeSystemNotifications : public SystemNotifications
{
public:
    void enable() override { ++enableCount; }

    int enableCount = 0;
};
