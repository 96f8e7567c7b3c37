#pragma once
// A kernel mutex: owned by one thread, which may take it again (each take
// needs its release); a wait for it by another thread blocks until the last
// release. Releasing a mutex the caller does not own is a broken rule.
#include "KDispatcher.h"

#include <thread>

class KMutex : public KDispatcherObject
{
public:
    explicit KMutex(unsigned level = 0);
    ~KMutex() override;

    // Releases one take; returns false (and reports the rule) when the caller is no owner.
    bool release();
    bool ownedByCaller() const;
    unsigned level() const { return m_level; }

    bool signaledForCaller() const override;
    void acquireForCaller() override;

private:
    const unsigned m_level;
    std::thread::id m_owner;
    unsigned m_count = 0;
};
