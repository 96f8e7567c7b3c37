#include "CUSBVendorBoolUnit.h"

CUSBVendorBoolUnit::CUSBVendorBoolUnit(IUnknown* outer, uint32_t unitId)
    : CUSBAgcUnit(outer, unitId, NodeVendorBool)
{
}
