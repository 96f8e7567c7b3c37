#pragma once
// One open streaming pin of a WaveRT filter, as the system's audio engine
// holds it: the negotiated format, the miniport's stream on the port stream
// the port made for it, and the cyclic buffer once one is allocated. The
// engine moves the state one step at a time (stop, acquire, pause, run and
// back). Closing steps the state down to stop, frees the buffer and releases
// the stream; a closed pin answers STATUS_DEVICE_NOT_CONNECTED.
#include "KWaveRT.h"

#include <atomic>
#include <mutex>
#include <vector>

class KWaveRTPin
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("PcWp"); }

    // A pin with one reference over a stream (its primary interface, referenced) and a port stream.
    static KWaveRTPin* create(IMiniportWaveRTStreamNotification* stream, KPortWaveRTStream* portStream,
        const std::vector<uint8_t>& format, bool capture);
    uint32_t AddRef();
    uint32_t Release();

    // The stream's primary interface while open, null after the close (no reference).
    IMiniportWaveRTStreamNotification* stream() const { return m_stream; }
    KPortWaveRTStream* portStream() const { return m_portStream; }
    // The negotiated data format (header and wave format record).
    const std::vector<uint8_t>& format() const { return m_format; }
    const WaveFormatExtensible& waveFormat() const;
    bool capture() const { return m_capture; }
    bool closed() const;

    // A buffer with notifications (0: a plain buffer of the size).
    NTSTATUS allocateBuffer(uint32_t notifications, uint32_t requestedSize);
    void freeBuffer();
    uint8_t* buffer() const { return m_buffer; }
    uint32_t bufferSize() const { return m_bufferSize; }
    // Steps the state to the one asked for; the first failing step's status.
    NTSTATUS setState(KSSTATE state);
    KSSTATE state() const { return m_state; }
    void close();

private:
    KWaveRTPin() = default;
    ~KWaveRTPin() = default;

    std::atomic<uint32_t> m_references{1};
    mutable std::recursive_mutex m_lock;
    IMiniportWaveRTStreamNotification* m_stream = nullptr;
    KPortWaveRTStream* m_portStream = nullptr;
    std::vector<uint8_t> m_format;
    bool m_capture = false;
    KSSTATE m_state = KSSTATE_STOP;
    KMdl* m_mdl = nullptr;
    uint8_t* m_buffer = nullptr;
    uint32_t m_bufferSize = 0;
    uint32_t m_notifications = 0;
};
