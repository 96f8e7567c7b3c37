#pragma once
// The kernel that the driver runs on, for one test or one simulated machine:
// it starts the DPC thread, the system worker thread and the power manager's
// thread, and begins with the
// virtual clock at zero, an empty registry and the system folder given. Only
// one runs at a time. Ending it runs what is still queued and stops the threads.
#include "KWorkQueue.h"

#include <memory>
#include <string>

class KernelEnvironment
{
public:
    explicit KernelEnvironment(const std::string& systemFolder = std::string());
    ~KernelEnvironment();
    KernelEnvironment(const KernelEnvironment&) = delete;
    KernelEnvironment& operator=(const KernelEnvironment&) = delete;

    // Blocks until the DPC, worker and power queues are empty and idle.
    void waitIdle();

private:
    std::unique_ptr<KWorkQueue> m_dpcs;
    std::unique_ptr<KWorkQueue> m_workItems;
    std::unique_ptr<KWorkQueue> m_power;
};
