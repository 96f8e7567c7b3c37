#pragma once
// The render stream of the 028X1 headsets.
#include "CChipRender10.h"

class C028X1Render : public CChipRender10
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("028X"); }

    C028X1Render(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId)
        : CChipRender10(outer, interfaceNumber, nodeId, poolTag(), Feedback::Uac10, false)
    {
    }
};
