#include "CUSB8251FeatureUnit.h"

#include "CHalBase.h"
#include "CUSBVendorSwitchUnit.h"

namespace {
constexpr uint32_t controlNodes[] = {UacControlVolume, UacControlBass, UacControlMid, UacControlTreble,
    UacControlAgc, UacControlLoudness};
} // namespace

CUSB8251FeatureUnit::CUSB8251FeatureUnit(IUnknown* outer, uint32_t index, const char* className)
    : CUSB10FeatureUnit(outer, index)
    , m_className(className)
{
}

NTSTATUS CUSB8251FeatureUnit::InitFeatureUnit(CHalBase* hal)
{
    NTSTATUS status = takeIdentity();
    if (!NT_SUCCESS(status))
        return status;
    uint32_t nextId = hal->GetUnitCount();
    if (!hasControlAnywhere(UacControlMute))
        return STATUS_INSUFFICIENT_RESOURCES;
    status = createNode(UacControlMute, &nextId);
    if (!NT_SUCCESS(status))
        return status;
    status = createControlNodes(&nextId, status);
    if (NT_SUCCESS(status) && hasControlAnywhere(UacControlVendorSwitch))
        status = createSurroundUnit(false, &nextId);
    return status;
}

NTSTATUS CUSB8251FeatureUnit::createControlNodes(uint32_t* nextNodeId, NTSTATUS status)
{
    for (uint32_t control : controlNodes) {
        if (!hasControlAnywhere(control))
            continue;
        const NTSTATUS made = createNode(control, nextNodeId);
        // A control whose node is not implemented is left out.
        if (made == STATUS_NOT_IMPLEMENTED)
            continue;
        if (!NT_SUCCESS(made))
            return made;
        status = made;
    }
    return status;
}
