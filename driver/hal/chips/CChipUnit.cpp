#include "CChipUnit.h"

#include "CHalBase.h"
#include "CNodeUnit.h"

CChipUnit::CChipUnit(IUnknown* outer, uint32_t ordinal, uint32_t version, uint32_t tag, const char* className)
    : CUSBUAUnit(outer, ordinal, version, tag)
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
    NTSTATUS status = CUSBUAUnit::Init(descriptor, hal);
    if (!NT_SUCCESS(status) || m_typeCount == 0 || GetNodeCount() == 0)
        return status;
    const bool output = subtype() == UacOutputTerminal;
    if (subtype() != UacInputTerminal && !output)
        return status;
    CNodeUnit* node = static_cast<CNodeUnit*>(GetNode(0));
    node->setTerminalType(m_types[0]);
    EndpointFeatureRecord first{};
    for (uint32_t i = 0; i < m_typeCount; ++i) {
        EndpointFeatureRecord record{};
        hal->GetEndpointFeatureRecord(output ? EndpointRender : EndpointCapture, m_types[i], &record);
        if (i == 0)
            first = record;
    }
    node->setEndpointRecord(first);
    return STATUS_SUCCESS;
}
