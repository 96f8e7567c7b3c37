#include "InstallerCheck.h"

#include "LinuxInstallerCheck.h"

#include <atomic>

InstallerCheck::~InstallerCheck() = default;

namespace {
std::atomic<InstallerCheck*> installedInstallerCheck{nullptr};
}

InstallerCheck& InstallerCheck::current()
{
    if (InstallerCheck* instance = installedInstallerCheck.load(std::memory_order_acquire))
        return *instance;
    static LinuxInstallerCheck system;
    return system;
}

void InstallerCheck::install(InstallerCheck* instance)
{
    installedInstallerCheck.store(instance, std::memory_order_release);
}
