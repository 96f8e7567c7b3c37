/*
 * Keeps the process-wide host name source, falling back to the Linux one.
 */
#include "HostName.h"

#include "LinuxHostName.h"

#include <atomic>

namespace {
std::atomic<HostName*> installedHostName{nullptr};
}

HostName::~HostName() = default;

HostName& HostName::current()
{
    static LinuxHostName system;
    HostName* installed = installedHostName.load(std::memory_order_acquire);
    return installed ? *installed : system;
}

// Takes no ownership; nullptr brings the system's name back.
void HostName::install(HostName* hostName)
{
    installedHostName.store(hostName, std::memory_order_release);
}
