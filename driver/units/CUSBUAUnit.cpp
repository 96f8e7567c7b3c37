#include "CUSBUAUnit.h"

#include "CHalBase.h"
#include "UnitMemory.h"

namespace {
// The kinds whose first source is the node before them in a descriptor unit's chain.
bool takesChainSource(uint32_t kind)
{
    switch (kind) {
    case 1: case 2: case 3: case 6: case 7: case 8: case 9: case 10: case 11: case 13: case 15: case 18: case 19:
    case 20: case 22: case 23: case 24: case 25: case 26:
        return true;
    default:
        return false;
    }
}
} // namespace

CUSBUAUnit::CUSBUAUnit(IUnknown* outer, uint32_t index)
    : CBaseUnit(outer, index, 0)
{
}

CUSBUAUnit::~CUSBUAUnit()
{
    if (m_descriptor)
        ExFreePoolWithTag(m_descriptor, poolTag());
    if (m_nodes) {
        void* item = nullptr;
        while (m_nodes->RemoveHead(&item)) {
            auto* node = static_cast<IAudioUnit*>(item);
            static_cast<CBaseUnit*>(node)->ownerGone();
            node->Release();
        }
        delete m_nodes;
    }
}

bool CUSBUAUnit::descriptorFits(const uint8_t* descriptor, uint8_t subtype, uint32_t minimumLength)
{
    return descriptor && descriptor[0] >= 3 && descriptor[1] == UacCsInterface && descriptor[2] == subtype
        && descriptor[0] >= minimumLength;
}

NTSTATUS CUSBUAUnit::InitDescriptor(const uint8_t* descriptor, CHalBase* hal)
{
    if (!descriptor || !hal || descriptor[0] < 3)
        return STATUS_INVALID_PARAMETER;
    m_hal = hal;
    auto* copy = static_cast<uint8_t*>(ExAllocatePoolWithTag(PoolType::Paged, descriptor[0], poolTag()));
    if (!copy)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memcpy(copy, descriptor, descriptor[0]);
    auto* nodes = new (PoolType::NonPaged, poolTag()) CObjectList();
    if (!nodes) {
        ExFreePoolWithTag(copy, poolTag());
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    if (m_descriptor)
        ExFreePoolWithTag(m_descriptor, poolTag());
    m_descriptor = copy;
    if (!m_nodes)
        m_nodes = nodes;
    else
        delete nodes;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::AddNode(IAudioUnit* node)
{
    if (!node)
        return STATUS_INVALID_PARAMETER;
    node->AddRef();
    if (!m_nodes || !m_nodes->AddHead(node)) {
        node->Release();
        return STATUS_UNSUCCESSFUL;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::takeInputPins(uint8_t subtype, uint32_t pinsAt)
{
    const uint8_t* d = m_descriptor;
    const uint32_t pins = d[pinsAt];
    uint32_t* ids = AllocateUnitArray<uint32_t>(PoolType::Paged, pins, nodeTag());
    if (!ids)
        return STATUS_INSUFFICIENT_RESOURCES;
    for (uint32_t i = 0; i < pins; ++i)
        ids[i] = d[pinsAt + 1 + i];
    setUnitId(d[3]);
    setKind(subtype);
    const NTSTATUS status = SetSourceIds(pins, ids);
    FreeUnitArray(ids, nodeTag());
    return status;
}

NTSTATUS CUSBUAUnit::registerNode(IAudioUnit* node)
{
    const NTSTATUS status = m_hal->AddUnit(node);
    return NT_SUCCESS(status) ? AddNode(node) : status;
}

uint32_t CUSBUAUnit::nextNodeId() const
{
    return m_hal ? m_hal->GetUnitCount() : 0;
}

KDeviceObject* CUSBUAUnit::settingsDevice() const
{
    return m_hal ? m_hal->GetDeviceObject() : nullptr;
}

void CUSBUAUnit::LinkNodes()
{
    if (!m_nodes || m_nodes->IsEmpty())
        return;
    void* item = nullptr;
    m_nodes->GetAt(0, &item);
    uint32_t carry = static_cast<IAudioUnit*>(item)->GetUnitId();
    const uint32_t count = m_nodes->GetCount();
    for (uint32_t i = 1; i < count; ++i) {
        m_nodes->GetAt(i, &item);
        auto* node = static_cast<IAudioUnit*>(item);
        const uint32_t kind = node->GetUnitType();
        if (takesChainSource(kind)) {
            // Every node unit of the driver is a CBaseUnit.
            static_cast<CBaseUnit*>(node)->setFirstSource(carry);
        }
        if (kind != NodeOutputTerminal)
            carry = node->GetUnitId();
    }
}

NTSTATUS CUSBUAUnit::GetOutputNodeId(uint32_t* nodeId)
{
    if (!nodeId || !m_nodes || m_nodes->IsEmpty())
        return STATUS_UNSUCCESSFUL;
    void* item = nullptr;
    m_nodes->GetAt(m_nodes->GetCount() - 1, &item);
    *nodeId = static_cast<IAudioUnit*>(item)->GetUnitId();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::SetInputNodeIds(uint32_t count, const uint32_t* ids)
{
    if (!ids || !m_nodes || m_nodes->IsEmpty())
        return STATUS_UNSUCCESSFUL;
    void* item = nullptr;
    m_nodes->GetAt(0, &item);
    auto* head = static_cast<IAudioUnit*>(item);
    const uint32_t kind = head->GetUnitType();
    if (kind == NodeSelector || kind == NodeMixer) {
        if (count == head->GetSourceCount())
            head->SetSourceIds(count, ids);
    } else if (count > 0 && (takesChainSource(kind) && kind != 26)) {
        static_cast<CBaseUnit*>(head)->setFirstSource(ids[0]);
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::GetNodeCount(uint32_t* count)
{
    if (!count || !m_nodes)
        return STATUS_UNSUCCESSFUL;
    *count = m_nodes->GetCount();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::GetNode(uint32_t index, IAudioUnit** node)
{
    if (!node || !m_nodes)
        return STATUS_UNSUCCESSFUL;
    void* item = nullptr;
    if (m_nodes->GetAt(index, &item))
        *node = static_cast<IAudioUnit*>(item);
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::updateFirstNodeOfKind(uint32_t kind, uint32_t* nodeId)
{
    IAudioUnit* found = nullptr;
    forEachNode([&found, kind](IAudioUnit* node) {
        if (!found && node->GetUnitType() == kind)
            found = node;
    });
    if (!found)
        return STATUS_UNSUCCESSFUL;
    found->Update();
    if (nodeId)
        *nodeId = found->GetUnitId();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::CheckUpdateUnit(uint32_t, uint32_t, uint32_t* nodeId)
{
    if (!nodeId || !m_nodes || m_nodes->GetCount() != 1)
        return STATUS_UNSUCCESSFUL;
    void* item = nullptr;
    m_nodes->GetAt(0, &item);
    *nodeId = static_cast<IAudioUnit*>(item)->GetUnitId();
    return STATUS_SUCCESS;
}
