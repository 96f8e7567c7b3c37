// The render forms of a USB stream: the preparation's numbers, the OUT URB
// whose packets follow the sampling rate exactly (whole frames per packet
// plus a running remainder, from the nominal rate or the rate the device's
// feedback reports), the feedback URB ahead of each data URB and its parse,
// the completion, and the chip form that limits the render data and sends
// only the first two channels of every frame.
#include "CUSBStream.h"

#include "KFloatingState.h"

#include <cstring>

NTSTATUS CUSBStream::computeRenderNumbers(StreamClientRecord* record, uint8_t alternateSetting, bool fullSpeedOnly)
{
    const WaveFormatExtensible& format = record->format;
    uint32_t packets = 1;
    if (!fullSpeedOnly) {
        const NTSTATUS status = GetPacketsPerMillisecond(alternateSetting, &packets);
        if (!NT_SUCCESS(status))
            return status;
    }
    m_packetsPerMs = packets;
    m_rate = format.nSamplesPerSec;
    m_framesPerPacket = format.nSamplesPerSec / (packets * 1000);
    const uint32_t perMs = format.nSamplesPerSec / 1000;
    // One millisecond of frames rounded up past the next multiple of the
    // packet count: every packet has room for one frame more.
    m_bufferBytes = (perMs + packets - perMs % packets) * format.nBlockAlign * m_transferMs;
    return m_bufferBytes ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER;
}

NTSTATUS CUSBStream::setEndpointRate(uint32_t rate)
{
    const USBD_PIPE_INFORMATION* data = pipe(m_dataPipe);
    IUsbDev* usb = usbDevice();
    if (!usb || !data) {
        if (usb)
            usb->Release();
        return STATUS_UNSUCCESSFUL;
    }
    uint8_t bytes[3] = {static_cast<uint8_t>(rate), static_cast<uint8_t>(rate >> 8), static_cast<uint8_t>(rate >> 16)};
    URB urb;
    std::memset(&urb, 0, sizeof(urb));
    URB_CONTROL_VENDOR_OR_CLASS_REQUEST& control = urb.UrbControlVendorClassRequest;
    control.Hdr.Length = sizeof(control);
    control.Hdr.Function = URB_FUNCTION_CLASS_ENDPOINT;
    control.TransferFlags = USBD_TRANSFER_DIRECTION_OUT;
    control.TransferBuffer = bytes;
    control.TransferBufferLength = sizeof(bytes);
    control.Request = 0x01;
    control.Value = 0x0100;
    control.Index = data->EndpointAddress;
    const NTSTATUS status = usb->SubmitUrb(&urb);
    usb->Release();
    return status;
}

NTSTATUS CUSBStream::setClockRate(uint32_t rate)
{
    if (!m_hal)
        return STATUS_UNSUCCESSFUL;
    const uint32_t count = m_hal->GetUnitCount();
    for (uint32_t i = 0; i < count; ++i) {
        IAudioUnit* unit = nullptr;
        if (!NT_SUCCESS(m_hal->GetUnit(i, &unit)) || !unit || unit->GetUnitId() != m_clockNodeId)
            continue;
        void* answered = nullptr;
        if (!NT_SUCCESS(unit->QueryInterface(IID_IClockLinkUnit, &answered)))
            return STATUS_INVALID_PARAMETER;
        const NTSTATUS status = static_cast<IClockLinkUnit*>(answered)->SelectClock(rate);
        static_cast<IClockLinkUnit*>(answered)->Release();
        return status;
    }
    return STATUS_UNSUCCESSFUL;
}

NTSTATUS CUSBStream::resetPipe(uint8_t index)
{
    return pipeRequest(URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL, index);
}

NTSTATUS CUSBStream::sendFeedbackUrb(IUsbDev* usb)
{
    const USBD_PIPE_INFORMATION* feedback = pipe(m_feedbackPipe);
    StreamTransfer* transfer = feedback ? GetIdleTransfer(true) : nullptr;
    if (!transfer)
        return STATUS_SUCCESS; // the data URB goes out without one
    const uint32_t size = usb->IsHighSpeed() ? 4 : 3;
    const uint32_t packets = m_transferMs;
    std::memset(transfer->urb, 0, GET_ISO_URB_SIZE(packets + 1));
    URB_ISOCH_TRANSFER& iso = transfer->urb->UrbIsochronousTransfer;
    iso.Hdr.Length = static_cast<uint16_t>(GET_ISO_URB_SIZE(packets + 1));
    iso.Hdr.Function = URB_FUNCTION_ISOCH_TRANSFER;
    iso.PipeHandle = feedback->PipeHandle;
    iso.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK | USBD_START_ISO_TRANSFER_ASAP;
    iso.TransferBuffer = transfer->buffer;
    iso.TransferBufferLength = size * packets;
    iso.NumberOfPackets = packets;
    for (uint32_t i = 0; i < packets; ++i) {
        iso.IsoPacket[i].Offset = i * size;
        iso.IsoPacket[i].Length = 0;
    }
    transfer->clientBytes = iso.TransferBufferLength;
    return submitTransfer(transfer, usb);
}

NTSTATUS CUSBStream::sendRenderUrb(Feedback feedback, bool fold, bool checkStartFrame)
{
    const KIRQL old = m_streamLock.acquire();
    IUsbDev* usb = usbDevice();
    if (!usb) {
        m_streamLock.release(old);
        return STATUS_UNSUCCESSFUL;
    }
    NTSTATUS status = STATUS_SUCCESS;
    StreamTransfer* transfer = nullptr;
    const USBD_PIPE_INFORMATION* data = pipe(m_dataPipe);
    if (m_deviceGone || !running() || !data)
        goto done;
    if (feedback != Feedback::None && pipeCount() == 2) {
        status = sendFeedbackUrb(usb);
        if (status == STATUS_DEVICE_NOT_CONNECTED || status == STATUS_NO_SUCH_DEVICE)
            goto done;
        status = STATUS_SUCCESS;
    }
    transfer = GetIdleTransfer();
    if (!transfer) {
        status = STATUS_BUFFER_TOO_SMALL;
        goto done;
    }
    {
        const WaveFormatExtensible& format = currentFormat();
        const uint32_t block = format.nBlockAlign;
        const uint32_t packets = m_packetsPerMs * m_transferMs;
        std::memset(transfer->urb, 0, GET_ISO_URB_SIZE(packets + 1));
        URB_ISOCH_TRANSFER& iso = transfer->urb->UrbIsochronousTransfer;
        iso.Hdr.Length = static_cast<uint16_t>(GET_ISO_URB_SIZE(packets + 1));
        iso.Hdr.Function = URB_FUNCTION_ISOCH_TRANSFER;
        iso.PipeHandle = data->PipeHandle;
        iso.TransferFlags = USBD_TRANSFER_DIRECTION_OUT | (m_useStartFrame ? 0u : USBD_START_ISO_TRANSFER_ASAP);
        iso.TransferBuffer = transfer->buffer;
        const int32_t perSecond = static_cast<int32_t>(m_packetsPerMs * 1000);
        const int32_t excess = static_cast<int32_t>(m_rate.load()) - perSecond * static_cast<int32_t>(m_framesPerPacket);
        uint32_t sum = 0;
        for (uint32_t i = 0; i < packets; ++i) {
            m_rateAccumulator += excess;
            const int32_t extra = m_rateAccumulator / perSecond;
            m_rateAccumulator %= perSecond;
            iso.IsoPacket[i].Offset = sum;
            iso.IsoPacket[i].Length = static_cast<uint32_t>(static_cast<int32_t>(m_framesPerPacket) + extra) * block;
            sum += iso.IsoPacket[i].Length;
        }
        iso.TransferBufferLength = sum;
        iso.NumberOfPackets = packets;
        std::memset(transfer->buffer, 0, sum);
        notify(m_runningOwner, StreamReasonFill, reinterpret_cast<uintptr_t>(transfer->buffer), sum);
        ProcessStream(transfer->buffer, sum);
        transfer->clientBytes = sum;
        if (fold) {
            if (m_limiter) {
                KFloatingSaveState saved;
                KeSaveFloatingPointState(&saved);
                KeSetFlushToZero();
                processLock().acquireAtDpcLevel();
                uint32_t frames = sum / block;
                float* const* channels = channelBuffers();
                for (uint8_t* at = transfer->buffer; frames && buffersAllocated();) {
                    const uint32_t chunk = frames < chunkFrames ? frames : chunkFrames;
                    ConvertPcmToFloat(at, chunk);
                    m_limiter->Process(const_cast<float**>(channels), chunk);
                    ConvertFloatToPcm(at, chunk);
                    at += chunk * block;
                    frames -= chunk;
                }
                processLock().releaseFromDpcLevel();
                KeRestoreFloatingPointState(&saved);
            }
            // The first two samples of every frame, packed from the start of the buffer.
            const uint32_t sample = format.wBitsPerSample / 8;
            const uint32_t frames = sum / block;
            if (sample == 2 || sample == 3 || sample == 4) {
                for (uint32_t f = 0; f < frames; ++f)
                    std::memmove(transfer->buffer + f * 2 * sample, transfer->buffer + f * block, 2 * sample);
            }
            const uint32_t half = format.nChannels / 2 ? format.nChannels / 2 : 1;
            const uint32_t sent = sum / half;
            for (uint32_t i = 0; i < packets; ++i) {
                iso.IsoPacket[i].Offset /= half;
                iso.IsoPacket[i].Length /= half;
            }
            iso.TransferBufferLength = sent;
            transfer->clientBytes = sent;
        }
        stampStartFrame(iso, checkStartFrame);
        status = submitTransfer(transfer, usb);
        if (status == STATUS_PENDING)
            status = STATUS_SUCCESS;
    }
done:
    usb->Release();
    m_streamLock.release(old);
    return status;
}

NTSTATUS CUSBStream::completeRender(KIrp* irp, StreamTransfer* transfer, bool scanPackets, uint32_t bytesFactor)
{
    const NTSTATUS irpStatus = irp->IoStatus.Status;
    URB_ISOCH_TRANSFER& iso = transfer->urb->UrbIsochronousTransfer;
    USBD_STATUS urbStatus = iso.Hdr.Status;
    const uint64_t bytes = static_cast<uint64_t>(transfer->clientBytes) * bytesFactor;
    if (running()) {
        if (irpStatus == STATUS_DEVICE_NOT_CONNECTED || irpStatus == STATUS_NO_SUCH_DEVICE)
            m_deviceGone = true;
        // The client's position moves by the URB's bytes whatever its outcome.
        notify(m_runningOwner, StreamReasonTransferred, bytes, 0);
        if (irpStatus == STATUS_CANCELLED) {
            PutIdleTransfer(transfer);
        } else {
            if (scanPackets) {
                for (uint32_t i = 0; i < iso.NumberOfPackets; ++i)
                    if (iso.IsoPacket[i].Status < 0) {
                        urbStatus = iso.IsoPacket[i].Status;
                        break;
                    }
            }
            PutIdleTransfer(transfer);
            if (irpStatus < 0 || urbStatus < 0)
                requestRecovery();
            else
                resubmitFromCompletion();
        }
    } else {
        notify(m_runningOwner, StreamReasonTransferred, bytes, 0);
        PutIdleTransfer(transfer);
    }
    transferDone();
    return STATUS_MORE_PROCESSING_REQUIRED;
}

void CUSBStream::completeFeedback(KIrp* irp, StreamTransfer* transfer, Feedback feedback)
{
    const NTSTATUS irpStatus = irp->IoStatus.Status;
    URB_ISOCH_TRANSFER& iso = transfer->urb->UrbIsochronousTransfer;
    if (running() && irpStatus != STATUS_CANCELLED) {
        if (irpStatus >= 0 && iso.Hdr.Status >= 0) {
            const uint32_t count = iso.NumberOfPackets;
            // What arrived: the packets' lengths (each value at its packet's offset).
            uint32_t arrived = 0;
            for (uint32_t i = 0; i < count; ++i)
                arrived += iso.IsoPacket[i].Length;
            const uint32_t size = arrived == 4 * m_transferMs ? 4 : 3;
            if (!(feedback == Feedback::Uac10 && size == 4) && arrived)
                ParseFeedback(transfer->buffer, size, arrived / size, feedback);
        } else {
            requestRecovery();
        }
    }
    PutIdleTransfer(transfer);
    transferDone();
}

void CUSBStream::ParseFeedback(const uint8_t* values, uint32_t valueBytes, uint32_t count, Feedback feedback)
{
    const int64_t perSecond = static_cast<int64_t>(m_packetsPerMs) * 1000;
    const int64_t nominal = currentFormat().nSamplesPerSec;
    int64_t total = 0;
    int64_t counted = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = values + i * valueBytes;
        uint32_t v;
        if (valueBytes == 3) {
            v = (at[0] | at[1] << 8 | at[2] << 16) * 4u;
            // Reports just off 43,600 / 44,100 / 44,600, 87,700 / 88,200 / 88,700
            // and 175,900 / 176,400 / 176,900 Hz stand for the exact rates.
            switch (v) {
            case 0x2B9900: v = 0x2B99A0; break;
            case 0x2C1900: v = 0x2C199A; break;
            case 0x2C9900: v = 0x2C99A0; break;
            case 0x57B300: case 0x583300: case 0x58B300: v += 0x38; break;
            case 0xAFE600: case 0xB06600: case 0xB0E600: v += 0x68; break;
            default: break;
            }
        } else {
            v = at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
            switch (v) {
            case 0x57380: v = 0x57334; break;
            case 0x58380: v = 0x58334; break;
            case 0x59380: v = 0x59334; break;
            case 0xAF640: v = 0xAF667; break;
            case 0xB0640: v = 0xB0667; break;
            case 0xB1640: v = 0xB1667; break;
            case 0x15FC60: v = 0x15FCCD; break;
            case 0x160C60: v = 0x160CCD; break;
            case 0x161C60: v = 0x161CCD; break;
            default: break;
            }
        }
        const int64_t hz = static_cast<int64_t>(v >> 16) * perSecond + (static_cast<int64_t>(v & 0xFFFF) * perSecond) / 65536;
        if (nominal - hz >= -1000 && nominal - hz <= 1000) {
            total += hz;
            ++counted;
        }
    }
    if (!counted)
        return;
    int64_t measured = total / counted;
    if (feedback == Feedback::Uac20 && m_transferMs) {
        const int64_t step = 500 / m_transferMs;
        if (measured - nominal == step || measured - nominal == -step)
            measured += measured - nominal;
    }
    // A packet has room for one frame above the nominal count: a rate that
    // would need more would write past the URB's buffer.
    const int64_t bound = (static_cast<int64_t>(m_framesPerPacket) + 1) * perSecond;
    if (measured > bound)
        measured = bound;
    if (measured < 0)
        measured = 0;
    m_rate = static_cast<uint32_t>(measured);
}
