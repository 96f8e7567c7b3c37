#pragma once
// The surround-headphone unit of the Pelmar 028X1 output terminal: the
// 028X1 one (every surround unit runs the binaural core before its effect
// limiter).
#include "CUSB028X1SurroundHeadPhoneUnit.h"

class CUSBPelmar028X1SurroundHeadPhoneUnit : public CUSB028X1SurroundHeadPhoneUnit
{
public:
    CUSBPelmar028X1SurroundHeadPhoneUnit(IUnknown* outer, uint32_t unitId)
        : CUSB028X1SurroundHeadPhoneUnit(outer, unitId)
    {
    }
};
