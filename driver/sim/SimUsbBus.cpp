/*
 * Plays the bus driver below a USB function driver: IRPs sent to m_pdo arrive in dispatch, which
 * hands URBs to the plugged device and answers port, power, idle and interface requests from state
 * a test can set. The idle notification is the one IRP the bus itself holds, and cancel, unplug
 * and the test compete to complete it. m_lock guards the state and is released before an IRP is
 * completed or a driver callback runs, since both may call back into the bus. Where the device's
 * lock is needed too, the bus lock is taken first.
 */
#include "SimUsbBus.h"

#include "VirtualClock.h"

#include <cstring>

SimUsbBus::SimUsbBus()
{
    // The bus is the bottom of the stack, so one stack location is enough.
    m_pdo.dispatch = this;
    m_pdo.StackSize = 1;
}

SimUsbBus::~SimUsbBus()
{
    // Requests still held are completed while the bus can still serve their completion routines;
    // only then is the dispatch pointer cleared.
    unplug();
    m_pdo.dispatch = nullptr;
}

// The bus keeps a plain pointer and does not own the device. The frame base is copied so that both
// count frames from the same start.
void SimUsbBus::plug(SimUsbDevice* device)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_device = device;
    m_power = PowerDeviceD0;
    if (device) {
        std::lock_guard<std::mutex> deviceGuard(device->m_lock);
        device->m_frameBase = m_frameBase;
    }
}

// Detaches the device and the idle request under the lock, then fails what they held outside it.
// New URBs are already refused by the time the old ones complete.
void SimUsbBus::unplug()
{
    SimUsbDevice* device = nullptr;
    KIrp* idle = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        device = m_device;
        m_device = nullptr;
        // A null from IoSetCancelRoutine means a cancel has begun and cancelIdle will complete the
        // IRP. A held cancel has already been through its routine, so here the IRP may be taken
        // directly.
        if (m_idleRequest && (m_idleCancelHeld || IoSetCancelRoutine(m_idleRequest, nullptr))) {
            idle = m_idleRequest;
            m_idleRequest = nullptr;
            m_idleCancelHeld = false;
        }
    }
    if (device)
        device->failAllHeld(STATUS_DEVICE_NOT_CONNECTED, USBD_STATUS_DEVICE_GONE);
    if (idle)
        complete(idle, STATUS_DEVICE_NOT_CONNECTED);
}

bool SimUsbBus::isPlugged() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_device != nullptr;
}

// Each queued answer serves one port-status query, in order; once the queue is empty the real plug
// state is reported again.
void SimUsbBus::queuePortStatus(NTSTATUS status, uint32_t portBits)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_portAnswers.emplace_back(status, portBits);
}

void SimUsbBus::answerNoSuchDeviceOnce()
{
    queuePortStatus(STATUS_NO_SUCH_DEVICE, 0);
}

int SimUsbBus::portResets() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_resets;
}

int SimUsbBus::portCycles() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_cycles;
}

bool SimUsbBus::idleRequestPending() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_idleRequest != nullptr;
}

int SimUsbBus::idleCallbacks() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_idleCallbacks;
}

void SimUsbBus::setCallIdleRoutine(bool call)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_callIdleRoutine = call;
}

// The work item runs the driver's callback outside the call that submitted the request.
void SimUsbBus::callIdleRoutine()
{
    m_idleWork.queue(&SimUsbBus::idleWork, this);
}

// Returns false when there is no idle request or a running cancel owns it, so the IRP is never
// completed twice.
bool SimUsbBus::completeIdleRequest(NTSTATUS status)
{
    KIrp* irp = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_idleRequest)
            return false;
        // A cancel that is held has run its routine already: the request is ours.
        if (!m_idleCancelHeld && IoSetCancelRoutine(m_idleRequest, nullptr) == nullptr)
            return false;
        irp = m_idleRequest;
        m_idleRequest = nullptr;
        m_idleCancelHeld = false;
    }
    complete(irp, status);
    return true;
}

void SimUsbBus::setHoldIdleCancel(bool hold)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_holdIdleCancel = hold;
}

// Ends the hold for later cancels too, and completes the IRP whose cancel was kept waiting, if
// there is one.
void SimUsbBus::releaseIdleCancel()
{
    KIrp* irp = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_holdIdleCancel = false;
        if (!m_idleCancelHeld)
            return;
        irp = m_idleRequest;
        m_idleRequest = nullptr;
        m_idleCancelHeld = false;
    }
    complete(irp, STATUS_CANCELLED);
}

DevicePowerState SimUsbBus::devicePowerState() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_power;
}

void SimUsbBus::setPowerAnswer(NTSTATUS status)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_powerAnswer = status;
}

void SimUsbBus::setBusInterfaceAvailable(bool available)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_busInterface = available;
}

int SimUsbBus::busInterfaceReferences() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_busReferences;
}

void SimUsbBus::setFrameBase(uint32_t frame)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_frameBase = frame;
    if (m_device) {
        std::lock_guard<std::mutex> deviceGuard(m_device->m_lock);
        m_device->m_frameBase = frame;
    }
}

uint32_t SimUsbBus::frameNumber() const
{
    // The clock counts 100 ns units and a frame lasts one millisecond, so 250000 units are 25
    // frames. The sum wraps at 32 bits: base 0xFFFFFFF0 plus 32 ms gives 0x10.
    const int64_t milliseconds = VirtualClock::now() / 10000;
    std::lock_guard<std::mutex> guard(m_lock);
    return m_frameBase + static_cast<uint32_t>(milliseconds);
}

std::vector<SimUsbRequestRecord> SimUsbBus::requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void SimUsbBus::clearRequests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
}

// Takes m_lock itself, so callers must not hold it. They record before they answer, which puts
// failed requests in the log as well.
void SimUsbBus::recordPort(SimUsbRequestRecord::Kind kind, uint32_t power)
{
    SimUsbRequestRecord entry;
    entry.kind = kind;
    entry.powerState = power;
    entry.time = VirtualClock::now();
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(std::move(entry));
}

// Returns the status so that a dispatch path can end with this call. The IRP belongs to its sender
// again afterwards and must not be touched.
NTSTATUS SimUsbBus::complete(KIrp* irp, NTSTATUS status)
{
    irp->IoStatus.Status = status;
    IoCompleteRequest(irp);
    return status;
}

NTSTATUS SimUsbBus::dispatch(KDeviceObject*, KIrp* irp)
{
    KIoStackLocation* location = IoGetCurrentIrpStackLocation(irp);
    switch (location->MajorFunction) {
    case IRP_MJ_INTERNAL_DEVICE_CONTROL:
        return internalControl(irp, location);
    case IRP_MJ_PNP:
        if (location->MinorFunction == IRP_MN_QUERY_INTERFACE)
            return queryInterface(irp, location);
        // Requests the bus does not know keep the status they came with.
        return complete(irp, irp->IoStatus.Status);
    case IRP_MJ_POWER: {
        if (location->MinorFunction != IRP_MN_SET_POWER)
            return complete(irp, STATUS_SUCCESS);
        recordPort(SimUsbRequestRecord::Kind::SetPower, location->Power.State);
        NTSTATUS answer;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            answer = m_powerAnswer;
            // A failing answer leaves the recorded power state where it was.
            if (NT_SUCCESS(answer))
                m_power = location->Power.State;
        }
        return complete(irp, answer);
    }
    default:
        return complete(irp, STATUS_INVALID_DEVICE_REQUEST);
    }
}

NTSTATUS SimUsbBus::internalControl(KIrp* irp, KIoStackLocation* location)
{
    switch (location->DeviceIoControl.IoControlCode) {
    case IOCTL_INTERNAL_USB_SUBMIT_URB: {
        // The pointer is copied under the lock and used outside it, because handleUrb may complete
        // the IRP and its completion routine may submit another.
        SimUsbDevice* device;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            device = m_device;
        }
        auto* urb = static_cast<URB*>(location->DeviceIoControl.Argument1);
        if (!device) {
            if (urb)
                urb->UrbHeader.Status = USBD_STATUS_DEVICE_GONE;
            return complete(irp, STATUS_DEVICE_NOT_CONNECTED);
        }
        return device->handleUrb(irp, urb);
    }
    case IOCTL_INTERNAL_USB_GET_PORT_STATUS: {
        recordPort(SimUsbRequestRecord::Kind::PortStatus);
        auto* word = static_cast<uint32_t*>(location->DeviceIoControl.Argument1);
        NTSTATUS status = STATUS_SUCCESS;
        uint32_t bits;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            bits = m_device ? USBD_PORT_ENABLED | USBD_PORT_CONNECTED : 0;
            // A queued answer replaces both the status and the bits of the live state. With a
            // failing status the caller's word is set to 0.
            if (!m_portAnswers.empty()) {
                status = m_portAnswers.front().first;
                bits = m_portAnswers.front().second;
                m_portAnswers.pop_front();
            }
        }
        if (word)
            *word = NT_SUCCESS(status) ? bits : 0;
        return complete(irp, word ? status : STATUS_INVALID_PARAMETER);
    }
    case IOCTL_INTERNAL_USB_RESET_PORT: {
        recordPort(SimUsbRequestRecord::Kind::ResetPort);
        bool plugged;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // A reset is only counted; the device and its power state do not change.
            ++m_resets;
            plugged = m_device != nullptr;
        }
        return complete(irp, plugged ? STATUS_SUCCESS : STATUS_DEVICE_NOT_CONNECTED);
    }
    case IOCTL_INTERNAL_USB_CYCLE_PORT: {
        recordPort(SimUsbRequestRecord::Kind::CyclePort);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_cycles;
        }
        return complete(irp, STATUS_SUCCESS);
    }
    case IOCTL_INTERNAL_USB_SUBMIT_IDLE_NOTIFICATION: {
        recordPort(SimUsbRequestRecord::Kind::IdleNotification);
        auto* info = static_cast<USB_IDLE_CALLBACK_INFO*>(location->DeviceIoControl.Argument1);
        if (!info || !info->IdleCallback)
            return complete(irp, STATUS_INVALID_PARAMETER);
        bool call;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_device) {
                // Falls through to the completion below, outside the lock.
                call = false;
                irp->DriverContext[0] = nullptr;
            } else if (m_idleRequest) {
                irp->DriverContext[0] = nullptr;
                call = false;
            } else {
                // DriverContext[0] does two jobs: it leads cancelIdle to the bus, and non-null
                // marks the request as accepted. It and the pending mark must be set before the
                // cancel routine, which can run as soon as it is installed.
                irp->DriverContext[0] = this;
                IoMarkIrpPending(irp);
                m_idleRequest = irp;
                IoSetCancelRoutine(irp, &SimUsbBus::cancelIdle);
                call = m_callIdleRoutine;
            }
        }
        // A second request while one is held is busy; the first stays in place.
        if (!irp->DriverContext[0])
            return complete(irp, isPlugged() ? STATUS_DEVICE_BUSY : STATUS_DEVICE_NOT_CONNECTED);
        // A cancel that came before the routine was installed would not have run it, so the flag
        // is checked once more. If cancelIdle got there first, completeIdleRequest returns false.
        // The IRP was marked pending, so STATUS_PENDING is returned either way.
        if (irp->Cancel && completeIdleRequest(STATUS_CANCELLED))
            return STATUS_PENDING;
        if (call)
            callIdleRoutine();
        return STATUS_PENDING;
    }
    default:
        return complete(irp, STATUS_INVALID_DEVICE_REQUEST);
    }
}

NTSTATUS SimUsbBus::queryInterface(KIrp* irp, KIoStackLocation* location)
{
    recordPort(SimUsbRequestRecord::Kind::QueryInterface);
    const auto& query = location->QueryInterface;
    bool available;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        available = m_busInterface;
    }
    // The size and version checks come before the structure is written, so a smaller buffer is not
    // overrun. A refused query keeps the status it came with, as PnP expects of an unhandled
    // request.
    if (!available || !query.InterfaceType || *query.InterfaceType != USB_BUS_INTERFACE_USBDI_GUID
        || query.Version < USB_BUSIF_USBDI_VERSION_1 || query.Size < sizeof(USB_BUS_INTERFACE_USBDI_V1)
        || !query.Interface)
        return complete(irp, irp->IoStatus.Status);
    auto* bus = reinterpret_cast<USB_BUS_INTERFACE_USBDI_V1*>(query.Interface);
    std::memset(bus, 0, sizeof(*bus));
    bus->Head.Size = sizeof(USB_BUS_INTERFACE_USBDI_V1);
    bus->Head.Version = USB_BUSIF_USBDI_VERSION_1;
    bus->Head.Context = this;
    bus->Head.InterfaceReference = &SimUsbBus::busReference;
    bus->Head.InterfaceDereference = &SimUsbBus::busDereference;
    bus->GetUSBDIVersion = &SimUsbBus::busVersion;
    bus->QueryBusTime = &SimUsbBus::busTime;
    bus->SubmitIsoOutUrb = &SimUsbBus::busIsoOut;
    bus->QueryBusInformation = &SimUsbBus::busInformation;
    bus->IsDeviceHighSpeed = &SimUsbBus::busHighSpeed;
    // The interface is handed out referenced.
    busReference(this);
    return complete(irp, STATUS_SUCCESS);
}

void SimUsbBus::cancelIdle(KDeviceObject*, KIrp* irp)
{
    auto* self = static_cast<SimUsbBus*>(irp->DriverContext[0]);
    {
        std::lock_guard<std::mutex> guard(self->m_lock);
        // While cancels are held the IRP stays in m_idleRequest, and the flag records that its
        // routine has already run. Whoever takes it later must not ask IoSetCancelRoutine again.
        if (self->m_holdIdleCancel) {
            self->m_idleCancelHeld = true;
            return;
        }
        if (self->m_idleRequest == irp)
            self->m_idleRequest = nullptr;
    }
    self->complete(irp, STATUS_CANCELLED);
}

// Time has passed since the work was queued, so the request is checked again and the callback is
// skipped if it is gone or cancelled. The callback info is copied under the lock, because the IRP
// may be completed before the callback runs.
void SimUsbBus::idleWork(KWorkItem*, void* context)
{
    auto* self = static_cast<SimUsbBus*>(context);
    USB_IDLE_CALLBACK_INFO info{};
    {
        std::lock_guard<std::mutex> guard(self->m_lock);
        KIrp* irp = self->m_idleRequest;
        if (!irp || irp->Cancel || self->m_idleCancelHeld)
            return;
        info = *static_cast<USB_IDLE_CALLBACK_INFO*>(IoGetCurrentIrpStackLocation(irp)->DeviceIoControl.Argument1);
        ++self->m_idleCallbacks;
    }
    info.IdleCallback(info.IdleContext);
}

// Handing out the interface counts as one reference, so a driver that releases it once brings the
// count back to where it was.
void SimUsbBus::busReference(void* context)
{
    auto* self = static_cast<SimUsbBus*>(context);
    std::lock_guard<std::mutex> guard(self->m_lock);
    ++self->m_busReferences;
}

void SimUsbBus::busDereference(void* context)
{
    auto* self = static_cast<SimUsbBus*>(context);
    std::lock_guard<std::mutex> guard(self->m_lock);
    --self->m_busReferences;
}

void SimUsbBus::busVersion(void*, USBD_VERSION_INFORMATION* version, uint32_t* capabilities)
{
    // Either pointer may be null. The second number is the supported USB version in BCD, 0x200 for
    // 2.0.
    if (version)
        *version = {0x600, 0x200};
    if (capabilities)
        *capabilities = 0;
}

NTSTATUS SimUsbBus::busTime(void* context, uint32_t* frame)
{
    if (!frame)
        return STATUS_INVALID_PARAMETER;
    *frame = static_cast<SimUsbBus*>(context)->frameNumber();
    return STATUS_SUCCESS;
}

// The URB is neither changed nor completed, so it stays with the caller.
NTSTATUS SimUsbBus::busIsoOut(void*, URB*)
{
    return STATUS_NOT_SUPPORTED;
}

NTSTATUS SimUsbBus::busInformation(void*, uint32_t, void*, uint32_t*, uint32_t*)
{
    return STATUS_NOT_SUPPORTED;
}

bool SimUsbBus::busHighSpeed(void* context)
{
    auto* self = static_cast<SimUsbBus*>(context);
    std::lock_guard<std::mutex> guard(self->m_lock);
    // With no device plugged in the answer is false.
    return self->m_device && self->m_device->isHighSpeed();
}
