// The foreground watcher's cost while one window stays in front, which is what
// it does nearly all day: the CPU time its thread uses per second of watching,
// against a budget of 1 ms per second (ratio, target <= 1). On an X11 display
// (DISPLAY set, e.g. under xvfb-run) it asks the real server about a window this
// program puts up and marks active; without one, the fake window.
#include "AppGameManager.h"
#include "FakeForegroundWindow.h"
#include "LinuxForegroundWindow.h"
#include "Clock.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <pthread.h>
#include <memory>

namespace {
constexpr int watchSeconds = 3;
constexpr double budgetMsPerSecond = 1.0;

double cpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The watcher, with the CPU clock of its own thread taken as it starts.
class MeasuredWatcher : public AppGameManager
{
public:
    using AppGameManager::AppGameManager;
    std::atomic<bool> started{false};
    clockid_t threadClock{};

protected:
    void run() override
    {
        pthread_getcpuclockid(pthread_self(), &threadClock);
        started = true;
        AppGameManager::run();
    }
};

xcb_atom_t atomNamed(xcb_connection_t* x, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, quint16(qstrlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A window of this program, named and marked active as a window manager would.
xcb_connection_t* putUpActiveWindow()
{
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return nullptr;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_window_t window = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const quint32 pid = quint32(QCoreApplication::applicationPid());
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, atomNamed(x, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, atomNamed(x, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                        &window);
    xcb_flush(x);
    return x;
}
// A thread that only waits 100 ms at a time on the clock seam, as the watcher
// does between its cycles: what any 100 ms poll costs on this machine.
class IdlePoller : public QThread
{
public:
    std::atomic<bool> started{false};
    std::atomic<bool> running{true};
    clockid_t threadClock{};

protected:
    void run() override
    {
        pthread_getcpuclockid(pthread_self(), &threadClock);
        started = true;
        QMutex mutex;
        QWaitCondition never;
        QMutexLocker lock(&mutex);
        while (running)
            Clock::current().waitMs(never, mutex, AppGameManager::pollIntervalMs);
    }
};

template<typename Thread>
double cpuMsPerSecond(Thread& thread)
{
    while (!thread.started)
        QThread::msleep(10);
    QThread::msleep(300);
    const double before = cpuMs(thread.threadClock);
    QThread::sleep(watchSeconds);
    return (cpuMs(thread.threadClock) - before) / watchSeconds;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    xcb_connection_t* x = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : putUpActiveWindow();
    std::unique_ptr<ForegroundWindow> foreground;
    if (x) {
        foreground = std::make_unique<LinuxForegroundWindow>();
    } else {
        auto fake = std::make_unique<FakeForegroundWindow>();
        fake->bringToFront(QCoreApplication::applicationFilePath(), QStringLiteral("bench"));
        fake->followed = true;
        foreground = std::move(fake);
    }
    double perSecond = 0;
    {
        // The first cycle examines the window; the cost measured is staying in front.
        MeasuredWatcher watcher(foreground.get(), QStringList());
        watcher.start();
        perSecond = cpuMsPerSecond(watcher);
    }
    double idlePerSecond = 0;
    {
        IdlePoller idle;
        idle.start();
        idlePerSecond = cpuMsPerSecond(idle);
        idle.running = false;
        idle.wait();
    }
    if (x)
        xcb_disconnect(x);
    std::printf("foreground watcher (%s): %.3f ms CPU per second, budget %.1f ms, ratio %.3f (target <= 1)\n"
                "  a thread that only waits 100 ms at a time: %.3f ms CPU per second\n",
                x ? "X11" : "fake window", perSecond, budgetMsPerSecond, perSecond / budgetMsPerSecond,
                idlePerSecond);
    return 0;
}
