#pragma once
// The 5061 chip's microphone terminal.
#include "CUSBChipInputTerminal.h"

class CUSB5061InputTerminal : public CUSBChipInputTerminal
{
public:
    CUSB5061InputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipInputTerminal(outer, index, "CUSB5061InputTerminal", PoolTag("5061"), true)
    {
    }
};
