#pragma once
// A timer on the virtual clock: it is signalled when its due time passes (and
// stays so until it is set again); a periodic timer falls due again after each
// period. Its DPC, when given, runs each time it falls due.
#include "KDispatcher.h"

class KDpc;

class KTimer : public KDispatcherObject
{
public:
    KTimer() = default;
    ~KTimer() override;
    KTimer(const KTimer&) = delete;
    KTimer& operator=(const KTimer&) = delete;

    // Sets the timer to fall due after the relative time and then every period
    // (0: once); returns whether it was set before.
    bool set(int64_t dueTime, int64_t period = 0, KDpc* dpc = nullptr);
    // Takes the timer off the clock; returns whether it was set.
    bool cancel();
    bool isSignaled() const;
    // Whether the timer is on the clock (due once more, or periodic).
    bool isSet() const;

    bool signaledForCaller() const override { return m_signaled; }
    void acquireForCaller() override {}

private:
    friend class VirtualClock;
    int64_t m_due = 0;
    int64_t m_period = 0;
    KDpc* m_dpc = nullptr;
    bool m_signaled = false;
    bool m_set = false;
};
