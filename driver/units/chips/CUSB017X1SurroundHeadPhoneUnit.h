#pragma once
// The surround-headphone unit that 017X1 feature unit 2 always makes first:
// its core starts in HRTF mode 0 (room mode 0 too), a variant of 0 with the
// core flag set reads back as 2, a variant of 2 clears the core flag and
// runs the core on variant 0 (above 2: ignored), and a switch is also sent
// to the device (SET_CUR of control 140 on the feature unit; a failure is
// ignored).
#include "CUSB8251SurroundHeadPhoneUnit.h"

class CUSB017X1SurroundHeadPhoneUnit : public CUSB8251SurroundHeadPhoneUnit
{
public:
    CUSB017X1SurroundHeadPhoneUnit(IUnknown* outer, uint32_t unitId)
        : CUSB8251SurroundHeadPhoneUnit(outer, unitId)
    {
    }

    NTSTATUS SetSwitch(uint8_t value) override;

protected:
    void prepareCore(CSurroundHeadPhone* core) override;
    int32_t initialVariant() override;
    void applyVariant(int32_t variant) override;
};
