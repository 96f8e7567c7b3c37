#include "KDeviceObject.h"

#include <cstring>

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
    std::u16string list = device->hardwareIds;
    if (list.empty() || list.back() != 0)
        list.push_back(0);
    list.push_back(0);
    const uint32_t needed = static_cast<uint32_t>(list.size() * sizeof(char16_t));
    if (resultLength)
        *resultLength = needed;
    if (length < needed)
        return STATUS_BUFFER_TOO_SMALL;
    std::memcpy(buffer, list.data(), needed);
    return STATUS_SUCCESS;
}
