/*
 * Keeps the unit list of an engine that does no streaming and counts destroyed engines in a
 * counter shared by all of them. A unit is referenced when added and released by the engine's
 * destructor, so a test that expects its units to be destroyed must release the engine too.
 */
#include "FakeStreamEngine.h"

#include <atomic>

namespace {
std::atomic<int> destroyedEngines{0};
}

FakeStreamEngine* FakeStreamEngine::create(bool capture, uint32_t terminalType)
{
    auto* engine = new (PoolType::NonPaged, poolTag()) FakeStreamEngine(capture, terminalType);
    if (engine)
        engine->NonDelegatingAddRef();
    return engine;
}

int FakeStreamEngine::destroyed()
{
    return destroyedEngines.load();
}

void FakeStreamEngine::resetDestroyed()
{
    destroyedEngines = 0;
}

FakeStreamEngine::FakeStreamEngine(bool capture, uint32_t terminalType)
    : CUnknown(nullptr)
    , m_capture(capture)
    , m_terminalType(terminalType)
{
}

FakeStreamEngine::~FakeStreamEngine()
{
    void* item = nullptr;
    while (m_units.RemoveHead(&item))
        static_cast<IAudioUnit*>(item)->Release();
    ++destroyedEngines;
}

NTSTATUS FakeStreamEngine::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IStreamEngine))
        return STATUS_INVALID_PARAMETER;
    *object = static_cast<IStreamEngine*>(this);
    NonDelegatingAddRef();
    return STATUS_SUCCESS;
}

NTSTATUS FakeStreamEngine::addUnit(IAudioUnit* unit)
{
    unit->AddRef();
    // A failed insertion must return the reference just taken, or the unit would never be freed.
    if (!m_units.AddTail(unit)) {
        unit->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    return STATUS_SUCCESS;
}

NTSTATUS FakeStreamEngine::GetUnit(uint32_t index, IAudioUnit** unit)
{
    void* item = nullptr;
    // The pointer is lent without a reference: it is good while the engine lives, and the caller
    // must not release it.
    if (!unit || !m_units.GetAt(index, &item))
        return STATUS_INVALID_PARAMETER;
    *unit = static_cast<IAudioUnit*>(item);
    return STATUS_SUCCESS;
}
