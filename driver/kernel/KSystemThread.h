#pragma once
// A system thread of the driver: its routine runs at passive level, and the
// thread object is signalled when the routine returns, so its owner waits
// for it (KeWaitForSingleObject) before it frees what the routine uses.
#include "KDispatcher.h"

#include <thread>

class KSystemThread;
using SystemThreadRoutine = void (*)(void* context);

class KSystemThread : public KDispatcherObject
{
public:
    KSystemThread() = default;
    // Ending the object while its routine still runs is a broken rule; the
    // object then waits for the routine to return.
    ~KSystemThread() override;
    KSystemThread(const KSystemThread&) = delete;
    KSystemThread& operator=(const KSystemThread&) = delete;

    // Starts the routine on a thread of its own; false when it runs already.
    bool start(SystemThreadRoutine routine, void* context);
    // The scheduling priority the driver asked for (kept, not applied); the
    // kernel's priorities run from 0 to 31, 16 and above being real-time.
    void setPriority(int priority);
    int priority() const;
    bool hasEnded() const;

    bool signaledForCaller() const override { return m_ended; }
    void acquireForCaller() override {}

private:
    std::thread m_thread;
    bool m_started = false;
    bool m_ended = false; // guarded by the dispatcher lock
    int m_priority = 8;
};

// Sets the thread's priority and returns the one before; a priority outside
// 0..31 is a broken rule and leaves the thread as it was.
int KeSetPriorityThread(KSystemThread* thread, int priority);
