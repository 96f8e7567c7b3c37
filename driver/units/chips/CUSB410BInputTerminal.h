#pragma once
// The 410B chip's microphone terminal.
#include "CUSBChipInputTerminal.h"

class CUSB410BInputTerminal : public CUSBChipInputTerminal
{
public:
    CUSB410BInputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipInputTerminal(outer, index, "CUSB410BInputTerminal", PoolTag("410B"), true)
    {
    }
};
