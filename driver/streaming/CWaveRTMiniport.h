#pragma once
// The wave filter of one endpoint. The stream engine creates it when the
// endpoint's terminal is present and hands it to a WaveRT port; the filter
// is registered under the name it reports (the engine's name and "Wave").
// It publishes two pins (streaming and bridge) joined through one converter
// node, one data range per subformat its engine offers (the 1-bit raw
// formats serve ASIO only), negotiates formats with the port, and creates at
// most one stream (CMiniWaveRTStream) at a time. Its private property hands
// a client's request to the hardware layer for this endpoint. The
// descriptors, ranges and name are built once by Init (paged pool, "WAVC").
#include "CTopoMiniport.h"
#include "CUnknown.h"
#include "DriverInterfaces.h"
#include "KEvent.h"
#include "KWaveRT.h"

#include <atomic>

class CWaveRTMiniport : public IMiniportWaveRT,
                        public IMiniportAudioSignalProcessing,
                        public IMiniportPrivate,
                        public IPowerNotify,
                        public CUnknown
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("WAVC"); }
    static constexpr uint32_t nameLength = 51;
    // The private property's value is at least this long.
    static constexpr uint32_t privateValueBytes = 32;
    static constexpr uint32_t intersectionBytes = sizeof(KSDATAFORMAT) + sizeof(WaveFormatExtensible);

    CWaveRTMiniport(IUnknown* outer, uint32_t endpointIndex);
    // Takes the adapter's device mutex and waits until no stream exists.
    ~CWaveRTMiniport() override;

    // The miniport creator the stream engines keep: the IUnknown with one reference.
    static NTSTATUS CreateMiniport(IUnknown** miniport, const GUID& classId, IUnknown* outer, PoolType poolType,
        uint32_t endpointIndex);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IMiniport / IMiniportWaveRT
    NTSTATUS Init(IUnknown* adapter, KResourceList* resources, IPort* port) override;
    NTSTATUS GetDescription(const PCFILTER_DESCRIPTOR** description) override;
    NTSTATUS DataRangeIntersection(uint32_t pin, const KSDATARANGE* clientRange, const KSDATARANGE* ownRange,
        uint32_t outLength, void* resultFormat, uint32_t* resultLength) override;
    NTSTATUS NewStream(IMiniportWaveRTStream** stream, IPortWaveRTStream* portStream, uint32_t pin, bool capture,
        const KSDATAFORMAT* format) override;
    void GetDeviceDescription(DEVICE_DESCRIPTION* description) override;

    // IMiniportAudioSignalProcessing
    NTSTATUS GetModes(uint32_t pin, GUID* modes, uint32_t* count) override;

    // IMiniportPrivate
    NTSTATUS GetName(const char16_t** name) override;
    NTSTATUS ResolvePin(uint32_t* value) override;

    // IPowerNotify: keeps a state of 1..4 that differs.
    void PowerChangeNotify(uint32_t powerState) override;
    uint32_t powerState() const { return m_powerState; }

    // The wave filter's private property item (get): a value of at least 32
    // bytes goes to the hardware layer for this endpoint.
    static NTSTATUS PropertyHandlerPrivate(PCPROPERTY_REQUEST* request);

    // Checks a data format as NewStream and SetFormat take it; the wave format
    // (validated and possibly rewritten by the engine) into wave.
    NTSTATUS ValidateDataFormat(const KSDATAFORMAT* format, WaveFormatExtensible* wave);
    // The stream's bookkeeping: a stream that exists, and one that goes.
    void StreamCreated();
    void StreamGone();
    bool streamExists() const { return m_streamExists.load() != 0; }
    uint32_t streamCount() const { return m_streamCount.load(); }
    IStreamEngine* streamEngine() const { return m_streamEngine; }
    uint32_t dataRangeCount() const { return m_dataRangePointerCount / 2; }
    const KSDATARANGE_AUDIO* dataRange(uint32_t index) const
    {
        return index < dataRangeCount() ? &m_dataRanges[index] : nullptr;
    }

private:
    NTSTATUS buildDataRanges();
    NTSTATUS buildDescriptors();
    NTSTATUS buildName();
    void freeBuilt();
    bool offersSubFormat(const GUID& subFormat);
    bool findOffered(const WaveFormatExtensible& built, WaveFormatExtensible* offered);

    PCFILTER_DESCRIPTOR* m_filterDescriptor = nullptr;
    PCPIN_DESCRIPTOR* m_pinDescriptors = nullptr;
    PCNODE_DESCRIPTOR* m_nodeDescriptor = nullptr;
    PCCONNECTION_DESCRIPTOR* m_connections = nullptr;
    GUID* m_categories = nullptr;
    IPort* m_port = nullptr;
    char16_t* m_filterName = nullptr;
    IDeviceCommon* m_deviceCommon = nullptr;
    IStreamEngine* m_streamEngine = nullptr;
    uint32_t m_endpointIndex;
    std::atomic<uint32_t> m_streamExists{0};
    uint32_t m_powerState = 1;
    KEvent m_noStreamEvent{KEvent::Type::Notification, true};
    std::atomic<uint32_t> m_streamCount{0};
    KSDATARANGE_AUDIO* m_dataRanges = nullptr;
    const KSDATARANGE** m_dataRangePointers = nullptr;
    uint32_t m_dataRangePointerCount = 0;
};
