/*
 * Implements a topology port that holds a miniport, looks up its filter description on demand and
 * routes property and event requests through it. Init fills in the miniport reference, and close
 * or the destructor gives it back. The two event lists are guarded by m_lock and handed out as
 * copies, so callers read them without the lock. The object lives in pool memory and frees itself
 * with its last reference.
 */
#include "KTopologyPort.h"

#include "KFilterProperty.h"
#include "KernelPool.h"

#include <new>

KTopologyPort::KTopologyPort() = default;

KTopologyPort::~KTopologyPort()
{
    if (m_miniport)
        m_miniport->Release();
}

NTSTATUS KTopologyPort::QueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    // The stored pointer must be exactly an IPort*, because close casts the void pointer back
    // through IPort. The IPortEvents base lies at another address within the object and therefore
    // has its own branch.
    if (iid == IID_IUnknown || iid == IID_IPort || iid == IID_IPortTopology)
        *object = static_cast<IPort*>(this);
    else if (iid == IID_IPortEvents)
        *object = static_cast<IPortEvents*>(this);
    else {
        *object = nullptr;
        return STATUS_INVALID_PARAMETER;
    }
    AddRef();
    return STATUS_SUCCESS;
}

uint32_t KTopologyPort::AddRef()
{
    return ++m_references;
}

uint32_t KTopologyPort::Release()
{
    const uint32_t left = --m_references;
    if (left == 0) {
        // Pool memory needs the destructor called by hand before the block is freed. The count was
        // copied to a local, since no member may be read after this.
        this->~KTopologyPort();
        ExFreePoolWithTag(this, poolTag());
    }
    return left;
}

NTSTATUS KTopologyPort::Init(KDeviceObject* device, KIrp*, IUnknown* miniport, IUnknown* adapter,
    KResourceList* resources)
{
    if (!device || !miniport)
        return STATUS_INVALID_PARAMETER;
    return PcInitMiniport(this, IID_IMiniport, miniport, adapter, resources, &m_miniport);
}

// Breaks the reference cycle between port and miniport. The reference added by QueryInterface
// keeps the port alive while the miniport lets go of it. If the miniport held the only one, the
// count goes from 1 to 2, back to 1 when the miniport releases the port, and to 0 at the last
// line.
void KTopologyPort::close(IUnknown* port)
{
    void* answered = nullptr;
    if (!port || !NT_SUCCESS(port->QueryInterface(IID_IPortTopology, &answered)))
        return;
    auto* self = static_cast<KTopologyPort*>(static_cast<IPort*>(answered));
    IUnknown* miniport = self->m_miniport;
    // Cleared before the release, so neither a nested call nor the destructor can release the
    // miniport a second time.
    self->m_miniport = nullptr;
    if (miniport)
        miniport->Release();
    self->Release();
}

void KTopologyPort::AddEventToEventList(PCEVENT_ENTRY* entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Stored by value, because the entry enableEvent offers lives on its stack.
    if (entry)
        m_enabled.push_back(*entry);
}

void KTopologyPort::GenerateEventList(const GUID* set, uint32_t eventId, bool pinEvent, uint32_t pinId,
    bool nodeEvent, uint32_t nodeId)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A null set is recorded as an all-zero GUID.
    m_events.push_back({set ? *set : GUID{}, eventId, pinEvent, pinId, nodeEvent, nodeId});
}

std::vector<KTopologyPort::Event> KTopologyPort::events() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_events;
}

std::vector<PCEVENT_ENTRY> KTopologyPort::enabledEvents() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_enabled;
}

void KTopologyPort::clearEvents()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.clear();
}

const PCFILTER_DESCRIPTOR* KTopologyPort::description()
{
    if (!m_miniport)
        return nullptr;
    void* answered = nullptr;
    if (!NT_SUCCESS(m_miniport->QueryInterface(IID_IMiniportTopology, &answered)))
        return nullptr;
    auto* topology = static_cast<IMiniportTopology*>(answered);
    const PCFILTER_DESCRIPTOR* found = nullptr;
    if (!NT_SUCCESS(topology->GetDescription(&found)))
        found = nullptr;
    // Drops only the reference from the query above; the one in m_miniport still keeps the
    // miniport alive while the caller uses the description.
    topology->Release();
    return found;
}

NTSTATUS KTopologyPort::property(uint32_t node, const GUID& set, uint32_t id, uint32_t verb, void* instance,
    uint32_t instanceSize, void* value, uint32_t* valueSize)
{
    return KFilterProperty(description(), m_miniport, node, set, id, verb, instance, instanceSize, value, valueSize);
}

// Looks up the automation table of the node and calls the handler of the first event item whose
// set and id both match, returning its status. Without a description the answer is
// STATUS_INVALID_DEVICE_REQUEST; without a table or a matching item it is STATUS_NOT_FOUND.
NTSTATUS KTopologyPort::enableEvent(uint32_t node, const GUID& set, uint32_t id, uint32_t verb)
{
    const PCFILTER_DESCRIPTOR* filter = description();
    if (!filter)
        return STATUS_INVALID_DEVICE_REQUEST;
    const PCAUTOMATION_TABLE* table = KFilterAutomationTable(filter, node);
    if (!table)
        return STATUS_NOT_FOUND;
    for (uint32_t i = 0; i < table->EventCount; ++i) {
        const PCEVENT_ITEM& item = table->Events[i];
        if (!(*item.Set == set) || item.Id != id)
            continue;
        // Entry and request end with this call, so a handler that wants to keep the entry has to
        // have it copied, as AddEventToEventList does.
        PCEVENT_ENTRY entry{set, id, node};
        PCEVENT_REQUEST request{};
        request.MajorTarget = m_miniport;
        request.Node = node;
        request.EventItem = &item;
        request.EventEntry = &entry;
        request.Verb = verb;
        return item.Handler(&request);
    }
    return STATUS_NOT_FOUND;
}
