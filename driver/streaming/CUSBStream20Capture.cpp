#include "CUSBStream20Capture.h"

#include "CUSBStream20ValidSettings.h"

CUSBStream20Capture::CUSBStream20Capture(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId,
    uint32_t clockSourceId, uint32_t tag)
    : CUSBStream(outer, 2, interfaceNumber, nodeId, clockSourceId, tag)
{
    m_transferMs = 10;
}

NTSTATUS CUSBStream20Capture::PrepareStream(StreamClientRecord* record, uint32_t* frame)
{
    return prepareFrame(record, frame);
}

NTSTATUS CUSBStream20Capture::computeNumbers(StreamClientRecord* record, uint8_t alternateSetting)
{
    return computeCaptureNumbers(record, alternateSetting);
}

NTSTATUS CUSBStream20Capture::prepareClass(StreamClientRecord* record, uint8_t alternateSetting)
{
    NTSTATUS status = allocateRing();
    if (NT_SUCCESS(status))
        status = setClockRate(record->format.nSamplesPerSec);
    return NT_SUCCESS(status) ? SelectAlternateSetting(alternateSetting, record) : status;
}

NTSTATUS CUSBStream20Capture::SelectAlternateSetting(uint8_t alternateSetting, StreamClientRecord*)
{
    return selectInterface(alternateSetting);
}

NTSTATUS CUSBStream20Capture::SendStreamUrb()
{
    return sendCaptureUrb();
}

NTSTATUS CUSBStream20Capture::OnUrbComplete(KDeviceObject*, KIrp* irp, StreamTransfer* transfer)
{
    return completeCapture(irp, transfer);
}

bool CUSBStream20Capture::IsAlternateSettingValid(uint8_t alternateSetting, uint32_t)
{
    IUsbDev* usb = usbDevice();
    const bool valid = CUSBStream20ValidSettings::Check(usb, m_interfaceNumber, alternateSetting);
    if (usb)
        usb->Release();
    return valid;
}
