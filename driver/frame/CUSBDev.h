#pragma once
// The adapter object of one USB audio function. It speaks to the USB stack
// below the adapter device (descriptors, configuration, synchronous URBs with
// a 500 ms limit, vendor requests, port status, reset and cycle), chooses and
// owns the hardware class of the chip and forwards the device operations to
// it, and manages device power with USB selective suspend: 5 s without URB
// traffic, request hooks or running streams and the bus is asked to let the
// device sleep; a request hook (`WakeUp`) brings it back.
//
// Lengths the device gives bound every walk: the configuration kept is the
// bytes that arrived, strings take the smaller of their bLength and what
// arrived, and the search for the configuration's interfaces ends at number 255.
#include "CHalBase.h"
#include "CKernelMutexLock.h"
#include "KDpc.h"
#include "KEvent.h"
#include "KSpinLock.h"
#include "KTimer.h"
#include "KWorkItem.h"
#include "UsbRequests.h"

#include <atomic>

class CUSBDev : public IUsbDev, public IAsioPrivate, public CHalBase
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("PcCr"); }
    static constexpr uint32_t descriptorTag() { return PoolTag("USBd"); }
    static constexpr uint32_t urbTag() { return PoolTag("Urb\0"); }
    // A URB unanswered for this long is cancelled.
    static constexpr int64_t urbTimeout = KernelMilliseconds(500);
    // Idle time before the device is offered to sleep, and the timer's period.
    static constexpr int64_t idleDue = KernelSeconds(5);
    static constexpr int64_t idlePeriod = KernelMilliseconds(5000);
    // The longest a request hook waits for each of the two wake-up events.
    static constexpr int64_t wakeUpWait = KernelMilliseconds(500);

    // Creates the adapter object (its own IUnknown as the outer object) and
    // hands out its IDeviceCommon with one reference.
    static NTSTATUS NewAdapterCommon(IDeviceCommon** common);

    explicit CUSBDev(IUnknown* outer);
    ~CUSBDev() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IUsbDev
    const uint8_t* GetConfigurationDescriptor() override;
    UsbConfigurationHandle GetConfigurationHandle() override;
    uint8_t GetAudioControlInterfaceNumber() override;
    NTSTATUS SetPresent(uint32_t present) override;
    NTSTATUS CallLowerDriver(KIrp* irp) override;
    NTSTATUS SubmitUrb(KUrb* urb) override;
    NTSTATUS GetCurrentFrame(uint32_t* frame) override;
    KIrp* AllocateIrp() override;
    NTSTATUS FreeIrp(KIrp* irp) override;
    uint8_t IsHighSpeed() override;
    bool CheckConnection() override;
    bool CyclePort() override;
    KDeviceObject* GetLowerDevice() override;
    uint32_t AddActiveStream() override;
    uint32_t RemoveActiveStream() override;
    NTSTATUS Sleep(uint32_t milliseconds) override;
    NTSTATUS UsbCreateUSBHal() override;

    // IDeviceCommon: forwarded to the hardware class...
    NTSTATUS GetStreamEngineCapabilities(uint32_t index, EndpointFeatureRecord* record) override;
    NTSTATUS HandlePrivateProperty(uint32_t endpointIndex, void* value, IUnknown* miniport) override;
    uint32_t GetStreamEngineCount() override;
    NTSTATUS GetStreamEngine(uint32_t index, IStreamEngine** engine) override;
    uint32_t GetUnitCount() override;
    NTSTATUS GetUnit(uint32_t index, IAudioUnit** unit) override;
    NTSTATUS Start() override;
    NTSTATUS Stop() override;
    NTSTATUS RegisterHalCallback(NamedCallbackRoutine routine, void* context,
        CallbackRegistration* registration) override;
    NTSTATUS UnregisterHalCallback(CallbackRegistration registration) override;
    NTSTATUS SetDeviceSwitch(uint32_t value) override;
    uint32_t GetDeviceSwitch() override;
    // ...and the adapter's own.
    NTSTATUS GetComponentId(ComponentId* id) override;
    NTSTATUS Init(KResourceList* resources, KDeviceObject* deviceObject, KDeviceObject* lowerDevice,
        KDeviceObject* physicalDevice) override;
    NTSTATUS WakeUp() override;
    NTSTATUS ProbHW() override;
    NTSTATUS ConnectUnits() override;

    // IAdapterPowerManagement
    void PowerChangeState(DevicePowerState newState) override;

    // IAsioPrivate (CUSBDevAsio.cpp): per-handle records and the shared ASIO
    // settings over the endpoints that take part in ASIO.
    NTSTATUS Open(KFileObject* file) override;
    NTSTATUS Close(KFileObject* file) override;
    NTSTATUS GetDriverName(KFileObject* file, void* buffer, uint32_t* length) override;
    NTSTATUS GetChannels(KFileObject* file, void* buffer, uint32_t length) override;
    NTSTATUS GetChannelInfo(KFileObject* file, void* buffer, uint32_t length) override;
    NTSTATUS SetChangeEvent(KFileObject* file, const uint64_t* handle) override;
    NTSTATUS ClearChangeEvent(KFileObject* file) override;
    NTSTATUS IsOwned(KFileObject* file, void* buffer) override;
    NTSTATUS GetSampleTypes(KFileObject* file, void* buffer, uint32_t* length) override;
    NTSTATUS GetLatencies(KFileObject* file, void* buffer, uint32_t* length) override;
    NTSTATUS SetSampleType(KFileObject* file, uint32_t value) override;
    NTSTATUS SetLatency(KFileObject* file, uint32_t value) override;
    NTSTATUS GetBufferFrames(KFileObject* file, void* buffer) override;
    NTSTATUS GetSampleRate(KFileObject* file, void* buffer) override;
    NTSTATUS CanSampleRate(KFileObject* file, const void* buffer) override;
    NTSTATUS SetSampleRate(KFileObject* file, const void* buffer) override;
    NTSTATUS GetBufferSizes(KFileObject* file, void* buffer) override;
    NTSTATUS CanMode(KFileObject* file, const void* buffer) override;
    NTSTATUS SetMode(KFileObject* file, const void* buffer) override;
    NTSTATUS GetMode(KFileObject* file, void* buffer) override;
    // ASIO buffer streaming (CUSBDevAsioBuffers.cpp).
    NTSTATUS MapBuffers(KFileObject* file, const void* request, uint32_t requestLength, void* reply,
        uint32_t* replyLength) override;
    NTSTATUS UnmapBuffers(KFileObject* file) override;
    NTSTATUS Start(KFileObject* file, const uint64_t* eventHandle) override;
    NTSTATUS Stop(KFileObject* file, KIrp* irp) override;
    NTSTATUS AsioStart();
    NTSTATUS AsioStop();
    void AsioResetPositions(KEvent* event);
    static void AsioOnNotification(void* context, void* argument1, void* argument2);
    // The header and data of an endpoint's mapped buffer, 40 bytes then data.
    static constexpr uint32_t asioHeaderBytes = 40;
    // What the driver keeps of the mapped buffers (a test's view of the state).
    uint32_t asioDataBytes(uint32_t engineIndex) const;
    uint32_t asioPosition(uint32_t engineIndex) const;
    uint32_t asioLeadBytes(uint32_t engineIndex) const;
    uint32_t asioCompletions(uint32_t engineIndex) const;
    bool asioSignalling(uint32_t engineIndex) const;
    // The transfer geometry of the mapped buffers: milliseconds and count.
    uint32_t asioTransferMs() const { return m_asioTransferMs; }
    uint32_t asioTransferCount() const { return m_asioTransferCount; }
    bool asioStarted() const { return m_asioStarted; }
    // The ASIO endpoints' latency table in milliseconds.
    static constexpr uint32_t asioLatencies[8] = {4, 6, 8, 10, 20, 30, 40, 50};
    static constexpr uint32_t asioOneBitRate = 2822400;
    // The ASIO sample type codes a host may set: 16, 17, 18 and 24 to 27.
    static bool isAsioSampleType(uint32_t type)
    {
        return type == 16 || type == 17 || type == 18 || (type >= 24 && type <= 27);
    }

    // The probe's steps, also used by the hardware class selection.
    NTSTATUS ReadDescriptors();
    NTSTATUS SelectConfiguration();
    NTSTATUS QueryBusInterface();
    NTSTATUS PublishStringProperties();
    // A vendor request to recipient "other": on success length becomes the
    // bytes transferred, else 0.
    NTSTATUS VendorRequest(uint8_t request, uint16_t value, uint16_t index, bool in, void* buffer, uint32_t* length);
    NTSTATUS VendorRead(uint8_t request, uint16_t value, void* buffer, uint32_t* length);
    // The register steps a chip needs before its class is created.
    void runRegisterSteps();
    NTSTATUS VendorWrite(uint8_t request, uint16_t value, void* buffer, uint32_t* length);
    // A string descriptor (language 0x0409) as characters, without trailing
    // blanks, at most maxCharacters of them; false when it cannot be read.
    bool ReadString(uint8_t index, char16_t* text, uint32_t maxCharacters, uint32_t* characters);

    // State the tests and the hardware classes look at.
    bool isPresent() const { return m_present.load() != 0; }
    uint16_t vendorId() const { return m_vendorId; }
    uint16_t productId() const { return m_productId; }
    uint32_t interfaceCount() const { return m_interfaceCount; }
    const USBD_INTERFACE_INFORMATION* interfaceInfo(uint32_t index) const;
    uint32_t configurationLength() const { return m_configurationLength; }
    bool selectiveSuspendEnabled() const { return m_selectiveSuspendEnabled != 0; }
    void setSuspendAllowed(bool allowed) { m_suspendAllowed = allowed ? 1 : 0; }
    bool suspendAllowed() const { return m_suspendAllowed != 0; }
    // The hardware class's device interface (null before the selection).
    IDeviceCommon* halCommon() const { return m_halCommon; }
    bool idleTimerSet() const;
    bool idleRequestOutstanding() const;
    int32_t busyCount() const { return m_busyCount.load(); }
    uint32_t asioSampleType() const { return m_asioSampleType; }
    uint32_t asioBitDepth() const { return m_asioBitDepth; }
    uint32_t asioLatencyIndex() const { return m_asioLatencyIndex; }
    uint32_t asioSampleRate() const { return m_asioSampleRate; }
    uint32_t asioHandleCount() const;

private:
    NTSTATUS portRequest(uint32_t ioControlCode, uint32_t* portStatus);
    void holdTimerResolution(bool hold);
    void freeConfiguration();
    void freeInterfaceInfos();
    NTSTATUS submitIdleRequest();
    void takeOutIdleRequestAndCancel();
    void readAsioSettings();
    struct AsioHandle;
    AsioHandle* findAsioHandle(KFileObject* file) const;
    bool isAsioEndpoint(uint32_t index);
    uint32_t asioEndpointCount();
    // Largest channel count among the engine's formats of the mode.
    uint32_t asioChannels(IStreamEngine* engine, uint32_t mode);
    bool asioEndpointSupportsRate(IStreamEngine* engine, uint32_t mode, uint32_t rate);
    // Whether every ASIO endpoint (at least one) supports the rate in the mode,
    // and the rate gives at least one frame per millisecond.
    bool asioRateUsable(uint32_t mode, uint32_t rate);
    bool asioModeSupported(uint32_t mode);
    // Whether some ASIO endpoint offers the rate in either mode.
    bool asioRateOffered(uint32_t rate);
    void signalAsioChangeEvents();
    void freeAsioHandles();
    struct AsioEndpoint;
    void closeMappedAsioHandle(AsioHandle* handle);
    void releaseAsioBuffers();
    NTSTATUS AsioOpenClients(uint32_t mode, uint32_t rate);
    void AsioCloseClients();
    NTSTATUS AsioBuildFormat(uint32_t index, WaveFormatExtensible* format);
    NTSTATUS asioStopLocked(AsioHandle* handle, KIrp* irp);
    void asioPowerDown();
    void asioPowerUp();
    void publishAsioHeader(AsioEndpoint& endpoint);
    const AsioEndpoint* asioEndpoint(uint32_t engineIndex) const;
    // The chip maker's marker string as ASCII; false when none could be read.
    bool readMarker(uint8_t protocol, char* marker, uint32_t size);
    static NTSTATUS readChipRegister(void* context, uint8_t registerNumber, uint8_t* value);

    static void idleTimerDpc(KDpc* dpc, void* context, void* argument1, void* argument2);
    static void idleWorkItem(KWorkItem* item, void* context);
    static void idleCallback(void* context);
    static NTSTATUS idleRequestDone(KDeviceObject* device, KIrp* irp, void* context);
    static void powerUpDone(KDeviceObject* device, uint8_t minorFunction, DevicePowerState state, void* context,
        KIoStatusBlock* ioStatus);

    // Configuration
    USB_CONFIGURATION_DESCRIPTOR* m_configurationDescriptor = nullptr;
    uint32_t m_configurationLength = 0;
    UsbConfigurationHandle m_configurationHandle = nullptr;
    USBD_INTERFACE_INFORMATION** m_interfaceInfos = nullptr;
    uint32_t m_interfaceCount = 0;
    uint16_t m_vendorId = 0;
    uint16_t m_productId = 0;
    uint8_t m_manufacturerIndex = 0;
    uint8_t m_productIndex = 0;
    std::atomic<uint32_t> m_present{0};
    uint8_t m_audioControlInterface = 0;
    uint8_t m_highSpeed = 0;
    USB_BUS_INTERFACE_USBDI_V1 m_busInterface{};
    int8_t m_irpStackSize = 1;
    KDeviceObject* m_device = nullptr;

    // Hardware class: its non-delegating IUnknown (one reference) and its
    // interfaces (their references count on this object and were given back).
    INonDelegatingUnknown* m_hal = nullptr;
    IDeviceCommon* m_halCommon = nullptr;
    IAdapterPowerManagement* m_halPower = nullptr;
    IAudioHal* m_halAudio = nullptr;

    CKernelMutexLock m_stateLock;
    CKernelMutexLock m_connectionLock;
    std::atomic<bool> m_portCycled{false};

    // ASIO state; its operations come with the ASIO streaming.
    KSpinLock m_asioSpinLock;
    uint8_t* m_asioChannels = nullptr;
    uint32_t m_asioSampleType = 16;
    uint32_t m_asioBitDepth = 16;
    uint32_t m_asioLatencyIndex = 4;
    uint32_t m_asioSampleRate = 48000;
    bool m_asioStarted = false;
    bool m_asioSuspended = false;
    KIrp* m_pendingAsioRequest = nullptr;
    CKernelMutexLock m_asioLock;
    AsioHandle* m_asioHandles = nullptr;
    AsioHandle* m_asioOwner = nullptr;
    uint32_t m_asioOwned = 0;
    AsioEndpoint* m_asioEndpoints = nullptr;
    uint32_t m_asioEndpointCount = 0;
    uint32_t m_asioBufferFrames = 0;
    uint32_t m_asioBytesPerSample = 2;
    uint32_t m_asioTransferMs = 0;
    uint32_t m_asioTransferCount = 0;

    // Power and selective suspend
    std::atomic<int32_t> m_busyCount{1};
    std::atomic<int32_t> m_activeStreams{0};
    uint32_t m_selectiveSuspendEnabled = 0;
    uint32_t m_suspendAllowed = 1;
    KIrp* m_idleRequest = nullptr;
    USB_IDLE_CALLBACK_INFO* m_idleCallbackInfo = nullptr;
    uint32_t m_idlePending = 0;
    std::atomic<int32_t> m_idleRefs{0};
    mutable KSpinLock m_idleSpinLock;
    KTimer m_idleTimer;
    KDpc m_idleDpc;
    KEvent m_idleDoneEvent{KEvent::Type::Notification, true};
    KEvent m_powerUpEvent{KEvent::Type::Notification, true};
    KEvent m_workItemDoneEvent{KEvent::Type::Notification, true};
    bool m_timerResolutionHeld = false;
    std::atomic<bool> m_ending{false};
};
