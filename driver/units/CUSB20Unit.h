#pragma once
// A UAC 2.0 mixer unit or extension unit: the 1.0 mixer unit's sources and
// mixer node, its bNrInPins at byte 4 for a mixer and at byte 6 (after the
// extension code) for an extension unit.
#include "CUSB10MixerUnit.h"

class CUSB20Unit : public CUSB10MixerUnit
{
public:
    CUSB20Unit(IUnknown* outer, uint32_t index);

    // A mixer (subtype 4) or extension unit (subtype 9) descriptor long
    // enough for its sources.
    NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal) override;
};
