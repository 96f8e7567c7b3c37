// The upgrade steps that several settings pages take alike.

#include "FirmwareUpdateFlow.h"

#include "BaseDevice.h"

FirmwareUpdateFlow::Step FirmwareUpdateFlow::transparentControllerStep(const QString& name, const QString& folder,
                                                                       const QString& package, int chip,
                                                                       const QVariantMap& nordicParams,
                                                                       const QVariantMap& lightParams,
                                                                       int nordicPauseMs, int lightPauseMs)
{
    Step step;
    step.name = name;
    step.folder = folder;
    step.packages = QStringList{package};
    step.chipType = chip;
    if (chip == 6 || chip == 8 || chip == 11) {
        step.pauseMs = nordicPauseMs;
        step.mode = 11;
        step.params = nordicParams;
        step.prepare = [](BaseDevice* device) {
            device->setNordicL15UpdateMethod(true);
            return true;
        };
    } else if (chip == 0) {
        step.pauseMs = lightPauseMs;
        step.mode = 2;
        step.params = lightParams;
        // A device whose light controller does not answer cannot take its firmware.
        step.prepare = [](BaseDevice* device) { return device->inLightMCU(); };
    } else {
        step.prepare = [](BaseDevice*) { return false; };
    }
    return step;
}

FirmwareUpdateFlow::Step FirmwareUpdateFlow::mainControllerStep(const QString& name, const QString& folder,
                                                                const QStringList& packages, int chip, int pauseMs)
{
    Step step;
    step.name = name;
    step.folder = folder;
    step.packages = packages;
    step.chipType = chip;
    step.pauseMs = pauseMs;
    if (chip == 6 || chip == 11) {
        step.operation = Operation::Transparent;
        step.params = {{QStringLiteral("Iface"), 2}};
    }
    return step;
}

FirmwareUpdateFlow::Step FirmwareUpdateFlow::radioStep(const QString& name, const QString& folder,
                                                       const QString& package, int chip, int pauseMs, bool newMethod)
{
    Step step;
    step.name = name;
    step.folder = folder;
    step.packages = QStringList{package};
    step.chipType = chip;
    step.pauseMs = pauseMs;
    step.prepare = [newMethod](BaseDevice* device) {
        device->setNordicL15UpdateMethod(newMethod);
        return true;
    };
    return step;
}
