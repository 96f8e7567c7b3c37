// The WaveRT stream's transfer path and positions: the USB stream's
// notifications (completions, format and owner changes, fill requests,
// delivered capture data), the interpolated position, the packets the
// audio engine reads and writes, and the presentation position.
#include "CMiniWaveRTStream.h"

#include "CWaveRTMiniport.h"
#include "KObjectHandles.h"
#include "KPerformanceCounter.h"

#include <cstring>

namespace {
// Keeps three things in step: where bytes are copied, where the position stands, and which packet
// the engine may use next. Fill and capture notifications move m_copyPosition and queue their
// length in the m_packetSizes ring; a later completion takes lengths from that ring and moves
// m_position by them. The position queries add the time since that completion, limited to the
// current packet. OnNotification holds m_lock around its handlers, so those must not take it
// again, while the public methods take it themselves.
uint64_t smaller(uint64_t a, uint64_t b)
{
    return a < b ? a : b;
}
} // namespace

void CMiniWaveRTStream::OnNotification(void* context, void* argument1, void*)
{
    auto* self = static_cast<CMiniWaveRTStream*>(context);
    auto* note = static_cast<const StreamNotification*>(argument1);
    if (!self || !note || !note->record)
        return;
    const KIRQL old = self->m_lock.acquire();
    // A client that is open but not started still receives format notifications, so the conversion
    // is ready before the first transfer; the other reasons wait for the start.
    if (self->m_client) {
        const bool started = self->m_client->started != 0;
        switch (note->reason) {
        case StreamReasonTransferred:
            if (started)
                self->advance(*note);
            break;
        case StreamReasonFormat:
            self->setUpConversion(*note);
            break;
        case StreamReasonFill:
            if (started)
                self->copyOut(*note);
            break;
        case StreamReasonCaptured:
            if (started)
                self->copyIn(*note);
            break;
        default:
            break;
        }
    }
    self->m_lock.release(old);
}

// The ring takes the length of each copied transfer, so completions can credit exactly those bytes
// even when transfer sizes vary. The index wraps from 99 to 0.
void CMiniWaveRTStream::appendPacket(uint32_t length)
{
    m_packetSizes[m_writeIndex] = length;
    m_writeIndex = (m_writeIndex + 1) % ringEntries;
}

void CMiniWaveRTStream::copyOut(const StreamNotification& note)
{
    const uint32_t length = note.count;
    // Requiring a length below the buffer size means a copy wraps at most once, so two memcpy
    // calls are enough.
    if (note.record->format.nAvgBytesPerSec != m_format.nAvgBytesPerSec || !m_buffer || length >= m_bufferSize)
        return;
    // When the request carries another client's record, nothing is copied, but the copy position
    // and the ring still advance, so this stream keeps moving at the shared rate.
    if (note.record->handle == m_clientHandle) {
        auto* transfer = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(note.value));
        if (transfer) {
            // In a buffer of 7680 with the copy position at 7000, 1920 bytes split into 680 up to
            // the end and 1240 from the start; the new position is 1240.
            const uint32_t first = smaller(length, m_bufferSize - m_copyPosition);
            std::memcpy(transfer, m_buffer + m_copyPosition, first);
            std::memcpy(transfer + first, m_buffer, length - first);
        }
    }
    m_copyPosition = (m_copyPosition + length) % m_bufferSize;
    appendPacket(length);
}

void CMiniWaveRTStream::copyIn(const StreamNotification& note)
{
    const uint32_t length = note.count;
    auto* transfer = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(note.value));
    if (!m_buffer || !transfer || length >= m_bufferSize)
        return;
    const uint32_t first = smaller(length, m_bufferSize - m_copyPosition);
    std::memcpy(m_buffer + m_copyPosition, transfer, first);
    std::memcpy(m_buffer, transfer + first, length - first);
    m_copyPosition = (m_copyPosition + length) % m_bufferSize;
    appendPacket(length);
}

// Splits byte rates into whole bytes a millisecond and thousandths: 176,400 bytes a second become
// 176 and 400. The carried remainders restart when the rates differ, since they belong to the
// previous USB rate.
void CMiniWaveRTStream::setUpConversion(const StreamNotification& note)
{
    m_streamWhole = m_format.nAvgBytesPerSec / 1000;
    m_streamThousandths = m_format.nAvgBytesPerSec % 1000;
    const uint32_t usbRate = note.record->format.nAvgBytesPerSec;
    if (usbRate != m_format.nAvgBytesPerSec) {
        m_usbWhole = usbRate / 1000;
        m_usbThousandths = usbRate % 1000;
        m_remainder = 0;
        m_accumulator = 0;
    }
    // The value holds the transfer time with a flag mixed in; the mask removes the flag.
    m_transferMs = static_cast<uint32_t>(note.value) & ~StreamOwnerChanged;
}

void CMiniWaveRTStream::advance(const StreamNotification& note)
{
    // The position is taken modulo the buffer size, so without a buffer there is nothing to divide
    // by.
    if (!m_bufferSize)
        return;
    const uint64_t now = now10us();
    uint32_t credit = 0;
    // True when at least two lengths are queued: read index 3 with write index 5 qualifies, write
    // index 4 does not.
    const bool ringHoldsMore = (m_readIndex + 1) % ringEntries != m_writeIndex && m_readIndex != m_writeIndex;
    if (note.record->format.nAvgBytesPerSec == m_format.nAvgBytesPerSec) {
        m_lastAdvance = now;
        if (!m_isCapture) {
            // For render, the entry at the read index is the transfer that just completed; the one
            // behind it becomes the current packet that interpolation may run into.
            credit = m_packetSizes[m_readIndex];
            if (ringHoldsMore) {
                m_readIndex = (m_readIndex + 1) % ringEntries;
                m_pendingBytes = m_packetSizes[m_readIndex];
            } else {
                m_pendingBytes = 0;
            }
        } else {
            // Capture credits one completion later: the length taken from the ring now is first
            // offered to interpolation as pending bytes, and the next completion adds it to the
            // position.
            credit = m_pendingBytes;
            if (m_readIndex != m_writeIndex) {
                m_pendingBytes = m_packetSizes[m_readIndex];
                m_readIndex = (m_readIndex + 1) % ringEntries;
            } else {
                m_pendingBytes = 0;
            }
        }
        m_position = static_cast<uint32_t>((uint64_t(m_position) + credit) % m_bufferSize);
    } else {
        // Another client owns the USB stream at another rate: its bytes become
        // whole milliseconds, and the stream moves by as many of its own.
        if (!m_usbWhole)
            return;
        const uint64_t bytes = uint64_t(m_remainder) + note.value;
        const uint64_t ms = bytes / m_usbWhole;
        // At 176 and 400, three transfers of 176, 176 and 177 bytes each count as 1 ms. The
        // accumulator goes 400, 800, 1200; the third time it yields the extra byte, so 177 are
        // used and 200 are kept.
        const uint64_t accumulated = ms * m_usbThousandths + m_accumulator;
        const uint64_t used = ms * m_usbWhole + accumulated / 1000;
        m_remainder = static_cast<uint32_t>(bytes > used ? bytes - used : 0);
        m_accumulator = static_cast<uint32_t>(accumulated % 1000);
        // Ten milliseconds of USB data move a stream of 192,000 bytes a second by 1920 of its own
        // bytes.
        const uint64_t amount = ms * m_streamWhole + ms * m_streamThousandths / 1000;
        m_position = static_cast<uint32_t>((uint64_t(m_position) + amount) % m_bufferSize);
        m_lastAdvance = now;
        if (m_isCapture) {
            m_pendingBytes = static_cast<uint32_t>(amount);
        } else if (ringHoldsMore) {
            m_readIndex = (m_readIndex + 1) % ringEntries;
            m_pendingBytes = m_packetSizes[m_readIndex];
        } else {
            m_pendingBytes = 0;
        }
    }
    // A zero period would also keep the loop below from ending.
    if (!m_miniport || !m_bytesPerNotification)
        return;
    m_totalBytes += credit;
    m_bytesSinceNotify += credit;
    // One signal per boundary crossed: a credit longer than a notification
    // period must not leave the packet count behind the position.
    while (m_bytesSinceNotify >= m_bytesPerNotification) {
        m_notifiedBytes += m_bytesPerNotification;
        m_lastNotifyTime = KeQueryPerformanceCounter(nullptr);
        // Once the end of the stream is set, boundaries still signal the events but the packet
        // count stands still.
        if (!m_endOfStream)
            ++m_packetCount;
        signalEvents();
        // The excess carries over: with a period of 3840, 3000 bytes plus a credit of 1920 give
        // one signal and leave 1080.
        m_bytesSinceNotify -= m_bytesPerNotification;
    }
}

uint32_t CMiniWaveRTStream::currentPacket() const
{
    if (m_isCapture)
        return m_pendingBytes;
    return m_readIndex != m_writeIndex ? m_packetSizes[m_readIndex] : 0;
}

// Bytes the stream's rate yields since the last completion: 500 units of 10 microseconds at
// 192,000 bytes a second are 960. A clock reading not later than the last completion counts as
// zero.
uint64_t CMiniWaveRTStream::elapsedBytes() const
{
    const uint64_t now = now10us();
    const uint64_t since = now > m_lastAdvance ? now - m_lastAdvance : 0;
    return since * m_format.nAvgBytesPerSec / 100000;
}

NTSTATUS CMiniWaveRTStream::GetPosition(KSAUDIO_POSITION* position)
{
    if (!position)
        return STATUS_SUCCESS;
    const KIRQL old = m_lock.acquire();
    if (m_state == KSSTATE_RUN && m_bufferSize) {
        // The cap holds the position inside the current packet when a completion is late: after 12
        // ms the rate suggests 2304 bytes, but a packet of 1920 allows just 1920.
        uint64_t advance = smaller(currentPacket(), elapsedBytes());
        if (m_endOfStream) {
            const uint64_t written = m_reportedWrite;
            if (written <= m_writeLimit) {
                advance = smaller(advance, m_writeLimit - written);
            } else {
                // A last report above the limit means the limit lies in the buffer's next lap; a
                // sum smaller than the report shows that the lap has begun.
                const uint64_t ahead = (written + advance) % m_bufferSize;
                if (ahead < written && ahead > m_writeLimit)
                    advance -= ahead - m_writeLimit;
            }
        }
        const uint64_t offset = (uint64_t(m_position) + advance) % m_bufferSize;
        m_reportedPlay = offset;
        m_reportedWrite = offset;
    }
    position->PlayOffset = m_reportedPlay;
    position->WriteOffset = m_reportedWrite;
    m_lock.release(old);
    return STATUS_SUCCESS;
}

NTSTATUS CMiniWaveRTStream::GetOutputStreamPresentationPosition(KSAUDIO_PRESENTATION_POSITION* position)
{
    if (!m_notificationCount)
        return STATUS_NOT_SUPPORTED;
    if (!position)
        return STATUS_INVALID_PARAMETER;
    const KIRQL old = m_lock.acquire();
    position->u64QPCPosition = static_cast<uint64_t>(KeQueryPerformanceCounter(nullptr));
    if (m_state == KSSTATE_RUN && m_format.nBlockAlign)
        position->u64PositionInBlocks
            = (m_totalBytes + smaller(currentPacket(), elapsedBytes())) / m_format.nBlockAlign;
    m_lock.release(old);
    return STATUS_SUCCESS;
}

NTSTATUS CMiniWaveRTStream::GetPacketCount(uint32_t* count)
{
    if (!m_notificationCount)
        return STATUS_NOT_SUPPORTED;
    if (!count)
        return STATUS_INVALID_PARAMETER;
    const KIRQL old = m_lock.acquire();
    *count = static_cast<uint32_t>(m_packetCount);
    m_lock.release(old);
    return STATUS_SUCCESS;
}

NTSTATUS CMiniWaveRTStream::GetReadPacket(uint32_t* packetNumber, uint32_t* flags, uint64_t* performanceCounter,
    bool* moreData)
{
    if (!m_notificationCount)
        return STATUS_NOT_SUPPORTED;
    if (!packetNumber || !flags || !performanceCounter || !moreData)
        return STATUS_INVALID_PARAMETER;
    // The states are ordered STOP, ACQUIRE, PAUSE, RUN, so this admits the last two.
    if (m_state < KSSTATE_PAUSE)
        return STATUS_INVALID_DEVICE_STATE;
    const KIRQL old = m_lock.acquire();
    const uint32_t packet = static_cast<uint32_t>(m_packetCount - 1);
    // Each completed packet is handed out once; asking again before the next boundary answers "not
    // ready".
    if (packet == m_lastReadPacket) {
        m_lock.release(old);
        return STATUS_DEVICE_NOT_READY;
    }
    int64_t frequency = 0;
    const int64_t now = KeQueryPerformanceCounter(&frequency);
    // How long ago the packet's last byte arrived.
    const uint64_t received = m_totalBytes + smaller(m_pendingBytes, elapsedBytes());
    const uint64_t packetEnd = uint64_t(packet) * (m_bufferSize / m_notificationCount);
    const uint64_t after = received > packetEnd ? received - packetEnd : 0;
    const uint64_t ticks100ns = m_format.nAvgBytesPerSec ? after * 10000000u / m_format.nAvgBytesPerSec : 0;
    const uint64_t ago = ticks100ns * static_cast<uint64_t>(frequency) / 10000000u;
    *packetNumber = packet;
    *flags = 0;
    *moreData = false;
    *performanceCounter = static_cast<uint64_t>(now) > ago ? static_cast<uint64_t>(now) - ago : 0;
    m_lastReadPacket = packet;
    m_lock.release(old);
    return STATUS_SUCCESS;
}

NTSTATUS CMiniWaveRTStream::SetWritePacket(uint32_t packetNumber, uint32_t flags, uint32_t endOfStreamLength)
{
    if (!m_notificationCount)
        return STATUS_NOT_SUPPORTED;
    if (m_endOfStream)
        return STATUS_INVALID_DEVICE_STATE;
    const KIRQL old = m_lock.acquire();
    NTSTATUS status = STATUS_SUCCESS;
    // Before RUN the engine fills the packet at the count itself, such as packet 0. While running,
    // that one is playing, so with a count of 5 it must write packet 6; lower numbers are late and
    // higher ones an overrun.
    const int64_t expected = static_cast<int64_t>(m_packetCount) + (m_state == KSSTATE_RUN ? 1 : 0);
    const int64_t distance = static_cast<int64_t>(packetNumber) - expected;
    const uint32_t packetBytes = m_bufferSize / m_notificationCount;
    // Packet numbers keep growing while the buffer repeats: with two packets of 3840 bytes, packet
    // 7 starts at offset 3840.
    const uint32_t packetOffset = packetBytes * (packetNumber % m_notificationCount);
    if (distance < 0) {
        status = STATUS_DATA_LATE_ERROR;
    } else if (distance > 0) {
        status = STATUS_DATA_OVERRUN;
    } else if (!(flags & KSSTREAM_HEADER_OPTIONSF_ENDOFSTREAM)) {
        m_lastWrittenPacket = packetNumber;
        m_writeLimit = packetOffset;
    } else if (endOfStreamLength > packetBytes) {
        status = STATUS_INVALID_PARAMETER;
    } else if (uint64_t(packetOffset) + endOfStreamLength > m_bufferSize) {
        status = STATUS_INVALID_DEVICE_REQUEST;
    } else {
        m_lastWrittenPacket = packetNumber;
        // Valid data ends inside this last packet: offset 3840 with 1000 bytes sets the limit to
        // 4840, which GetPosition then uses to hold back its interpolation. Further writes are
        // refused until STOP clears the flag.
        m_writeLimit = packetOffset + endOfStreamLength;
        m_endOfStream = true;
    }
    m_lock.release(old);
    return status;
}
