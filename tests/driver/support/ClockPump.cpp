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
    // Settled: the test holds and the threads are back at their waits.
    while (!test() || (settle && !KDispatcher::clockedThreadsSettled())) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        if (KDispatcher::clockedThreadsSettled())
            VirtualClock::advance(KernelMilliseconds(1));
        else
            std::this_thread::yield();
    }
    return true;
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
