/*
 * Gives C callers two ways to a HID device. hid_trans_data and is_usb_connected open a channel for
 * one call, while hid_open_intf_col hands out a handle that the caller owns until hid_col_close.
 * The handle carries the connection and the non-blocking flag.
 */
#include "VuqEcdApi.h"

#include "HidBackend.h"
#include "HidChannel.h"
#include "HidConnection.h"
#include "vuq_hid_device.h"

#include <vector>

namespace {

constexpr int TransferReads = 5;
constexpr int TransferReadMs = 10;

} // namespace

extern "C" {

int hid_trans_data(int vendorId, int productId, int interfaceNumber, int reportId, const unsigned char* output,
                   unsigned char* input)
{
    HidChannel channel;
    if (!channel.Open(quint16(vendorId), quint16(productId), quint16(interfaceNumber), quint8(reportId)))
        return -1;
    // With a null output nothing is written and the call only reads.
    if (output)
        channel.WriteReport(output, quint8(reportId), 0);
    if (!input)
        return 1;
    // Five reads of 10 ms: a device that answers later has no answer here.
    for (int attempt = 0; attempt < TransferReads; ++attempt) {
        // Only a read of the full input report length counts; a shorter one uses up an attempt.
        if (channel.ReadReport(input, quint8(reportId), TransferReadMs) == channel.InputReportLength())
            return 1;
    }
    return 0;
}

int is_usb_connected(int vendorId, int productId, int interfaceNumber, int reportId)
{
    HidChannel channel;
    return channel.Open(quint16(vendorId), quint16(productId), quint16(interfaceNumber), quint8(reportId)) ? 1 : -1;
}

vuq_hid_device* hid_open_intf_col(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                                  uint16_t collection)
{
    HidBackend& backend = HidBackend::current();
    for (const HidDeviceInfo& info : backend.enumerate(vendorId, productId)) {
        // The ids are compared again here, so an id of 0 matches only a device that reports 0.
        if (info.vendorId != vendorId || info.productId != productId)
            continue;
        // Both must be 0: interface 0 with collection 2 still needs an exact match.
        const bool first = interfaceNumber == 0 && collection == 0;
        if (!first && (info.interfaceNumber != int(interfaceNumber) || info.collection != int(collection)))
            continue;
        // The first match decides. If it cannot be opened, later entries are not tried.
        std::unique_ptr<HidConnection> connection = backend.openPath(info.path);
        if (!connection)
            return nullptr;
        auto* device = new vuq_hid_device;
        device->connection = std::move(connection);
        return device;
    }
    return nullptr;
}

int hid_col_write(vuq_hid_device* device, const unsigned char* data, size_t length)
{
    if (!device || !data || length == 0)
        return -1;
    return device->connection->write(data, length);
}

int hid_col_read_timeout(vuq_hid_device* device, unsigned char* data, size_t length, int milliseconds)
{
    if (!device || !data || length == 0)
        return -1;
    return device->connection->readTimeout(data, length, milliseconds);
}

int hid_col_read(vuq_hid_device* device, unsigned char* data, size_t length)
{
    if (!device)
        return -1;
    // The flag matters only here, as 0 or -1 for the timeout; hid_col_read_timeout goes by its own
    // argument.
    return hid_col_read_timeout(device, data, length, device->nonblocking ? 0 : -1);
}

int hid_col_set_nonblocking(vuq_hid_device* device, int nonblocking)
{
    if (!device)
        return -1;
    device->nonblocking = nonblocking != 0;
    return 0;
}

void hid_col_close(vuq_hid_device* device)
{
    // Deleting null does nothing, so callers may pass a handle that was never opened.
    delete device;
}

} // extern "C"
