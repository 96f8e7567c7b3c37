#pragma once
// A device object as the driver's frame sees it: the registry keys the system
// keeps for it (the driver's software key, the hardware key) and its Plug and
// Play properties, its place in a device stack and the driver that serves
// the requests sent to it. The USB stack's objects below it come with the bus.
#include "Guid.h"
#include "KernelRegistry.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct KDeviceObject;
struct KDriverObject;
struct KIrp;

// The driver of a device object: IoCallDriver hands it each request.
class KIrpDispatch
{
public:
    virtual ~KIrpDispatch() = default;
    virtual NTSTATUS dispatch(KDeviceObject* device, KIrp* irp) = 0;
};

// A device property of a property set ({set} n).
struct KDevicePropertyKey
{
    GUID set;
    uint32_t id;
};

struct KDeviceObject
{
    // The driver that serves requests sent to this object; a request to an
    // object without one is completed with STATUS_INVALID_DEVICE_REQUEST.
    KIrpDispatch* dispatch = nullptr;
    // Locations a request needs to pass this object and those below it.
    int8_t StackSize = 1;
    // The object attached on top of this one in its stack (null at the top).
    KDeviceObject* AttachedDevice = nullptr;

    // Full registry paths of the device's software key (of the driver) and hardware key.
    std::string driverKeyPath;
    std::string hardwareKeyPath;
    // The hardware identifiers: strings each ended by a zero, the list by a second zero.
    std::u16string hardwareIds;

    // The string properties set on the device (friendly name, manufacturer).
    std::map<std::pair<std::string, uint32_t>, std::u16string> stringProperties;

    // The driver's own memory of a device object it created (null for the bus's objects).
    void* DeviceExtension = nullptr;
    KDriverObject* DriverObject = nullptr;
    // The name the I/O manager knows the object by (interface links are built from it).
    std::u16string deviceName;
    // References taken with IoGetAttachedDeviceReference, given back with ObDereferenceObject.
    int32_t ReferenceCount = 0; // changed with atomic operations
    // Set by IoDeleteDevice: the object goes once the request that removed it has returned.
    bool deletePending = false;
    void (*deleteRoutine)(KDeviceObject* device) = nullptr;
};

// Attaches device on top of the stack that target belongs to; returns the
// object that was on top before (the one device sends its requests to).
KDeviceObject* IoAttachDeviceToDeviceStack(KDeviceObject* device, KDeviceObject* target);
// The object on top of the stack that device belongs to.
KDeviceObject* IoGetAttachedDevice(KDeviceObject* device);
// The same with a reference taken on it, and the reference's return.
KDeviceObject* IoGetAttachedDeviceReference(KDeviceObject* device);
void ObDereferenceObject(KDeviceObject* device);
// Takes device out of the stack it was attached to (the object below forgets it).
void IoDetachDevice(KDeviceObject* lowerDevice);
// Marks a device object the driver created for deletion.
void IoDeleteDevice(KDeviceObject* device);
// Sets a persistent string property of the device (a wide string ended by a zero).
NTSTATUS SetDevicePropertyString(KDeviceObject* device, const KDevicePropertyKey& key, const char16_t* value,
    uint32_t sizeInBytes);
// The stored string property, or empty when none was set.
std::u16string DevicePropertyString(KDeviceObject* device, const KDevicePropertyKey& key);

enum class KDeviceProperty { HardwareId };

// Opens the driver's software key of the device (all access).
NTSTATUS OpenDriverRegistryKey(KDeviceObject* device, KRegistryKey* key);
// Opens the device's hardware key with the access given.
NTSTATUS OpenDeviceRegistryKey(KDeviceObject* device, KRegistryAccess access, KRegistryKey* key);
// Copies a property into the buffer: STATUS_BUFFER_TOO_SMALL (with the length
// it needs) when it does not fit.
NTSTATUS GetDeviceProperty(KDeviceObject* device, KDeviceProperty property, void* buffer, uint32_t length,
    uint32_t* resultLength);
