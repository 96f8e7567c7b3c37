#include "KMutex.h"

#include "KernelChecks.h"

KMutex::KMutex(unsigned level)
    : m_level(level)
{
}

KMutex::~KMutex()
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    if (m_count != 0)
        KernelChecks::violation("kernel mutex destroyed while owned");
}

bool KMutex::release()
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    if (m_count == 0 || m_owner != std::this_thread::get_id()) {
        KernelChecks::violation("kernel mutex released by a thread that does not own it");
        return false;
    }
    if (--m_count == 0) {
        m_owner = std::thread::id();
        KDispatcher::notify();
    }
    return true;
}

bool KMutex::ownedByCaller() const
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    return m_count != 0 && m_owner == std::this_thread::get_id();
}

bool KMutex::signaledForCaller() const
{
    return m_count == 0 || m_owner == std::this_thread::get_id();
}

void KMutex::acquireForCaller()
{
    m_owner = std::this_thread::get_id();
    ++m_count;
}
