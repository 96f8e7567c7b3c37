#pragma once
// The render stream of the 5248 headsets (one packet a millisecond).
#include "CChipRender10.h"

class C5248Render : public CChipRender10
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("5248"); }

    C5248Render(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId)
        : CChipRender10(outer, interfaceNumber, nodeId, poolTag(), Feedback::Uac10, true)
    {
    }
};
