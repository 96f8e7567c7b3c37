#pragma once
// The 028X1 chip's microphone terminal: the fixed jack, no request at start;
// an entry without a jack answers STATUS_UNSUCCESSFUL.
#include "CUSBChipInputTerminal.h"

class CUSB028X1InputTerminalUnit : public CUSBChipInputTerminal
{
public:
    CUSB028X1InputTerminalUnit(IUnknown* outer, uint32_t index, const char* className = "CUSB028X1InputTerminalUnit")
        : CUSBChipInputTerminal(outer, index, className, PoolTag("28X1"), false, STATUS_UNSUCCESSFUL)
    {
    }
};
