#pragma once
// The stream engine of one endpoint and the clients of a USB stream.
#include "DriverRecords.h"

// ---------------------------------------------------------------------------
// The stream engine of one endpoint

// Creates the WaveRT miniport of an endpoint: (out miniport, class, outer, pool, endpoint index).
using MiniportCreateFunction = NTSTATUS (*)(IUnknown** miniport, const GUID& classId, IUnknown* outer,
    PoolType poolType, uint32_t endpointIndex);

class IStreamEngine : public IUnknown
{
public:
    // 1 for a capture endpoint, 0 for render.
    virtual uint32_t IsCapture() = 0;
    virtual uint32_t GetTerminalType() = 0;
    // The endpoint's name, at most 100 characters with the zero.
    virtual NTSTATUS SetName(const char16_t* name) = 0;
    virtual NTSTATUS GetName(char16_t* buffer) = 0;
    virtual uint32_t GetNumOfSupportFormat() = 0;
    virtual NTSTATUS GetSupportFormat(uint32_t index, WaveFormatExtensible* format) = 0;
    // The endpoint's units, handed out without a reference.
    virtual uint32_t GetNumOfUnit() = 0;
    virtual NTSTATUS GetUnit(uint32_t index, IAudioUnit** unit) = 0;
    virtual NTSTATUS SetMiniportCreator(MiniportCreateFunction creator, const GUID& classId) = 0;
    virtual NTSTATUS SetTopology(IUnknown* topologyPort, IUnknown* topologyMiniport) = 0;
    virtual NTSTATUS UpdateMiniport(KDeviceObject* deviceObject, KIrp* irp, IUnknown* adapter) = 0;
    virtual NTSTATUS RemoveMiniport(KDeviceObject* deviceObject) = 0;
    virtual NTSTATUS ValidateFormat(WaveFormatExtensible* format) = 0;
    virtual NTSTATUS RegisterCallback(NamedCallbackRoutine routine, void* context,
        CallbackRegistration* registration)
        = 0;
    virtual NTSTATUS UnregisterCallback(CallbackRegistration registration) = 0;
    virtual NTSTATUS Reserved() = 0;
    virtual uint32_t GetTransferInterval() = 0;
    virtual NTSTATUS ProcessStream(uint8_t* buffer, uint32_t bytes) = 0;
    virtual NTSTATUS ProcessDsp(uint8_t* buffer, uint32_t bytes) = 0;
    virtual NTSTATUS ProcessDspChannels(uint8_t* buffer, uint32_t frames, uint32_t formatKind) = 0;
    virtual NTSTATUS ProcessTapBuffer(uint8_t* buffer, uint32_t bytes) = 0;
    virtual NTSTATUS ProcessTapChannels(uint32_t frames) = 0;
    virtual NTSTATUS ProcessMonitorBuffer(uint8_t* buffer, uint32_t bytes) = 0;
    virtual NTSTATUS ProcessMonitorChannels(uint32_t frames) = 0;
    virtual NTSTATUS Init(uint32_t isCapture, uint32_t transferMilliseconds) = 0;
    // The device's power state changed (the hardware classes pass it on).
    virtual NTSTATUS PowerChangeState(DevicePowerState newState) = 0;

protected:
    ~IStreamEngine() = default;
};

// ---------------------------------------------------------------------------
// The clients of a USB stream

// Client keys (priorities): the highest key among the acquired clients decides
// the format the stream is prepared for, among the started ones the format
// that runs. Keys 1 and 2 attach a sample observer when they start.
constexpr uint32_t StreamClientKeyTap = 1;
constexpr uint32_t StreamClientKeyMonitor = 2;
constexpr uint32_t StreamClientKeyWaveRT = 3;
constexpr uint32_t StreamClientKeyAsio = 5;

// One client of a USB stream; the stream allocates it at Open and frees it at Close.
struct StreamClientRecord
{
    uint32_t key;
    // The client's registration on the stream's notification object; every
    // other operation finds the record by it.
    CallbackRegistration handle;
    uint32_t transferMs;
    uint32_t transferCount;
    WaveFormatExtensible format;
    uint32_t isCapture;
    uint32_t started;
};

// Why the stream notifies its clients (`StreamNotification::reason`).
constexpr uint32_t StreamReasonTransferred = 1; // value: bytes (render: of a completed URB; capture: delivered)
constexpr uint32_t StreamReasonFormat = 2; // value: transferMs (| StreamOwnerChanged), transferCount << 32
constexpr uint32_t StreamReasonFill = 3; // value: the zeroed buffer to fill, count: its bytes
constexpr uint32_t StreamReasonCaptured = 4; // value: the captured bytes, count: their number
// Bit of a format notification's transferMs: the running owner has just changed.
constexpr uint32_t StreamOwnerChanged = 0x80000000u;

// The first argument of every notification on a stream's notification object
// (the second is null). Every registered client gets every notification and
// recognises its own by the record.
struct StreamNotification
{
    StreamClientRecord* record;
    uint64_t reason;
    uint64_t value;
    uint32_t count;
};

// An observer of a stream's samples: taps and monitors see the planar float
// channels of every pass (or the byte buffer of the buffer passes).
class IStreamObserver : public IUnknown
{
public:
    virtual NTSTATUS Reserved3() { return STATUS_SUCCESS; }
    virtual NTSTATUS Reserved4() { return STATUS_SUCCESS; }
    virtual NTSTATUS Reserved5() { return STATUS_SUCCESS; }
    virtual NTSTATUS Reserved6() { return STATUS_SUCCESS; }
    virtual NTSTATUS Tap(const WaveFormatExtensible* format, void* buffers, uint32_t frames) = 0;
    virtual NTSTATUS Monitor(const WaveFormatExtensible* format, void* buffers, uint32_t frames) = 0;

protected:
    ~IStreamObserver() = default;
};

// One transfer context of a USB stream (its IRP, URB and data buffer).
struct StreamTransfer;

// The USB side of a stream engine: the client operations through which the
// WaveRT stream and the ASIO interface share one isochronous stream, and the
// stream's own machinery that the render and capture classes supply.
class IAsioStream : public IUnknown
{
public:
    // Client operations (each under the engine's client lock).
    virtual NTSTATUS Open(uint32_t key, const WaveFormatExtensible* format, uint32_t transferMs,
        uint32_t transferCount, NamedCallbackRoutine callback, void* context, StreamClientRecord** record)
        = 0;
    virtual NTSTATUS Close(CallbackRegistration handle) = 0;
    virtual NTSTATUS Start(CallbackRegistration handle, uint32_t startFrame, uint32_t* transferMs,
        IStreamObserver* observer)
        = 0;
    virtual NTSTATUS Stop(CallbackRegistration handle, IStreamObserver* observer) = 0;
    virtual NTSTATUS Acquire(CallbackRegistration handle, uint32_t* transferMs, uint32_t* frame) = 0;
    virtual NTSTATUS Release(CallbackRegistration handle) = 0;
    // The machinery.
    virtual NTSTATUS SelectAlternateSetting(uint8_t alternateSetting, StreamClientRecord* record) = 0;
    virtual uint32_t FreeTransfers() = 0;
    virtual NTSTATUS AbortPipe() = 0;
    virtual NTSTATUS RecoverStream() = 0;
    virtual NTSTATUS SelectZeroBandwidth() = 0;
    virtual NTSTATUS RestartStream() = 0;
    virtual NTSTATUS SendStreamUrb() = 0;
    virtual NTSTATUS SendStartUrb() = 0;
    virtual NTSTATUS OnUrbComplete(KDeviceObject* device, KIrp* irp, StreamTransfer* transfer) = 0;
    virtual void StreamThread() = 0;
    virtual NTSTATUS PrepareStream(StreamClientRecord* record, uint32_t* frame) = 0;
    virtual NTSTATUS UnprepareStream() = 0;
    virtual NTSTATUS StartStreaming(uint32_t startFrame, uint8_t useStartFrame) = 0;
    virtual NTSTATUS StopStreaming() = 0;
    virtual bool IsAlternateSettingValid(uint8_t alternateSetting, uint32_t rate) = 0;

protected:
    ~IAsioStream() = default;
};

struct DRMRIGHTS;

// A stream's forwarding of a protected-content identifier to the USB stack
// under it (the WaveRT stream calls it when its content identifier is set);
// the rights are not used.
class IDrmContentForward : public IUnknown
{
public:
    virtual NTSTATUS ForwardContent(uint32_t contentId, const DRMRIGHTS* rights) = 0;

protected:
    ~IDrmContentForward() = default;
};
