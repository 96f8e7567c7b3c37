#pragma once
// The 028X1 chip's output terminal (headphones, speaker or headset, as the
// hardware class takes them), always with its surround-headphone unit.
#include "CUSBChipOutputTerminal.h"

class CUSB028X1OutputTerminalUnit : public CUSBChipOutputTerminal
{
public:
    CUSB028X1OutputTerminalUnit(IUnknown* outer, uint32_t index)
        : CUSBChipOutputTerminal(outer, index, "CUSB028X1OutputTerminalUnit", PoolTag("28X1"),
            ChipOutputBehaviour::Chip028X1, ChipOutputDsp::SurroundHeadPhone028X1)
    {
    }
};
