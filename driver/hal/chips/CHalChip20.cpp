#include "CHalChip20.h"

#include "CUSB20ChannelConversion.h"
#include "CUSB8427X1FeatureUnit.h"
#include "CUSB8427X1OutputTerminal.h"
#include "CUSBStream.h"
#include "Uac10UnitFactory.h"
#include "Uac20UnitFactory.h"
#include "LittleEndian.h"
#include "TerminalTypeMaps.h"

namespace {
} // namespace

CHalChip20::CHalChip20(IUnknown* outer, ChipClass chip, const HalSelectionFacts& facts)
    : CHalUAC20(outer, facts.vendorId, facts.productId)
    , m_chip(chip)
{
}

NTSTATUS CHalChip20::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (object && iid == IID_IAudioHal && !row().answersAudioHal) {
        *object = nullptr;
        return STATUS_INVALID_PARAMETER;
    }
    return CHalUAC20::NonDelegatingQueryInterface(iid, object);
}

NTSTATUS CHalChip20::ProbHW()
{
    if (row().probe != ChipProbe::Uac20Flags)
        return CHalUAC20::ProbHW();
    void* usb = nullptr;
    NTSTATUS status = static_cast<IDeviceCommon*>(this)->QueryInterface(IID_IUsbDev, &usb);
    if (!NT_SUCCESS(status))
        return status;
    static_cast<IUsbDev*>(usb)->Release();
    m_featureRecord.featureFlags = 0x43E0004;
    m_featureRecord.thirdValue = 0;
    uint32_t remaining = 0;
    const uint8_t* control = findInterface(-1, -1, 1, &remaining);
    if (!control)
        return STATUS_UNSUCCESSFUL;
    m_audioControlInterface = control[2];
    status = UsbParseAudioControl20Interface(control, remaining);
    if (!NT_SUCCESS(status))
        return status;
    const uint8_t* streaming = findInterface(-1, -1, 2, &remaining);
    if (!streaming)
        return STATUS_UNSUCCESSFUL;
    // The post-probe hook (none in the S21U) only reports success.
    return UsbParseAudioStream20Interface(nullptr, streaming, remaining);
}

NTSTATUS CHalChip20::CreateUsb20OutputTerminal(const uint8_t* d)
{
    if (row().control != ChipControlParse::Uac20Chip8427X1)
        return CHalUAC20::CreateUsb20OutputTerminal(d);
    const uint16_t type = ReadLe16(d + 4);
    const bool s21u = m_chip == ChipClass::QNR8427X1S21U;
    uint32_t terminal = TOPOFTERMINALTYPEENUM;
    if (type == UsbTerminalSpeaker)
        terminal = TerminalSpeaker;
    else if (type == UsbTerminalHeadphones)
        terminal = s21u ? TerminalHeadphone : TerminalSpeaker;
    else if (type == UsbTerminalLowFrequencySpeaker)
        terminal = TerminalCommunicationSpeaker;
    if (terminal == TOPOFTERMINALTYPEENUM)
        return CHalUAC20::CreateUsb20OutputTerminal(d);
    auto* unit = new (PoolType::NonPaged, Uac20UnitTag) CUSB8427X1OutputTerminal(nullptr, descriptorUnitCount());
    if (!unit)
        return STATUS_MEMORY_NOT_ALLOCATED;
    IAudioUnit* audio = unit;
    audio->AddRef();
    const NTSTATUS status = unit->Init(d, this, terminal);
    if (!NT_SUCCESS(status)) {
        audio->Release();
        return status;
    }
    return keepCreatedUnit(unit);
}

NTSTATUS CHalChip20::CreateUsb20FeatureUnit(const uint8_t* d)
{
    if (!row().featureUnit)
        return CHalUAC20::CreateUsb20FeatureUnit(d);
    // The 8427X1 family's feature unit (the only chip feature unit of 2.0).
    CUSBUAUnit* unit = nullptr;
    const NTSTATUS status = FinishDescriptorUnit(
        new (PoolType::NonPaged, Uac20UnitTag) CUSB8427X1FeatureUnit(nullptr, descriptorUnitCount()), d, this, &unit);
    return NT_SUCCESS(status) ? keepCreatedUnit(unit) : status;
}

CUSBStream* CHalChip20::createStreamEngine(uint32_t capture, uint8_t interfaceNumber, uint32_t terminalNodeId,
    uint32_t clockNodeId, uint32_t* period)
{
    if (capture)
        return CHalUAC20::createStreamEngine(capture, interfaceNumber, terminalNodeId, clockNodeId, period);
    *period = row().renderPeriod;
    return CUSBStream::CreateStream(row().renderStream, interfaceNumber, terminalNodeId, clockNodeId, m_tag);
}

void CHalChip20::formatChannels20(CUSBStream* stream, uint8_t descriptorChannels, uint32_t, uint16_t* channels,
    uint32_t* mask, bool* alsoMaskZero)
{
    if (stream->IsCapture() == 1) {
        // The channel count decides, not the descriptor's channel configuration.
        *channels = descriptorChannels;
        *mask = descriptorChannels == 1 ? 0x4 : descriptorChannels == 2 ? 0x3 : 0;
        *alsoMaskZero = true;
        return;
    }
    *alsoMaskZero = false;
    // The 8427X1 renders 7.1 on the stream of the first terminal's node, stereo on the others.
    const bool surround = m_chip == ChipClass::C8427X2 || stream->terminalNodeId() == 0;
    *channels = surround ? 8 : 2;
    *mask = surround ? 0x63F : 0x3;
}

NTSTATUS CHalChip20::streamBuffersAllocated(CUSBStream* stream)
{
    if (m_chip != ChipClass::C8427X2 || stream->IsCapture() == 1)
        return STATUS_SUCCESS;
    // Every render stream of the 8427X2 is folded to two channels and limited.
    return CreateChannelConversionUnit(this, stream);
}
