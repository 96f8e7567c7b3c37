#pragma once

#include "Clock.h"
// By its path: the station screenshot program, which is not a test, uses this clock too.
#include "TestWait.h"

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
// A held wait that the program can wake (waitMs) also ends when it is woken. It
// waits on the program's condition a millisecond at a time and then returns as
// if woken, so that the caller checks its own condition: a wake that comes just
// as such a short wait ends is lost to the waiter (the wait reports its time as
// over), and a loaded machine makes that likely. The caller's next wait on the
// same condition, with no other sleep of its thread between, goes on with the
// same hold.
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
    void holdSleeps(int milliseconds, std::function<bool()> release, int limitMs = TestWait::Ms);
    void stopHolding();
    // How many sleeps have been held so far, whether one is held right now, and
    // how many held sleeps lasted until their limit.
    int heldSleeps() const;
    bool isHolding() const;
    int expiredHolds() const;

private:
    // The hold that applies to a sleep of this length (no release: none).
    bool holdFor(int milliseconds, std::function<bool()>* release, int* limitMs) const;
    // Holds the calling thread until `release` answers true, the hold stops or
    // `limitMs` passes.
    void hold(const std::function<bool()>& release, int limitMs);
    // The calling thread's held wait on `condition`, one short wait of it: true
    // when the caller is to check its condition and wait again, false when the
    // hold is over (released, stopped or expired).
    bool holdWait(QWaitCondition& condition, QMutex& mutex, const std::function<bool()>& release, int limitMs);
    // The calling thread's held wait, if one goes on, ends.
    void endHeldWait();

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
