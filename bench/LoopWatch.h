#pragma once

// A 1 ms timer on the GUI thread that cuts its time into stretches between two
// turns of its event loop: the longest time the thread did not come back (less
// the timer's own 1 ms) and the most work (thread CPU time) it did in one such
// stretch. Work done by the caller between start() and the next turn counts as
// the first stretch.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

// The calling thread's CPU time in ms: the work it did, not the time it was
// kept off a core by the machine's other work.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Stretch
{
    double longestMs = 0;
    double busiestMs = 0;
};

class LoopWatch
{
public:
    LoopWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs();
            m_stretch.longestMs = std::max(m_stretch.longestMs, now - m_last);
            m_stretch.busiestMs = std::max(m_stretch.busiestMs, cpu - m_lastCpu);
            m_last = now;
            m_lastCpu = cpu;
        });
    }
    void start()
    {
        m_stretch = {};
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpuMs();
        m_timer.start();
    }
    Stretch stop()
    {
        m_timer.stop();
        return {std::max(0.0, m_stretch.longestMs - 1.0), m_stretch.busiestMs};
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_lastCpu = 0;
    Stretch m_stretch;
};
