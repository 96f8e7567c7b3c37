/*
 * Builds a hardware class from a topology that a test publishes beforehand. The test calls
 * setTopology, the selection calls create, and the later ProbHW reads the adapter's configuration
 * descriptor, then builds units before engines because engines look their units up by id. The
 * topology pointer, object counters, latest pointer and power log are process-wide, so they carry
 * over between tests until someone resets them.
 */
#include "FixtureHal.h"

#include "FakeStreamEngine.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<const FixtureTopology*> nextTopology{nullptr};
std::atomic<int> destroyedHals{0};
std::atomic<int> liveHals{0};
std::atomic<FixtureHal*> latestHal{nullptr};
std::mutex powerLock;
std::vector<DevicePowerState> powerChanges;
} // namespace

void FixtureHal::setTopology(const FixtureTopology* topology)
{
    // Only the pointer is kept, so the topology must stay alive and unchanged until the last probe
    // that may read it has returned.
    nextTopology = topology;
}

NTSTATUS FixtureHal::create(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
{
    auto* object = new (PoolType::NonPaged, poolTag()) FixtureHal(adapter);
    if (!object)
        return STATUS_INSUFFICIENT_RESOURCES;
    object->m_facts = facts;
    // The marker lives only as long as the adapter's selection.
    object->m_hasMarker = facts.marker != nullptr;
    object->m_marker = facts.marker ? facts.marker : "";
    // facts() hands out copies of this struct, so the borrowed pointer is cleared here and the
    // text stays reachable through marker() alone.
    object->m_facts.marker = nullptr;
    // This is the caller's reference. It is the non-delegating one because an aggregated object's
    // ordinary AddRef counts on the adapter.
    object->NonDelegatingAddRef();
    *hal = object;
    return STATUS_SUCCESS;
}

int FixtureHal::destroyed()
{
    return destroyedHals.load();
}

void FixtureHal::resetDestroyed()
{
    destroyedHals = 0;
}

int FixtureHal::live()
{
    return liveHals.load();
}

std::vector<DevicePowerState> FixtureHal::powerLog()
{
    std::lock_guard<std::mutex> guard(powerLock);
    return powerChanges;
}

void FixtureHal::clearPowerLog()
{
    std::lock_guard<std::mutex> guard(powerLock);
    powerChanges.clear();
}

FixtureHal::FixtureHal(IUnknown* outer)
    : CHalBase(outer)
{
    ++liveHals;
    latestHal = this;
}

FixtureHal* FixtureHal::latest()
{
    return latestHal.load();
}

FixtureHal::~FixtureHal()
{
    ++destroyedHals;
    --liveHals;
    FixtureHal* self = this;
    // Clears the pointer only if it still names this object: with A created and then B, destroying
    // A leaves B as the latest. The local is needed because a failed exchange writes the current
    // value into it.
    latestHal.compare_exchange_strong(self, nullptr);
}

void FixtureHal::PowerChangeState(DevicePowerState newState)
{
    {
        // The lock covers only the append, so the base class handles the change without holding
        // it.
        std::lock_guard<std::mutex> guard(powerLock);
        powerChanges.push_back(newState);
    }
    CHalBase::PowerChangeState(newState);
}

NTSTATUS FixtureHal::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (object && IsEqualGUID(iid, IID_IAudioHal)) {
        *object = static_cast<IAudioHal*>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    return CHalBase::NonDelegatingQueryInterface(iid, object);
}

NTSTATUS FixtureHal::ProbHW()
{
    void* answer = nullptr;
    if (NT_SUCCESS(QueryInterface(IID_IUsbDev, &answer))) {
        auto* usb = static_cast<IUsbDev*>(answer);
        const uint8_t* configuration = usb->GetConfigurationDescriptor();
        // Bytes 2 and 3 are the descriptor's little-endian total length: 0x20, 0x01 gives 0x0120,
        // or 288.
        if (configuration)
            m_seenConfigurationLength = uint32_t(configuration[2]) | uint32_t(configuration[3]) << 8;
        usb->Release();
    }

    const FixtureTopology* topology = nextTopology.load();
    if (!topology)
        return STATUS_SUCCESS;
    for (const FakeUnitSpec& spec : topology->units) {
        FakeAudioUnit* unit = FakeAudioUnit::create(spec, topology->log);
        if (!unit)
            return STATUS_INSUFFICIENT_RESOURCES;
        const NTSTATUS status = AddUnit(unit);
        // Drops the creation reference whether or not the add worked, so the early return below
        // leaks nothing.
        unit->Release();
        if (!NT_SUCCESS(status))
            return status;
    }
    for (const FixtureEngineSpec& spec : topology->engines) {
        FakeStreamEngine* engine = FakeStreamEngine::create(spec.capture);
        if (!engine)
            return STATUS_INSUFFICIENT_RESOURCES;
        NTSTATUS status = STATUS_SUCCESS;
        for (uint32_t id : spec.unitIds) {
            IAudioUnit* unit = nullptr;
            // An id with no unit is skipped without an error, while a failed addUnit stops the
            // remaining lookups.
            if (NT_SUCCESS(status) && NT_SUCCESS(FindUnitById(id, &unit)))
                status = engine->addUnit(unit);
        }
        if (NT_SUCCESS(status))
            status = AddStreamEngine(engine);
        engine->Release();
        if (!NT_SUCCESS(status))
            return status;
    }
    // A failing probeStatus is returned with the units and engines already added, unlike the early
    // returns above.
    return topology->probeStatus;
}

NTSTATUS FixtureHal::InitEndpointRecords()
{
    JackRecord record{};
    record.GeoLocation = JackGeoLocationNotApplicable;
    record.IsConnected = 1;
    bool failed = false;
    for (uint32_t direction = 0; direction < JackDirectionCount; ++direction) {
        // The call stands before the old flag in the expression, so every record is still
        // attempted after one has failed.
        for (uint32_t index = 0; index < JackTypeCount; ++index)
            failed = !NT_SUCCESS(SetJackRecord(direction, index, &record)) || failed;
    }
    return failed ? STATUS_UNSUCCESSFUL : STATUS_SUCCESS;
}
