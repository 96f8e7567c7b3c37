#pragma once
// The 5248 chip's output terminal: with the surround flag a surround-headphone unit.
#include "CUSBChipOutputTerminal.h"

class CUSB5248OutputTerminal : public CUSBChipOutputTerminal
{
public:
    CUSB5248OutputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipOutputTerminal(outer, index, "CUSB5248OutputTerminal", PoolTag("5248"), ChipOutputBehaviour::Selectable,
            ChipOutputDsp::SurroundHeadPhone8315)
    {
    }
};
