#include "BleBackend.h"

#include "QtBleBackend.h"

#include <atomic>

namespace {
std::atomic<BleBackend*> installedBleBackend{nullptr};

BleBackend& qtBackend()
{
    static QtBleBackend backend;
    return backend;
}
} // namespace

BleBackend::~BleBackend() = default;

BleBackend& BleBackend::current()
{
    BleBackend* backend = installedBleBackend.load(std::memory_order_acquire);
    return backend ? *backend : qtBackend();
}

void BleBackend::install(BleBackend* backend)
{
    installedBleBackend.store(backend, std::memory_order_release);
}
