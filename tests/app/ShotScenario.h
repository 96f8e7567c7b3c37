#pragma once

#include "SimHidBackend.h"

#include <QString>

// The simulated devices of a screenshot behind the HID seam, from a scenario file
// and from whatever the program adds to the backend before it builds the window.
// The backend is the installed one for the life of this object.
class ShotScenario
{
public:
    ShotScenario();
    ~ShotScenario();
    ShotScenario(const ShotScenario&) = delete;
    ShotScenario& operator=(const ShotScenario&) = delete;

    // Adds the devices of a scenario file; false (logged) when it does not load.
    bool load(const QString& path);

    SimHidBackend backend;
};
