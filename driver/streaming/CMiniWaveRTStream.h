#pragma once
// The stream of a WaveRT filter: the cyclic buffer the system's audio engine
// reads or writes, its position, packets and notification events, and its
// client (key 3) on the endpoint's USB stream while it runs. The USB stream
// calls it back from its transfer path: a fill request copies the next bytes
// of the buffer into a render transfer, delivered capture data is copied into
// the buffer, a completed transfer advances the position, signals the events
// at every notification boundary it crosses and counts packets, and a format
// notification sets up the rate conversion used while another client owns
// the USB stream at another rate. The position the engine reads is
// interpolated between completions with the performance counter.
#include "CUnknown.h"
#include "DriverInterfaces.h"
#include "KSpinLock.h"
#include "KWaveRT.h"

class CWaveRTMiniport;
class KEvent;

class CMiniWaveRTStream : public IMiniportWaveRTStreamNotification,
                          public IMiniportWaveRTInputStream,
                          public IMiniportWaveRTOutputStream,
                          public IDrmAudioStream,
                          public CUnknown
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("WAVC"); }
    static constexpr uint32_t eventTag() { return PoolTag("CCST"); }
    static constexpr uint32_t ringEntries = 100;
    static constexpr uint64_t lowAddressLimit = 0xFFFFFFFFull;

    explicit CMiniWaveRTStream(IUnknown* outer);
    ~CMiniWaveRTStream() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    NTSTATUS Init(CWaveRTMiniport* miniport, IPortWaveRTStream* portStream, uint32_t pin, bool capture,
        const KSDATAFORMAT* format, IStreamEngine* usbStream);

    // IMiniportWaveRTStream
    NTSTATUS SetFormat(const KSDATAFORMAT* format) override;
    NTSTATUS SetState(KSSTATE state) override;
    NTSTATUS GetPosition(KSAUDIO_POSITION* position) override;
    NTSTATUS AllocateAudioBuffer(uint32_t requestedSize, KMdl** mdl, uint32_t* size, uint32_t* offset,
        MemoryCaching* cacheType) override;
    void FreeAudioBuffer(KMdl* mdl, uint32_t size) override;
    void GetHWLatency(KSRTAUDIO_HWLATENCY* latency) override;
    NTSTATUS GetPositionRegister(void*) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS GetClockRegister(void*) override { return STATUS_NOT_IMPLEMENTED; }
    // IMiniportWaveRTStreamNotification
    NTSTATUS AllocateBufferWithNotification(uint32_t notificationCount, uint32_t requestedSize, KMdl** mdl,
        uint32_t* size, uint32_t* offset, MemoryCaching* cacheType) override;
    void FreeBufferWithNotification(KMdl* mdl, uint32_t size) override;
    NTSTATUS RegisterNotificationEvent(KEvent* event) override;
    NTSTATUS UnregisterNotificationEvent(KEvent* event) override;
    // IMiniportWaveRTInputStream
    NTSTATUS GetReadPacket(uint32_t* packetNumber, uint32_t* flags, uint64_t* performanceCounter,
        bool* moreData) override;
    // IMiniportWaveRTOutputStream
    NTSTATUS SetWritePacket(uint32_t packetNumber, uint32_t flags, uint32_t endOfStreamLength) override;
    NTSTATUS GetOutputStreamPresentationPosition(KSAUDIO_PRESENTATION_POSITION* position) override;
    NTSTATUS GetPacketCount(uint32_t* count) override;
    // IDrmAudioStream
    NTSTATUS SetContentId(uint32_t contentId, const void* rights) override;

    // The USB stream's notifications (context: the stream).
    static void OnNotification(void* context, void* argument1, void* argument2);

    KSSTATE state() const { return m_state; }
    uint32_t bufferSize() const { return m_bufferSize; }
    uint32_t transferMs() const { return m_transferMs; }
    uint32_t bufferMs() const { return m_bufferMs; }
    uint32_t bytesPerNotification() const { return m_bytesPerNotification; }
    uint64_t notifiedBytes() const;
    // The position at the last completed transfer and the bytes credited since STOP.
    uint32_t position() const;
    uint64_t totalBytes() const;
    const StreamClientRecord* client() const { return m_client; }
    const WaveFormatExtensible& format() const { return m_format; }

private:
    struct EventNode
    {
        EventNode* next;
        EventNode* previous;
        KEvent* event;
    };

    NTSTATUS allocatePages(uint32_t size);
    void releaseBuffer(KMdl* mdl);
    void resetCounters();
    NTSTATUS run();
    NTSTATUS leaveRun();
    uint64_t now10us() const;
    uint32_t currentPacket() const;
    uint64_t elapsedBytes() const;
    void appendPacket(uint32_t length);
    void advance(const StreamNotification& note);
    void copyOut(const StreamNotification& note);
    void copyIn(const StreamNotification& note);
    void setUpConversion(const StreamNotification& note);
    void signalEvents();
    IAsioStream* asioStream();

    CWaveRTMiniport* m_miniport = nullptr;
    IStreamEngine* m_usbStream = nullptr; // one reference
    uint32_t m_pin = 0;
    KSSTATE m_state = KSSTATE_STOP;
    uint32_t m_transferMs = 10;
    uint32_t m_bufferMs = 0;
    CallbackRegistration m_clientHandle = 0;
    StreamClientRecord* m_client = nullptr;
    IPortWaveRTStream* m_portStream = nullptr; // one reference
    WaveFormatExtensible m_format{};
    uint8_t* m_buffer = nullptr;
    KMdl* m_mdl = nullptr;
    uint32_t m_bufferSize = 0;
    uint32_t m_position = 0;
    uint32_t m_copyPosition = 0;
    uint32_t m_pendingBytes = 0;
    uint64_t m_lastAdvance = 0;
    mutable KSpinLock m_lock;
    bool m_isCapture = false;
    bool m_counted = false;
    uint64_t m_reportedPlay = 0;
    uint64_t m_reportedWrite = 0;
    uint64_t m_packetCount = 0;
    uint64_t m_totalBytes = 0;
    uint64_t m_notifiedBytes = 0;
    uint32_t m_lastReadPacket = 0xFFFFFFFFu;
    uint32_t m_notificationCount = 0;
    uint32_t m_lastWrittenPacket = 0xFFFFFFFFu;
    bool m_endOfStream = false;
    uint32_t m_writeLimit = 0;
    uint32_t m_packetSizes[ringEntries] = {};
    uint32_t m_readIndex = 0;
    uint32_t m_writeIndex = 0;
    int64_t m_lastNotifyTime = 0;
    // Rate conversion while another client owns the USB stream at another rate.
    uint32_t m_remainder = 0;
    uint32_t m_usbWhole = 0;
    uint32_t m_usbThousandths = 0;
    uint32_t m_streamWhole = 0;
    uint32_t m_streamThousandths = 0;
    uint32_t m_accumulator = 0;
    EventNode* m_events = nullptr;
    uint32_t m_bytesPerNotification = 0;
    uint32_t m_bytesSinceNotify = 0;
};
