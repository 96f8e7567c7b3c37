/*
 * Keeps a device's units and stream engines in two referenced lists and brings them up in a fixed
 * order. Init creates the lists and the callback object, lets the ProbHW override fill the lists,
 * then links selectors, upstream units and engines and restores the units. Before Init the lists
 * are null: adding fails, the counts are 0, and Start and Stop do nothing. Lookups lend pointers
 * without a reference, so a borrowed unit or engine lasts only as long as someone holds it. Most
 * of the remaining methods are defaults for a hardware class to override.
 */
#include "CHalBase.h"

#include <cstdio>
#include <cstring>

namespace {
// The name buffer of the callback object: 51 wide characters' worth of bytes.
constexpr size_t nameBufferBytes = 102;
// The most characters the name may take, terminator excluded. snprintf gets 50 as its limit, well
// inside the 102 bytes allocated.
constexpr size_t nameCharacters = 49;

// Appends the object with a reference; none is kept when the node cannot be had.
NTSTATUS appendReferenced(CObjectList* list, IUnknown* object)
{
    if (!list)
        return STATUS_UNSUCCESSFUL;
    // Taken before the object enters the list, so no entry is ever without its reference; undone
    // when AddTail fails.
    object->AddRef();
    if (!list->AddTail(object)) {
        object->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    return STATUS_SUCCESS;
}

// The object at the index, without a reference: STATUS_UNSUCCESSFUL without
// a list, STATUS_INVALID_PARAMETER for a null out or an index not below the count.
NTSTATUS objectAt(const CObjectList* list, uint32_t index, IUnknown** object)
{
    // The missing list is tested first, so it decides the status even when the out pointer is null
    // as well.
    if (!list)
        return STATUS_UNSUCCESSFUL;
    void* item = nullptr;
    if (!object || !list->GetAt(index, &item))
        return STATUS_INVALID_PARAMETER;
    *object = static_cast<IUnknown*>(item);
    return STATUS_SUCCESS;
}

// The answer carries the reference QueryInterface took, so the caller must release it. The iid has
// to belong to Interface, because the cast from void* checks nothing.
template <typename Interface>
Interface* queryInterface(IUnknown* object, const GUID& iid)
{
    void* answer = nullptr;
    if (!object || !NT_SUCCESS(object->QueryInterface(iid, &answer)))
        return nullptr;
    return static_cast<Interface*>(answer);
}
} // namespace

namespace {
// One record for all instances. The constructor copies it, so a later change reaches only objects
// created afterwards.
EndpointFeatureRecord probedFeatureRecord{};
}

void CHalBase::setProbedFeatureRecord(const EndpointFeatureRecord& record) { probedFeatureRecord = record; }

CHalBase::CHalBase(IUnknown* outer)
    : CUnknown(outer)
    , m_featureRecord(probedFeatureRecord)
{
}

CHalBase::~CHalBase()
{
    freeJackRecords();
    releaseLists();
    // The callback object stays known by its name; nothing is registered on it
    // by this object.
    m_callbackObject = nullptr;
}

// Both interfaces lead to IUnknown, so each cast names the base it goes through. IUnknown and
// IDeviceCommon give the same pointer, which keeps the object's identity stable for callers
// comparing IUnknown pointers. An unknown iid nulls the out pointer.
NTSTATUS CHalBase::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDeviceCommon)) {
        *object = static_cast<IDeviceCommon*>(this);
    } else if (IsEqualGUID(iid, IID_IAdapterPowerManagement)) {
        *object = static_cast<IAdapterPowerManagement*>(this);
    } else {
        *object = nullptr;
        return STATUS_INVALID_PARAMETER;
    }
    static_cast<IUnknown*>(static_cast<IDeviceCommon*>(this))->AddRef();
    return STATUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Start-up

NTSTATUS CHalBase::Init(KResourceList* /*resources*/, KDeviceObject* deviceObject, KDeviceObject* lowerDevice,
    KDeviceObject* physicalDevice)
{
    // A second start-up would drop the lists of the first with their objects in them.
    if (m_units || m_streamEngines)
        return STATUS_INVALID_DEVICE_REQUEST;
    // Records written before the start-up are dropped, not lost in the pool.
    freeJackRecords();

    NTSTATUS status = STATUS_SUCCESS;
    // The lists must exist before ProbHW runs, because AddUnit and AddStreamEngine fail without
    // them.
    m_units = new (PoolType::NonPaged, poolTag()) CObjectList;
    // Skipped when the first allocation failed; m_streamEngines is then still null, and the test
    // below covers both cases.
    if (m_units)
        m_streamEngines = new (PoolType::NonPaged, poolTag()) CObjectList;
    if (!m_units || !m_streamEngines)
        status = STATUS_INSUFFICIENT_RESOURCES;

    if (NT_SUCCESS(status))
        status = createCallbackObject();

    if (NT_SUCCESS(status)) {
        // A class without endpoint records answers STATUS_NOT_IMPLEMENTED; no
        // failure here stops the start.
        (void)InitEndpointRecords();
        // Stored ahead of ProbHW, so that an override can already use the device objects and the
        // power state.
        m_deviceObject = deviceObject;
        m_lowerDevice = lowerDevice;
        m_physicalDevice = physicalDevice;
        m_powerState = PowerDeviceD0;
        // The base ProbHW answers STATUS_NOT_IMPLEMENTED, which is a failure, so Init succeeds
        // only in a class that overrides it.
        status = ProbHW();
        if (NT_SUCCESS(status))
            status = ConnectUnits();
    }

    // Also reached when a unit's Restore fails, since ConnectUnits passes that status on.
    // releaseLists nulls both list pointers, which lets a later Init get past the check at the
    // top.
    if (!NT_SUCCESS(status)) {
        freeJackRecords();
        releaseLists();
    }
    return status;
}

// Allocates from paged pool, so it must run below DISPATCH_LEVEL. The object's own address in the
// name keeps the names of two live instances apart.
NTSTATUS CHalBase::createCallbackObject()
{
    auto* name = static_cast<char*>(ExAllocatePoolWithTag(PoolType::Paged, nameBufferBytes, nameTag()));
    if (!name)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memset(name, 0, nameBufferBytes);
    // The fixed part is 22 characters; with the 16 digits of a 64-bit pointer the name has 38,
    // below the limit of 49.
    std::snprintf(name, nameCharacters + 1, "\\Callback\\AudioHalAddr%p", static_cast<void*>(this));
    KNamedCallback* callback = nullptr;
    const NTSTATUS status = KNamedCallback::open(name, true, &callback);
    // Freed whether or not the open succeeded, with the tag it was allocated under.
    ExFreePoolWithTag(name, nameTag());
    if (NT_SUCCESS(status))
        m_callbackObject = callback;
    return status;
}

void CHalBase::releaseLists()
{
    // Walks the addresses of the members rather than their values, so that each member can be
    // nulled after its list is deleted.
    for (CObjectList** list : {&m_units, &m_streamEngines}) {
        if (!*list)
            continue;
        void* item = nullptr;
        // Gives back the reference appendReferenced took for each entry. An object that someone
        // else still references outlives the list.
        while ((*list)->RemoveHead(&item))
            static_cast<IUnknown*>(item)->Release();
        delete *list;
        *list = nullptr;
    }
}

// Nulls every slot it frees, so it can run repeatedly: Init calls it at the start and on failure,
// and the destructor calls it again.
void CHalBase::freeJackRecords()
{
    for (auto& direction : m_jackRecords) {
        for (JackRecord*& record : direction) {
            if (record)
                ExFreePoolWithTag(record, poolTag());
            record = nullptr;
        }
    }
}

// ---------------------------------------------------------------------------
// Units and stream engines

NTSTATUS CHalBase::AddUnit(IAudioUnit* unit)
{
    // Duplicates are not looked for: a unit added twice has two entries and two references, and
    // Start runs on it twice.
    return unit ? appendReferenced(m_units, unit) : STATUS_INVALID_PARAMETER;
}

NTSTATUS CHalBase::AddStreamEngine(IStreamEngine* engine)
{
    return engine ? appendReferenced(m_streamEngines, engine) : STATUS_INVALID_PARAMETER;
}

// Walks the whole list instead of stopping at the first match. With two units of id 7, the second
// replaces the first in found. When nothing matches, the caller's pointer is left untouched.
NTSTATUS CHalBase::FindUnitById(uint32_t unitId, IAudioUnit** unit)
{
    if (!unit)
        return STATUS_INVALID_PARAMETER;
    IAudioUnit* found = nullptr;
    if (m_units) {
        CObjectList::Position position = m_units->GetHeadPosition();
        void* item = nullptr;
        // Two units may carry one id; the one added last answers.
        while (m_units->GetNext(&position, &item)) {
            // The list stores IUnknown pointers as void*, so the way back must go through IUnknown
            // first; a direct cast to IAudioUnit could yield a wrong address.
            auto* candidate = static_cast<IAudioUnit*>(static_cast<IUnknown*>(item));
            if (candidate->GetUnitId() == unitId)
                found = candidate;
        }
    }
    if (!found)
        return STATUS_UNSUCCESSFUL;
    *unit = found;
    return STATUS_SUCCESS;
}

NTSTATUS CHalBase::RestoreUnits()
{
    // Having no list counts as nothing to restore, hence success.
    if (!m_units)
        return STATUS_SUCCESS;
    CObjectList::Position position = m_units->GetHeadPosition();
    void* item = nullptr;
    while (m_units->GetNext(&position, &item)) {
        const NTSTATUS status = static_cast<IAudioUnit*>(static_cast<IUnknown*>(item))->Restore();
        if (!NT_SUCCESS(status))
            return status;
    }
    return STATUS_SUCCESS;
}

uint32_t CHalBase::GetStreamEngineCount()
{
    return m_streamEngines ? m_streamEngines->GetCount() : 0;
}

NTSTATUS CHalBase::GetStreamEngine(uint32_t index, IStreamEngine** engine)
{
    IUnknown* item = nullptr;
    // A null engine is handed on as a null out pointer, so objectAt does the argument check and
    // the assignment below is reached only with a valid engine.
    const NTSTATUS status = objectAt(m_streamEngines, index, engine ? &item : nullptr);
    if (NT_SUCCESS(status))
        *engine = static_cast<IStreamEngine*>(item);
    return status;
}

uint32_t CHalBase::GetUnitCount()
{
    return m_units ? m_units->GetCount() : 0;
}

NTSTATUS CHalBase::GetUnit(uint32_t index, IAudioUnit** unit)
{
    IUnknown* item = nullptr;
    const NTSTATUS status = objectAt(m_units, index, unit ? &item : nullptr);
    if (NT_SUCCESS(status))
        *unit = static_cast<IAudioUnit*>(item);
    return status;
}

// Reports success even if a unit's own Start fails or there are no units.
NTSTATUS CHalBase::Start()
{
    return everyUnit(&IAudioUnit::Start);
}

NTSTATUS CHalBase::Stop()
{
    return everyUnit(&IAudioUnit::Stop);
}

// Runs the operation on every unit in list order; their answers do not count.
NTSTATUS CHalBase::everyUnit(NTSTATUS (IAudioUnit::*operation)())
{
    // The count is read again on each pass, so a list that changes during an operation is not
    // indexed past its end.
    for (uint32_t i = 0; i < GetUnitCount(); ++i) {
        IAudioUnit* unit = nullptr;
        if (NT_SUCCESS(GetUnit(i, &unit)))
            (void)(unit->*operation)();
    }
    return STATUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Linking the units

NTSTATUS CHalBase::ConnectUnits()
{
    // Links first the selectors' upstream units, then the engines' units, and restores last, so
    // linking has been attempted for all units before any Restore runs. A failure to link one
    // input or unit is passed over; only the chain allocation and Restore can make this fail.
    const uint32_t unitCount = GetUnitCount();
    // The chain of one selector input holds each unit at most once.
    IAudioUnit** chain = nullptr;
    // With no units the chain stays null, and the selector loop that would use it does not run.
    if (unitCount > 0) {
        chain = static_cast<IAudioUnit**>(
            ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(IAudioUnit*) * unitCount, poolTag()));
        if (!chain)
            return STATUS_INSUFFICIENT_RESOURCES;
    }

    for (uint32_t i = 0; i < unitCount; ++i) {
        IAudioUnit* unit = nullptr;
        if (!NT_SUCCESS(GetUnit(i, &unit)) || unit->GetUnitType() != NodeSelector)
            continue;
        uint32_t count = unit->GetSourceCount();
        // Checked before GetSourceIds, because count tells it how many ids to expect and the array
        // has room for only 10.
        if (count > maxSelectorSources)
            continue;
        uint32_t sources[maxSelectorSources] = {};
        if (!NT_SUCCESS(unit->GetSourceIds(&count, sources)))
            continue;
        auto* selector = queryInterface<ISelectorUnit>(unit, IID_ISelectorUnit);
        if (!selector)
            continue;
        // GetSourceIds may change count, so the array bound is tested again. Inputs are numbered
        // from 1: sources[0] belongs to input 1. The result is ignored, so a loop on one input
        // leaves the others linked.
        for (uint32_t j = 0; j < count && j < maxSelectorSources; ++j)
            (void)linkSelectorInput(selector, unit->GetUnitId(), j + 1, sources[j], chain, unitCount);
        selector->Release();
    }
    if (chain)
        ExFreePoolWithTag(chain, poolTag());

    for (uint32_t i = 0; i < GetStreamEngineCount(); ++i) {
        IStreamEngine* engine = nullptr;
        if (NT_SUCCESS(GetStreamEngine(i, &engine)))
            linkStreamEngineUnits(engine);
    }
    return RestoreUnits();
}

// The chain of an input runs upstream from the selector's source through
// units of exactly one source each; a unit with none or several, or an id
// that names no unit, ends it (that unit is not linked). The ids come from
// the device, so a chain that comes back to a unit already on it (the
// selector included) is a loop: it stops, and none of it is linked. The unit
// farthest upstream is linked first.
NTSTATUS CHalBase::linkSelectorInput(ISelectorUnit* selector, uint32_t selectorId, uint32_t input,
    uint32_t sourceId, IAudioUnit** chain, uint32_t capacity)
{
    // Example: the source is unit 4, fed by 3, which is fed by 2, and 2 has no source. The chain
    // becomes 4, 3 and ends at 2; the loop below then links 3 before 4.
    uint32_t length = 0;
    uint32_t id = sourceId;
    for (;;) {
        IAudioUnit* unit = nullptr;
        if (!NT_SUCCESS(FindUnitById(id, &unit)) || unit->GetSourceCount() != 1)
            break;
        if (id == selectorId)
            return STATUS_UNSUCCESSFUL;
        for (uint32_t k = 0; k < length; ++k) {
            if (chain[k] == unit)
                return STATUS_UNSUCCESSFUL;
        }
        // Without a repeat the chain holds distinct units of the list.
        if (length == capacity)
            return STATUS_UNSUCCESSFUL;
        chain[length++] = unit;
        uint32_t count = 1;
        uint32_t next = 0;
        // The unit is already on the chain here, so it is still linked when its source cannot be
        // read.
        if (!NT_SUCCESS(unit->GetSourceIds(&count, &next)) || count != 1)
            break;
        id = next;
    }

    while (length > 0) {
        IAudioUnit* unit = chain[--length];
        // Stays 0 if GetSelection stores nothing. A unit upstream of input 2 while input 1 is
        // selected gets owner id 2 and active id 1.
        uint32_t selection = 0;
        (void)selector->GetSelection(&selection);
        auto* binding = queryInterface<IUnitBinding>(unit, IID_IUnitBinding);
        if (!binding)
            continue;
        (void)selector->AddListener(binding);
        (void)binding->SetOwnerId(input);
        (void)binding->SetActiveId(selection);
        // Gives back only the reference from queryInterface, not anything the selector may hold as
        // a listener.
        binding->Release();
    }
    return STATUS_SUCCESS;
}

void CHalBase::linkStreamEngineUnits(IStreamEngine* engine)
{
    // The direction decides which link interface is asked for. A unit that offers none is skipped,
    // as linking is optional for it.
    const bool capture = engine->IsCapture() != 0;
    for (uint32_t i = 0; i < engine->GetNumOfUnit(); ++i) {
        IAudioUnit* unit = nullptr;
        if (!NT_SUCCESS(engine->GetUnit(i, &unit)) || !unit)
            continue;
        if (capture) {
            auto* link = queryInterface<ICaptureUnitLink>(unit, IID_ICaptureUnitLink);
            // Tried only when the first id gave nothing, so at most one link is held and one
            // Release is enough.
            if (!link)
                link = queryInterface<ICaptureUnitLink>(unit, IID_ICaptureUnitLinkAlternate);
            if (link) {
                (void)link->SetCaptureStreamEngine(engine);
                link->Release();
            }
        } else if (auto* link = queryInterface<IRenderUnitLink>(unit, IID_IRenderUnitLink)) {
            (void)link->MarkRenderUnit(0);
            link->Release();
        }
    }
}

// ---------------------------------------------------------------------------
// Records, callbacks and the rest of the device interface

NTSTATUS CHalBase::GetStreamEngineCapabilities(uint32_t /*index*/, EndpointFeatureRecord* record)
{
    if (!record)
        return STATUS_INVALID_PARAMETER;
    *record = m_featureRecord;
    return STATUS_SUCCESS;
}

NTSTATUS CHalBase::GetEndpointFeatureRecord(uint32_t /*direction*/, uint32_t /*terminalType*/,
    EndpointFeatureRecord* record)
{
    if (!record)
        return STATUS_INVALID_PARAMETER;
    *record = m_featureRecord;
    return STATUS_SUCCESS;
}

NTSTATUS CHalBase::HandlePrivateProperty(uint32_t endpointIndex, void* value, IUnknown*)
{
    const uint32_t engines = GetStreamEngineCount();
    if (!value || engines == 0)
        return STATUS_INVALID_PARAMETER;
    IStreamEngine* engine = nullptr;
    // An index past the end falls back to the last engine: with 2 engines, index 5 reads engine 1.
    // The check for zero engines above keeps engines - 1 from wrapping.
    NTSTATUS status = GetStreamEngine(endpointIndex < engines ? endpointIndex : engines - 1, &engine);
    if (!NT_SUCCESS(status))
        return status;
    EndpointFeatureRecord record{};
    // Goes through the virtual method, so a class that overrides it also decides what this
    // property returns.
    status = GetEndpointFeatureRecord(engine->IsCapture() ? EndpointCapture : EndpointRender,
        engine->GetTerminalType(), &record);
    // No size comes in, so value must have room for a whole EndpointFeatureRecord. It is written
    // only on success.
    if (NT_SUCCESS(status))
        std::memcpy(value, &record, sizeof(record));
    return status;
}

NTSTATUS CHalBase::SetJackRecord(uint32_t direction, uint32_t index, const JackRecord* record)
{
    if (!record || direction >= JackDirectionCount || index >= JackTypeCount)
        return STATUS_INVALID_PARAMETER;
    // A reference to the slot itself, so the allocation below lands in the table. Later calls for
    // the same slot overwrite the record in place and cannot fail for lack of memory.
    JackRecord*& stored = m_jackRecords[direction][index];
    if (!stored) {
        stored = static_cast<JackRecord*>(ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(JackRecord), poolTag()));
        if (!stored)
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    std::memcpy(stored, record, sizeof(JackRecord));
    return STATUS_SUCCESS;
}

NTSTATUS CHalBase::GetJackRecord(uint32_t direction, uint32_t index, JackRecord* record)
{
    if (!record || direction >= JackDirectionCount || index >= JackTypeCount)
        return STATUS_INVALID_PARAMETER;
    const JackRecord* stored = m_jackRecords[direction][index];
    // A slot that was never set, or was cleared by Init, is told apart from a bad index by its
    // status.
    if (!stored)
        return STATUS_UNSUCCESSFUL;
    std::memcpy(record, stored, sizeof(JackRecord));
    return STATUS_SUCCESS;
}

NTSTATUS CHalBase::RegisterHalCallback(NamedCallbackRoutine routine, void* context,
    CallbackRegistration* registration)
{
    if (!registration)
        return STATUS_INVALID_PARAMETER;
    // On this path the caller's registration is not written, so only the status tells that there
    // is nothing to unregister.
    if (!m_callbackObject || !routine)
        return STATUS_UNSUCCESSFUL;
    *registration = m_callbackObject->registerCallback(routine, context);
    return *registration ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

NTSTATUS CHalBase::halCallbackObject(KNamedCallback** callbackObject) const
{
    if (!callbackObject || !m_callbackObject)
        return STATUS_UNSUCCESSFUL;
    *callbackObject = m_callbackObject;
    return STATUS_SUCCESS;
}

NTSTATUS CHalBase::UnregisterHalCallback(CallbackRegistration registration)
{
    // Unregistering a null registration is a successful no-op.
    if (m_callbackObject && registration)
        m_callbackObject->unregisterCallback(registration);
    return STATUS_SUCCESS;
}

NTSTATUS CHalBase::GetComponentId(ComponentId* /*id*/)
{
    return STATUS_INVALID_DEVICE_REQUEST;
}

KDeviceObject* CHalBase::GetDeviceObject()
{
    return m_deviceObject;
}

NTSTATUS CHalBase::WakeUp()
{
    return STATUS_SUCCESS;
}

NTSTATUS CHalBase::SetDeviceSwitch(uint32_t /*value*/)
{
    return STATUS_NOT_IMPLEMENTED;
}

uint32_t CHalBase::GetDeviceSwitch()
{
    // A fixed answer: the base keeps no switch state, and SetDeviceSwitch does not affect it.
    return 1;
}

NTSTATUS CHalBase::ProbHW()
{
    // A hardware class must override this and add its units and engines here, because Init links
    // them right after it returns.
    return STATUS_NOT_IMPLEMENTED;
}

NTSTATUS CHalBase::InitEndpointRecords()
{
    // Init ignores this status, so a class without records need not override it.
    return STATUS_NOT_IMPLEMENTED;
}

void CHalBase::PowerChangeState(DevicePowerState newState)
{
    // Only notes the state for powerState(); a class that must act on the hardware overrides this.
    m_powerState = newState;
}

NTSTATUS CHalBase::QueryPowerChangeState(DevicePowerState /*newState*/)
{
    // Agrees to every transition, so the base never holds up a power change.
    return STATUS_SUCCESS;
}

NTSTATUS CHalBase::QueryDeviceCapabilities(DeviceCapabilities* capabilities)
{
    if (!capabilities)
        return STATUS_INVALID_PARAMETER;
    // Tells Plug and Play that the device may be pulled without being stopped first. The other
    // capabilities keep the values they came in with.
    capabilities->SurpriseRemovalOK = 1;
    return STATUS_SUCCESS;
}
