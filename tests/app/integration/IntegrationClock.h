#pragma once

#include "Clock.h"

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <functional>

// The clock of the tests that run the whole program. The program's own threads
// run (enumeration, request worker, transports), so no wait may spin: each sleep
// gives the thread up for a sliver of real time, which keeps a poll loop cheap,
// and returns without moving the clock. The clock's time moves only when the test
// advances it, so timers on the clock fire when the test says so.
//
// A test can hold every sleep of at least a given length (the request worker's
// wait before it reads firmware versions) until a condition of its own holds.
// A held wait that the program can wake (waitMs) also ends when it is woken.
class IntegrationClock : public Clock
{
public:
    qint64 elapsedNs() const override;
    void busyWaitUs(qint64 microseconds) override;
    void sleepMs(int milliseconds) override;
    bool waitMs(QWaitCondition& condition, QMutex& mutex, int milliseconds) override;

    void advanceMs(int milliseconds);

    // Sleeps of at least `milliseconds` wait until `release` answers true (asked
    // from the sleeping thread, a few times a millisecond); a hold that is never
    // released ends after `limitMs` of real time, so that a broken program fails
    // instead of hanging. `release` of a held waitMs is asked with the waiter's
    // mutex held: it must not take that mutex.
    void holdSleeps(int milliseconds, std::function<bool()> release, int limitMs = 5000);
    void stopHolding();
    // How many sleeps have been held so far, whether one is held right now, and
    // how many held sleeps lasted until their limit.
    int heldSleeps() const;
    bool isHolding() const;
    int expiredHolds() const;

private:
    // The hold that applies to a sleep of this length (no release: none).
    bool holdFor(int milliseconds, std::function<bool()>* release, int* limitMs) const;
    // Holds the calling thread until `release` answers true, the hold stops,
    // `waitBriefly` (one short wait) reports a wake or `limitMs` passes. True
    // when woken.
    bool hold(const std::function<bool()>& release, int limitMs, const std::function<bool()>& waitBriefly);

    std::atomic<qint64> m_nowNs{0};
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    int m_holdFromMs = -1;
    std::function<bool()> m_release;
    int m_limitMs = 0;
    std::atomic<int> m_held{0};
    std::atomic<int> m_expired{0};
    std::atomic<bool> m_holding{false};
};
