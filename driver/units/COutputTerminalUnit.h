#pragma once
// The output terminal node's base (a filter pin): a terminal node of kind 1.
#include "CTerminalBaseUnit.h"

class COutputTerminalUnit : public CTerminalBaseUnit
{
public:
    COutputTerminalUnit(IUnknown* outer, uint32_t unitId)
        : CTerminalBaseUnit(outer, unitId, NodeOutputTerminal)
    {
    }
};
