#pragma once
// The driver's registry settings: the values of the "Settings" subkey of the
// driver's software key (and of its subkeys), the values of the device's
// hardware key, and values under a full registry path. Each call opens and
// closes its keys and runs at passive level.
#include "KDeviceObject.h"
#include "NtStatus.h"

#include <cstdint>

// The modes of the access operations.
constexpr uint32_t SettingsRead = 1;
constexpr uint32_t SettingsWrite = 2;

// The value in "Settings" (subkey: none) or in the named subkey of
// "Settings". Mode 1 reads into data (STATUS_UNSUCCESSFUL when the stored data
// is longer than size, nothing copied), mode 2 writes size bytes of the type
// (REG_SZ, REG_BINARY or REG_DWORD; another type is STATUS_UNSUCCESSFUL), any
// other mode does nothing.
NTSTATUS AccessSettingsKeyValue(KDeviceObject* device, uint32_t mode, const char* subkey, const char* valueName,
    uint32_t valueType, void* data, uint32_t size);
// The REG_BINARY value of that name in "Settings".
NTSTATUS AccessSettingsValue(KDeviceObject* device, uint32_t mode, void* data, uint32_t size, const char* valueName);
// The same for the value named by the prefix and the index ("Gain3").
NTSTATUS AccessSettingsValueIndexed(KDeviceObject* device, uint32_t mode, void* data, uint32_t size,
    const char* prefix, int index);
// Reads a value of the device's hardware key (read access only).
NTSTATUS ReadDeviceKeyValue(KDeviceObject* device, const char* valueName, uint32_t size, void* data);
// Creates the key at the full path; with a value name reads it (mode 1) or
// writes it (any other mode). A write stores size + 2 bytes: the caller's size
// bytes and a terminating wide zero added here.
NTSTATUS WriteRegistryPathValue(const char* fullKeyPath, const char* valueName, uint32_t size, void* data,
    uint32_t mode, uint32_t valueType);
