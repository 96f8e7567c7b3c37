/*
 * Supplies a stream client that records what it is told, and a rig that ties the adapter, the
 * fixture hardware class and the clock together. A client's open registers the static callback
 * with the client as context; each notification is matched to the client's record, then handle
 * counts it, fills or copies the buffer and logs it. Totals are atomic and the lists are locked,
 * so they can be read during delivery. The rig must be started before units or streams are added,
 * since start finds the hardware class.
 */
#include "StreamRig.h"

#include "ClockPump.h"
#include "KernelTestScope.h"

#include <cstring>

WaveFormatExtensible StreamFormat(uint32_t rate, uint16_t channels, uint16_t bits)
{
    WaveFormatExtensible format{};
    format.wFormatTag = 0xFFFE;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    // Stereo 16-bit at 48000 gives 2 * 16 / 8 = 4 bytes per frame and 192000 bytes per second.
    format.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    format.wBitsPerSample = bits;
    format.cbSize = 22;
    format.wValidBitsPerSample = bits;
    // One bit per channel from the lowest up: 6 channels give 0x3F. The count must stay below 32
    // for the shift.
    format.dwChannelMask = channels == 2 ? 0x3 : (1u << channels) - 1;
    format.SubFormat = MakeGuid("00000001-0000-0010-8000-00AA00389B71");
    return format;
}

NTSTATUS StreamTestClient::open(IAsioStream* stream, const WaveFormatExtensible& format, uint32_t transferMs,
    uint32_t transferCount)
{
    // The stream gets raw pointers to this client and its record field, so the client must outlive
    // the registration.
    return stream->Open(m_key, &format, transferMs, transferCount, &StreamTestClient::callback, this, &m_record);
}

void StreamTestClient::callback(void* context, void* argument1, void*)
{
    auto* self = static_cast<StreamTestClient*>(context);
    const auto* notification = static_cast<const StreamNotification*>(argument1);
    // Until m_record is set, both branches fail and the notification is dropped. The second
    // accepts a different record object that carries the same handle.
    if (notification && notification->record && notification->record == self->m_record)
        self->handle(*notification);
    else if (notification && notification->record && self->m_record
        && notification->record->handle == self->m_record->handle)
        self->handle(*notification);
}

void StreamTestClient::handle(const StreamNotification& notification)
{
    const auto reason = static_cast<uint32_t>(notification.reason);
    if (reason == StreamReasonTransferred)
        m_transferred += notification.value;
    if (reason == StreamReasonFill) {
        m_filled += notification.count;
        if (!m_silent) {
            auto* samples = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(notification.value));
            // Here value is the buffer's address and count its bytes. Samples go low byte first,
            // and an odd last byte is left alone: 5 bytes take two samples. The signal runs on
            // across buffers and clear(), wrapping after 65535.
            for (uint32_t i = 0; i + 1 < notification.count; i += 2) {
                const uint16_t value = m_signal++;
                samples[i] = static_cast<uint8_t>(value);
                samples[i + 1] = static_cast<uint8_t>(value >> 8);
            }
        }
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (reason == StreamReasonCaptured) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(notification.value));
        m_captured.insert(m_captured.end(), bytes, bytes + notification.count);
    }
    // Turning event keeping off affects this list alone; captured bytes still accumulate.
    if (m_keep)
        m_events.push_back({reason, notification.value, notification.count});
}

std::vector<StreamTestClient::Event> StreamTestClient::events() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_events;
}

std::string StreamTestClient::reasons() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::string text;
    for (const Event& event : m_events) {
        text += std::to_string(event.reason);
        // A format notification with the owner bit followed by reason 3 reads "2+3".
        if (event.reason == StreamReasonFormat && (event.value & StreamOwnerChanged))
            text += '+';
    }
    return text;
}

std::vector<uint8_t> StreamTestClient::captured() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_captured;
}

void StreamTestClient::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.clear();
    m_captured.clear();
    m_transferred = 0;
    m_filled = 0;
}

StreamRig::StreamRig(KernelTestScope& scope, const SimUsbDescriptorSet& set)
    : m_adapterRig(scope, set)
{
}

StreamRig::~StreamRig()
{
    m_adapterRig.stop();
}

NTSTATUS StreamRig::start()
{
    const NTSTATUS status = m_adapterRig.start();
    m_hal = FixtureHal::latest();
    // Success without a fixture object becomes a failure, while a failed start keeps its own
    // status.
    return NT_SUCCESS(status) && !m_hal ? STATUS_UNSUCCESSFUL : status;
}

NTSTATUS StreamRig::addUnit(IAudioUnit* unit)
{
    return m_hal ? m_hal->AddUnit(unit) : STATUS_UNSUCCESSFUL;
}

void StreamRig::pump(uint32_t milliseconds)
{
    ClockPump::pump(milliseconds);
}

bool StreamRig::pumpUntil(const std::function<bool()>& test, bool settle)
{
    return ClockPump::pumpUntil(test, settle);
}

NTSTATUS StreamRig::pumpWhile(const std::function<NTSTATUS()>& call)
{
    return ClockPump::pumpWhile(call);
}
