#pragma once
// The render stream of the 410LX headsets (one packet a millisecond).
#include "CChipRender10.h"

class C410LXRender : public CChipRender10
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("410X"); }

    C410LXRender(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId)
        : CChipRender10(outer, interfaceNumber, nodeId, poolTag(), Feedback::Uac10, true)
    {
    }
};
