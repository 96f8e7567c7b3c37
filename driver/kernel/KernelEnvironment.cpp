#include "KernelEnvironment.h"

#include "KMemoryDescriptorList.h"
#include "KNamedCallback.h"
#include "KObjectHandles.h"
#include "KPower.h"
#include "KernelChecks.h"
#include "KernelFiles.h"
#include "KernelPool.h"
#include "KernelRegistry.h"
#include "VirtualClock.h"

KernelEnvironment::KernelEnvironment(const std::string& systemFolder)
    : m_dpcs(std::make_unique<KWorkQueue>(DISPATCH_LEVEL))
    , m_workItems(std::make_unique<KWorkQueue>(PASSIVE_LEVEL))
    , m_power(std::make_unique<KWorkQueue>(PASSIVE_LEVEL))
{
    if (KWorkQueue::dpcQueue())
        KernelChecks::violation("a second kernel environment started");
    VirtualClock::reset();
    KernelRegistry::reset();
    KNamedCallback::reset();
    KernelPool::resetCounts();
    KUserMemory::reset();
    KObjectHandles::reset();
    KernelFiles::setSystemFolder(systemFolder);
    ResetTimerResolution();
    KWorkQueue::install(m_dpcs.get(), m_workItems.get(), m_power.get());
}

KernelEnvironment::~KernelEnvironment()
{
    waitIdle();
    KWorkQueue::install(nullptr, nullptr, nullptr);
    m_power.reset();
    m_workItems.reset();
    m_dpcs.reset();
    VirtualClock::reset();
    KNamedCallback::reset();
    KernelFiles::setSystemFolder(std::string());
}

void KernelEnvironment::waitIdle()
{
    // A work item may queue a DPC and the other way round.
    for (int round = 0; round < 4; ++round) {
        m_power->waitIdle();
        m_workItems->waitIdle();
        m_dpcs->waitIdle();
    }
}
