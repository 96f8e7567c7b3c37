#pragma once
// The surround-headphone unit of the 028X1 output terminals: the 8315 kind's.
#include "CUSB8315SurroundHeadPhoneUnit.h"

class CUSB028X1SurroundHeadPhoneUnit : public CUSB8315SurroundHeadPhoneUnit
{
public:
    CUSB028X1SurroundHeadPhoneUnit(IUnknown* outer, uint32_t unitId)
        : CUSB8315SurroundHeadPhoneUnit(outer, unitId)
    {
    }
};
