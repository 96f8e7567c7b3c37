#pragma once

// Holds the stores of a file writer (ProfileFileWriter) as a slow or busy disk
// would: each store waits on the writer's thread until the test lets the stores
// go (or the wait cap passes). Counts the stores begun and notes whether one ran
// on the window's thread. Goes before its writer.

#include "ProfileFileWriter.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

class HeldFileStores
{
public:
    explicit HeldFileStores(ProfileFileWriter* writer)
        : m_writer(writer)
    {
        writer->setBeforeStore([state = m_state](const QString&) {
            std::unique_lock<std::mutex> lock(state->mutex);
            ++state->begun;
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                state->onWindowThread = true;
            state->changed.wait_for(lock, std::chrono::milliseconds(TestWait::Ms), [&state] { return state->goes; });
        });
    }
    ~HeldFileStores()
    {
        letGo();
        m_writer->setBeforeStore(nullptr);
    }
    HeldFileStores(const HeldFileStores&) = delete;
    HeldFileStores& operator=(const HeldFileStores&) = delete;

    // The held store and every later one go on.
    void letGo()
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->goes = true;
        }
        m_state->changed.notify_all();
    }
    int begun() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->begun;
    }
    bool ranOnWindowThread() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->onWindowThread;
    }
    // The window's events turn meanwhile.
    bool waitBegun(int stores) const
    {
        return QTest::qWaitFor([this, stores] { return begun() >= stores; }, TestWait::Ms);
    }

private:
    // Shared with the writer's thread, which may still be leaving the hook.
    struct State
    {
        mutable std::mutex mutex;
        std::condition_variable changed;
        int begun = 0;
        bool onWindowThread = false;
        bool goes = false;
    };
    ProfileFileWriter* m_writer;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
