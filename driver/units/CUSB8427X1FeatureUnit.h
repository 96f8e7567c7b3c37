#pragma once
// The feature unit of an 8427X1 headset: the UAC 2.0 feature unit whose unit
// 2 also carries the surround-headphone node (vendor control 140) on the
// render path: created ahead of the mute node when the unit has a mute
// control, else after the DSP volume node when its vendor block lists
// control 140. A report of control 140 refreshes that node. Its nodes come
// from non-paged pool under the chip's tag "8427".
#include "CUSB20FeatureUnit.h"

class CUSB8427X1FeatureUnit : public CUSB20FeatureUnit
{
public:
    static constexpr uint32_t surroundUnitId = 2;

    CUSB8427X1FeatureUnit(IUnknown* outer, uint32_t index);

protected:
    uint32_t kindOfControl(uint32_t control) const override;
    NTSTATUS beforeNode(uint32_t control, uint32_t* nextNodeId) override;
    NTSTATUS afterNodes(uint32_t* nextNodeId, NTSTATUS result) override;

private:
    NTSTATUS createSurroundNode(uint32_t* nextNodeId);

    bool m_surroundMade = false;
};
