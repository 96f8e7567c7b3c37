#include "CSV017X1FeatureUnit.h"

#include "CHalBase.h"

CSV017X1FeatureUnit::CSV017X1FeatureUnit(IUnknown* outer, uint32_t index)
    : CUSB8251FeatureUnit(outer, index, "CSV017X1FeatureUnit")
{
}

NTSTATUS CSV017X1FeatureUnit::Init(const uint8_t* d, CHalBase* hal)
{
    if (!descriptorFits(d, UacSubtypeFeatureUnit, minimumLength) || !hal || d[5] == 0
        || d[0] < uint32_t(minimumLength) + d[5] - 1)
        return STATUS_INVALID_PARAMETER;
    NTSTATUS status = InitDescriptor(d, hal);
    if (!NT_SUCCESS(status))
        return status;
    readVendorBlock(vendorBlockSmallest, vendorBlockMaximum, PoolTag("17X1"));
    status = InitFeatureUnit(hal);
    if (NT_SUCCESS(status))
        LinkNodes();
    return status;
}

NTSTATUS CSV017X1FeatureUnit::InitFeatureUnit(CHalBase* hal)
{
    NTSTATUS status = initFeatureIdentity();
    if (!NT_SUCCESS(status))
        return status;
    uint32_t nextId = hal->GetUnitCount();
    if (!controlSupported(UacControlMute))
        return STATUS_INSUFFICIENT_RESOURCES;
    // The 017X1 surround unit always comes first; its failure does not stop the unit.
    status = createSurroundUnit(true, &nextId);
    const NTSTATUS mute = createNode(UacControlMute, &nextId);
    if (mute != STATUS_MEMORY_NOT_ALLOCATED)
        status = mute;
    if (!NT_SUCCESS(status))
        return status;
    status = createControlNodes(&nextId, status);
    if (NT_SUCCESS(status) && controlSupported(UacControlVendorSwitch))
        status = createSurroundUnit(false, &nextId);
    return status;
}
