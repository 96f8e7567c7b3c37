// The capture forms of a USB stream: the preparation's numbers (at least
// 10 ms of URBs in flight, a 40 ms ring, packets as large as the endpoint
// sends), the IN URB, the completion and the copy-in through the ring, which
// hands whole frames to the running client. A lost packet (length 0, no
// error) becomes silence; neither silence nor a packet is ever longer than
// the packet's slot in the URB buffer (framesPerPacket frames).
#include "CUSBStream.h"

#include <cstring>

NTSTATUS CUSBStream::computeCaptureNumbers(StreamClientRecord* record, uint8_t alternateSetting)
{
    const WaveFormatExtensible& format = record->format;
    if (!format.nBlockAlign)
        return STATUS_INVALID_PARAMETER;
    if (m_transferMs * m_transferCount < 10) {
        m_transferCount = (10 + m_transferMs - 1) / m_transferMs;
        record->transferCount = m_transferCount;
    }
    m_ringSize = format.nAvgBytesPerSec / 25;
    m_ringSize += (format.nBlockAlign - m_ringSize % format.nBlockAlign) % format.nBlockAlign;
    NTSTATUS status = GetPacketsPerMillisecond(alternateSetting, &m_packetsPerMs);
    if (!NT_SUCCESS(status))
        return status;
    IUsbDev* usb = usbDevice();
    if (usb) {
        usb->Release();
        m_framesPerPacket = FirstEndpointMaxPacket(alternateSetting) / format.nBlockAlign;
        // A packet that holds no whole frame carries nothing the stream can deliver.
        if (!m_framesPerPacket)
            return STATUS_NOT_SUPPORTED;
    } else {
        m_framesPerPacket = format.nSamplesPerSec / (m_packetsPerMs * 1000) + 6;
    }
    m_bufferBytes = m_framesPerPacket * format.nBlockAlign * m_packetsPerMs * m_transferMs;
    return m_ringSize ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER;
}

NTSTATUS CUSBStream::allocateRing()
{
    const uint32_t tag = m_version == 2 ? PoolTag("US20") : PoolTag("US10");
    m_ring = static_cast<uint8_t*>(ExAllocatePoolWithTag(PoolType::NonPaged, m_ringSize, tag));
    if (!m_ring)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memset(m_ring, 0, m_ringSize);
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::sendCaptureUrb()
{
    const KIRQL old = m_streamLock.acquire();
    IUsbDev* usb = usbDevice();
    if (!usb) {
        m_streamLock.release(old);
        return STATUS_UNSUCCESSFUL;
    }
    NTSTATUS status = STATUS_SUCCESS;
    const USBD_PIPE_INFORMATION* data = pipe(m_dataPipe);
    StreamTransfer* transfer = nullptr;
    if (!m_deviceGone && running() && data) {
        transfer = GetIdleTransfer();
        if (!transfer)
            status = STATUS_BUFFER_TOO_SMALL;
    }
    if (transfer) {
        const uint32_t packets = m_packetsPerMs * m_transferMs;
        const uint32_t slot = m_framesPerPacket * currentFormat().nBlockAlign;
        std::memset(transfer->urb, 0, GET_ISO_URB_SIZE(packets + 1));
        URB_ISOCH_TRANSFER& iso = transfer->urb->UrbIsochronousTransfer;
        iso.Hdr.Length = static_cast<uint16_t>(GET_ISO_URB_SIZE(packets + 1));
        iso.Hdr.Function = URB_FUNCTION_ISOCH_TRANSFER;
        iso.PipeHandle = data->PipeHandle;
        iso.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK
            | (m_useStartFrame ? 0u : USBD_START_ISO_TRANSFER_ASAP);
        iso.TransferBuffer = transfer->buffer;
        for (uint32_t i = 0; i < packets; ++i) {
            iso.IsoPacket[i].Offset = i * slot;
            iso.IsoPacket[i].Length = 0;
        }
        iso.TransferBufferLength = packets * slot;
        iso.NumberOfPackets = packets;
        transfer->clientBytes = iso.TransferBufferLength;
        stampStartFrame(iso, true);
        status = submitTransfer(transfer, usb);
        if (status == STATUS_PENDING)
            status = STATUS_SUCCESS;
    }
    usb->Release();
    m_streamLock.release(old);
    return status;
}

NTSTATUS CUSBStream::completeCapture(KIrp* irp, StreamTransfer* transfer)
{
    const NTSTATUS irpStatus = irp->IoStatus.Status;
    const USBD_STATUS urbStatus = transfer->urb->UrbIsochronousTransfer.Hdr.Status;
    if (running()) {
        if (irpStatus == STATUS_DEVICE_NOT_CONNECTED || irpStatus == STATUS_NO_SUCH_DEVICE)
            m_deviceGone = true;
        if (irpStatus < 0) {
            PutIdleTransfer(transfer);
            if (irpStatus != STATUS_CANCELLED)
                requestRecovery();
        } else {
            ProcessCaptureUrb(transfer);
            PutIdleTransfer(transfer);
            if (urbStatus < 0)
                requestRecovery();
            else
                resubmitFromCompletion();
        }
    } else {
        if (irpStatus >= 0)
            ProcessCaptureUrb(transfer);
        PutIdleTransfer(transfer);
    }
    transferDone();
    return STATUS_MORE_PROCESSING_REQUIRED;
}

void CUSBStream::copyIn(StreamTransfer* transfer, CopyIn form)
{
    if (!m_ring || !m_ringSize)
        return;
    const WaveFormatExtensible& format = currentFormat();
    const uint32_t block = format.nBlockAlign;
    const uint32_t slot = m_framesPerPacket * block;
    URB_ISOCH_TRANSFER& iso = transfer->urb->UrbIsochronousTransfer;
    KSpinLock& lock = m_auxLock;
    const KIRQL old = lock.acquire();
    uint32_t sum = 0;
    const uint32_t packets = iso.NumberOfPackets < m_packetsPerMs * m_transferMs ? iso.NumberOfPackets
                                                                                  : m_packetsPerMs * m_transferMs;
    for (uint32_t i = 0; i < packets; ++i) {
        USBD_ISO_PACKET_DESCRIPTOR& packet = iso.IsoPacket[i];
        uint32_t length = packet.Length;
        if (length == 0 && packet.Status >= 0) {
            // A lost packet: silence of one frame over the nominal packet,
            // a whole largest packet for the chips; never past the slot.
            uint32_t frames = form == CopyIn::Chip ? m_framesPerPacket
                                                   : format.nSamplesPerSec / (m_packetsPerMs * 1000) + 1;
            if (frames > m_framesPerPacket)
                frames = m_framesPerPacket;
            length = frames * block;
            std::memset(transfer->buffer + packet.Offset, 0, length);
        }
        if (length > slot)
            length = slot;
        packet.Length = length;
        for (uint32_t copied = 0; copied < length;) {
            uint32_t piece = m_ringSize - m_ringWrite;
            if (piece > length - copied)
                piece = length - copied;
            std::memcpy(m_ring + m_ringWrite, transfer->buffer + packet.Offset + copied, piece);
            copied += piece;
            m_ringWrite = (m_ringWrite + piece) % m_ringSize;
        }
        sum += length;
    }
    uint32_t deliver;
    if (form == CopyIn::Uac20) {
        deliver = sum < m_ringSize ? sum : m_ringSize;
    } else {
        const uint32_t available = (m_ringSize + m_ringWrite - m_ringRead) % m_ringSize;
        deliver = available - available % block;
    }
    if (deliver > 0) {
        uint8_t* data = m_ring + m_ringRead;
        if (m_ringRead + deliver > m_ringSize && deliver > transfer->clientBytes)
            deliver = transfer->clientBytes - transfer->clientBytes % block;
        if (m_ringRead + deliver > m_ringSize) {
            const uint32_t first = m_ringSize - m_ringRead;
            std::memcpy(transfer->buffer, m_ring + m_ringRead, first);
            std::memcpy(transfer->buffer + first, m_ring, deliver - first);
            data = transfer->buffer;
        }
        ProcessStream(data, deliver);
        notify(m_runningOwner, StreamReasonCaptured, reinterpret_cast<uintptr_t>(data), deliver);
        notify(m_runningOwner, StreamReasonTransferred, deliver, 0);
        m_ringRead = (m_ringRead + deliver) % m_ringSize;
    }
    lock.release(old);
}
