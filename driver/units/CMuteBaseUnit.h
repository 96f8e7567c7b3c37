#pragma once
// The mute node's base: a boolean node of kind 2.
#include "CBooleanBaseUnit.h"

class CMuteBaseUnit : public CBooleanBaseUnit
{
public:
    CMuteBaseUnit(IUnknown* outer, uint32_t unitId)
        : CBooleanBaseUnit(outer, unitId, NodeMute)
    {
    }
};
