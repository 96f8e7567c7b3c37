#pragma once
// What the driver's interfaces share: the records they pass (endpoint
// feature and jack records, the wave format, the component identifier), the
// terminal types and node kinds, and the identifiers of the interfaces, port
// classes and device interface classes. Every operation of the interfaces is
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
