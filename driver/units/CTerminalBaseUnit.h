#pragma once
// A terminal node (an input or output pin of the topology, by its kind): 1 to
// 5 terminal types with the current one, the jack records and the 32-byte
// endpoint record (type and jack arrays paged, tag "TerT"). The jack records
// are read and replaced under the node's jack lock: a plug report on the
// hardware class's thread refreshes them while a property request reads them.
#include "CBaseUnit.h"
#include "CKernelMutexLock.h"

class CTerminalBaseUnit : public ITerminalUnit, public CBaseUnit
{
public:
    static constexpr uint32_t arrayTag() { return PoolTag("TerT"); }
    static constexpr uint32_t maxTypes = 5;

    CTerminalBaseUnit(IUnknown* outer, uint32_t unitId, uint32_t kind);
    ~CTerminalBaseUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // ITerminalUnit
    NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) override;
    NTSTATUS GetTerminalTypeCount(uint32_t* count) override;
    NTSTATUS GetTerminalTypeValueArray(uint32_t* types) override;
    NTSTATUS SetTerminalTypeValue(uint32_t type) override;
    NTSTATUS GetJackCount(uint32_t* count) override;
    NTSTATUS GetJackDescription(uint32_t size, JackRecord* records) override;
    NTSTATUS GetEndpointRecord(EndpointRecord* record) override;
    NTSTATUS SetEndpointRecord(const EndpointRecord* record) override;

    // An input terminal has no sources, an output terminal the one it is
    // given. typeCount outside 1..5, no types, or no jacks with a jack count:
    // STATUS_INVALID_PARAMETER.
    NTSTATUS InitInputTerminal(uint32_t typeCount, const uint32_t* types, uint32_t jackCount, const JackRecord* jacks);
    NTSTATUS InitOutputTerminal(uint32_t sourceId, uint32_t typeCount, const uint32_t* types, uint32_t jackCount,
        const JackRecord* jacks);

protected:
    // Replaces the jack records (count 0: none); STATUS_INSUFFICIENT_RESOURCES leaves none.
    NTSTATUS replaceJacks(uint32_t jackCount, const JackRecord* jacks, uint32_t tag);
    // Held around a refresh of the jack records (the owner may take it again).
    CKernelMutexLock& jackLock() { return m_jackLock; }
    void setCurrentType(uint32_t type) { m_currentType = type; }
    uint32_t jackCount() const { return m_jackCount; }

private:
    NTSTATUS initTerminal(bool hasSource, uint32_t sourceId, uint32_t typeCount, const uint32_t* types,
        uint32_t jackCount, const JackRecord* jacks);

    uint32_t m_typeCount = 0;
    uint32_t* m_types = nullptr;
    uint32_t m_currentType = 0;
    uint32_t m_jackCount = 0;
    EndpointRecord m_endpointRecord{};
    JackRecord* m_jacks = nullptr;
    uint32_t m_jackTag = arrayTag();
    CKernelMutexLock m_jackLock;
};
