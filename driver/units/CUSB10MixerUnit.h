#pragma once
// A UAC 1.0 mixer unit: its p inputs (bNrInPins) and one mixer node (a sum
// in the topology) whose sources the hardware class links.
#include "CUSBUAUnit.h"

class CUSB10MixerUnit : public CUSBUAUnit
{
public:
    CUSB10MixerUnit(IUnknown* outer, uint32_t index);

    // Refuses a descriptor shorter than its inputs and the fields after them.
    NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal) override;

protected:
    // The checked descriptor's copy, its sources (the count at pinsAt, the
    // ids after it) and the mixer node.
    NTSTATUS initMixer(const uint8_t* descriptor, CHalBase* hal, uint32_t pinsAt);
};
