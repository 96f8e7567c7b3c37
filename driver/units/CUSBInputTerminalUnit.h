#pragma once
// The node of a UAC input terminal: the input pin (kind 0) over the terminal
// node all terminals share.
#include "CUSBTerminalNodeUnit.h"

class CUSBInputTerminalUnit : public CUSBTerminalNodeUnit<CInputTerminalUnit>
{
public:
    CUSBInputTerminalUnit(IUnknown* outer, uint32_t unitId)
        : CUSBTerminalNodeUnit(outer, unitId, 0)
    {
    }
};
