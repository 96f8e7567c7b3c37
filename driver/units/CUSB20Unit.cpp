#include "CUSB20Unit.h"

#include "CHalBase.h"
#include "CUSBMixerUnit.h"

CUSB20Unit::CUSB20Unit(IUnknown* outer, uint32_t index)
    : CUSBUAUnit(outer, index)
{
}

NTSTATUS CUSB20Unit::Init(const uint8_t* d, CHalBase* hal)
{
    if (!d || !hal || d[0] < 5 || d[1] != UacCsInterface
        || (d[2] != UacSubtypeMixerUnit && d[2] != UacExtensionUnit20))
        return STATUS_INVALID_PARAMETER;
    const uint32_t pinsAt = d[2] == UacSubtypeMixerUnit ? 4 : 6;
    if (d[0] <= pinsAt || d[pinsAt] == 0 || d[0] < pinsAt + 1u + d[pinsAt])
        return STATUS_INVALID_PARAMETER;
    NTSTATUS status = InitDescriptor(d, hal);
    if (!NT_SUCCESS(status))
        return status;
    status = takeInputPins(d[2], pinsAt);
    if (!NT_SUCCESS(status))
        return status;
    auto* node = new (PoolType::NonPaged, nodeTag()) CUSBMixerUnit(nullptr, hal->GetUnitCount());
    if (!node)
        return STATUS_INSUFFICIENT_RESOURCES;
    IAudioUnit* audio = static_cast<CBaseUnit*>(node);
    audio->AddRef();
    status = node->Init(this);
    if (NT_SUCCESS(status))
        status = registerNode(audio);
    audio->Release();
    if (NT_SUCCESS(status))
        LinkNodes();
    return status;
}
