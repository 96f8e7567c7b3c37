/*
 * Sends Plug and Play and power requests to the top of a device's stack and waits for each to
 * complete. The request methods differ just in major, minor and power state, and they all end in
 * sendToStack. addDevice is the exception: it calls the driver's routine directly, without a
 * request.
 */
#include "KPnpManager.h"

#include "KEvent.h"

namespace {
NTSTATUS sendToStack(KDeviceObject* physicalDevice, uint8_t major, uint8_t minor, DevicePowerState state)
{
    if (!physicalDevice)
        return STATUS_INVALID_PARAMETER;
    // Looked up before the send, because a removal may detach this device from the stack.
    KDeviceObject* top = IoGetAttachedDevice(physicalDevice);
    KEvent event;
    KIoStatusBlock status;
    KIrp* irp = IoBuildDeviceIoControlRequest(0, top, nullptr, 0, nullptr, 0, false, &event, &status);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
    KIoStackLocation* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = major;
    next->MinorFunction = minor;
    next->Power.State = state;
    IoCallDriver(top, irp);
    // event and status live in this frame, so returning before completion would leave the IRP
    // pointing at a dead stack.
    KeWaitForSingleObject(event, nullptr);
    // The physical device itself is not deleted here, even when it is the top.
    if (top != physicalDevice && top->deletePending && top->deleteRoutine)
        top->deleteRoutine(top);
    return status.Status;
}
} // namespace

NTSTATUS KPnpManager::addDevice(KDriverObject* driver, KDeviceObject* physicalDevice)
{
    if (!driver || !driver->AddDevice)
        return STATUS_INVALID_PARAMETER;
    return driver->AddDevice(driver, physicalDevice);
}

NTSTATUS KPnpManager::startDevice(KDeviceObject* physicalDevice)
{
    return sendPnp(physicalDevice, IRP_MN_START_DEVICE);
}

NTSTATUS KPnpManager::surpriseRemoveDevice(KDeviceObject* physicalDevice)
{
    return sendPnp(physicalDevice, IRP_MN_SURPRISE_REMOVAL);
}

NTSTATUS KPnpManager::removeDevice(KDeviceObject* physicalDevice)
{
    return sendPnp(physicalDevice, IRP_MN_REMOVE_DEVICE);
}

NTSTATUS KPnpManager::setDevicePower(KDeviceObject* physicalDevice, DevicePowerState state)
{
    return sendToStack(physicalDevice, IRP_MJ_POWER, IRP_MN_SET_POWER, state);
}

NTSTATUS KPnpManager::sendPnp(KDeviceObject* physicalDevice, uint8_t minorFunction)
{
    return sendToStack(physicalDevice, IRP_MJ_PNP, minorFunction, PowerDeviceUnspecified);
}
