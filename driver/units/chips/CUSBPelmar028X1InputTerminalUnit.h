#pragma once
// The microphone terminal of the Pelmar 028X1 headsets: as the 028X1 one.
#include "CUSB028X1InputTerminalUnit.h"

class CUSBPelmar028X1InputTerminalUnit : public CUSB028X1InputTerminalUnit
{
public:
    CUSBPelmar028X1InputTerminalUnit(IUnknown* outer, uint32_t index)
        : CUSB028X1InputTerminalUnit(outer, index, "CUSBPelmar028X1InputTerminalUnit")
    {
    }
};
