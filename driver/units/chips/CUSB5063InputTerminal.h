#pragma once
// The 5063 chip's microphone terminal.
#include "CUSBChipInputTerminal.h"

class CUSB5063InputTerminal : public CUSBChipInputTerminal
{
public:
    CUSB5063InputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipInputTerminal(outer, index, "CUSB5063InputTerminal", PoolTag("5063"), true)
    {
    }
};
