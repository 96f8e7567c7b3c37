#pragma once
// An event: a notification event stays signalled until cleared and releases
// every waiter; a synchronization event releases one waiter and clears itself.
#include "KDispatcher.h"

class KEvent : public KDispatcherObject
{
public:
    enum class Type { Notification, Synchronization };

    explicit KEvent(Type type = Type::Notification, bool signaled = false);

    // Signals the event; returns whether it was signalled before.
    bool set();
    void clear();
    bool isSignaled() const;

    bool signaledForCaller() const override;
    void acquireForCaller() override;

private:
    const Type m_type;
    bool m_signaled;
};
