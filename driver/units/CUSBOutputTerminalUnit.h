#pragma once
// The node of one selectable type of a UAC output terminal: an output pin
// (kind 1) over the terminal node all terminals share.
#include "CUSBTerminalNodeUnit.h"

class CUSBOutputTerminalUnit : public CUSBTerminalNodeUnit<COutputTerminalUnit>
{
public:
    CUSBOutputTerminalUnit(IUnknown* outer, uint32_t unitId, uint32_t typeIndex)
        : CUSBTerminalNodeUnit(outer, unitId, typeIndex)
    {
    }
};
