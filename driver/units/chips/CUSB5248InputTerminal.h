#pragma once
// The 5248 chip's microphone terminal.
#include "CUSBChipInputTerminal.h"

class CUSB5248InputTerminal : public CUSBChipInputTerminal
{
public:
    CUSB5248InputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipInputTerminal(outer, index, "CUSB5248InputTerminal", PoolTag("5248"), true)
    {
    }
};
