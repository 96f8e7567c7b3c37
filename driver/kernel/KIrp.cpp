/*
 * Carries requests down a stack of devices and back up. CurrentLocation is a one-based index that
 * starts one above StackCount; IoCallDriver lowers it for each driver, and IoCompleteRequest
 * raises it again, running the completion routines on the way. A routine that returns
 * STATUS_MORE_PROCESSING_REQUIRED stops that walk and keeps the request. At the top, a request
 * built by IoBuildDeviceIoControlRequest reports its status, is freed and signals its event, so
 * its sender must not touch it afterwards.
 */
#include "KIrp.h"

#include "KDeviceObject.h"
#include "KEvent.h"
#include "KernelChecks.h"
#include "KernelPool.h"

#include <new>

namespace {
constexpr uint32_t irpTag = PoolTag("Irp ");

bool routineWanted(const KIrp* irp, uint8_t control)
{
    // Cancellation comes on top of the status test: a cancelled request that failed runs a routine
    // registered for cancel or for error.
    if (irp->Cancel && (control & SL_INVOKE_ON_CANCEL))
        return true;
    if (NT_SUCCESS(irp->IoStatus.Status))
        return (control & SL_INVOKE_ON_SUCCESS) != 0;
    return (control & SL_INVOKE_ON_ERROR) != 0;
}
} // namespace

KIrp* IoAllocateIrp(int8_t stackSize, bool /*chargeQuota*/)
{
    if (stackSize < 1) {
        KernelChecks::violation("request allocated without a stack location");
        return nullptr;
    }
    // The stack locations follow the KIrp in the same block, so one free releases both.
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged,
        sizeof(KIrp) + static_cast<size_t>(stackSize) * sizeof(KIoStackLocation), irpTag);
    if (!block)
        return nullptr;
    auto* irp = new (block) KIrp;
    irp->Stack = new (static_cast<char*>(block) + sizeof(KIrp)) KIoStackLocation[static_cast<size_t>(stackSize)];
    irp->StackCount = stackSize;
    // No driver owns the request yet. With two locations this starts at 3, and the first
    // IoCallDriver makes it 2, which is Stack[1].
    irp->CurrentLocation = static_cast<int8_t>(stackSize + 1);
    irp->IoStatus.Status = STATUS_SUCCESS;
    return irp;
}

void IoFreeIrp(KIrp* irp)
{
    if (!irp)
        return;
    if (irp->CancelRoutine.load())
        KernelChecks::violation("request freed with its cancel routine set");
    for (int8_t i = 0; i < irp->StackCount; ++i)
        irp->Stack[i].~KIoStackLocation();
    irp->~KIrp();
    ExFreePoolWithTag(irp, irpTag);
}

void IoReuseIrp(KIrp* irp, NTSTATUS status)
{
    // Clears the locations and the progress of the last trip; the buffers, UserEvent, UserIosb and
    // BuiltByIoManager keep their values.
    for (int8_t i = 0; i < irp->StackCount; ++i)
        irp->Stack[i] = KIoStackLocation();
    irp->CurrentLocation = static_cast<int8_t>(irp->StackCount + 1);
    irp->IoStatus = KIoStatusBlock();
    irp->IoStatus.Status = status;
    irp->Cancel = false;
    irp->CancelRoutine = nullptr;
    irp->PendingReturned = false;
}

KIoStackLocation* IoGetCurrentIrpStackLocation(KIrp* irp)
{
    if (irp->CurrentLocation < 1 || irp->CurrentLocation > irp->StackCount) {
        KernelChecks::violation("request has no current stack location");
        return nullptr;
    }
    return &irp->Stack[irp->CurrentLocation - 1];
}

KIoStackLocation* IoGetNextIrpStackLocation(KIrp* irp)
{
    if (irp->CurrentLocation < 2) {
        KernelChecks::violation("request has no stack location left for the next driver");
        return nullptr;
    }
    return &irp->Stack[irp->CurrentLocation - 2];
}

void IoCopyCurrentIrpStackLocationToNext(KIrp* irp)
{
    KIoStackLocation* current = IoGetCurrentIrpStackLocation(irp);
    KIoStackLocation* next = IoGetNextIrpStackLocation(irp);
    if (!current || !next)
        return;
    *next = *current;
    // The copied routine belongs to the driver above and would run twice if it stayed. A driver
    // that wants its own routine sets it after this copy.
    next->CompletionRoutine = nullptr;
    next->Context = nullptr;
    next->Control = 0;
}

void IoSkipCurrentIrpStackLocation(KIrp* irp)
{
    // Cancels out the decrement in IoCallDriver, so the next driver gets this same location: 2
    // becomes 3, then 2 again. A completion routine set after the skip would overwrite the one the
    // driver above left here.
    ++irp->CurrentLocation;
}

void IoSetCompletionRoutine(KIrp* irp, IoCompletionRoutine routine, void* context, bool onSuccess, bool onError,
    bool onCancel)
{
    KIoStackLocation* next = IoGetNextIrpStackLocation(irp);
    if (!next)
        return;
    // Stored in the next driver's location, since completion finds it there when that driver is
    // done.
    next->CompletionRoutine = routine;
    next->Context = context;
    next->Control = static_cast<uint8_t>((onSuccess ? SL_INVOKE_ON_SUCCESS : 0) | (onError ? SL_INVOKE_ON_ERROR : 0)
        | (onCancel ? SL_INVOKE_ON_CANCEL : 0));
}

void IoMarkIrpPending(KIrp* irp)
{
    irp->PendingReturned = true;
}

NTSTATUS IoCallDriver(KDeviceObject* device, KIrp* irp)
{
    if (!device || !irp)
        return STATUS_INVALID_PARAMETER;
    if (irp->CurrentLocation < 2) {
        KernelChecks::violation("request sent down with no stack location left");
        return STATUS_INVALID_PARAMETER;
    }
    --irp->CurrentLocation;
    KIoStackLocation* location = IoGetCurrentIrpStackLocation(irp);
    location->DeviceObject = device;
    if (!device->dispatch) {
        // A device without a dispatch object still completes the request, so a sender waiting on
        // the event wakes up.
        irp->IoStatus.Status = STATUS_INVALID_DEVICE_REQUEST;
        irp->IoStatus.Information = 0;
        IoCompleteRequest(irp);
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    return device->dispatch->dispatch(device, irp);
}

void IoCompleteRequest(KIrp* irp)
{
    if (KeGetCurrentIrql() > DISPATCH_LEVEL)
        KernelChecks::violation("request completed above dispatch level");
    if (irp->CancelRoutine.load())
        KernelChecks::violation("request completed with its cancel routine set");
    while (irp->CurrentLocation <= irp->StackCount) {
        KIoStackLocation* location = &irp->Stack[irp->CurrentLocation - 1];
        // Copied out first, because the routine may free or reuse the request.
        const IoCompletionRoutine routine = location->CompletionRoutine;
        void* const context = location->Context;
        const uint8_t control = location->Control;
        // The routine in a location belongs to the driver above it; it runs
        // with that driver's location current.
        ++irp->CurrentLocation;
        if (routine && routineWanted(irp, control)) {
            // Null when the routine was set by the sender above the top driver, which has no
            // location of its own.
            KDeviceObject* upper = irp->CurrentLocation <= irp->StackCount
                ? irp->Stack[irp->CurrentLocation - 1].DeviceObject
                : nullptr;
            // The request may be gone now, so nothing reads it. If it was kept, completing it
            // again goes on from the location above, as CurrentLocation has moved already.
            if (routine(upper, irp, context) == STATUS_MORE_PROCESSING_REQUIRED)
                return;
        }
    }
    if (!irp->BuiltByIoManager) {
        KernelChecks::violation("a request a driver allocated came back with no routine keeping it");
        return;
    }
    if (irp->UserIosb)
        *irp->UserIosb = irp->IoStatus;
    // Read before the request is freed and set last: the waiter may destroy the event and the
    // status block as soon as it wakes.
    KEvent* event = irp->UserEvent;
    IoFreeIrp(irp);
    if (event)
        event->set();
}

bool IoCancelIrp(KIrp* irp)
{
    // Set before the routine is taken, so the flag stays up even when there is no routine to call
    // and false is returned.
    irp->Cancel = true;
    // The exchange lets just one side have the routine: this call, or a driver that clears it with
    // IoSetCancelRoutine before completing.
    const DriverCancelRoutine routine = irp->CancelRoutine.exchange(nullptr);
    if (!routine)
        return false;
    const KIRQL old = KeRaiseIrql(DISPATCH_LEVEL);
    KDeviceObject* device = irp->CurrentLocation >= 1 && irp->CurrentLocation <= irp->StackCount
        ? irp->Stack[irp->CurrentLocation - 1].DeviceObject
        : nullptr;
    routine(device, irp);
    KeLowerIrql(old);
    return true;
}

DriverCancelRoutine IoSetCancelRoutine(KIrp* irp, DriverCancelRoutine routine)
{
    // A driver that had set a routine and gets null back here knows that IoCancelIrp has taken it.
    return irp->CancelRoutine.exchange(routine);
}

KIrp* IoBuildDeviceIoControlRequest(uint32_t ioControlCode, KDeviceObject* device, void* inputBuffer,
    uint32_t inputLength, void* outputBuffer, uint32_t outputLength, bool internal, KEvent* event,
    KIoStatusBlock* ioStatus)
{
    if (!device)
        return nullptr;
    // Sized by the given device, so callers pass the top of the stack they will send to. The
    // buffers are stored as they are, not copied.
    KIrp* irp = IoAllocateIrp(device->StackSize, false);
    if (!irp)
        return nullptr;
    irp->BuiltByIoManager = true;
    irp->UserEvent = event;
    irp->UserIosb = ioStatus;
    irp->SystemBuffer = inputBuffer;
    irp->UserBuffer = outputBuffer;
    KIoStackLocation* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = internal ? IRP_MJ_INTERNAL_DEVICE_CONTROL : IRP_MJ_DEVICE_CONTROL;
    next->DeviceIoControl.IoControlCode = ioControlCode;
    next->DeviceIoControl.InputBufferLength = inputLength;
    next->DeviceIoControl.OutputBufferLength = outputLength;
    return irp;
}
