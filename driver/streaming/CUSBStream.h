#pragma once
// The stream engine of one AudioStreaming interface of a USB Audio Class 1.0
// or 2.0 device, until the streaming brings its render and capture classes:
// direction, name, terminal type (from its terminal units), the wave formats
// with their alternate settings, its units and DSP units, its work buffers,
// and the WaveRT subdevice it installs under its name with the physical
// connection to the topology filter (capture: topology pin to wave pin 1;
// render: wave pin 1 to topology pin) and removes again.
#include "CObjectList.h"
#include "CUnknown.h"
#include "DriverInterfaces.h"

class IPort;

class CUSBStream : public IStreamEngine, public CUnknown
{
public:
    static constexpr uint32_t formatTag() { return PoolTag("USBS"); }
    static constexpr uint32_t bufferTag() { return PoolTag("Stre"); }
    static constexpr uint32_t nameCharacters = 100;
    static constexpr uint32_t workBufferBytes = 16 * 1024;
    static constexpr uint32_t channelBuffers = 8;
    static constexpr uint32_t channelBufferBytes = 2048;

    // version 1 or 2; tag: the creator's ("UAC1", "UAC2"), also of its lists.
    CUSBStream(IUnknown* outer, uint32_t version, uint8_t interfaceNumber, uint32_t terminalNodeId,
        uint32_t clockNodeId, uint32_t tag);
    ~CUSBStream() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // Direction (0 render, 1 capture), the hardware class (kept without a
    // reference: it owns the engine) and the period (0: 5 ms capture, 10 ms render).
    NTSTATUS Init(uint32_t capture, IDeviceCommon* hal, uint32_t period);
    NTSTATUS InsertWaveFormat(const WaveFormatExtensible* format, uint8_t alternateSetting);
    // Whether the alternate setting of the interface has an isochronous
    // endpoint whose packets hold one interval of the rate at the block size.
    bool CanCarryRate(uint8_t alternateSetting, uint32_t rate, uint32_t blockAlign);
    // A unit once per id (DSP units also into the processing order).
    NTSTATUS AddUnit(IAudioUnit* unit);
    NTSTATUS AddDspUnit(IDspUnit* unit);
    bool HoldsUnit(uint32_t unitId);
    NTSTATUS AllocateBuffers();

    uint8_t interfaceNumber() const { return m_interfaceNumber; }
    uint32_t terminalNodeId() const { return m_terminalNodeId; }
    uint32_t clockNodeId() const { return m_clockNodeId; }
    uint32_t dspUnitCount() const { return m_dspUnits ? m_dspUnits->GetCount() : 0; }
    uint8_t formatAlternateSetting(uint32_t index) const;
    bool hasFilter() const { return m_wavePort != nullptr; }
    bool buffersAllocated() const { return m_workBuffer != nullptr; }
    DevicePowerState powerState() const { return m_powerState; }

    // IStreamEngine
    uint32_t IsCapture() override { return m_capture; }
    uint32_t GetTerminalType() override;
    NTSTATUS SetName(const char16_t* name) override;
    NTSTATUS GetName(char16_t* buffer) override;
    uint32_t GetNumOfSupportFormat() override;
    NTSTATUS GetSupportFormat(uint32_t index, WaveFormatExtensible* format) override;
    uint32_t GetNumOfUnit() override;
    NTSTATUS GetUnit(uint32_t index, IAudioUnit** unit) override;
    NTSTATUS SetMiniportCreator(MiniportCreateFunction creator, const GUID& classId) override;
    NTSTATUS SetTopology(IUnknown* topologyPort, IUnknown* topologyMiniport) override;
    NTSTATUS UpdateMiniport(KDeviceObject* deviceObject, KIrp* irp, IUnknown* adapter) override;
    NTSTATUS RemoveMiniport(KDeviceObject* deviceObject) override;
    NTSTATUS ValidateFormat(WaveFormatExtensible* format) override;
    NTSTATUS RegisterCallback(NamedCallbackRoutine, void*, CallbackRegistration*) override
    {
        return STATUS_NOT_SUPPORTED;
    }
    NTSTATUS UnregisterCallback(CallbackRegistration) override { return STATUS_NOT_SUPPORTED; }
    NTSTATUS Reserved() override { return STATUS_SUCCESS; }
    uint32_t GetTransferInterval() override { return m_period; }
    NTSTATUS ProcessStream(uint8_t*, uint32_t) override { return STATUS_SUCCESS; }
    NTSTATUS ProcessDsp(uint8_t*, uint32_t) override { return STATUS_SUCCESS; }
    NTSTATUS ProcessDspChannels(uint8_t*, uint32_t, uint32_t) override { return STATUS_SUCCESS; }
    NTSTATUS ProcessTapBuffer(uint8_t*, uint32_t) override { return STATUS_SUCCESS; }
    NTSTATUS ProcessTapChannels(uint32_t) override { return STATUS_SUCCESS; }
    NTSTATUS ProcessMonitorBuffer(uint8_t*, uint32_t) override { return STATUS_SUCCESS; }
    NTSTATUS ProcessMonitorChannels(uint32_t) override { return STATUS_SUCCESS; }
    NTSTATUS Init(uint32_t isCapture, uint32_t transferMilliseconds) override;
    NTSTATUS PowerChangeState(DevicePowerState newState) override;

private:
    struct FormatEntry
    {
        WaveFormatExtensible format;
        uint8_t alternateSetting;
    };
    NTSTATUS removeFilter(KDeviceObject* deviceObject);
    uint32_t topologyPin();
    uint32_t ownIndex();

    uint32_t m_version;
    uint8_t m_interfaceNumber;
    uint32_t m_terminalNodeId;
    uint32_t m_clockNodeId;
    uint32_t m_tag;
    uint32_t m_capture = 0;
    uint32_t m_period = 0;
    IDeviceCommon* m_hal = nullptr;
    char16_t m_name[nameCharacters] = {};
    CObjectList* m_formats = nullptr;
    CObjectList* m_units = nullptr; // one reference each
    CObjectList* m_dspUnits = nullptr; // one reference each
    uint8_t* m_workBuffer = nullptr;
    uint8_t* m_channelBuffers[channelBuffers] = {};
    MiniportCreateFunction m_creator = nullptr;
    GUID m_portClassId{};
    IUnknown* m_topologyPort = nullptr; // one reference
    IUnknown* m_wavePort = nullptr; // one reference while installed
    DevicePowerState m_powerState = PowerDeviceD0;
};
