#pragma once
// Stand-in units for the stream tests, on the pool under the test tag "TstU":
// a terminal (its node kind, terminal type and jacks), a USB Audio Class 2.0
// clock source whose node id differs from its descriptor id (SelectClock
// sends SET_CUR of the sampling frequency to the descriptor id), and a DSP
// unit that records the format it started with, the frames of each Process
// call in order into a shared log, and adds its offset to every sample of
// the first channel.
#include "CUnknown.h"
#include "DriverInterfaces.h"

#include <string>
#include <vector>

class TestTerminalUnit : public IAudioUnit, public ITerminalUnit, public CUnknown
{
public:
    static TestTerminalUnit* create(uint32_t id, uint32_t kind, uint32_t terminalType,
        std::vector<JackRecord> jacks = {});
    TestTerminalUnit(uint32_t id, uint32_t kind, uint32_t terminalType, std::vector<JackRecord> jacks);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    uint32_t GetUnitId() override { return m_id; }
    uint32_t GetUnitType() override { return m_kind; }
    uint32_t GetSourceCount() override { return 0; }
    NTSTATUS GetSourceIds(uint32_t* count, uint32_t*) override;
    NTSTATUS Restore() override { return STATUS_SUCCESS; }
    NTSTATUS Update() override { return STATUS_SUCCESS; }
    NTSTATUS Start() override { return STATUS_SUCCESS; }
    NTSTATUS Stop() override { return STATUS_SUCCESS; }
    NTSTATUS SetSourceIds(uint32_t, const uint32_t*) override { return STATUS_SUCCESS; }

    NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) override;
    NTSTATUS GetTerminalTypeCount(uint32_t* count) override;
    NTSTATUS GetTerminalTypeValueArray(uint32_t* types) override;
    NTSTATUS SetTerminalTypeValue(uint32_t type) override;
    NTSTATUS GetJackCount(uint32_t* count) override;
    NTSTATUS GetJackDescription(uint32_t size, JackRecord* records) override;
    NTSTATUS GetEndpointRecord(EndpointRecord* record) override;
    NTSTATUS SetEndpointRecord(const EndpointRecord*) override { return STATUS_SUCCESS; }

private:
    uint32_t m_id;
    uint32_t m_kind;
    uint32_t m_type;
    std::vector<JackRecord> m_jacks;
};

class TestClockUnit : public IAudioUnit, public IClockLinkUnit, public CUnknown
{
public:
    static TestClockUnit* create(uint32_t nodeId, uint8_t descriptorId, uint8_t controlInterface = 0);
    TestClockUnit(uint32_t nodeId, uint8_t descriptorId, uint8_t controlInterface);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // Where the clock's requests go (the adapter's USB device).
    void setDevice(IUsbDev* usb) { m_usb = usb; }
    const std::vector<uint32_t>& selected() const { return m_selected; }

    uint32_t GetUnitId() override { return m_nodeId; }
    uint32_t GetUnitType() override { return NodeClockLink; }
    uint32_t GetSourceCount() override { return 0; }
    NTSTATUS GetSourceIds(uint32_t* count, uint32_t*) override;
    NTSTATUS Restore() override { return STATUS_SUCCESS; }
    NTSTATUS Update() override { return STATUS_SUCCESS; }
    NTSTATUS Start() override { return STATUS_SUCCESS; }
    NTSTATUS Stop() override { return STATUS_SUCCESS; }
    NTSTATUS SetSourceIds(uint32_t, const uint32_t*) override { return STATUS_SUCCESS; }

    NTSTATUS GetClockList(int32_t* count, uint32_t* ids) override;
    NTSTATUS GetClockCount(uint32_t* count) override;
    // The sampling rate of the clock (SET_CUR, 4 bytes).
    NTSTATUS SelectClock(uint32_t rate) override;
    NTSTATUS GetCurrentClock(uint32_t* id) override;
    NTSTATUS IsClockValid(uint8_t* valid) override;
    NTSTATUS Init(int32_t, const uint32_t*) override { return STATUS_SUCCESS; }

private:
    uint32_t m_nodeId;
    uint8_t m_descriptorId;
    uint8_t m_controlInterface;
    IUsbDev* m_usb = nullptr;
    std::vector<uint32_t> m_selected;
};

class TestDspUnit : public IAudioUnit, public IDspUnit, public CUnknown
{
public:
    static TestDspUnit* create(uint32_t id, float offset, std::vector<std::string>* log);
    TestDspUnit(uint32_t id, float offset, std::vector<std::string>* log);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    uint32_t GetUnitId() override { return m_id; }
    uint32_t GetUnitType() override { return NodeParam; }
    uint32_t GetSourceCount() override { return 0; }
    NTSTATUS GetSourceIds(uint32_t* count, uint32_t*) override;
    NTSTATUS Restore() override { return STATUS_SUCCESS; }
    NTSTATUS Update() override { return STATUS_SUCCESS; }
    NTSTATUS Start() override { return STATUS_SUCCESS; }
    NTSTATUS Stop() override { return STATUS_SUCCESS; }
    NTSTATUS SetSourceIds(uint32_t, const uint32_t*) override { return STATUS_SUCCESS; }

    NTSTATUS Reserved1() override { return STATUS_SUCCESS; }
    NTSTATUS Reserved2() override { return STATUS_SUCCESS; }
    NTSTATUS StartDSP(const WaveFormatExtensible* format) override;
    NTSTATUS StopDSP() override { return STATUS_SUCCESS; }
    NTSTATUS Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames) override;
    NTSTATUS Reset() override;

    uint32_t starts() const { return m_starts; }
    uint32_t resets() const { return m_resets; }

private:
    uint32_t m_id;
    float m_offset;
    std::vector<std::string>* m_log;
    uint32_t m_starts = 0;
    uint32_t m_resets = 0;
};
