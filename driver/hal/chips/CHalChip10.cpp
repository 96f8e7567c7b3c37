/*
 * Drives the USB Audio Class 1.0 chips by the fields of their family row, with CHalUAC10 as the
 * fallback where the row asks for nothing special. The probe fills the feature record before it
 * hands on to the base probe. While the AudioControl descriptors are parsed, they become chip
 * units or generic ones, and output terminals or record lookups settle m_renderChannels. The
 * AudioStreaming steps read that count when the row asks for it, so the control parse has to come
 * first. Register access goes through one vendor request routine that borrows the adapter's
 * IUsbDev for each transfer.
 */
#include "CHalChip10.h"

#include "ChipUnitFactory.h"
#include "CUSB10FeatureUnit.h"
#include "CUSB10SelectorUnit.h"
#include "CUSBStream.h"
#include "UsbRequests.h"
#include "KWaveRT.h"
#include "LittleEndian.h"
#include "TerminalTypeMaps.h"

#include <cstdio>
#include <cstring>

namespace {
// The 410B-kind products of vendor 0x3224 whose flags leave out bit 9.
constexpr uint16_t plainFlagProducts[] = {0x00A0, 0x00B0, 0x00C0, 0x00D0, 0x01A0, 0x01B0, 0x01C0, 0x01D0, 0x01E0,
    0x01F0};


constexpr uint32_t onlyRate = 48000;
} // namespace

// The base is built before m_chip is stored, so the unit tag is looked up with the constructor's
// argument.
CHalChip10::CHalChip10(IUnknown* outer, ChipClass chip, const HalSelectionFacts& facts)
    : CHalUAC10(outer, facts.vendorId, facts.productId, ChipFamilyTable::row(chip).unitTag)
    , m_chip(chip)
    , m_hasChipCode(facts.hasChipCode)
    , m_chipCode(facts.chipCode)
    , m_factoryInterface(facts.audioControlInterface)
{
}

NTSTATUS CHalChip10::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    // A row that does not answer IAudioHal refuses it here, with the out pointer cleared, before
    // the base class could hand it out. A null object skips this test and is left to the base.
    if (object && iid == IID_IAudioHal && !row().answersAudioHal) {
        *object = nullptr;
        return STATUS_INVALID_PARAMETER;
    }
    return CHalUAC10::NonDelegatingQueryInterface(iid, object);
}

// ---------------------------------------------------------------------------
// Probes

NTSTATUS CHalChip10::withUsbDevice()
{
    // Only tests that the USB device interface can be had: the reference is dropped at once and
    // the status is the whole result.
    void* usb = nullptr;
    const NTSTATUS status = static_cast<IDeviceCommon*>(this)->QueryInterface(IID_IUsbDev, &usb);
    if (NT_SUCCESS(status))
        static_cast<IUsbDev*>(usb)->Release();
    return status;
}

// The row's flags must be in the feature record before the base probe runs, and a failure on the
// way returns without running it. A row with none of the three probe kinds goes straight to the
// base probe.
NTSTATUS CHalChip10::ProbHW()
{
    NTSTATUS status = STATUS_SUCCESS;
    switch (row().probe) {
    case ChipProbe::RegisterFlags: {
        status = withUsbDevice();
        if (!NT_SUCCESS(status))
            return status;
        bool plain = false;
        for (uint16_t product : plainFlagProducts)
            plain = plain || (m_vendorId == 0x3224 && m_productId == product);
        // Vendor 0x3224 with product 0x00A0 gets 0x28000; product 0x00A1, or 0x00A0 of another
        // vendor, gets 0x28200.
        m_featureRecord.featureFlags = plain ? 0x28000 : 0x28200;
        m_featureRecord.thirdValue = 0;
        break;
    }
    case ChipProbe::ByVariantCode:
        status = probeByVariantCode();
        break;
    case ChipProbe::FixedFlags:
        status = withUsbDevice();
        if (!NT_SUCCESS(status))
            return status;
        m_featureRecord.thirdValue = 0;
        m_featureRecord.featureFlags = row().probeFlags;
        break;
    default:
        break;
    }
    return NT_SUCCESS(status) ? CHalUAC10::ProbHW() : status;
}

// Needs the chip code that the selection read: without one, or with a code other than 2, 5 or 6,
// the probe fails and so does ProbHW.
NTSTATUS CHalChip10::probeByVariantCode()
{
    NTSTATUS status = withUsbDevice();
    if (!NT_SUCCESS(status))
        return status;
    if (!m_hasChipCode)
        return STATUS_UNSUCCESSFUL;
    switch (m_chipCode) {
    case 6: {
        const Chip8251Row& values = ChipFamilyTable::row8251(m_vendorId, m_productId);
        m_featureRecord.featureFlags = values.featureFlags;
        m_featureRecord.thirdValue = values.thirdValue;
        // The arguments are bit value, bit number, register: bit 7 of register 0xC4 is set, then
        // bit 7 of register 0xC0 is cleared.
        if (m_vendorId == 0x0D8C && m_productId == 0x032A) {
            // What the two updates report does not stop the probe.
            UpdateRegisterBit(1, 7, 0xC4);
            UpdateRegisterBit(0, 7, 0xC0);
        }
        break;
    }
    case 5:
        // Unlike codes 2 and 6, this one leaves thirdValue as it was.
        m_featureRecord.featureFlags = 0x20006;
        break;
    case 2:
        m_featureRecord.featureFlags = 0x3E1084;
        m_featureRecord.thirdValue = 0;
        break;
    default:
        return STATUS_UNSUCCESSFUL;
    }
    // Bit 5 is added for every accepted code: code 5 ends with 0x20026, code 2 with 0x3E10A4.
    m_featureRecord.featureFlags |= 0x20;
    return STATUS_SUCCESS;
}

NTSTATUS CHalChip10::Start()
{
    // The 410B kind runs no status thread; its units are not started here.
    return row().ownStartStop ? STATUS_SUCCESS : CHalUAC10::Start();
}

NTSTATUS CHalChip10::Stop()
{
    // Must follow the same row field as Start, so that the base class is not asked to stop what it
    // never started.
    return row().ownStartStop ? STATUS_SUCCESS : CHalUAC10::Stop();
}

// With keepsDeviceSwitch the value is only stored here and nothing is sent to the device;
// GetDeviceSwitch tests the same field, so both sides use the same store.
NTSTATUS CHalChip10::SetDeviceSwitch(uint32_t value)
{
    if (!row().keepsDeviceSwitch)
        return CHalUAC10::SetDeviceSwitch(value);
    m_deviceSwitch = value;
    return STATUS_SUCCESS;
}

uint32_t CHalChip10::GetDeviceSwitch()
{
    return row().keepsDeviceSwitch ? m_deviceSwitch : CHalUAC10::GetDeviceSwitch();
}

NTSTATUS CHalChip10::GetEndpointFeatureRecord(uint32_t direction, uint32_t terminalType, EndpointFeatureRecord* record)
{
    // For a table row the record is cleared before the lookup, so a type that is not found leaves
    // zeros along with the failure. The AudioControl interface number is part of the key: the same
    // terminal type can have different flags on another interface.
    if (!row().recordsByTable)
        return CHalUAC10::GetEndpointFeatureRecord(direction, terminalType, record);
    if (!record)
        return STATUS_UNSUCCESSFUL;
    std::memset(record, 0, sizeof(*record));
    const ChipRecordRow* found = ChipFamilyTable::record(m_chip, direction, m_factoryInterface, terminalType);
    if (!found)
        return STATUS_UNSUCCESSFUL;
    record->featureFlags = found->featureFlags;
    // Asking for a record also changes state: a row with a channel count replaces the one that
    // createStreamEngine and formatChannels use, while a row with 0 keeps the earlier count.
    if (found->renderChannels != 0)
        m_renderChannels = found->renderChannels;
    return STATUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Vendor requests

NTSTATUS CHalChip10::UsbVenderTransfer(uint8_t request, uint16_t value, uint16_t index, bool in, void* buffer,
    uint32_t* length)
{
    // Without both a buffer and a length the request goes out with no data. The caller's length is
    // cleared right after it is read, so each early return below reports no bytes moved.
    const uint32_t wanted = buffer && length ? *length : 0;
    if (length)
        *length = 0;
    void* answered = nullptr;
    NTSTATUS status = static_cast<IDeviceCommon*>(this)->QueryInterface(IID_IUsbDev, &answered);
    if (!NT_SUCCESS(status))
        return status;
    IUsbDev* usb = static_cast<IUsbDev*>(answered);
    // Nonpaged, since the USB stack may touch the request block at an IRQL where a page fault
    // cannot be served.
    auto* urb = static_cast<URB*>(ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(URB), urbTag()));
    if (!urb) {
        usb->Release();
        return STATUS_UNSUCCESSFUL;
    }
    std::memset(urb, 0, sizeof(URB));
    URB_CONTROL_VENDOR_OR_CLASS_REQUEST& control = urb->UrbControlVendorClassRequest;
    control.Hdr.Length = sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST);
    control.Hdr.Function = URB_FUNCTION_VENDOR_OTHER;
    control.Request = request;
    control.Value = value;
    control.Index = index;
    // A short answer counts as success, so callers have to check the returned length and not the
    // status alone.
    control.TransferFlags = USBD_SHORT_TRANSFER_OK | (in ? USBD_TRANSFER_DIRECTION_IN : USBD_TRANSFER_DIRECTION_OUT);
    control.TransferBuffer = wanted ? buffer : nullptr;
    control.TransferBufferLength = wanted;
    status = usb->SubmitUrb(urb);
    // The delay runs after failed requests too, and before Release because it is made through the
    // same interface.
    if (row().requestDelayMs != 0)
        usb->Sleep(row().requestDelayMs); // a delay that fails leaves the request's status
    usb->Release();
    // The count is capped at what the caller asked for, and it has to be taken before the free
    // below, because control refers into the urb.
    if (status == STATUS_SUCCESS && wanted && length)
        *length = control.TransferBufferLength <= wanted ? control.TransferBufferLength : wanted;
    ExFreePoolWithTag(urb, urbTag());
    return status;
}

// The register number travels as the request's value, with index 0. On return length holds the
// bytes that really came, 0 after a failure.
NTSTATUS CHalChip10::ReadData(void* buffer, uint32_t* length, uint8_t request, uint16_t registerNumber)
{
    if (!length)
        return STATUS_INVALID_PARAMETER;
    const NTSTATUS status = UsbVenderTransfer(request, registerNumber, 0, true, buffer, length);
    if (!NT_SUCCESS(status))
        *length = 0;
    return status;
}

NTSTATUS CHalChip10::WriteData(void* buffer, uint32_t* length, uint8_t request, uint16_t registerNumber)
{
    if (!length)
        return STATUS_INVALID_PARAMETER;
    const NTSTATUS status = UsbVenderTransfer(request, registerNumber, 0, false, buffer, length);
    if (!NT_SUCCESS(status))
        *length = 0;
    return status;
}

NTSTATUS CHalChip10::UpdateRegisterBit(uint8_t bitValue, uint8_t bitNumber, uint16_t registerNumber)
{
    if (bitNumber > 7)
        return STATUS_INVALID_PARAMETER;
    uint8_t byte = 0;
    uint32_t length = 1;
    NTSTATUS status = ReadData(&byte, &length, readRegisterRequest, registerNumber);
    // A read that failed or brought no byte leaves the register alone.
    if (!NT_SUCCESS(status))
        return status;
    if (length != 1)
        return STATUS_UNSUCCESSFUL;
    // Only the lowest bit of bitValue counts. Setting bit 7 of 0x41 writes 0xC1 and clearing bit 6
    // writes 0x01; the other bits go back as they were read. The length is still 1 here, as the
    // write needs.
    byte = static_cast<uint8_t>((byte & ~(1u << bitNumber)) | ((bitValue & 1u) << bitNumber));
    return WriteData(&byte, &length, writeRegisterRequest, registerNumber);
}

// ---------------------------------------------------------------------------
// AudioControl

NTSTATUS CHalChip10::UsbParseAudioControl10Interface(const uint8_t* interfaceDescriptor, uint32_t length)
{
    // The chips have none of the generic parse's corrections for other makers' products.
    return parseAudioControl(interfaceDescriptor, length, 0);
}

namespace {
// Takes the creation reference, runs the unit's Init and lists the unit on success.
template <typename Unit, typename InitUnit> NTSTATUS addChipUnit(CHalChip10* hal, Unit* unit, InitUnit init)
{
    // A null unit is a factory that had no memory, so callers can pass the factory's result on
    // unchecked.
    if (!unit)
        return STATUS_INSUFFICIENT_RESOURCES;
    IAudioUnit* audio = unit;
    audio->AddRef();
    NTSTATUS status = init(unit);
    if (NT_SUCCESS(status))
        status = hal->AddDescriptorUnit(unit);
    // Given back on both paths; a unit whose Init failed was never listed.
    audio->Release();
    return status;
}
} // namespace

NTSTATUS CHalChip10::createOutputTerminal(const uint8_t* d)
{
    const uint16_t type = ReadLe16(d + 4);
    const char* prefix = row().unitPrefix;
    const uint32_t index = descriptorUnitCount();
    uint32_t terminal = 0;
    // The returned initialiser holds terminal by reference, so each case must set terminal before
    // addChipUnit runs it, and it must not outlive this call.
    auto byType = [this, d, &terminal](uint32_t surround) {
        return [this, d, &terminal, surround](CUSBChipOutputTerminal* unit) {
            return unit->InitByType(d, this, terminal, surround);
        };
    };
    switch (row().control) {
    case ChipControlParse::Speaker410B:
    case ChipControlParse::Chip017X1:
    case ChipControlParse::Chip017X1Selector:
        // The 410B kind: Headphone with the headphone flag, else Speaker; no S/PDIF flag.
        if (type != UsbTerminalSpeaker && type != UsbTerminalHeadphones)
            return createUnit(d);
        return addChipUnit(this, ChipUnitFactory::outputTerminal(prefix, index, m_tag),
            [this, d, type](CUSBChipOutputTerminal* unit) {
                return unit->InitByFlags(d, this, false, type == UsbTerminalHeadphones);
            });
    case ChipControlParse::OutputTypes8315:
        if (type == UsbTerminalStreaming)
            return createUnit(d);
        // Types other than these three and the streaming one fail here instead of falling back to
        // a generic unit. Headphones and speaker are built with surround 1, the headset with 0.
        if (type == UsbTerminalHeadphones)
            terminal = TerminalHeadphone;
        else if (type == UsbTerminalSpeaker)
            terminal = TerminalSpeaker;
        else if (type == UsbTerminalHeadset)
            terminal = TerminalHeadSet;
        else
            return STATUS_UNSUCCESSFUL;
        return addChipUnit(this, ChipUnitFactory::outputTerminal(prefix, index, m_tag),
            byType(type == UsbTerminalHeadset ? 0 : 1));
    case ChipControlParse::Outputs5061: {
        if (type == UsbTerminalStreaming)
            return createUnit(d);
        if (type != UsbTerminalHeadphones && type != UsbTerminalSpeaker)
            return STATUS_UNSUCCESSFUL;
        const bool speaker = type == UsbTerminalSpeaker;
        terminal = speaker ? TerminalSpeaker : TerminalHeadphone;
        const NTSTATUS status
            = addChipUnit(this, ChipUnitFactory::outputTerminal(prefix, index, m_tag), byType(speaker ? 1 : 0));
        // Set only once the unit is listed. With several output terminals the last one added
        // decides: a speaker followed by headphones leaves 2.
        if (NT_SUCCESS(status))
            m_renderChannels = speaker ? 8 : 2;
        return status;
    }
    case ChipControlParse::Chip028X1: {
        // The row's bits say which types become chip units. A headset terminal without
        // ChipOutHeadset gets a generic unit and leaves the channel count alone.
        const uint8_t taken = row().chipOutputTypes;
        if (type == UsbTerminalHeadphones && (taken & ChipOutHeadphone))
            terminal = TerminalHeadphone;
        else if (type == UsbTerminalSpeaker && (taken & ChipOutSpeaker))
            terminal = TerminalSpeaker;
        else if (type == UsbTerminalHeadset && (taken & ChipOutHeadset))
            terminal = TerminalHeadSet;
        else
            return createUnit(d);
        const NTSTATUS status = addChipUnit(this, ChipUnitFactory::outputTerminal(prefix, index, m_tag), byType(1));
        if (NT_SUCCESS(status))
            m_renderChannels = 8;
        return status;
    }
    default:
        return createUnit(d);
    }
}

NTSTATUS CHalChip10::createDescriptorUnit(uint8_t* d)
{
    const ChipControlParse control = row().control;
    const uint32_t index = descriptorUnitCount();
    auto plainInit = [this, d](CUSBUAUnit* unit) { return unit->Init(d, this); };
    // Byte 2 is the descriptor subtype. Of the input terminals only a microphone becomes a chip
    // unit, and a FeatureOnly8251 row keeps all its terminals generic.
    switch (d[2]) {
    case UacInputTerminal:
        if (control == ChipControlParse::FeatureOnly8251 || ReadLe16(d + 4) != UsbTerminalMicrophone)
            return createUnit(d);
        return addChipUnit(this, ChipUnitFactory::inputTerminal(row().unitPrefix, index, m_tag), plainInit);
    case UacOutputTerminal:
        return control == ChipControlParse::FeatureOnly8251 ? createUnit(d) : createOutputTerminal(d);
    case UacMixerUnit:
        return createUnit(d);
    case UacSelectorUnit:
        if (control != ChipControlParse::Chip017X1Selector)
            return createUnit(d);
        return addChipUnit(this, ChipUnitFactory::selector017X1(index, m_tag), plainInit);
    case UacFeatureUnit:
        // Tested before the row's own feature unit, so the unit with ID 2 gets this class even
        // when the row names another.
        if ((control == ChipControlParse::Chip017X1 || control == ChipControlParse::Chip017X1Selector) && d[3] == 2)
            return addChipUnit(this, ChipUnitFactory::featureUnit("CSV017X1FeatureUnit", index, m_tag), plainInit);
        if (!row().featureUnit)
            return createUnit(d);
        return addChipUnit(this, ChipUnitFactory::featureUnit(row().featureUnit, index, m_tag), plainInit);
    default:
        return STATUS_UNSUCCESSFUL;
    }
}

// ---------------------------------------------------------------------------
// AudioStreaming

CUSBStream* CHalChip10::createStreamEngine(uint32_t capture, uint8_t interfaceNumber, uint32_t terminalNodeId,
    uint32_t, uint32_t* period)
{
    const ChipFamilyRow& r = row();
    const char* name = nullptr;
    *period = 0;
    if (capture) {
        name = r.captureStream;
    } else {
        *period = r.renderPeriod;
        // A row that renders by count uses its own engine only at eight channels; at 2 the name
        // stays null and the generic engine is created, still with the row's period.
        name = !r.renderByCount || m_renderChannels == 8 ? r.renderStream : nullptr;
    }
    if (!name)
        return CUSBStream::CreateClassStream(1, capture != 0, interfaceNumber, terminalNodeId, 0);
    return CUSBStream::CreateStream(name, interfaceNumber, terminalNodeId, 0, m_tag);
}

void CHalChip10::formatChannels(CUSBStream* stream, uint8_t descriptorChannels, uint16_t* channels, uint32_t* mask)
{
    if (stream->IsCapture() == 1) {
        CHalUAC10::formatChannels(stream, descriptorChannels, channels, mask);
        return;
    }
    // The chip renders eight channels (7.1) into the headset's two, whatever the descriptor says.
    const uint32_t count = row().renderByCount ? m_renderChannels : 8;
    *channels = static_cast<uint16_t>(count);
    *mask = genericChannelMask(count, false);
}

NTSTATUS CHalChip10::InsertWaveFormatToStream(CUSBStream* stream, const uint8_t* formatType, uint16_t formatTag,
    uint8_t alternateSetting, WaveFormatExtensible* format)
{
    if (!row().rates48kOnly)
        return CHalUAC10::InsertWaveFormatToStream(stream, formatType, formatTag, alternateSetting, format);
    const uint8_t* f = formatType;
    // A frequency type of 0 means a continuous range, with the lower and upper bounds as 24-bit
    // values at bytes 8 and 11. A range of 8000 to 96000 is refused; 8000 to 48000 passes and is
    // announced as 48000 alone.
    if (f[7] == 0 && (ReadLe24(f + 8) > onlyRate || ReadLe24(f + 11) > onlyRate))
        return STATUS_INVALID_PARAMETER;
    // Discrete rates are not looked at: the chip runs at 48 kHz.
    format->nSamplesPerSec = onlyRate;
    // Relies on nBlockAlign being filled in by the caller: 16 bytes a frame gives 768000 bytes a
    // second.
    format->nAvgBytesPerSec = format->nBlockAlign * onlyRate;
    if (f[3] == 1) {
        format->SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
        return stream->InsertWaveFormat(format, alternateSetting);
    }
    if (f[3] == 3 && (formatTag & 0x2001)) {
        format->SubFormat = KSDATAFORMAT_SUBTYPE_IEC61937_DOLBY_DIGITAL;
        NTSTATUS status = stream->InsertWaveFormat(format, alternateSetting);
        // The same structure serves both insertions. WMA Pro is offered only if Dolby Digital was
        // accepted, but the caller's format ends with the WMA Pro subtype either way.
        format->SubFormat = KSDATAFORMAT_SUBTYPE_IEC61937_WMA_PRO;
        if (NT_SUCCESS(status))
            status = stream->InsertWaveFormat(format, alternateSetting);
        return status;
    }
    return STATUS_UNSUCCESSFUL;
}

NTSTATUS CHalChip10::InsertDspMuteUnit(CUSBStream* stream)
{
    if (!row().mixerNodeMute || stream->IsCapture() == 1)
        return CHalUAC10::InsertDspMuteUnit(stream);
    // Render: the mute node goes behind the first of the engine's first two
    // units that is an input terminal's or a mixer's node.
    IAudioUnit* source = nullptr;
    IAudioUnit* output = nullptr;
    for (uint32_t i = 0; i < stream->GetNumOfUnit(); ++i) {
        IAudioUnit* unit = nullptr;
        if (!NT_SUCCESS(stream->GetUnit(i, &unit)))
            continue;
        const uint32_t kind = unit->GetUnitType();
        // The first match wins: with an input terminal at 0 and a mixer at 1, the terminal is the
        // source. Output terminals are sought along the whole list, and the last one found is
        // passed on.
        if (!source && i < 2 && (kind == NodeInputTerminal || kind == NodeMixer))
            source = unit;
        else if (kind == NodeOutputTerminal)
            output = unit;
    }
    return InsertDspMuteBehind(stream, source, output);
}
