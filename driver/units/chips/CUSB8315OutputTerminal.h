#pragma once
// The 8315 chip's output terminal: with the surround flag a surround-headphone unit.
#include "CUSBChipOutputTerminal.h"

class CUSB8315OutputTerminal : public CUSBChipOutputTerminal
{
public:
    CUSB8315OutputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipOutputTerminal(outer, index, "CUSB8315OutputTerminal", PoolTag("8315"), ChipOutputBehaviour::Selectable,
            ChipOutputDsp::SurroundHeadPhone8315)
    {
    }
};
