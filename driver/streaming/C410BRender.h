#pragma once
// The render stream of the 410B headsets (no feedback endpoint).
#include "CChipRender10.h"

class C410BRender : public CChipRender10
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("410B"); }

    C410BRender(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId)
        : CChipRender10(outer, interfaceNumber, nodeId, poolTag(), Feedback::None, false)
    {
    }
};
