#pragma once
// The USB streams of a simulated headset, made the way the hardware layer
// makes them: the adapter started on the simulated bus with the fixture
// hardware class, then per stream a zero-filled object from the pool, its
// constructor, a reference, Init with the hardware class, the formats with
// their alternate settings, the work buffers and the engine added to the
// hardware class. The clock moves only when the rig pumps it: one virtual
// millisecond (one USB frame) at a time.
//
// A test client (`StreamTestClient`) opens a stream with its key and
// records what the stream tells it: the formats that became active with
// their bits, the bytes transferred, the render buffers it filled (with a
// counting 16-bit signal, or silence) and the capture bytes it was handed.
#include "CUSBStream.h"
#include "FixtureHal.h"
#include "UsbAdapterRig.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class KernelTestScope;

// A format of the streams: extensible PCM.
WaveFormatExtensible StreamFormat(uint32_t rate, uint16_t channels = 2, uint16_t bits = 16);

class StreamTestClient
{
public:
    struct Event
    {
        uint32_t reason;
        uint64_t value;
        uint32_t count;
    };

    explicit StreamTestClient(uint32_t key, bool silent = false)
        : m_key(key)
        , m_silent(silent)
    {
    }

    NTSTATUS open(IAsioStream* stream, const WaveFormatExtensible& format, uint32_t transferMs = 10,
        uint32_t transferCount = 3);
    CallbackRegistration handle() const { return m_record ? m_record->handle : 0; }
    StreamClientRecord* record() const { return m_record; }
    uint32_t key() const { return m_key; }

    std::vector<Event> events() const;
    // The reasons in order, with a format notification as "2+" when bit 31 was set.
    std::string reasons() const;
    uint64_t transferred() const { return m_transferred.load(); }
    uint64_t filled() const { return m_filled.load(); }
    std::vector<uint8_t> captured() const;
    void clear();
    // When set, every notification is counted but not kept (the long runs).
    void setKeepEvents(bool keep) { m_keep = keep; }

    static void callback(void* context, void* argument1, void* argument2);

private:
    void handle(const StreamNotification& notification);

    uint32_t m_key;
    bool m_silent;
    bool m_keep = true;
    StreamClientRecord* m_record = nullptr;
    mutable std::mutex m_lock;
    std::vector<Event> m_events;
    std::vector<uint8_t> m_captured;
    std::atomic<uint64_t> m_transferred{0};
    std::atomic<uint64_t> m_filled{0};
    uint16_t m_signal = 0;
};

class StreamRig
{
public:
    StreamRig(KernelTestScope& scope, const SimUsbDescriptorSet& set);
    ~StreamRig();

    NTSTATUS start();
    FixtureHal* hal() const { return m_hal; }
    SimUsbDevice& device() { return *m_adapterRig.device; }
    SimUsbBus& bus() { return m_adapterRig.bus; }
    CUSBDev* adapter() const { return m_adapterRig.adapter(); }
    // The device object under the adapter (the bus's physical device).
    KDeviceObject* lowerDevice() const { return m_adapterRig.lower; }

    // The stream made as the hardware layer does; the hardware class holds it.
    template <typename Stream, typename... Arguments>
    Stream* create(bool capture, Arguments... arguments)
    {
        auto* stream = new (PoolType::NonPaged, Stream::poolTag()) Stream(nullptr, arguments...);
        if (!stream)
            return nullptr;
        stream->NonDelegatingAddRef();
        NTSTATUS status = stream->Init(capture ? 1 : 0, static_cast<IDeviceCommon*>(m_hal), 0);
        if (NT_SUCCESS(status))
            status = stream->AllocateBuffers();
        if (NT_SUCCESS(status))
            status = m_hal->AddStreamEngine(static_cast<IStreamEngine*>(stream));
        stream->NonDelegatingRelease();
        return NT_SUCCESS(status) ? stream : nullptr;
    }
    // A unit of the hardware class (the clock source the 2.0 streams look for).
    NTSTATUS addUnit(IAudioUnit* unit);

    // One virtual millisecond at a time.
    void pump(uint32_t milliseconds);
    // Pumps until the test holds (and, settling, every system thread waits
    // again), at most 60 s of real time; false when it never did. The clock
    // moves only while every system thread that has not ended is settled in a
    // wait (KDispatcher::clockedThreadsSettled).
    bool pumpUntil(const std::function<bool()>& test, bool settle = true);
    // Runs the call on a thread of its own (driver code that waits for URBs)
    // while pumping the clock until it returned; its status. The clock moves
    // only while the call and every system thread wait.
    NTSTATUS pumpWhile(const std::function<NTSTATUS()>& call);

private:
    UsbAdapterRig m_adapterRig;
    FixtureHal* m_hal = nullptr;
};
