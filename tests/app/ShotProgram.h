#pragma once

// What the screenshot programs share: the simulated devices of a scenario file
// behind the HID seam, and settings in memory that start the program in the
// chosen theme, in English, without the advertisement request.

#include "HidBackend.h"
#include "MemorySettingsStore.h"
#include "SimHidBackend.h"
#include "SimScenario.h"

#include <QDebug>

class ShotScenario
{
public:
    // Loads the scenario and installs its devices; false (logged) when it does not load.
    bool load(const QString& path)
    {
        QString error;
        if (!SimScenario::load(path, backend, &error)) {
            qCritical().noquote() << "scenario:" << error;
            return false;
        }
        HidBackend::install(&backend);
        return true;
    }
    ~ShotScenario() { HidBackend::install(nullptr); }

    SimHidBackend backend;
};

// The settings of a screenshot; the program takes ownership.
inline MemorySettingsStore* shotSettings(bool dark)
{
    auto* settings = new MemorySettingsStore;
    settings->setValue("SkinMode", dark ? "1" : "0");
    settings->setValue("Language", "en_US");
    settings->setValue("HomepageAdDisplay", "false");
    settings->setValue("PreviousRecordedVersion", "1.0.19");
    return settings;
}
