/*
 * Keeps one flag under the dispatcher lock; set, clear and isSignaled take that lock themselves.
 */
#include "KEvent.h"

KEvent::KEvent(Type type, bool signaled)
    : m_type(type)
    , m_signaled(signaled)
{
}

bool KEvent::set()
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    const bool was = m_signaled;
    m_signaled = true;
    KDispatcher::notify();
    return was;
}

void KEvent::clear()
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    m_signaled = false;
}

bool KEvent::isSignaled() const
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    return m_signaled;
}

bool KEvent::signaledForCaller() const
{
    // Takes no lock: the wait holds it already, and one thread must not lock a std::mutex twice.
    return m_signaled;
}

void KEvent::acquireForCaller()
{
    if (m_type == Type::Synchronization)
        m_signaled = false;
}
