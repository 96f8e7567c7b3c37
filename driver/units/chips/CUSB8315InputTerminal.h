#pragma once
// The 8315 chip's microphone terminal.
#include "CUSBChipInputTerminal.h"

class CUSB8315InputTerminal : public CUSBChipInputTerminal
{
public:
    CUSB8315InputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipInputTerminal(outer, index, "CUSB8315InputTerminal", PoolTag("8315"), true)
    {
    }
};
