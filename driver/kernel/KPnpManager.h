#pragma once
// The Plug and Play manager of the simulated machine: it hands a physical
// device to a driver's add-device routine and sends the device stack its start,
// surprise-removal, removal and set-power requests, the way the system does
// when a device arrives, is pulled out or changes power. A device object the
// driver deleted during its removal goes once the removal has returned.
#include "KIoManager.h"

class KPnpManager
{
public:
    static NTSTATUS addDevice(KDriverObject* driver, KDeviceObject* physicalDevice);
    static NTSTATUS startDevice(KDeviceObject* physicalDevice);
    static NTSTATUS surpriseRemoveDevice(KDeviceObject* physicalDevice);
    static NTSTATUS removeDevice(KDeviceObject* physicalDevice);
    static NTSTATUS setDevicePower(KDeviceObject* physicalDevice, DevicePowerState state);
    // Any Plug and Play request of the minor function.
    static NTSTATUS sendPnp(KDeviceObject* physicalDevice, uint8_t minorFunction);
};
