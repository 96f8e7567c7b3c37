/*
 * Turns the AudioControl and AudioStreaming descriptors of a USB audio device into units, nodes
 * and stream engines, and keeps those engines current afterwards. parseAudioControl has to come
 * before parseStreaming, because a stream's terminal is looked up in the unit list that the
 * control walk fills. Two id spaces meet here: descriptor ids, resolved by FindDescriptorUnit, and
 * node ids, resolved by FindUnitById; linkPass translates the first into the second. Streams are
 * attached by walking node sources upstream, and bindingPass then ties output selectors to the
 * nodes feeding them. Status refreshes, renaming and power changes touch the engines under
 * m_miniportLock.
 */
#include "CHalUsbAudio.h"

#include "CDspMuteUnit.h"
#include "CUSBStream.h"
#include "CUSBUAUnit.h"
#include "Uac10UnitFactory.h"
#include "Uac20UnitFactory.h"
#include "UacDescriptorLengths.h"
#include "DriverSettings.h"
#include "EndpointName.h"

#include <cstring>
#include <new>

// Only records its arguments. The unit list is allocated in Init, which can report a failed
// allocation as a status; a constructor has no return value for that.
CHalUsbAudio::CHalUsbAudio(IUnknown* outer, uint32_t tag, uint32_t version, uint16_t vendorId, uint16_t productId)
    : CHalBase(outer)
    , m_tag(tag)
    , m_version(version)
    , m_vendorId(vendorId)
    , m_productId(productId)
{
}

CHalUsbAudio::~CHalUsbAudio()
{
    // Interrupts stop before the unit list goes, because updateUnit searches that list.
    stopInterrupt();
    if (m_interfaceInfo)
        ExFreePoolWithTag(m_interfaceInfo, m_tag);
    if (m_descriptorUnits) {
        // The list stores CUSBUAUnit pointers as void*, so each item is cast back to exactly that
        // type before the step to IAudioUnit; a direct cast from void* to the base could give a
        // wrong address. The Release drops the reference AddDescriptorUnit took.
        void* item = nullptr;
        while (m_descriptorUnits->RemoveHead(&item))
            static_cast<IAudioUnit*>(static_cast<CUSBUAUnit*>(item))->Release();
        delete m_descriptorUnits;
    }
}

NTSTATUS CHalUsbAudio::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (object && iid == IID_IAudioHal) {
        *object = static_cast<IAudioHal*>(this);
        // The reference belongs to the caller, who has to release it.
        static_cast<IAudioHal*>(this)->AddRef();
        return STATUS_SUCCESS;
    }
    return CHalBase::NonDelegatingQueryInterface(iid, object);
}

NTSTATUS CHalUsbAudio::Init(KResourceList* resources, KDeviceObject* deviceObject, KDeviceObject* lowerDevice,
    KDeviceObject* physicalDevice)
{
    // A repeated Init keeps the existing list and the units in it.
    if (!m_descriptorUnits)
        m_descriptorUnits = new (PoolType::NonPaged, m_tag) CObjectList;
    if (!m_descriptorUnits)
        return STATUS_INSUFFICIENT_RESOURCES;
    return CHalBase::Init(resources, deviceObject, lowerDevice, physicalDevice);
}

NTSTATUS CHalUsbAudio::GetStreamEngineCapabilities(uint32_t index, EndpointFeatureRecord* record)
{
    if (!record)
        return STATUS_INVALID_PARAMETER;
    uint32_t direction = EndpointRender;
    uint32_t terminalType = 0;
    const uint32_t count = GetStreamEngineCount();
    IStreamEngine* engine = nullptr;
    // An index past the end is clamped: with 3 engines, index 7 gives engine 2. The count test
    // comes first because count - 1 would wrap round for zero engines.
    if (count > 0 && NT_SUCCESS(GetStreamEngine(index < count ? index : count - 1, &engine)) && engine) {
        direction = engine->IsCapture() ? EndpointCapture : EndpointRender;
        terminalType = engine->GetTerminalType();
    }
    const NTSTATUS status = GetEndpointFeatureRecord(direction, terminalType, record);
    // Folds other success codes into STATUS_SUCCESS, so a caller comparing with that value is not
    // misled.
    return NT_SUCCESS(status) ? STATUS_SUCCESS : status;
}

NTSTATUS CHalUsbAudio::InitEndpointRecords()
{
    JackRecord record{};
    record.GeoLocation = JackGeoLocationNotApplicable;
    record.IsConnected = 1;
    // The SetJackRecord call stands on the left of the || below, so it still runs after an earlier
    // failure. With the operands swapped, the first failure would leave the remaining records
    // unset.
    bool failed = false;
    for (uint32_t direction = 0; direction < JackDirectionCount; ++direction)
        for (uint32_t type = 0; type < JackTypeCount; ++type)
            failed = !NT_SUCCESS(SetJackRecord(direction, type, &record)) || failed;
    return failed ? STATUS_UNSUCCESSFUL : STATUS_SUCCESS;
}

NTSTATUS CHalUsbAudio::GetHalCallbackObject(KNamedCallback** callbackObject)
{
    return halCallbackObject(callbackObject);
}

NTSTATUS CHalUsbAudio::AddDescriptorUnit(CUSBUAUnit* unit)
{
    if (!unit || !m_descriptorUnits)
        return STATUS_INVALID_PARAMETER;
    // The list's own reference is taken before the insertion and given back if the insertion
    // fails, so the caller's reference count is unchanged on error.
    static_cast<IAudioUnit*>(unit)->AddRef();
    if (!m_descriptorUnits->AddHead(unit)) {
        static_cast<IAudioUnit*>(unit)->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    return STATUS_SUCCESS;
}

// Takes no reference for the caller: the pointer is borrowed from the list and must not be
// released. On failure *unit is left untouched.
NTSTATUS CHalUsbAudio::FindDescriptorUnit(uint32_t unitId, CUSBUAUnit** unit)
{
    // The list runs from the last created to the first: the last match is the first created.
    CUSBUAUnit* found = nullptr;
    const uint32_t count = descriptorUnitCount();
    for (uint32_t i = 0; i < count; ++i) {
        CUSBUAUnit* candidate = descriptorUnitAt(i);
        if (candidate && candidate->GetUnitId() == unitId)
            found = candidate;
    }
    if (!found)
        return STATUS_UNSUCCESSFUL;
    // A null unit is allowed for callers that only ask whether the id exists.
    if (unit)
        *unit = found;
    return STATUS_SUCCESS;
}

// Gives 0 before Init has made the list, so loops over the count simply do not run.
uint32_t CHalUsbAudio::descriptorUnitCount() const
{
    return m_descriptorUnits ? m_descriptorUnits->GetCount() : 0;
}

// Index 0 is the unit added last. The pointer is borrowed, and null stands for a missing list or
// an index GetAt refuses.
CUSBUAUnit* CHalUsbAudio::descriptorUnitAt(uint32_t index) const
{
    void* item = nullptr;
    if (!m_descriptorUnits || !m_descriptorUnits->GetAt(index, &item))
        return nullptr;
    return static_cast<CUSBUAUnit*>(item);
}

NTSTATUS CHalUsbAudio::createUnit(const uint8_t* descriptor)
{
    // The descriptor units of USB Audio Class 1.0 or 2.0 with their node units.
    CUSBUAUnit* unit = nullptr;
    // Version 1 selects the 1.0 factory and every other value the 2.0 one. Both get the number of
    // units listed so far, which is 0 for the first unit.
    NTSTATUS status = m_version == 1 ? CreateUac10DescriptorUnit(descriptor, this, descriptorUnitCount(), &unit)
                                     : CreateUac20DescriptorUnit(descriptor, this, descriptorUnitCount(), &unit);
    if (!NT_SUCCESS(status))
        return status;
    return keepCreatedUnit(unit);
}

// Ownership moves to the list: AddDescriptorUnit adds a reference and the creator's is then
// dropped, leaving one. If the insertion fails, the same Release drops the last reference held
// here, so the status is saved first.
NTSTATUS CHalUsbAudio::keepCreatedUnit(CUSBUAUnit* unit)
{
    const NTSTATUS status = AddDescriptorUnit(unit);
    static_cast<IAudioUnit*>(unit)->Release();
    return status;
}

NTSTATUS CHalUsbAudio::parseAudioControl(const uint8_t* interfaceDescriptor, uint32_t length, uint8_t protocol)
{
    const uint8_t* d = interfaceDescriptor;
    // Accepts only an audio class interface (d[5] is 1) of the AudioControl subclass (d[6] is 1)
    // with the expected protocol. The length tests stand first so that the later bytes are read
    // only when present.
    if (!d || length < 9 || d[0] < 9 || d[0] > length || d[5] != 1 || d[6] != 1 || d[7] != protocol)
        return STATUS_INVALID_PARAMETER;
    // const is dropped because fixUpDescriptor may rewrite descriptors in place, in the caller's
    // buffer.
    uint8_t* at = const_cast<uint8_t*>(d) + d[0];
    uint32_t remaining = length - d[0];
    // Since at[0] is at least 3 and at most remaining, each step moves forward, at[2] is readable
    // and the subtraction cannot wrap. Example: length 39 with a 9-byte interface descriptor
    // leaves 30; descriptors of 9, 12 and 9 bytes bring it to 21, 9 and 0.
    while (remaining > 0) {
        if (remaining < 3 || at[0] < 3 || at[0] > remaining)
            return STATUS_UNSUCCESSFUL;
        // The first descriptor that is not class-specific ends the walk normally; the units found
        // so far are still linked.
        if (at[1] != CsInterface)
            break;
        if (at[2] != UacHeader) {
            // A required length of 0 is refused like a descriptor that is too short, so the fix-up
            // and the factory only see descriptors that passed this check.
            const uint32_t needed = UacDescriptorLengths::required(m_version, at);
            if (needed == 0 || at[0] < needed)
                return STATUS_UNSUCCESSFUL;
            fixUpDescriptor(at);
            const NTSTATUS status = createDescriptorUnit(at);
            if (!NT_SUCCESS(status))
                return status;
        }
        // The length byte is read again after the fix-up, so an override of fixUpDescriptor has to
        // leave it correct or the walk loses its place.
        remaining -= at[0];
        at += at[0];
    }
    // Linking waits until every descriptor has its unit, because a unit may name a source that is
    // declared after it.
    return linkPass();
}

// Translates each unit's source ids from descriptor ids to the output node ids of the units they
// name, then hands the result to SetInputNodeIds. A unit that cannot be linked is passed over, so
// the result is always success.
NTSTATUS CHalUsbAudio::linkPass()
{
    const uint32_t count = descriptorUnitCount();
    for (uint32_t i = 0; i < count; ++i) {
        CUSBUAUnit* unit = descriptorUnitAt(i);
        uint32_t output = 0;
        if (!unit || !NT_SUCCESS(unit->GetOutputNodeId(&output)))
            continue;
        uint32_t sources = unit->GetSourceCount();
        // Units without sources, such as input terminals, have nothing to link, and more than 9
        // sources would not fit in ids.
        if (sources < 1 || sources > maxLinkedSources)
            continue;
        uint32_t ids[maxLinkedSources] = {};
        unit->GetSourceIds(&sources, ids);
        bool linked = true;
        for (uint32_t s = 0; s < sources && linked; ++s) {
            CUSBUAUnit* source = nullptr;
            // Each entry is overwritten in place. Example: ids {2, 5}, where unit 2 ends in node 7
            // and unit 5 in node 9, become {7, 9}.
            linked = NT_SUCCESS(FindDescriptorUnit(ids[s], &source)) && NT_SUCCESS(source->GetOutputNodeId(&ids[s]));
        }
        // A source id naming no unit leaves the unit unlinked.
        if (linked)
            unit->SetInputNodeIds(sources, ids);
    }
    return STATUS_SUCCESS;
}

// Sources are known only from a node to what feeds it. A capture stream's node is the output
// terminal, so one upstream walk from there collects its path. A render stream starts at an input
// terminal, so its path is found backwards: each candidate output terminal is searched upstream
// for linkedNodeId, and the ones that reach it are collected.
NTSTATUS CHalUsbAudio::LinkStreamToTopology(CUSBStream* stream, uint32_t linkedNodeId)
{
    if (!stream)
        return STATUS_INVALID_PARAMETER;
    if (stream->IsCapture())
        return CollectStreamUnits(stream, linkedNodeId);
    uint32_t outputs[maxOutputTerminals];
    uint32_t outputCount = 0;
    const uint32_t units = GetUnitCount();
    for (uint32_t i = 0; i < units && outputCount < maxOutputTerminals; ++i) {
        IAudioUnit* unit = nullptr;
        if (!NT_SUCCESS(GetUnit(i, &unit)) || unit->GetUnitType() != NodeOutputTerminal)
            continue;
        void* answered = nullptr;
        if (!NT_SUCCESS(unit->QueryInterface(IID_ITerminalUnit, &answered)))
            continue;
        // Preset to TerminalStream so that a terminal whose type cannot be read is left out, just
        // like a terminal on the USB stream side.
        uint32_t type = TerminalStream;
        static_cast<ITerminalUnit*>(answered)->GetTerminalTypeCurrentValue(&type);
        static_cast<ITerminalUnit*>(answered)->Release();
        if (type != TerminalStream)
            outputs[outputCount++] = unit->GetUnitId();
    }
    if (outputCount == 0)
        return STATUS_INVALID_PARAMETER;
    bool reached = false;
    for (uint32_t o = 0; o < outputCount; ++o) {
        // Upstream, breadth first, each node once.
        uint32_t ring[ringSize];
        uint32_t head = 0;
        uint32_t queued = 0;
        uint32_t seen[ringSize * 4];
        uint32_t seenCount = 0;
        ring[0] = outputs[o];
        queued = 1;
        seen[seenCount++] = outputs[o];
        bool met = false;
        while (queued > 0 && !met) {
            const uint32_t id = ring[head];
            head = (head + 1) % ringSize;
            --queued;
            if (id == linkedNodeId) {
                met = true;
                break;
            }
            IAudioUnit* node = nullptr;
            // An id that names no node ends the search from this terminal only; the next terminal
            // is still tried.
            if (!NT_SUCCESS(FindUnitById(id, &node)))
                break;
            // count goes in as the capacity of the array and comes back as the number of ids to
            // follow.
            uint32_t sources[maxFollowedSources];
            uint32_t count = maxFollowedSources;
            node->GetSourceIds(&count, sources);
            for (uint32_t s = 0; s < count; ++s) {
                bool already = false;
                for (uint32_t k = 0; k < seenCount && !already; ++k)
                    already = seen[k] == sources[s];
                if (already)
                    continue;
                // A full queue or a full seen list fails the whole link instead of dropping nodes,
                // which could hide a path.
                if (queued >= ringSize || seenCount >= sizeof(seen) / sizeof(seen[0]))
                    return STATUS_INSUFFICIENT_RESOURCES;
                seen[seenCount++] = sources[s];
                // The free slot lies behind the waiting entries and wraps: with head 18 and 3
                // queued, (18 + 3) % 20 gives slot 1.
                ring[(head + queued) % ringSize] = sources[s];
                ++queued;
            }
        }
        if (met) {
            reached = true;
            // The collection starts again from the output terminal, because the search recorded
            // the nodes it met but not which of them lie on the path.
            const NTSTATUS status = CollectStreamUnits(stream, outputs[o]);
            if (!NT_SUCCESS(status))
                return status;
        }
    }
    return reached ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER;
}

// Adds the start node and what feeds it to the stream, breadth first. The stream itself serves as
// the visited set, so units shared by several output terminals are added once and loops end. Units
// added before a failure stay in the stream.
NTSTATUS CHalUsbAudio::CollectStreamUnits(CUSBStream* stream, uint32_t startNodeId)
{
    if (!stream)
        return STATUS_INVALID_PARAMETER;
    uint32_t ring[ringSize];
    uint32_t head = 0;
    uint32_t queued = 1;
    ring[0] = startNodeId;
    while (queued > 0) {
        const uint32_t id = ring[head];
        head = (head + 1) % ringSize;
        --queued;
        // Needed besides the test before queuing: two branches can queue the same source before
        // either copy has been added.
        if (stream->HoldsUnit(id))
            continue;
        IAudioUnit* node = nullptr;
        NTSTATUS status = FindUnitById(id, &node);
        if (!NT_SUCCESS(status))
            return status;
        status = stream->AddUnit(node);
        if (!NT_SUCCESS(status))
            return status;
        // A mixer joins the stream, but the walk does not go on behind it, so its inputs are not
        // added through it.
        if (node->GetUnitType() == NodeMixer)
            continue;
        uint32_t sources[maxFollowedSources];
        uint32_t count = maxFollowedSources;
        node->GetSourceIds(&count, sources);
        for (uint32_t s = 0; s < count; ++s) {
            if (stream->HoldsUnit(sources[s]))
                continue;
            if (queued >= ringSize)
                return STATUS_INSUFFICIENT_RESOURCES;
            ring[(head + queued) % ringSize] = sources[s];
            ++queued;
        }
    }
    return STATUS_SUCCESS;
}

// Picks the stream's input and output terminal nodes as the ends of the path. If there are several
// of a kind, the last one wins; a missing one makes InsertDspMuteBehind fail.
NTSTATUS CHalUsbAudio::InsertDspMuteUnit(CUSBStream* stream)
{
    IAudioUnit* input = nullptr;
    IAudioUnit* output = nullptr;
    for (uint32_t i = 0; i < stream->GetNumOfUnit(); ++i) {
        IAudioUnit* unit = nullptr;
        if (!NT_SUCCESS(stream->GetUnit(i, &unit)))
            continue;
        if (unit->GetUnitType() == NodeInputTerminal)
            input = unit;
        else if (unit->GetUnitType() == NodeOutputTerminal)
            output = unit;
    }
    return InsertDspMuteBehind(stream, input, output);
}

NTSTATUS CHalUsbAudio::InsertDspMuteBehind(CUSBStream* stream, IAudioUnit* source, IAudioUnit* output)
{
    if (!source || !output)
        return STATUS_UNSUCCESSFUL;
    // The node count before the insertion becomes the new node's id: with 7 nodes present, the
    // mute gets id 7. It has to be read before CreateDspMuteUnit adds the node.
    const uint32_t muteId = GetUnitCount();
    NTSTATUS status = CreateDspMuteUnit(muteId, source->GetUnitId(), 1, stream);
    if (!NT_SUCCESS(status))
        return status;
    // output is a node, while the input link is held by the descriptor unit, so the output
    // terminal unit owning that node is searched for. Its input is then replaced by the mute,
    // which takes the original source as its own.
    for (uint32_t i = 0; i < descriptorUnitCount(); ++i) {
        CUSBUAUnit* unit = descriptorUnitAt(i);
        uint32_t node = 0;
        if (unit && unit->subtype() == UacOutputTerminal && NT_SUCCESS(unit->GetOutputNodeId(&node))
            && node == output->GetUnitId())
            return unit->SetInputNodeIds(1, &muteId);
    }
    return STATUS_SUCCESS;
}

NTSTATUS CHalUsbAudio::CreateDspMuteUnit(uint32_t unitId, uint32_t sourceNodeId, uint32_t channels,
    CUSBStream* stream)
{
    CDspMuteUnit* mute = new (PoolType::NonPaged, m_tag) CDspMuteUnit(nullptr, unitId);
    if (!mute)
        return STATUS_INSUFFICIENT_RESOURCES;
    // This local reference keeps the mute alive through the steps below, whichever of them fails;
    // the matching Release is the single exit.
    static_cast<IAudioUnit*>(mute)->AddRef();
    NTSTATUS status = mute->Setup(sourceNodeId, channels);
    if (NT_SUCCESS(status))
        status = AddUnit(mute);
    if (NT_SUCCESS(status))
        status = stream->AddUnit(mute);
    if (NT_SUCCESS(status))
        status = stream->AddDspUnit(mute);
    static_cast<IAudioUnit*>(mute)->Release();
    return status;
}

// For each output selector, follows the chain of its first source upstream while nodes have
// exactly one source. Nodes on the way that listen for type changes learn the selector's terminal
// type. Selectors that cannot be queried are skipped, so the result is success in any case.
NTSTATUS CHalUsbAudio::bindingPass()
{
    const uint32_t units = GetUnitCount();
    for (uint32_t i = 0; i < units; ++i) {
        IAudioUnit* selector = nullptr;
        if (!NT_SUCCESS(GetUnit(i, &selector)) || selector->GetUnitType() != NodeOutputSelector)
            continue;
        uint32_t source = 0;
        uint32_t count = 1;
        if (!NT_SUCCESS(selector->GetSourceIds(&count, &source)) || count == 0)
            continue;
        void* answered = nullptr;
        if (!NT_SUCCESS(selector->QueryInterface(IID_IOutputSelectorUnit, &answered)))
            continue;
        IOutputSelectorUnit* output = static_cast<IOutputSelectorUnit*>(answered);
        uint32_t value = 0;
        output->GetTerminalTypeCurrentValue(&value);
        // Each node once: a chain that comes back to a node met before stops.
        uint32_t met[64];
        uint32_t metCount = 0;
        met[metCount++] = selector->GetUnitId();
        IAudioUnit* node = nullptr;
        // A node with several sources, such as a mixer, or with none, such as an input terminal,
        // ends the chain and is not notified itself.
        while (NT_SUCCESS(FindUnitById(source, &node)) && node->GetSourceCount() == 1) {
            bool again = false;
            for (uint32_t k = 0; k < metCount && !again; ++k)
                again = met[k] == source;
            if (again || metCount >= sizeof(met) / sizeof(met[0]))
                break;
            met[metCount++] = source;
            void* listener = nullptr;
            if (NT_SUCCESS(node->QueryInterface(IID_ITypeChangeListener, &listener))) {
                ITypeChangeListener* bound = static_cast<ITypeChangeListener*>(listener);
                // The current value is delivered directly, since registering as a listener
                // concerns later changes.
                bound->NotifyTypeChange(value, nullptr);
                output->AddListener(bound);
                bound->Release();
            }
            // count is both input and output, so it is set back to 1 for each call. If the call
            // leaves source as it was, the met test ends the loop on the next round.
            count = 1;
            node->GetSourceIds(&count, &source);
        }
        output->Release();
    }
    return STATUS_SUCCESS;
}

void CHalUsbAudio::announceNode(uint32_t nodeId)
{
    KNamedCallback* callback = callbackObject();
    if (!callback)
        return;
    // The notice lives on the stack, so a listener must not keep its address after the call.
    ControlChangeNotice notice{1, 1, nodeId, 0};
    callback->notify(&notice, nullptr);
}

// Stops at the first engine that fails and returns its status; the engines after it are not
// refreshed. The loop has no early return, so the lock is released on every path.
NTSTATUS CHalUsbAudio::updateEveryMiniport()
{
    m_miniportLock.Lock();
    NTSTATUS status = STATUS_SUCCESS;
    for (uint32_t i = 0; i < GetStreamEngineCount() && NT_SUCCESS(status); ++i) {
        IStreamEngine* engine = nullptr;
        status = GetStreamEngine(i, &engine);
        if (NT_SUCCESS(status))
            status = engine->UpdateMiniport(GetDeviceObject(), nullptr, static_cast<IDeviceCommon*>(this));
    }
    m_miniportLock.Unlock();
    return status;
}

NTSTATUS CHalUsbAudio::updateUnit(uint32_t unitId, uint32_t controlSelector, uint32_t channel, bool perNode)
{
    CUSBUAUnit* unit = nullptr;
    NTSTATUS status = FindDescriptorUnit(unitId, &unit);
    if (!NT_SUCCESS(status))
        return status;
    uint32_t nodeId = 0;
    // The status is judged only after the unit's kind is known, because a failure here is
    // tolerated for a non-terminal unit updated per node.
    status = unit->CheckUpdateUnit(controlSelector, channel, &nodeId);
    const bool terminal = unit->subtype() == UacInputTerminal || unit->subtype() == UacOutputTerminal;
    // A unit with several nodes names none of them: each node is updated below.
    if (!NT_SUCCESS(status) && (terminal || !perNode))
        return status;
    // Terminals announce no node. Without perNode, only control selector 2 refreshes the
    // miniports; selector 3, for example, returns success with nothing done.
    if (terminal)
        return perNode || controlSelector == 2 ? updateEveryMiniport() : STATUS_SUCCESS;
    if (!perNode) {
        announceNode(nodeId);
        return STATUS_SUCCESS;
    }
    uint32_t nodes = 0;
    unit->GetNodeCount(&nodes);
    for (uint32_t i = 0; i < nodes; ++i) {
        IAudioUnit* node = nullptr;
        unit->GetNode(i, &node);
        // The node is updated before it is announced, so a listener that reads it back finds the
        // new state. A node whose Update fails is not announced, and the loop goes on with the
        // next.
        if (node && NT_SUCCESS(node->Update()))
            announceNode(node->GetUnitId());
    }
    return STATUS_SUCCESS;
}

uint32_t CHalUsbAudio::freeNameNumber(IStreamEngine* engine, uint32_t capture, uint32_t type)
{
    // Tries 0 to 99 and returns the first number whose formatted name no other engine carries. If
    // the others hold the names for 0 and 1, the result is 2. With all 100 taken it falls back to
    // 0.
    for (uint32_t number = 0; number < 100; ++number) {
        char16_t candidate[EndpointName::maxCharacters + 1];
        EndpointName::format(candidate, capture, type, number);
        bool taken = false;
        for (uint32_t i = 0; i < GetStreamEngineCount() && !taken; ++i) {
            IStreamEngine* other = nullptr;
            // The engine being named is left out of the comparison, so it may get its own present
            // number again.
            if (!NT_SUCCESS(GetStreamEngine(i, &other)) || other == engine)
                continue;
            char16_t name[CUSBStream::nameCharacters] = {};
            other->GetName(name);
            taken = std::char_traits<char16_t>::compare(name, candidate, EndpointName::maxCharacters + 1) == 0;
        }
        if (!taken)
            return number;
    }
    return 0;
}

NTSTATUS CHalUsbAudio::NeedReenumStreamEngineType(uint32_t, uint32_t, uint32_t)
{
    if (GetStreamEngineCount() == 0)
        return STATUS_UNSUCCESSFUL;
    // The lock is held here, around the call, because renameChangedEngines returns from many
    // places.
    m_miniportLock.Lock();
    const NTSTATUS status = renameChangedEngines();
    m_miniportLock.Unlock();
    return status;
}

NTSTATUS CHalUsbAudio::renameChangedEngines()
{
    const uint32_t engines = GetStreamEngineCount();
    for (uint32_t e = 0; e < engines; ++e) {
        IStreamEngine* engine = nullptr;
        NTSTATUS status = GetStreamEngine(e, &engine);
        if (!NT_SUCCESS(status))
            return status;
        bool changed = false;
        for (uint32_t u = 0; u < engine->GetNumOfUnit(); ++u) {
            IAudioUnit* unit = nullptr;
            if (!NT_SUCCESS(engine->GetUnit(u, &unit)) || unit->GetUnitType() != NodeOutputSelector)
                continue;
            void* answered = nullptr;
            if (!NT_SUCCESS(unit->QueryInterface(IID_IOutputSelectorUnit, &answered)))
                continue;
            IOutputSelectorUnit* selector = static_cast<IOutputSelectorUnit*>(answered);
            // The first output selector that answers decides for the engine. Its flag is cleared
            // at once, so the next call does not rename the engine for the same change.
            changed = selector->IsTypeChanged() != 0;
            if (changed)
                selector->ClearTypeChanged();
            selector->Release();
            break;
        }
        if (!changed)
            continue;
        // From here on failures are carried in status instead of returned, so that the buffer
        // reaches its one ExFreePoolWithTag.
        char16_t* name = static_cast<char16_t*>(ExAllocatePoolWithTag(PoolType::Paged, 102, nameTag()));
        if (!name)
            return STATUS_INSUFFICIENT_RESOURCES;
        std::memset(name, 0, 102);
        // The name changes while the miniport is removed, and UpdateMiniport below brings the
        // engine back under the new name. Each step runs only if the one before succeeded.
        status = engine->RemoveMiniport(GetDeviceObject());
        if (NT_SUCCESS(status)) {
            const uint32_t type = engine->GetTerminalType();
            const uint32_t capture = engine->IsCapture();
            EndpointName::format(name, capture, type, freeNameNumber(engine, capture, type));
            status = engine->SetName(name);
        }
        // The optional pause, in milliseconds, falls between removal and the new installation. A
        // missing or zero setting means no pause and is not an error.
        if (NT_SUCCESS(status) && waitsUpdateMiniportDelay()) {
            uint32_t delay = 0;
            if (NT_SUCCESS(AccessSettingsValue(GetDeviceObject(), SettingsRead, &delay, sizeof(delay),
                    "UpdateMiniportDelay"))
                && delay > 0)
                KeDelayExecutionThread(KernelMilliseconds(delay));
        }
        if (NT_SUCCESS(status))
            status = engine->UpdateMiniport(GetDeviceObject(), nullptr, static_cast<IDeviceCommon*>(this));
        ExFreePoolWithTag(name, nameTag());
        // The first failure ends the pass. Engines after this one keep their changed flag and are
        // found again by the next call.
        if (!NT_SUCCESS(status))
            return status;
    }
    return STATUS_SUCCESS;
}

void CHalUsbAudio::PowerChangeState(DevicePowerState newState)
{
    // A state outside D0 to D3, or the one already in force, is ignored, so repeated requests do
    // not restart anything.
    if (newState < PowerDeviceD0 || newState > PowerDeviceD3 || newState == m_powerState)
        return;
    // On the way up, the class's postProbe step and the units' restored values come before any
    // engine is told of the new state.
    if (newState == PowerDeviceD0) {
        postProbe();
        RestoreUnits();
    }
    m_powerState = newState;
    m_miniportLock.Lock();
    for (uint32_t i = 0; i < GetStreamEngineCount(); ++i) {
        IStreamEngine* engine = nullptr;
        NTSTATUS status = GetStreamEngine(i, &engine);
        if (NT_SUCCESS(status))
            status = engine->PowerChangeState(newState);
        if (NT_SUCCESS(status) && newState == PowerDeviceD0)
            status = engine->UpdateMiniport(GetDeviceObject(), nullptr, static_cast<IDeviceCommon*>(this));
        // The first engine that fails ends the loop, but Start or Stop below still follows.
        if (!NT_SUCCESS(status))
            break;
    }
    m_miniportLock.Unlock();
    // Runs after the lock is released. Status refreshes take the same lock in updateEveryMiniport,
    // so waiting for the interrupt thread while holding it could block for ever.
    if (newState == PowerDeviceD0)
        Start();
    else
        Stop();
}

NTSTATUS CHalUsbAudio::Stop()
{
    stopInterrupt();
    return STATUS_SUCCESS;
}

const uint8_t* CHalUsbAudio::findInterface(int interfaceNumber, int alternateSetting, int subclass,
    uint32_t* remaining)
{
    void* answered = nullptr;
    if (!NT_SUCCESS(QueryInterface(IID_IUsbDev, &answered)))
        return nullptr;
    IUsbDev* usb = static_cast<IUsbDev*>(answered);
    const uint8_t* configuration = usb->GetConfigurationDescriptor();
    usb->Release();
    if (!configuration)
        return nullptr;
    auto* header = reinterpret_cast<USB_CONFIGURATION_DESCRIPTOR*>(const_cast<uint8_t*>(configuration));
    // The configuration's total length is little-endian in bytes 2 and 3: 0x4A and 0x01 give 330.
    const uint32_t total = configuration[2] | configuration[3] << 8;
    // -1 matches any value. Class 1 is audio, and the last argument leaves the protocol open, so
    // callers check it themselves.
    const uint8_t* found = reinterpret_cast<const uint8_t*>(
        UsbParseConfigurationDescriptorEx(header, header, interfaceNumber, alternateSetting, 1, subclass, -1));
    // Counts from the found interface to the end of the configuration, not just this descriptor:
    // found at offset 100 of 330, it gives 230.
    if (found && remaining)
        *remaining = static_cast<uint32_t>(configuration + total - found);
    return found;
}

const uint8_t* CHalUsbAudio::nextStreamingInterface(const uint8_t* at, const uint8_t* end)
{
    void* answered = nullptr;
    if (at >= end || !NT_SUCCESS(QueryInterface(IID_IUsbDev, &answered)))
        return nullptr;
    IUsbDev* usb = static_cast<IUsbDev*>(answered);
    const uint8_t* configuration = usb->GetConfigurationDescriptor();
    usb->Release();
    if (!configuration)
        return nullptr;
    const uint32_t total = configuration[2] | configuration[3] << 8;
    // The search needs a start position inside the configuration descriptor, so at has to point
    // into that same buffer.
    if (at < configuration || at >= configuration + total)
        return nullptr;
    auto* header = reinterpret_cast<USB_CONFIGURATION_DESCRIPTOR*>(const_cast<uint8_t*>(configuration));
    const uint8_t* found = reinterpret_cast<const uint8_t*>(
        UsbParseConfigurationDescriptorEx(header, const_cast<uint8_t*>(at), -1, -1, 1, 2, -1));
    // The search runs over the whole configuration, while end may come sooner. A match outside the
    // range, shorter than 9 bytes or cut off by end counts as none.
    if (!found || found < at || found >= end || found[0] < 9 || found[0] > end - found)
        return nullptr;
    return found;
}

CUSBStream* CHalUsbAudio::createStreamEngine(uint32_t capture, uint8_t interfaceNumber, uint32_t terminalNodeId,
    uint32_t clockNodeId, uint32_t* period)
{
    *period = 0;
    // The render or capture stream of the class version.
    return CUSBStream::CreateClassStream(m_version, capture != 0, interfaceNumber, terminalNodeId, clockNodeId);
}

NTSTATUS CHalUsbAudio::createLinkedStream(uint8_t terminalId, uint8_t interfaceNumber, CUSBStream** created)
{
    CUSBUAUnit* terminal = nullptr;
    NTSTATUS status = FindDescriptorUnit(terminalId, &terminal);
    if (!NT_SUCCESS(status))
        return status;
    if (terminal->subtype() != UacInputTerminal && terminal->subtype() != UacOutputTerminal)
        return STATUS_INVALID_PARAMETER;
    const uint32_t capture = terminal->subtype() == UacOutputTerminal ? 1 : 0;
    uint32_t node = 0;
    uint32_t clockNode = 0;
    status = terminal->GetOutputNodeId(&node);
    // Only 2.0 terminals name a clock. Its descriptor id is resolved to a unit and then to a node,
    // and a failure at any step prevents the stream. For 1.0 the clock node stays 0.
    if (NT_SUCCESS(status) && m_version == 2) {
        uint32_t clockId = 0;
        CUSBUAUnit* clock = nullptr;
        void* clockLink = nullptr;
        status = static_cast<IAudioUnit*>(terminal)->QueryInterface(IID_ITerminalClock, &clockLink);
        if (NT_SUCCESS(status)) {
            status = static_cast<ITerminalClock*>(clockLink)->GetClockSourceId(&clockId);
            static_cast<ITerminalClock*>(clockLink)->Release();
        }
        if (NT_SUCCESS(status))
            status = FindDescriptorUnit(clockId, &clock);
        if (NT_SUCCESS(status))
            status = clock->GetOutputNodeId(&clockNode);
    }
    if (!NT_SUCCESS(status))
        return status;
    uint32_t period = 0;
    CUSBStream* stream = createStreamEngine(capture, interfaceNumber, node, clockNode, &period);
    if (!stream)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Holds the stream through Init, listing and linking. Linking comes last, once the stream is
    // initialised and in the engine list.
    static_cast<IStreamEngine*>(stream)->AddRef();
    status = stream->Init(capture, static_cast<IDeviceCommon*>(this), period);
    if (NT_SUCCESS(status))
        status = AddStreamEngine(stream);
    if (NT_SUCCESS(status))
        status = linkStream(stream, node);
    static_cast<IStreamEngine*>(stream)->Release();
    // Set on success only. The local reference is already gone, so the caller borrows a stream
    // kept alive by the engine list.
    if (NT_SUCCESS(status))
        *created = stream;
    return status;
}

NTSTATUS CHalUsbAudio::parseStreaming(const uint8_t* d, uint32_t length, uint8_t protocol)
{
    if (!d || length < 9 || d[0] < 9 || d[0] > length || d[5] != 1 || d[6] != 2 || d[7] != protocol)
        return STATUS_INVALID_PARAMETER;
    const uint8_t* end = d + length;
    const uint8_t* pass = d;
    NTSTATUS status = STATUS_SUCCESS;
    // One pass covers one interface with its alternate settings. With interface 1 at settings 0, 1
    // and 2 followed by interface 2, the first pass takes all three settings, stops at interface
    // 2, and the next pass begins there.
    while (pass) {
        StreamingPass state;
        state.interfaceNumber = pass[2];
        state.alternateSetting = pass[3];
        const uint8_t* at = pass + pass[0];
        while (at < end) {
            const uint32_t remaining = static_cast<uint32_t>(end - at);
            if (remaining < 3 || at[0] < 3 || at[0] > remaining)
                return STATUS_UNSUCCESSFUL;
            const uint8_t type = at[1];
            if (type == USB_INTERFACE_DESCRIPTOR_TYPE) {
                if (at[0] < 9)
                    return STATUS_UNSUCCESSFUL;
                // Leaves at on the other interface's descriptor, so nextStreamingInterface can
                // find that very one.
                if (at[2] != state.interfaceNumber)
                    break;
                state.alternateSetting = at[3];
            } else if (type == CsInterface && at[2] == 1) {
                status = streamingGeneral(at, state);
            } else if (type == CsInterface && at[2] == 2) {
                status = streamingFormat(at, state);
            } else if (type != CsInterface && type != USB_ENDPOINT_DESCRIPTOR_TYPE && type != CsEndpoint) {
                // A descriptor type not handled here ends the pass without an error; the search
                // for the next streaming interface goes on from it.
                break;
            }
            if (!NT_SUCCESS(status))
                return status;
            at += at[0];
        }
        // Buffers are allocated only after the pass, when its alternate settings and formats have
        // been seen. streamingPassEnd comes before the allocation and streamBuffersAllocated after
        // it.
        if (state.stream) {
            status = streamingPassEnd(state.stream);
            if (NT_SUCCESS(status))
                status = state.stream->AllocateBuffers();
            if (NT_SUCCESS(status))
                status = streamBuffersAllocated(state.stream);
            if (!NT_SUCCESS(status))
                return status;
        }
        pass = nextStreamingInterface(at, end);
    }
    // Reached only when every pass succeeded, so the selectors are bound once all streams and any
    // nodes added for them exist.
    return bindingPass();
}
