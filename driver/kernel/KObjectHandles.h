#pragma once
// Handles of a client's process and the objects behind them. A client (the
// ASIO host in a test) creates an event and gets a handle with the access it
// asked for; the driver references the object by handle with the access and
// object type it needs, the way it must for any handle a request carries, and
// dereferences it when done. The object lives while a handle or a reference
// holds it; its block is pool memory, so a reference never given back shows
// as a live block when the test ends.
#include "KEvent.h"
#include "KMemoryDescriptorList.h"
#include "NtStatus.h"

#include <cstdint>

constexpr uint32_t EVENT_QUERY_STATE = 0x0001;
constexpr uint32_t EVENT_MODIFY_STATE = 0x0002;
constexpr uint32_t SYNCHRONIZE = 0x00100000;
constexpr uint32_t EVENT_ALL_ACCESS = 0x001F0003;

enum class KObjectType { Event, Semaphore };

// References the object of a handle: STATUS_INVALID_HANDLE for a handle the
// process does not hold (a kernel handle from user mode included),
// STATUS_OBJECT_TYPE_MISMATCH for another type, STATUS_ACCESS_DENIED when a
// user-mode caller's handle lacks the access. On success *object holds one
// reference (for an event, the KEvent).
NTSTATUS ObReferenceObjectByHandle(uint64_t handle, uint32_t desiredAccess, KObjectType type, KProcessorMode mode,
    void** object);
void ObDereferenceObject(void* object);
// Sets an event with a priority increment (the increment changes nothing here).
bool KeSetEvent(KEvent* event, int32_t increment, bool wait);
void KeClearEvent(KEvent* event);

class KObjectHandles
{
public:
    // A client's new object with a handle granting access; 0 when out of memory.
    static uint64_t createEvent(uint32_t access, KEvent::Type type = KEvent::Type::Synchronization);
    static uint64_t createSemaphore(uint32_t access);
    // The client's view of its event (null for a closed or other handle).
    static KEvent* event(uint64_t handle);
    // Closes the handle; the object goes with its last reference.
    static NTSTATUS closeHandle(uint64_t handle);
    // References the driver holds now on all objects.
    static size_t driverReferences();
    static size_t liveObjects();
    static void reset();
};
