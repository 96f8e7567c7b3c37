#pragma once
// The power manager: a driver asks it for a set-power (or query-power)
// request of its device; it builds the request and sends it, on its own
// thread at passive level, to the top of the stack the physical device object
// belongs to, and calls the requester's routine when the request completed.
#include "KIrp.h"

using PoRequestCompletion = void (*)(KDeviceObject* device, uint8_t minorFunction, DevicePowerState state,
    void* context, KIoStatusBlock* ioStatus);

// STATUS_PENDING when the request is on its way, STATUS_INSUFFICIENT_RESOURCES
// when it cannot be built, STATUS_INVALID_PARAMETER for another minor function.
NTSTATUS PoRequestPowerIrp(KDeviceObject* physicalDevice, uint8_t minorFunction, DevicePowerState state,
    PoRequestCompletion completion, void* context);
// Passes a power request down (the stack's next driver).
NTSTATUS PoCallDriver(KDeviceObject* device, KIrp* irp);

// The system timer resolution: each driver that sets it holds it until it
// releases it. Returns the resolution in 100-ns units now in effect.
uint32_t ExSetTimerResolution(uint32_t desiredTime, bool set);
// How many holders the fine resolution has (0 at the start of a kernel).
int TimerResolutionHolders();
void ResetTimerResolution();
