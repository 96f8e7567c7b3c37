#pragma once
// The interfaces through which the driver's parts reach each other: the
// adapter's USB device (`IUsbDev`), the device interface of the adapter and of
// every hardware class (`IDeviceCommon`, with the port driver's power
// interface), the hardware class's own interface (`IAudioHal`), the topology
// units and their value interfaces, and the stream engine. Every operation is
// named; callers never count slots. Interfaces handed out by QueryInterface
// carry a reference that the caller releases; the list accessors (`GetUnit`,
// `GetStreamEngine`, ...) hand out pointers without one.
#include "Guid.h"
#include "KNamedCallback.h"
#include "KPowerState.h"
#include "KUnknown.h"
#include "KernelPool.h"
#include "NtStatus.h"

#include <cstdint>

struct KDeviceObject;
// The I/O request packet and the USB request block of the kernel layer's USB
// stack; the driver builds and sends them, the bus answers them.
struct KIrp;
struct KUrb;
// The hardware resources the system gives a starting device (the USB adapter has none).
struct KResourceList;

class IStreamEngine;
class IAudioUnit;

// ---------------------------------------------------------------------------
// Shared records


// What the device tells the power manager about itself.
struct DeviceCapabilities
{
    // The device may be pulled out without the system asking first.
    uint32_t SurpriseRemovalOK;
};

// Endpoint directions, the first index of the jack table and of the feature records.
constexpr uint32_t EndpointRender = 0;
constexpr uint32_t EndpointCapture = 1;

// The terminal type of a terminal unit and of an endpoint; also the second index of
// the jack table. No valid type is TOPOFTERMINALTYPEENUM (20) or more.
enum TERMINALTYPEENUM : uint32_t {
    TerminalStream = 0,
    TerminalSpeaker = 1,
    TerminalHeadphone = 2,
    TerminalSPDIF = 3,
    TerminalHDMI = 4,
    TerminalDisplayPort = 5,
    TerminalLine = 6,
    TerminalMicrophone = 7,
    TerminalAux = 8,
    TerminalCD = 9,
    TerminalVideo = 10,
    TerminalFrontMicrophone = 11,
    TerminalTelephone = 12,
    TerminalHandSet = 13,
    TerminalHeadSet = 14,
    TerminalSpeakerphone = 15,
    TerminalStereoMix = 16,
    TerminalFrontHeadphone = 17,
    TerminalEchoSuppressingSpeakerphone = 18,
    TerminalCommunicationSpeaker = 19,
    TOPOFTERMINALTYPEENUM = 20,
};
// The names the endpoints and filters are named by, per terminal type.
constexpr const char* TerminalTypeNames[TOPOFTERMINALTYPEENUM + 1] = {"Stream", "Speaker", "Headphone", "SPDIF",
    "HDMI", "DisplayPort", "Line", "Microphone", "Aux", "CD", "Video", "FrontMicrophone", "Telephone", "HandSet",
    "HeadSet", "Speakerphone", "StereoMix", "FrontHeadphone", "EchoSuppressingSpeakerphone", "Communication_Speaker",
    "TOPOFTERMINALTYPEENUM"};

// The kind of a unit (`IAudioUnit::GetUnitType`) as the topology sees it.
// Descriptor-level units answer their class-specific descriptor subtype instead.
enum NodeKind : uint32_t {
    NodeInputTerminal = 0,
    NodeOutputTerminal = 1,
    NodeMute = 2,
    NodeVolume = 3,
    NodeSelector = 4,
    NodeMixer = 5,
    NodeAgc = 6,
    NodeLoudness = 7,
    NodeInputGainPad = 8,
    NodeBass = 9,
    NodeMid = 10,
    NodeTreble = 11,
    NodeClockLink = 12,
    NodeOutputSelector = 13,
    NodeVendorBool = 18,
    NodeParam = 20,
    NodeSwitch = 25,
};

// The capabilities of one endpoint for one direction and terminal type
// (32 bytes): bit 1 of thirdValue marks an endpoint that takes part in ASIO.
struct EndpointFeatureRecord
{
    uint32_t featureFlags;
    uint32_t reserved1[3];
    uint32_t secondValue;
    uint32_t reserved2;
    uint32_t thirdValue;
    uint32_t reserved3;
};
static_assert(sizeof(EndpointFeatureRecord) == 32, "the feature record is 32 bytes");
// The terminal units keep the same record under this name.
using EndpointRecord = EndpointFeatureRecord;
constexpr uint32_t EndpointAsioCapable = 0x2;

// The description of one jack (36 bytes), as the topology reports it.
struct JackRecord
{
    uint32_t ChannelMapping; // speaker mask
    uint32_t Color; // 0x00RRGGBB
    uint32_t ConnectionType;
    uint32_t GeoLocation; // 14: not applicable
    uint32_t GenLocation;
    uint32_t PortConnection;
    uint32_t Flags; // bit 0: the jack has no presence detection
    uint32_t IsConnected;
    uint32_t LastWord; // kept by the terminal units, not reported
};
static_assert(sizeof(JackRecord) == 36, "the jack record is 36 bytes");
// The jack table of a hardware class: per direction and terminal type.
constexpr uint32_t JackDirectionCount = 2;
constexpr uint32_t JackTypeCount = 20;
constexpr uint32_t JackGeoLocationNotApplicable = 14;

// The component identifier of the adapter (72 bytes).
struct ComponentId
{
    GUID Manufacturer;
    GUID Product;
    GUID Component;
    GUID Name;
    uint32_t Version;
    uint32_t Revision;
};
static_assert(sizeof(ComponentId) == 72, "the component identifier is 72 bytes");

// The 40-byte extensible wave format of every offered, negotiated and running format.
struct WaveFormatExtensible
{
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
    uint16_t wValidBitsPerSample;
    uint32_t dwChannelMask;
    GUID SubFormat;
};
static_assert(sizeof(WaveFormatExtensible) == 40, "the wave format record is 40 bytes");

// The handle of the selected USB configuration.
using UsbConfigurationHandle = void*;
// A registration of a routine on a callback object (never 0).
using CallbackRegistration = uintptr_t;

// ---------------------------------------------------------------------------
// Identifiers

constexpr GUID IID_IDeviceCommon = MakeGuid("7284B608-74F9-4B95-A5BB-EC6DDD0B6F58");
constexpr GUID IID_IAdapterPowerManagement = MakeGuid("793417D0-35FE-11D1-AD08-00A0C90AB1B0");
constexpr GUID IID_IAudioHal = MakeGuid("B00C6788-253F-4638-9460-336A8BE6EE9A");
constexpr GUID IID_IUsbDev = MakeGuid("4E0BFAF2-66CC-40AC-8203-C3C4D08CD4FF");
constexpr GUID IID_IAsioPrivate = MakeGuid("DB4D55AC-CB0E-4611-8CEB-16E32336876D");
constexpr GUID IID_IStreamEngine = MakeGuid("3D64C291-9F42-43E5-A468-2C5DC9BB2353");
constexpr GUID IID_IAsioStream = MakeGuid("7C4D1930-875A-418C-A0A4-3A30456A8996");
constexpr GUID IID_IDrmContentForward = MakeGuid("AA68946D-7D26-4137-9A5D-71E1EDB6C0CC");
// What an observer of a stream's samples (a tap or a monitor) answers.
constexpr GUID IID_IStreamObserver = MakeGuid("5B0F7A12-3C44-4D8E-9A61-2E7D9C0B4F17");
// The raw-data subtype that USB Audio Class 2.0 interfaces offer for ASIO.
constexpr GUID KSDATAFORMAT_SUBTYPE_RAW_USB = MakeGuid("00000D8C-0000-0010-8000-00AA00389B71");
constexpr GUID IID_IAudioUnit = MakeGuid("200AFF7F-71A4-4FFC-BF4F-61F2B8A522B5");
constexpr GUID IID_IDspUnit = MakeGuid("1EDBBC0C-AA74-4046-911E-C8BDE64A66FF");
constexpr GUID IID_ITerminalUnit = MakeGuid("540C5664-4620-4FDB-9B81-7E2145D95BE3");
constexpr GUID IID_IBooleanUnit = MakeGuid("8EDE1D42-90E4-4B08-96EF-7CBBC472F9ED");
constexpr GUID IID_IVolumeUnit = MakeGuid("B0446B44-06EB-403F-8B78-E1E963DEA3CD");
constexpr GUID IID_ITypeChangeListener = MakeGuid("03449A8C-92DC-45CA-859F-AC21AD70C59F");
constexpr GUID IID_ISelectorUnit = MakeGuid("524FA5C2-9FBF-4FC8-B8D2-DC302DEDB0DF");
// The selection listener and the stream binding of a unit are one interface.
constexpr GUID IID_IUnitBinding = MakeGuid("D31296ED-008B-4C8C-A239-4E6B322E9626");
constexpr GUID IID_ISelectionListener = IID_IUnitBinding;
constexpr GUID IID_IMixerUnit = MakeGuid("9E3FB612-FCD2-4C51-88BA-B1BD3734F1B5");
constexpr GUID IID_IClockLinkUnit = MakeGuid("E1A6E8A0-3C43-4950-901B-9E84F6C3C2EC");
constexpr GUID IID_IOutputSelectorUnit = MakeGuid("DC7604D8-C1F4-4EA1-818C-F744191B5B18");
constexpr GUID IID_IParamUnit = MakeGuid("F52EB3CB-E312-4CB0-AC9C-F6AB1BF9B29A");
constexpr GUID IID_ISwitchUnit = MakeGuid("34480E1C-F752-41EE-81AE-70174C8FB3B3");
constexpr GUID IID_ITerminalClock = MakeGuid("E2FABFB5-CA88-4F28-AFF8-48505FDC234B");
// A capture unit answers one of the two.
constexpr GUID IID_ICaptureUnitLink = MakeGuid("A2A9F460-60B0-4AFF-87B8-753B60F24B88");
constexpr GUID IID_ICaptureUnitLinkAlternate = MakeGuid("267CEBE5-5821-4D11-8E58-6569B7E95DA1");
constexpr GUID IID_IRenderUnitLink = MakeGuid("20C8868C-E090-4CEF-BD03-B80F0ECD7C19");
// The component of the adapter in its component identifier.
constexpr GUID ComponentIdAdapter = MakeGuid("8F1275F0-26E9-4264-BA4D-39FFF01D94AA");
// The port class of the WaveRT filters.
constexpr GUID ClassIdPortWaveRT = MakeGuid("CC9BE57A-EB9E-42B4-94FC-0CAD3DBCE7FA");
// The port classes of the topology filter and of the cyclic wave port.
constexpr GUID ClassIdPortTopology = MakeGuid("B4C90A32-5791-11D0-86F9-00A0C911B544");
constexpr GUID ClassIdPortWaveCyclic = MakeGuid("B4C90A2A-5791-11D0-86F9-00A0C911B544");
// Every miniport of the driver answers it with the name its filter is registered under.
constexpr GUID IID_IFilterName = MakeGuid("1C704CEB-6111-4878-A9AF-0575E1C79F76");
// The miniports' private interface: the same identifier, asked for by the
// callers that use its pin resolution.
constexpr GUID IID_IMiniportPrivate = IID_IFilterName;
// The driver's two private device interfaces.
constexpr GUID InterfaceClassEnumPrivate = MakeGuid("95CE47C5-4AFD-4C11-AB87-3427D6FD443D");
constexpr GUID InterfaceClassAsioPrivate = MakeGuid("6A33D5AD-6784-4281-80E5-D6ECF0B23528");

// ---------------------------------------------------------------------------
// The adapter and the hardware classes

// The adapter's USB device: configuration, synchronous URBs, IRPs, port checks.
// The units and streams query it for each use and release it afterwards.
class IUsbDev : public IUnknown
{
public:
    // The whole configuration descriptor as it arrived: exactly wTotalLength
    // bytes (little-endian at offset 2), valid while the device is started.
    virtual const uint8_t* GetConfigurationDescriptor() = 0;
    virtual UsbConfigurationHandle GetConfigurationHandle() = 0;
    // The number of the first AudioControl interface (the low byte of the
    // index of every class and vendor request to it).
    virtual uint8_t GetAudioControlInterfaceNumber() = 0;
    // Stores whether the device answers; STATUS_SUCCESS.
    virtual NTSTATUS SetPresent(uint32_t present) = 0;
    // The USB device interface keeps the names its adapter defines them by
    // (CallLowerDriver, GetCurrentFrame, CheckConnection, GetLowerDevice);
    // the streams call the same operations as submitting an IRP, the frame
    // number, the disconnection test and the lower device object.
    // Passes a prepared IRP to the lower device; the caller owns the IRP and its completion.
    virtual NTSTATUS CallLowerDriver(KIrp* irp) = 0;
    // Sends the URB in a new IRP and waits up to 500 ms, then cancels it and
    // waits for it; the IRP's status. STATUS_UNSUCCESSFUL at once while the
    // device is absent; STATUS_DEVICE_NOT_CONNECTED marks it absent.
    virtual NTSTATUS SubmitUrb(KUrb* urb) = 0;
    // The bus's current frame number, 0 when it cannot say; STATUS_SUCCESS.
    virtual NTSTATUS GetCurrentFrame(uint32_t* frame) = 0;
    // An IRP for the lower device's stack (null on failure), and its return.
    virtual KIrp* AllocateIrp() = 0;
    virtual NTSTATUS FreeIrp(KIrp* irp) = 0;
    virtual uint8_t IsHighSpeed() = 0;
    // Checks the port; true when the device is gone (marked absent for good).
    virtual bool CheckConnection() = 0;
    // Cycles the port once per device; true when the device is gone.
    virtual bool CyclePort() = 0;
    virtual KDeviceObject* GetLowerDevice() = 0;
    // The count of running streams; each returns the new count.
    virtual uint32_t AddActiveStream() = 0;
    virtual uint32_t RemoveActiveStream() = 0;
    // Waits the time at passive level; STATUS_INVALID_DEVICE_STATE above it,
    // STATUS_INVALID_PARAMETER below 1 ms.
    virtual NTSTATUS Sleep(uint32_t milliseconds) = 0;
    // Chooses and creates the hardware class of the chip.
    virtual NTSTATUS UsbCreateUSBHal() = 0;

protected:
    ~IUsbDev() = default;
};

// The device interface of the adapter object and of every hardware class.
class IDeviceCommon : public IUnknown
{
public:
    // The feature record of the engine at the index.
    virtual NTSTATUS GetStreamEngineCapabilities(uint32_t index, EndpointFeatureRecord* record) = 0;
    virtual NTSTATUS GetComponentId(ComponentId* id) = 0;
    // The stream engines and units, in the order added; handed out without a reference.
    virtual uint32_t GetStreamEngineCount() = 0;
    virtual NTSTATUS GetStreamEngine(uint32_t index, IStreamEngine** engine) = 0;
    virtual uint32_t GetUnitCount() = 0;
    virtual NTSTATUS GetUnit(uint32_t index, IAudioUnit** unit) = 0;
    // The adapter's device object; also the settings device of the units.
    virtual KDeviceObject* GetDeviceObject() = 0;
    virtual NTSTATUS Init(KResourceList* resources, KDeviceObject* deviceObject, KDeviceObject* lowerDevice,
        KDeviceObject* physicalDevice)
        = 0;
    virtual NTSTATUS Start() = 0;
    virtual NTSTATUS Stop() = 0;
    // A routine on the device's callback object; it is called with the
    // notifications' two arguments (the first a `ControlChangeNotice`).
    virtual NTSTATUS RegisterHalCallback(NamedCallbackRoutine routine, void* context,
        CallbackRegistration* registration)
        = 0;
    virtual NTSTATUS UnregisterHalCallback(CallbackRegistration registration) = 0;
    // Brings a sleeping device back before a request is served.
    virtual NTSTATUS WakeUp() = 0;
    virtual NTSTATUS SetDeviceSwitch(uint32_t value) = 0;
    virtual uint32_t GetDeviceSwitch() = 0;
    // The hardware probe and the linking of the units, both run by Init.
    virtual NTSTATUS ProbHW() = 0;
    virtual NTSTATUS ConnectUnits() = 0;
    virtual NTSTATUS InitEndpointRecords() = 0;
    virtual NTSTATUS GetEndpointFeatureRecord(uint32_t direction, uint32_t terminalType,
        EndpointFeatureRecord* record)
        = 0;
    // The jack table: direction below 2, index (terminal type) below 20.
    virtual NTSTATUS SetJackRecord(uint32_t direction, uint32_t index, const JackRecord* record) = 0;
    virtual NTSTATUS GetJackRecord(uint32_t direction, uint32_t index, JackRecord* record) = 0;
    // The wave filter's private property of the engine at the index (the last
    // engine beyond the list): the 32-byte endpoint record of its direction and
    // terminal type into value, which holds at least 32 bytes.
    virtual NTSTATUS HandlePrivateProperty(uint32_t endpointIndex, void* value, IUnknown* miniport) = 0;

protected:
    ~IDeviceCommon() = default;
};

// The port driver's power interface of an adapter.
class IAdapterPowerManagement : public IUnknown
{
public:
    virtual void PowerChangeState(DevicePowerState newState) = 0;
    virtual NTSTATUS QueryPowerChangeState(DevicePowerState newState) = 0;
    virtual NTSTATUS QueryDeviceCapabilities(DeviceCapabilities* capabilities) = 0;

protected:
    ~IAdapterPowerManagement() = default;
};

// The hardware class's own interface. QueryInterface on it answers what the
// adapter answers (`IUsbDev`, `IDeviceCommon`): the class is aggregated under
// the adapter. The descriptor parsers and unit factories of the USB Audio
// Class 1.0 and 2.0 classes are operations of those classes.
class IAudioHal : public IUnknown
{
public:
    // Renames and re-registers the filter of every engine whose terminal type
    // changed; the three arguments are not used.
    virtual NTSTATUS NeedReenumStreamEngineType(uint32_t argument1, uint32_t argument2, uint32_t argument3) = 0;
    // The device's callback object ("\Callback\AudioHalAddr..."); STATUS_UNSUCCESSFUL without out.
    virtual NTSTATUS GetHalCallbackObject(KNamedCallback** callbackObject) = 0;

protected:
    ~IAudioHal() = default;
};

struct KFileObject;

// The private ASIO interface of the adapter. Every operation takes the handle
// (file object) the request came on first; a handle the adapter does not know
// gives STATUS_INVALID_PARAMETER, which is all an adapter answers until the
// ASIO streaming brings the operations. "length" in/out: the buffer's size in,
// the bytes written out. An event handle is 64 bits wide for every caller.
class IAsioPrivate : public IUnknown
{
public:
    virtual NTSTATUS Open(KFileObject*) { return STATUS_UNSUCCESSFUL; }
    virtual NTSTATUS Close(KFileObject*) { return STATUS_UNSUCCESSFUL; }
    virtual NTSTATUS GetDriverName(KFileObject*, void*, uint32_t*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetChannels(KFileObject*, void*, uint32_t) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetChannelInfo(KFileObject*, void*, uint32_t) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS SetChangeEvent(KFileObject*, const uint64_t*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS ClearChangeEvent(KFileObject*) { return STATUS_INVALID_PARAMETER; }
    // Writes whether the handle owns the device's ASIO streaming (4 bytes).
    virtual NTSTATUS IsOwned(KFileObject*, void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetSampleTypes(KFileObject*, void*, uint32_t*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetLatencies(KFileObject*, void*, uint32_t*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS SetSampleType(KFileObject*, uint32_t) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS SetLatency(KFileObject*, uint32_t) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetBufferFrames(KFileObject*, void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetSampleRate(KFileObject*, void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS CanSampleRate(KFileObject*, const void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS SetSampleRate(KFileObject*, const void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetBufferSizes(KFileObject*, void*) { return STATUS_INVALID_PARAMETER; }
    // The buffer addresses as 64-bit entries into output; length as above.
    virtual NTSTATUS MapBuffers(KFileObject*, const void*, uint32_t, void*, uint32_t*)
    {
        return STATUS_INVALID_PARAMETER;
    }
    virtual NTSTATUS UnmapBuffers(KFileObject*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS Start(KFileObject*, const uint64_t*) { return STATUS_INVALID_PARAMETER; }
    // May keep the request and answer STATUS_PENDING; it is completed later.
    virtual NTSTATUS Stop(KFileObject*, KIrp*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS CanMode(KFileObject*, const void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS SetMode(KFileObject*, const void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetMode(KFileObject*, void*) { return STATUS_INVALID_PARAMETER; }

protected:
    ~IAsioPrivate() = default;
};

// A miniport's name: the name its filter is registered under.
class IFilterName : public IUnknown
{
public:
    virtual NTSTATUS GetName(const char16_t** name) = 0;

protected:
    ~IFilterName() = default;
};

// The private interface of the driver's miniports (the identifier of
// `IFilterName`): the name, and the topology pin of a terminal unit (in: the
// unit id, out: the pin index).
class IMiniportPrivate : public IFilterName
{
public:
    virtual NTSTATUS ResolvePin(uint32_t* value) = 0;

protected:
    ~IMiniportPrivate() = default;
};

// The first argument of the notifications on the device's callback object: a
// unit's value changed on the device or through a unit operation.
struct ControlChangeNotice
{
    uint32_t kind; // 1
    uint32_t reason; // 1
    uint32_t unitId;
    uint64_t reserved; // 0
};

// ---------------------------------------------------------------------------
// The topology units

// Every topology unit, descriptor-level or node.
class IAudioUnit : public IUnknown
{
public:
    virtual uint32_t GetUnitId() = 0;
    // The `NodeKind`, or a descriptor-level unit's descriptor subtype.
    virtual uint32_t GetUnitType() = 0;
    virtual uint32_t GetSourceCount() = 0;
    // Copies at most *count ids; a larger *count is lowered to the source count.
    virtual NTSTATUS GetSourceIds(uint32_t* count, uint32_t* ids) = 0;
    // Writes the stored values to the device again.
    virtual NTSTATUS Restore() = 0;
    // Re-reads the values from the device.
    virtual NTSTATUS Update() = 0;
    virtual NTSTATUS Start() = 0;
    virtual NTSTATUS Stop() = 0;
    virtual NTSTATUS SetSourceIds(uint32_t count, const uint32_t* ids) = 0;

protected:
    ~IAudioUnit() = default;
};

// A unit that touches the samples of a stream.
class IDspUnit : public IUnknown
{
public:
    // Two operations without behaviour.
    virtual NTSTATUS Reserved1() = 0;
    virtual NTSTATUS Reserved2() = 0;
    virtual NTSTATUS StartDSP(const WaveFormatExtensible* format) = 0;
    virtual NTSTATUS StopDSP() = 0;
    // A block of at most 512 frames: planar float channels for PCM, else the
    // interleaved stream buffer.
    virtual NTSTATUS Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames) = 0;
    virtual NTSTATUS Reset() = 0;

protected:
    ~IDspUnit() = default;
};

// A terminal unit: its terminal types, jacks and endpoint record.
class ITerminalUnit : public IUnknown
{
public:
    virtual NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) = 0;
    virtual NTSTATUS GetTerminalTypeCount(uint32_t* count) = 0;
    virtual NTSTATUS GetTerminalTypeValueArray(uint32_t* types) = 0;
    virtual NTSTATUS SetTerminalTypeValue(uint32_t type) = 0;
    virtual NTSTATUS GetJackCount(uint32_t* count) = 0;
    // Copies min(size, jack count x 36) bytes.
    virtual NTSTATUS GetJackDescription(uint32_t size, JackRecord* records) = 0;
    virtual NTSTATUS GetEndpointRecord(EndpointRecord* record) = 0;
    virtual NTSTATUS SetEndpointRecord(const EndpointRecord* record) = 0;

protected:
    ~ITerminalUnit() = default;
};

// The on/off nodes: mute, automatic gain control, loudness, vendor switches.
class IBooleanUnit : public IUnknown
{
public:
    virtual NTSTATUS GetState(uint32_t channel, uint8_t* state) = 0;
    virtual NTSTATUS SetState(uint32_t channel, uint8_t state) = 0;
    virtual NTSTATUS GetChannelCount(uint32_t* count) = 0;
    virtual NTSTATUS Init(uint32_t sourceId, uint32_t channelCount) = 0;

protected:
    ~IBooleanUnit() = default;
};

// The level nodes: volume, gain pad, bass, mid, treble (1/65536 dB).
class IVolumeUnit : public IUnknown
{
public:
    virtual NTSTATUS GetValue(uint32_t channel, int32_t* value) = 0;
    virtual NTSTATUS SetValue(uint32_t channel, int32_t value) = 0;
    virtual NTSTATUS GetRange(int32_t* maximum, int32_t* minimum, int32_t* step) = 0;
    virtual NTSTATUS GetChannelCount(uint32_t* count) = 0;
    virtual NTSTATUS Init(uint32_t sourceId, uint32_t channelCount, int32_t maximum, int32_t minimum, int32_t step)
        = 0;

protected:
    ~IVolumeUnit() = default;
};

// A node upstream of an output selector: told the terminal type its path ends in.
class ITypeChangeListener : public IUnknown
{
public:
    // callbackObject: where the node announces its re-applied values, or null.
    virtual NTSTATUS NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject) = 0;

protected:
    ~ITypeChangeListener() = default;
};

// The objects a selector tells about its changes: before (new, old) and after (new).
class ISelectionListener : public IUnknown
{
public:
    virtual NTSTATUS SelectionChanging(uint32_t newSelection, uint32_t oldSelection) = 0;
    // After a change: the input the selector now serves.
    virtual NTSTATUS SetActiveId(uint32_t id) = 0;

protected:
    ~ISelectionListener() = default;
};

// A unit on a selector input or a stream path: it works only while the
// input it is bound to (its owner) is the active one.
class IUnitBinding : public ISelectionListener
{
public:
    virtual NTSTATUS SetOwnerId(uint32_t id) = 0;

protected:
    ~IUnitBinding() = default;
};

// A selector: inputs numbered from 1 over its sources.
class ISelectorUnit : public IUnknown
{
public:
    virtual NTSTATUS GetSelection(uint32_t* value) = 0;
    virtual NTSTATUS SetSelection(uint32_t value) = 0;
    virtual NTSTATUS GetInputCount(uint32_t* count) = 0;
    // Keeps the listener with a reference; STATUS_INSUFFICIENT_RESOURCES when it cannot.
    virtual NTSTATUS AddListener(ISelectionListener* listener) = 0;

protected:
    ~ISelectorUnit() = default;
};

// A mixer node that can show itself as an input terminal ("StereoMix").
class IMixerUnit : public IUnknown
{
public:
    virtual NTSTATUS SetAsInputTerminal(uint8_t asInput) = 0;

protected:
    ~IMixerUnit() = default;
};

// A clock link node: the clocks a terminal can run on.
class IClockLinkUnit : public IUnknown
{
public:
    // *count: the caller's capacity in, the number of clocks out.
    virtual NTSTATUS GetClockList(int32_t* count, uint32_t* ids) = 0;
    virtual NTSTATUS GetClockCount(uint32_t* count) = 0;
    virtual NTSTATUS SelectClock(uint32_t id) = 0;
    virtual NTSTATUS GetCurrentClock(uint32_t* id) = 0;
    virtual NTSTATUS IsClockValid(uint8_t* valid) = 0;
    virtual NTSTATUS Init(int32_t count, const uint32_t* ids) = 0;

protected:
    ~IClockLinkUnit() = default;
};

// An output selector node: the terminal type an output currently is.
class IOutputSelectorUnit : public IUnknown
{
public:
    virtual NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) = 0;
    virtual NTSTATUS GetTerminalTypeCount(uint32_t* count) = 0;
    virtual NTSTATUS GetTerminalTypeValueArray(uint32_t* types) = 0;
    virtual NTSTATUS SetTerminalTypeValue(uint32_t type) = 0;
    virtual uint32_t IsTypeChanged() = 0;
    virtual NTSTATUS ClearTypeChanged() = 0;
    virtual NTSTATUS AddListener(ITypeChangeListener* listener) = 0;
    virtual NTSTATUS Init(uint32_t sourceId, uint32_t typeCount, const uint32_t* types) = 0;

protected:
    ~IOutputSelectorUnit() = default;
};

// The parameter array of a DSP effect.
class IParamUnit : public IUnknown
{
public:
    virtual NTSTATUS GetParamSetId(GUID* id) = 0;
    virtual NTSTATUS GetParamCount(uint32_t* count) = 0;
    virtual NTSTATUS GetParamValue(uint32_t start, uint32_t count, int32_t* values) = 0;
    virtual NTSTATUS SetParamValue(uint32_t start, uint32_t count, const int32_t* values) = 0;
    virtual NTSTATUS GetParamRange(uint32_t index, int32_t* a, int32_t* b, int32_t* c) = 0;
    virtual NTSTATUS Init(uint32_t sourceId) = 0;

protected:
    ~IParamUnit() = default;
};

// The switch of a DSP effect with parameters.
class ISwitchUnit : public IUnknown
{
public:
    virtual NTSTATUS GetNodeName(GUID* name) = 0;
    virtual NTSTATUS SetSwitch(uint8_t value) = 0;
    virtual NTSTATUS GetSwitch(uint8_t* value) = 0;
    virtual NTSTATUS GetParamCount(uint32_t* count) = 0;
    virtual NTSTATUS GetParamValue(uint32_t start, uint32_t count, int32_t* values) = 0;
    virtual NTSTATUS SetParamValue(uint32_t start, uint32_t count, const int32_t* values) = 0;
    virtual NTSTATUS GetParamRange(uint32_t index, int32_t* a, int32_t* b, int32_t* c) = 0;
    virtual NTSTATUS Init(uint32_t sourceId) = 0;

protected:
    ~ISwitchUnit() = default;
};

// The clock source a USB Audio Class 2.0 terminal names.
class ITerminalClock : public IUnknown
{
public:
    virtual NTSTATUS GetClockSourceId(uint32_t* id) = 0;

protected:
    ~ITerminalClock() = default;
};

// A unit of a capture endpoint learns its engine.
class ICaptureUnitLink : public IUnknown
{
public:
    virtual NTSTATUS SetCaptureStreamEngine(IStreamEngine* engine) = 0;

protected:
    ~ICaptureUnitLink() = default;
};

// A unit of a render endpoint is marked (with 0).
class IRenderUnitLink : public IUnknown
{
public:
    virtual NTSTATUS MarkRenderUnit(uint32_t value) = 0;

protected:
    ~IRenderUnitLink() = default;
};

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
