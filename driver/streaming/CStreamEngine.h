#pragma once
// The core of one endpoint between the system's audio streams and the USB
// hardware: its identity (direction, name, terminal type from its units), the
// wave formats it offers and the one in use, its units with the DSP units in
// processing order, the clients that share it (opened, acquired and started,
// the last two by descending key), the float work buffers and the effect-chain
// passes (PCM to planar float, every DSP unit, taps and monitors, back), the
// WaveRT filter it installs under its name, and a named callback object
// ("\Callback\StreamEngineAddr<address>") other parts of the driver register on.
// It is always the base of a USB stream (CUSBStream).
#include "CKernelMutexLock.h"
#include "CObjectList.h"
#include "CUnknown.h"
#include "DriverInterfaces.h"
#include "KSpinLock.h"
#include "WaveFormat.h"

class CStreamEngine : public IStreamEngine, public CUnknown
{
public:
    static constexpr uint32_t engineTag() { return PoolTag("Stre"); }
    static constexpr uint32_t nameCharacters = 100;
    static constexpr uint32_t chunkFrames = 512;
    static constexpr uint32_t channelCount = 8;
    static constexpr uint32_t workBufferBytes = chunkFrames * channelCount * sizeof(float);
    static constexpr uint32_t channelBufferBytes = chunkFrames * sizeof(float);

    CStreamEngine(IUnknown* outer, uint32_t id);
    // Blocks until every client record is gone (polling every 50 ms).
    ~CStreamEngine() override;

    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // Set-up by the hardware layer.
    NTSTATUS AllocateBuffers();
    NTSTATUS AddFormat(const WaveFormatExtensible* format);
    // A unit once per id; units answering IDspUnit also join the DSP chain.
    NTSTATUS AddUnit(IAudioUnit* unit);
    NTSTATUS AddDspUnit(IDspUnit* unit);
    bool HoldsUnit(uint32_t unitId);
    bool JackPluged();

    // Client lists (under the process lock).
    NTSTATUS AddOpenedStream(StreamClientRecord* record);
    StreamClientRecord* FindOpenedStream(CallbackRegistration handle);
    StreamClientRecord* RemoveOpenedStream(CallbackRegistration handle);
    NTSTATUS InsertAcquiredStream(StreamClientRecord* record);
    StreamClientRecord* FindAcquiredStream(CallbackRegistration handle);
    StreamClientRecord* RemoveAcquiredStream(CallbackRegistration handle);
    StreamClientRecord* GetHeadOfAcquiredStream();
    NTSTATUS InsertStartedStream(StreamClientRecord* record);
    StreamClientRecord* RemoveStartedStream(CallbackRegistration handle);
    StreamClientRecord* GetHeadOfStartedStream();
    NTSTATUS AddTap(IStreamObserver* observer);
    NTSTATUS AddMonitor(IStreamObserver* observer);
    NTSTATUS RemoveTap(IStreamObserver* observer);
    NTSTATUS RemoveMonitor(IStreamObserver* observer);

    // The running format; the USB stream sets it when a client's format becomes active.
    const WaveFormatExtensible& currentFormat() const { return m_currentFormat; }
    void setCurrentFormat(const WaveFormatExtensible& format);
    // Whether the passes convert the format to float (PCM of 1 to 8 channels at 16, 24 or 32 bits).
    static bool IsPcm(const WaveFormatExtensible& format);
    static bool IsConvertible(const WaveFormatExtensible& format);
    void ConvertPcmToFloat(const uint8_t* in, uint32_t frames);
    void ConvertFloatToPcm(uint8_t* out, uint32_t frames);
    float* const* channelBuffers() { return m_channelBuffers; }
    KSpinLock& processLock() { return m_processLock; }
    CKernelMutexLock& clientLock() { return m_clientLock; }

    uint32_t engineId() const { return m_id; }
    uint32_t dspUnitCount() const { return m_dspUnits ? m_dspUnits->GetCount() : 0; }
    bool hasFilter() const { return m_wavePort != nullptr; }
    bool buffersAllocated() const { return m_workBuffer != nullptr; }
    DevicePowerState powerState() const { return m_powerState; }
    KNamedCallback* callbackObject() const { return m_callbackObject; }
    // StartDSP with the format on every DSP unit in order, stopping at the first failure.
    NTSTATUS StartDspUnits(const WaveFormatExtensible& format);
    // Reset on every DSP unit in order, stopping at the first failure.
    NTSTATUS ResetDspUnits();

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
    NTSTATUS RegisterCallback(NamedCallbackRoutine routine, void* context,
        CallbackRegistration* registration) override;
    NTSTATUS UnregisterCallback(CallbackRegistration registration) override;
    NTSTATUS Reserved() override { return STATUS_SUCCESS; }
    uint32_t GetTransferInterval() override { return m_transferInterval; }
    NTSTATUS ProcessStream(uint8_t* buffer, uint32_t bytes) override;
    NTSTATUS ProcessDsp(uint8_t* buffer, uint32_t bytes) override;
    NTSTATUS ProcessDspChannels(uint8_t* buffer, uint32_t frames, uint32_t formatKind) override;
    NTSTATUS ProcessTapBuffer(uint8_t* buffer, uint32_t bytes) override;
    NTSTATUS ProcessTapChannels(uint32_t frames) override;
    NTSTATUS ProcessMonitorBuffer(uint8_t* buffer, uint32_t bytes) override;
    NTSTATUS ProcessMonitorChannels(uint32_t frames) override;
    NTSTATUS Init(uint32_t isCapture, uint32_t transferMilliseconds) override;
    NTSTATUS PowerChangeState(DevicePowerState newState) override;

protected:
    // The stream's interface index among the hardware class's engines (the miniport's endpoint index).
    virtual uint32_t ownIndex() { return 0; }

private:
    CObjectList* offeredList();
    NTSTATUS insertOrdered(CObjectList* list, StreamClientRecord* record);
    StreamClientRecord* findIn(CObjectList* list, CallbackRegistration handle, bool remove);
    NTSTATUS addObserver(CObjectList* list, IStreamObserver* observer);
    NTSTATUS removeObserver(CObjectList* list, IStreamObserver* observer);
    NTSTATUS runDsp(void* buffers, uint32_t frames);
    NTSTATUS runObservers(CObjectList* list, bool tap, void* buffers, uint32_t frames);
    NTSTATUS checkWholeFrames(uint32_t bytes) const;
    NTSTATUS processPass(uint8_t* buffer, uint32_t bytes);
    NTSTATUS removeFilter(KDeviceObject* deviceObject);
    // The endpoint's WaveRT filter: its port and miniport made, initialised
    // and registered under the miniport's name, the topology pin kept; no
    // topology port: STATUS_NO_SUCH_DEVICE.
    NTSTATUS InstallMiniport(KDeviceObject* deviceObject, KIrp* irp, IUnknown* adapter);

    uint32_t m_id;
    uint32_t m_capture = 0;
    uint32_t m_transferInterval = 0;
    char16_t m_name[nameCharacters] = {};
    CObjectList* m_dspUnits = nullptr; // one reference each
    CObjectList* m_units = nullptr; // one reference each
    CObjectList* m_formats = nullptr; // 40-byte copies
    CObjectList* m_stereoFormats = nullptr;
    CObjectList* m_opened = nullptr;
    CObjectList* m_acquired = nullptr;
    CObjectList* m_started = nullptr;
    CObjectList* m_taps = nullptr; // one reference each
    CObjectList* m_monitors = nullptr; // one reference each
    float* m_workBuffer = nullptr;
    float* m_channelBuffers[channelCount] = {};
    CKernelMutexLock m_clientLock;
    KSpinLock m_processLock;
    KNamedCallback* m_callbackObject = nullptr;
    WaveFormatExtensible m_currentFormat{};
    WAVEFORMATEXTENSIBLE m_dspFormat{};
    MiniportCreateFunction m_creator = nullptr;
    GUID m_portClassId{};
    IUnknown* m_topologyPort = nullptr; // one reference
    // The topology miniport's private interface (the topology filter outlives
    // the engine's use of it) and the topology pin the filter is joined to.
    IMiniportPrivate* m_topologyPrivate = nullptr;
    uint32_t m_topologyPin = 0;
    IUnknown* m_wavePort = nullptr; // one reference while installed
    DevicePowerState m_powerState = PowerDeviceD0;
};
