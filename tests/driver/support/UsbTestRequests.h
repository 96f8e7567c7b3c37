#pragma once
// Requests a driver test sends down a simulated device stack the way a
// driver does: internal device-control requests built by the I/O manager,
// with the URB or port word as their first argument.
#include "KEvent.h"
#include "KIrp.h"
#include "UsbRequests.h"

#include <vector>

class UsbTestRequest
{
public:
    // Builds and sends the request; it may complete at once or be held.
    UsbTestRequest(KDeviceObject* target, uint32_t ioControlCode, void* argument1);
    // Waits (60 s of real time at most) for the completion; the final status.
    NTSTATUS wait();
    bool isDone() const { return m_done.isSignaled(); }
    // Cancels the request while it is still held by the driver below.
    bool cancel();
    NTSTATUS sendStatus() const { return m_sent; }

private:
    KEvent m_done;
    KIoStatusBlock m_status;
    KIrp* m_irp = nullptr;
    NTSTATUS m_sent = STATUS_PENDING;
};

namespace UsbTestRequests {
// A URB sent and waited for; its final status.
NTSTATUS submit(KDeviceObject* target, URB* urb);
// A get-descriptor URB; the bytes that arrived (empty on failure).
std::vector<uint8_t> descriptor(KDeviceObject* target, uint8_t type, uint8_t index, uint16_t length,
    uint16_t language = 0, NTSTATUS* status = nullptr);
// A class or vendor request.
NTSTATUS control(KDeviceObject* target, uint16_t function, uint8_t request, uint16_t value, uint16_t index,
    bool in, std::vector<uint8_t>& data);
} // namespace UsbTestRequests
