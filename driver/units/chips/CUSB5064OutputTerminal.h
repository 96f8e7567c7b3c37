#pragma once
// The 5064 chip's output terminal: with the surround flag a surround-headphone unit.
#include "CUSBChipOutputTerminal.h"

class CUSB5064OutputTerminal : public CUSBChipOutputTerminal
{
public:
    CUSB5064OutputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipOutputTerminal(outer, index, "CUSB5064OutputTerminal", PoolTag("5064"), ChipOutputBehaviour::Selectable,
            ChipOutputDsp::SurroundHeadPhone8315)
    {
    }
};
