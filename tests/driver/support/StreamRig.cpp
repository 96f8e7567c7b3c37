#include "StreamRig.h"

#include "KDispatcher.h"
#include "KEvent.h"
#include "KernelTestScope.h"
#include "VirtualClock.h"

#include <chrono>
#include <cstring>

WaveFormatExtensible StreamFormat(uint32_t rate, uint16_t channels, uint16_t bits)
{
    WaveFormatExtensible format{};
    format.wFormatTag = 0xFFFE;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    format.wBitsPerSample = bits;
    format.cbSize = 22;
    format.wValidBitsPerSample = bits;
    format.dwChannelMask = channels == 2 ? 0x3 : (1u << channels) - 1;
    format.SubFormat = MakeGuid("00000001-0000-0010-8000-00AA00389B71");
    return format;
}

NTSTATUS StreamTestClient::open(IAsioStream* stream, const WaveFormatExtensible& format, uint32_t transferMs,
    uint32_t transferCount)
{
    return stream->Open(m_key, &format, transferMs, transferCount, &StreamTestClient::callback, this, &m_record);
}

void StreamTestClient::callback(void* context, void* argument1, void*)
{
    auto* self = static_cast<StreamTestClient*>(context);
    const auto* notification = static_cast<const StreamNotification*>(argument1);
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
    return NT_SUCCESS(status) && !m_hal ? STATUS_UNSUCCESSFUL : status;
}

NTSTATUS StreamRig::addUnit(IAudioUnit* unit)
{
    return m_hal ? m_hal->AddUnit(unit) : STATUS_UNSUCCESSFUL;
}

void StreamRig::pump(uint32_t milliseconds)
{
    for (uint32_t i = 0; i < milliseconds; ++i)
        VirtualClock::advance(KernelMilliseconds(1));
}

bool StreamRig::pumpUntil(const std::function<bool()>& test, bool settle)
{
    // The clock moves only while every system thread that has not ended waits
    // and has looked at its object again: a stream thread in the middle of its
    // work sees no frame pass (a real machine does that work within a frame),
    // however long the machine keeps it from running.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Settled: the test holds and the threads are back at their waits.
    while (!test() || (settle && !KDispatcher::clockedThreadsSettled())) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        if (KDispatcher::clockedThreadsSettled())
            VirtualClock::advance(KernelMilliseconds(1));
        else
            std::this_thread::yield();
    }
    return true;
}

NTSTATUS StreamRig::pumpWhile(const std::function<NTSTATUS()>& call)
{
    KEvent done;
    std::atomic<bool> marked{false};
    std::atomic<NTSTATUS> result{STATUS_PENDING};
    std::thread worker([&] {
        {
            // The clock waits for the call's work between its waits, as for a system thread's.
            KDispatcher::ClockedThread clocked;
            marked = true;
            result = call();
        }
        done.set();
    });
    // The clock moves only while the call waits (for URBs to come back, or a
    // delay) and every system thread does, so what it does between two waits
    // happens on one frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done.isSignaled() && std::chrono::steady_clock::now() < until) {
        if (marked && KDispatcher::clockedThreadsSettled())
            VirtualClock::advance(KernelMilliseconds(1));
        else
            std::this_thread::yield();
    }
    worker.join();
    return result.load();
}
