#include "Uac10UnitFactory.h"

#include "CUSB10FeatureUnit.h"
#include "CUSB10InputTerminalUnit.h"
#include "CUSB10MixerUnit.h"
#include "CUSB10OutputTerminalUnit.h"
#include "CUSB10SelectorUnit.h"

NTSTATUS CreateUac10DescriptorUnit(const uint8_t* d, CHalBase* hal, uint32_t index, CUSBUAUnit** unit)
{
    if (!d || !hal || !unit || d[0] < 3 || d[1] != UacCsInterface)
        return STATUS_INVALID_PARAMETER;
    *unit = nullptr;
    CUSBUAUnit* created = nullptr;
    const uint32_t tag = CUSBUAUnit::uac10Tag();
    switch (d[2]) {
    case UacSubtypeInputTerminal:
        created = new (PoolType::NonPaged, tag) CUSB10InputTerminalUnit(nullptr, index);
        break;
    case UacSubtypeOutputTerminal:
        created = new (PoolType::NonPaged, tag) CUSB10OutputTerminalUnit(nullptr, index);
        break;
    case UacSubtypeMixerUnit:
        created = new (PoolType::NonPaged, tag) CUSB10MixerUnit(nullptr, index);
        break;
    case UacSubtypeSelectorUnit:
        created = new (PoolType::NonPaged, tag) CUSB10SelectorUnit(nullptr, index);
        break;
    case UacSubtypeFeatureUnit:
        created = new (PoolType::NonPaged, tag) CUSB10FeatureUnit(nullptr, index);
        break;
    default:
        return STATUS_NOT_SUPPORTED;
    }
    return FinishDescriptorUnit(created, d, hal, unit);
}

NTSTATUS FinishDescriptorUnit(CUSBUAUnit* created, const uint8_t* d, CHalBase* hal, CUSBUAUnit** unit)
{
    if (!created)
        return STATUS_MEMORY_NOT_ALLOCATED;
    IAudioUnit* audio = created;
    audio->AddRef();
    const NTSTATUS status = created->Init(d, hal);
    if (!NT_SUCCESS(status)) {
        audio->Release();
        return status;
    }
    *unit = created;
    return STATUS_SUCCESS;
}
