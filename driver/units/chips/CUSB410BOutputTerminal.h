#pragma once
// The 410B chip's output terminal: its virtual-surround unit behind it.
#include "CUSBChipOutputTerminal.h"

class CUSB410BOutputTerminal : public CUSBChipOutputTerminal
{
public:
    CUSB410BOutputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipOutputTerminal(outer, index, "CUSB410BOutputTerminal", PoolTag("410B"), ChipOutputBehaviour::ByDescriptor,
            ChipOutputDsp::VirtualSurround410B, 0x6087)
    {
    }
};
