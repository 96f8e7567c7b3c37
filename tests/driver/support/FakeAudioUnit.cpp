/*
 * Answers the driver's unit calls out of a FakeUnitSpec and records many of them as text, so a
 * test can compare the order of calls across units that share one log. The spec decides which
 * interfaces a query hands out, and changes of the selection or the sources are written back into
 * the unit's copy of it. Listeners are kept by reference until the unit is destroyed.
 */
#include "FakeAudioUnit.h"

#include <atomic>

namespace {
// Lives outside the units so that it can be read after they are gone; being atomic, it also counts
// destructions on different threads correctly.
std::atomic<int> destroyedUnits{0};
}

FakeAudioUnit* FakeAudioUnit::create(const FakeUnitSpec& spec, std::vector<std::string>* log)
{
    auto* unit = new (PoolType::NonPaged, poolTag()) FakeAudioUnit(spec, log);
    // A failed pool allocation gives null, so the creator's reference is taken only on a real
    // object.
    if (unit)
        unit->NonDelegatingAddRef();
    return unit;
}

int FakeAudioUnit::destroyed()
{
    return destroyedUnits.load();
}

void FakeAudioUnit::resetDestroyed()
{
    destroyedUnits = 0;
}

FakeAudioUnit::FakeAudioUnit(const FakeUnitSpec& spec, std::vector<std::string>* log)
    : CUnknown(nullptr)
    , m_spec(spec)
    , m_log(log)
{
}

FakeAudioUnit::~FakeAudioUnit()
{
    void* item = nullptr;
    // Gives back the reference that AddListener took for each entry; without this the listeners
    // would outlive the unit.
    while (m_listeners.RemoveHead(&item))
        static_cast<ISelectionListener*>(item)->Release();
    ++destroyedUnits;
}

NTSTATUS FakeAudioUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    *object = nullptr;
    // IUnknown goes out through the IAudioUnit base, because a direct cast would be ambiguous
    // among the interface bases and one fixed base keeps the identity pointer the same. Both
    // capture identifiers lead to the same interface.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IAudioUnit))
        *object = static_cast<IAudioUnit*>(this);
    else if (IsEqualGUID(iid, IID_ISelectorUnit) && m_spec.selector)
        *object = static_cast<ISelectorUnit*>(this);
    else if (IsEqualGUID(iid, IID_IUnitBinding) && m_spec.binding)
        *object = static_cast<IUnitBinding*>(this);
    else if ((IsEqualGUID(iid, IID_ICaptureUnitLink) && m_spec.captureLink)
        || (IsEqualGUID(iid, IID_ICaptureUnitLinkAlternate) && m_spec.captureLinkAlternate))
        *object = static_cast<ICaptureUnitLink*>(this);
    else if (IsEqualGUID(iid, IID_IRenderUnitLink) && m_spec.renderLink)
        *object = static_cast<IRenderUnitLink*>(this);
    else
        return STATUS_INVALID_PARAMETER;
    NonDelegatingAddRef();
    return STATUS_SUCCESS;
}

void FakeAudioUnit::note(const std::string& entry)
{
    if (m_log)
        m_log->push_back(entry);
}

NTSTATUS FakeAudioUnit::GetSourceIds(uint32_t* count, uint32_t* ids)
{
    if (!count || !ids)
        return STATUS_INVALID_PARAMETER;
    // The count is the capacity on entry and the number copied on return. With sources 3, 4 and 5,
    // a capacity of 2 copies 3 and 4 and stays 2, while a capacity of 8 copies all and becomes 3.
    const uint32_t have = GetSourceCount();
    const uint32_t copied = *count < have ? *count : have;
    for (uint32_t i = 0; i < copied; ++i)
        ids[i] = m_spec.sources[i];
    if (*count > have)
        *count = have;
    return STATUS_SUCCESS;
}

NTSTATUS FakeAudioUnit::SetSourceIds(uint32_t count, const uint32_t* ids)
{
    if (!ids && count > 0)
        return STATUS_INVALID_PARAMETER;
    // A count of zero is accepted even with null ids and empties the list.
    m_spec.sources.assign(ids, ids + count);
    return STATUS_SUCCESS;
}

NTSTATUS FakeAudioUnit::Restore()
{
    // The entry is written first, so a restore configured to fail still shows in the log.
    note("restore " + std::to_string(m_spec.id));
    return m_spec.restoreStatus;
}

NTSTATUS FakeAudioUnit::Start()
{
    note("start " + std::to_string(m_spec.id));
    return STATUS_SUCCESS;
}

NTSTATUS FakeAudioUnit::Stop()
{
    note("stop " + std::to_string(m_spec.id));
    return STATUS_SUCCESS;
}

NTSTATUS FakeAudioUnit::GetSelection(uint32_t* value)
{
    if (!value)
        return STATUS_INVALID_PARAMETER;
    *value = m_spec.selection;
    return STATUS_SUCCESS;
}

NTSTATUS FakeAudioUnit::SetSelection(uint32_t value)
{
    // The value is stored without a range check, a log entry or a call to the listeners.
    m_spec.selection = value;
    return STATUS_SUCCESS;
}

NTSTATUS FakeAudioUnit::GetInputCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = GetSourceCount();
    return STATUS_SUCCESS;
}

NTSTATUS FakeAudioUnit::AddListener(ISelectionListener* listener)
{
    if (!listener)
        return STATUS_INVALID_PARAMETER;
    void* unit = nullptr;
    // The query serves only the log: unit 7 listening to unit 5 gives "listen 5 7", and a listener
    // that is no unit is added without an entry.
    if (NT_SUCCESS(listener->QueryInterface(IID_IAudioUnit, &unit))) {
        note("listen " + std::to_string(m_spec.id) + " " + std::to_string(static_cast<IAudioUnit*>(unit)->GetUnitId()));
        static_cast<IAudioUnit*>(unit)->Release();
    }
    // The reference is taken before the insertion so that the list does not hold an unreferenced
    // listener; a failed insertion gives it back.
    listener->AddRef();
    if (!m_listeners.AddTail(listener)) {
        listener->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    return STATUS_SUCCESS;
}

NTSTATUS FakeAudioUnit::SelectionChanging(uint32_t newSelection, uint32_t oldSelection)
{
    // The new selection comes before the old one: unit 7 going from 1 to 2 logs "changing 7 2 1".
    note("changing " + std::to_string(m_spec.id) + " " + std::to_string(newSelection) + " "
        + std::to_string(oldSelection));
    return STATUS_SUCCESS;
}

NTSTATUS FakeAudioUnit::SetActiveId(uint32_t id)
{
    note("active " + std::to_string(m_spec.id) + " " + std::to_string(id));
    return STATUS_SUCCESS;
}

NTSTATUS FakeAudioUnit::SetOwnerId(uint32_t id)
{
    note("owner " + std::to_string(m_spec.id) + " " + std::to_string(id));
    return STATUS_SUCCESS;
}

NTSTATUS FakeAudioUnit::SetCaptureStreamEngine(IStreamEngine* engine)
{
    // The engine is neither stored nor referenced; the entry tells only whether one was given, as
    // in "capture 7 none".
    note("capture " + std::to_string(m_spec.id) + (engine ? " engine" : " none"));
    return STATUS_SUCCESS;
}

NTSTATUS FakeAudioUnit::MarkRenderUnit(uint32_t value)
{
    note("render " + std::to_string(m_spec.id) + " " + std::to_string(value));
    return STATUS_SUCCESS;
}
