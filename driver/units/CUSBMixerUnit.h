#pragma once
// The mixer node of a UAC 1.0 mixer unit: as many sources as the unit has
// inputs, all 0 until the hardware class links them.
#include "CMixerBaseUnit.h"

class CUSBMixerUnit : public CMixerBaseUnit
{
public:
    CUSBMixerUnit(IUnknown* outer, uint32_t unitId);

    NTSTATUS Init(IAudioUnit* mixerUnit);
    void ownerGone() override {}
};
