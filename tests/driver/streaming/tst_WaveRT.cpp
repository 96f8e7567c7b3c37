// The WaveRT filters and streams of a headset started by the driver, as the
// system's audio engine meets them through the port class's WaveRT port: the
// filter of each present endpoint under "<engine name>Wave" joined to the
// topology filter, its data ranges, format negotiation, one stream at a time,
// signal processing modes and the private property; render played by the
// device with an event per notification period, interpolated positions and
// write packets; capture into the buffer with read packets; ASIO taking the
// stream from a playing WaveRT stream and handing it back.
#include "AsioHostRig.h"
#include "CMiniWaveRTStream.h"
#include "CTopoMiniport.h"
#include "CUSBDev.h"
#include "CWaveRTMiniport.h"
#include "EntryHeadset.h"
#include "KDispatcher.h"
#include "KEvent.h"
#include "KIoManager.h"
#include "KMemoryDescriptorList.h"
#include "KMutex.h"
#include "KObjectHandles.h"
#include "KPerformanceCounter.h"
#include "KWaveRTPin.h"
#include "KWaveRTPort.h"
#include "KernelTestScope.h"
#include "SimUac10Fixtures.h"
#include "SimUac10Headset.h"
#include "ClockPump.h"
#include "TestMain.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstring>

namespace {
constexpr uint8_t waveRenderEndpoint = 0x01;
constexpr uint8_t waveCaptureEndpoint = 0x82;
constexpr uint32_t waveRenderIndex = 0;
constexpr uint32_t waveCaptureIndex = 1;

// A headset started by the driver whose endpoints take part in ASIO.
struct WaveHost
{
    AsioHostRig host;
    NTSTATUS started = STATUS_UNSUCCESSFUL;

    explicit WaveHost(const SimUac2Options& options = SimUac2Options())
        : host(options)
    {
        started = host.start();
        if (NT_SUCCESS(started))
            host.driver().device().setFrameBytes(waveCaptureEndpoint, 2);
    }
    // A case that failed half way may leave a stream running: the removal
    // closes it while the clock moves.
    ~WaveHost()
    {
        if (!host.driver().fdo())
            return;
        ClockPump::pumpWhile([this] {
            host.closeAll();
            return host.driver().remove();
        });
    }
    KDeviceObject* fdo() { return host.driver().fdo(); }
    std::u16string filterName(uint32_t engine) { return host.driver().engineName(engine) + u"Wave"; }
    KWaveRTPort* port(uint32_t engine) { return KWaveRTPort::of(KPortClass::subdevicePort(fdo(), filterName(engine))); }
    CWaveRTMiniport* miniport(uint32_t engine)
    {
        KWaveRTPort* wave = port(engine);
        return wave ? static_cast<CWaveRTMiniport*>(static_cast<IMiniportWaveRT*>(wave->miniport())) : nullptr;
    }
    // The streaming pin opened at 48 kHz, 16-bit (stereo render, mono capture).
    KWaveRTPin* open(uint32_t engine, NTSTATUS* status = nullptr)
    {
        const KSDATARANGE_AUDIO range = EntryHeadset::clientRange(engine == waveRenderIndex ? 2 : 1, 16, 16, 48000, 48000);
        KWaveRTPin* pin = nullptr;
        KWaveRTPort* wave = port(engine);
        const NTSTATUS opened = wave ? wave->openStream(0, &range.DataRange, &pin) : STATUS_NOT_FOUND;
        if (status)
            *status = opened;
        return pin;
    }
    // The render pin running on a buffer of four notifications, its bytes as
    // given; null when a step failed.
    KWaveRTPin* playing(uint8_t fill = 0)
    {
        KWaveRTPin* pin = open(0);
        if (!pin)
            return nullptr;
        if (!NT_SUCCESS(pin->allocateBuffer(4, 19200))) {
            pin->Release();
            return nullptr;
        }
        std::memset(pin->buffer(), fill, 19200);
        if (!NT_SUCCESS(pin->setState(KSSTATE_RUN))) {
            pin->Release();
            return nullptr;
        }
        return pin;
    }
};

CMiniWaveRTStream* waveStreamOf(KWaveRTPin* pin)
{
    return static_cast<CMiniWaveRTStream*>(pin->stream());
}

IMiniportWaveRTOutputStream* waveOutputOf(KWaveRTPin* pin)
{
    void* answered = nullptr;
    if (!NT_SUCCESS(pin->stream()->QueryInterface(IID_IMiniportWaveRTOutputStream, &answered)))
        return nullptr;
    auto* output = static_cast<IMiniportWaveRTOutputStream*>(answered);
    output->Release();
    return output;
}

// Stops the pin's stream while the clock moves (the USB stream waits for its URBs).
NTSTATUS waveClosePin(KWaveRTPin* pin)
{
    const NTSTATUS status = ClockPump::pumpWhile([pin] {
        pin->close();
        return STATUS_SUCCESS;
    });
    pin->Release();
    return status;
}

// Starting an idle USB stream waits for nothing: the clock stays where it is.
NTSTATUS waveRunPin(KWaveRTPin* pin)
{
    return pin->setState(KSSTATE_RUN);
}
} // namespace

class tst_WaveRT : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void filterOfPresentEndpoint();
    void rangeOverTwoDepths();
    void intersection_data();
    void intersection();
    void newStreamChecksFormat();
    void oneStreamAtATime();
    void modesAndPrivateProperty();
    void buffersAndTheirRefusals();
    void renderPlaysTheBuffer_data();
    void renderPlaysTheBuffer();
    void positionsAndWritePackets();
    void captureFillsTheBuffer();
    void asioTakesTheStreamAndHandsItBack_data();
    void asioTakesTheStreamAndHandsItBack();
    void filterGoesWhilePlaying();
    void jackPulledWhilePlaying();
    void filterGoesUnderTheDeviceMutex();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

// Catches a filter missing or registered twice on a repeated update, one
// under the engine's own name, a connection not drawn to the topology
// filter, raw ASIO formats offered to the system, ranges not grouped per
// subformat, and pins or nodes of the wrong direction.
void tst_WaveRT::filterOfPresentEndpoint()
{
    SimUac2Options options;
    options.rawAlternate = true;
    WaveHost wave(options);
    QCOMPARE(wave.started, STATUS_SUCCESS);
    const auto subdevices = wave.host.driver().subdevices();
    QCOMPARE(std::count(subdevices.begin(), subdevices.end(), u"HPOut00Wave"), 1);
    QCOMPARE(std::count(subdevices.begin(), subdevices.end(), u"MicIn00Wave"), 1);
    QCOMPARE(std::count(subdevices.begin(), subdevices.end(), u"HPOut00"), 0);
    CUSBStream* engine = wave.host.driver().engine(waveRenderIndex);
    QCOMPARE(engine->UpdateMiniport(wave.fdo(), nullptr, wave.host.driver().common()), STATUS_SUCCESS);
    QCOMPARE(wave.host.driver().subdevices(), subdevices);
    const auto connections = KPortClass::connections(wave.fdo());
    const auto render = std::find_if(connections.begin(), connections.end(),
        [](const KPortClass::Connection& c) { return c.from == u"HPOut00Wave"; });
    QVERIFY(render != connections.end());
    QCOMPARE(render->fromPin, 1u);
    // Joined at the topology pin of the endpoint's streaming terminal (an
    // input terminal of type Stream for render, an output terminal for capture).
    auto* topology = static_cast<CTopoMiniport*>(static_cast<IMiniportTopology*>(
        static_cast<KTopologyPort*>(static_cast<IPort*>(KPortClass::subdevicePort(wave.fdo(), render->to)))
            ->miniport()));
    const auto streamingTerminal = [topology](uint32_t pin, uint32_t kind) {
        IAudioUnit* unit = topology->pinUnit(pin);
        void* answered = nullptr;
        if (!unit || unit->GetUnitType() != kind || !NT_SUCCESS(unit->QueryInterface(IID_ITerminalUnit, &answered)))
            return false;
        uint32_t type = TOPOFTERMINALTYPEENUM;
        static_cast<ITerminalUnit*>(answered)->GetTerminalTypeCurrentValue(&type);
        static_cast<ITerminalUnit*>(answered)->Release();
        return type == TerminalStream;
    };
    QVERIFY(streamingTerminal(render->toPin, NodeInputTerminal));
    const auto capture = std::find_if(connections.begin(), connections.end(),
        [](const KPortClass::Connection& c) { return c.to == u"MicIn00Wave"; });
    QVERIFY(capture != connections.end());
    QCOMPARE(capture->toPin, 1u);
    QVERIFY(streamingTerminal(capture->fromPin, NodeOutputTerminal));

    CWaveRTMiniport* miniport = wave.miniport(waveRenderIndex);
    QVERIFY(miniport);
    // 16-bit stereo at 44.1, 48 and 96 kHz (and raw data): one PCM range.
    QCOMPARE(miniport->dataRangeCount(), 1u);
    const KSDATARANGE_AUDIO* range = miniport->dataRange(0);
    QCOMPARE(range->DataRange.FormatSize, 88u);
    QCOMPARE(range->DataRange.Flags, KSDATARANGE_ATTRIBUTES);
    QVERIFY(range->DataRange.SubFormat == KSDATAFORMAT_SUBTYPE_PCM);
    QCOMPARE(range->MaximumChannels, 2u);
    QCOMPARE(range->MinimumBitsPerSample, 16u);
    QCOMPARE(range->MaximumBitsPerSample, 16u);
    QCOMPARE(range->MinimumSampleFrequency, 44100u);
    QCOMPARE(range->MaximumSampleFrequency, 96000u);
    const PCFILTER_DESCRIPTOR* filter = nullptr;
    QCOMPARE(miniport->GetDescription(&filter), STATUS_SUCCESS);
    QCOMPARE(filter->PinCount, 2u);
    QCOMPARE(filter->Pins[0].KsPinDescriptor.DataRangesCount, 2u); // the range and its attribute list
    const auto* attributes = reinterpret_cast<const KsAttributeList*>(filter->Pins[0].KsPinDescriptor.DataRanges[1]);
    QVERIFY(attributes->Attribute.Attribute == KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE);
    QCOMPARE(filter->Pins[0].KsPinDescriptor.DataFlow, KSPIN_DATAFLOW_IN);
    QCOMPARE(filter->Pins[1].KsPinDescriptor.DataFlow, KSPIN_DATAFLOW_OUT);
    QVERIFY(*filter->Nodes[0].Type == KSNODETYPE_DAC);
    QVERIFY(filter->Categories[1] == KSCATEGORY_RENDER);
    QCOMPARE(filter->Connections[0].FromNodePin, 0u);
    QCOMPARE(filter->Connections[1].ToNodePin, 1u);
    const PCFILTER_DESCRIPTOR* captureFilter = nullptr;
    QCOMPARE(wave.miniport(waveCaptureIndex)->GetDescription(&captureFilter), STATUS_SUCCESS);
    QVERIFY(*captureFilter->Nodes[0].Type == KSNODETYPE_ADC);
    QCOMPARE(captureFilter->Pins[0].KsPinDescriptor.DataFlow, KSPIN_DATAFLOW_OUT);
    QCOMPARE(captureFilter->Connections[0].FromNodePin, 1u);
    QCOMPARE(captureFilter->Connections[1].ToNodePin, 0u);
}

// Catches a range per format instead of per subformat, depths or rates
// taken from one format only, and an intersection that does not pick the
// deepest offered format under the client's maxima.
void tst_WaveRT::rangeOverTwoDepths()
{
    SimUac2Options options;
    options.clockRates = {44100, 48000};
    options.pcm24Alternate = true;
    WaveHost wave(options);
    QCOMPARE(wave.started, STATUS_SUCCESS);
    QCOMPARE(wave.host.driver().formats(waveRenderIndex).size(), size_t(4));
    CWaveRTMiniport* miniport = wave.miniport(waveRenderIndex);
    QCOMPARE(miniport->dataRangeCount(), 1u);
    const KSDATARANGE_AUDIO* range = miniport->dataRange(0);
    QCOMPARE(range->MaximumChannels, 2u);
    QCOMPARE(range->MinimumBitsPerSample, 16u);
    QCOMPARE(range->MaximumBitsPerSample, 24u);
    QCOMPARE(range->MinimumSampleFrequency, 44100u);
    QCOMPARE(range->MaximumSampleFrequency, 48000u);
    const KSDATARANGE_AUDIO client = EntryHeadset::clientRange(2, 8, 32, 8000, 96000);
    uint8_t result[104] = {};
    uint32_t length = 0;
    QCOMPARE(miniport->DataRangeIntersection(0, &client.DataRange, &range->DataRange, sizeof(result), result, &length),
        STATUS_SUCCESS);
    WaveFormatExtensible format{};
    std::memcpy(&format, result + sizeof(KSDATAFORMAT), sizeof(format));
    QCOMPARE(format.nSamplesPerSec, 48000u);
    QCOMPARE(format.wValidBitsPerSample, uint16_t(24));
    QCOMPARE(format.nBlockAlign, uint16_t(6));
    // The 24-bit stream plays as well.
    const KSDATARANGE_AUDIO deep = EntryHeadset::clientRange(2, 24, 24, 48000, 48000);
    KWaveRTPin* pin = nullptr;
    QCOMPARE(wave.port(waveRenderIndex)->openStream(0, &deep.DataRange, &pin), STATUS_SUCCESS);
    QCOMPARE(pin->waveFormat().nAvgBytesPerSec, 288000u);
    QCOMPARE(pin->allocateBuffer(4, 28800), STATUS_SUCCESS);
    QCOMPARE(waveRunPin(pin), STATUS_SUCCESS);
    CMiniWaveRTStream* stream = waveStreamOf(pin);
    QVERIFY(ClockPump::pumpUntil([stream] { return stream->totalBytes() >= 3 * 2880; }));
    QCOMPARE(waveClosePin(pin), STATUS_SUCCESS);
}

void tst_WaveRT::intersection_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<uint32_t>("outLength");
    QTest::addColumn<NTSTATUS>("status");
    QTest::addColumn<uint32_t>("length");
    QTest::addColumn<uint32_t>("rate");
    QTest::addColumn<uint32_t>("validBits");
    // 0: stereo, 32 bits, up to 96 kHz against the headset's 48 kHz at most.
    QTest::newRow("size asked") << 0 << 0u << STATUS_BUFFER_OVERFLOW << 104u << 0u << 0u;
    QTest::newRow("96 kHz client") << 0 << 104u << STATUS_SUCCESS << 104u << 48000u << 16u;
    QTest::newRow("short result buffer") << 0 << 50u << STATUS_BUFFER_TOO_SMALL << 0u << 0u << 0u;
    QTest::newRow("own range (no specifier)") << 1 << 104u << STATUS_SUCCESS << 104u << 48000u << 16u;
    QTest::newRow("direct sound") << 2 << 104u << STATUS_NOT_SUPPORTED << 0u << 0u << 0u;
    QTest::newRow("not audio") << 3 << 104u << STATUS_NO_MATCH << 0u << 0u << 0u;
    QTest::newRow("unoffered subformat") << 4 << 104u << STATUS_NO_MATCH << 0u << 0u << 0u;
    QTest::newRow("short client range") << 5 << 104u << STATUS_INVALID_PARAMETER << 0u << 0u << 0u;
    QTest::newRow("no common rate") << 6 << 104u << STATUS_NO_MATCH << 0u << 0u << 0u;
}

// Catches a size question answered with data, a result built from the wrong
// range's maxima or not replaced by the offered record, and ranges that do
// not overlap accepted.
void tst_WaveRT::intersection()
{
    QFETCH(int, variant);
    QFETCH(uint32_t, outLength);
    QFETCH(NTSTATUS, status);
    QFETCH(uint32_t, length);
    QFETCH(uint32_t, rate);
    QFETCH(uint32_t, validBits);
    SimUac2Options options;
    options.clockRates = {44100, 48000};
    WaveHost wave(options);
    QCOMPARE(wave.started, STATUS_SUCCESS);
    CWaveRTMiniport* miniport = wave.miniport(waveRenderIndex);
    KSDATARANGE_AUDIO client = EntryHeadset::clientRange(2, 8, 32, 8000, 96000);
    if (variant == 1)
        client.DataRange.Specifier = GUID{};
    if (variant == 2)
        client.DataRange.Specifier = KSDATAFORMAT_SPECIFIER_DSOUND;
    if (variant == 3)
        client.DataRange.MajorFormat = KSDATAFORMAT_SPECIFIER_NONE;
    if (variant == 4)
        client.DataRange.SubFormat = KSDATAFORMAT_SUBTYPE_ANALOG;
    if (variant == 5)
        client.DataRange.FormatSize = 64;
    if (variant == 6)
        client.MaximumSampleFrequency = 22050;
    uint8_t result[128] = {};
    uint32_t resultLength = 0;
    QCOMPARE(miniport->DataRangeIntersection(0, &client.DataRange, &miniport->dataRange(0)->DataRange, outLength,
                 outLength ? result : nullptr, &resultLength),
        status);
    QCOMPARE(resultLength, length);
    if (status != STATUS_SUCCESS)
        return;
    KSDATAFORMAT header{};
    WaveFormatExtensible format{};
    std::memcpy(&header, result, sizeof(header));
    std::memcpy(&format, result + sizeof(header), sizeof(format));
    QCOMPARE(header.FormatSize, 104u);
    QVERIFY(variant == 1 || header.Specifier == KSDATAFORMAT_SPECIFIER_WAVEFORMATEX);
    QCOMPARE(header.SampleSize, variant == 1 ? 0u : 4u);
    QCOMPARE(format.nSamplesPerSec, rate);
    QCOMPARE(format.wValidBitsPerSample, uint16_t(validBits));
    QCOMPARE(format.nChannels, uint16_t(2));
    QCOMPARE(format.nAvgBytesPerSec, 192000u); // the offered record, not the built one
}

// Catches a plain 18-byte wave format read as 40 bytes, formats the engine
// does not run accepted, and attribute lists taken unchecked.
void tst_WaveRT::newStreamChecksFormat()
{
    WaveHost wave;
    QCOMPARE(wave.started, STATUS_SUCCESS);
    CWaveRTMiniport* miniport = wave.miniport(waveRenderIndex);
    struct alignas(8) Format
    {
        KSDATAFORMAT header;
        uint8_t wave[40];
        KSMULTIPLE_ITEM list;
        KSATTRIBUTE attribute;
        GUID mode;
    } format{};
    format.header.FormatSize = sizeof(KSDATAFORMAT) + 18;
    format.header.MajorFormat = KSDATAFORMAT_TYPE_AUDIO;
    const uint16_t plain[9] = {1, 2, 48000 & 0xFFFF, 0, 0, 0, 4, 16, 0};
    std::memcpy(format.wave, plain, sizeof(plain));
    const uint32_t rate = 48000;
    std::memcpy(format.wave + 4, &rate, 4);
    WaveFormatExtensible checked{};
    QCOMPARE(miniport->ValidateDataFormat(&format.header, &checked), STATUS_SUCCESS);
    QCOMPARE(checked.nAvgBytesPerSec, 192000u);
    format.header.FormatSize = 100;
    QCOMPARE(miniport->ValidateDataFormat(&format.header, &checked), STATUS_INVALID_PARAMETER);
    format.header.FormatSize = sizeof(KSDATAFORMAT) + 18;
    std::memcpy(format.wave + 4, "\x11\x2B\x00\x00", 4); // 11025 Hz: not offered
    QCOMPARE(miniport->ValidateDataFormat(&format.header, &checked), STATUS_INVALID_PARAMETER);
    std::memcpy(format.wave + 4, &rate, 4);
    // Attributes after the 82-byte format, at offset 88.
    format.header.Flags = KSDATAFORMAT_ATTRIBUTES;
    auto* list = reinterpret_cast<uint8_t*>(&format) + 88;
    KSMULTIPLE_ITEM item{8 + 40, 1};
    KSATTRIBUTE attribute{40, 0, KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE};
    std::memcpy(list, &item, 8);
    std::memcpy(list + 8, &attribute, sizeof(attribute));
    std::memcpy(list + 32, &AUDIO_SIGNALPROCESSINGMODE_DEFAULT, sizeof(GUID));
    QCOMPARE(miniport->ValidateDataFormat(&format.header, &checked), STATUS_SUCCESS);
    attribute.Size = 24;
    std::memcpy(list + 8, &attribute, sizeof(attribute));
    QCOMPARE(miniport->ValidateDataFormat(&format.header, &checked), STATUS_INVALID_PARAMETER);
    attribute = {40, 0, KSDATAFORMAT_SUBTYPE_PCM};
    std::memcpy(list + 8, &attribute, sizeof(attribute));
    QCOMPARE(miniport->ValidateDataFormat(&format.header, &checked), STATUS_NOT_SUPPORTED);
    item.Size = 4;
    std::memcpy(list, &item, 8);
    QCOMPARE(miniport->ValidateDataFormat(&format.header, &checked), STATUS_INVALID_PARAMETER);
}

// Catches a second stream on the one streaming pin, and a filter that stays
// refusing after the stream went.
void tst_WaveRT::oneStreamAtATime()
{
    WaveHost wave;
    QCOMPARE(wave.started, STATUS_SUCCESS);
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    KWaveRTPin* first = wave.open(waveRenderIndex, &status);
    QCOMPARE(status, STATUS_SUCCESS);
    QCOMPARE(wave.miniport(waveRenderIndex)->streamCount(), 1u);
    QVERIFY(!wave.open(waveRenderIndex, &status));
    QCOMPARE(status, STATUS_INVALID_DEVICE_REQUEST);
    QCOMPARE(waveClosePin(first), STATUS_SUCCESS);
    QCOMPARE(wave.miniport(waveRenderIndex)->streamCount(), 0u);
    KWaveRTPin* second = wave.open(waveRenderIndex, &status);
    QCOMPARE(status, STATUS_SUCCESS);
    QCOMPARE(waveClosePin(second), STATUS_SUCCESS);
}

// Catches the mode count not reported for a zero-sized buffer, modes of the
// bridge pin, and a private request shorter than its 32-byte record served.
void tst_WaveRT::modesAndPrivateProperty()
{
    WaveHost wave;
    QCOMPARE(wave.started, STATUS_SUCCESS);
    CWaveRTMiniport* miniport = wave.miniport(waveRenderIndex);
    GUID modes[2] = {};
    uint32_t count = 0;
    QCOMPARE(miniport->GetModes(0, modes, &count), STATUS_BUFFER_TOO_SMALL);
    QCOMPARE(count, 1u);
    count = 2;
    QCOMPARE(miniport->GetModes(0, modes, &count), STATUS_SUCCESS);
    QCOMPARE(count, 1u);
    QVERIFY(modes[0] == AUDIO_SIGNALPROCESSINGMODE_DEFAULT);
    QCOMPARE(miniport->GetModes(1, modes, &count), STATUS_NOT_SUPPORTED);
    QCOMPARE(miniport->GetModes(0, modes, nullptr), STATUS_INVALID_PARAMETER);

    KWaveRTPort* port = wave.port(waveRenderIndex);
    uint8_t value[40];
    std::memset(value, 0xCD, sizeof(value));
    uint32_t size = 31;
    QCOMPARE(port->property(PCFILTER_NODE, DriverPrivatePropertySet, 1, KSPROPERTY_TYPE_GET, nullptr, 0, value, &size),
        STATUS_INVALID_DEVICE_REQUEST);
    QCOMPARE(value[0], uint8_t(0xCD));
    size = sizeof(value);
    QCOMPARE(port->property(PCFILTER_NODE, DriverPrivatePropertySet, 1, KSPROPERTY_TYPE_GET, nullptr, 0, value, &size),
        STATUS_SUCCESS);
    QCOMPARE(size, 32u);
    EndpointFeatureRecord record{};
    std::memcpy(&record, value, sizeof(record));
    QVERIFY(record.thirdValue & EndpointAsioCapable); // the headset's endpoints take part in ASIO
    QCOMPARE(value[32], uint8_t(0xCD));
    size = sizeof(value);
    QCOMPARE(port->property(PCFILTER_NODE, DriverPrivatePropertySet, 1, KSPROPERTY_TYPE_SET, nullptr, 0, value, &size),
        STATUS_NOT_FOUND);
}

// Catches pages kept after a failed mapping, a plain buffer not rounded to
// whole pages and frames, refused sizes or counts accepted, a second buffer
// that leaks the first, and packet
// operations answered for a buffer without notifications.
void tst_WaveRT::buffersAndTheirRefusals()
{
    WaveHost wave;
    QCOMPARE(wave.started, STATUS_SUCCESS);
    KWaveRTPin* pin = wave.open(waveRenderIndex);
    QVERIFY(pin);
    IMiniportWaveRTStreamNotification* stream = pin->stream();
    KMdl* mdl = nullptr;
    uint32_t size = 0;
    uint32_t offset = 0;
    MemoryCaching caching = MemoryCaching::MmNonCached;
    QCOMPARE(stream->AllocateBufferWithNotification(0, 19200, &mdl, &size, &offset, &caching), STATUS_UNSUCCESSFUL);
    QCOMPARE(stream->AllocateBufferWithNotification(4, 3, &mdl, &size, &offset, &caching), STATUS_UNSUCCESSFUL);
    pin->portStream()->failMappings(1);
    QCOMPARE(pin->allocateBuffer(4, 19200), STATUS_UNSUCCESSFUL);
    QCOMPARE(pin->portStream()->pagesOut(), 0);
    pin->portStream()->failAllocations(1);
    QCOMPARE(pin->allocateBuffer(0, 5000), STATUS_UNSUCCESSFUL);
    QCOMPARE(pin->allocateBuffer(0, 5000), STATUS_SUCCESS);
    QCOMPARE(pin->bufferSize(), 8192u); // whole pages, whole frames
    QCOMPARE(waveStreamOf(pin)->bufferMs(), 8192u * 1000 / 192000 / 2);
    QCOMPARE(pin->portStream()->mappingsOut(), 1);
    // A second buffer while one is held is refused, the first one kept.
    QCOMPARE(stream->AllocateBufferWithNotification(4, 19200, &mdl, &size, &offset, &caching), STATUS_UNSUCCESSFUL);
    QCOMPARE(pin->portStream()->pagesOut(), 1);
    QCOMPARE(waveStreamOf(pin)->bufferSize(), 8192u);
    uint32_t packets = 0;
    QCOMPARE(waveOutputOf(pin)->GetPacketCount(&packets), STATUS_NOT_SUPPORTED);
    QCOMPARE(waveOutputOf(pin)->SetWritePacket(0, 0, 0), STATUS_NOT_SUPPORTED);
    KSRTAUDIO_HWLATENCY latency{};
    stream->GetHWLatency(&latency);
    QCOMPARE(latency.FifoSize, 32u);
    QCOMPARE(latency.CodecDelay, 4u);
    pin->freeBuffer();
    QCOMPARE(pin->portStream()->pagesOut(), 0);
    QCOMPARE(pin->portStream()->mappingsOut(), 0);
    QCOMPARE(pin->setState(KSSTATE_RUN), STATUS_UNSUCCESSFUL); // no buffer to play
    QCOMPARE(waveClosePin(pin), STATUS_SUCCESS);
}

void tst_WaveRT::renderPlaysTheBuffer_data()
{
    QTest::addColumn<uint32_t>("notifications");
    QTest::addColumn<uint32_t>("size");
    QTest::addColumn<uint32_t>("period");
    // 48 kHz 16-bit stereo: 1,920 bytes per 10 ms transfer.
    QTest::newRow("4 x 4,800 bytes") << 4u << 19200u << 4800u;
    // Periods shorter than a transfer: each credit crosses two boundaries.
    QTest::newRow("8 x 960 bytes") << 8u << 7680u << 960u;
}

// Catches render data that never reaches the device or reaches it out of
// order, events per completion instead of per notification period (a credit
// crossing two boundaries counted once leaves the packets behind the bytes),
// and protected content not passed on.
void tst_WaveRT::renderPlaysTheBuffer()
{
    QFETCH(uint32_t, notifications);
    QFETCH(uint32_t, size);
    QFETCH(uint32_t, period);
    WaveHost wave;
    QCOMPARE(wave.started, STATUS_SUCCESS);
    KWaveRTPin* pin = wave.open(waveRenderIndex);
    QVERIFY(pin);
    QCOMPARE(pin->allocateBuffer(notifications, size), STATUS_SUCCESS);
    QCOMPARE(pin->bufferSize(), size);
    CMiniWaveRTStream* stream = waveStreamOf(pin);
    QCOMPARE(stream->bytesPerNotification(), period);
    QVERIFY(pin->portStream()->lastHighAddress() == 0xFFFFFFFFull);
    uint8_t* buffer = pin->buffer();
    for (uint32_t i = 0; i < size; ++i)
        buffer[i] = static_cast<uint8_t>(i * 13 + 7);
    KEvent event(KEvent::Type::Synchronization);
    QCOMPARE(pin->stream()->RegisterNotificationEvent(&event), STATUS_SUCCESS);
    QCOMPARE(pin->stream()->RegisterNotificationEvent(&event), STATUS_UNSUCCESSFUL);
    QCOMPARE(waveRunPin(pin), STATUS_SUCCESS);
    QVERIFY(stream->client());
    QCOMPARE(stream->client()->key, StreamClientKeyWaveRT);
    // Count the events as they come while 40,000 bytes play (the test sees
    // at most one signal per completion: the event is a synchronization one).
    int events = 0;
    QVERIFY(ClockPump::pumpUntil([&] {
        if (event.isSignaled()) {
            event.clear();
            ++events;
        }
        return stream->totalBytes() >= 40000;
    }));
    if (event.isSignaled())
        ++events;
    uint32_t packets = 0;
    QCOMPARE(waveOutputOf(pin)->GetPacketCount(&packets), STATUS_SUCCESS);
    QCOMPARE(uint64_t(packets), stream->totalBytes() / period);
    QCOMPARE(stream->notifiedBytes(), uint64_t(packets) * period);
    const uint64_t signalling = stream->totalBytes() / (period > 1920 ? period : 1920);
    QVERIFY2(uint64_t(events) + 1 >= signalling && uint32_t(events) <= packets, std::to_string(events).c_str());
    const std::vector<uint8_t> played = wave.host.driver().device().isoPlayed(waveRenderEndpoint);
    const auto first = std::find_if(played.begin(), played.end(), [](uint8_t b) { return b != 0; });
    QVERIFY(first != played.end());
    const size_t offset = static_cast<size_t>(first - played.begin());
    QVERIFY(played.size() - offset >= size + 1920);
    // The buffer's bytes exactly, wrapping at its end (no effect unit between).
    for (size_t i = 0; i < size + 1920; ++i)
        QCOMPARE(played[offset + i], buffer[i % size]);
    // Protected content set on the playing stream goes on with its USB stream.
    void* answered = nullptr;
    QCOMPARE(pin->stream()->QueryInterface(IID_IDrmAudioStream, &answered), STATUS_SUCCESS);
    auto* drm = static_cast<IDrmAudioStream*>(answered);
    QCOMPARE(drm->SetContentId(42, nullptr), STATUS_SUCCESS);
    drm->Release();
    const auto forwards = KPortClass::contentForwards();
    QCOMPARE(forwards.size(), size_t(1));
    QCOMPARE(forwards[0].contentId, 42u);
    QVERIFY(forwards[0].forward.FileObject);
    QCOMPARE(pin->stream()->UnregisterNotificationEvent(&event), STATUS_SUCCESS);
    QCOMPARE(pin->stream()->UnregisterNotificationEvent(&event), STATUS_NOT_FOUND);
    QCOMPARE(waveClosePin(pin), STATUS_SUCCESS);
    QCOMPARE(KUserMemory::liveMappings(), size_t(0));
}

// Catches a position that jumps or stands still between completions, and
// write packets accepted late, early or past the end of the buffer.
void tst_WaveRT::positionsAndWritePackets()
{
    WaveHost wave;
    QCOMPARE(wave.started, STATUS_SUCCESS);
    KWaveRTPin* pin = wave.open(waveRenderIndex);
    QVERIFY(pin);
    QCOMPARE(pin->allocateBuffer(4, 19200), STATUS_SUCCESS);
    IMiniportWaveRTOutputStream* output = waveOutputOf(pin);
    QCOMPARE(output->SetWritePacket(1, 0, 0), STATUS_DATA_OVERRUN); // stopped: packet 0 expected
    QCOMPARE(waveRunPin(pin), STATUS_SUCCESS);
    CMiniWaveRTStream* stream = waveStreamOf(pin);
    QVERIFY(ClockPump::pumpUntil([stream] { return stream->position() != 0; }));
    const uint32_t at = stream->position();
    QCOMPARE(at % 1920, 0u); // whole 10 ms transfers
    // Right after the completion (the clock stops on the frame the test
    // first held on): the stored position, then whole milliseconds.
    KSAUDIO_POSITION position{};
    QCOMPARE(pin->stream()->GetPosition(&position), STATUS_SUCCESS);
    QCOMPARE(position.PlayOffset, uint64_t(at));
    ClockPump::pump(5);
    QCOMPARE(stream->position(), at);
    QCOMPARE(pin->stream()->GetPosition(&position), STATUS_SUCCESS);
    QCOMPARE(position.PlayOffset, uint64_t((at + 960) % 19200));
    QCOMPARE(position.WriteOffset, position.PlayOffset);
    KSAUDIO_PRESENTATION_POSITION presentation{};
    QCOMPARE(output->GetOutputStreamPresentationPosition(&presentation), STATUS_SUCCESS);
    QCOMPARE(presentation.u64PositionInBlocks, (stream->totalBytes() + 960) / 4);
    QCOMPARE(presentation.u64QPCPosition, uint64_t(KeQueryPerformanceCounter(nullptr)));

    uint32_t packets = 0;
    QCOMPARE(output->GetPacketCount(&packets), STATUS_SUCCESS);
    const uint32_t expected = packets + 1; // running: the packet after the last notified one
    if (expected > 0)
        QCOMPARE(output->SetWritePacket(expected - 1, 0, 0), STATUS_DATA_LATE_ERROR);
    QCOMPARE(output->SetWritePacket(expected + 1, 0, 0), STATUS_DATA_OVERRUN);
    QCOMPARE(output->SetWritePacket(expected, KSSTREAM_HEADER_OPTIONSF_ENDOFSTREAM, 4801), STATUS_INVALID_PARAMETER);
    QCOMPARE(output->SetWritePacket(expected, 0, 0), STATUS_SUCCESS);
    QCOMPARE(output->SetWritePacket(expected, KSSTREAM_HEADER_OPTIONSF_ENDOFSTREAM, 100), STATUS_SUCCESS);
    QCOMPARE(output->SetWritePacket(expected + 1, 0, 0), STATUS_INVALID_DEVICE_STATE);
    QCOMPARE(waveClosePin(pin), STATUS_SUCCESS);
}

// Catches capture data that never reaches the buffer, read packets that
// repeat or run ahead of the notifications.
void tst_WaveRT::captureFillsTheBuffer()
{
    WaveHost wave;
    QCOMPARE(wave.started, STATUS_SUCCESS);
    KWaveRTPin* pin = wave.open(waveCaptureIndex);
    QVERIFY(pin);
    QVERIFY(pin->capture());
    QCOMPARE(pin->waveFormat().nAvgBytesPerSec, 96000u);
    QCOMPARE(pin->allocateBuffer(4, 9600), STATUS_SUCCESS);
    void* answered = nullptr;
    QCOMPARE(pin->stream()->QueryInterface(IID_IMiniportWaveRTInputStream, &answered), STATUS_SUCCESS);
    auto* input = static_cast<IMiniportWaveRTInputStream*>(answered);
    input->Release();
    QCOMPARE(pin->stream()->QueryInterface(IID_IMiniportWaveRTOutputStream, &answered), STATUS_INVALID_PARAMETER);
    uint32_t packet = 0;
    uint32_t flags = 1;
    uint64_t counter = 0;
    bool more = true;
    QCOMPARE(input->GetReadPacket(&packet, &flags, &counter, &more), STATUS_INVALID_DEVICE_STATE);
    QCOMPARE(waveRunPin(pin), STATUS_SUCCESS);
    CMiniWaveRTStream* stream = waveStreamOf(pin);
    QVERIFY(ClockPump::pumpUntil([stream] { return stream->totalBytes() >= 2 * 2400; }));
    QCOMPARE(input->GetReadPacket(&packet, &flags, &counter, &more), STATUS_SUCCESS);
    uint32_t notified = static_cast<uint32_t>(stream->notifiedBytes() / 2400);
    QCOMPARE(packet, notified - 1);
    QCOMPARE(flags, 0u);
    QVERIFY(!more);
    QVERIFY(counter <= static_cast<uint64_t>(KeQueryPerformanceCounter(nullptr)));
    QCOMPARE(input->GetReadPacket(&packet, &flags, &counter, &more), STATUS_DEVICE_NOT_READY);
    const std::vector<uint8_t> sent = wave.host.driver().device().isoSent(waveCaptureEndpoint);
    QVERIFY(sent.size() >= 4800);
    QVERIFY(std::equal(sent.begin(), sent.begin() + 4800, pin->buffer()));
    QCOMPARE(waveClosePin(pin), STATUS_SUCCESS);
}

// Catches ASIO refused while WaveRT plays, WaveRT data still reaching the
// device while ASIO owns the stream, and a WaveRT stream left standing after
// ASIO gave the stream back.
void tst_WaveRT::asioTakesTheStreamAndHandsItBack_data()
{
    QTest::addColumn<uint32_t>("asioRate");
    QTest::newRow("ASIO at the stream's 48 kHz") << 48000u;
    // The WaveRT position follows the USB stream's milliseconds, crediting no packets.
    QTest::newRow("ASIO at 96 kHz") << 96000u;
}

void tst_WaveRT::asioTakesTheStreamAndHandsItBack()
{
    QFETCH(uint32_t, asioRate);
    WaveHost wave;
    QCOMPARE(wave.started, STATUS_SUCCESS);
    KWaveRTPin* pin = wave.playing(0x11);
    QVERIFY(pin);
    CMiniWaveRTStream* stream = waveStreamOf(pin);
    SimUsbDevice& device = wave.host.driver().device();
    QVERIFY(ClockPump::pumpUntil([&] {
        const auto played = device.isoPlayed(waveRenderEndpoint);
        return std::count(played.begin(), played.end(), uint8_t(0x11)) >= 1920;
    }));

    KFileObject* file = wave.host.open();
    QCOMPARE(wave.host.controlWords(file, 0x1DA030, {asioRate}, 0), STATUS_SUCCESS);
    std::vector<uint8_t> reply;
    QCOMPARE(wave.host.control(file, 0x1DE038, AsioHostRig::bytes({0, 1, 480, 0, 0}), 16, &reply), STATUS_SUCCESS);
    uint64_t address = 0;
    std::memcpy(&address, reply.data(), 8);
    const uint32_t dataBytes = wave.host.adapter()->asioDataBytes(waveRenderIndex);
    QCOMPARE(dataBytes, asioRate / 1000 * 4 * 40);
    std::memset(KUserMemory::view(address + 40, dataBytes), 0x22, dataBytes);
    const uint64_t event = KObjectHandles::createEvent(EVENT_MODIFY_STATE | SYNCHRONIZE, KEvent::Type::Notification);
    QCOMPARE(ClockPump::pumpWhile([&] {
        return wave.host.control(file, 0x1DA040, AsioHostRig::handleBytes(event, false), 0);
    }),
        STATUS_SUCCESS);
    QVERIFY(wave.host.adapter()->asioStarted());
    const size_t before = device.isoPlayed(waveRenderEndpoint).size();
    const uint32_t takenAt = stream->position();
    const uint64_t creditedAtTakeover = stream->totalBytes();
    QVERIFY(ClockPump::pumpUntil([&] { return device.isoPlayed(waveRenderEndpoint).size() >= before + 40 * 192; }));
    std::vector<uint8_t> played = device.isoPlayed(waveRenderEndpoint);
    std::vector<uint8_t> tail(played.end() - 20 * 192, played.end());
    QCOMPARE(std::count(tail.begin(), tail.end(), uint8_t(0x11)), 0);
    QVERIFY(std::count(tail.begin(), tail.end(), uint8_t(0x22)) > 0);
    // The engine's position keeps moving while ASIO owns the stream.
    QVERIFY(stream->position() != takenAt);
    if (asioRate != 48000)
        QCOMPARE(stream->totalBytes(), creditedAtTakeover);

    // The hand-back: ASIO stops, WaveRT runs again and its position moves.
    QCOMPARE(ClockPump::pumpWhile([&] {
        KPendingRequest* pending = nullptr;
        uintptr_t information = 0;
        const NTSTATUS status = KIoManager::deviceControl(file, 0x1DA044, nullptr, 0, nullptr, 0, &information, &pending);
        return status == STATUS_PENDING ? KIoManager::waitPending(pending, &information) : status;
    }),
        STATUS_SUCCESS);
    const uint64_t credited = stream->totalBytes();
    const size_t handedBack = device.isoPlayed(waveRenderEndpoint).size();
    QVERIFY(ClockPump::pumpUntil([&] {
        return stream->totalBytes() >= credited + 4 * 1920
            && device.isoPlayed(waveRenderEndpoint).size() >= handedBack + 20 * 192;
    }));
    played = device.isoPlayed(waveRenderEndpoint);
    tail.assign(played.end() - 10 * 192, played.end());
    QCOMPARE(std::count(tail.begin(), tail.end(), uint8_t(0x11)), std::ptrdiff_t(tail.size()));
    QCOMPARE(wave.host.control(file, 0x1DA03C, {}, 0), STATUS_SUCCESS);
    KObjectHandles::closeHandle(event);
    QCOMPARE(waveClosePin(pin), STATUS_SUCCESS);
}

// Catches a filter removed under a playing stream: its USB stream client
// left started (the engine would wait for it for ever), the stream's buffer
// or the miniport kept, or the subdevice still registered.
void tst_WaveRT::filterGoesWhilePlaying()
{
    WaveHost wave;
    QCOMPARE(wave.started, STATUS_SUCCESS);
    KWaveRTPin* pin = wave.playing();
    QVERIFY(pin);
    CMiniWaveRTStream* stream = waveStreamOf(pin);
    QVERIFY(ClockPump::pumpUntil([stream] { return stream->totalBytes() >= 4 * 1920; }));
    const CallbackRegistration handle = stream->client()->handle;
    CUSBStream* engine = wave.host.driver().engine(waveRenderIndex);
    QVERIFY(engine->FindAcquiredStream(handle));
    QCOMPARE(ClockPump::pumpWhile([&] { return engine->RemoveMiniport(wave.fdo()); }), STATUS_SUCCESS);
    QVERIFY(pin->closed());
    QVERIFY(!engine->hasFilter());
    QVERIFY(!engine->FindAcquiredStream(handle) && !engine->FindOpenedStream(handle));
    QVERIFY(!engine->GetHeadOfStartedStream());
    const auto subdevices = wave.host.driver().subdevices();
    QCOMPARE(std::count(subdevices.begin(), subdevices.end(), u"HPOut00Wave"), 0);
    QCOMPARE(pin->setState(KSSTATE_RUN), STATUS_DEVICE_NOT_CONNECTED);
    pin->Release();
}

// Catches a jack pulled under a playing stream that leaves the filter
// registered, the stream's USB client started (the engine would wait for it
// for ever) or the miniport alive; and a filter not back with the jack.
void tst_WaveRT::jackPulledWhilePlaying()
{
    SimUsbDescriptorSet set = SimUac10Fixtures::typedHeadset();
    auto device = SimUsbHeadsets::makeDevice(set);
    auto sim = SimUac10Headset::attach(*device, set.configuration, SimUac10Fixtures::statusEndpoint);
    // The headphone output (terminal 3): one jack with presence detection, plugged.
    sim->setTypeList(3, {0x0302});
    sim->setActiveType(3, 0x0302);
    sim->setJacks(3, 0x0302, {{0x3, 0x10014000}});
    sim->setConnectedMask(3, 0x3);
    UacDriverRig rig(std::move(device));
    QCOMPARE(rig.loadAndStart(), STATUS_SUCCESS);
    const std::u16string filter = rig.engineName(0) + u"Wave";
    const auto registered = [&rig, &filter] {
        const auto names = rig.subdevices();
        return std::find(names.begin(), names.end(), filter) != names.end();
    };
    QVERIFY(registered());
    KWaveRTPort* port = KWaveRTPort::of(KPortClass::subdevicePort(rig.fdo(), filter));
    QVERIFY(port);
    const KSDATARANGE_AUDIO range = EntryHeadset::clientRange(2, 16, 16, 48000, 48000);
    KWaveRTPin* pin = nullptr;
    QCOMPARE(port->openStream(0, &range.DataRange, &pin), STATUS_SUCCESS);
    QCOMPARE(pin->allocateBuffer(4, 19200), STATUS_SUCCESS);
    QCOMPARE(waveRunPin(pin), STATUS_SUCCESS);
    CMiniWaveRTStream* stream = waveStreamOf(pin);
    QVERIFY(ClockPump::pumpUntil([stream] { return stream->totalBytes() >= 2 * 1920; }));
    const CallbackRegistration handle = stream->client()->handle;
    CUSBStream* engine = rig.engine(0);

    QTRY_VERIFY_WITH_TIMEOUT(rig.device().heldRequests() == 1, 60000); // the status endpoint listens
    sim->setConnectedMask(3, 0);
    sim->reportChange(3);
    // The port stops the stream before the filter goes: the clock moves while it waits.
    QVERIFY(ClockPump::pumpUntil([&] { return !registered() && !engine->hasFilter(); }));
    QVERIFY(pin->closed());
    QVERIFY(!engine->GetHeadOfStartedStream());
    QVERIFY(!engine->FindAcquiredStream(handle) && !engine->FindOpenedStream(handle));
    pin->Release();

    QTRY_VERIFY_WITH_TIMEOUT(rig.device().heldRequests() == 1, 60000);
    sim->setConnectedMask(3, 0x1);
    sim->reportChange(3);
    QTRY_VERIFY_WITH_TIMEOUT(registered() && engine->hasFilter(), 60000);
    QCOMPARE(rig.remove(), STATUS_SUCCESS);
}

// Catches a wave filter torn down while another thread holds the adapter's
// device mutex (its descriptors freed under a caller that uses them).
void tst_WaveRT::filterGoesUnderTheDeviceMutex()
{
    WaveHost wave;
    QCOMPARE(wave.started, STATUS_SUCCESS);
    KMutex* deviceMutex = PcGetDeviceMutex(wave.fdo());
    QVERIFY(deviceMutex);
    KEvent held;
    KEvent release;
    std::thread holder([&] {
        KeWaitForSingleObject(*deviceMutex, nullptr);
        held.set();
        KeWaitForSingleObject(release, nullptr);
        deviceMutex->release();
    });
    QVERIFY(QTest::qWaitFor([&] { return held.isSignaled(); }, 60000));
    const int waiting = KDispatcher::waiters();
    std::atomic<bool> removed{false};
    CUSBStream* engine = wave.host.driver().engine(waveRenderIndex);
    std::thread remover([&] {
        engine->RemoveMiniport(wave.fdo());
        removed = true;
    });
    // The removal waits for the mutex: one more waiter, and nothing returned.
    QTest::qWaitFor([&] { return KDispatcher::waiters() > waiting || removed; }, 60000);
    const bool removedUnderTheMutex = removed;
    release.set();
    holder.join();
    remover.join();
    QVERIFY(!removedUnderTheMutex);
    QVERIFY(removed);
    QVERIFY(!engine->hasFilter());
}

KBAY_TEST_MAIN(tst_WaveRT)
#include "tst_WaveRT.moc"
