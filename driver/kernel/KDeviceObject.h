#pragma once
// A device object as the driver's frame sees it: the registry keys the system
// keeps for it (the driver's software key, the hardware key) and its Plug and
// Play properties. The USB stack's objects below it come with the bus.
#include "KernelRegistry.h"

#include <string>

struct KDeviceObject
{
    // Full registry paths of the device's software key (of the driver) and hardware key.
    std::string driverKeyPath;
    std::string hardwareKeyPath;
    // The hardware identifiers: strings each ended by a zero, the list by a second zero.
    std::u16string hardwareIds;
};

enum class KDeviceProperty { HardwareId };

// Opens the driver's software key of the device (all access).
NTSTATUS OpenDriverRegistryKey(KDeviceObject* device, KRegistryKey* key);
// Opens the device's hardware key with the access given.
NTSTATUS OpenDeviceRegistryKey(KDeviceObject* device, KRegistryAccess access, KRegistryKey* key);
// Copies a property into the buffer: STATUS_BUFFER_TOO_SMALL (with the length
// it needs) when it does not fit.
NTSTATUS GetDeviceProperty(KDeviceObject* device, KDeviceProperty property, void* buffer, uint32_t length,
    uint32_t* resultLength);
