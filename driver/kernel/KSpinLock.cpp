/*
 * Wraps a mutex with a record of the owning thread, so that broken locking rules are reported.
 * acquire and release move the IRQL around the DpcLevel pair, which does the locking itself.
 */
#include "KSpinLock.h"

#include "KernelChecks.h"

KIRQL KSpinLock::acquire()
{
    if (KeGetCurrentIrql() > DISPATCH_LEVEL)
        KernelChecks::violation("spin lock taken above dispatch level");
    const KIRQL old = KeRaiseIrql(DISPATCH_LEVEL);
    acquireAtDpcLevel();
    return old;
}

void KSpinLock::release(KIRQL oldIrql)
{
    // Unlocks before lowering, so the thread stays at dispatch level for as long as it holds the
    // lock.
    releaseFromDpcLevel();
    KeLowerIrql(oldIrql);
}

void KSpinLock::acquireAtDpcLevel()
{
    if (KeGetCurrentIrql() < DISPATCH_LEVEL)
        KernelChecks::violation("spin lock taken below dispatch level");
    // Reliable without the mutex, since only this thread ever stores its own id; locking a
    // std::mutex again on the same thread would be undefined.
    if (m_owner.load() == std::this_thread::get_id()) {
        KernelChecks::violation("spin lock taken twice by one thread");
        return;
    }
    m_lock.lock();
    m_owner.store(std::this_thread::get_id());
}

void KSpinLock::releaseFromDpcLevel()
{
    if (m_owner.load() != std::this_thread::get_id()) {
        KernelChecks::violation("spin lock released by a thread that does not hold it");
        return;
    }
    // Cleared while the mutex is still held; after the unlock it could erase the id of the next
    // owner.
    m_owner.store(std::thread::id());
    m_lock.unlock();
}
