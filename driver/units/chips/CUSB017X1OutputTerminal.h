#pragma once
// The 017X1 chip's output terminal: no DSP unit.
#include "CUSBChipOutputTerminal.h"

class CUSB017X1OutputTerminal : public CUSBChipOutputTerminal
{
public:
    CUSB017X1OutputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipOutputTerminal(outer, index, "CUSB017X1OutputTerminal", PoolTag("17X1"), ChipOutputBehaviour::ByDescriptor,
            ChipOutputDsp::None, 0x3E02A4)
    {
    }
};
