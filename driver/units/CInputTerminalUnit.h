#pragma once
// The input terminal node's base (a filter pin): a terminal node of kind 0.
#include "CTerminalBaseUnit.h"

class CInputTerminalUnit : public CTerminalBaseUnit
{
public:
    CInputTerminalUnit(IUnknown* outer, uint32_t unitId)
        : CTerminalBaseUnit(outer, unitId, NodeInputTerminal)
    {
    }
};
