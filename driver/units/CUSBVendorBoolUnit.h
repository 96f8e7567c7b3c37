#pragma once
// The vendor on/off node of a USB Audio Class 2.0 feature unit (kind 18,
// vendor control 0x90): it behaves as the automatic gain control node, one
// byte per channel entry started from the stored bytes, every change sent
// with SET_CUR and kept per terminal type.
#include "CUSBOnOffControlUnit.h"
#include "CVendorBoolBaseUnit.h"

class CUSBVendorBoolUnit : public CUSBOnOffControlUnit<CVendorBoolBaseUnit>
{
public:
    static constexpr uint32_t vendorControl = 0x90;

    CUSBVendorBoolUnit(IUnknown* outer, uint32_t unitId)
        : CUSBOnOffControlUnit(outer, unitId)
    {
    }
};
