#pragma once
// The port class's topology port: the filter of a topology miniport. Init
// hands the miniport the adapter and the port; the port then serves the
// filter's property requests through the miniport's description (the filter
// automation table for filter requests, the node's for node requests: the
// item of that set and id whose flags carry the verb, else
// STATUS_NOT_FOUND), enables events through the event items, and records
// what the miniport tells it through `IPortEvents`.
#include "KPortClass.h"
#include "KsRecords.h"

#include <mutex>
#include <vector>

constexpr GUID IID_IMiniportTopology = MakeGuid("B4C90A31-5791-11D0-86F9-00A0C911B544");
constexpr GUID IID_IPortTopology = MakeGuid("B4C90A30-5791-11D0-86F9-00A0C911B544");

class IMiniportTopology : public IMiniport
{
public:
    virtual NTSTATUS GetDescription(const PCFILTER_DESCRIPTOR** description) = 0;
    virtual NTSTATUS DataRangeIntersection() = 0;

protected:
    ~IMiniportTopology() = default;
};

class KTopologyPort : public IPort, public IPortEvents
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("PcTp"); }

    KTopologyPort();

    NTSTATUS QueryInterface(const GUID& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    NTSTATUS Init(KDeviceObject* device, KIrp* irp, IUnknown* miniport, IUnknown* adapter,
        KResourceList* resources) override;

    // IPortEvents
    void AddEventToEventList(PCEVENT_ENTRY* entry) override;
    void GenerateEventList(const GUID* set, uint32_t eventId, bool pinEvent, uint32_t pinId, bool nodeEvent,
        uint32_t nodeId) override;

    // A property request of the filter (node PCFILTER_NODE) or of a node;
    // valueSize in and out as the handler leaves it.
    NTSTATUS property(uint32_t node, const GUID& set, uint32_t id, uint32_t verb, void* instance,
        uint32_t instanceSize, void* value, uint32_t* valueSize);
    // Enables (verb add) the event of a node.
    NTSTATUS enableEvent(uint32_t node, const GUID& set, uint32_t id, uint32_t verb);

    // The filter goes (its subdevice is unregistered or the adapter removed):
    // a topology port lets go of its miniport, which holds the port in turn.
    static void close(IUnknown* port);

    const PCFILTER_DESCRIPTOR* description();
    IUnknown* miniport() const { return m_miniport; }

    struct Event
    {
        GUID set;
        uint32_t id;
        bool pinEvent;
        uint32_t pinId;
        bool nodeEvent;
        uint32_t nodeId;
    };
    std::vector<Event> events() const;
    std::vector<PCEVENT_ENTRY> enabledEvents() const;
    void clearEvents();

private:
    ~KTopologyPort();

    std::atomic<uint32_t> m_references{1};
    IUnknown* m_miniport = nullptr;
    mutable std::mutex m_lock;
    std::vector<Event> m_events;
    std::vector<PCEVENT_ENTRY> m_enabled;
};
