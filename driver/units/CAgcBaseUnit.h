#pragma once
// The automatic gain control node's base: a boolean node of kind 6.
#include "CBooleanBaseUnit.h"

class CAgcBaseUnit : public CBooleanBaseUnit
{
public:
    CAgcBaseUnit(IUnknown* outer, uint32_t unitId)
        : CBooleanBaseUnit(outer, unitId, NodeAgc)
    {
    }
};
