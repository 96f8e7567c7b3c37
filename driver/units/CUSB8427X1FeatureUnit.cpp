#include "CUSB8427X1FeatureUnit.h"

#include "CHalBase.h"
#include "CUSB20OvraSurroundHeadPhoneUnit.h"

CUSB8427X1FeatureUnit::CUSB8427X1FeatureUnit(IUnknown* outer, uint32_t index)
    : CUSB20FeatureUnit(outer, index)
{
}

uint32_t CUSB8427X1FeatureUnit::kindOfControl(uint32_t control) const
{
    return control == UacControlVendorSwitch ? uint32_t(NodeSwitch) : CUSB20FeatureUnit::kindOfControl(control);
}

NTSTATUS CUSB8427X1FeatureUnit::createSurroundNode(uint32_t* nextNodeId)
{
    auto* node = new (PoolType::NonPaged, CUSB20OvraSurroundHeadPhoneUnit::poolTag())
        CUSB20OvraSurroundHeadPhoneUnit(nullptr, *nextNodeId);
    if (!node)
        return STATUS_MEMORY_NOT_ALLOCATED;
    IAudioUnit* audio = static_cast<CBaseUnit*>(node);
    audio->AddRef();
    NTSTATUS status = node->Init(this, UacControlVendorSwitch, settingsDevice());
    if (NT_SUCCESS(status)) {
        status = registerNode(audio);
        ++*nextNodeId;
    }
    audio->Release();
    return status;
}

NTSTATUS CUSB8427X1FeatureUnit::beforeNode(uint32_t control, uint32_t* nextNodeId)
{
    if (control != UacControlMute || GetUnitId() != surroundUnitId || m_surroundMade)
        return STATUS_SUCCESS;
    m_surroundMade = true;
    return createSurroundNode(nextNodeId);
}

NTSTATUS CUSB8427X1FeatureUnit::afterNodes(uint32_t* nextNodeId, NTSTATUS result)
{
    if (GetUnitId() != surroundUnitId || m_surroundMade || !hasControlAnywhere(UacControlVendorSwitch))
        return result;
    m_surroundMade = true;
    return createSurroundNode(nextNodeId);
}
