#include "ClockPump.h"

#include "KDispatcher.h"
#include "KEvent.h"
#include "VirtualClock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
constexpr auto cap = std::chrono::seconds(60);
}

void ClockPump::pump(uint32_t milliseconds)
{
    for (uint32_t i = 0; i < milliseconds; ++i)
        VirtualClock::advance(KernelMilliseconds(1));
}

bool ClockPump::pumpUntil(const std::function<bool()>& test, bool settle)
{
    const auto until = std::chrono::steady_clock::now() + cap;
    for (;;) {
        // One look at the threads per step, taken before the test is asked:
        // the clock moves only when they were at their waits and the test
        // asked after that still failed. Looking again for the move could find
        // them back at their waits after a test that held (a woken thread
        // that ran meanwhile) and move the clock past what the test saw.
        const bool settled = KDispatcher::clockedThreadsSettled();
        if (test() && (settled || !settle))
            return true;
        if (std::chrono::steady_clock::now() > until)
            return false;
        if (settled)
            VirtualClock::advance(KernelMilliseconds(1));
        else
            std::this_thread::yield();
    }
}

NTSTATUS ClockPump::pumpWhile(const std::function<NTSTATUS()>& call)
{
    KEvent done;
    std::atomic<NTSTATUS> result{STATUS_PENDING};
    // The clock waits for the call's work between its waits, as for a system thread's.
    KDispatcher::announceClockedThread();
    std::thread worker([&] {
        {
            KDispatcher::ClockedThread clocked(true);
            result = call();
        }
        done.set();
    });
    const auto until = std::chrono::steady_clock::now() + cap;
    while (!done.isSignaled() && std::chrono::steady_clock::now() < until) {
        if (KDispatcher::clockedThreadsSettled())
            VirtualClock::advance(KernelMilliseconds(1));
        else
            std::this_thread::yield();
    }
    worker.join();
    return result.load();
}
