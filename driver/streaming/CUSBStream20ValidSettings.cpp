#include "CUSBStream20ValidSettings.h"

#include "UsbRequests.h"

#include <cstring>

bool CUSBStream20ValidSettings::Check(IUsbDev* usb, uint8_t interfaceNumber, uint8_t alternateSetting)
{
    if (alternateSetting == 0)
        return true;
    if (!usb)
        return false;
    auto* urb = static_cast<URB*>(ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(URB), PoolTag("US20")));
    if (!urb)
        return false;
    std::memset(urb, 0, sizeof(URB));
    uint8_t bitmap[5] = {};
    URB_CONTROL_VENDOR_OR_CLASS_REQUEST& control = urb->UrbControlVendorClassRequest;
    control.Hdr.Length = sizeof(control);
    control.Hdr.Function = URB_FUNCTION_CLASS_INTERFACE;
    control.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK;
    control.TransferBuffer = bitmap;
    control.TransferBufferLength = sizeof(bitmap);
    control.Request = 0x01;
    control.Value = 0x0200;
    control.Index = interfaceNumber;
    const NTSTATUS status = usb->SubmitUrb(urb);
    ExFreePoolWithTag(urb, PoolTag("US20"));
    if (!NT_SUCCESS(status))
        return false;
    const uint32_t bits = bitmap[0] * 8u;
    if (bits < alternateSetting || alternateSetting / 8 >= sizeof(bitmap) - 1)
        return false;
    return (bitmap[1 + alternateSetting / 8] >> (alternateSetting % 8)) & 1;
}
