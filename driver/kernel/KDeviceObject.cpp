/*
 * Links device objects into stacks through AttachedDevice and serves their registry keys and
 * properties. Attaching and referencing first climb to the top object, while detaching works on
 * the lower object that attaching returned. String properties sit in each device's own map, under
 * one lock shared by all devices.
 */
#include "KDeviceObject.h"

#include <cstdio>
#include <cstring>
#include <mutex>

NTSTATUS OpenDriverRegistryKey(KDeviceObject* device, KRegistryKey* key)
{
    *key = nullptr;
    if (!device || device->driverKeyPath.empty())
        return STATUS_INVALID_PARAMETER;
    return KernelRegistry::openKey(key, nullptr, device->driverKeyPath, KRegistryAccess::All, true);
}

NTSTATUS OpenDeviceRegistryKey(KDeviceObject* device, KRegistryAccess access, KRegistryKey* key)
{
    *key = nullptr;
    if (!device || device->hardwareKeyPath.empty())
        return STATUS_INVALID_PARAMETER;
    return KernelRegistry::openKey(key, nullptr, device->hardwareKeyPath, access, false);
}

NTSTATUS GetDeviceProperty(KDeviceObject* device, KDeviceProperty property, void* buffer, uint32_t length,
    uint32_t* resultLength)
{
    if (!device || property != KDeviceProperty::HardwareId)
        return STATUS_INVALID_PARAMETER;
    // The copy is given its closing zeros here: a two-character identifier becomes four units, so
    // 8 bytes, whether or not it was stored with its own zero.
    std::u16string list = device->hardwareIds;
    if (list.empty() || list.back() != 0)
        list.push_back(0);
    list.push_back(0);
    const uint32_t needed = static_cast<uint32_t>(list.size() * sizeof(char16_t));
    // The length is stored before the size check, so a call with length 0 learns it without
    // touching the buffer.
    if (resultLength)
        *resultLength = needed;
    if (length < needed)
        return STATUS_BUFFER_TOO_SMALL;
    std::memcpy(buffer, list.data(), needed);
    return STATUS_SUCCESS;
}

namespace {
std::mutex propertyLock;

// GUID has no ordering, so the map key uses this text; its 36 characters and the ending zero fit
// the 40.
std::string setName(const GUID& set)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", set.Data1, set.Data2,
        set.Data3, set.Data4[0], set.Data4[1], set.Data4[2], set.Data4[3], set.Data4[4], set.Data4[5], set.Data4[6],
        set.Data4[7]);
    return text;
}
} // namespace

KDeviceObject* IoAttachDeviceToDeviceStack(KDeviceObject* device, KDeviceObject* target)
{
    if (!device || !target)
        return nullptr;
    // The new object goes above the current top, which need not be target: on a top with StackSize
    // 2 it gets 3.
    KDeviceObject* top = IoGetAttachedDevice(target);
    top->AttachedDevice = device;
    device->StackSize = static_cast<int8_t>(top->StackSize + 1);
    return top;
}

KDeviceObject* IoGetAttachedDevice(KDeviceObject* device)
{
    while (device && device->AttachedDevice)
        device = device->AttachedDevice;
    return device;
}

NTSTATUS SetDevicePropertyString(KDeviceObject* device, const KDevicePropertyKey& key, const char16_t* value,
    uint32_t sizeInBytes)
{
    if (!device || !value || sizeInBytes < sizeof(char16_t) || sizeInBytes % sizeof(char16_t) != 0)
        return STATUS_INVALID_PARAMETER;
    const size_t units = sizeInBytes / sizeof(char16_t);
    if (value[units - 1] != 0)
        return STATUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(propertyLock);
    // The size counts the ending zero, which is not stored: "ab" comes in as 6 bytes, so 3 units,
    // and is kept as 2.
    device->stringProperties[{setName(key.set), key.id}] = std::u16string(value, units - 1);
    return STATUS_SUCCESS;
}

std::u16string DevicePropertyString(KDeviceObject* device, const KDevicePropertyKey& key)
{
    std::lock_guard<std::mutex> guard(propertyLock);
    const auto found = device->stringProperties.find({setName(key.set), key.id});
    return found == device->stringProperties.end() ? std::u16string() : found->second;
}

// The reference belongs to the returned top object, so that pointer, not the argument, goes to
// ObDereferenceObject().
KDeviceObject* IoGetAttachedDeviceReference(KDeviceObject* device)
{
    KDeviceObject* top = IoGetAttachedDevice(device);
    if (top)
        __atomic_add_fetch(&top->ReferenceCount, 1, __ATOMIC_SEQ_CST);
    return top;
}

void ObDereferenceObject(KDeviceObject* device)
{
    if (device)
        __atomic_sub_fetch(&device->ReferenceCount, 1, __ATOMIC_SEQ_CST);
}

void IoDetachDevice(KDeviceObject* lowerDevice)
{
    if (lowerDevice)
        lowerDevice->AttachedDevice = nullptr;
}

void IoDeleteDevice(KDeviceObject* device)
{
    if (device)
        device->deletePending = true;
}
