/*
 * Lets a miniport describe its filter as constant tables and gives its handlers the requests made
 * against them. PCFILTER_DESCRIPTOR is the root: it points to the pins, nodes, connections and
 * categories, and the filter, its pins and its nodes can each point to an automation table. An
 * item of such a table pairs a set and an id with a handler, and the handler gets a request that
 * points back to the item. The tables hold plain pointers, so what they point to must live as long
 * as the descriptor is in use.
 */
#pragma once
// The kernel-streaming records a port class miniport describes its filter
// with and answers requests in: pin, node and connection descriptors, the
// filter descriptor, automation tables with 24-byte property and event
// items, the property and event requests the port hands the handlers, and
// the property answers (description, members, stepping ranges, jack
// descriptions), laid out as a 64-bit system lays them out.
#include "Guid.h"
#include "KUnknown.h"
#include "NtStatus.h"

#include <cstddef>
#include <cstdint>

struct KIrp;

// Property verbs and item flags.
constexpr uint32_t KSPROPERTY_TYPE_GET = 0x1;
constexpr uint32_t KSPROPERTY_TYPE_SET = 0x2;
constexpr uint32_t KSPROPERTY_TYPE_BASICSUPPORT = 0x200;
// Item flags share the values of the verbs, so a request's verb can be tested directly against an
// item's Flags; get with basic support is 0x201.
constexpr uint32_t PCPROPERTY_ITEM_FLAG_GET = KSPROPERTY_TYPE_GET;
constexpr uint32_t PCPROPERTY_ITEM_FLAG_SET = KSPROPERTY_TYPE_SET;
constexpr uint32_t PCPROPERTY_ITEM_FLAG_BASICSUPPORT = KSPROPERTY_TYPE_BASICSUPPORT;
constexpr uint32_t PCEVENT_ITEM_FLAG_ENABLE = 0x1;
// Not the value of the property flag of the same purpose (0x200), so property and event flags
// cannot be mixed.
constexpr uint32_t PCEVENT_ITEM_FLAG_BASICSUPPORT = 0x4;
// Event request verbs.
constexpr uint32_t PCEVENT_VERB_ADD = 1;
constexpr uint32_t PCEVENT_VERB_REMOVE = 2;
constexpr uint32_t PCEVENT_VERB_SUPPORT = 4;

// All ones, so it cannot collide with an index into the node array. In a connection it stands for
// the filter itself.
constexpr uint32_t PCFILTER_NODE = 0xFFFFFFFF;
// The direction is seen from the filter: IN is data entering it through the pin.
constexpr uint32_t KSPIN_DATAFLOW_IN = 1;
constexpr uint32_t KSPIN_DATAFLOW_OUT = 2;
constexpr uint32_t KSPIN_COMMUNICATION_NONE = 0;

// Members of a basic-support answer.
constexpr uint32_t KSPROPERTY_MEMBER_RANGES = 1;
constexpr uint32_t KSPROPERTY_MEMBER_STEPPEDRANGES = 2;
constexpr uint32_t KSPROPERTY_MEMBER_VALUES = 3;
// Belongs in the header's Flags field; the same 2 in MembersFlags means stepped ranges.
constexpr uint32_t KSPROPERTY_MEMBER_FLAG_BASICSUPPORT_MULTICHANNEL = 2;

// Declared ahead because the items name the handler types while the requests point back to the
// items.
struct PCPROPERTY_REQUEST;
struct PCEVENT_REQUEST;
using PCPFNPROPERTY_HANDLER = NTSTATUS (*)(PCPROPERTY_REQUEST* request);
using PCPFNEVENT_HANDLER = NTSTATUS (*)(PCEVENT_REQUEST* request);

struct PCPROPERTY_ITEM
{
    const GUID* Set;
    uint32_t Id;
    uint32_t Flags;
    PCPFNPROPERTY_HANDLER Handler;
};
// Holds only with 8-byte pointers: 8 + 4 + 4 + 8. With 4-byte pointers the sum is 16 and the build
// stops here.
static_assert(sizeof(PCPROPERTY_ITEM) == 24, "property items are 24 bytes");

struct PCEVENT_ITEM
{
    const GUID* Set;
    uint32_t Id;
    uint32_t Flags;
    PCPFNEVENT_HANDLER Handler;
};
static_assert(sizeof(PCEVENT_ITEM) == 24, "event items are 24 bytes");

// Each kind of item is given as size, count and array. The size is the stride from one item to the
// next, so it must match the type the array really has.
struct PCAUTOMATION_TABLE
{
    uint32_t PropertyItemSize;
    uint32_t PropertyCount;
    const PCPROPERTY_ITEM* Properties;
    uint32_t MethodItemSize;
    uint32_t MethodCount;
    const void* Methods;
    uint32_t EventItemSize;
    uint32_t EventCount;
    const PCEVENT_ITEM* Events;
    uint32_t Reserved;
};

struct KSDATARANGE
{
    // Counts the whole range, including any fields a larger format record appends after this head.
    uint32_t FormatSize;
    uint32_t Flags;
    uint32_t SampleSize;
    uint32_t Reserved;
    GUID MajorFormat;
    GUID SubFormat;
    GUID Specifier;
};
static_assert(sizeof(KSDATARANGE) == 64, "a data range is 64 bytes");

// The categories of a filter and of its pins.
constexpr GUID KSCATEGORY_AUDIO = MakeGuid("6994AD04-93EF-11D0-A3CC-00A0C9223196");
constexpr GUID KSCATEGORY_RENDER = MakeGuid("65E8773E-8F56-11D0-A3B9-00A0C9223196");
constexpr GUID KSCATEGORY_CAPTURE = MakeGuid("65E8773D-8F56-11D0-A3B9-00A0C9223196");
constexpr GUID KSCATEGORY_REALTIME = MakeGuid("EB115FFC-10C8-4964-831D-6DCB02E6F23F");
constexpr GUID KSCATEGORY_TOPOLOGY = MakeGuid("DDA54A40-1E4C-11D1-A050-405705C10000");

// Audio data, the analog subformat, no format specifier; the one data range
// of a bridge pin is made of them.
constexpr GUID KSDATAFORMAT_TYPE_AUDIO = MakeGuid("73647561-0000-0010-8000-00AA00389B71");
constexpr GUID KSDATAFORMAT_SUBTYPE_ANALOG = MakeGuid("6DBA3190-67BD-11CF-A0F7-0020AFD156E4");
constexpr GUID KSDATAFORMAT_SPECIFIER_NONE = MakeGuid("0F6417D6-C318-11D0-A43F-00A0C9223196");
// Nothing follows the head, so its size is simply 64. Being inline, it is one object with one
// address in every source file that includes it.
inline constexpr KSDATARANGE AnalogBridgeRange = {sizeof(KSDATARANGE), 0, 0, 0, KSDATAFORMAT_TYPE_AUDIO,
    KSDATAFORMAT_SUBTYPE_ANALOG, KSDATAFORMAT_SPECIFIER_NONE};
// A pin takes an array of pointers to ranges, not an array of ranges, hence this extra level.
inline const KSDATARANGE* const AnalogBridgeRanges[1] = {&AnalogBridgeRange};

struct KSPIN_DESCRIPTOR
{
    uint32_t InterfacesCount;
    const void* Interfaces;
    uint32_t MediumsCount;
    const void* Mediums;
    uint32_t DataRangesCount;
    const KSDATARANGE* const* DataRanges;
    uint32_t DataFlow;
    uint32_t Communication;
    const GUID* Category;
    const GUID* Name;
    uint32_t ConstrainedDataRangesCount;
    const KSDATARANGE* const* ConstrainedDataRanges;
};

// The 112 bytes are three counts (12), 4 of padding, the table pointer (8) and the 88-byte
// KSPIN_DESCRIPTOR.
struct PCPIN_DESCRIPTOR
{
    uint32_t MaxGlobalInstanceCount;
    uint32_t MaxFilterInstanceCount;
    uint32_t MinFilterInstanceCount;
    const PCAUTOMATION_TABLE* AutomationTable;
    KSPIN_DESCRIPTOR KsPinDescriptor;
};
static_assert(sizeof(PCPIN_DESCRIPTOR) == 112, "pin descriptors are 112 bytes");

struct PCNODE_DESCRIPTOR
{
    uint32_t Flags;
    const PCAUTOMATION_TABLE* AutomationTable;
    const GUID* Type;
    const GUID* Name;
};
static_assert(sizeof(PCNODE_DESCRIPTOR) == 32, "node descriptors are 32 bytes");

// One edge from an output to an input. Node numbers are indexes into the filter's Nodes; when the
// node is PCFILTER_NODE, the pin number is an index into its Pins. Reordering either array
// therefore means renumbering the connections.
struct PCCONNECTION_DESCRIPTOR
{
    uint32_t FromNode;
    uint32_t FromNodePin;
    uint32_t ToNode;
    uint32_t ToNodePin;
};
static_assert(sizeof(PCCONNECTION_DESCRIPTOR) == 16, "connections are 16 bytes");

struct PCFILTER_DESCRIPTOR
{
    uint32_t Version;
    const PCAUTOMATION_TABLE* AutomationTable;
    // The stride of Pins, 112 for a plain PCPIN_DESCRIPTOR array; NodeSize does the same for Nodes
    // with 32. Connections have no such field, so their records must be exactly 16 bytes.
    uint32_t PinSize;
    uint32_t PinCount;
    const PCPIN_DESCRIPTOR* Pins;
    uint32_t NodeSize;
    uint32_t NodeCount;
    const PCNODE_DESCRIPTOR* Nodes;
    uint32_t ConnectionCount;
    const PCCONNECTION_DESCRIPTOR* Connections;
    uint32_t CategoryCount;
    const GUID* Categories;
};

struct PCPROPERTY_REQUEST
{
    IUnknown* MajorTarget; // the miniport
    IUnknown* MinorTarget;
    uint32_t Node; // PCFILTER_NODE for filter properties
    const PCPROPERTY_ITEM* PropertyItem;
    uint32_t Verb;
    // Instance holds the input that qualifies the property, such as a channel number, apart from
    // the value itself.
    uint32_t InstanceSize;
    void* Instance;
    // The room in Value on entry; the handler stores the length it produced or needs. Zero on
    // entry asks only for that length.
    uint32_t ValueSize;
    void* Value;
    KIrp* Irp;
};

// Whether a property request asks for the verb (KSPROPERTY_TYPE_GET, SET or BASICSUPPORT).
inline bool RequestHasVerb(const PCPROPERTY_REQUEST* request, uint32_t verb)
{
    // A bit test, so a verb of 0x201 is both a get and a basic-support request. A mask of several
    // bits matches when at least one is set.
    return request->Verb & verb;
}

// The record of an enabled event the port keeps.
struct PCEVENT_ENTRY
{
    GUID Set;
    uint32_t Id;
    uint32_t NodeId;
};

// Verb holds a PCEVENT_VERB value here, not a property verb. For an add, the handler passes
// EventEntry on to IPortEvents::AddEventToEventList.
struct PCEVENT_REQUEST
{
    IUnknown* MajorTarget;
    IUnknown* MinorTarget;
    uint32_t Node;
    const PCEVENT_ITEM* EventItem;
    PCEVENT_ENTRY* EventEntry;
    uint32_t Verb;
    KIrp* Irp;
};

// Property answers.
struct KSIDENTIFIER
{
    GUID Set;
    uint32_t Id;
    uint32_t Flags;
};

struct KSPROPERTY_DESCRIPTION
{
    uint32_t AccessFlags;
    // Covers this record and all the members after it: with one header and one stepping range, 40
    // + 16 + 16 = 72.
    uint32_t DescriptionSize;
    KSIDENTIFIER PropTypeSet;
    uint32_t MembersListCount;
    uint32_t Reserved;
};
static_assert(sizeof(KSPROPERTY_DESCRIPTION) == 40, "the property description is 40 bytes");

// Heads MembersCount entries of MembersSize bytes each; stepping ranges for two channels take 2 *
// 16 = 32 bytes after it.
struct KSPROPERTY_MEMBERSHEADER
{
    uint32_t MembersFlags;
    uint32_t MembersSize;
    uint32_t MembersCount;
    uint32_t Flags;
};
static_assert(sizeof(KSPROPERTY_MEMBERSHEADER) == 16, "the members header is 16 bytes");

// Both bounds are inclusive and signed. Volume levels count in 1/65536 dB, so a delta of 0x8000 is
// half a decibel.
struct KSPROPERTY_STEPPING_LONG
{
    uint32_t SteppingDelta;
    uint32_t Reserved;
    int32_t SignedMinimum;
    int32_t SignedMaximum;
};
static_assert(sizeof(KSPROPERTY_STEPPING_LONG) == 16, "a stepping range is 16 bytes");

struct KSPROPERTY_BOUNDS_LONG
{
    uint32_t UnsignedMinimum;
    uint32_t UnsignedMaximum;
};

struct KSMULTIPLE_ITEM
{
    // Includes this 8-byte head: two jack descriptions give 8 + 2 * 28 = 64, with Count 2.
    uint32_t Size;
    uint32_t Count;
};

struct KSJACK_DESCRIPTION
{
    uint32_t ChannelMapping;
    uint32_t Color;
    uint32_t ConnectionType;
    uint32_t GeoLocation;
    uint32_t GenLocation;
    uint32_t PortConnection;
    // A 32-bit field rather than a C++ bool, which keeps the record at seven equal words without
    // padding.
    uint32_t IsConnected;
};
static_assert(sizeof(KSJACK_DESCRIPTION) == 28, "a jack description is 28 bytes");

struct KSJACK_DESCRIPTION2
{
    uint32_t DeviceStateInfo;
    uint32_t JackCapabilities;
};

// Property and event sets.
constexpr GUID KSPROPSETID_Audio = MakeGuid("45FFAAA0-6E1B-11D0-BCF2-444553540000");
constexpr GUID KSPROPSETID_Jack = MakeGuid("4509F757-2D46-4637-8E62-CE7DB944F57B");
constexpr GUID KSEVENTSETID_AudioControlChange = MakeGuid("E85E9698-FA2F-11D1-95BD-00C04FB925D3");
constexpr GUID KSPROPTYPESETID_General = MakeGuid("97E99BA0-BDEA-11CF-A5D6-28DB04C10000");
constexpr uint32_t KSEVENT_CONTROL_CHANGE = 0;
constexpr uint32_t KSPROPERTY_AUDIO_VOLUMELEVEL = 4;
constexpr uint32_t KSPROPERTY_AUDIO_MUX_SOURCE = 12;
constexpr uint32_t KSPROPERTY_AUDIO_MUTE = 13;
constexpr uint32_t KSPROPERTY_AUDIO_BASS = 14;
constexpr uint32_t KSPROPERTY_AUDIO_MID = 15;
constexpr uint32_t KSPROPERTY_AUDIO_TREBLE = 16;
constexpr uint32_t KSPROPERTY_AUDIO_AGC = 21;
constexpr uint32_t KSPROPERTY_AUDIO_LOUDNESS = 23;
constexpr uint32_t KSPROPERTY_AUDIO_DEV_SPECIFIC = 28;
// Ids count within their own set, so this 1 has meaning only together with KSPROPSETID_Jack.
constexpr uint32_t KSPROPERTY_JACK_DESCRIPTION = 1;
constexpr uint32_t KSPROPERTY_JACK_DESCRIPTION2 = 2;

// What a port tells the system about its filter's events.
constexpr GUID IID_IPortEvents = MakeGuid("A80F29C4-5498-11D2-95D9-00C04FB925D3");

// The order of the virtual methods fixes their slots in the call table, so it must stay the same
// on both sides of the interface.
class IPortEvents : public IUnknown
{
public:
    virtual void AddEventToEventList(PCEVENT_ENTRY* entry) = 0;
    // pinId counts only when pinEvent is true, and nodeId only when nodeEvent is.
    virtual void GenerateEventList(const GUID* set, uint32_t eventId, bool pinEvent, uint32_t pinId, bool nodeEvent,
        uint32_t nodeId)
        = 0;

protected:
    // Protected, so nobody can delete the port through this interface; its lifetime goes by the
    // reference count.
    ~IPortEvents() = default;
};
