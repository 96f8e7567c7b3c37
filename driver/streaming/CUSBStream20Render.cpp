#include "CUSBStream20Render.h"

#include "CUSBStream20ValidSettings.h"

#include <cstring>

CUSBStream20Render::CUSBStream20Render(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId,
    uint32_t clockSourceId, uint32_t tag)
    : CUSBStream(outer, 2, interfaceNumber, nodeId, clockSourceId, tag)
{
    m_transferMs = 10;
}

NTSTATUS CUSBStream20Render::PrepareStream(StreamClientRecord* record, uint32_t* frame)
{
    return prepareFrame(record, frame);
}

NTSTATUS CUSBStream20Render::computeNumbers(StreamClientRecord* record, uint8_t alternateSetting)
{
    return computeRenderNumbers(record, alternateSetting, false);
}

NTSTATUS CUSBStream20Render::prepareClass(StreamClientRecord* record, uint8_t alternateSetting)
{
    const NTSTATUS status = setClockRate(record->format.nSamplesPerSec);
    return NT_SUCCESS(status) ? SelectAlternateSetting(alternateSetting, record) : status;
}

NTSTATUS CUSBStream20Render::SelectAlternateSetting(uint8_t alternateSetting, StreamClientRecord*)
{
    return selectInterface(alternateSetting);
}

NTSTATUS CUSBStream20Render::SendStreamUrb()
{
    return sendRenderUrb(Feedback::Uac20, false, false);
}

NTSTATUS CUSBStream20Render::OnUrbComplete(KDeviceObject*, KIrp* irp, StreamTransfer* transfer)
{
    if (transfer->feedback) {
        OnFeedbackComplete(irp, transfer);
        return STATUS_MORE_PROCESSING_REQUIRED;
    }
    return completeRender(irp, transfer, false, 1);
}

NTSTATUS CUSBStream20Render::RecoverStream()
{
    IUsbDev* usb = usbDevice();
    if (!usb)
        return STATUS_UNSUCCESSFUL;
    KeWaitForSingleObject(m_allDone, nullptr);
    m_kickFlag = 0;
    m_deviceGone = usb->CheckConnection();
    usb->Release();
    if (m_deviceGone)
        return STATUS_DEVICE_NOT_CONNECTED;
    NTSTATUS status = resetPipe(m_dataPipe);
    if (NT_SUCCESS(status) && pipeCount() == 2)
        status = resetPipe(m_feedbackPipe);
    m_nextStartFrame = GetCurrentFrame() + 2;
    if (!NT_SUCCESS(status))
        return status;
    for (int i = 0; i < 3; ++i) {
        status = SendStreamUrb();
        if (!NT_SUCCESS(status))
            break;
    }
    return status == STATUS_BUFFER_TOO_SMALL ? STATUS_SUCCESS : status;
}

NTSTATUS CUSBStream20Render::AbortPipe()
{
    // The raw-data format is announced to the device with its vendor request 0x10.
    if (!m_preparedOwner || std::memcmp(&m_preparedOwner->format.SubFormat, &KSDATAFORMAT_SUBTYPE_RAW_USB, sizeof(GUID)))
        return STATUS_SUCCESS;
    IUsbDev* usb = usbDevice();
    if (!usb)
        return STATUS_UNSUCCESSFUL;
    auto* urb = static_cast<URB*>(ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(URB), PoolTag("temp")));
    if (!urb) {
        usb->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    std::memset(urb, 0, sizeof(URB));
    URB_CONTROL_VENDOR_OR_CLASS_REQUEST& control = urb->UrbControlVendorClassRequest;
    control.Hdr.Length = sizeof(control);
    control.Hdr.Function = URB_FUNCTION_VENDOR_INTERFACE;
    control.TransferFlags = USBD_TRANSFER_DIRECTION_OUT;
    control.Request = 0x10;
    control.Value = 0;
    control.Index = m_interfaceNumber;
    const NTSTATUS status = usb->SubmitUrb(urb);
    ExFreePoolWithTag(urb, PoolTag("temp"));
    usb->Release();
    return status;
}

bool CUSBStream20Render::IsAlternateSettingValid(uint8_t alternateSetting, uint32_t)
{
    IUsbDev* usb = usbDevice();
    const bool valid = CUSBStream20ValidSettings::Check(usb, m_interfaceNumber, alternateSetting);
    if (usb)
        usb->Release();
    return valid;
}
