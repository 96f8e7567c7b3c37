#pragma once
// A callback object known by name ("\Callback\PowerState"): parts of the
// system notify it, and the driver registers routines that are then called
// with the notification's two arguments. The kernel environment starts with none.
#include "NtStatus.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

using NamedCallbackRoutine = void (*)(void* context, void* argument1, void* argument2);

class KNamedCallback
{
public:
    // The object of that name (compared without regard to case); create makes
    // a missing one, else a missing one is STATUS_OBJECT_NAME_NOT_FOUND.
    static NTSTATUS open(const std::string& name, bool create, KNamedCallback** out);
    // Forgets every object; registrations left are reported as broken rules.
    static void reset();

    // Returns the registration to pass to unregisterCallback (never 0).
    uintptr_t registerCallback(NamedCallbackRoutine routine, void* context);
    void unregisterCallback(uintptr_t registration);
    // Calls every registered routine, in the order they were registered.
    void notify(void* argument1, void* argument2);
    size_t registrations() const;

private:
    struct Registration
    {
        uintptr_t id;
        NamedCallbackRoutine routine;
        void* context;
    };
    mutable std::mutex m_lock;
    std::vector<Registration> m_registrations;
    uintptr_t m_nextId = 1;
};
