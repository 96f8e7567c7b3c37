/*
 * Picks the process's HID backend: the installed one if there is one, else a hidraw backend over
 * hidapi nodes, built when first asked for.
 */
#include "HidBackend.h"

#include "HidApiNodeBackend.h"
#include "HidConnection.h"
#include "HidrawBackend.h"

#include <atomic>

namespace {
std::atomic<HidBackend*> installedHidBackend{nullptr};

HidBackend& hidApiBackend()
{
    static HidrawBackend backend(std::make_unique<HidApiNodeBackend>());
    return backend;
}
} // namespace

HidBackend::~HidBackend() = default;

HidConnection::~HidConnection() = default;

int HidBackend::countPresent(quint16 vendorId)
{
    // Product 0 matches any product, so the vendor's whole listing is made just to be counted.
    return enumerate(vendorId, 0).size();
}

HidBackend& HidBackend::current()
{
    HidBackend* backend = installedHidBackend.load(std::memory_order_acquire);
    return backend ? *backend : hidApiBackend();
}

void HidBackend::install(HidBackend* backend)
{
    installedHidBackend.store(backend, std::memory_order_release);
}
