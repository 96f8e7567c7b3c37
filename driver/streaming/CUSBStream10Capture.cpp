#include "CUSBStream10Capture.h"

CUSBStream10Capture::CUSBStream10Capture(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId, uint32_t tag)
    : CUSBStream(outer, 1, interfaceNumber, nodeId, 0, tag)
{
    m_transferMs = 10;
}

NTSTATUS CUSBStream10Capture::PrepareStream(StreamClientRecord* record, uint32_t* frame)
{
    return prepareFrame(record, frame);
}

NTSTATUS CUSBStream10Capture::computeNumbers(StreamClientRecord* record, uint8_t alternateSetting)
{
    return computeCaptureNumbers(record, alternateSetting);
}

NTSTATUS CUSBStream10Capture::prepareClass(StreamClientRecord* record, uint8_t alternateSetting)
{
    const NTSTATUS status = allocateRing();
    return NT_SUCCESS(status) ? SelectAlternateSetting(alternateSetting, record) : status;
}

NTSTATUS CUSBStream10Capture::SelectAlternateSetting(uint8_t alternateSetting, StreamClientRecord* record)
{
    NTSTATUS status = selectInterface(alternateSetting);
    if (NT_SUCCESS(status) && record && alternateSetting)
        status = setEndpointRate(record->format.nSamplesPerSec);
    return status;
}

NTSTATUS CUSBStream10Capture::SendStreamUrb()
{
    return sendCaptureUrb();
}

NTSTATUS CUSBStream10Capture::SendStartUrb()
{
    NTSTATUS status = STATUS_SUCCESS;
    for (uint32_t i = 0; i < m_transferCount && NT_SUCCESS(status); ++i)
        status = sendCaptureUrb();
    return status == STATUS_BUFFER_TOO_SMALL ? STATUS_INSUFFICIENT_RESOURCES : status;
}

NTSTATUS CUSBStream10Capture::OnUrbComplete(KDeviceObject*, KIrp* irp, StreamTransfer* transfer)
{
    return completeCapture(irp, transfer);
}
