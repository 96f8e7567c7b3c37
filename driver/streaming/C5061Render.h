/*
 * Sets up CChipRender10 with a pool tag, Uac10 feedback and a false last argument, adding no
 * streaming logic.
 */
#pragma once
// The render stream of the 5061 headsets.
#include "CChipRender10.h"

class C5061Render : public CChipRender10
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("5061"); }

    C5061Render(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId)
        : CChipRender10(outer, interfaceNumber, nodeId, poolTag(), Feedback::Uac10, false)
    {
    }
};
