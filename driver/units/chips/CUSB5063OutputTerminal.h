#pragma once
// The 5063 chip's output terminal: with the surround flag a surround-headphone unit.
#include "CUSBChipOutputTerminal.h"

class CUSB5063OutputTerminal : public CUSBChipOutputTerminal
{
public:
    CUSB5063OutputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipOutputTerminal(outer, index, "CUSB5063OutputTerminal", PoolTag("5063"), ChipOutputBehaviour::Selectable,
            ChipOutputDsp::SurroundHeadPhone8315)
    {
    }
};
