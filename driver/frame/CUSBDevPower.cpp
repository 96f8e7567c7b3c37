// The adapter's power: the port checks, power changes and USB selective suspend.
#include "CUSBDev.h"

#include "KDeviceObject.h"
#include "KPower.h"

#include <new>

namespace {
// The record of one run of the idle timer's work item.
struct IdleWork
{
    CUSBDev* adapter;
    // Embedded in the record, so the memory for the run is one block, which idleWorkItem frees at
    // its end.
    KWorkItem item;
};

// Lives on idleCallback's stack, which stays in place until powerDone has set the event.
struct PowerWait
{
    KEvent done;
};

void powerDone(KDeviceObject*, uint8_t, DevicePowerState, void* context, KIoStatusBlock*)
{
    static_cast<PowerWait*>(context)->done.set();
}
} // namespace

// Sends an internal USB request to the lower device and waits for its result. The event and the
// status block are on this stack, so the method can't return while the request is under way.
// portStatus may be null for requests that report nothing.
NTSTATUS CUSBDev::portRequest(uint32_t ioControlCode, uint32_t* portStatus)
{
    KEvent done;
    KIoStatusBlock status;
    KIrp* irp = IoBuildDeviceIoControlRequest(ioControlCode, lowerDevice(), nullptr, 0, nullptr, 0, true, &done,
        &status);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Internal USB requests take their pointer from the stack location's Argument1 rather than
    // from the buffers given above, so it has to be filled in by hand before the call.
    IoGetNextIrpStackLocation(irp)->DeviceIoControl.Argument1 = portStatus;
    IoCallDriver(lowerDevice(), irp);
    KeWaitForSingleObject(done, nullptr);
    return status.Status;
}

// Returns true when the device is gone, not when it is connected. Once m_present is 0 the port is
// not asked again.
bool CUSBDev::CheckConnection()
{
    if (!m_present)
        return true;
    m_connectionLock.Lock();
    uint32_t port = 0;
    NTSTATUS status = portRequest(IOCTL_INTERNAL_USB_GET_PORT_STATUS, &port);
    if (status == STATUS_NO_SUCH_DEVICE) {
        // The hub may be resetting the port: ask once more after a moment.
        KeDelayExecutionThread(KernelMilliseconds(100));
        port = 0;
        status = portRequest(IOCTL_INTERNAL_USB_GET_PORT_STATUS, &port);
        if (!NT_SUCCESS(status)) {
            CyclePort();
        } else if (port & USBD_PORT_CONNECTED) {
            // The device is still plugged in after the hub lost track of it, so the port is reset
            // and the hardware side taken through D3 back to D0. The adapter's own m_powerState
            // does not change.
            portRequest(IOCTL_INTERNAL_USB_RESET_PORT, nullptr);
            if (m_halPower) {
                m_halPower->PowerChangeState(PowerDeviceD3);
                m_halPower->PowerChangeState(PowerDeviceD0);
            }
        } else {
            m_present = 0;
        }
    } else if (!NT_SUCCESS(status) || !(port & USBD_PORT_CONNECTED)) {
        m_present = 0;
    }
    m_connectionLock.Unlock();
    return !m_present;
}

// Cycling makes the hub treat the device as unplugged and plugged in again, so this adapter counts
// as gone from then on. The exchange lets the request out once, however many callers arrive
// together.
bool CUSBDev::CyclePort()
{
    bool expected = false;
    if (m_portCycled.compare_exchange_strong(expected, true)) {
        portRequest(IOCTL_INTERNAL_USB_CYCLE_PORT, nullptr);
        m_present = 0;
    }
    return !m_present;
}

void CUSBDev::PowerChangeState(DevicePowerState newState)
{
    if (newState == m_powerState)
        return;
    m_stateLock.Lock();
    if (newState == PowerDeviceD0) {
        if (m_halPower)
            m_halPower->PowerChangeState(newState);
        holdTimerResolution(true);
        // Set before asioPowerUp, which waits for m_asioLock. A Stop under that lock therefore
        // either sees D0 and runs at once, or has already parked its request where asioPowerUp
        // will find it.
        m_powerState = newState;
        // ASIO streaming stopped by the power-down restarts, and a stop request
        // held meanwhile is served.
        asioPowerUp();
    } else {
        // Streaming is stopped while the device still has power. A change between two low states
        // skips this, since the streams were stopped on leaving D0.
        if (m_powerState == PowerDeviceD0)
            asioPowerDown();
        // A device that has gone gets no power request, but the state and the timer resolution are
        // still brought up to date below.
        if (!CheckConnection() && m_halPower)
            m_halPower->PowerChangeState(newState);
        holdTimerResolution(false);
        m_powerState = newState;
    }
    m_stateLock.Unlock();
}

// ---------------------------------------------------------------------------
// Selective suspend

bool CUSBDev::idleTimerSet() const
{
    return m_idleTimer.isSet();
}

bool CUSBDev::idleRequestOutstanding() const
{
    const KIRQL old = m_idleSpinLock.acquire();
    // After a wake-up takes the request out, the pointer is null while m_idlePending stays 1 until
    // the completion routine has run, so both must be looked at.
    const bool outstanding = m_idlePending != 0 || m_idleRequest != nullptr;
    m_idleSpinLock.release(old);
    return outstanding;
}

// A DPC can't wait, so the submission is left to a work item. A busy count of 1 is the resting
// value: WakeUp raises it to 2 while it runs. When nothing is queued, the block is freed and the
// event set again here, since idleWorkItem won't do it.
void CUSBDev::idleTimerDpc(KDpc*, void* context, void*, void*)
{
    auto* self = static_cast<CUSBDev*>(context);
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(IdleWork), descriptorTag());
    if (!block)
        return;
    self->m_workItemDoneEvent.clear();
    if (self->m_busyCount == 1 && self->m_activeStreams == 0 && !self->m_ending) {
        auto* work = new (block) IdleWork{self, {}};
        if (work->item.queue(&CUSBDev::idleWorkItem, work))
            return;
        work->~IdleWork();
    }
    ExFreePoolWithTag(block, descriptorTag());
    self->m_workItemDoneEvent.set();
}

void CUSBDev::idleWorkItem(KWorkItem*, void* context)
{
    auto* work = static_cast<IdleWork*>(context);
    CUSBDev* self = work->adapter;
    // Asked again because a stream or a wake-up may have begun between the DPC and this run.
    if (self->m_busyCount == 1 && self->m_activeStreams == 0)
        self->submitIdleRequest();
    work->~IdleWork();
    ExFreePoolWithTag(work, descriptorTag());
    // The adapter may go as soon as this is set.
    self->m_workItemDoneEvent.set();
}

NTSTATUS CUSBDev::submitIdleRequest()
{
    if (m_powerState != PowerDeviceD0)
        return STATUS_POWER_STATE_INVALID;
    KIRQL old = m_idleSpinLock.acquire();
    // One request at a time: the fields describing it have room for just one.
    if (m_idlePending) {
        m_idleSpinLock.release(old);
        return STATUS_DEVICE_BUSY;
    }
    m_idleDoneEvent.clear();
    auto* info = static_cast<USB_IDLE_CALLBACK_INFO*>(
        ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(USB_IDLE_CALLBACK_INFO), descriptorTag()));
    KIrp* irp = IoAllocateIrp(static_cast<int8_t>(lowerDevice()->StackSize + 1), false);
    if (!info || !irp) {
        if (info)
            ExFreePoolWithTag(info, descriptorTag());
        if (irp)
            IoFreeIrp(irp);
        m_idleDoneEvent.set();
        m_idleSpinLock.release(old);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    info->IdleCallback = &CUSBDev::idleCallback;
    info->IdleContext = this;
    KIoStackLocation* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    next->DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_IDLE_NOTIFICATION;
    next->DeviceIoControl.Argument1 = info;
    // Called on success, error and cancellation alike, because the routine is what frees the
    // request and its callback record.
    IoSetCompletionRoutine(irp, &CUSBDev::idleRequestDone, this, true, true, true);
    m_idleRequest = irp;
    m_idleCallbackInfo = info;
    m_idlePending = 1;
    // One reference is for the completion routine, the other for a wake-up that takes the request
    // out. If a wake-up cancels it, the completion brings the count from 2 to 1 and the wake-up
    // from 1 to 0, and the latter frees it. If nobody takes it out, the completion frees it
    // without counting.
    m_idleRefs = 2;
    m_idleSpinLock.release(old);

    // The request is published before the counters are read again, while WakeUp raises its counter
    // before it looks for the request, so at least one of the two notices the other.
    if (m_busyCount != 1 || m_activeStreams != 0 || m_powerState != PowerDeviceD0) {
        // Traffic came meanwhile: nothing goes down. A wake-up may have taken
        // the request out already; it then holds one of the two references.
        old = m_idleSpinLock.acquire();
        const bool stillHere = m_idleRequest == irp;
        m_idleRequest = nullptr;
        m_idleCallbackInfo = nullptr;
        m_idlePending = 0;
        m_idleSpinLock.release(old);
        ExFreePoolWithTag(info, descriptorTag());
        if (stillHere || --m_idleRefs == 0) {
            IoFreeIrp(irp);
            m_idleDoneEvent.set();
        }
        return STATUS_UNSUCCESSFUL;
    }
    // The timer has done its work while a request is out; idleRequestDone sets it again.
    if (m_selectiveSuspendEnabled)
        m_idleTimer.cancel();
    IoCallDriver(lowerDevice(), irp);
    return STATUS_SUCCESS;
}

void CUSBDev::idleCallback(void* context)
{
    // The bus lets the device sleep: ask for D3 and wait until it is there.
    auto* self = static_cast<CUSBDev*>(context);
    PowerWait wait;
    // The port may be suspended once this callback returns, so the device must be in D3 by then.
    // The wait is for STATUS_PENDING alone, because a request that was refused never calls
    // powerDone.
    if (PoRequestPowerIrp(self->physicalDevice(), IRP_MN_SET_POWER, PowerDeviceD3, powerDone, &wait) == STATUS_PENDING)
        KeWaitForSingleObject(wait.done, nullptr);
}

void CUSBDev::powerUpDone(KDeviceObject*, uint8_t, DevicePowerState, void* context, KIoStatusBlock*)
{
    static_cast<CUSBDev*>(context)->m_powerUpEvent.set();
}

NTSTATUS CUSBDev::idleRequestDone(KDeviceObject*, KIrp* irp, void* context)
{
    auto* self = static_cast<CUSBDev*>(context);
    const NTSTATUS status = irp->IoStatus.Status;
    if (!NT_SUCCESS(status) && status != STATUS_NOT_SUPPORTED && self->m_powerState != PowerDeviceD0
        && !self->m_ending) {
        // Cleared before m_idleDoneEvent is set further down, and WakeUp waits for the two in that
        // order, so it can't slip past a power-up still under way. If the power request is
        // refused, nobody else would set the event, so it is set here.
        self->m_powerUpEvent.clear();
        if (PoRequestPowerIrp(self->physicalDevice(), IRP_MN_SET_POWER, PowerDeviceD0, &CUSBDev::powerUpDone, self)
            != STATUS_PENDING)
            self->m_powerUpEvent.set();
    }
    const KIRQL old = self->m_idleSpinLock.acquire();
    KIrp* held = self->m_idleRequest;
    USB_IDLE_CALLBACK_INFO* info = self->m_idleCallbackInfo;
    self->m_idleRequest = nullptr;
    self->m_idleCallbackInfo = nullptr;
    self->m_idlePending = 0;
    self->m_idleSpinLock.release(old);
    if (info)
        ExFreePoolWithTag(info, descriptorTag());
    const bool ending = self->m_ending;
    if (!ending && self->m_selectiveSuspendEnabled && self->m_suspendAllowed)
        self->m_idleTimer.set(idleDue, idlePeriod, &self->m_idleDpc);
    // Whoever lets go of the request last frees it: this routine, unless a
    // wake-up took it out and still holds its reference.
    if (held || --self->m_idleRefs == 0) {
        IoFreeIrp(irp);
        // The adapter may go as soon as this is set.
        self->m_idleDoneEvent.set();
    }
    // Keeps the I/O manager away from a request that is already freed or still in the hands of a
    // wake-up.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

void CUSBDev::takeOutIdleRequestAndCancel()
{
    const KIRQL old = m_idleSpinLock.acquire();
    KIrp* irp = m_idleRequest;
    m_idleRequest = nullptr;
    m_idleSpinLock.release(old);
    if (!irp)
        return;
    // Called without the spin lock, because the cancellation can run idleRequestDone on this very
    // thread, and that takes the same lock. The second reference keeps the request alive until the
    // call returns.
    IoCancelIrp(irp);
    if (--m_idleRefs == 0) {
        IoFreeIrp(irp);
        m_idleDoneEvent.set();
    }
}

// Cancels an outstanding idle request and waits for it to finish and for the device to power up.
// The raised busy count keeps a new request from going down meanwhile. Both waits are limited, and
// the result is STATUS_SUCCESS even if one runs out.
NTSTATUS CUSBDev::WakeUp()
{
    ++m_busyCount;
    if (m_busyCount != 1 || m_activeStreams != 0)
        takeOutIdleRequestAndCancel();
    const int64_t limit = wakeUpWait;
    KeWaitForSingleObject(m_idleDoneEvent, &limit);
    KeWaitForSingleObject(m_powerUpEvent, &limit);
    --m_busyCount;
    return STATUS_SUCCESS;
}
