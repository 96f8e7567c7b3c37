#include "CSV017X1FeatureUnit.h"

#include "CHalBase.h"

CSV017X1FeatureUnit::CSV017X1FeatureUnit(IUnknown* outer, uint32_t index)
    : CUSB8251FeatureUnit(outer, index, "CSV017X1FeatureUnit")
{
    m_vendorTag = PoolTag("17X1");
}

void CSV017X1FeatureUnit::readVendorBlock()
{
    readSizedVendorBlock(vendorBlockSmallest, vendorBlockMaximum);
}

NTSTATUS CSV017X1FeatureUnit::InitFeatureUnit(CHalBase* hal)
{
    NTSTATUS status = takeIdentity();
    if (!NT_SUCCESS(status))
        return status;
    uint32_t nextId = hal->GetUnitCount();
    if (!hasControlAnywhere(UacControlMute))
        return STATUS_INSUFFICIENT_RESOURCES;
    // The 017X1 surround unit always comes first; its failure does not stop the unit.
    status = createSurroundUnit(true, &nextId);
    const NTSTATUS mute = createNode(UacControlMute, &nextId);
    if (mute != STATUS_MEMORY_NOT_ALLOCATED)
        status = mute;
    if (!NT_SUCCESS(status))
        return status;
    status = createControlNodes(&nextId, status);
    if (NT_SUCCESS(status) && hasControlAnywhere(UacControlVendorSwitch))
        status = createSurroundUnit(false, &nextId);
    return status;
}
