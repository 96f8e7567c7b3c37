#pragma once
// A UAC 2.0 mixer unit or extension unit: its bNrInPins sources (byte 4 and
// on for a mixer, byte 6 and on for an extension unit) and one mixer node
// that takes them.
#include "CUSBUAUnit.h"

class CUSB20Unit : public CUSBUAUnit
{
public:
    CUSB20Unit(IUnknown* outer, uint32_t index);

    // A mixer (subtype 4) or extension unit (subtype 9) descriptor long
    // enough for its sources.
    NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal) override;
};
