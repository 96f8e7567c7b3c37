#include "KWorkQueue.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<KWorkQueue*> installedDpcs{nullptr};
std::atomic<KWorkQueue*> installedWorkItems{nullptr};
std::atomic<KWorkQueue*> installedPower{nullptr};
} // namespace

KWorkQueue::KWorkQueue(KIRQL level)
    : m_level(level)
    , m_thread([this] { run(); })
{
}

KWorkQueue::~KWorkQueue()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void KWorkQueue::post(const void* owner, std::function<void()> routine)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.emplace_back(owner, std::move(routine));
    }
    m_changed.notify_all();
}

int KWorkQueue::remove(const void* owner)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto before = m_queue.size();
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                      [owner](const auto& entry) { return entry.first == owner; }),
        m_queue.end());
    m_changed.notify_all();
    return static_cast<int>(before - m_queue.size());
}

void KWorkQueue::waitIdle()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_queue.empty() && !m_busy; });
}

void KWorkQueue::run()
{
    KeRaiseIrql(m_level);
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_changed.wait(guard, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        auto routine = std::move(m_queue.front().second);
        m_queue.pop_front();
        m_busy = true;
        guard.unlock();
        routine();
        guard.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

KWorkQueue* KWorkQueue::dpcQueue()
{
    return installedDpcs.load();
}

KWorkQueue* KWorkQueue::workQueue()
{
    return installedWorkItems.load();
}

KWorkQueue* KWorkQueue::powerQueue()
{
    return installedPower.load();
}

void KWorkQueue::install(KWorkQueue* dpcs, KWorkQueue* workItems, KWorkQueue* power)
{
    installedPower.store(power);
    installedDpcs.store(dpcs);
    installedWorkItems.store(workItems);
}
