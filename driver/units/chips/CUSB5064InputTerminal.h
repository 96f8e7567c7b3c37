#pragma once
// The 5064 chip's microphone terminal.
#include "CUSBChipInputTerminal.h"

class CUSB5064InputTerminal : public CUSBChipInputTerminal
{
public:
    CUSB5064InputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipInputTerminal(outer, index, "CUSB5064InputTerminal", PoolTag("5064"), true)
    {
    }
};
