/*
 * Hands out one display-driver source for the whole process: an atomic pointer that install()
 * swaps and current() reads, with a system instance made at first use as fallback.
 */
#include "DisplayDrivers.h"

#include "LinuxDisplayDrivers.h"

#include <atomic>

namespace {
std::atomic<DisplayDrivers*> installedDrivers{nullptr};
}

DisplayDrivers::~DisplayDrivers() = default;

DisplayDrivers& DisplayDrivers::current()
{
    static LinuxDisplayDrivers system;
    DisplayDrivers* installed = installedDrivers.load(std::memory_order_acquire);
    return installed ? *installed : system;
}

void DisplayDrivers::install(DisplayDrivers* drivers)
{
    installedDrivers.store(drivers, std::memory_order_release);
}
