// The property handlers of the topology filter: node requests reach the
// unit behind the node through the interface of its kind, pin requests the
// terminal unit behind the pin.
#include "CTopoMiniport.h"

#include "ITopologyValueUnits.h"
#include "TopologyTables.h"
#include "UnitMemory.h"

namespace {
// The channel is the first 4 bytes of the instance data. Nothing is checked here, so callers run
// fixedSizes first.
uint32_t channelOf(const PCPROPERTY_REQUEST* request)
{
    return *static_cast<const uint32_t*>(request->Instance);
}

// The unit of the request's node, asked for an interface (a reference the caller releases).
NTSTATUS nodeInterface(CTopoMiniport* self, const PCPROPERTY_REQUEST* request, const GUID& iid, void** object,
    uint32_t* kind)
{
    // A failed miniport lookup and a node number past the end both end as a null unit, so one test
    // covers them.
    IAudioUnit* unit = self ? self->nodeUnit(request->Node) : nullptr;
    if (!unit)
        return STATUS_INVALID_PARAMETER;
    if (kind)
        *kind = unit->GetUnitType();
    return unit->QueryInterface(iid, object);
}

// The basic-support ladder: below 4 bytes the full size (STATUS_BUFFER_TOO_SMALL),
// below 40 the access flags, below full the description, else the whole answer.
enum class Ladder { TooSmall, Flags, Description, Full };

// With a full size of 64, a buffer of 3 bytes is too small, 4 to 39 gets the flags, 40 to 63 the
// description and 64 or more everything. When full equals the description's 40 bytes, the
// Description rung cannot occur. The smallAnswer goes into ValueSize only on the lowest rung.
Ladder ladderOf(PCPROPERTY_REQUEST* request, uint32_t full, uint32_t smallAnswer)
{
    if (request->ValueSize < 4) {
        request->ValueSize = smallAnswer;
        return Ladder::TooSmall;
    }
    if (request->ValueSize < sizeof(KSPROPERTY_DESCRIPTION))
        return Ladder::Flags;
    if (request->ValueSize < full)
        return Ladder::Description;
    return Ladder::Full;
}

// Writes the answer for the rung; the members go after the description.
NTSTATUS basicSupport(PCPROPERTY_REQUEST* request, uint32_t accessFlags, uint32_t full, uint32_t variantType,
    uint32_t membersInShort, const void* members, uint32_t membersSize)
{
    // Callers must pass a full size equal to 40 plus membersSize, because the copy below trusts
    // it: 40 + 24 = 64 for a range, 40 + 52 = 92 for the gain pad.
    const Ladder rung = ladderOf(request, full, full);
    if (rung == Ladder::TooSmall)
        return STATUS_BUFFER_TOO_SMALL;
    auto* description = static_cast<KSPROPERTY_DESCRIPTION*>(request->Value);
    if (rung == Ladder::Flags) {
        description->AccessFlags = accessFlags;
        request->ValueSize = 4;
        return STATUS_SUCCESS;
    }
    *description = {accessFlags, full, {KSPROPTYPESETID_General, variantType, 0}, membersInShort, 0};
    // The short form still carries the full size in its description, so the client learns how much
    // to ask for. Its member count is the caller's membersInShort, since no members follow.
    if (rung == Ladder::Description) {
        request->ValueSize = sizeof(KSPROPERTY_DESCRIPTION);
        return STATUS_SUCCESS;
    }
    // The full form replaces that count with what is really attached: a range reports 0 lists in
    // 40 bytes and 1 in 64.
    description->MembersListCount = members ? 1 : 0;
    if (members)
        std::memcpy(description + 1, members, membersSize);
    request->ValueSize = full;
    return STATUS_SUCCESS;
}

// The query ladder of variable answers: 0 asks the size, a smaller buffer is too small.
NTSTATUS queryLadder(PCPROPERTY_REQUEST* request, uint32_t needed)
{
    // STATUS_BUFFER_OVERFLOW is a warning code that NT_SUCCESS rejects, so a size query leaves the
    // callers without writing an answer. In the too-small case below, ValueSize stays as the
    // client sent it.
    if (request->ValueSize == 0) {
        request->ValueSize = needed;
        return STATUS_BUFFER_OVERFLOW;
    }
    if (request->ValueSize < needed)
        return STATUS_BUFFER_TOO_SMALL;
    return STATUS_SUCCESS;
}

// A multichannel stepped-range answer of n channels (56 + 16n bytes).
NTSTATUS steppedSupport(PCPROPERTY_REQUEST* request, uint32_t variantType, uint32_t channels, uint32_t delta,
    int32_t minimum, int32_t maximum)
{
    // The channel count is the device's (at most 17): the answer stays small.
    const uint32_t full = 56 + 16 * channels;
    // Header plus one 16-byte range per channel. Two channels give 48 bytes of members and 40 + 48
    // = 88 bytes in full.
    const uint32_t membersSize = 16 + 16 * channels;
    uint8_t members[16 + 16 * 17] = {};
    auto* header = reinterpret_cast<KSPROPERTY_MEMBERSHEADER*>(members);
    *header = {KSPROPERTY_MEMBER_STEPPEDRANGES, 16, channels, KSPROPERTY_MEMBER_FLAG_BASICSUPPORT_MULTICHANNEL};
    auto* ranges = reinterpret_cast<KSPROPERTY_STEPPING_LONG*>(header + 1);
    // The local buffer holds 17 ranges. The loop has its own limit, but the copy size does not, so
    // callers must refuse larger channel counts beforehand.
    for (uint32_t i = 0; i < channels && i < 17; ++i)
        ranges[i] = {delta, 0, minimum, maximum};
    return basicSupport(request, 0x203, full, variantType, 1, members, membersSize);
}

// The basic support of a u32 value within [minimum, maximum] (64 bytes in full).
NTSTATUS rangeSupport(PCPROPERTY_REQUEST* request, uint32_t accessFlags, uint32_t minimum, uint32_t maximum)
{
    // The 16-byte header and 8-byte bounds make 24 bytes, which with the description add up to the
    // 64 passed below.
    struct
    {
        KSPROPERTY_MEMBERSHEADER header;
        KSPROPERTY_BOUNDS_LONG bounds;
    } members = {{KSPROPERTY_MEMBER_RANGES, 8, 1, 0}, {minimum, maximum}};
    return basicSupport(request, accessFlags, 64, 19, 0, &members, sizeof(members));
}

// The gate for channel-based reads and writes: a 4-byte channel and a 4-byte value must both be
// present. Basic support does not use it, as the ladder judges the value size itself.
bool fixedSizes(const PCPROPERTY_REQUEST* request)
{
    return request->InstanceSize >= 4 && request->Instance && request->ValueSize >= 4 && request->Value;
}
} // namespace

// Lets through the level properties of the audio set and id 3 of the private set.
// LevelControlHandler reads PropertyItem without testing it, so it depends on the checks made
// here.
NTSTATUS CTopoMiniport::PropertyHandler_Long(PCPROPERTY_REQUEST* request)
{
    if (!request || !request->PropertyItem)
        return STATUS_INVALID_PARAMETER;
    const GUID& set = *request->PropertyItem->Set;
    const uint32_t id = request->PropertyItem->Id;
    const bool audio = set == KSPROPSETID_Audio
        && (id == KSPROPERTY_AUDIO_VOLUMELEVEL || id == KSPROPERTY_AUDIO_BASS || id == KSPROPERTY_AUDIO_MID
            || id == KSPROPERTY_AUDIO_TREBLE);
    if (!audio && !(set == DriverPrivatePropertySet && id == 3))
        return STATUS_INVALID_PARAMETER;
    return LevelControlHandler(request);
}

NTSTATUS CTopoMiniport::LevelControlHandler(PCPROPERTY_REQUEST* request)
{
    CTopoMiniport* self = miniportOf(request->MajorTarget);
    IAudioUnit* unit = self ? self->nodeUnit(request->Node) : nullptr;
    if (!unit)
        return STATUS_INVALID_PARAMETER;
    const uint32_t kind = unit->GetUnitType();
    const GUID& set = *request->PropertyItem->Set;
    const uint32_t id = request->PropertyItem->Id;
    const bool privateSet = set == DriverPrivatePropertySet && id == 3;
    // In the audio set the property must suit the node's kind: a bass request to a volume node is
    // refused. The private property names no particular control and fits any of the level kinds.
    const bool matches = ((kind == NodeVolume || kind == 16) && id == KSPROPERTY_AUDIO_VOLUMELEVEL)
        || (kind == NodeBass && id == KSPROPERTY_AUDIO_BASS) || (kind == NodeMid && id == KSPROPERTY_AUDIO_MID)
        || (kind == NodeTreble && id == KSPROPERTY_AUDIO_TREBLE);
    const bool levelKind = kind == NodeVolume || kind == 16 || kind == NodeBass || kind == NodeMid
        || kind == NodeTreble;
    // Reads as two cases: a private request needs a level kind, any other needs the matching pair
    // within the audio set.
    if (!(privateSet ? levelKind : matches && set == KSPROPSETID_Audio))
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    NTSTATUS status = unit->QueryInterface(IID_IVolumeUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    auto* volume = static_cast<IVolumeUnit*>(answered);
    // From here on each branch only sets the status, so the single Release at the end covers all
    // paths.
    if (RequestHasVerb(request, KSPROPERTY_TYPE_GET)) {
        if (!fixedSizes(request)) {
            status = STATUS_INVALID_PARAMETER;
        } else {
            status = volume->GetValue(channelOf(request), static_cast<int32_t*>(request->Value));
            if (NT_SUCCESS(status))
                request->ValueSize = 4;
        }
    } else if (RequestHasVerb(request, KSPROPERTY_TYPE_SET)) {
        if (!fixedSizes(request)) {
            status = STATUS_INVALID_PARAMETER;
        } else {
            status = volume->SetValue(channelOf(request), *static_cast<const int32_t*>(request->Value));
            if (NT_SUCCESS(status)) {
                request->ValueSize = 4;
                // Only a write through the private set raises the control-change event here; a
                // write through the audio set does not.
                if (privateSet)
                    self->generateNodeEvent(request->Node);
            }
        }
    } else if (RequestHasVerb(request, KSPROPERTY_TYPE_BASICSUPPORT)) {
        uint32_t channels = 0;
        int32_t maximum = 0;
        int32_t minimum = 0;
        int32_t step = 0;
        // The channel count decides the size of the answer and the range fills every channel's
        // entry alike. More than 17 channels are refused because steppedSupport's buffer ends
        // there.
        status = volume->GetChannelCount(&channels);
        if (NT_SUCCESS(status))
            status = volume->GetRange(&maximum, &minimum, &step);
        if (NT_SUCCESS(status))
            status = channels > 17 ? STATUS_INVALID_PARAMETER
                                   : steppedSupport(request, 3, channels, uint32_t(step), minimum, maximum);
    } else {
        status = STATUS_INVALID_PARAMETER;
    }
    volume->Release();
    return status;
}

// Serves mute, automatic gain and loudness through one boolean interface. The interface query
// decides whether the node can answer; unlike the level handler, this one does not match the
// property to the node's kind.
NTSTATUS CTopoMiniport::BooleanControlHandler(PCPROPERTY_REQUEST* request)
{
    if (!request || !request->PropertyItem)
        return STATUS_INVALID_PARAMETER;
    const uint32_t id = request->PropertyItem->Id;
    if (!(*request->PropertyItem->Set == KSPROPSETID_Audio)
        || !(id == KSPROPERTY_AUDIO_MUTE || id == KSPROPERTY_AUDIO_AGC || id == KSPROPERTY_AUDIO_LOUDNESS))
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    NTSTATUS status = nodeInterface(miniportOf(request->MajorTarget), request, IID_IBooleanUnit, &answered, nullptr);
    if (!NT_SUCCESS(status))
        return status;
    auto* unit = static_cast<IBooleanUnit*>(answered);
    if (RequestHasVerb(request, KSPROPERTY_TYPE_GET)) {
        if (!fixedSizes(request)) {
            status = STATUS_INVALID_PARAMETER;
        } else {
            // The unit gives a single byte while the client reads 32 bits, so the whole word is
            // cleared first and stays 0 if the unit fails.
            auto* value = static_cast<uint32_t*>(request->Value);
            *value = 0;
            uint8_t state = 0;
            status = unit->GetState(channelOf(request), &state);
            if (NT_SUCCESS(status)) {
                *value = state;
                request->ValueSize = 4;
            }
        }
    } else if (RequestHasVerb(request, KSPROPERTY_TYPE_SET)) {
        if (!fixedSizes(request)) {
            status = STATUS_INVALID_PARAMETER;
        } else {
            // Any nonzero word counts as on, so 1 and 0xFFFFFFFF mean the same.
            status = unit->SetState(channelOf(request), *static_cast<const uint32_t*>(request->Value) != 0);
            if (NT_SUCCESS(status))
                request->ValueSize = 4;
        }
    } else if (RequestHasVerb(request, KSPROPERTY_TYPE_BASICSUPPORT)) {
        uint32_t channels = 0;
        status = unit->GetChannelCount(&channels);
        // A switch is described as a range from 0 to 1 in steps of 1 per channel. Two channels
        // need 88 bytes.
        if (NT_SUCCESS(status))
            status = channels > 17 ? STATUS_INVALID_PARAMETER : steppedSupport(request, 11, channels, 1, 0, 1);
    } else {
        status = STATUS_INVALID_PARAMETER;
    }
    unit->Release();
    return status;
}

NTSTATUS CTopoMiniport::MuxSourceHandler(PCPROPERTY_REQUEST* request)
{
    if (!request || !request->PropertyItem || !(*request->PropertyItem->Set == KSPROPSETID_Audio)
        || request->PropertyItem->Id != KSPROPERTY_AUDIO_MUX_SOURCE)
        return STATUS_INVALID_PARAMETER;
    // The selection belongs to the node as a whole, so no instance data is needed. This check
    // applies before the verb is examined, because both verbs served here move a 4-byte value.
    if (request->ValueSize < 4 || !request->Value)
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    NTSTATUS status = nodeInterface(miniportOf(request->MajorTarget), request, IID_ISelectorUnit, &answered, nullptr);
    if (!NT_SUCCESS(status))
        return status;
    auto* selector = static_cast<ISelectorUnit*>(answered);
    if (RequestHasVerb(request, KSPROPERTY_TYPE_GET))
        status = selector->GetSelection(static_cast<uint32_t*>(request->Value));
    else if (RequestHasVerb(request, KSPROPERTY_TYPE_SET))
        status = selector->SetSelection(*static_cast<const uint32_t*>(request->Value));
    else
        status = STATUS_INVALID_PARAMETER;
    // The size is reported on success for reads and writes alike; on failure the client's value is
    // left alone.
    if (NT_SUCCESS(status))
        request->ValueSize = 4;
    selector->Release();
    return status;
}

// Copies out the class GUID for the node's kind. The answer is always 16 bytes, with no size
// query, and a kind without a class in the table is refused.
NTSTATUS CTopoMiniport::NodeClassHandler(PCPROPERTY_REQUEST* request)
{
    if (!request || !request->PropertyItem || !(*request->PropertyItem->Set == NodeClassProperty)
        || request->PropertyItem->Id != 1 || !RequestHasVerb(request, KSPROPERTY_TYPE_GET) || request->ValueSize < 16
        || !request->Value)
        return STATUS_INVALID_PARAMETER;
    CTopoMiniport* self = miniportOf(request->MajorTarget);
    IAudioUnit* unit = self ? self->nodeUnit(request->Node) : nullptr;
    const GUID* nodeClass = unit ? TopologyTables::nodeClass(unit->GetUnitType()) : nullptr;
    if (!nodeClass)
        return STATUS_INVALID_PARAMETER;
    *static_cast<GUID*>(request->Value) = *nodeClass;
    request->ValueSize = 16;
    return STATUS_SUCCESS;
}

// Sends a device-specific request to the handler for the node's kind. The null tests here also
// serve those handlers, several of which use the request and its PropertyItem without testing them
// again.
NTSTATUS CTopoMiniport::DevSpecificHandler(PCPROPERTY_REQUEST* request)
{
    if (!request || !request->PropertyItem)
        return STATUS_INVALID_PARAMETER;
    CTopoMiniport* self = miniportOf(request->MajorTarget);
    IAudioUnit* unit = self ? self->nodeUnit(request->Node) : nullptr;
    if (!unit)
        return STATUS_INVALID_PARAMETER;
    switch (unit->GetUnitType()) {
    case NodeInputGainPad:
        return InputGainPadHandler(request);
    case NodeOutputSelector:
        return SetOutputPinTypeHandler(request);
    case NodeSwitch:
        return SwitchParamHandler(request);
    // These four kinds all answer through the same boolean interface.
    case NodeVendorBool:
    case NodeDeviceSwitchA:
    case NodeDeviceSwitchB:
    case NodeDeviceSwitchC:
        return SwitchNodeHandler(request);
    // Both value kinds share one handler and differ only in the interface asked for.
    case NodeDeviceValue:
        return deviceValueHandler(request, IID_IDeviceValueUnit);
    case NodeDeviceValueAlternate:
        return deviceValueHandler(request, IID_IDeviceValueUnitAlternate);
    case NodeRangedValue:
        return OutputSelectorHandler(request);
    case NodeParam:
        return LongValueArrayHandler(request);
    case NodeEffectValue:
        return EffectValueHandler(request);
    default:
        return GenericDevSpecificHandler(request);
    }
}

// The fallback for kinds with no handler of their own: a write of at least 4 bytes succeeds
// without reaching the unit, a read fails, and basic support offers the full 32-bit range.
NTSTATUS CTopoMiniport::GenericDevSpecificHandler(PCPROPERTY_REQUEST* request)
{
    if (RequestHasVerb(request, KSPROPERTY_TYPE_SET)) {
        if (request->ValueSize < 4)
            return STATUS_INVALID_PARAMETER;
        request->ValueSize = 4;
        return STATUS_SUCCESS;
    }
    if (RequestHasVerb(request, KSPROPERTY_TYPE_GET))
        return STATUS_UNSUCCESSFUL;
    if (!RequestHasVerb(request, KSPROPERTY_TYPE_BASICSUPPORT))
        return STATUS_INVALID_PARAMETER;
    return rangeSupport(request, 0x202, 0, 0xFFFFFFFF);
}

// Exchanges one 32-bit value with the node's ranged-value interface, with no channel in the
// instance data.
NTSTATUS CTopoMiniport::OutputSelectorHandler(PCPROPERTY_REQUEST* request)
{
    if (!(*request->PropertyItem->Set == KSPROPSETID_Audio)
        || request->PropertyItem->Id != KSPROPERTY_AUDIO_DEV_SPECIFIC)
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    NTSTATUS status = queryNode(request, IID_IRangedValueUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    auto* unit = static_cast<IRangedValueUnit*>(answered);
    if (RequestHasVerb(request, KSPROPERTY_TYPE_GET) || RequestHasVerb(request, KSPROPERTY_TYPE_SET)) {
        if (request->ValueSize < 4 || !request->Value)
            status = STATUS_INVALID_PARAMETER;
        else if (RequestHasVerb(request, KSPROPERTY_TYPE_GET))
            status = unit->GetRangedValue(request->Value);
        else
            status = unit->SetRangedValue(*static_cast<const uint32_t*>(request->Value));
        // Reached by reads, writes and the failed size check, so the size is set only when the
        // unit accepted the request.
        if (NT_SUCCESS(status))
            request->ValueSize = 4;
    } else if (RequestHasVerb(request, KSPROPERTY_TYPE_BASICSUPPORT)) {
        // These zeros never reach the client: rangeSupport copies the bounds only into an answer
        // of 64 bytes or more, and that is when the unit supplies them.
        uint32_t maximum = 0;
        uint32_t minimum = 0;
        // The unit is asked for its range only when the whole answer fits.
        status = request->ValueSize >= 64 ? unit->GetValueRange(&maximum, &minimum) : STATUS_SUCCESS;
        if (NT_SUCCESS(status))
            status = rangeSupport(request, 0x203, minimum, maximum);
    } else {
        status = STATUS_INVALID_PARAMETER;
    }
    unit->Release();
    return status;
}

// Reads and writes work like a level control, per channel, but basic support describes the value
// with a structure of its own instead of stepped ranges.
NTSTATUS CTopoMiniport::InputGainPadHandler(PCPROPERTY_REQUEST* request)
{
    void* answered = nullptr;
    NTSTATUS status = nodeInterface(miniportOf(request->MajorTarget), request, IID_IVolumeUnit, &answered, nullptr);
    if (!NT_SUCCESS(status))
        return status;
    auto* volume = static_cast<IVolumeUnit*>(answered);
    if (RequestHasVerb(request, KSPROPERTY_TYPE_GET)) {
        status = fixedSizes(request) ? volume->GetValue(channelOf(request), static_cast<int32_t*>(request->Value))
                                     : STATUS_INVALID_PARAMETER;
    } else if (RequestHasVerb(request, KSPROPERTY_TYPE_SET)) {
        status = fixedSizes(request)
            ? volume->SetValue(channelOf(request), *static_cast<const int32_t*>(request->Value))
            : STATUS_INVALID_PARAMETER;
    } else if (RequestHasVerb(request, KSPROPERTY_TYPE_BASICSUPPORT)) {
        // The count itself is not used in the answer; a unit that cannot report it fails the
        // request.
        uint32_t channels = 0;
        status = volume->GetChannelCount(&channels);
        if (NT_SUCCESS(status)) {
            // After the 16-byte header come 4 + 16 + 4 + 12 = 36 bytes, the member size given in
            // the header. The structure is copied out as it lies in memory, so its field order and
            // lack of padding are part of the interface.
            struct Members
            {
                KSPROPERTY_MEMBERSHEADER header;
                uint32_t size;
                GUID id;
                uint32_t valueSize;
                int32_t maximum, minimum, step;
            } members = {{KSPROPERTY_MEMBER_VALUES, 36, 1, 0}, 36,
                MakeGuid("BAE3AD68-0CB6-4A9A-94B5-0BB628C41D7A"), 12, 0, 0, 0};
            static_assert(sizeof(Members) == 52, "the gain pad's members are 52 bytes");
            // Writes the three limits into the prepared structure before it is copied. The 92
            // bytes are 40 for the description plus these 52.
            status = volume->GetRange(&members.maximum, &members.minimum, &members.step);
            if (NT_SUCCESS(status))
                status = basicSupport(request, 0x203, 92, 3, 0, &members, sizeof(members));
        }
    } else {
        status = STATUS_INVALID_PARAMETER;
    }
    // Basic support has already stored the size of its own answer, between 4 and 92, and must not
    // be overwritten with 4.
    if (NT_SUCCESS(status) && !RequestHasVerb(request, KSPROPERTY_TYPE_BASICSUPPORT))
        request->ValueSize = 4;
    volume->Release();
    return status;
}

// The switch kinds have one state for the whole node, so channel 0 is used throughout and the
// request needs no instance data.
NTSTATUS CTopoMiniport::SwitchNodeHandler(PCPROPERTY_REQUEST* request)
{
    void* answered = nullptr;
    NTSTATUS status = nodeInterface(miniportOf(request->MajorTarget), request, IID_IBooleanUnit, &answered, nullptr);
    if (!NT_SUCCESS(status))
        return status;
    auto* unit = static_cast<IBooleanUnit*>(answered);
    if (RequestHasVerb(request, KSPROPERTY_TYPE_GET) || RequestHasVerb(request, KSPROPERTY_TYPE_SET)) {
        if (request->ValueSize < 4 || !request->Value) {
            status = STATUS_INVALID_PARAMETER;
        } else if (RequestHasVerb(request, KSPROPERTY_TYPE_GET)) {
            // Cleared first because the unit fills only one byte of the 32-bit answer.
            auto* value = static_cast<uint32_t*>(request->Value);
            *value = 0;
            uint8_t state = 0;
            status = unit->GetState(0, &state);
            if (NT_SUCCESS(status))
                *value = state;
        } else {
            status = unit->SetState(0, *static_cast<const uint32_t*>(request->Value) != 0);
        }
        if (NT_SUCCESS(status))
            request->ValueSize = 4;
    } else if (RequestHasVerb(request, KSPROPERTY_TYPE_BASICSUPPORT)) {
        // No members are passed, so a buffer of 40 bytes already gets the full answer, with a
        // member count of 0.
        status = basicSupport(request, 0x203, 40, 11, 0, nullptr, 0);
    } else {
        status = STATUS_INVALID_PARAMETER;
    }
    unit->Release();
    return status;
}

// One node serves two property sets. The audio set can only write the terminal type, while the
// output-type set can only read: id 1 lists the types and id 2 gives the current one.
NTSTATUS CTopoMiniport::SetOutputPinTypeHandler(PCPROPERTY_REQUEST* request)
{
    const GUID& set = *request->PropertyItem->Set;
    if (!(set == KSPROPSETID_Audio) && !(set == OutputTypePropertySet))
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    NTSTATUS status =
        nodeInterface(miniportOf(request->MajorTarget), request, IID_IOutputSelectorUnit, &answered, nullptr);
    if (!NT_SUCCESS(status))
        return status;
    auto* selector = static_cast<IOutputSelectorUnit*>(answered);
    const uint32_t id = request->PropertyItem->Id;
    if (set == KSPROPSETID_Audio) {
        if (id == KSPROPERTY_AUDIO_DEV_SPECIFIC && RequestHasVerb(request, KSPROPERTY_TYPE_SET)
            && request->ValueSize >= 4 && request->Value) {
            status = selector->SetTerminalTypeValue(*static_cast<const uint32_t*>(request->Value));
            if (NT_SUCCESS(status))
                request->ValueSize = 4;
        } else if (id == KSPROPERTY_AUDIO_DEV_SPECIFIC && RequestHasVerb(request, KSPROPERTY_TYPE_BASICSUPPORT)) {
            // Basic support gets a status of its own here, distinct from the invalid-parameter
            // answer for other verbs and short buffers.
            status = STATUS_NOT_SUPPORTED;
        } else {
            status = STATUS_INVALID_PARAMETER;
        }
    } else if (!RequestHasVerb(request, KSPROPERTY_TYPE_GET) || (id != 1 && id != 2)) {
        status = STATUS_INVALID_PARAMETER;
    } else if (id == 1) {
        uint32_t count = 0;
        // The count is checked against the 5 slots of the local array before the unit fills it, as
        // the array call is given no size.
        status = selector->GetTerminalTypeCount(&count);
        if (NT_SUCCESS(status) && count > 5)
            status = STATUS_INVALID_PARAMETER;
        uint32_t types[5] = {};
        if (NT_SUCCESS(status))
            status = selector->GetTerminalTypeValueArray(types);
        if (NT_SUCCESS(status)) {
            // Two leading words, the total size and the count, then one word per type. Three types
            // need 8 + 12 = 20 bytes, so the answer starts with 20 and 3.
            const uint32_t needed = 8 + 4 * count;
            status = queryLadder(request, needed);
            // The unit has been asked already at this point, so a size query reports the size for
            // the current number of types.
            if (status == STATUS_SUCCESS) {
                auto* answer = static_cast<uint32_t*>(request->Value);
                answer[0] = needed;
                answer[1] = count;
                for (uint32_t i = 0; i < count; ++i)
                    answer[2 + i] = types[i];
                request->ValueSize = needed;
            }
        }
    } else {
        // The current type follows the same size ladder: an empty buffer learns that 4 bytes are
        // needed.
        uint32_t type = 0;
        status = selector->GetTerminalTypeCurrentValue(&type);
        if (NT_SUCCESS(status)) {
            status = queryLadder(request, 4);
            if (status == STATUS_SUCCESS) {
                *static_cast<uint32_t*>(request->Value) = type;
                request->ValueSize = 4;
            }
        }
    }
    selector->Release();
    return status;
}

// Answers from a constant, so neither the miniport nor the node is looked up. A wrong property
// gets the device-request status, a short buffer the invalid-parameter one.
NTSTATUS CTopoMiniport::DriverVersionHandler(PCPROPERTY_REQUEST* request)
{
    if (!request || !request->PropertyItem || !(*request->PropertyItem->Set == DriverPrivatePropertySet)
        || request->PropertyItem->Id != 2)
        return STATUS_INVALID_DEVICE_REQUEST;
    if (request->ValueSize < 4 || !request->Value)
        return STATUS_INVALID_PARAMETER;
    *static_cast<uint32_t*>(request->Value) = driverVersion;
    request->ValueSize = 4;
    return STATUS_SUCCESS;
}

NTSTATUS CTopoMiniport::pinBasicSupport(PCPROPERTY_REQUEST* request)
{
    // A buffer under 4 bytes is told size 0 here, where node handlers report the full size. As the
    // full answer is the bare description, only the flags and the 40-byte form remain.
    const Ladder rung = ladderOf(request, sizeof(KSPROPERTY_DESCRIPTION), 0);
    if (rung == Ladder::TooSmall)
        return STATUS_BUFFER_TOO_SMALL;
    auto* description = static_cast<KSPROPERTY_DESCRIPTION*>(request->Value);
    if (rung == Ladder::Flags) {
        description->AccessFlags = 0x201;
        request->ValueSize = 4;
        return STATUS_SUCCESS;
    }
    *description = {0x201, sizeof(KSPROPERTY_DESCRIPTION), {}, 0, 0};
    request->ValueSize = sizeof(KSPROPERTY_DESCRIPTION);
    return STATUS_SUCCESS;
}

// Finds the terminal behind the pin number in the instance data. The output pointer is set only on
// success and then holds a reference that the caller must release.
NTSTATUS CTopoMiniport::pinTerminal(PCPROPERTY_REQUEST* request, ITerminalUnit** terminal)
{
    CTopoMiniport* self = miniportOf(request->MajorTarget);
    if (!self || request->InstanceSize < 4 || !request->Instance)
        return STATUS_INVALID_DEVICE_REQUEST;
    IAudioUnit* unit = self->pinUnit(*static_cast<const uint32_t*>(request->Instance));
    if (!unit)
        return STATUS_INVALID_DEVICE_REQUEST;
    void* answered = nullptr;
    const NTSTATUS status = unit->QueryInterface(IID_ITerminalUnit, &answered);
    // Clears the size so that no answer length is reported for a pin whose unit is not a terminal.
    if (!NT_SUCCESS(status)) {
        request->ValueSize = 0;
        return status;
    }
    *terminal = static_cast<ITerminalUnit*>(answered);
    return STATUS_SUCCESS;
}

// Builds both jack answers; second selects the short record. The pin is checked first, then basic
// support is answered without touching the terminal, and only a read goes on to fetch the jacks.
NTSTATUS CTopoMiniport::jackDescription(PCPROPERTY_REQUEST* request, bool second)
{
    CTopoMiniport* self = miniportOf(request->MajorTarget);
    if (!self || request->InstanceSize < 4 || !request->Instance
        || *static_cast<const uint32_t*>(request->Instance) >= self->m_pinCount)
        return STATUS_INVALID_DEVICE_REQUEST;
    if (RequestHasVerb(request, KSPROPERTY_TYPE_BASICSUPPORT))
        return pinBasicSupport(request);
    if (!RequestHasVerb(request, KSPROPERTY_TYPE_GET))
        return STATUS_INVALID_DEVICE_REQUEST;
    ITerminalUnit* terminal = nullptr;
    NTSTATUS status = pinTerminal(request, &terminal);
    if (!NT_SUCCESS(status))
        return status;
    uint32_t count = 0;
    status = terminal->GetJackCount(&count);
    // A terminal lists at most 255 jacks; anything more is refused before any size is computed.
    if (NT_SUCCESS(status) && (count == 0 || count > 255))
        status = STATUS_INVALID_DEVICE_REQUEST;
    if (NT_SUCCESS(status)) {
        // An 8-byte head plus 28 or 8 bytes per jack: two jacks take 64 or 24 bytes. With at most
        // 255 jacks the product stays at 7140, far from overflow.
        const uint32_t needed = 8 + (second ? 8 : 28) * count;
        status = queryLadder(request, needed);
        if (status == STATUS_SUCCESS) {
            // The unit fills its own record layout, which is then converted field by field, so it
            // cannot write straight into the client's buffer. A size query or a short buffer
            // returns before this allocation.
            JackRecord* records = AllocateUnitArray<JackRecord>(PoolType::Paged, count, PoolTag("Temp"));
            if (!records) {
                status = STATUS_INSUFFICIENT_RESOURCES;
            } else {
                status = terminal->GetJackDescription(count * sizeof(JackRecord), records);
                if (NT_SUCCESS(status)) {
                    // The client's buffer is first written here, after the unit has succeeded.
                    auto* head = static_cast<KSMULTIPLE_ITEM*>(request->Value);
                    *head = {needed, count};
                    if (second) {
                        // The second word is the inverse of the record's lowest flag bit: bit set
                        // gives 0, bit clear gives 1. The first word is always 0.
                        auto* out = reinterpret_cast<KSJACK_DESCRIPTION2*>(head + 1);
                        for (uint32_t i = 0; i < count; ++i)
                            out[i] = {0, (records[i].Flags & 1) ? 0u : 1u};
                    } else {
                        auto* out = reinterpret_cast<KSJACK_DESCRIPTION*>(head + 1);
                        for (uint32_t i = 0; i < count; ++i) {
                            const JackRecord& r = records[i];
                            out[i] = {r.ChannelMapping, r.Color, r.ConnectionType, r.GeoLocation, r.GenLocation,
                                r.PortConnection, r.IsConnected};
                        }
                    }
                    request->ValueSize = needed;
                }
                // Inside the branch where the allocation succeeded, so it runs whether or not the
                // unit filled the records.
                FreeUnitArray(records, PoolTag("Temp"));
            }
        }
    }
    terminal->Release();
    return status;
}

// This handler and the next two test the request for null, because jackDescription reads it at
// once.
NTSTATUS CTopoMiniport::JackDescriptionHandler(PCPROPERTY_REQUEST* request)
{
    return request ? jackDescription(request, false) : STATUS_INVALID_DEVICE_REQUEST;
}

NTSTATUS CTopoMiniport::JackDescriptionGeneralHandler(PCPROPERTY_REQUEST* request)
{
    return request ? jackDescription(request, false) : STATUS_INVALID_DEVICE_REQUEST;
}

NTSTATUS CTopoMiniport::JackDescription2Handler(PCPROPERTY_REQUEST* request)
{
    return request ? jackDescription(request, true) : STATUS_INVALID_DEVICE_REQUEST;
}

// Like the jack handlers, but with a single record of fixed size. The pin number is checked before
// the verb, so even basic support needs valid instance data.
NTSTATUS CTopoMiniport::EndpointRecordHandler(PCPROPERTY_REQUEST* request)
{
    CTopoMiniport* self = request ? miniportOf(request->MajorTarget) : nullptr;
    if (!self || request->InstanceSize < 4 || !request->Instance
        || *static_cast<const uint32_t*>(request->Instance) >= self->m_pinCount)
        return STATUS_INVALID_DEVICE_REQUEST;
    if (RequestHasVerb(request, KSPROPERTY_TYPE_BASICSUPPORT))
        return pinBasicSupport(request);
    if (!RequestHasVerb(request, KSPROPERTY_TYPE_GET))
        return STATUS_INVALID_DEVICE_REQUEST;
    // The size is settled first, since it does not depend on the terminal. An empty buffer learns
    // the size and a short one is refused before any unit is asked.
    NTSTATUS status = queryLadder(request, sizeof(EndpointRecord));
    if (status != STATUS_SUCCESS)
        return status;
    ITerminalUnit* terminal = nullptr;
    status = pinTerminal(request, &terminal);
    if (!NT_SUCCESS(status))
        return status;
    // The unit writes directly into the client's buffer, which the ladder above has shown to be
    // large enough. The size is stored only once the unit succeeds.
    status = terminal->GetEndpointRecord(static_cast<EndpointRecord*>(request->Value));
    if (NT_SUCCESS(status))
        request->ValueSize = sizeof(EndpointRecord);
    terminal->Release();
    return status;
}
