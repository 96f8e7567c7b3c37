#pragma once
// Feature unit 2 of the 017X1 chips: its vendor block is read when the
// device announces 1 to 21 bytes (tag "17X1"; 0 or more: none), and it always
// brings the 017X1 surround-headphone unit first, whose switch the device
// also hears (SET_CUR of control 140), then mute and the other controls and,
// when the vendor block lists control 140, a second, plain surround unit.
// The surround unit's failure is masked by a working mute node.
#include "CUSB8251FeatureUnit.h"

class CSV017X1FeatureUnit : public CUSB8251FeatureUnit
{
public:
    static constexpr uint32_t vendorBlockSmallest = 1;

    CSV017X1FeatureUnit(IUnknown* outer, uint32_t index);

    NTSTATUS InitFeatureUnit(CHalBase* hal) override;

protected:
    void readVendorBlock() override;
};
