#include "UacRequest.h"

#include "CHalBase.h"
#include "UsbRequests.h"

#include <cstdio>

NTSTATUS SendUacRequest(CHalBase* hal, uint16_t function, bool in, uint8_t request, uint16_t value, uint8_t entityId,
    void* data, uint32_t length)
{
    if (!hal)
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    NTSTATUS status = static_cast<IDeviceCommon*>(hal)->QueryInterface(IID_IUsbDev, &answered);
    if (!NT_SUCCESS(status))
        return status;
    auto* usb = static_cast<IUsbDev*>(answered);
    KUrb urb{};
    URB_CONTROL_VENDOR_OR_CLASS_REQUEST& control = urb.UrbControlVendorClassRequest;
    control.Hdr.Length = sizeof(control);
    control.Hdr.Function = function;
    control.TransferFlags = in ? USBD_TRANSFER_DIRECTION_IN : USBD_TRANSFER_DIRECTION_OUT;
    control.TransferBufferLength = length;
    control.TransferBuffer = data;
    control.RequestTypeReservedBits = 0;
    control.Request = request;
    control.Value = value;
    control.Index = static_cast<uint16_t>(entityId << 8 | usb->GetAudioControlInterfaceNumber());
    status = usb->SubmitUrb(&urb);
    usb->Release();
    if (NT_SUCCESS(status) && in && control.TransferBufferLength < length)
        return STATUS_UNSUCCESSFUL;
    return status;
}

void FormatUnitPrefix(char (&prefix)[20], uint32_t unitId, uint32_t type, bool spacePadded)
{
    std::snprintf(prefix, sizeof(prefix), spacePadded ? "%s%02u_%2u_" : "%s%02u_%02u_", "Unit", unitId % 1000,
        type % 1000);
}

void FormatUnitName(char (&name)[20], uint32_t unitId)
{
    std::snprintf(name, sizeof(name), "%s%02u_", "Unit", unitId % 1000);
}

void AnnounceUnitChange(KNamedCallback* callbackObject, uint32_t unitId)
{
    if (!callbackObject)
        return;
    ControlChangeNotice notice{1, 1, unitId, 0};
    callbackObject->notify(&notice, nullptr);
}
