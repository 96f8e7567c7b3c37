#pragma once
// The surround-headphone unit the 8251 and 017X1 feature units make for
// vendor control 140: the 8427X1 unit's switch, parameters and sample path.
#include "CUSB20OvraSurroundHeadPhoneUnit.h"

class CUSB8251SurroundHeadPhoneUnit : public CUSB20OvraSurroundHeadPhoneUnit
{
public:
    CUSB8251SurroundHeadPhoneUnit(IUnknown* outer, uint32_t unitId)
        : CUSB20OvraSurroundHeadPhoneUnit(outer, unitId)
    {
    }
};
