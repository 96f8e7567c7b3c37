#pragma once
// The 017X1 chip's microphone terminal.
#include "CUSBChipInputTerminal.h"

class CUSB017X1InputTerminal : public CUSBChipInputTerminal
{
public:
    CUSB017X1InputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipInputTerminal(outer, index, "CUSB017X1InputTerminal", PoolTag("17X1"), true)
    {
    }
};
