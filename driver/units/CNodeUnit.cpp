/*
 * Answers identity, terminal and clock requests for one topology node, mostly from values held in
 * the object. The kind and the clock pointer decide which unit interfaces a query can reach, so
 * the clock entity has to be set before a caller asks for the clock interface. Terminal calls read
 * and write plain members, while the clock calls go on to the linked entity and give
 * STATUS_UNSUCCESSFUL as long as there is none.
 */
#include "CNodeUnit.h"

#include <cstring>

CNodeUnit::CNodeUnit(uint32_t id, uint32_t kind)
    : CUnknown(nullptr)
    , m_id(id)
    , m_kind(kind)
{
}

CNodeUnit::~CNodeUnit() = default;

NTSTATUS CNodeUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    // The result is an untyped pointer and the bases lie at different addresses, so each branch
    // must cast to exactly the interface asked for.
    if (iid == IID_IUnknown)
        *object = static_cast<INonDelegatingUnknown*>(this);
    else if (iid == IID_IAudioUnit)
        *object = static_cast<IAudioUnit*>(this);
    else if (iid == IID_ITerminalUnit && (m_kind == NodeInputTerminal || m_kind == NodeOutputTerminal))
        *object = static_cast<ITerminalUnit*>(this);
    else if (iid == IID_IClockLinkUnit && m_clock)
        *object = static_cast<IClockLinkUnit*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    // The IUnknown answer is the non-delegating one and must be counted there; the others count
    // through the delegating AddRef. The inner cast picks which IUnknown base is meant.
    if (iid == IID_IUnknown)
        NonDelegatingAddRef();
    else
        static_cast<IUnknown*>(static_cast<IAudioUnit*>(this))->AddRef();
    return STATUS_SUCCESS;
}

void CNodeUnit::setClockEntity(IClockLinkUnit* entity)
{
    // Null is accepted: later queries no longer find the clock interface, and the forwarded calls
    // on pointers already handed out fail.
    m_clock = entity;
}

NTSTATUS CNodeUnit::GetTerminalTypeCurrentValue(uint32_t* type)
{
    if (!type)
        return STATUS_INVALID_PARAMETER;
    *type = m_terminalType;
    return STATUS_SUCCESS;
}

NTSTATUS CNodeUnit::GetTerminalTypeCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = 1;
    return STATUS_SUCCESS;
}

NTSTATUS CNodeUnit::GetTerminalTypeValueArray(uint32_t* types)
{
    if (!types)
        return STATUS_INVALID_PARAMETER;
    // One slot in the caller's array is enough, matching the fixed count of 1.
    types[0] = m_terminalType;
    return STATUS_SUCCESS;
}

NTSTATUS CNodeUnit::SetTerminalTypeValue(uint32_t type)
{
    // The check is against the end of the enumeration only; setTerminalType stores without it.
    if (type >= TOPOFTERMINALTYPEENUM)
        return STATUS_INVALID_PARAMETER;
    m_terminalType = type;
    return STATUS_SUCCESS;
}

NTSTATUS CNodeUnit::GetJackCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = 0;
    return STATUS_SUCCESS;
}

NTSTATUS CNodeUnit::GetJackDescription(uint32_t, JackRecord*)
{
    // The jack count is 0, so no size or buffer can be valid.
    return STATUS_INVALID_PARAMETER;
}

NTSTATUS CNodeUnit::GetEndpointRecord(EndpointRecord* record)
{
    if (!record)
        return STATUS_INVALID_PARAMETER;
    *record = m_endpointRecord;
    return STATUS_SUCCESS;
}

NTSTATUS CNodeUnit::SetEndpointRecord(const EndpointRecord* record)
{
    if (!record)
        return STATUS_INVALID_PARAMETER;
    m_endpointRecord = *record;
    return STATUS_SUCCESS;
}

NTSTATUS CNodeUnit::GetClockList(int32_t* count, uint32_t* ids)
{
    // The entity's status comes back unchanged, and null arguments are left for it to judge.
    return m_clock ? m_clock->GetClockList(count, ids) : STATUS_UNSUCCESSFUL;
}

NTSTATUS CNodeUnit::GetClockCount(uint32_t* count)
{
    return m_clock ? m_clock->GetClockCount(count) : STATUS_UNSUCCESSFUL;
}

NTSTATUS CNodeUnit::SelectClock(uint32_t id)
{
    return m_clock ? m_clock->SelectClock(id) : STATUS_UNSUCCESSFUL;
}

NTSTATUS CNodeUnit::GetCurrentClock(uint32_t* id)
{
    return m_clock ? m_clock->GetCurrentClock(id) : STATUS_UNSUCCESSFUL;
}

NTSTATUS CNodeUnit::IsClockValid(uint8_t* valid)
{
    return m_clock ? m_clock->IsClockValid(valid) : STATUS_UNSUCCESSFUL;
}

NTSTATUS CNodeUnit::Init(int32_t, const uint32_t*)
{
    // The list belongs to the clock entity, so the arguments are ignored and nothing is forwarded.
    return STATUS_SUCCESS;
}
