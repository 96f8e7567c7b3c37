#include "KNamedCallback.h"

#include "KernelChecks.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

namespace {
std::mutex& objectsLock()
{
    static std::mutex lock;
    return lock;
}
std::map<std::string, std::unique_ptr<KNamedCallback>>& objects()
{
    static std::map<std::string, std::unique_ptr<KNamedCallback>> byName;
    return byName;
}
} // namespace

NTSTATUS KNamedCallback::open(const std::string& name, bool create, KNamedCallback** out)
{
    *out = nullptr;
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::lock_guard<std::mutex> guard(objectsLock());
    auto found = objects().find(key);
    if (found == objects().end()) {
        if (!create)
            return STATUS_OBJECT_NAME_NOT_FOUND;
        found = objects().emplace(key, std::make_unique<KNamedCallback>()).first;
    }
    *out = found->second.get();
    return STATUS_SUCCESS;
}

void KNamedCallback::reset()
{
    std::map<std::string, std::unique_ptr<KNamedCallback>> old;
    {
        std::lock_guard<std::mutex> guard(objectsLock());
        old.swap(objects());
    }
    for (const auto& entry : old) {
        if (entry.second->registrations() != 0)
            KernelChecks::violation("callback " + entry.first + " still has registrations");
    }
}

uintptr_t KNamedCallback::registerCallback(NamedCallbackRoutine routine, void* context)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const uintptr_t id = m_nextId++;
    m_registrations.push_back({id, routine, context});
    return id;
}

void KNamedCallback::unregisterCallback(uintptr_t registration)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto before = m_registrations.size();
    m_registrations.erase(std::remove_if(m_registrations.begin(), m_registrations.end(),
                              [registration](const Registration& entry) { return entry.id == registration; }),
        m_registrations.end());
    if (m_registrations.size() == before)
        KernelChecks::violation("callback registration removed that was not there");
}

void KNamedCallback::notify(void* argument1, void* argument2)
{
    // Streams notify on every transfer at dispatch level: a few registrations
    // (one per client) are copied without touching the heap.
    constexpr size_t inline_ = 8;
    Registration few[inline_];
    std::vector<Registration> many;
    size_t count = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        count = m_registrations.size();
        if (count <= inline_)
            std::copy(m_registrations.begin(), m_registrations.end(), few);
        else
            many = m_registrations;
    }
    const Registration* current = count <= inline_ ? few : many.data();
    for (size_t i = 0; i < count; ++i)
        current[i].routine(current[i].context, argument1, argument2);
}

size_t KNamedCallback::registrations() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_registrations.size();
}
