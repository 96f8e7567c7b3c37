#pragma once
// The 410LX chip's microphone terminal.
#include "CUSBChipInputTerminal.h"

class CUSB410LXInputTerminal : public CUSBChipInputTerminal
{
public:
    CUSB410LXInputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipInputTerminal(outer, index, "CUSB410LXInputTerminal", PoolTag("410L"), true)
    {
    }
};
