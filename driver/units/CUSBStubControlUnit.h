#pragma once
// The node of a feature-unit control the driver does not implement (bass,
// mid, treble, loudness, input gain pad), on the node base of its kind: its
// initialisation answers STATUS_NOT_IMPLEMENTED, so the feature unit leaves
// the control out.
#include "CBaseUnit.h"

template <typename Base>
class CUSBStubControlUnit : public Base
{
public:
    CUSBStubControlUnit(IUnknown* outer, uint32_t unitId)
        : Base(outer, unitId)
    {
    }

    NTSTATUS Init(IAudioUnit*, uint32_t, KDeviceObject*) { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS Restore() override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS Update() override { return STATUS_NOT_IMPLEMENTED; }
};
