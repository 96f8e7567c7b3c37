#pragma once
// The 5061 chip's output terminal: with the surround flag (the speaker) a surround-headphone unit.
#include "CUSBChipOutputTerminal.h"

class CUSB5061OutputTerminal : public CUSBChipOutputTerminal
{
public:
    CUSB5061OutputTerminal(IUnknown* outer, uint32_t index)
        : CUSBChipOutputTerminal(outer, index, "CUSB5061OutputTerminal", PoolTag("5061"), ChipOutputBehaviour::Speaker5061,
            ChipOutputDsp::SurroundHeadPhone8315)
    {
    }
};
