#pragma once
// The output terminal of the Pelmar 028X1 headsets: headphones only (the
// descriptor's and the device's type), with the binaural surround unit.
#include "CUSBChipOutputTerminal.h"

class CUSBPelmar028X1OutputTerminalUnit : public CUSBChipOutputTerminal
{
public:
    CUSBPelmar028X1OutputTerminalUnit(IUnknown* outer, uint32_t index)
        : CUSBChipOutputTerminal(outer, index, "CUSBPelmar028X1OutputTerminalUnit", PoolTag("28X1"),
            ChipOutputBehaviour::Pelmar028X1, ChipOutputDsp::SurroundHeadPhonePelmar)
    {
    }
};
