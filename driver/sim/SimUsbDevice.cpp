/*
 * Answers the URBs of a simulated USB device from memory. handleUrb() records a request, lets a
 * planned fault take it, and otherwise answers it by its function; a read with no data waiting is
 * held until sendIn(), a cancel or failAllHeld() finishes it. m_lock guards the shared state and
 * is released before IRPs are completed or control handlers are called, since both may come back
 * into the device. A held IRP belongs to whoever gets its cancel routine back from
 * IoSetCancelRoutine(); a null result means the cancel owns it and will complete it.
 */
#include "SimUsbDevice.h"

#include "VirtualClock.h"

#include <algorithm>
#include <cstring>

namespace {
bool isVendorFunction(uint16_t function)
{
    return function == URB_FUNCTION_VENDOR_DEVICE || function == URB_FUNCTION_VENDOR_INTERFACE
        || function == URB_FUNCTION_VENDOR_ENDPOINT || function == URB_FUNCTION_VENDOR_OTHER;
}

bool isClassFunction(uint16_t function)
{
    return function == URB_FUNCTION_CLASS_DEVICE || function == URB_FUNCTION_CLASS_INTERFACE
        || function == URB_FUNCTION_CLASS_ENDPOINT || function == URB_FUNCTION_CLASS_OTHER;
}

// Reads a little-endian word, and gives 0 when it does not fit entirely inside the bytes, so short
// descriptors need no check by the caller.
uint16_t readWord(const std::vector<uint8_t>& bytes, size_t offset)
{
    return offset + 1 < bytes.size() ? static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8) : 0;
}
} // namespace

SimUsbDevice::SimUsbDevice(std::vector<uint8_t> deviceDescriptor, std::vector<uint8_t> configurationDescriptor)
    : m_deviceDescriptor(std::move(deviceDescriptor))
    , m_configuration(std::move(configurationDescriptor))
{
    // String 0 lists the one supported language, 0x0409, which answerDescriptor() demands for the
    // other strings.
    m_strings[0] = {4, USB_STRING_DESCRIPTOR_TYPE, 0x09, 0x04};
    // The version bytes 00 02 read as 0x0200 and give high speed, 00 01 does not; setHighSpeed()
    // can override this.
    m_highSpeed = readWord(m_deviceDescriptor, 2) >= 0x0200;
}

// Held requests are still owed an answer, or their senders would wait for good. The frame timer is
// stopped before they are failed.
SimUsbDevice::~SimUsbDevice()
{
    m_frameTimer.cancel();
    failAllHeld(STATUS_DEVICE_NOT_CONNECTED, USBD_STATUS_DEVICE_GONE);
}

void SimUsbDevice::setString(uint8_t index, const std::u16string& text)
{
    std::vector<uint8_t> bytes{0, USB_STRING_DESCRIPTOR_TYPE};
    for (char16_t unit : text) {
        // The length must fit the descriptor's first byte, so text ends at 254 bytes: 2 for the
        // header and 126 UTF-16 units. The rest is dropped.
        if (bytes.size() + 2 > 0xFE)
            break;
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes[0] = static_cast<uint8_t>(bytes.size());
    setStringDescriptor(index, std::move(bytes));
}

// Stores the bytes unchecked, so a malformed descriptor can be served as well. An empty vector
// makes the string request stall.
void SimUsbDevice::setStringDescriptor(uint8_t index, std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_strings[index] = std::move(bytes);
}

void SimUsbDevice::setHighSpeed(bool highSpeed)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_highSpeed = highSpeed;
}

bool SimUsbDevice::isHighSpeed() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_highSpeed;
}

// Handlers are keyed by the request code alone: one handler gets that request for device,
// interface, endpoint and other, and tells them apart by setup.function. A second registration
// replaces the first.
void SimUsbDevice::onClassRequest(uint8_t request, ControlHandler handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_classHandlers[request] = std::move(handler);
}

void SimUsbDevice::onVendorRequest(uint8_t request, ControlHandler handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_vendorHandlers[request] = std::move(handler);
}

// There is one register space, reached by one vendor request. Calling this again moves it to the
// new request and zeroes its contents.
void SimUsbDevice::setRegisterSpace(uint8_t vendorRequest, size_t size)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_registerRequest = vendorRequest;
    m_registers.assign(size, 0);
}

std::vector<uint8_t> SimUsbDevice::registers() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_registers;
}

// Bytes past the end of the space are dropped: with 256 registers, two bytes written at 0xFF store
// only the first.
void SimUsbDevice::setRegisters(size_t address, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t i = 0; i < bytes.size() && address + i < m_registers.size(); ++i)
        m_registers[address + i] = bytes[i];
}

// Gives the packet to the oldest request held on the endpoint, or queues it for the next read.
// Packets are not merged: each one answers a single request.
void SimUsbDevice::sendIn(uint8_t endpointAddress, std::vector<uint8_t> bytes)
{
    KIrp* waiting = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_held.begin(); it != m_held.end(); ++it) {
            if (it->second != endpointAddress)
                continue;
            // A request whose cancel routine is already taken belongs to the cancel.
            if (IoSetCancelRoutine(it->first, nullptr) == nullptr)
                continue;
            // Its cancel routine has been taken back, so the request is ours. It leaves the list
            // under the lock so that no other thread finds it.
            waiting = it->first;
            m_held.erase(it);
            break;
        }
        if (!waiting) {
            m_inData[endpointAddress].push_back(std::move(bytes));
            return;
        }
    }
    // From here on the lock is free: completing the request can run the driver's completion
    // routine, which may send the next read straight into handleUrb().
    auto* urb = static_cast<URB*>(IoGetCurrentIrpStackLocation(waiting)->DeviceIoControl.Argument1);
    URB_BULK_OR_INTERRUPT_TRANSFER& transfer = urb->UrbBulkOrInterruptTransfer;
    // A packet longer than the buffer is cut and its rest is lost: 8 bytes into a 4-byte buffer
    // deliver 4. The length written back tells the driver how much arrived.
    const uint32_t length = std::min<uint32_t>(transfer.TransferBufferLength, static_cast<uint32_t>(bytes.size()));
    if (length)
        std::memcpy(transfer.TransferBuffer, bytes.data(), length);
    transfer.TransferBufferLength = length;
    transfer.Hdr.Status = USBD_STATUS_SUCCESS;
    complete(waiting, STATUS_SUCCESS);
}

// Returns what was written to the endpoint since the last call, as one run of bytes without
// transfer boundaries, and leaves the store empty.
std::vector<uint8_t> SimUsbDevice::takeOut(uint8_t endpointAddress)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<uint8_t> bytes;
    bytes.swap(m_outData[endpointAddress]);
    return bytes;
}

// Counts the requests held by a fault as well as the waiting reads, but not the queued isochronous
// transfers.
size_t SimUsbDevice::heldRequests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_held.size();
}

// Plans a fault for the next count matching requests; a negative function or request matches any.
// Faults are tried in the order they were added.
void SimUsbDevice::stallNext(int function, int request, int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.push_back({Fault::Action::Stall, function, request, STATUS_UNSUCCESSFUL, count});
}

// The matching request stays pending until it is cancelled or failAllHeld() runs. It is held under
// endpoint 0, so sendIn() for a data endpoint passes it by.
void SimUsbDevice::holdNext(int function, int request, int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.push_back({Fault::Action::Hold, function, request, STATUS_PENDING, count});
}

// The given status goes into the IRP, while the URB reports a device that does not respond.
void SimUsbDevice::failNext(int function, NTSTATUS status, int request, int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.push_back({Fault::Action::Fail, function, request, status, count});
}

uint8_t SimUsbDevice::selectedConfiguration() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_configurationValue;
}

uint8_t SimUsbDevice::alternateSetting(uint8_t interfaceNumber) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_alternates.find(interfaceNumber);
    // 0xFF means that no alternate has been selected for the interface since the device was last
    // unconfigured.
    return found == m_alternates.end() ? 0xFF : found->second;
}

std::vector<SimUsbRequestRecord> SimUsbDevice::requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void SimUsbDevice::clearRequests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
}

uint16_t SimUsbDevice::vendorId() const
{
    return readWord(m_deviceDescriptor, 8);
}

uint16_t SimUsbDevice::productId() const
{
    return readWord(m_deviceDescriptor, 10);
}

// Takes the lock itself, so it must not be called with m_lock held.
void SimUsbDevice::record(SimUsbRequestRecord entry)
{
    entry.time = VirtualClock::now();
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(std::move(entry));
}

// Finds the oldest matching fault and uses up one of its count: a count of 2 catches two requests,
// and a count of 0 or less still catches one. The result points to the caller's copy, because the
// entry itself may be erased here.
const SimUsbDevice::Fault* SimUsbDevice::takeFault(int function, int request, Fault& taken)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        // Requests that are neither vendor nor class arrive with request -1, so a fault naming a
        // request code does not match them.
        if ((it->function >= 0 && it->function != function) || (it->request >= 0 && it->request != request))
            continue;
        taken = *it;
        if (--it->count <= 0)
            m_faults.erase(it);
        return &taken;
    }
    return nullptr;
}

// Takes over the IRP, which the caller must not touch afterwards: it may already be completed on
// return. STATUS_PENDING means that it is answered later.
NTSTATUS SimUsbDevice::handleUrb(KIrp* irp, URB* urb)
{
    // With no complete header there is no URB status field to rely on, so the error is reported in
    // the IRP alone.
    if (!urb || urb->UrbHeader.Length < sizeof(URB_HEADER)) {
        irp->IoStatus.Status = STATUS_INVALID_PARAMETER;
        IoCompleteRequest(irp);
        return STATUS_INVALID_PARAMETER;
    }
    const uint16_t function = urb->UrbHeader.Function;
    SimUsbRequestRecord entry;
    entry.function = function;
    int request = -1;
    if (function == URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE) {
        entry.descriptorType = urb->UrbControlDescriptorRequest.DescriptorType;
        entry.descriptorIndex = urb->UrbControlDescriptorRequest.Index;
        entry.languageId = urb->UrbControlDescriptorRequest.LanguageId;
    } else if (isVendorFunction(function) || isClassFunction(function)) {
        const URB_CONTROL_VENDOR_OR_CLASS_REQUEST& control = urb->UrbControlVendorClassRequest;
        entry.setup = {function, control.Request, control.Value, control.Index,
            (control.TransferFlags & USBD_TRANSFER_DIRECTION_IN) != 0, control.TransferBufferLength,
            control.RequestTypeReservedBits};
        // The data is copied now because the buffer belongs to the driver, which may reuse it once
        // the request completes.
        if (!entry.setup.in && control.TransferBuffer)
            entry.outData.assign(static_cast<uint8_t*>(control.TransferBuffer),
                static_cast<uint8_t*>(control.TransferBuffer) + control.TransferBufferLength);
        request = control.Request;
    } else if (function == URB_FUNCTION_SELECT_INTERFACE) {
        entry.interfaceNumber = urb->UrbSelectInterface.Interface.InterfaceNumber;
        entry.alternateSetting = urb->UrbSelectInterface.Interface.AlternateSetting;
    } else if (function == URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER || function == URB_FUNCTION_ISOCH_TRANSFER
        || function == URB_FUNCTION_ABORT_PIPE || function == URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL) {
        // pipeFor() searches m_pipes and needs the lock. An unknown handle leaves the record's
        // endpoint at its default.
        std::lock_guard<std::mutex> guard(m_lock);
        void* handle = function == URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER ? urb->UrbBulkOrInterruptTransfer.PipeHandle
            : function == URB_FUNCTION_ISOCH_TRANSFER                     ? urb->UrbIsochronousTransfer.PipeHandle
                                                                          : urb->UrbPipeRequest.PipeHandle;
        if (Pipe* pipe = pipeFor(handle))
            entry.endpoint = pipe->endpointAddress;
    }
    // Isochronous transfers are counted in the endpoint's statistics, not
    // recorded one by one (a stream sends a thousand a second).
    if (function != URB_FUNCTION_ISOCH_TRANSFER)
        record(entry);

    // Faults are checked after recording, so a faulted request still shows in requests(), and
    // before answering, so it changes no state: a stalled interface selection leaves the old
    // alternate in place.
    Fault fault;
    if (takeFault(function, request, fault)) {
        if (fault.action == Fault::Action::Hold) {
            hold(irp, 0);
            return STATUS_PENDING;
        }
        urb->UrbHeader.Status = fault.action == Fault::Action::Stall ? USBD_STATUS_STALL_PID
                                                                     : USBD_STATUS_DEV_NOT_RESPONDING;
        complete(irp, fault.status);
        return fault.status;
    }

    NTSTATUS status = STATUS_SUCCESS;
    switch (function) {
    case URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE:
        answerDescriptor(urb, status);
        break;
    case URB_FUNCTION_SELECT_CONFIGURATION:
        answerSelectConfiguration(urb, status);
        break;
    case URB_FUNCTION_SELECT_INTERFACE:
        answerSelectInterface(urb, status);
        break;
    case URB_FUNCTION_GET_CURRENT_FRAME_NUMBER:
        // One frame passes per 10000 units of the virtual clock: a reading of 25000 gives frame 2.
        urb->UrbGetCurrentFrameNumber.FrameNumber = static_cast<uint32_t>(VirtualClock::now() / 10000);
        break;
    case URB_FUNCTION_ABORT_PIPE:
    case URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL: {
        // The transfers are gathered under the lock and completed after it is released.
        std::vector<std::pair<KIrp*, NTSTATUS>> done;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            Pipe* pipe = pipeFor(urb->UrbPipeRequest.PipeHandle);
            // An abort leaves a halt standing; only the reset clears it.
            if (pipe && function == URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL)
                clearHalt(pipe->endpointAddress);
            // An unknown pipe handle matches nothing, and the request itself still succeeds.
            for (auto it = m_isoQueue.begin(); pipe && it != m_isoQueue.end();) {
                // A transfer whose cancel routine is already taken stays queued for the cancel to
                // finish.
                if (it->endpoint != pipe->endpointAddress || IoSetCancelRoutine(it->irp, nullptr) == nullptr) {
                    ++it;
                    continue;
                }
                it->urb->UrbHeader.Status = USBD_STATUS_CANCELED;
                done.emplace_back(it->irp, STATUS_CANCELLED);
                it = m_isoQueue.erase(it);
            }
        }
        // The transfers go back before the abort or reset itself completes, so the driver has them
        // when its request returns.
        completeAll(done);
        break;
    }
    case URB_FUNCTION_ISOCH_TRANSFER: {
        std::vector<std::pair<KIrp*, NTSTATUS>> done;
        NTSTATUS accepted;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            accepted = acceptIso(irp, urb, done);
        }
        completeAll(done);
        // Returns past the common completion below: acceptIso() decides what becomes of this
        // transfer and lists in done what is to be completed.
        return accepted;
    }
    case URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER: {
        URB_BULK_OR_INTERRUPT_TRANSFER& transfer = urb->UrbBulkOrInterruptTransfer;
        // This lock can be released early: hold() locks m_lock itself, and the mutex is not
        // recursive.
        std::unique_lock<std::mutex> guard(m_lock);
        Pipe* pipe = pipeFor(transfer.PipeHandle);
        if (!pipe) {
            guard.unlock();
            urb->UrbHeader.Status = USBD_STATUS_INVALID_PIPE_HANDLE;
            status = STATUS_INVALID_PARAMETER;
            break;
        }
        const uint8_t endpoint = pipe->endpointAddress;
        // Bit 7 of the address is the direction: 0x02 is written by the host, 0x82 is read.
        // Written bytes gather per endpoint until takeOut().
        if (!(endpoint & 0x80)) {
            auto& out = m_outData[endpoint];
            out.insert(out.end(), static_cast<uint8_t*>(transfer.TransferBuffer),
                static_cast<uint8_t*>(transfer.TransferBuffer) + transfer.TransferBufferLength);
            break;
        }
        auto& queue = m_inData[endpoint];
        if (queue.empty()) {
            guard.unlock();
            hold(irp, endpoint);
            return STATUS_PENDING;
        }
        std::vector<uint8_t> bytes = std::move(queue.front());
        queue.pop_front();
        guard.unlock();
        const uint32_t length = std::min<uint32_t>(transfer.TransferBufferLength, static_cast<uint32_t>(bytes.size()));
        if (length)
            std::memcpy(transfer.TransferBuffer, bytes.data(), length);
        transfer.TransferBufferLength = length;
        break;
    }
    default:
        if (isVendorFunction(function) || isClassFunction(function)) {
            status = answerControl(urb, entry.setup);
            break;
        }
        urb->UrbHeader.Status = USBD_STATUS_INVALID_URB_FUNCTION;
        status = STATUS_INVALID_PARAMETER;
        break;
    }
    // A failure whose URB status still reads success is reported as a stall; a more precise status
    // set by the answering code is kept.
    if (NT_SUCCESS(status))
        urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
    else if (urb->UrbHeader.Status == USBD_STATUS_SUCCESS)
        urb->UrbHeader.Status = USBD_STATUS_STALL_PID;
    complete(irp, status);
    return status;
}

// Writes status only on failure, so the caller must preset it to success.
bool SimUsbDevice::answerDescriptor(URB* urb, NTSTATUS& status)
{
    URB_CONTROL_DESCRIPTOR_REQUEST& request = urb->UrbControlDescriptorRequest;
    std::vector<uint8_t> bytes;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        switch (request.DescriptorType) {
        case USB_DEVICE_DESCRIPTOR_TYPE:
            bytes = m_deviceDescriptor;
            break;
        case USB_CONFIGURATION_DESCRIPTOR_TYPE:
            // There is one configuration; any other index leaves bytes empty and stalls below.
            if (request.Index == 0)
                bytes = m_configuration;
            break;
        case USB_STRING_DESCRIPTOR_TYPE: {
            const auto found = m_strings.find(request.Index);
            // String 0 is the language list and is served whatever language is asked for; the
            // others are served in 0x0409 only.
            if (found != m_strings.end() && (request.Index == 0 || request.LanguageId == 0x0409))
                bytes = found->second;
            break;
        }
        default:
            break;
        }
    }
    if (bytes.empty() || !request.TransferBuffer) {
        urb->UrbHeader.Status = USBD_STATUS_STALL_PID;
        request.TransferBufferLength = 0;
        status = STATUS_UNSUCCESSFUL;
        return false;
    }
    // A short buffer gets the start of the descriptor. This lets a driver read the 9-byte
    // configuration header first, take the total length from it and ask again.
    const uint32_t length = std::min<uint32_t>(request.TransferBufferLength, static_cast<uint32_t>(bytes.size()));
    std::memcpy(request.TransferBuffer, bytes.data(), length);
    request.TransferBufferLength = length;
    return true;
}

// Selecting an interface again adds new pipes behind the old ones, so the search runs from the
// back to find the latest handle for the address.
void* SimUsbDevice::pipeHandle(uint8_t endpointAddress) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto pipe = m_pipes.rbegin(); pipe != m_pipes.rend(); ++pipe)
        if ((*pipe)->endpointAddress == endpointAddress)
            return pipe->get();
    return nullptr;
}

// Call with the lock held. The handle is only compared, not followed, so a stale or made-up one
// gives null instead of a bad access.
SimUsbDevice::Pipe* SimUsbDevice::pipeFor(void* handle)
{
    for (auto& pipe : m_pipes)
        if (pipe.get() == handle)
            return pipe.get();
    return nullptr;
}

// Takes the interface number, alternate and pipe room from the driver's entry and fills in class,
// handles and pipes. It returns false when the alternate does not exist, the entry has too few
// pipes, or it would reach past end.
bool SimUsbDevice::fillInterface(USBD_INTERFACE_INFORMATION* info, const uint8_t* end)
{
    // With the lock held. The device's own configuration names the endpoints.
    auto* configuration = reinterpret_cast<USB_CONFIGURATION_DESCRIPTOR*>(m_configuration.data());
    if (m_configuration.size() < sizeof(USB_CONFIGURATION_DESCRIPTOR)
        || reinterpret_cast<const uint8_t*>(info) + UsbdInterfaceSize(0) > end)
        return false;
    // Walks stay inside what the device holds, whatever wTotalLength says.
    const uint32_t total = std::min<uint32_t>(configuration->wTotalLength, static_cast<uint32_t>(m_configuration.size()));
    USB_INTERFACE_DESCRIPTOR* descriptor = nullptr;
    // Each search starts at the given position inclusive, so the walk must step over a rejected
    // interface by its length or it would find the same one again.
    for (void* at = m_configuration.data();;) {
        auto* common = UsbParseDescriptors(m_configuration.data(), total, at, USB_INTERFACE_DESCRIPTOR_TYPE);
        if (!common)
            break;
        auto* candidate = reinterpret_cast<USB_INTERFACE_DESCRIPTOR*>(common);
        if (common->bLength >= sizeof(USB_INTERFACE_DESCRIPTOR) && candidate->bInterfaceNumber == info->InterfaceNumber
            && candidate->bAlternateSetting == info->AlternateSetting) {
            descriptor = candidate;
            break;
        }
        at = reinterpret_cast<uint8_t*>(common) + common->bLength;
    }
    // On entry NumberOfPipes is the room the driver offers; below it is overwritten with the
    // number of endpoints the interface has.
    if (!descriptor || info->NumberOfPipes < descriptor->bNumEndpoints
        || reinterpret_cast<const uint8_t*>(info) + UsbdInterfaceSize(descriptor->bNumEndpoints) > end)
        return false;
    info->Class = descriptor->bInterfaceClass;
    info->SubClass = descriptor->bInterfaceSubClass;
    info->Protocol = descriptor->bInterfaceProtocol;
    // An opaque value rather than a pointer: interface 3 gets 0x1003.
    info->InterfaceHandle = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + info->InterfaceNumber));
    info->NumberOfPipes = descriptor->bNumEndpoints;
    // Endpoints are searched from behind the interface descriptor; class-specific descriptors in
    // between are skipped by their type.
    void* at = reinterpret_cast<uint8_t*>(descriptor) + descriptor->bLength;
    for (uint32_t index = 0; index < descriptor->bNumEndpoints; ++index) {
        auto* common = UsbParseDescriptors(m_configuration.data(), total, at, USB_ENDPOINT_DESCRIPTOR_TYPE);
        if (!common || common->bLength < sizeof(USB_ENDPOINT_DESCRIPTOR))
            return false;
        auto* endpoint = reinterpret_cast<USB_ENDPOINT_DESCRIPTOR*>(common);
        USBD_PIPE_INFORMATION* pipe = UsbdInterfacePipe(info, index);
        pipe->EndpointAddress = endpoint->bEndpointAddress;
        pipe->MaximumPacketSize = endpoint->wMaxPacketSize;
        pipe->Interval = endpoint->bInterval;
        // The low two bits are the transfer type: attributes 0x05 give 1, isochronous. The Pipe
        // keeps the whole byte.
        pipe->PipeType = static_cast<USBD_PIPE_TYPE>(endpoint->bmAttributes & 0x03);
        // Each pipe is allocated on its own because its address is the handle given to the driver
        // and must not move when the vector grows.
        m_pipes.push_back(std::make_unique<Pipe>(Pipe{endpoint->bEndpointAddress, info->InterfaceNumber,
            pipe->PipeType, endpoint->bInterval, endpoint->wMaxPacketSize, endpoint->bmAttributes}));
        // Selecting the interface again clears a halt.
        m_iso[endpoint->bEndpointAddress].halted = false;
        m_iso[endpoint->bEndpointAddress].haltPending = false;
        pipe->PipeHandle = m_pipes.back().get();
        at = reinterpret_cast<uint8_t*>(common) + common->bLength;
    }
    // Set only once every endpoint has been filled in, so a failed selection keeps the previous
    // alternate on record.
    m_alternates[info->InterfaceNumber] = info->AlternateSetting;
    return true;
}

bool SimUsbDevice::answerSelectConfiguration(URB* urb, NTSTATUS& status)
{
    URB_SELECT_CONFIGURATION& select = urb->UrbSelectConfiguration;
    std::lock_guard<std::mutex> guard(m_lock);
    // A null descriptor is the request to unconfigure the device.
    if (!select.ConfigurationDescriptor) {
        m_configurationValue = 0;
        m_alternates.clear();
        select.ConfigurationHandle = nullptr;
        return true;
    }
    // The URB's own length bounds the walk over the entries that the driver laid out one after
    // another.
    const uint8_t* const end = reinterpret_cast<const uint8_t*>(urb) + select.Hdr.Length;
    auto* info = &select.Interface;
    const uint8_t interfaces = select.ConfigurationDescriptor->bNumInterfaces;
    for (uint8_t n = 0; n < interfaces; ++n) {
        if (!fillInterface(info, end)) {
            urb->UrbHeader.Status = USBD_STATUS_INVALID_PARAMETER;
            status = STATUS_INVALID_PARAMETER;
            return false;
        }
        // Entries vary in size with their pipes, so the step is the Length the driver set, which
        // fillInterface() leaves alone.
        info = reinterpret_cast<USBD_INTERFACE_INFORMATION*>(reinterpret_cast<uint8_t*>(info) + info->Length);
    }
    // Byte 5 is the configuration's value. This and the handle are written only after all
    // interfaces were accepted.
    m_configurationValue = m_configuration.size() > 5 ? m_configuration[5] : 1;
    // The member's address serves as the handle; answerSelectInterface() compares against it.
    select.ConfigurationHandle = &m_configurationToken;
    return true;
}

bool SimUsbDevice::answerSelectInterface(URB* urb, NTSTATUS& status)
{
    URB_SELECT_INTERFACE& select = urb->UrbSelectInterface;
    std::lock_guard<std::mutex> guard(m_lock);
    const uint8_t* const end = reinterpret_cast<const uint8_t*>(urb) + select.Hdr.Length;
    if (select.ConfigurationHandle != &m_configurationToken || !fillInterface(&select.Interface, end)) {
        urb->UrbHeader.Status = USBD_STATUS_INVALID_PARAMETER;
        status = STATUS_INVALID_PARAMETER;
        return false;
    }
    return true;
}

// A registered handler comes first, then the register space, then the built-in answers; a request
// that none of them takes stalls.
NTSTATUS SimUsbDevice::answerControl(URB* urb, const SimUsbControlSetup& setup)
{
    URB_CONTROL_VENDOR_OR_CLASS_REQUEST& control = urb->UrbControlVendorClassRequest;
    ControlHandler handler;
    bool registerSpace = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The handler is copied out under the lock and called without it, because handlers call
        // back into registers() and setRegisters(), which lock m_lock themselves.
        auto& handlers = isVendorFunction(setup.function) ? m_vendorHandlers : m_classHandlers;
        const auto found = handlers.find(setup.request);
        if (found != handlers.end())
            handler = found->second;
        else
            registerSpace = isVendorFunction(setup.function) && setup.request == m_registerRequest;
    }
    std::vector<uint8_t> data;
    if (!setup.in && control.TransferBuffer)
        data.assign(static_cast<uint8_t*>(control.TransferBuffer),
            static_cast<uint8_t*>(control.TransferBuffer) + control.TransferBufferLength);
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    if (handler) {
        status = handler(setup, data);
    } else if (registerSpace) {
        std::lock_guard<std::mutex> guard(m_lock);
        // The whole range must fit: with 256 registers, two bytes from 0xFE pass and three stall,
        // without a partial transfer.
        if (static_cast<size_t>(setup.value) + setup.length <= m_registers.size()) {
            if (setup.in)
                data.assign(m_registers.begin() + setup.value, m_registers.begin() + setup.value + setup.length);
            else
                std::copy(data.begin(), data.end(), m_registers.begin() + setup.value);
            status = STATUS_SUCCESS;
        }
    }
    // The sampling-frequency requests every audio device answers: SET_CUR on
    // a streaming endpoint (3 bytes) and on a clock source (4 bytes); and the
    // raw-data vendor request 0x10 to an interface, which carries no data.
    const bool rateRequest = !setup.in && setup.request == 0x01 && setup.value == 0x0100
        && ((setup.function == URB_FUNCTION_CLASS_ENDPOINT && data.size() >= 3)
            || (setup.function == URB_FUNCTION_CLASS_INTERFACE && data.size() >= 4));
    // The built-in answers apply only when nothing else claimed the request, so a handler can
    // still refuse a sampling rate.
    if (!handler && !registerSpace && (rateRequest
            || (setup.function == URB_FUNCTION_VENDOR_INTERFACE && setup.request == 0x10 && data.empty())))
        status = STATUS_SUCCESS;
    // The rate is also noted when a handler accepted the request, so the device's rate follows
    // what the driver was told.
    if (NT_SUCCESS(status) && rateRequest) {
        // The bytes come low first: 80 BB 00 is 0xBB80, 48000. Only the clock source form has a
        // fourth byte.
        const uint32_t rate = data[0] | data[1] << 8 | data[2] << 16
            | (setup.function == URB_FUNCTION_CLASS_INTERFACE ? static_cast<uint32_t>(data[3]) << 24 : 0u);
        std::lock_guard<std::mutex> guard(m_lock);
        // An endpoint's rate is kept under the address in the low byte of the index; a clock
        // source sets one rate for the device.
        if (setup.function == URB_FUNCTION_CLASS_ENDPOINT)
            m_iso[static_cast<uint8_t>(setup.index & 0xFF)].rate = rate;
        else
            m_sampleRate = rate;
    }
    if (!NT_SUCCESS(status)) {
        control.TransferBufferLength = 0;
        urb->UrbHeader.Status = USBD_STATUS_STALL_PID;
        return status;
    }
    if (setup.in) {
        // The driver gets the smaller of its buffer and the answer, and the length written back
        // tells it which.
        const uint32_t length = std::min<uint32_t>(control.TransferBufferLength, static_cast<uint32_t>(data.size()));
        if (length && control.TransferBuffer)
            std::memcpy(control.TransferBuffer, data.data(), length);
        control.TransferBufferLength = length;
    }
    return STATUS_SUCCESS;
}

// Keeps the request until data, a cancel or a failure answers it. The device pointer stored in the
// IRP is how the static cancelHeld() finds its way back, so it is set before the cancel routine.
void SimUsbDevice::hold(KIrp* irp, uint8_t endpoint)
{
    irp->DriverContext[0] = this;
    // Must come before the IRP is listed, since another thread may complete it as soon as it can
    // be found there.
    IoMarkIrpPending(irp);
    // The lock spans both the listing and the cancel routine. Without it sendIn() could see an
    // entry with no routine and take it for one being cancelled.
    std::unique_lock<std::mutex> guard(m_lock);
    m_held.emplace_back(irp, endpoint);
    IoSetCancelRoutine(irp, &SimUsbDevice::cancelHeld);
    // A cancel that came before the routine was set has called nothing. Getting the routine back
    // means the request is still ours; null means cancelHeld() is on its way and will answer it.
    // The lock is still held, so the last entry is this request.
    if (irp->Cancel && IoSetCancelRoutine(irp, nullptr)) {
        // Cancelled before the routine was in place: answer the cancel here.
        m_held.pop_back();
        guard.unlock();
        auto* urb = static_cast<URB*>(IoGetCurrentIrpStackLocation(irp)->DeviceIoControl.Argument1);
        urb->UrbHeader.Status = USBD_STATUS_CANCELED;
        complete(irp, STATUS_CANCELLED);
    }
}

// Runs as the sole owner of the IRP: sendIn() and failAllHeld() leave an entry alone once its
// routine is taken, so it has to be removed here.
void SimUsbDevice::cancelHeld(KDeviceObject*, KIrp* irp)
{
    auto* self = static_cast<SimUsbDevice*>(irp->DriverContext[0]);
    {
        std::lock_guard<std::mutex> guard(self->m_lock);
        auto& held = self->m_held;
        held.erase(std::remove_if(held.begin(), held.end(), [irp](const auto& entry) { return entry.first == irp; }),
            held.end());
    }
    auto* urb = static_cast<URB*>(IoGetCurrentIrpStackLocation(irp)->DeviceIoControl.Argument1);
    urb->UrbHeader.Status = USBD_STATUS_CANCELED;
    self->complete(irp, STATUS_CANCELLED);
}

// Ends the held requests and the queued isochronous transfers with the same pair of statuses, one
// for the IRP and one for the URB.
void SimUsbDevice::failAllHeld(NTSTATUS status, USBD_STATUS usbdStatus)
{
    std::vector<KIrp*> failing;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_held.begin(); it != m_held.end();) {
            if (IoSetCancelRoutine(it->first, nullptr) == nullptr) {
                ++it; // its cancel routine runs and answers it
                continue;
            }
            failing.push_back(it->first);
            it = m_held.erase(it);
        }
        for (auto it = m_isoQueue.begin(); it != m_isoQueue.end();) {
            if (IoSetCancelRoutine(it->irp, nullptr) == nullptr) {
                ++it;
                continue;
            }
            failing.push_back(it->irp);
            it = m_isoQueue.erase(it);
        }
    }
    // Completed without the lock, as completion routines may send new requests to the device.
    for (KIrp* irp : failing) {
        auto* urb = static_cast<URB*>(IoGetCurrentIrpStackLocation(irp)->DeviceIoControl.Argument1);
        urb->UrbHeader.Status = usbdStatus;
        complete(irp, status);
    }
}

// Does not touch the URB, so its status and length must be set before the call; afterwards the IRP
// is no longer ours. Information stays 0 because transferred lengths are reported in the URB.
void SimUsbDevice::complete(KIrp* irp, NTSTATUS status)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp);
}
