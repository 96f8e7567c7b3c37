#pragma once
// A node unit of the topology as the descriptor units create it, until the
// units bring their own node classes: an id (its place in the hardware
// class's unit list), a kind, source ids, and for terminal nodes the terminal
// type, the terminal flags word and the 32-byte endpoint record; a clock node
// answers the rate list of the clock source behind it.
#include "CUnknown.h"
#include "DriverInterfaces.h"
#include "UnitSourceList.h"

class CNodeUnit : public IAudioUnit, public ITerminalUnit, public IClockLinkUnit, public CUnknown
{
public:
    CNodeUnit(uint32_t id, uint32_t kind);
    ~CNodeUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    // IAudioUnit always; ITerminalUnit for kinds 0 and 1; IClockLinkUnit for a clock node.
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    void setTerminalType(uint32_t type) { m_terminalType = type; }
    void setEndpointRecord(const EndpointRecord& record) { m_endpointRecord = record; }
    // The clock source whose rates a clock node answers; it owns the node,
    // so the node keeps it without a reference.
    void setClockEntity(IClockLinkUnit* entity);

    // IAudioUnit
    uint32_t GetUnitId() override { return m_id; }
    uint32_t GetUnitType() override { return m_kind; }
    uint32_t GetSourceCount() override { return m_sources.count(); }
    NTSTATUS GetSourceIds(uint32_t* count, uint32_t* ids) override { return m_sources.get(count, ids); }
    NTSTATUS Restore() override { return STATUS_SUCCESS; }
    NTSTATUS Update() override { return STATUS_SUCCESS; }
    NTSTATUS Start() override { return STATUS_SUCCESS; }
    NTSTATUS Stop() override { return STATUS_SUCCESS; }
    NTSTATUS SetSourceIds(uint32_t count, const uint32_t* ids) override { return m_sources.set(count, ids); }

    // ITerminalUnit
    NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) override;
    NTSTATUS GetTerminalTypeCount(uint32_t* count) override;
    NTSTATUS GetTerminalTypeValueArray(uint32_t* types) override;
    NTSTATUS SetTerminalTypeValue(uint32_t type) override;
    NTSTATUS GetJackCount(uint32_t* count) override;
    NTSTATUS GetJackDescription(uint32_t size, JackRecord* records) override;
    NTSTATUS GetEndpointRecord(EndpointRecord* record) override;
    NTSTATUS SetEndpointRecord(const EndpointRecord* record) override;

    // IClockLinkUnit, forwarded to the clock entity.
    NTSTATUS GetClockList(int32_t* count, uint32_t* ids) override;
    NTSTATUS GetClockCount(uint32_t* count) override;
    NTSTATUS SelectClock(uint32_t id) override;
    NTSTATUS GetCurrentClock(uint32_t* id) override;
    NTSTATUS IsClockValid(uint8_t* valid) override;
    NTSTATUS Init(int32_t count, const uint32_t* ids) override;

private:
    uint32_t m_id;
    uint32_t m_kind;
    UnitSourceList m_sources;
    uint32_t m_terminalType = TerminalStream;
    EndpointRecord m_endpointRecord{};
    IClockLinkUnit* m_clock = nullptr;
};
