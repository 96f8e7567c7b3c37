/*
 * Drives a loaded driver from the client's side: it finds an engine's wave port by name, opens a
 * 16-bit PCM pin there, fills the pin's buffer with a tone and sets it running. The rig holds the
 * driver and the simulated device, while this class holds one reference to the current pin.
 * playTone leaves the pin open when a step after open fails, so closePin is still needed then.
 * Closing and removal both go through ClockPump, and the pin must be closed before the device is
 * removed.
 */
#include "EntryHeadset.h"

#include "ClockPump.h"
#include "KPortClass.h"

#include <cmath>

EntryHeadset::EntryHeadset(std::unique_ptr<SimUsbDevice> device, std::vector<uint8_t> configuration)
    : m_rig(std::make_unique<UacDriverRig>(std::move(device)))
    , m_configuration(std::move(configuration))
{
}

EntryHeadset::~EntryHeadset()
{
    closePin();
    if (m_rig->fdo())
        ClockPump::pumpWhile([this] { return m_rig->remove(); });
}

int EntryHeadset::firstEngine(bool capture) const
{
    IDeviceCommon* common = m_rig->common();
    // A null common interface skips the loop and gives -1.
    for (uint32_t i = 0; common && i < common->GetStreamEngineCount(); ++i)
        if ((m_rig->engine(i)->IsCapture() == 1) == capture && port(i))
            return static_cast<int>(i);
    return -1;
}

KWaveRTPort* EntryHeadset::port(uint32_t engine) const
{
    // The subdevice is registered under the engine's name followed by "Wave"; firstEngine relies
    // on a null answer here to pass over engines without one.
    return KWaveRTPort::of(KPortClass::subdevicePort(m_rig->fdo(), m_rig->engineName(engine) + u"Wave"));
}

uint8_t EntryHeadset::dataEndpoint(uint32_t engine) const
{
    const CUSBStream* stream = m_rig->engine(engine);
    if (!stream)
        return 0;
    const std::vector<uint8_t>& c = m_configuration;
    int current = -1;
    // Each step advances by the descriptor's own length byte; a length below 2 ends the walk,
    // since a zero would keep it at the same offset for ever.
    for (size_t at = 0; at + 2 <= c.size() && c[at] >= 2; at += c[at]) {
        const uint8_t* d = &c[at];
        // Endpoints follow their interface descriptor, so the last number seen tells whose
        // endpoint comes next. Attributes 0x05 pass the test below (0x05 & 0x03 is 1, 0x05 & 0x30
        // is 0), while 0x11 is skipped as feedback.
        if (d[1] == 0x04 && at + 9 <= c.size())
            current = d[2];
        // Isochronous, and not a feedback endpoint.
        else if (d[1] == 0x05 && current == stream->interfaceNumber() && at + 7 <= c.size() && (d[3] & 0x03) == 0x01
            && (d[3] & 0x30) != 0x10)
            return d[2];
    }
    return 0;
}

int EntryHeadset::forEachUnit(const GUID& iid, const std::function<bool(void*)>& call)
{
    int took = 0;
    IDeviceCommon* common = m_rig->common();
    for (uint32_t i = 0; common && i < common->GetUnitCount(); ++i) {
        IAudioUnit* unit = nullptr;
        if (!NT_SUCCESS(common->GetUnit(i, &unit)) || !unit)
            continue;
        void* answered = nullptr;
        if (!NT_SUCCESS(unit->QueryInterface(iid, &answered)))
            continue;
        // The reference from the query is released right after the call, so the callback must not
        // keep the pointer.
        if (call(answered))
            ++took;
        static_cast<IUnknown*>(answered)->Release();
    }
    return took;
}

int EntryHeadset::switchEffectsOn()
{
    return forEachUnit(IID_ISwitchUnit, [](void* answered) {
        return NT_SUCCESS(static_cast<ISwitchUnit*>(answered)->SetSwitch(1));
    });
}

int EntryHeadset::engageVirtualSurround()
{
    constexpr GUID virtualSurroundSet = MakeGuid("10FB641C-4F95-4AFF-BC19-74FCAD262392");
    return forEachUnit(IID_IParamUnit, [&](void* answered) {
        auto* params = static_cast<IParamUnit*>(answered);
        GUID set{};
        const int32_t on = 1;
        // The set is compared before the write, so parameter 0 of units with other parameter sets
        // stays untouched.
        return NT_SUCCESS(params->GetParamSetId(&set)) && set == virtualSurroundSet
            && NT_SUCCESS(params->SetParamValue(0, 1, &on));
    });
}

KWaveRTPin* EntryHeadset::open(uint32_t engine, uint32_t rate, NTSTATUS* status)
{
    const auto formats = m_rig->formats(engine);
    KWaveRTPort* wave = port(engine);
    KWaveRTPin* pin = nullptr;
    // This status remains when the engine has no wave port or lists no format, because openStream
    // is then not called.
    NTSTATUS opened = STATUS_NOT_FOUND;
    if (wave && !formats.empty()) {
        const KSDATARANGE_AUDIO range = clientRange(formats.front().nChannels, 16, 16, rate, rate);
        opened = wave->openStream(0, &range.DataRange, &pin);
    }
    if (status)
        *status = opened;
    return NT_SUCCESS(opened) ? pin : nullptr;
}

NTSTATUS EntryHeadset::playTone(double frequency, double amplitude, uint32_t rate)
{
    m_renderEngine = firstEngine(false);
    // A second tone needs closePin first, because m_pin is the only pointer through which the open
    // pin can be closed and released.
    if (m_renderEngine < 0 || m_pin)
        return STATUS_INVALID_DEVICE_STATE;
    NTSTATUS status = STATUS_SUCCESS;
    m_pin = open(static_cast<uint32_t>(m_renderEngine), rate, &status);
    if (!m_pin)
        return status;
    // The channel count comes from the format the pin accepted. At 48000 Hz with 2 channels the
    // buffer request below is 4 * 480 * 2 * 2 = 7680 bytes.
    m_channels = m_pin->waveFormat().nChannels;
    // Four 10 ms notifications.
    status = m_pin->allocateBuffer(4, 4 * (rate / 100) * 2 * m_channels);
    if (NT_SUCCESS(status)) {
        // The tone is in the buffer before the pin runs, so the first frames played already carry
        // it.
        writeTone(m_pin->buffer(), m_pin->bufferSize(), m_channels, frequency, amplitude, rate);
        status = m_pin->setState(KSSTATE_RUN);
    }
    return status;
}

NTSTATUS EntryHeadset::closePin()
{
    if (!m_pin)
        return STATUS_SUCCESS;
    KWaveRTPin* pin = m_pin;
    // Clearing the member first makes a later call, such as the destructor's, find nothing to do.
    m_pin = nullptr;
    const NTSTATUS status = ClockPump::pumpWhile([pin] {
        pin->close();
        return STATUS_SUCCESS;
    });
    // The pin must outlive the pumped call, whose thread uses it until close returns.
    pin->Release();
    return status;
}

KSDATARANGE_AUDIO EntryHeadset::clientRange(uint32_t channels, uint32_t minimumBits, uint32_t maximumBits,
    uint32_t minimumRate, uint32_t maximumRate)
{
    KSDATARANGE_AUDIO range{};
    // The size covers the whole audio range, because openStream receives only a pointer to the
    // DataRange at its head.
    range.DataRange.FormatSize = sizeof(KSDATARANGE_AUDIO);
    range.DataRange.MajorFormat = KSDATAFORMAT_TYPE_AUDIO;
    range.DataRange.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    range.DataRange.Specifier = KSDATAFORMAT_SPECIFIER_WAVEFORMATEX;
    range.MaximumChannels = channels;
    range.MinimumBitsPerSample = minimumBits;
    range.MaximumBitsPerSample = maximumBits;
    range.MinimumSampleFrequency = minimumRate;
    range.MaximumSampleFrequency = maximumRate;
    return range;
}

void EntryHeadset::writeTone(uint8_t* buffer, uint32_t bytes, uint32_t channels, double frequency, double amplitude,
    uint32_t rate)
{
    auto* samples = reinterpret_cast<int16_t*>(buffer);
    const uint32_t frames = bytes / (2 * channels);
    // The amplitude must stay within 0 to 1, or the scaled value leaves the 16-bit range. The
    // phase starts at zero, so the buffer loops without a jump only for whole cycles: 1000 Hz at
    // 48000 Hz over 1920 frames gives 40.
    for (uint32_t f = 0; f < frames; ++f) {
        const double value = amplitude * std::sin(2.0 * M_PI * frequency * f / rate);
        const auto sample = static_cast<int16_t>(std::lround(value * 32767.0));
        for (uint32_t c = 0; c < channels; ++c)
            samples[f * channels + c] = c < 2 ? sample : 0;
    }
}
