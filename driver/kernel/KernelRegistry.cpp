#include "KernelRegistry.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

struct KRegistryKeyHandle
{
    std::string path; // canonical
    KRegistryAccess access;
};

namespace {
struct RegistryState
{
    std::mutex lock;
    // canonical key path -> canonical value name -> value
    std::map<std::string, std::map<std::string, KernelRegistry::Value>> keys;
    size_t handles = 0;
};
RegistryState& registry()
{
    static RegistryState state;
    return state;
}

// Upper case, one separator between the names, none at either end.
std::string canonical(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == '\\') {
            if (!out.empty() && out.back() != '\\')
                out += '\\';
            continue;
        }
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

std::string upper(const std::string& name)
{
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}
} // namespace

NTSTATUS KernelRegistry::openKey(KRegistryKey* key, KRegistryKey parent, const std::string& path,
    KRegistryAccess access, bool create)
{
    *key = nullptr;
    std::string full = canonical(path);
    if (parent)
        full = full.empty() ? parent->path : parent->path + "\\" + full;
    if (full.empty())
        return STATUS_OBJECT_NAME_INVALID;
    RegistryState& state = registry();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.keys.count(full)) {
        if (!create)
            return STATUS_OBJECT_NAME_NOT_FOUND;
        // Creating a key creates the keys above it.
        for (size_t at = full.find('\\'); at != std::string::npos; at = full.find('\\', at + 1))
            state.keys[full.substr(0, at)];
        state.keys[full];
    }
    *key = new KRegistryKeyHandle{full, access};
    ++state.handles;
    return STATUS_SUCCESS;
}

void KernelRegistry::closeKey(KRegistryKey key)
{
    if (!key)
        return;
    {
        std::lock_guard<std::mutex> guard(registry().lock);
        --registry().handles;
    }
    delete key;
}

NTSTATUS KernelRegistry::queryValue(KRegistryKey key, const std::string& name, void* buffer, uint32_t length,
    uint32_t* resultLength)
{
    RegistryState& state = registry();
    std::lock_guard<std::mutex> guard(state.lock);
    const auto found = state.keys.find(key->path);
    if (found == state.keys.end())
        return STATUS_OBJECT_NAME_NOT_FOUND;
    const auto value = found->second.find(upper(name));
    if (value == found->second.end())
        return STATUS_OBJECT_NAME_NOT_FOUND;
    const uint32_t dataLength = static_cast<uint32_t>(value->second.data.size());
    const uint32_t needed = sizeof(KRegistryValueInformation) + dataLength;
    if (resultLength)
        *resultLength = needed;
    if (length < sizeof(KRegistryValueInformation))
        return STATUS_BUFFER_TOO_SMALL;
    auto* information = static_cast<KRegistryValueInformation*>(buffer);
    information->type = value->second.type;
    information->dataLength = dataLength;
    if (length < needed)
        return STATUS_BUFFER_OVERFLOW;
    if (dataLength)
        std::memcpy(information + 1, value->second.data.data(), dataLength);
    return STATUS_SUCCESS;
}

NTSTATUS KernelRegistry::setValue(KRegistryKey key, const std::string& name, uint32_t type, const void* data,
    uint32_t size)
{
    if (key->access != KRegistryAccess::All)
        return STATUS_ACCESS_DENIED;
    RegistryState& state = registry();
    std::lock_guard<std::mutex> guard(state.lock);
    const auto found = state.keys.find(key->path);
    if (found == state.keys.end())
        return STATUS_OBJECT_NAME_NOT_FOUND;
    Value& value = found->second[upper(name)];
    value.name = name;
    value.type = type;
    const auto* bytes = static_cast<const uint8_t*>(data);
    value.data.assign(bytes, bytes + (bytes ? size : 0));
    return STATUS_SUCCESS;
}

void KernelRegistry::reset()
{
    std::lock_guard<std::mutex> guard(registry().lock);
    registry().keys.clear();
}

size_t KernelRegistry::openHandles()
{
    std::lock_guard<std::mutex> guard(registry().lock);
    return registry().handles;
}

bool KernelRegistry::keyExists(const std::string& fullPath)
{
    std::lock_guard<std::mutex> guard(registry().lock);
    return registry().keys.count(canonical(fullPath)) != 0;
}

bool KernelRegistry::value(const std::string& fullPath, const std::string& name, Value* out)
{
    std::lock_guard<std::mutex> guard(registry().lock);
    const auto found = registry().keys.find(canonical(fullPath));
    if (found == registry().keys.end())
        return false;
    const auto value = found->second.find(upper(name));
    if (value == found->second.end())
        return false;
    *out = value->second;
    return true;
}

void KernelRegistry::setValue(const std::string& fullPath, const std::string& name, uint32_t type,
    const std::vector<uint8_t>& data)
{
    KRegistryKey key = nullptr;
    if (NT_SUCCESS(openKey(&key, nullptr, fullPath, KRegistryAccess::All, true))) {
        setValue(key, name, type, data.data(), static_cast<uint32_t>(data.size()));
        closeKey(key);
    }
}

std::vector<std::string> KernelRegistry::keys()
{
    std::lock_guard<std::mutex> guard(registry().lock);
    std::vector<std::string> out;
    for (const auto& entry : registry().keys)
        out.push_back(entry.first);
    return out;
}
