#include "CUSBStream10Render.h"

CUSBStream10Render::CUSBStream10Render(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId, uint32_t tag)
    : CUSBStream(outer, 1, interfaceNumber, nodeId, 0, tag)
{
    m_transferMs = 10;
}

NTSTATUS CUSBStream10Render::PrepareStream(StreamClientRecord* record, uint32_t* frame)
{
    return prepareFrame(record, frame);
}

NTSTATUS CUSBStream10Render::computeNumbers(StreamClientRecord* record, uint8_t alternateSetting)
{
    return computeRenderNumbers(record, alternateSetting, false);
}

NTSTATUS CUSBStream10Render::prepareClass(StreamClientRecord* record, uint8_t alternateSetting)
{
    return SelectAlternateSetting(alternateSetting, record);
}

NTSTATUS CUSBStream10Render::SelectAlternateSetting(uint8_t alternateSetting, StreamClientRecord* record)
{
    const NTSTATUS status = selectInterface(alternateSetting);
    if (NT_SUCCESS(status) && record && alternateSetting)
        setEndpointRate(record->format.nSamplesPerSec); // a device that refuses it plays at its own rate
    return status;
}

NTSTATUS CUSBStream10Render::RestartStream()
{
    m_rateAccumulator = 0;
    return CUSBStream::RestartStream();
}

NTSTATUS CUSBStream10Render::SendStreamUrb()
{
    return sendRenderUrb(Feedback::Uac10, false, true);
}

NTSTATUS CUSBStream10Render::SendStartUrb()
{
    // A burst of the pool's URBs; no start sequence of the driver uses it.
    NTSTATUS status = STATUS_SUCCESS;
    for (uint32_t i = 0; i < m_transferCount && NT_SUCCESS(status); ++i)
        status = sendRenderUrb(Feedback::None, false, true);
    return status == STATUS_BUFFER_TOO_SMALL ? STATUS_INSUFFICIENT_RESOURCES : status;
}

NTSTATUS CUSBStream10Render::OnUrbComplete(KDeviceObject*, KIrp* irp, StreamTransfer* transfer)
{
    if (transfer->feedback) {
        OnFeedbackComplete(irp, transfer);
        return STATUS_MORE_PROCESSING_REQUIRED;
    }
    return completeRender(irp, transfer, true, reportFactor());
}
