#pragma once
// The base of every object that moves audio between the driver and one USB
// AudioStreaming interface with isochronous transfers: a stream engine with
// the interface's formats and the alternate setting each is carried on, the
// client operations through which the WaveRT stream and the ASIO interface
// share it (`IAsioStream`), a notification object
// ("\Callback\CyclicControlAddr<address>") on which each client registers
// once, a pool of 50 preallocated transfer contexts (IRP, URB, data buffer)
// from lookaside lists, the bookkeeping of URBs in flight and their
// completion, a stream thread (priority 24) that resubmits and recovers after
// a failed URB, the states idle, prepared and running, the render limiter
// and the forwarding of protected content to the USB stack. The render and
// capture classes of each audio class version and chip supply the selection,
// the preparation arithmetic, the URBs and their completion.
#include "CDspLimiter.h"
#include "CStreamEngine.h"
#include "KEvent.h"
#include "KLookasideList.h"
#include "KSystemThread.h"
#include "UsbRequests.h"

#include <atomic>

class CUSBStream;

// One transfer context: the IRP (reused for every round), its URB and data
// buffer, the stream it belongs to and its slot in the pool.
struct StreamTransfer
{
    KIrp* irp;
    URB* urb;
    CUSBStream* owner;
    // The bytes the URB carries for the client (render) or may bring (capture).
    uint32_t clientBytes;
    uint8_t* buffer;
    uint32_t index;
    bool feedback;
};

class CUSBStream : public IAsioStream, public IDrmContentForward, public CStreamEngine
{
public:
    static constexpr uint32_t formatTag() { return PoolTag("USBS"); }
    static constexpr uint32_t urbTag() { return PoolTag("URB "); }
    static constexpr uint32_t bufferTag() { return engineTag(); }
    static constexpr uint32_t poolSize = 50;
    static constexpr int streamThreadPriority = 24;
    // The delay before a stalled stream is selected again.
    static constexpr int64_t recoveryDelay = 1000000; // 100 ms in 100-ns units
    enum State : uint32_t { StateIdle = 0, StatePrepared = 1, StateRunning = 2 };

    // The class stream of the version and direction (USB Audio Class 1.0 or
    // 2.0, render or capture), zero-filled from the pool under its tag, with
    // no reference yet (its creator takes the first); null when the pool has none.
    static CUSBStream* CreateClassStream(uint32_t version, bool capture, uint8_t interfaceNumber,
        uint32_t terminalNodeId, uint32_t clockNodeId);
    // The stream of the named class ("CUSBStream10Render", "C410BRender",
    // "CWT8427X1Render", ...; the 1.0 classes take no clock) under the tag
    // (0: the class's own); null for a name no stream class has, or when the
    // pool has none.
    static CUSBStream* CreateStream(const char* className, uint8_t interfaceNumber, uint32_t terminalNodeId,
        uint32_t clockNodeId, uint32_t tag = 0);

    // version 1 or 2; tag: the creator's ("UAC1", "UAC2", a chip's), also of its lists.
    CUSBStream(IUnknown* outer, uint32_t version, uint8_t interfaceNumber, uint32_t terminalNodeId,
        uint32_t clockNodeId, uint32_t tag);
    // Stops and awaits the stream thread before anything is freed.
    ~CUSBStream() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // Direction (0 render, 1 capture), the hardware class (kept without a
    // reference: it owns the engine) and the period (0: 5 ms capture, 10 ms render).
    NTSTATUS Init(uint32_t capture, IDeviceCommon* hal, uint32_t period);
    using CStreamEngine::Init;
    NTSTATUS InsertWaveFormat(const WaveFormatExtensible* format, uint8_t alternateSetting);
    // Whether the alternate setting may carry the rate: the device counts it
    // valid (IsAlternateSettingValid: the valid-alternate-settings request of
    // a 2.0 stream) and it has an isochronous endpoint whose packets hold one
    // interval of the rate at the block size.
    bool CanCarryRate(uint8_t alternateSetting, uint32_t rate, uint32_t blockAlign);

    uint8_t interfaceNumber() const { return m_interfaceNumber; }
    uint32_t terminalNodeId() const { return m_terminalNodeId; }
    uint32_t clockNodeId() const { return m_clockNodeId; }
    uint8_t formatAlternateSetting(uint32_t index) const;

    // What the tests and the benchmark look at.
    uint32_t state() const { return m_state.load(); }
    uint32_t outstandingUrbs() const { return m_outstanding.load(); }
    uint32_t packetsPerMs() const { return m_packetsPerMs; }
    uint32_t framesPerPacket() const { return m_framesPerPacket; }
    uint32_t rate() const { return m_rate.load(); }
    uint32_t transferMs() const { return m_transferMs; }
    uint32_t transferCount() const { return m_transferCount; }
    uint32_t dataBufferBytes() const { return m_bufferBytes; }
    uint32_t ringBytes() const { return m_ringSize; }
    bool deviceGone() const { return m_deviceGone.load(); }
    bool hasLimiter() const { return m_limiter != nullptr; }
    CDspLimiter* limiter() const { return m_limiter; }
    int threadPriority() const { return m_thread.priority(); }
    bool threadEnded() const { return m_thread.hasEnded(); }
    StreamClientRecord* runningOwner() const { return m_runningOwner; }
    StreamClientRecord* preparedOwner() const { return m_preparedOwner; }
    // Recoveries the stream thread ran, and how many ended with a port cycle.
    uint32_t recoveries() const { return m_recoveries.load(); }
    uint32_t portCycles() const { return m_portCycles.load(); }
    // The alternate setting of a format (first entry that matches); STATUS_INVALID_PARAMETER when none.
    NTSTATUS FindAlternateSetting(const WaveFormatExtensible* format, uint8_t* alternateSetting);

    // IAsioStream: the client operations (CUSBStreamClients.cpp)...
    NTSTATUS Open(uint32_t key, const WaveFormatExtensible* format, uint32_t transferMs, uint32_t transferCount,
        NamedCallbackRoutine callback, void* context, StreamClientRecord** record) override;
    NTSTATUS Close(CallbackRegistration handle) override;
    NTSTATUS Start(CallbackRegistration handle, uint32_t startFrame, uint32_t* transferMs,
        IStreamObserver* observer) override;
    NTSTATUS Stop(CallbackRegistration handle, IStreamObserver* observer) override;
    NTSTATUS Acquire(CallbackRegistration handle, uint32_t* transferMs, uint32_t* frame) override;
    NTSTATUS Release(CallbackRegistration handle) override;
    // ...and the machinery's base forms (CUSBStreamTransfers.cpp).
    NTSTATUS SelectAlternateSetting(uint8_t, StreamClientRecord*) override { return STATUS_NOT_IMPLEMENTED; }
    uint32_t FreeTransfers() override;
    NTSTATUS AbortPipe() override;
    NTSTATUS RecoverStream() override;
    NTSTATUS SelectZeroBandwidth() override;
    NTSTATUS RestartStream() override;
    NTSTATUS SendStreamUrb() override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS SendStartUrb() override { return STATUS_NOT_IMPLEMENTED; }
    // Every concrete stream completes its own URBs; the base only takes the context back.
    NTSTATUS OnUrbComplete(KDeviceObject* device, KIrp* irp, StreamTransfer* transfer) override;
    void StreamThread() override;
    NTSTATUS PrepareStream(StreamClientRecord*, uint32_t*) override { return STATUS_UNSUCCESSFUL; }
    NTSTATUS UnprepareStream() override;
    NTSTATUS StartStreaming(uint32_t startFrame, uint8_t useStartFrame) override;
    NTSTATUS StopStreaming() override;
    bool IsAlternateSettingValid(uint8_t, uint32_t) override { return true; }

    // IDrmContentForward: the content goes on to the device below the adapter
    // with the data pipe's handle (none before an alternate setting is selected).
    NTSTATUS ForwardContent(uint32_t contentId, const DRMRIGHTS* rights) override;

protected:
    uint32_t ownIndex() override;

    // The adapter's USB device with a reference, or null.
    IUsbDev* usbDevice();
    // 8 >> (bInterval - 1) of the first isochronous data endpoint at high
    // speed, else 1; 0 when the alternate setting is refused (bInterval outside 1..4).
    NTSTATUS GetPacketsPerMillisecond(uint8_t alternateSetting, uint32_t* packets);
    // wMaxPacketSize of the alternate setting's first endpoint; 0 when none.
    uint32_t FirstEndpointMaxPacket(uint8_t alternateSetting);
    uint32_t GetCurrentFrame();
    void CheckStartFrame();
    // The common frame of every preparation: validation, alternate setting,
    // state, lookaside lists and the transfer contexts; the class then sets
    // its ring, clock and selection through prepareClass.
    NTSTATUS prepareFrame(StreamClientRecord* record, uint32_t* frame);
    // The class's numbers: packetsPerMs, framesPerPacket, rate, m_bufferBytes (and the capture transfer count).
    virtual NTSTATUS computeNumbers(StreamClientRecord*, uint8_t) { return STATUS_NOT_IMPLEMENTED; }
    // After the contexts exist: ring, clock rate, selection.
    virtual NTSTATUS prepareClass(StreamClientRecord*, uint8_t) { return STATUS_NOT_IMPLEMENTED; }
    void undoPreparation();
    // A select-interface request for the alternate setting; on success the
    // pipes are copied into interfaceInfo. A record: the class's rate request follows.
    NTSTATUS selectInterface(uint8_t alternateSetting);
    const USBD_PIPE_INFORMATION* pipe(uint8_t index) const;
    // A pipe request (abort, reset) on the pipe of interfaceInfo.
    NTSTATUS pipeRequest(uint16_t function, uint8_t index);
    // The explicit start frame of the next URB (the first ones after a start checked against the bus).
    void stampStartFrame(URB_ISOCH_TRANSFER& iso, bool checkStartFrame);
    uint32_t pipeCount() const;

    StreamTransfer* GetIdleTransfer(bool feedback = false);
    void PutIdleTransfer(StreamTransfer* transfer);
    // Sends the filled URB of the context; its completion comes to OnUrbComplete.
    NTSTATUS submitTransfer(StreamTransfer* transfer, IUsbDev* usb);
    void transferDone();
    // A failed URB while running: the stream thread recovers.
    void requestRecovery();
    // Resubmits at once from a completion unless another completion or the thread does.
    void resubmitFromCompletion();
    void notify(StreamClientRecord* record, uint32_t reason, uint64_t value, uint32_t count);
    void notifyFormat(StreamClientRecord* record, bool ownerChanged);
    bool running() const { return m_state.load() == StateRunning; }

    // The render forms shared by the class and chip streams (CUSBStreamRender.cpp).
    enum class Feedback { None, Uac10, Uac20 };
    // The render preparation's numbers: packets per ms from the endpoint, or one at full speed.
    NTSTATUS computeRenderNumbers(StreamClientRecord* record, uint8_t alternateSetting, bool fullSpeedOnly);
    // Builds and submits the next OUT URB (with its feedback URB ahead when the
    // interface has two pipes); fold: the chip form (limiter, first two channels only).
    NTSTATUS sendRenderUrb(Feedback feedback, bool fold, bool checkStartFrame);
    NTSTATUS sendFeedbackUrb(IUsbDev* usb);
    // The render completion; scanPackets: the first negative packet status is the URB's (UAC 1.0).
    NTSTATUS completeRender(KIrp* irp, StreamTransfer* transfer, bool scanPackets, uint32_t bytesFactor);
    void completeFeedback(KIrp* irp, StreamTransfer* transfer, Feedback feedback);
    // The measured rate from the feedback values of a completed feedback URB.
    void ParseFeedback(const uint8_t* values, uint32_t valueBytes, uint32_t count, Feedback feedback);
    // The sampling-frequency request on the data endpoint (3 bytes).
    NTSTATUS setEndpointRate(uint32_t rate);
    // The clock source's rate (USB Audio Class 2.0): the unit of the clock id in the hardware class.
    NTSTATUS setClockRate(uint32_t rate);
    // Resets the pipe's stall (USB Audio Class 2.0 render recovery).
    NTSTATUS resetPipe(uint8_t index);

    // The capture forms (CUSBStreamCapture.cpp).
    NTSTATUS computeCaptureNumbers(StreamClientRecord* record, uint8_t alternateSetting);
    NTSTATUS allocateRing();
    NTSTATUS sendCaptureUrb();
    NTSTATUS completeCapture(KIrp* irp, StreamTransfer* transfer);
    // Copies the completed packets into the ring and hands whole frames to the client.
    enum class CopyIn { Uac10, Uac20, Chip };
    void copyIn(StreamTransfer* transfer, CopyIn form);
    virtual void ProcessCaptureUrb(StreamTransfer* transfer) { copyIn(transfer, CopyIn::Uac10); }

    // Identity
    const uint32_t m_version;
    const uint8_t m_interfaceNumber;
    const uint32_t m_terminalNodeId;
    const uint32_t m_clockNodeId;
    const uint32_t m_tag;
    IDeviceCommon* m_hal = nullptr;
    CObjectList* m_formatEntries = nullptr;

    // Preparation
    uint32_t m_transferMs = 10;
    uint32_t m_transferCount = poolSize;
    uint32_t m_packetsPerMs = 1;
    uint32_t m_framesPerPacket = 0;
    uint32_t m_bufferBytes = 0;
    std::atomic<uint32_t> m_rate{0};
    int32_t m_rateAccumulator = 0;
    std::atomic<bool> m_deviceGone{false};
    USBD_INTERFACE_INFORMATION* m_interfaceInfo = nullptr;
    uint8_t m_dataPipe = 0;
    uint8_t m_feedbackPipe = 0xFF;
    uint32_t m_nextStartFrame = 0;
    uint8_t m_useStartFrame = 0;
    uint32_t m_startCheckCount = 0;

    // Data path
    KSpinLock m_streamLock;
    KSpinLock m_poolLock;
    KSpinLock m_auxLock;
    std::atomic<uint32_t> m_outstanding{0};
    std::atomic<uint32_t> m_kickFlag{0};
    std::atomic<uint32_t> m_state{StateIdle};
    KEvent m_allDone{KEvent::Type::Notification, true};
    KEvent m_threadStop{KEvent::Type::Notification, false};
    KEvent m_threadExited{KEvent::Type::Notification, false};
    KEvent m_kick{KEvent::Type::Synchronization, false};
    StreamClientRecord* m_runningOwner = nullptr;
    StreamClientRecord* m_preparedOwner = nullptr;
    std::atomic<StreamTransfer*> m_inFlight[poolSize] = {};
    StreamTransfer* m_idle[poolSize] = {};
    std::atomic<StreamTransfer*> m_feedbackInFlight[poolSize] = {};
    StreamTransfer* m_feedbackIdle[poolSize] = {};
    KLookasideList m_urbList;
    KLookasideList m_contextList;
    KLookasideList m_bufferList;
    KSystemThread m_thread;
    bool m_threadStarted = false;
    // A non-zero alternate setting is selected (the adapter counts it as a running stream).
    bool m_activeSelected = false;
    KNamedCallback* m_notifyObject = nullptr;
    CDspLimiter* m_limiter = nullptr;

    // Capture ring
    uint8_t* m_ring = nullptr;
    uint32_t m_ringSize = 0;
    uint32_t m_ringRead = 0;
    uint32_t m_ringWrite = 0;

    std::atomic<uint32_t> m_recoveries{0};
    std::atomic<uint32_t> m_portCycles{0};

private:
    NTSTATUS AllocateTransfer(StreamTransfer** out, uint32_t index, bool feedback, IUsbDev* usb);
    void FreeTransfer(StreamTransfer* transfer);
    static NTSTATUS transferComplete(KDeviceObject* device, KIrp* irp, void* context);
    static void threadRoutine(void* context);
};
