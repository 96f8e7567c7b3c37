#pragma once

#include "FirmwarePackageFolder.h"

#include <QVector>

// The chip table of the firmware dispatch: for each chip type the folder rule
// its packages follow, the upgrader family that flashes it and the steps that
// family takes between the package check and the start.
class FirmwareChipTable
{
public:
    // Chip families whose upgrader is not part of this build.
    static constexpr int FamilyNotBuilt = -1;

    enum class FolderRule { SingleImage, ImagePair, Realtek };
    // The family's own steps before the start.
    enum Step {
        NoStep = 0,
        // The upgrader is told whether the device is a headset.
        TellsHeadPhone = 1,
        // The device's boot-loader command, when the upgrader wants it.
        BootLoaderCommand = 2,
        // The nRF52 serial boot loader's port is named.
        SerialBootLoader = 4,
        // The SMP boot loader's own path (firmwareUpgradeThroughSmp).
        ThroughSmp = 8,
    };

    struct Row
    {
        QVector<int> chipTypes;
        FolderRule rule;
        FirmwarePackageFolder::ImageRule image;
        int family;
        int steps;
        bool takes(Step step) const { return (steps & step) != 0; }
    };

    // The row of `chipType`; null for a chip type the table does not know.
    static const Row* find(int chipType);
    // The row's folder rule applied to `folder`.
    static FirmwarePackageFolder package(const Row& row, const QString& folder);
};
