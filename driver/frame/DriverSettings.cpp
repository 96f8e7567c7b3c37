#include "DriverSettings.h"

#include "KernelPool.h"
#include "KernelRegistry.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t settingsBufferTag = PoolTag("PcCr");
constexpr uint32_t deviceKeyBufferTag = PoolTag("pmet");
constexpr uint32_t pathValueTag = PoolTag("hlep");
// Room for the value's information in front of its data.
constexpr uint32_t queryHeadroom = 16;

// Reads the value into data when it fits size: the buffer holds size + 16
// bytes, enough for the information header and the data.
NTSTATUS readFitting(KRegistryKey key, const char* valueName, void* data, uint32_t size, uint32_t tag)
{
    const uint32_t length = size + queryHeadroom;
    auto* buffer = static_cast<unsigned char*>(ExAllocatePoolWithTag(PoolType::Paged, length, tag));
    if (!buffer)
        return STATUS_INSUFFICIENT_RESOURCES;
    uint32_t needed = 0;
    NTSTATUS status = KernelRegistry::queryValue(key, valueName, buffer, length, &needed);
    if (status == STATUS_BUFFER_OVERFLOW || status == STATUS_BUFFER_TOO_SMALL) {
        status = STATUS_UNSUCCESSFUL;
    } else if (NT_SUCCESS(status)) {
        const auto* information = reinterpret_cast<const KRegistryValueInformation*>(buffer);
        if (information->dataLength > size)
            status = STATUS_UNSUCCESSFUL;
        else if (information->dataLength)
            std::memcpy(data, buffer + sizeof(KRegistryValueInformation), information->dataLength);
    }
    ExFreePoolWithTag(buffer, tag);
    return status;
}

// The length of the value's data, for a buffer of that size + 16.
NTSTATUS storedSize(KRegistryKey key, const char* valueName, uint32_t* dataLength)
{
    KRegistryValueInformation information{};
    uint32_t needed = 0;
    const NTSTATUS status = KernelRegistry::queryValue(key, valueName, &information, sizeof information, &needed);
    if (!NT_SUCCESS(status) && status != STATUS_BUFFER_OVERFLOW)
        return status;
    *dataLength = information.dataLength;
    return STATUS_SUCCESS;
}
} // namespace

NTSTATUS AccessSettingsKeyValue(KDeviceObject* device, uint32_t mode, const char* subkey, const char* valueName,
    uint32_t valueType, void* data, uint32_t size)
{
    if (valueType != REG_SZ && valueType != REG_BINARY && valueType != REG_DWORD)
        return STATUS_UNSUCCESSFUL;
    KRegistryKey driverKey = nullptr;
    NTSTATUS status = OpenDriverRegistryKey(device, &driverKey);
    if (!NT_SUCCESS(status))
        return status;
    KRegistryKey settings = nullptr;
    KRegistryKey child = nullptr;
    status = KernelRegistry::openKey(&settings, driverKey, "Settings", KRegistryAccess::All, true);
    if (NT_SUCCESS(status) && subkey)
        status = KernelRegistry::openKey(&child, settings, subkey, KRegistryAccess::All, true);
    if (NT_SUCCESS(status)) {
        KRegistryKey target = child ? child : settings;
        if (mode == SettingsRead)
            status = readFitting(target, valueName, data, size, settingsBufferTag);
        else if (mode == SettingsWrite)
            status = KernelRegistry::setValue(target, valueName, valueType, data, size);
    }
    KernelRegistry::closeKey(child);
    KernelRegistry::closeKey(settings);
    KernelRegistry::closeKey(driverKey);
    return status;
}

NTSTATUS AccessSettingsValue(KDeviceObject* device, uint32_t mode, void* data, uint32_t size, const char* valueName)
{
    return AccessSettingsKeyValue(device, mode, nullptr, valueName, REG_BINARY, data, size);
}

NTSTATUS AccessSettingsValueIndexed(KDeviceObject* device, uint32_t mode, void* data, uint32_t size,
    const char* prefix, int index)
{
    char name[51];
    std::snprintf(name, sizeof name, "%s%d", prefix, index);
    return AccessSettingsValue(device, mode, data, size, name);
}

NTSTATUS ReadDeviceKeyValue(KDeviceObject* device, const char* valueName, uint32_t size, void* data)
{
    KRegistryKey key = nullptr;
    NTSTATUS status = OpenDeviceRegistryKey(device, KRegistryAccess::Read, &key);
    if (!NT_SUCCESS(status))
        return status;
    uint32_t dataLength = 0;
    status = storedSize(key, valueName, &dataLength);
    if (NT_SUCCESS(status))
        status = dataLength > size ? STATUS_UNSUCCESSFUL : readFitting(key, valueName, data, dataLength, deviceKeyBufferTag);
    KernelRegistry::closeKey(key);
    return status;
}

NTSTATUS WriteRegistryPathValue(const char* fullKeyPath, const char* valueName, uint32_t size, void* data,
    uint32_t mode, uint32_t valueType)
{
    KRegistryKey key = nullptr;
    NTSTATUS status = KernelRegistry::openKey(&key, nullptr, fullKeyPath ? fullKeyPath : "", KRegistryAccess::All, true);
    if (!NT_SUCCESS(status))
        return status;
    if (valueName && *valueName) {
        if (mode == SettingsRead) {
            uint32_t dataLength = 0;
            status = storedSize(key, valueName, &dataLength);
            if (NT_SUCCESS(status))
                status = dataLength > size ? STATUS_UNSUCCESSFUL : readFitting(key, valueName, data, dataLength, pathValueTag);
        } else {
            // The stored value ends with a wide zero, which is added here
            // rather than read from beyond the caller's data.
            const uint32_t length = size + 2;
            auto* buffer = static_cast<unsigned char*>(ExAllocatePoolWithTag(PoolType::Paged, length, pathValueTag));
            if (!buffer) {
                status = STATUS_INSUFFICIENT_RESOURCES;
            } else {
                if (size)
                    std::memcpy(buffer, data, size);
                buffer[size] = 0;
                buffer[size + 1] = 0;
                status = KernelRegistry::setValue(key, valueName, valueType, buffer, length);
                ExFreePoolWithTag(buffer, pathValueTag);
            }
        }
    }
    KernelRegistry::closeKey(key);
    return status;
}
