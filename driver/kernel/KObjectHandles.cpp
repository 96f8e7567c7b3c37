#include "KObjectHandles.h"

#include "KernelPool.h"

#include <map>
#include <mutex>

namespace {

constexpr uint32_t objectTag = PoolTag("ObjH");

// The object's block: its header, then the event the driver is handed.
struct KObjectHeader
{
    KEvent event;
    KObjectType type;
    int handles = 0;
    int driverReferences = 0;
};

struct HandleEntry
{
    KObjectHeader* object;
    uint32_t access;
};

struct HandleState
{
    std::mutex lock;
    uint64_t next = 0x104;
    std::map<uint64_t, HandleEntry> handles;
    std::map<KEvent*, KObjectHeader*> objects;
};

HandleState& handleState()
{
    static HandleState handles;
    return handles;
}

void destroyIfUnused(KObjectHeader* object)
{
    if (object->handles || object->driverReferences)
        return;
    handleState().objects.erase(&object->event);
    object->~KObjectHeader();
    ExFreePoolWithTag(object, objectTag);
}

uint64_t createObject(KObjectType type, uint32_t access, KEvent::Type eventType)
{
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(KObjectHeader), objectTag);
    if (!block)
        return 0;
    auto* object = new (block) KObjectHeader{KEvent(eventType, false), type, 1, 0};
    std::lock_guard<std::mutex> guard(handleState().lock);
    const uint64_t handle = handleState().next;
    handleState().next += 4;
    handleState().handles[handle] = HandleEntry{object, access};
    handleState().objects[&object->event] = object;
    return handle;
}

} // namespace

NTSTATUS ObReferenceObjectByHandle(uint64_t handle, uint32_t desiredAccess, KObjectType type, KProcessorMode mode,
    void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    *object = nullptr;
    std::lock_guard<std::mutex> guard(handleState().lock);
    auto it = handleState().handles.find(handle);
    if (it == handleState().handles.end())
        return STATUS_INVALID_HANDLE;
    KObjectHeader* header = it->second.object;
    if (header->type != type)
        return STATUS_OBJECT_TYPE_MISMATCH;
    if (mode == KProcessorMode::UserMode && (it->second.access & desiredAccess) != desiredAccess)
        return STATUS_ACCESS_DENIED;
    ++header->driverReferences;
    *object = &header->event;
    return STATUS_SUCCESS;
}

void ObDereferenceObject(void* object)
{
    std::lock_guard<std::mutex> guard(handleState().lock);
    auto it = handleState().objects.find(static_cast<KEvent*>(object));
    if (it == handleState().objects.end() || it->second->driverReferences == 0)
        return;
    --it->second->driverReferences;
    destroyIfUnused(it->second);
}

bool KeSetEvent(KEvent* event, int32_t, bool) { return event ? event->set() : false; }

void KeClearEvent(KEvent* event)
{
    if (event)
        event->clear();
}

uint64_t KObjectHandles::createEvent(uint32_t access, KEvent::Type type)
{
    return createObject(KObjectType::Event, access, type);
}

uint64_t KObjectHandles::createSemaphore(uint32_t access)
{
    return createObject(KObjectType::Semaphore, access, KEvent::Type::Synchronization);
}

KEvent* KObjectHandles::event(uint64_t handle)
{
    std::lock_guard<std::mutex> guard(handleState().lock);
    auto it = handleState().handles.find(handle);
    return it == handleState().handles.end() || it->second.object->type != KObjectType::Event ? nullptr
                                                                                          : &it->second.object->event;
}

NTSTATUS KObjectHandles::closeHandle(uint64_t handle)
{
    std::lock_guard<std::mutex> guard(handleState().lock);
    auto it = handleState().handles.find(handle);
    if (it == handleState().handles.end())
        return STATUS_INVALID_HANDLE;
    KObjectHeader* object = it->second.object;
    handleState().handles.erase(it);
    --object->handles;
    destroyIfUnused(object);
    return STATUS_SUCCESS;
}

size_t KObjectHandles::driverReferences()
{
    std::lock_guard<std::mutex> guard(handleState().lock);
    size_t count = 0;
    for (const auto& entry : handleState().objects)
        count += entry.second->driverReferences;
    return count;
}

size_t KObjectHandles::liveObjects()
{
    std::lock_guard<std::mutex> guard(handleState().lock);
    return handleState().objects.size();
}

void KObjectHandles::reset()
{
    std::lock_guard<std::mutex> guard(handleState().lock);
    handleState().handles.clear();
    handleState().objects.clear();
}
