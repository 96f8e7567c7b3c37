/*
 * Builds internal device-control requests, sends them down a device stack and waits for their
 * completion. UsbTestRequest carries one request; submit() wraps it for a URB, and descriptor()
 * and control() fill in URBs for submit() and trim their buffers to the bytes transferred.
 */
#include "UsbTestRequests.h"

#include "KernelTestScope.h"

#include <cstring>

UsbTestRequest::UsbTestRequest(KDeviceObject* target, uint32_t ioControlCode, void* argument1)
{
    // Completion writes to m_done and m_status, which are members, so this object has to outlive
    // the request.
    m_irp = IoBuildDeviceIoControlRequest(ioControlCode, target, nullptr, 0, nullptr, 0, true, &m_done, &m_status);
    if (!m_irp) {
        m_sent = STATUS_INSUFFICIENT_RESOURCES;
        m_status.Status = m_sent;
        // Signalling the event here makes wait() return the failure at once instead of running
        // into its timeout.
        m_done.set();
        return;
    }
    // The next stack location is the one the target will see as its current one, so the argument
    // must be set before IoCallDriver.
    IoGetNextIrpStackLocation(m_irp)->DeviceIoControl.Argument1 = argument1;
    m_sent = IoCallDriver(target, m_irp);
}

NTSTATUS UsbTestRequest::wait()
{
    if (!KernelTestScope::waitForEvent(m_done))
        return STATUS_IO_TIMEOUT;
    return m_status.Status;
}

bool UsbTestRequest::cancel()
{
    return !isDone() && IoCancelIrp(m_irp);
}

NTSTATUS UsbTestRequests::submit(KDeviceObject* target, URB* urb)
{
    UsbTestRequest request(target, IOCTL_INTERNAL_USB_SUBMIT_URB, urb);
    return request.wait();
}

std::vector<uint8_t> UsbTestRequests::descriptor(KDeviceObject* target, uint8_t type, uint8_t index,
    uint16_t length, uint16_t language, NTSTATUS* status)
{
    std::vector<uint8_t> buffer(length);
    URB urb;
    UsbBuildGetDescriptorRequest(&urb, sizeof(URB_CONTROL_DESCRIPTOR_REQUEST), type, index, language, buffer.data(),
        length);
    const NTSTATUS result = submit(target, &urb);
    if (status)
        *status = result;
    if (!NT_SUCCESS(result))
        return {};
    // The length went in as the room and comes back as the bytes received: 255 asked and 18
    // received gives 18 bytes.
    buffer.resize(urb.UrbControlDescriptorRequest.TransferBufferLength);
    return buffer;
}

NTSTATUS UsbTestRequests::control(KDeviceObject* target, uint16_t function, uint8_t request, uint16_t value,
    uint16_t index, bool in, std::vector<uint8_t>& data)
{
    URB urb;
    std::memset(&urb, 0, sizeof(urb));
    URB_CONTROL_VENDOR_OR_CLASS_REQUEST& control = urb.UrbControlVendorClassRequest;
    control.Hdr.Length = sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST);
    control.Hdr.Function = function;
    control.TransferFlags = (in ? USBD_TRANSFER_DIRECTION_IN : USBD_TRANSFER_DIRECTION_OUT) | USBD_SHORT_TRANSFER_OK;
    control.TransferBuffer = data.empty() ? nullptr : data.data();
    control.TransferBufferLength = static_cast<uint32_t>(data.size());
    control.Request = request;
    control.Value = value;
    control.Index = index;
    const NTSTATUS status = submit(target, &urb);
    // For a read, data's size on entry is the length requested; a failure empties it. A write
    // leaves data's size alone.
    if (in)
        data.resize(NT_SUCCESS(status) ? control.TransferBufferLength : 0);
    return status;
}
