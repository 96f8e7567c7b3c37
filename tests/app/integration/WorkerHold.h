#pragma once
// Stops the program's request worker in its pause after its next task, the
// task's answer sent, until released: a test can then act as a user who clicks
// before the program has handled that answer (the GUI thread handles no event
// while it waits for the worker to stop).
#include "IntegrationClock.h"
#include "ReadDataHandler.h"
#include "TestWait.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class WorkerHold
{
public:
    WorkerHold(IntegrationClock& clock, ReadDataHandler* worker) : m_clock(clock)
    {
        clock.holdSleeps(ReadDataHandler::QueuePollMs, [this, worker] {
            if (QThread::currentThread() != worker)
                return true;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_held = true;
            }
            m_changed.notify_all();
            return m_released.load();
        }, TestWait::Ms);
    }
    ~WorkerHold() { release(); }
    WorkerHold(const WorkerHold&) = delete;
    WorkerHold& operator=(const WorkerHold&) = delete;

    // True once the worker stopped after a task.
    bool waitHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(TestWait::Ms), [this] { return m_held; });
    }
    void release()
    {
        m_released = true;
        m_clock.stopHolding();
    }

private:
    IntegrationClock& m_clock;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    std::atomic<bool> m_released{false};
};
