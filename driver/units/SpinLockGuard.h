#pragma once
// Holds a spin lock for a scope: the at-DPC-level form when the caller runs
// at DISPATCH_LEVEL already (the processing pass), else the raising form.
#include "Irql.h"
#include "KSpinLock.h"

class SpinLockGuard
{
public:
    explicit SpinLockGuard(KSpinLock& lock)
        : m_lock(lock)
        , m_atDispatch(KeGetCurrentIrql() >= DISPATCH_LEVEL)
    {
        if (m_atDispatch)
            m_lock.acquireAtDpcLevel();
        else
            m_old = m_lock.acquire();
    }
    ~SpinLockGuard()
    {
        if (m_atDispatch)
            m_lock.releaseFromDpcLevel();
        else
            m_lock.release(m_old);
    }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    KSpinLock& m_lock;
    bool m_atDispatch;
    KIRQL m_old = PASSIVE_LEVEL;
};
