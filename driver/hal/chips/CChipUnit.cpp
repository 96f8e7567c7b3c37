/*
 * Builds a unit through the generic 2.0 Init, then gives a terminal's first node its current type
 * and that type's endpoint record; setTerminalTypes has to run before Init.
 */
#include "CChipUnit.h"

#include "CHalBase.h"
#include "CNodeUnit.h"

CChipUnit::CChipUnit(IUnknown* outer, uint32_t ordinal, uint32_t version, uint32_t tag, const char* className)
    : CUSB20DescriptorUnit(outer, ordinal, version, tag)
    , m_className(className)
{
}

void CChipUnit::setTerminalTypes(const uint32_t* types, uint32_t count)
{
    m_typeCount = count < maxTypes ? count : maxTypes;
    for (uint32_t i = 0; i < m_typeCount; ++i)
        m_types[i] = types[i];
}

NTSTATUS CChipUnit::Init(const uint8_t* descriptor, CHalBase* hal)
{
    NTSTATUS status = CUSB20DescriptorUnit::Init(descriptor, hal);
    uint32_t nodes = 0;
    if (!NT_SUCCESS(status) || m_typeCount == 0 || !NT_SUCCESS(GetNodeCount(&nodes)) || nodes == 0)
        return status;
    const bool output = subtype() == UacOutputTerminal;
    if (subtype() != UacInputTerminal && !output)
        return status;
    IAudioUnit* first = nullptr;
    GetNode(0, &first);
    CNodeUnit* node = static_cast<CNodeUnit*>(first);
    node->setTerminalType(m_types[0]);
    EndpointFeatureRecord current{};
    // The later types are asked for too, though only the first record is kept: CHalChip10 may
    // change its render channel count as it answers, so the last type that names channels decides
    // it.
    for (uint32_t i = 0; i < m_typeCount; ++i) {
        EndpointFeatureRecord record{};
        hal->GetEndpointFeatureRecord(output ? EndpointRender : EndpointCapture, m_types[i], &record);
        if (i == 0)
            current = record;
    }
    node->setEndpointRecord(current);
    return STATUS_SUCCESS;
}
