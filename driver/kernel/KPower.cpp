/*
 * Builds power IRPs and sends them from the power work queue instead of from the caller's own
 * context. A small pool record carries the requester's callback along to the completion routine,
 * which reports the result and then frees the record. Separately, one shared count of holders
 * decides which timer resolution is reported as being in effect.
 */
#include "KPower.h"

#include "KDeviceObject.h"
#include "KWorkQueue.h"
#include "KernelChecks.h"
#include "KernelPool.h"

#include <atomic>

namespace {
constexpr uint32_t powerTag = PoolTag("Powr");
constexpr uint32_t defaultResolution = 156250;
std::atomic<int> resolutionHolders{0};

struct PowerRequest
{
    KDeviceObject* device;
    uint8_t minorFunction;
    DevicePowerState state;
    PoRequestCompletion completion;
    void* context;
};

// Copies the status first because the callback still needs it after IoFreeIrp; the pointer it gets
// is valid only during the call. STATUS_MORE_PROCESSING_REQUIRED stops the completion walk from
// touching the IRP that was freed here.
NTSTATUS powerRequestDone(KDeviceObject*, KIrp* irp, void* context)
{
    auto* request = static_cast<PowerRequest*>(context);
    KIoStatusBlock status = irp->IoStatus;
    IoFreeIrp(irp);
    if (request->completion)
        request->completion(request->device, request->minorFunction, request->state, request->context, &status);
    ExFreePoolWithTag(request, powerTag);
    return STATUS_MORE_PROCESSING_REQUIRED;
}
} // namespace

NTSTATUS PoRequestPowerIrp(KDeviceObject* physicalDevice, uint8_t minorFunction, DevicePowerState state,
    PoRequestCompletion completion, void* context)
{
    if (!physicalDevice || (minorFunction != IRP_MN_SET_POWER && minorFunction != IRP_MN_QUERY_POWER))
        return STATUS_INVALID_PARAMETER;
    if (KeGetCurrentIrql() > DISPATCH_LEVEL)
        KernelChecks::violation("power request asked for above dispatch level");
    KWorkQueue* queue = KWorkQueue::powerQueue();
    if (!queue) {
        KernelChecks::violation("power request with no kernel running");
        return STATUS_UNSUCCESSFUL;
    }
    KDeviceObject* top = IoGetAttachedDevice(physicalDevice);
    // Nonpaged, because callers at dispatch level are accepted and paged memory must not be
    // touched there.
    auto* request = static_cast<PowerRequest*>(ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(PowerRequest), powerTag));
    if (!request)
        return STATUS_INSUFFICIENT_RESOURCES;
    // One location more than the stack needs: the power manager's own, whose
    // routine hands the result to the requester.
    KIrp* irp = IoAllocateIrp(static_cast<int8_t>(top->StackSize + 1), false);
    if (!irp) {
        ExFreePoolWithTag(request, powerTag);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    *request = PowerRequest{physicalDevice, minorFunction, state, completion, context};
    // This stays the answer when no driver in the stack sets another status.
    irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
    KIoStackLocation* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_POWER;
    next->MinorFunction = minorFunction;
    next->Power.State = state;
    // The three flags ask for the routine on success, error and cancel, so the IRP and the record
    // are freed in each case.
    IoSetCompletionRoutine(irp, powerRequestDone, request, true, true, true);
    // Once posted, the request may complete and free both irp and request at any time, so neither
    // may be used after this line.
    queue->post(request, [top, irp] { IoCallDriver(top, irp); });
    return STATUS_PENDING;
}

NTSTATUS PoCallDriver(KDeviceObject* device, KIrp* irp)
{
    return IoCallDriver(device, irp);
}

uint32_t ExSetTimerResolution(uint32_t /*desiredTime*/, bool set)
{
    if (set) {
        ++resolutionHolders;
    } else if (resolutionHolders.fetch_sub(1) <= 0) {
        // fetch_sub returns the count from before the decrement: a release at 0 gets 0 back and
        // leaves -1, and this increment restores 0.
        ++resolutionHolders;
        KernelChecks::violation("timer resolution released that was not set");
    }
    // In 100-ns units 10000 is 1 ms and 156250 is 15.625 ms; the requested time plays no part.
    return resolutionHolders > 0 ? 10000 : defaultResolution;
}

int TimerResolutionHolders()
{
    return resolutionHolders;
}

void ResetTimerResolution()
{
    resolutionHolders = 0;
}
