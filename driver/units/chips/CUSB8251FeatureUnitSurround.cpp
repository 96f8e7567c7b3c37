#include "CUSB8251FeatureUnit.h"

#include "CUSB017X1SurroundHeadPhoneUnit.h"

NTSTATUS CUSB8251FeatureUnit::createSurroundUnit(bool chip017X1, uint32_t* nextNodeId)
{
    const uint32_t id = *nextNodeId;
    CUSB8251SurroundHeadPhoneUnit* unit = chip017X1
        ? new (PoolType::NonPaged, nodeTag()) CUSB017X1SurroundHeadPhoneUnit(nullptr, id)
        : new (PoolType::NonPaged, nodeTag()) CUSB8251SurroundHeadPhoneUnit(nullptr, id);
    if (!unit)
        return STATUS_INSUFFICIENT_RESOURCES;
    IAudioUnit* node = static_cast<CBaseUnit*>(unit);
    node->AddRef();
    const NTSTATUS status = unit->Init(this, UacControlVendorSwitch, settingsDevice());
    return registerCreatedNode(node, status, nextNodeId);
}
