/*
 * Probes a USB Audio Class 1.0 device in two passes, control interface first and streaming
 * interface second, and gives up at the first failure. The overrides supply this version's part of
 * the CHalUsbAudio parsers: one group makes units from control descriptors, the other fills a
 * StreamingPass from the general descriptor and uses it for the format descriptor. Rates listed or
 * spanned by that format descriptor become InsertWaveFormat calls on the stream. After Start, a
 * status message leads to an update of the unit it names.
 */
#include "CHalUAC10.h"

#include "CUSBStream.h"
#include "CUSBUAUnit.h"
#include "KWaveRT.h"
#include "LittleEndian.h"

#include <cstring>
#include <new>

// The range-for over this array binds a reference to it, which before C++17 needs a definition
// outside the class.
constexpr uint32_t CHalUAC10::standardRates[9];

namespace {

// Mono and stereo get speaker positions in both directions, larger layouts only for render: 6
// channels give 0x3F for render and 0 for capture. Other counts, such as 3, give 0, which names no
// positions.
uint32_t channelMask(uint32_t channels, bool capture)
{
    switch (channels) {
    case 1: return 0x4;
    case 2: return 0x3;
    case 4: return capture ? 0 : 0x33;
    case 6: return capture ? 0 : 0x3F;
    case 8: return capture ? 0 : 0x63F;
    default: return 0;
    }
}
} // namespace

CHalUAC10::CHalUAC10(IUnknown* outer, uint16_t vendorId, uint16_t productId)
    : CHalUsbAudio(outer, poolTag(), 1, vendorId, productId)
{
}

CHalUAC10::CHalUAC10(IUnknown* outer, uint16_t vendorId, uint16_t productId, uint32_t tag)
    : CHalUsbAudio(outer, tag, 1, vendorId, productId)
{
}

// Virtual so that a chip class can report another channel count than the descriptor;
// streamingFormat therefore sizes its blocks from the value returned here.
void CHalUAC10::formatChannels(CUSBStream* stream, uint8_t descriptorChannels, uint16_t* channels, uint32_t* mask)
{
    *channels = descriptorChannels;
    *mask = channelMask(descriptorChannels, stream->IsCapture() == 1);
}

uint32_t CHalUAC10::genericChannelMask(uint32_t channels, bool capture)
{
    return channelMask(channels, capture);
}

CHalUAC10::~CHalUAC10()
{
    // Inside a destructor this binds to CHalUAC10::Stop, even when the object was a derived class.
    Stop();
}

NTSTATUS CHalUAC10::CreateHalUAC10(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
{
    if (!hal)
        return STATUS_INVALID_PARAMETER;
    CHalUAC10* created = new (PoolType::NonPaged, poolTag()) CHalUAC10(adapter, facts.vendorId, facts.productId);
    if (!created)
        return STATUS_INSUFFICIENT_RESOURCES;
    *hal = created;
    // The caller receives the object with this reference and has to give it back.
    created->NonDelegatingAddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CHalUAC10::createDescriptorUnit(uint8_t* d)
{
    switch (d[2]) {
    case UacInputTerminal: return CreateUsb10InputTerminal(d);
    case UacOutputTerminal: return CreateUsb10OutputTerminal(d);
    case UacMixerUnit: return CreateUsb10MixerUnit(d);
    case UacSelectorUnit: return CreateUsb10SelectorUnit(d);
    case UacFeatureUnit: return CreateUsb10FeatureUnit(d);
    default: return STATUS_UNSUCCESSFUL;
    }
}

// Bytes 4 and 5 hold the terminal type low byte first, so 01 03 reads 0x0301, speaker, and becomes
// 0x0302, headphones. The bytes change in place, and only for the output terminal with id 0x10.
void CHalUAC10::fixUpDescriptor(uint8_t* d)
{
    // This maker's headsets call their headphone output a speaker.
    if (m_vendorId == 0x1B1C && d[2] == UacOutputTerminal && d[3] == 0x10 && d[4] == 0x01 && d[5] == 0x03)
        d[4] = 0x02;
}

NTSTATUS CHalUAC10::ProbHW()
{
    uint32_t remaining = 0;
    const uint8_t* control = findInterface(-1, -1, 1, &remaining);
    if (!control)
        return STATUS_UNSUCCESSFUL;
    m_audioControlInterface = control[2];
    NTSTATUS status = UsbParseAudioControl10Interface(control, remaining);
    if (!NT_SUCCESS(status))
        return status;
    // Streams are linked to units by id, so the control pass has to be complete before this one
    // starts.
    const uint8_t* streaming = findInterface(-1, -1, 2, &remaining);
    if (!streaming)
        return STATUS_UNSUCCESSFUL;
    status = UsbParseAudioStream10Interface(nullptr, streaming, remaining);
    if (!NT_SUCCESS(status))
        return status;
    return PostProbe();
}

NTSTATUS CHalUAC10::UsbParseAudioControl10Interface(const uint8_t* interfaceDescriptor, uint32_t length)
{
    NTSTATUS status = parseAudioControl(interfaceDescriptor, length, 0);
    if (!NT_SUCCESS(status) || m_vendorId != 0x1B1C || m_productId != 0x0A04)
        return status;
    // This product must expose units 0x10 and 0x40, both output terminals; otherwise the probe
    // fails even though the general parse succeeded.
    CUSBUAUnit* first = nullptr;
    CUSBUAUnit* second = nullptr;
    status = FindDescriptorUnit(0x10, &first);
    if (NT_SUCCESS(status))
        status = FindDescriptorUnit(0x40, &second);
    if (!NT_SUCCESS(status))
        return status;
    return first->subtype() == UacOutputTerminal && second->subtype() == UacOutputTerminal ? STATUS_SUCCESS
                                                                                             : STATUS_UNSUCCESSFUL;
}

NTSTATUS CHalUAC10::UsbParseAudioStream10Interface(const uint8_t*, const uint8_t* interfaceDescriptor,
    uint32_t length)
{
    return parseStreaming(interfaceDescriptor, length, 0);
}

NTSTATUS CHalUAC10::streamingGeneral(const uint8_t* at, StreamingPass& pass)
{
    if (at[0] < 7)
        return STATUS_UNSUCCESSFUL;
    // The stream is made once per pass; a later general descriptor reuses it and replaces only the
    // format tag.
    if (!pass.stream) {
        const NTSTATUS status = createLinkedStream(at[3], pass.interfaceNumber, &pass.stream);
        if (!NT_SUCCESS(status))
            return status;
    }
    // Low byte first: bytes 01 20 give 0x2001.
    pass.formatTag = static_cast<uint16_t>(at[5] | at[6] << 8);
    return STATUS_SUCCESS;
}

NTSTATUS CHalUAC10::streamingFormat(const uint8_t* at, StreamingPass& pass)
{
    if (!pass.stream)
        return STATUS_INVALID_PARAMETER;
    if (at[0] < 4)
        return STATUS_UNSUCCESSFUL;
    if (at[3] != 1 && at[3] != 3)
        return STATUS_INVALID_PARAMETER;
    // A count of 0 in byte 7 means a range, stored as two 3-byte rates, so 14 bytes are needed;
    // five listed rates need 23. The first test keeps byte 7 from being read in a shorter
    // descriptor.
    if (at[0] < 8 || at[0] < 8u + 3u * (at[7] ? at[7] : 2))
        return STATUS_UNSUCCESSFUL;
    WaveFormatExtensible format{};
    format.wFormatTag = 0xFFFE;
    uint16_t channels = 0;
    uint32_t mask = 0;
    formatChannels(pass.stream, at[4], &channels, &mask);
    format.nChannels = channels;
    // Two channels in 3-byte slots give a block of 6 bytes and 24 bits per sample; the valid bits
    // from byte 6 may be fewer than the slot holds.
    format.nBlockAlign = static_cast<uint16_t>(channels * at[5]);
    format.wBitsPerSample = static_cast<uint16_t>(8 * at[5]);
    format.cbSize = 22;
    format.wValidBitsPerSample = at[6];
    format.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    const bool capture = pass.stream->IsCapture() == 1;
    format.dwChannelMask = mask;
    NTSTATUS status = InsertWaveFormatToStream(pass.stream, at, pass.formatTag, pass.alternateSetting, &format);
    if (NT_SUCCESS(status) && capture && channels < 4) {
        // A capture stream of up to three channels is offered once more without a layout.
        format.dwChannelMask = 0;
        // The first call may have left a compressed subformat in the structure.
        format.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
        status = InsertWaveFormatToStream(pass.stream, at, pass.formatTag, pass.alternateSetting, &format);
    }
    return status;
}

// Builds a rate list, then inserts the format once or twice per rate, overwriting the rate fields
// and sometimes the subformat of the caller's structure. It relies on the length check in
// streamingFormat. The first failed insertion ends the loop and is returned; formats already
// inserted stay.
NTSTATUS CHalUAC10::InsertWaveFormatToStream(CUSBStream* stream, const uint8_t* formatType, uint16_t formatTag,
    uint8_t alternateSetting, WaveFormatExtensible* format)
{
    const uint8_t* f = formatType;
    uint32_t rates[9] = {};
    uint32_t count = 0;
    uint32_t* list = rates;
    void* block = nullptr;
    // Byte 7 allows up to 255 listed rates, more than the nine local entries hold, so such a list
    // goes to the pool.
    if (f[7] != 0) {
        count = f[7];
        block = ExAllocatePoolWithTag(PoolType::Paged, count * sizeof(uint32_t), poolTag());
        if (!block)
            return STATUS_INSUFFICIENT_RESOURCES;
        list = static_cast<uint32_t*>(block);
        for (uint32_t i = 0; i < count; ++i)
            list[i] = ReadLe24(f + 8 + 3 * i);
    } else {
        const uint32_t lower = ReadLe24(f + 8);
        const uint32_t upper = ReadLe24(f + 11);
        // The table ends at 96000. Nothing has been allocated on this path, so returning here
        // needs no cleanup.
        if (lower > 96000 || upper > 96000)
            return STATUS_INVALID_PARAMETER;
        bool inside = false;
        // Collects a run of standard rates: 16000 to 48000 yields 16000, 22050, 32000, 44100 and
        // 48000.
        for (uint32_t rate : standardRates) {
            if (!inside && rate >= lower)
                inside = true;
            if (inside)
                list[count++] = rate;
            if (inside && rate >= upper)
                break;
        }
    }
    NTSTATUS status = STATUS_SUCCESS;
    for (uint32_t i = 0; i < count && NT_SUCCESS(status); ++i) {
        format->nSamplesPerSec = list[i];
        format->nAvgBytesPerSec = format->nBlockAlign * list[i];
        if (f[3] == 1) {
            // Uses the subformat the caller put in, which is PCM.
            status = stream->InsertWaveFormat(format, alternateSetting);
        } else if (formatTag & 0x2001) {
            format->SubFormat = KSDATAFORMAT_SUBTYPE_IEC61937_DOLBY_DIGITAL;
            status = stream->InsertWaveFormat(format, alternateSetting);
            format->SubFormat = KSDATAFORMAT_SUBTYPE_IEC61937_WMA_PRO;
            if (NT_SUCCESS(status))
                status = stream->InsertWaveFormat(format, alternateSetting);
        } else {
            status = STATUS_UNSUCCESSFUL;
        }
    }
    if (block)
        ExFreePoolWithTag(block, poolTag());
    return status;
}

// Only a stream of exactly two units receives a mute unit; others pass unchanged.
NTSTATUS CHalUAC10::CheckTwoNodeStream(CUSBStream* stream)
{
    return stream->GetNumOfUnit() == 2 ? InsertDspMuteUnit(stream) : STATUS_SUCCESS;
}

NTSTATUS CHalUAC10::UpdateUnitFromInterrupt(uint32_t unitId)
{
    // A 1.0 status message carries no control selector or channel, hence the zeros.
    return updateUnit(unitId, 0, 0, true);
}

void CHalUAC10::handleInterrupt(const uint8_t* data, uint32_t length)
{
    // bStatusType, bOriginator: the AudioControl interface's own entities only.
    if (length >= 2 && (data[0] & 0x0F) == 0)
        UpdateUnitFromInterrupt(data[1]);
}

void CHalUAC10::interruptStarted()
{
    // Results are ignored, so one unit that fails to update does not keep the rest from being
    // tried.
    for (uint32_t id = 0; id < descriptorUnitCount(); ++id)
        UpdateUnitFromInterrupt(id);
}

NTSTATUS CHalUAC10::Start()
{
    // CHalBase::Start runs only once the interrupt side is up.
    const NTSTATUS status = startInterrupt();
    if (!NT_SUCCESS(status))
        return status;
    return CHalBase::Start();
}

NTSTATUS CHalUAC10::Stop()
{
    // The destructor repeats this sequence, so both calls must tolerate a device already stopped.
    CHalBase::Stop();
    return CHalUsbAudio::Stop();
}

NTSTATUS CHalUAC10::GetEndpointFeatureRecord(uint32_t direction, uint32_t terminalType, EndpointFeatureRecord* record)
{
    if (!record)
        return STATUS_UNSUCCESSFUL;
    // Fields that no branch sets are reported as 0, and the call still succeeds.
    std::memset(record, 0, sizeof(*record));
    const bool capture = direction == EndpointCapture;
    if (m_vendorId == 0x0D8C && m_productId == 0x0058) {
        record->featureFlags = m_featureRecord.featureFlags
            | (capture && terminalType == TerminalMicrophone ? 0x800000u : 0u);
        record->thirdValue = m_featureRecord.thirdValue;
    } else if (m_vendorId == 0x125F && m_productId == 0x8528) {
        // Flags of this product depend on direction and terminal together; a pair not listed keeps
        // 0 but still gets the third value.
        if (capture && terminalType == TerminalMicrophone)
            record->featureFlags = 0x28000;
        else if (!capture && terminalType == TerminalHeadphone)
            record->featureFlags = 0x8;
        else if (!capture && terminalType == TerminalEchoSuppressingSpeakerphone)
            record->featureFlags = 0x40000;
        record->thirdValue = m_featureRecord.thirdValue;
    } else if (terminalType != TerminalSPDIF) {
        // An S/PDIF terminal skips this branch and keeps an all-zero record.
        record->featureFlags = m_featureRecord.featureFlags;
        record->secondValue = m_featureRecord.secondValue;
        record->thirdValue = m_featureRecord.thirdValue;
    }
    return STATUS_SUCCESS;
}
