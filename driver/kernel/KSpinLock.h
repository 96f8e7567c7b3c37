#pragma once
// A spin lock: taking it raises the thread to dispatch level until it is
// released. It is not recursive; taking it again on the same thread would
// hang a real machine and is a broken rule here.
#include "Irql.h"

#include <atomic>
#include <mutex>
#include <thread>

class KSpinLock
{
public:
    // Returns the level to hand back to release.
    KIRQL acquire();
    void release(KIRQL oldIrql);
    // For code that already runs at dispatch level (a DPC).
    void acquireAtDpcLevel();
    void releaseFromDpcLevel();

private:
    std::mutex m_lock;
    std::atomic<std::thread::id> m_owner{};
};
