#pragma once
// The surround-headphone unit of the 8315-kind output terminals (surround
// flag set): the 8427X1 unit's switch, parameters and sample path, except
// that a change report keeps the switch as it is (announced again to the
// sample path and saved) and answers STATUS_INVALID_PARAMETER.
#include "CUSB20OvraSurroundHeadPhoneUnit.h"

class CUSB8315SurroundHeadPhoneUnit : public CUSB20OvraSurroundHeadPhoneUnit
{
public:
    CUSB8315SurroundHeadPhoneUnit(IUnknown* outer, uint32_t unitId)
        : CUSB20OvraSurroundHeadPhoneUnit(outer, unitId)
    {
    }

    NTSTATUS Update() override
    {
        uint8_t current = 0;
        GetSwitch(&current);
        CUSB20OvraSurroundHeadPhoneUnit::SetSwitch(current);
        return STATUS_INVALID_PARAMETER;
    }
};
