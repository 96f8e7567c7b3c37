#pragma once
// The 410LX chip's output terminal: its virtual-surround unit behind it.
#include "CUSBChipOutputTerminal.h"

class CUSB410LXOutputTerminal : public CUSBChipOutputTerminal
{
public:
    CUSB410LXOutputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipOutputTerminal(outer, index, "CUSB410LXOutputTerminal", PoolTag("410L"), ChipOutputBehaviour::ByDescriptor,
            ChipOutputDsp::VirtualSurround410LX, 0x6087)
    {
    }
};
