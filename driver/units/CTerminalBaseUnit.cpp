/*
 * Holds what a terminal node reports: its types, jack records and endpoint record. Both public
 * Init calls end in initTerminal, which prepares new arrays aside and swaps them in once nothing
 * can fail any more. replaceJacks later exchanges the jack records alone, under the same lock the
 * jack getters take. initTerminal does not take that lock itself, so no other thread may be
 * reading the jacks while it runs.
 */
#include "CTerminalBaseUnit.h"

#include "UnitMemory.h"

CTerminalBaseUnit::CTerminalBaseUnit(IUnknown* outer, uint32_t unitId, uint32_t kind)
    : CBaseUnit(outer, unitId, kind)
{
}

CTerminalBaseUnit::~CTerminalBaseUnit()
{
    FreeUnitArray(m_types, arrayTag());
    // The jacks carry their own tag because replaceJacks may have allocated them under another one
    // than arrayTag().
    FreeUnitArray(m_jacks, m_jackTag);
}

NTSTATUS CTerminalBaseUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_ITerminalUnit)
        return CBaseUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<ITerminalUnit*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CTerminalBaseUnit::GetTerminalTypeCurrentValue(uint32_t* type)
{
    if (!type)
        return STATUS_INVALID_PARAMETER;
    *type = m_currentType;
    return STATUS_SUCCESS;
}

NTSTATUS CTerminalBaseUnit::GetTerminalTypeCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = m_typeCount;
    return STATUS_SUCCESS;
}

NTSTATUS CTerminalBaseUnit::GetTerminalTypeValueArray(uint32_t* types)
{
    if (!types)
        return STATUS_INVALID_PARAMETER;
    // The caller sizes the array from GetTerminalTypeCount; before initialisation nothing is
    // written.
    for (uint32_t i = 0; i < m_typeCount; ++i)
        types[i] = m_types[i];
    return STATUS_SUCCESS;
}

NTSTATUS CTerminalBaseUnit::SetTerminalTypeValue(uint32_t type)
{
    // Only a listed type can become current, so before initialisation every value is refused.
    // setCurrentType stores without this check.
    for (uint32_t i = 0; i < m_typeCount; ++i) {
        if (m_types[i] == type) {
            m_currentType = type;
            return STATUS_SUCCESS;
        }
    }
    return STATUS_INVALID_PARAMETER;
}

NTSTATUS CTerminalBaseUnit::GetJackCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    // Keeps the count from being read halfway through replaceJacks. It may still change before the
    // caller asks for the records.
    m_jackLock.Lock();
    *count = m_jackCount;
    m_jackLock.Unlock();
    return STATUS_SUCCESS;
}

NTSTATUS CTerminalBaseUnit::GetJackDescription(uint32_t size, JackRecord* records)
{
    // The size is in bytes, not in records.
    if (size == 0 || !records)
        return STATUS_INVALID_PARAMETER;
    m_jackLock.Lock();
    // Stays the answer for a node without jacks, so a count of 0 goes with a refused description.
    NTSTATUS status = STATUS_INVALID_PARAMETER;
    if (m_jacks && m_jackCount != 0) {
        // Worked out in 64 bits so the product cannot wrap. The smaller size wins: with two jacks
        // and room for one record only the first is copied, and with room for three the last third
        // of the buffer is left untouched.
        const uint64_t all = uint64_t(m_jackCount) * sizeof(JackRecord);
        std::memcpy(records, m_jacks, size < all ? size : static_cast<size_t>(all));
        status = STATUS_SUCCESS;
    }
    m_jackLock.Unlock();
    return status;
}

NTSTATUS CTerminalBaseUnit::GetEndpointRecord(EndpointRecord* record)
{
    if (!record)
        return STATUS_INVALID_PARAMETER;
    *record = m_endpointRecord;
    return STATUS_SUCCESS;
}

NTSTATUS CTerminalBaseUnit::SetEndpointRecord(const EndpointRecord* record)
{
    if (!record)
        return STATUS_INVALID_PARAMETER;
    m_endpointRecord = *record;
    return STATUS_SUCCESS;
}

NTSTATUS CTerminalBaseUnit::InitInputTerminal(uint32_t typeCount, const uint32_t* types, uint32_t jackCount,
    const JackRecord* jacks)
{
    // The source id is ignored when hasSource is false.
    return initTerminal(false, 0, typeCount, types, jackCount, jacks);
}

NTSTATUS CTerminalBaseUnit::InitOutputTerminal(uint32_t sourceId, uint32_t typeCount, const uint32_t* types,
    uint32_t jackCount, const JackRecord* jacks)
{
    return initTerminal(true, sourceId, typeCount, types, jackCount, jacks);
}

NTSTATUS CTerminalBaseUnit::initTerminal(bool hasSource, uint32_t sourceId, uint32_t typeCount,
    const uint32_t* types, uint32_t jackCount, const JackRecord* jacks)
{
    // A null jack pointer is fine with a count of 0. One type is the minimum because types[0]
    // becomes current.
    if (typeCount < 1 || typeCount > maxTypes || !types || (jackCount > 0 && !jacks))
        return STATUS_INVALID_PARAMETER;
    // Both arrays are obtained before any member changes, so running out of memory leaves the node
    // as it was.
    uint32_t* typeArray = AllocateUnitArray<uint32_t>(PoolType::Paged, typeCount, arrayTag());
    JackRecord* jackArray = AllocateUnitArray<JackRecord>(PoolType::Paged, jackCount, arrayTag());
    // With no jacks a null jack array is no failure, hence the test of the count.
    if (!typeArray || (jackCount && !jackArray)) {
        FreeUnitArray(typeArray, arrayTag());
        FreeUnitArray(jackArray, arrayTag());
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    // The terminal's own source list: a mixer describing itself as a terminal from its SetSourceIds comes here too.
    const NTSTATUS status
        = hasSource ? CTerminalBaseUnit::SetSourceIds(1, &sourceId) : CTerminalBaseUnit::SetSourceIds(0, nullptr);
    if (!NT_SUCCESS(status)) {
        FreeUnitArray(typeArray, arrayTag());
        FreeUnitArray(jackArray, arrayTag());
        return status;
    }
    // Nothing below can fail. The old arrays go before the new ones are filled, so types and jacks
    // must not point into the arrays this node holds now.
    FreeUnitArray(m_types, arrayTag());
    FreeUnitArray(m_jacks, m_jackTag);
    std::memcpy(typeArray, types, typeCount * sizeof(uint32_t));
    if (jackCount)
        std::memcpy(jackArray, jacks, jackCount * sizeof(JackRecord));
    m_types = typeArray;
    m_typeCount = typeCount;
    // The first entry is the default: types {4, 2} start the node at 4.
    m_currentType = types[0];
    m_jacks = jackArray;
    // Must change together with the array, or the next free would use the wrong tag.
    m_jackTag = arrayTag();
    m_jackCount = jackCount;
    return STATUS_SUCCESS;
}

NTSTATUS CTerminalBaseUnit::replaceJacks(uint32_t jackCount, const JackRecord* jacks, uint32_t tag)
{
    // Held from the free to the new count, so a reader sees the old records or the new ones, but
    // no freed array.
    m_jackLock.Lock();
    FreeUnitArray(m_jacks, m_jackTag);
    // Zero until the new array is ready, so after a failed allocation the jack getters report
    // none.
    m_jackCount = 0;
    m_jackTag = tag;
    NTSTATUS status = STATUS_SUCCESS;
    if (jackCount != 0) {
        m_jacks = AllocateUnitArray<JackRecord>(PoolType::Paged, jackCount, tag);
        if (!m_jacks) {
            status = STATUS_INSUFFICIENT_RESOURCES;
        } else {
            // Without source records the new ones stay as AllocateUnitArray returned them and are
            // still counted.
            if (jacks)
                std::memcpy(m_jacks, jacks, jackCount * sizeof(JackRecord));
            m_jackCount = jackCount;
        }
    }
    m_jackLock.Unlock();
    return status;
}
