/*
 * Runs the bridge as a single elevated process. Start-up either yields an exit code or lets the
 * bridge be set up and polled on a worker thread, while the main thread waits on the stop flag
 * both threads share.
 */
#include "KitBridgeProgram.h"

#include "Clock.h"
#include "KitBridge.h"
#include "KitProcess.h"

#include <csignal>
#include <cstring>
#include <thread>

namespace {
// The handler takes no context argument, so it reaches the flag through this pointer.
std::atomic<bool>* stopFlag = nullptr;

void onStopSignal(int)
{
    if (stopFlag)
        stopFlag->store(true);
}

void print(std::FILE* out, const char* line)
{
    std::fwrite(line, 1, std::strlen(line), out);
    std::fflush(out);
}
} // namespace

int KitBridgeProgram::startUp(std::FILE* out)
{
    if (!KitProcess::isRunningAsAdmin()) {
        print(out, "not run as ADMIN\r\n");
        print(out, "restart to run as ADMIN\r\n");
        if (KitProcess::restartAsAdmin()) {
            print(out, "exit current proccess\r\n");
            return 1;
        }
        print(out, "CAN'T run as ADMIN\r\n");
        return -1;
    }
    if (KitProcess::isGlobalMutexExist(KitBridge::InstanceName) == 0)
        return 0;
    if (KitProcess::isAlreadyRun(KitBridge::InstanceName) != 0)
        return 0;
    return KeepRunning;
}

int KitBridgeProgram::run(std::FILE* out, std::atomic<bool>& stop)
{
    const int started = startUp(out);
    if (started != KeepRunning)
        return started;
    KitBridge bridge;
    bridge.initialise();
    std::thread worker([&bridge, &stop] { bridge.run(stop); });
    // The flag is checked once a second, so the exit can lag a signal by about that long.
    while (!stop.load())
        Clock::current().sleepMs(1000);
    // The worker uses the local bridge by reference and must end before it is destroyed.
    worker.join();
    return 0;
}

void KitBridgeProgram::installStopSignals(std::atomic<bool>* stop)
{
    // Set before the handlers are installed, so that the first signal already finds the flag.
    stopFlag = stop;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
