#include "FixtureHal.h"

#include <atomic>

namespace {
std::mutex logLock;
std::vector<DevicePowerState> changes;
NTSTATUS probeStatus = STATUS_SUCCESS;
std::atomic<int> objects{0};
} // namespace

FixtureHal::FixtureHal(IUnknown* outer)
    : CHalBase(outer)
{
    ++objects;
}

FixtureHal::~FixtureHal()
{
    --objects;
}

NTSTATUS FixtureHal::ProbHW()
{
    return probeStatus;
}

void FixtureHal::PowerChangeState(DevicePowerState newState)
{
    std::lock_guard<std::mutex> guard(logLock);
    changes.push_back(newState);
}

void FixtureHal::install()
{
    {
        std::lock_guard<std::mutex> guard(logLock);
        changes.clear();
        probeStatus = STATUS_SUCCESS;
    }
    HalSelection::rows().clear();
    HalSelectionRow row;
    row.create = &FixtureHal::create;
    HalSelection::rows().push_back(row);
}

void FixtureHal::remove()
{
    HalSelection::rows().clear();
}

NTSTATUS FixtureHal::create(INonDelegatingUnknown** hal, IUnknown* adapter, uint16_t, uint16_t)
{
    auto* object = new (PoolType::NonPaged, PoolTag("FxHl")) FixtureHal(adapter);
    if (!object)
        return STATUS_INSUFFICIENT_RESOURCES;
    object->NonDelegatingAddRef();
    *hal = object;
    return STATUS_SUCCESS;
}

void FixtureHal::setProbeStatus(NTSTATUS status)
{
    std::lock_guard<std::mutex> guard(logLock);
    probeStatus = status;
}

std::vector<DevicePowerState> FixtureHal::powerLog()
{
    std::lock_guard<std::mutex> guard(logLock);
    return changes;
}

int FixtureHal::live()
{
    return objects;
}
