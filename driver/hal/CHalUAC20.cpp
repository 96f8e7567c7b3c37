/*
 * Probes a USB Audio Class 2.0 device, whose sampling rates come from a clock unit instead of the
 * format descriptor. The control parse therefore runs first, because the format step looks up the
 * stream's clock node by id. Within a StreamingPass the general descriptor leaves the channels,
 * format type and format bits, and the format descriptor adds the sample sizes. After the
 * streaming parse ProbHW marks a microphone terminal and, for one product, writes registry
 * entries. Once Start has run, interrupt messages lead to updates of single controls.
 */
#include "CHalUAC20.h"

#include "CUSBStream.h"
#include "CUSBUAUnit.h"
#include "DriverSettings.h"
#include "KernelRegistry.h"
#include "KWaveRT.h"
#include "LittleEndian.h"

#include <cstring>
#include <new>

namespace {
// Given to a format whose bit map lacks bit 0 but has one of the bits in 0x80008000.
constexpr GUID subtypeRaw = MakeGuid("00000D8C-0000-0010-8000-00AA00389B71");

// The kinds of the microphone feature nodes the probe looks for.
constexpr uint32_t kindMicrophoneBoost = 23;
constexpr uint32_t kindMicrophoneMonitor = 24;
} // namespace

// The chip flag affects nothing but the capture branch of GetEndpointFeatureRecord.
CHalUAC20::CHalUAC20(IUnknown* outer, uint16_t vendorId, uint16_t productId, bool chip8130)
    : CHalUsbAudio(outer, poolTag(), 2, vendorId, productId)
    , m_chip8130(chip8130)
{
}

CHalUAC20::~CHalUAC20()
{
    stopInterrupt();
}

// A null marker counts as no 8130 chip. With markerLength 0 the compare relies on the string's
// terminator; lengths 1 to 3 cannot hold the four characters and are ruled out before strncmp
// reads them. On failure *hal is left untouched.
NTSTATUS CHalUAC20::CreateHalUAC20(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
{
    if (!hal)
        return STATUS_INVALID_PARAMETER;
    // The 8130 chip names itself by the first characters of the marker string,
    // as the other 2.0 chips do ("8130...").
    const bool chip8130 = facts.marker && (facts.markerLength == 0 || facts.markerLength >= 4)
        && std::strncmp(facts.marker, "8130", 4) == 0;
    CHalUAC20* created
        = new (PoolType::NonPaged, poolTag()) CHalUAC20(adapter, facts.vendorId, facts.productId, chip8130);
    if (!created)
        return STATUS_INSUFFICIENT_RESOURCES;
    *hal = created;
    // This reference goes to the caller along with the pointer.
    created->NonDelegatingAddRef();
    return STATUS_SUCCESS;
}

// Byte 2 is the descriptor subtype. The factories are virtual here, so a chip class can replace
// the unit made for one kind without repeating the switch; an unlisted subtype is answered with a
// failure.
NTSTATUS CHalUAC20::createDescriptorUnit(uint8_t* d)
{
    switch (d[2]) {
    case UacInputTerminal: return CreateUsb20InputTerminal(d);
    case UacOutputTerminal: return CreateUsb20OutputTerminal(d);
    case UacMixerUnit: return CreateUsb20MixerUnit(d);
    case UacSelectorUnit: return CreateUsb20SelectorUnit(d);
    case UacFeatureUnit: return CreateUsb20FeatureUnit(d);
    case UacExtensionUnit20: return CreateUsb20ExtensionUnit(d);
    case UacClockSource: return CreateUsb20ClockSource(d);
    default: return STATUS_UNSUCCESSFUL;
    }
}

NTSTATUS CHalUAC20::ProbHW()
{
    uint32_t remaining = 0;
    const uint8_t* control = findInterface(-1, -1, 1, &remaining);
    if (!control)
        return STATUS_UNSUCCESSFUL;
    m_audioControlInterface = control[2];
    NTSTATUS status = UsbParseAudioControl20Interface(control, remaining);
    if (!NT_SUCCESS(status))
        return status;
    const uint8_t* streaming = findInterface(-1, -1, 2, &remaining);
    // A missing streaming interface becomes a status instead of an immediate return, so the steps
    // below still run.
    status = streaming ? UsbParseAudioStream20Interface(nullptr, streaming, remaining) : STATUS_UNSUCCESSFUL;
    // Needs the stream engines and their units, which exist only after the streaming parse.
    markMicrophone();
    if (m_vendorId == 0x0B05 && m_productId == 0x192E) {
        registerAsioEntry();
        return STATUS_SUCCESS;
    }
    // With stream engines present a failed streaming parse is not reported.
    return GetStreamEngineCount() > 0 ? STATUS_SUCCESS : status;
}

// Finds the first engine whose terminal type is microphone and gathers its input terminal and the
// two node kinds in one walk over its units. A lookup that fails simply leaves the record
// unmarked, since the probe does not depend on it.
void CHalUAC20::markMicrophone()
{
    for (uint32_t e = 0; e < GetStreamEngineCount(); ++e) {
        IStreamEngine* engine = nullptr;
        // The engine pointer is used only when GetStreamEngine succeeded; the order of the two
        // tests matters.
        if (!NT_SUCCESS(GetStreamEngine(e, &engine)) || engine->GetTerminalType() != TerminalMicrophone)
            continue;
        IAudioUnit* terminal = nullptr;
        bool boost = false;
        bool monitor = false;
        for (uint32_t u = 0; u < engine->GetNumOfUnit(); ++u) {
            IAudioUnit* unit = nullptr;
            if (!NT_SUCCESS(engine->GetUnit(u, &unit)))
                continue;
            const uint32_t kind = unit->GetUnitType();
            // With several input terminals in the path, the last one found is marked.
            if (kind == NodeInputTerminal)
                terminal = unit;
            boost = boost || kind == kindMicrophoneBoost;
            monitor = monitor || kind == kindMicrophoneMonitor;
        }
        if (terminal && (boost || monitor)) {
            void* answered = nullptr;
            if (NT_SUCCESS(terminal->QueryInterface(IID_ITerminalUnit, &answered))) {
                // The bits go into word 0 of the terminal's 32-byte endpoint record.
                ITerminalUnit* unit = static_cast<ITerminalUnit*>(answered);
                EndpointRecord record{};
                if (NT_SUCCESS(unit->GetEndpointRecord(&record))) {
                    // Reading the record first and OR-ing keeps its other contents. Boost alone
                    // adds 0x1000, both kinds together add 0x1200.
                    record.featureFlags |= (boost ? 0x1000u : 0u) | (monitor ? 0x200u : 0u);
                    unit->SetEndpointRecord(&record);
                }
                // Balances the QueryInterface above, also when the record could not be read.
                unit->Release();
            }
        }
        // Ends the search whether or not bits were set, so later microphone engines stay as they
        // are.
        return;
    }
}

void CHalUAC20::registerAsioEntry()
{
    struct View
    {
        const char* root;
        const char* description;
    };
    // A neutral description of our own in each registry view.
    static const View views[] = {{"\\Registry\\Machine\\SOFTWARE", "USB Audio ASIO"},
        {"\\Registry\\Machine\\SOFTWARE\\WOW6432Node", "USB Audio ASIO (64)"}};
    static const char clsid[] = "{A1FE1944-3A40-4EEE-89C3-CF87E70F88E5}";
    // On 64-bit Windows 32-bit programs see the WOW6432Node branch, so the entry is written to
    // both. In each view the ASIO key is handled before the entry below it, and the entry before
    // its values.
    for (const View& view : views) {
        const std::string asio = std::string(view.root) + "\\ASIO";
        WriteRegistryPathValue(asio.c_str(), nullptr, 0, nullptr, 0, 0);
        const std::string entry = asio + "\\" + view.description;
        WriteRegistryPathValue(entry.c_str(), nullptr, 0, nullptr, 0, 0);
        // The length leaves out the terminator, 38 characters here, as strlen does for the
        // description.
        WriteRegistryPathValue(entry.c_str(), "CLSID", sizeof(clsid) - 1, const_cast<char*>(clsid), 2, 1);
        WriteRegistryPathValue(entry.c_str(), "Description", static_cast<uint32_t>(std::strlen(view.description)),
            const_cast<char*>(view.description), 2, 1);
    }
}

NTSTATUS CHalUAC20::UsbParseAudioControl20Interface(const uint8_t* interfaceDescriptor, uint32_t length)
{
    return parseAudioControl(interfaceDescriptor, length, 0x20);
}

// The first parameter is ignored; ProbHW passes null for it.
NTSTATUS CHalUAC20::UsbParseAudioStream20Interface(const uint8_t*, const uint8_t* interfaceDescriptor,
    uint32_t length)
{
    return parseStreaming(interfaceDescriptor, length, 0x20);
}

// Requires 16 bytes, which covers the furthest read, the channel configuration in bytes 11 to 14.
// The stream is made only once per pass, while the values below are replaced each time, so formats
// that follow use those of their own alternate setting.
NTSTATUS CHalUAC20::streamingGeneral(const uint8_t* at, StreamingPass& pass)
{
    if (at[0] < 16)
        return STATUS_UNSUCCESSFUL;
    if (!pass.stream) {
        const NTSTATUS status = createLinkedStream(at[3], pass.interfaceNumber, &pass.stream);
        if (!NT_SUCCESS(status))
            return status;
    }
    pass.formatType = at[5];
    pass.formats = ReadLe32(at + 6);
    pass.channels = at[10];
    pass.channelConfig = ReadLe32(at + 11);
    return STATUS_SUCCESS;
}

// Takes count and layout as the device states them. Because the flag stays false, the second offer
// in streamingFormat happens only when a derived class sets it.
void CHalUAC20::formatChannels20(CUSBStream*, uint8_t descriptorChannels, uint32_t channelConfig,
    uint16_t* channels, uint32_t* mask, bool* alsoMaskZero)
{
    *channels = descriptorChannels;
    *mask = channelConfig;
    *alsoMaskZero = false;
}

NTSTATUS CHalUAC20::streamingFormat(const uint8_t* at, StreamingPass& pass)
{
    // A general descriptor must have come first: it supplies both the stream and the format type
    // tested here.
    if (!pass.stream || (pass.formatType != 1 && pass.formatType != 3))
        return STATUS_INVALID_PARAMETER;
    if (at[0] < 6)
        return STATUS_UNSUCCESSFUL;
    uint16_t channels = 0;
    uint32_t mask = 0;
    bool alsoMaskZero = false;
    formatChannels20(pass.stream, pass.channels, pass.channelConfig, &channels, &mask, &alsoMaskZero);
    WaveFormatExtensible format{};
    format.wFormatTag = 0xFFFE;
    format.nChannels = channels;
    // Two channels in 4-byte slots with 24 valid bits give a block of 8 bytes, 32 bits per sample
    // and 24 valid bits.
    format.nBlockAlign = static_cast<uint16_t>(channels * at[4]);
    format.wBitsPerSample = static_cast<uint16_t>(8 * at[4]);
    format.cbSize = 22;
    format.wValidBitsPerSample = at[5];
    format.dwChannelMask = mask;
    format.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    NTSTATUS status = InsertWaveFormatToStream20(pass.stream, pass.stream->clockNodeId(), pass.formatType,
        pass.formats, pass.alternateSetting, &format);
    if (NT_SUCCESS(status) && alsoMaskZero && pass.stream->IsCapture() == 1 && channels < 4) {
        // A capture stream of up to three channels is offered once more without a layout.
        format.dwChannelMask = 0;
        // The first call may have left another subformat in the structure.
        format.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
        status = InsertWaveFormatToStream20(pass.stream, pass.stream->clockNodeId(), pass.formatType,
            pass.formats, pass.alternateSetting, &format);
    }
    return status;
}

// Asks the clock unit for its rates and offers the format at each of them, overwriting the
// caller's rate fields and subformat. A clock that reports no rates yields success with nothing
// inserted. A failed insertion ends the loop and is returned.
NTSTATUS CHalUAC20::InsertWaveFormatToStream20(CUSBStream* stream, uint32_t clockNodeId, uint8_t formatType,
    uint32_t formats, uint8_t alternateSetting, WaveFormatExtensible* format)
{
    IAudioUnit* clock = nullptr;
    NTSTATUS status = FindUnitById(clockNodeId, &clock);
    if (!NT_SUCCESS(status))
        return status;
    void* answered = nullptr;
    status = clock->QueryInterface(IID_IClockLinkUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    IClockLinkUnit* rates = static_cast<IClockLinkUnit*>(answered);
    uint32_t count = 0;
    status = rates->GetClockCount(&count);
    uint32_t* list = nullptr;
    // A count of 0 skips the allocation; the loop then has nothing to do and the null list is
    // never read.
    if (NT_SUCCESS(status) && count) {
        list = static_cast<uint32_t*>(ExAllocatePoolWithTag(PoolType::Paged, count * sizeof(uint32_t), poolTag()));
        int32_t filled = static_cast<int32_t>(count);
        status = list ? rates->GetClockList(&filled, list) : STATUS_INSUFFICIENT_RESOURCES;
        // The clock may fill fewer entries than it announced: 6 announced and 4 filled leaves 4. A
        // larger answer is not taken over, as the buffer holds only the announced number.
        if (NT_SUCCESS(status) && static_cast<uint32_t>(filled) < count)
            count = static_cast<uint32_t>(filled);
    }
    for (uint32_t i = 0; NT_SUCCESS(status) && i < count; ++i) {
        const uint32_t rate = list[i];
        format->nSamplesPerSec = rate;
        format->nAvgBytesPerSec = format->nBlockAlign * rate;
        if (formatType == 1) {
            // PCM takes precedence: the raw subtype is considered only when bit 0 is clear.
            if (formats & 0x1) {
                format->SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
                status = stream->InsertWaveFormat(format, alternateSetting);
            } else if (formats & 0x80008000u) {
                // For raw data the clock must accept the rate and the alternate setting must be
                // able to carry it. A refusal skips this rate without touching status, so the
                // remaining ones are still tried.
                if (!NT_SUCCESS(rates->SelectClock(rate)))
                    continue;
                if (!stream->CanCarryRate(alternateSetting, rate, format->nBlockAlign))
                    continue;
                format->SubFormat = subtypeRaw;
                status = stream->InsertWaveFormat(format, alternateSetting);
            }
        } else {
            // Only type 3 gets here from streamingFormat. The two bits are independent, so 0x1001
            // inserts two formats per rate.
            if (formats & 0x1) {
                format->SubFormat = KSDATAFORMAT_SUBTYPE_IEC61937_DOLBY_DIGITAL;
                status = stream->InsertWaveFormat(format, alternateSetting);
            }
            if (NT_SUCCESS(status) && (formats & 0x1000)) {
                format->SubFormat = KSDATAFORMAT_SUBTYPE_IEC61937_WMA_PRO;
                status = stream->InsertWaveFormat(format, alternateSetting);
            }
        }
    }
    // Once the clock interface was obtained there is no early return above, so list and reference
    // are given back on success and failure alike.
    if (list)
        ExFreePoolWithTag(list, poolTag());
    rates->Release();
    return status;
}

// A stream of exactly two units gets the mute unit and is done. In a longer capture stream each
// mixer that answers IID_IMixerUnit is told to act as an input terminal; units that cannot be
// fetched or do not answer are passed over.
NTSTATUS CHalUAC20::CheckTwoNodeStream20(CUSBStream* stream)
{
    if (stream->GetNumOfUnit() == 2)
        return InsertDspMuteUnit20(stream);
    if (stream->IsCapture()) {
        for (uint32_t u = 0; u < stream->GetNumOfUnit(); ++u) {
            IAudioUnit* unit = nullptr;
            void* answered = nullptr;
            if (NT_SUCCESS(stream->GetUnit(u, &unit)) && unit->GetUnitType() == NodeMixer
                && NT_SUCCESS(unit->QueryInterface(IID_IMixerUnit, &answered))) {
                static_cast<IMixerUnit*>(answered)->SetAsInputTerminal(1);
                static_cast<IMixerUnit*>(answered)->Release();
            }
        }
    }
    return STATUS_SUCCESS;
}

NTSTATUS CHalUAC20::UpdateUnitFromInterrupt20(uint32_t entity, uint32_t controlSelector, uint32_t channel)
{
    // Unlike the 1.0 class this passes a selector and channel, and false as the last argument.
    return updateUnit(entity, controlSelector, channel, false);
}

// Accepts only a message about a current value (bAttribute 1) from an entity of this device's
// AudioControl interface. With that interface numbered 0, the bytes 00 01 01 02 00 0A update
// entity 0x0A, control selector 2, channel 1.
void CHalUAC20::handleInterrupt(const uint8_t* data, uint32_t length)
{
    // bInfo, bAttribute, wValue (control selector, channel), wIndex (entity, interface).
    if (length < 6 || (data[0] & 0x3) != 0 || data[1] != 1 || data[4] != m_audioControlInterface)
        return;
    UpdateUnitFromInterrupt20(data[5], data[3], data[2]);
}

NTSTATUS CHalUAC20::Start()
{
    return startInterrupt();
}

// The product checks come first and return at once, so the general rules for S/PDIF, capture and
// render apply only to devices not named above them. Apart from a null record, the call succeeds.
NTSTATUS CHalUAC20::GetEndpointFeatureRecord(uint32_t direction, uint32_t terminalType, EndpointFeatureRecord* record)
{
    if (!record)
        return STATUS_UNSUCCESSFUL;
    std::memset(record, 0, sizeof(*record));
    const bool capture = direction == EndpointCapture;
    const uint32_t t = terminalType;
    // The second value is not written here and keeps the 0 from memset.
    auto set = [&](uint32_t flags, uint32_t third) {
        record->featureFlags = flags;
        record->thirdValue = third;
        return STATUS_SUCCESS;
    };
    if (m_vendorId == 0x0438 && m_productId == 0x0101)
        return t == 1 ? set(0x3C008E, 0) : t == 2 ? set(0x3C00AE, 0) : t == 7 ? set(0x28200, 0) : set(0, 0);
    if (m_vendorId == 0x0B05 && m_productId == 0x17B1)
        return t == 2 ? set(0x603F, 3) : t == 7 ? set(0x29000, 0) : set(0, 0);
    if (m_vendorId == 0x0B05 && (m_productId == 0x189D || m_productId == 0x192E)) {
        if (t == 1)
            return set(0x3C0087, 2);
        if (t == 2)
            return set(0x3C0026, 2);
        if (t == 3 || t == 6 || t == 20)
            return set(0, 2);
        return t == 7 ? set(0x28000, 2) : set(0, 0);
    }
    // Terminal type 3 counts for render only; types 2 and 7 count in both directions.
    if (m_vendorId == 0x0D8C && m_productId == 0x01E1)
        return t == 2 || t == 7 || (t == 3 && !capture) ? set(0, 2) : set(0, 0);
    if (t == TerminalSPDIF) {
        // S/PDIF gets a third value only as the render side of a device with a single stream
        // engine.
        if (!capture && GetStreamEngineCount() == 1)
            record->thirdValue = m_featureRecord.thirdValue;
        return STATUS_SUCCESS;
    }
    if (capture) {
        // Of the stored flags capture keeps just 0x4000000 and 0x20000, and only for these
        // terminal types. Stored flags 0x20001 with type 7 give 0x20000, or 0x28200 on the 8130
        // chip.
        uint32_t flags = t == 7 || t == 11 || t == 20 ? (m_featureRecord.featureFlags & 0x4020000) : 0;
        if (m_chip8130)
            flags |= 0x8200;
        const uint32_t third = m_vendorId == 0x0B05 && m_productId == 0x180F && !m_chip8130 ? 16 : 18;
        return set(flags, third);
    }
    // Render drops the bits outside the mask: 0x4020001 becomes 0x20001.
    return set(m_featureRecord.featureFlags & 0x23FE0FF, m_featureRecord.thirdValue);
}
