#pragma once

// Shared by the kit library's tests: a simulated kit device (the TZ6 kit's
// interface, SimKitDevice) on the simulator's HID backend and the fake clock,
// installed for the whole process while the rig lives, so that every wait of
// the kit passes on the test clock.

#include "FakeClock.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimKitDevice.h"

#include <memory>

class KitRig
{
public:
    KitRig()
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        kit = std::make_shared<SimKitDevice>();
        backend.addDevice(kit);
    }
    ~KitRig()
    {
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }
    KitRig(const KitRig&) = delete;
    KitRig& operator=(const KitRig&) = delete;

    qint64 elapsedMs() const { return clock.elapsedNs() / 1000000; }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimKitDevice> kit;
};
