// The isochronous endpoints of a simulated device on the frame clock. A
// periodic 1 ms timer on the virtual clock serves the frame that just ended:
// every queued URB that covers it moves its packets of that frame (eight
// microframes at high speed with bInterval 1, fewer with a larger interval).
// OUT data goes into the device's play-out buffer, which its own clock (the
// nominal rate with a ppm offset) drains; the feedback endpoint reports that
// clock in 10.14 (full speed, 3 bytes) or 16.16 (high speed, 4 bytes); the IN
// data endpoint sends a counting byte signal at its clock, never more than a
// packet's room in the buffer. A URB completes after its last frame.
#include "SimUsbDevice.h"

#include "VirtualClock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int64_t framePeriod = 10000; // 1 ms in 100-ns units
// The usage type sits in bits 4 and 5 of the endpoint attributes, and 1 means feedback: 0x11 gives
// 1, while 0x05 gives 0 and 0x25 gives 2, so both of those count as data.
bool isFeedback(uint8_t attributes)
{
    return ((attributes >> 4) & 0x3) == 1;
}
} // namespace

// The offset scales the play-out drain, the IN data rate and the computed feedback value alike, so
// they stay one clock. Scripted feedback values are not scaled.
void SimUsbDevice::setClockOffsetPpm(double ppm)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_ppm = ppm;
}

// This is only the fallback rate: an endpoint with a nonzero rate of its own ignores it, see
// currentRate.
void SimUsbDevice::setSampleRate(uint32_t rate)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sampleRate = rate;
}

uint32_t SimUsbDevice::sampleRate() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sampleRate;
}

// Returns 0 for an endpoint that is unknown or has no rate of its own; unlike currentRate it does
// not fall back to the device's rate.
uint32_t SimUsbDevice::endpointRate(uint8_t endpointAddress) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_iso.find(endpointAddress);
    return found == m_iso.end() ? 0 : found->second.rate;
}

// Zero is raised to 1 because servePacket divides by this value and takes a remainder with it.
void SimUsbDevice::setFrameBytes(uint8_t endpointAddress, uint32_t bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_iso[endpointAddress].frameBytes = bytes ? bytes : 1;
}

// This sets the capacity of the play-out buffer: 10 ms at 48000 Hz is 480 sample frames, and
// draining begins at half of that, 240.
void SimUsbDevice::setPlayoutMilliseconds(uint32_t milliseconds)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_playoutMilliseconds = milliseconds ? milliseconds : 1;
}

// Each feedback packet takes one value from the front, as raw bits. Once the queue is empty the
// computed clock value is reported again.
void SimUsbDevice::scriptFeedback(uint8_t endpointAddress, std::vector<uint32_t> values)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto& queue = m_iso[endpointAddress].feedback;
    queue.insert(queue.end(), values.begin(), values.end());
}

// The index is matched against the endpoint's running count of IN data packets, which carries on
// from one URB to the next. A second fault for the same index replaces the first.
void SimUsbDevice::scriptInPacket(uint8_t endpointAddress, uint64_t packetIndex, IsoPacketFault fault)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_iso[endpointAddress].faults[packetIndex] = fault;
}

// The halt is only requested here. It takes effect when serveFrame next reaches a frame covered by
// a URB of this endpoint, and until then endpointHalted does not report it.
void SimUsbDevice::stallEndpoint(uint8_t endpointAddress)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_iso[endpointAddress].haltPending = true;
}

bool SimUsbDevice::endpointHalted(uint8_t endpointAddress) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_iso.find(endpointAddress);
    return found != m_iso.end() && found->second.halted;
}

std::vector<uint8_t> SimUsbDevice::isoPlayed(uint8_t endpointAddress) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_iso.find(endpointAddress);
    return found == m_iso.end() ? std::vector<uint8_t>() : found->second.played;
}

std::vector<uint8_t> SimUsbDevice::isoSent(uint8_t endpointAddress) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_iso.find(endpointAddress);
    return found == m_iso.end() ? std::vector<uint8_t>() : found->second.sent;
}

// Only the recorded logs are emptied. Statistics, buffer fill and packet counter stay, so this can
// be called in the middle of a stream without disturbing it.
void SimUsbDevice::clearIsoData()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& entry : m_iso) {
        entry.second.played.clear();
        entry.second.sent.clear();
        entry.second.packetLengths.clear();
        entry.second.startFrames.clear();
    }
}

std::vector<uint32_t> SimUsbDevice::isoPacketLengths(uint8_t endpointAddress) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_iso.find(endpointAddress);
    return found == m_iso.end() ? std::vector<uint32_t>() : found->second.packetLengths;
}

std::vector<uint32_t> SimUsbDevice::isoStartFrames(uint8_t endpointAddress) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_iso.find(endpointAddress);
    return found == m_iso.end() ? std::vector<uint32_t>() : found->second.startFrames;
}

SimIsoStatistics SimUsbDevice::isoStatistics(uint8_t endpointAddress) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_iso.find(endpointAddress);
    return found == m_iso.end() ? SimIsoStatistics() : found->second.statistics;
}

size_t SimUsbDevice::queuedIsoUrbs() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_isoQueue.size();
}

uint32_t SimUsbDevice::frameNumber() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return frameNumberLocked();
}

// The caller holds m_lock, which is not recursive; that is why the public frameNumber is a
// separate method. The sum wraps at 32 bits, so frame numbers are compared by signed difference.
uint32_t SimUsbDevice::frameNumberLocked() const
{
    return m_frameBase + static_cast<uint32_t>(VirtualClock::now() / framePeriod);
}

uint32_t SimUsbDevice::currentRate(uint8_t endpointAddress) const
{
    const auto found = m_iso.find(endpointAddress);
    return found != m_iso.end() && found->second.rate ? found->second.rate : m_sampleRate;
}

// At high speed the interval is an exponent, held to 1 to 4: 1 gives 8 packets a frame, 2 gives 4,
// 3 gives 2 and 4 gives 1. The result is never 0, so it can serve as a divisor.
uint32_t SimUsbDevice::packetsPerFrame(const Pipe& pipe) const
{
    if (!m_highSpeed)
        return 1;
    const uint8_t interval = std::min<uint8_t>(std::max<uint8_t>(pipe.interval, 1), 4);
    return 8u >> (interval - 1);
}

// Takes no lock, so the caller must hold m_lock. A halt that was requested but has not yet struck
// is dropped too.
void SimUsbDevice::clearHalt(uint8_t endpointAddress)
{
    m_iso[endpointAddress].halted = false;
    m_iso[endpointAddress].haltPending = false;
}

// Must run without m_lock: a completion routine may submit its next URB at once, and that path
// needs the lock. This is why IRPs are gathered in a list first.
void SimUsbDevice::completeAll(std::vector<std::pair<KIrp*, NTSTATUS>>& done)
{
    for (auto& entry : done)
        complete(entry.first, entry.second);
    done.clear();
}

// Packets before nextPacket have already moved and keep their own status. The IRP is only added to
// the list; taking the entry off the queue is left to the caller, which must already own the IRP
// if it had a cancel routine.
void SimUsbDevice::failIso(IsoUrb& entry, NTSTATUS status, USBD_STATUS usbdStatus,
    std::vector<std::pair<KIrp*, NTSTATUS>>& done)
{
    URB_ISOCH_TRANSFER& transfer = entry.urb->UrbIsochronousTransfer;
    transfer.Hdr.Status = usbdStatus;
    for (uint32_t i = entry.nextPacket; i < transfer.NumberOfPackets; ++i) {
        transfer.IsoPacket[i].Status = usbdStatus;
        if (transfer.TransferFlags & USBD_TRANSFER_DIRECTION_IN)
            transfer.IsoPacket[i].Length = 0;
    }
    transfer.ErrorCount = transfer.NumberOfPackets;
    done.emplace_back(entry.irp, status);
}

// Needs m_lock held. A refused IRP goes into done with the same status that is returned; an
// accepted one is queued and STATUS_PENDING is returned.
NTSTATUS SimUsbDevice::acceptIso(KIrp* irp, URB* urb, std::vector<std::pair<KIrp*, NTSTATUS>>& done)
{
    URB_ISOCH_TRANSFER& transfer = urb->UrbIsochronousTransfer;
    Pipe* pipe = pipeFor(transfer.PipeHandle);
    // The number of packet descriptors that really fit in the URB's stated length. Testing the
    // length first keeps the unsigned subtraction from wrapping, and NumberOfPackets is checked
    // against the result before a descriptor is read.
    const size_t room = urb->UrbHeader.Length >= offsetof(URB_ISOCH_TRANSFER, IsoPacket)
        ? (urb->UrbHeader.Length - offsetof(URB_ISOCH_TRANSFER, IsoPacket)) / sizeof(USBD_ISO_PACKET_DESCRIPTOR)
        : 0;
    IsoUrb entry{irp, urb, 0, 0, 0, 1, 0};
    if (!pipe || pipe->type != UsbdPipeTypeIsochronous || transfer.NumberOfPackets == 0
        || transfer.NumberOfPackets > room || transfer.NumberOfPackets > 1024) {
        transfer.Hdr.Status = pipe ? USBD_STATUS_INVALID_PARAMETER : USBD_STATUS_INVALID_PIPE_HANDLE;
        done.emplace_back(irp, STATUS_INVALID_PARAMETER);
        return STATUS_INVALID_PARAMETER;
    }
    for (uint32_t i = 0; i < transfer.NumberOfPackets; ++i) {
        const USBD_ISO_PACKET_DESCRIPTOR& packet = transfer.IsoPacket[i];
        // Comparing with the space left after Offset avoids the overflow that adding Offset and
        // Length could cause. For IN transfers Length is a result, so only the offset is checked.
        if (packet.Offset > transfer.TransferBufferLength
            || (!(transfer.TransferFlags & USBD_TRANSFER_DIRECTION_IN)
                && packet.Length > transfer.TransferBufferLength - packet.Offset)) {
            transfer.Hdr.Status = USBD_STATUS_INVALID_PARAMETER;
            done.emplace_back(irp, STATUS_INVALID_PARAMETER);
            return STATUS_INVALID_PARAMETER;
        }
    }
    entry.endpoint = pipe->endpointAddress;
    entry.packetsPerFrame = packetsPerFrame(*pipe);
    // Rounded up so that a partly filled last frame counts: 10 packets at 8 a frame take (10 + 7)
    // / 8 = 2 frames.
    entry.frames = (transfer.NumberOfPackets + entry.packetsPerFrame - 1) / entry.packetsPerFrame;
    IsoEndpoint& endpoint = m_iso[entry.endpoint];
    // A halted endpoint refuses new URBs until clearHalt is called.
    if (endpoint.halted) {
        failIso(entry, STATUS_UNSUCCESSFUL, USBD_STATUS_STALL_PID, done);
        return STATUS_UNSUCCESSFUL;
    }
    const uint32_t current = frameNumberLocked();
    // The URB starts in the next frame or right behind the last one queued on the same endpoint.
    // With frame 100 current and a queued URB covering 105 to 114, it starts at 115, and the
    // caller reads that back from StartFrame.
    if (transfer.TransferFlags & USBD_START_ISO_TRANSFER_ASAP) {
        uint32_t next = current + 1;
        for (const IsoUrb& queued : m_isoQueue)
            if (queued.endpoint == entry.endpoint)
                next = std::max(next, queued.startFrame + queued.frames);
        entry.startFrame = next;
        transfer.StartFrame = next;
    } else if (static_cast<int32_t>(transfer.StartFrame - current) <= 0) {
        // The frame has begun or passed: the host controller cannot schedule it.
        ++endpoint.statistics.refusedStartFrames;
        transfer.Hdr.Status = USBD_STATUS_BAD_START_FRAME;
        done.emplace_back(irp, STATUS_UNSUCCESSFUL);
        return STATUS_UNSUCCESSFUL;
    } else {
        // The signed difference above was positive, so the frame lies ahead even across a wrap:
        // 0x00000002 minus 0xFFFFFFFF is 3.
        entry.startFrame = transfer.StartFrame;
    }
    endpoint.startFrames.push_back(entry.startFrame);
    endpoint.statistics.lastUrbPackets = transfer.NumberOfPackets;
    transfer.ErrorCount = 0;
    for (uint32_t i = 0; i < transfer.NumberOfPackets; ++i)
        transfer.IsoPacket[i].Status = USBD_STATUS_PENDING;
    // cancelIso is static and finds its device through this slot, so it must be filled before the
    // cancel routine is set.
    irp->DriverContext[0] = this;
    IoMarkIrpPending(irp);
    m_isoQueue.push_back(entry);
    IoSetCancelRoutine(irp, &SimUsbDevice::cancelIso);
    // The IRP may have been cancelled before the routine was in place. Getting the routine back
    // means cancelIso will not run, so the entry is withdrawn here; getting null means cancelIso
    // has the IRP and will remove the entry once m_lock is free. The IRP is already marked
    // pending, hence STATUS_PENDING.
    if (irp->Cancel && IoSetCancelRoutine(irp, nullptr)) {
        m_isoQueue.pop_back();
        transfer.Hdr.Status = USBD_STATUS_CANCELED;
        done.emplace_back(irp, STATUS_CANCELLED);
        return STATUS_PENDING;
    }
    // The first accepted URB starts the clock, with the running frame as the first to serve. The
    // timer is aligned to the frame boundary: at time 12345 it first fires after 10000 - 2345 =
    // 7655 units.
    if (!m_frameClockRunning) {
        m_frameClockRunning = true;
        m_servedFrame = current;
        m_frameTimer.set(framePeriod - VirtualClock::now() % framePeriod, framePeriod, &m_frameDpc);
    }
    return STATUS_PENDING;
}

// The entry is unlinked under the lock, but the IRP is completed after the lock is released, for
// the same reason as in completeAll.
void SimUsbDevice::cancelIso(KDeviceObject*, KIrp* irp)
{
    auto* self = static_cast<SimUsbDevice*>(irp->DriverContext[0]);
    {
        std::lock_guard<std::mutex> guard(self->m_lock);
        auto& queue = self->m_isoQueue;
        queue.erase(std::remove_if(queue.begin(), queue.end(), [irp](const IsoUrb& entry) { return entry.irp == irp; }),
            queue.end());
    }
    auto* urb = static_cast<URB*>(IoGetCurrentIrpStackLocation(irp)->DeviceIoControl.Argument1);
    urb->UrbHeader.Status = USBD_STATUS_CANCELED;
    self->complete(irp, STATUS_CANCELLED);
}

void SimUsbDevice::frameTick(KDpc*, void* context, void*, void*)
{
    auto* self = static_cast<SimUsbDevice*>(context);
    std::vector<std::pair<KIrp*, NTSTATUS>> done;
    {
        std::lock_guard<std::mutex> guard(self->m_lock);
        // The frame that just ended.
        const uint32_t ended = self->frameNumberLocked() - 1;
        // Catches up frame by frame if the clock moved further than one: with frame 100 due and
        // 103 now running, 100, 101 and 102 are served in order.
        while (static_cast<int32_t>(ended - self->m_servedFrame) >= 0) {
            self->serveFrame(self->m_servedFrame, done);
            ++self->m_servedFrame;
        }
    }
    self->completeAll(done);
}

void SimUsbDevice::serveFrame(uint32_t frame, std::vector<std::pair<KIrp*, NTSTATUS>>& done)
{
    // Collects the OUT endpoints that moved data, so each is drained once per frame however many
    // URBs it had, and only after all packets of the frame have arrived.
    std::map<uint8_t, bool> servedOut;
    for (auto it = m_isoQueue.begin(); it != m_isoQueue.end();) {
        IsoUrb& entry = *it;
        const int32_t into = static_cast<int32_t>(frame - entry.startFrame);
        if (into < 0 || static_cast<uint32_t>(into) >= entry.frames) {
            ++it;
            continue;
        }
        IsoEndpoint& endpoint = m_iso[entry.endpoint];
        Pipe* pipe = pipeFor(entry.urb->UrbIsochronousTransfer.PipeHandle);
        if (endpoint.haltPending) {
            endpoint.haltPending = false;
            endpoint.halted = true;
        }
        // Taking the cancel routine away claims the IRP, so it cannot be cancelled while its
        // packets move. Null means a cancellation is already under way. For a halt the claim is
        // skipped here and made per URB below.
        if (endpoint.halted || !pipe || IoSetCancelRoutine(entry.irp, nullptr) == nullptr) {
            if (endpoint.halted || !pipe) {
                // Every URB of a halted endpoint fails now: the host sees the stall.
                const uint8_t halted = entry.endpoint;
                // The address was copied beforehand because entry refers to a queue element that
                // the erase below may destroy.
                for (auto other = m_isoQueue.begin(); other != m_isoQueue.end();) {
                    if (other->endpoint == halted && IoSetCancelRoutine(other->irp, nullptr) != nullptr) {
                        failIso(*other, STATUS_UNSUCCESSFUL, USBD_STATUS_STALL_PID, done);
                        other = m_isoQueue.erase(other);
                    } else {
                        ++other;
                    }
                }
                it = m_isoQueue.begin();
                continue;
            }
            ++it; // its cancel routine answers it
            continue;
        }
        URB_ISOCH_TRANSFER& transfer = entry.urb->UrbIsochronousTransfer;
        // One past the last packet of this frame. In a URB of 20 packets at 8 a frame, the third
        // frame (into = 2) gives min(20, 24) = 20, so packets 16 to 19 are served.
        const uint32_t last = std::min(transfer.NumberOfPackets, (static_cast<uint32_t>(into) + 1) * entry.packetsPerFrame);
        for (; entry.nextPacket < last; ++entry.nextPacket)
            servePacket(entry, *pipe, endpoint, entry.nextPacket);
        if (!(entry.endpoint & 0x80))
            servedOut[entry.endpoint] = true;
        if (entry.nextPacket >= transfer.NumberOfPackets) {
            transfer.Hdr.Status = USBD_STATUS_SUCCESS;
            ++endpoint.statistics.urbs;
            done.emplace_back(entry.irp, STATUS_SUCCESS);
            it = m_isoQueue.erase(it);
            continue;
        }
        // Still in flight: give the cancel routine back.
        IoSetCancelRoutine(entry.irp, &SimUsbDevice::cancelIso);
        ++it;
    }
    // The play-out clocks of the OUT endpoints that are streaming.
    for (auto& served : servedOut) {
        IsoEndpoint& endpoint = m_iso[served.first];
        const double nominal = currentRate(served.first) / 1000.0;
        const double capacity = nominal * m_playoutMilliseconds;
        // Draining waits until the buffer is half full, which leaves equal margin for the host
        // running slow or fast.
        if (!endpoint.statistics.playing) {
            if (endpoint.fill < capacity / 2)
                continue;
            endpoint.statistics.playing = true;
            endpoint.statistics.fillMinimum = endpoint.statistics.fillMaximum = endpoint.fill;
        }
        // At 48000 Hz and +100 ppm this takes 48.0048 frames each millisecond. A host that keeps
        // sending exactly 48 loses 0.0048 a frame, and 240 buffered frames last about 50 seconds.
        endpoint.fill -= nominal * (1.0 + m_ppm * 1e-6);
        // After an underrun play-out goes on from empty; it does not wait for half a buffer again.
        if (endpoint.fill < 0) {
            ++endpoint.statistics.starvedFrames;
            endpoint.fill = 0;
        }
        if (endpoint.fill > capacity) {
            ++endpoint.statistics.overflowedFrames;
            endpoint.fill = capacity;
        }
        endpoint.statistics.fillMinimum = std::min(endpoint.statistics.fillMinimum, endpoint.fill);
        endpoint.statistics.fillMaximum = std::max(endpoint.statistics.fillMaximum, endpoint.fill);
    }
}

// Runs under m_lock with the IRP claimed by serveFrame. Packets must be served in index order,
// since the accumulator, the signal and the packet counter carry over from one to the next.
void SimUsbDevice::servePacket(IsoUrb& entry, Pipe& pipe, IsoEndpoint& endpoint, uint32_t index)
{
    URB_ISOCH_TRANSFER& transfer = entry.urb->UrbIsochronousTransfer;
    USBD_ISO_PACKET_DESCRIPTOR& packet = transfer.IsoPacket[index];
    auto* buffer = static_cast<uint8_t*>(transfer.TransferBuffer);
    packet.Status = USBD_STATUS_SUCCESS;
    ++endpoint.statistics.packets;
    if (!(entry.endpoint & 0x80)) {
        endpoint.packetLengths.push_back(packet.Length);
        if (buffer && packet.Length)
            endpoint.played.insert(endpoint.played.end(), buffer + packet.Offset, buffer + packet.Offset + packet.Length);
        // The fill is counted in sample frames, not bytes, and may be fractional when a packet
        // does not hold whole frames.
        endpoint.fill += static_cast<double>(packet.Length) / endpoint.frameBytes;
        endpoint.statistics.bytes += packet.Length;
        return;
    }
    // Room of the packet: up to the next packet's offset, or the buffer's end.
    uint32_t room = transfer.TransferBufferLength - std::min(packet.Offset, transfer.TransferBufferLength);
    // Equal offsets leave no room at all. If the next offset is smaller, the end of the buffer
    // remains the limit.
    if (index + 1 < transfer.NumberOfPackets && transfer.IsoPacket[index + 1].Offset >= packet.Offset)
        room = std::min(room, transfer.IsoPacket[index + 1].Offset - packet.Offset);
    // This comes to 1000 times the packets per frame: at high speed with 2 a frame, 8000 / (8 / 2)
    // = 2000.
    const uint32_t packetsPerSecond = (m_highSpeed ? 8000u : 1000u) / (m_highSpeed ? 8u / entry.packetsPerFrame : 1u);
    const double clock = currentRate(entry.endpoint) * (1.0 + m_ppm * 1e-6);
    // Feedback packets return before the packet counter, so they neither use up scripted faults
    // nor shift their indexes.
    if (isFeedback(pipe.attributes)) {
        const uint32_t size = m_highSpeed ? 4 : 3;
        uint32_t value;
        if (!endpoint.feedback.empty()) {
            value = endpoint.feedback.front();
            endpoint.feedback.pop_front();
        } else {
            // Frames per frame (10.14) at full speed, per microframe (16.16) at high speed.
            const double perPacket = clock / (m_highSpeed ? 8000.0 : 1000.0);
            // At 48000 Hz without offset, full speed gives 48 * 16384 = 0x0C0000 and high speed 6
            // * 65536 = 0x060000.
            value = static_cast<uint32_t>(std::lround(perPacket * (m_highSpeed ? 65536.0 : 16384.0)));
        }
        // The value goes out lowest byte first, 0x0C0000 as 00 00 0C, and is cut short if the
        // packet has less room.
        packet.Length = std::min(size, room);
        for (uint32_t i = 0; i < packet.Length && buffer; ++i)
            buffer[packet.Offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return;
    }
    const uint64_t number = endpoint.packetIndex++;
    const auto fault = endpoint.faults.find(number);
    if (fault != endpoint.faults.end()) {
        // A fault other than Lost keeps the success status, so the host sees an empty packet that
        // arrived.
        packet.Length = 0;
        if (fault->second == IsoPacketFault::Lost)
            packet.Status = USBD_STATUS_ISO_NOT_ACCESSED_BY_HW;
        endpoint.faults.erase(fault);
        // The device's samples of that packet are gone either way.
        endpoint.accumulator += clock / packetsPerSecond;
        // Dropping the whole frames and keeping the fraction stops the next packet from making up
        // for the lost one. The signal does not advance either.
        endpoint.accumulator -= std::floor(endpoint.accumulator);
        return;
    }
    // The fraction carries over, so the mean rate is exact: 44100 Hz at full speed gives 44 frames
    // in most packets and 45 in about every tenth.
    endpoint.accumulator += clock / packetsPerSecond;
    const uint32_t frames = static_cast<uint32_t>(endpoint.accumulator);
    endpoint.accumulator -= frames;
    uint32_t length = frames * endpoint.frameBytes;
    // The low 11 bits hold the packet size. Frames cut off by this limit or by the room are not
    // carried over, as the accumulator has already given them up.
    length = std::min<uint32_t>(length, pipe.maxPacket & 0x7FF);
    length = std::min(length, room);
    // Only whole sample frames are sent: 190 bytes with 4-byte frames become 188.
    length -= length % endpoint.frameBytes;
    for (uint32_t i = 0; i < length && buffer; ++i)
        buffer[packet.Offset + i] = endpoint.signal++;
    if (buffer)
        endpoint.sent.insert(endpoint.sent.end(), buffer + packet.Offset, buffer + packet.Offset + length);
    packet.Length = length;
    endpoint.packetLengths.push_back(length);
    endpoint.statistics.bytes += length;
}
