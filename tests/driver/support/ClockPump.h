#pragma once
// Moves the virtual clock for a driver test the way a real machine's time
// passes for the driver: one millisecond (one USB frame) at a time, and,
// where the test asks for it, only while every system thread that has not
// ended (and the client call being run) waits and has looked at its object
// again (KDispatcher::clockedThreadsSettled). What a thread does between two
// waits then happens within one frame, however long a loaded machine keeps
// it from running. Every wait has a cap of 60 s of real time.
#include "NtStatus.h"

#include <cstdint>
#include <functional>

class ClockPump
{
public:
    // The clock moves by the milliseconds at once, whatever the threads do.
    static void pump(uint32_t milliseconds);
    // Pumps until the test holds (and, settling, every system thread waits
    // again); false when it never did.
    static bool pumpUntil(const std::function<bool()>& test, bool settle = true);
    // Runs the call on a thread of its own (driver code that waits for URBs,
    // as a client thread would) while pumping until it returned; its status.
    static NTSTATUS pumpWhile(const std::function<NTSTATUS()>& call);
};
