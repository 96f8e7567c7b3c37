#pragma once

#include <atomic>
#include <cstdio>

// The bridge program from its start to its end: elevation, the single
// instance, the bridge's set-up, its poll loop on a worker thread, and the main
// thread's wait until the stop flag is set (SIGTERM sets it).
class KitBridgeProgram
{
public:
    // What start-up answers when the bridge is to run.
    static constexpr int KeepRunning = 1000;

    // The elevation and single-instance checks, with the console lines on
    // `out`: 1 relaunched elevated, -1 not elevated and not relaunched, 0
    // another bridge runs; KeepRunning otherwise (the instance name is then
    // held for the rest of the process).
    static int startUp(std::FILE* out);
    // The whole program: start-up's exit code, or 0 after the stop flag ended
    // a running bridge.
    static int run(std::FILE* out, std::atomic<bool>& stop);
    // SIGTERM and SIGINT set `stop`.
    static void installStopSignals(std::atomic<bool>* stop);
};
