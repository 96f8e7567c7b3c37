#pragma once
// The node of a feature-unit control the driver does not implement (bass,
// mid, treble, loudness, input gain pad, by its kind): its initialisation
// answers STATUS_NOT_IMPLEMENTED, so the feature unit leaves the control out.
#include "CBaseUnit.h"

class CUSBStubControlUnit : public CBaseUnit
{
public:
    CUSBStubControlUnit(IUnknown* outer, uint32_t unitId, uint32_t kind);

    NTSTATUS Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice);
    NTSTATUS Restore() override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS Update() override { return STATUS_NOT_IMPLEMENTED; }
};
