#include "CUSBStubControlUnit.h"

CUSBStubControlUnit::CUSBStubControlUnit(IUnknown* outer, uint32_t unitId, uint32_t kind)
    : CBaseUnit(outer, unitId, kind)
{
}

NTSTATUS CUSBStubControlUnit::Init(IAudioUnit*, uint32_t, KDeviceObject*)
{
    return STATUS_NOT_IMPLEMENTED;
}
