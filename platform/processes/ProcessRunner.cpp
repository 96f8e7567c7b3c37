#include "ProcessRunner.h"

#include "LinuxProcessRunner.h"

#include <atomic>

ProcessRunner::~ProcessRunner() = default;

namespace {
std::atomic<ProcessRunner*> installedProcessRunner{nullptr};
}

ProcessRunner& ProcessRunner::current()
{
    if (ProcessRunner* instance = installedProcessRunner.load(std::memory_order_acquire))
        return *instance;
    static LinuxProcessRunner system;
    return system;
}

void ProcessRunner::install(ProcessRunner* instance)
{
    installedProcessRunner.store(instance, std::memory_order_release);
}
