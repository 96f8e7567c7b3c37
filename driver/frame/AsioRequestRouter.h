#pragma once
// The device-control requests of a handle on the private ASIO interface,
// routed to the adapter's ASIO operations by control code: the buffer each
// code needs (a buffer that does not fit leaves success and no bytes), the
// event handle of 4 bytes from a 32-bit caller and 8 from a 64-bit one, the
// buffer map of a 32-bit caller halved, and the bytes to report back.
#include "DriverInterfaces.h"
#include "KIrp.h"

constexpr uint32_t IOCTL_ZORVI_DEVICE_SWITCH = 0x223C04;

class AsioRequestRouter
{
public:
    static constexpr uint32_t mapTag() { return PoolTag("adap"); }

    // Serves the buffered request on the handle; Information is set, the
    // request is not completed. STATUS_PENDING: the operation keeps it.
    static NTSTATUS route(IAsioPrivate* asio, KIrp* irp, KFileObject* file);
};
