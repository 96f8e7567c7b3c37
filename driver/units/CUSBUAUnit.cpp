#include "CUSBUAUnit.h"

#include "CHalBase.h"
#include "CNodeUnit.h"
#include "TerminalTypeMaps.h"
#include "UsbRequests.h"

#include <cstring>
#include <new>

namespace {
uint16_t word(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t dword(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
        | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Where the source ids of a mixer, selector or extension unit start.
uint32_t sourceOffset(uint32_t version, uint8_t subtype)
{
    return version == 2 && subtype == UacExtensionUnit20 ? 7 : 5;
}

constexpr uint8_t requestCur = 0x01;
constexpr uint8_t requestRange = 0x02;
constexpr uint16_t samplingFrequencyControl = 0x0100;
} // namespace

CUSBUAUnit::CUSBUAUnit(IUnknown* outer, uint32_t ordinal, uint32_t version, uint32_t tag)
    : CUnknown(outer)
    , m_id(ordinal)
    , m_version(version)
    , m_tag(tag)
{
}

CUSBUAUnit::~CUSBUAUnit()
{
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        static_cast<IAudioUnit*>(m_nodes[i])->Release();
    if (m_descriptor)
        ExFreePoolWithTag(m_descriptor, m_tag);
}

NTSTATUS CUSBUAUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown) {
        *object = static_cast<INonDelegatingUnknown*>(this);
        NonDelegatingAddRef();
        return STATUS_SUCCESS;
    }
    const bool terminal = m_subtype == UacInputTerminal || m_subtype == UacOutputTerminal;
    if (iid == IID_IAudioUnit)
        *object = static_cast<IAudioUnit*>(this);
    else if (iid == IID_ITerminalClock && m_version == 2 && terminal)
        *object = static_cast<ITerminalClock*>(this);
    else if (iid == IID_IClockLinkUnit && m_version == 2 && m_subtype == UacClockSource)
        *object = static_cast<IClockLinkUnit*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    static_cast<IAudioUnit*>(this)->AddRef();
    return STATUS_SUCCESS;
}

uint32_t CUSBUAUnit::requiredLength(uint32_t version, const uint8_t* d)
{
    const uint8_t length = d[0];
    if (length < 3)
        return 3;
    const uint8_t subtype = d[2];
    switch (subtype) {
    case UacInputTerminal:
        return version == 2 ? 17 : 12;
    case UacOutputTerminal:
        return version == 2 ? 12 : 9;
    case UacMixerUnit:
    case UacSelectorUnit:
    case UacExtensionUnit20: {
        if (subtype == UacExtensionUnit20 && version != 2)
            return 0;
        const uint32_t offset = sourceOffset(version, subtype);
        if (length < offset)
            return offset;
        const uint32_t pins = d[offset - 1];
        if (subtype == UacSelectorUnit)
            return offset + pins + (version == 2 ? 2 : 1);
        // bNrChannels, the channel configuration, iChannelNames, the controls and the name.
        return offset + pins + (version == 2 ? 8 : 5);
    }
    case UacFeatureUnit: {
        if (version == 2)
            return 10; // the master's four bytes of controls and the name
        if (length < 6)
            return 6;
        const uint32_t controlSize = d[5];
        // A control size of 0 leaves no controls to read: refused as too short.
        return 7 + (controlSize ? controlSize : 0x100);
    }
    case UacClockSource:
        return version == 2 ? 8 : 0;
    default:
        return 0;
    }
}

NTSTATUS CUSBUAUnit::Init(const uint8_t* d, CHalBase* hal)
{
    if (!d || !hal || d[1] != CsInterface)
        return STATUS_INVALID_PARAMETER;
    const uint8_t subtype = d[2];
    const bool known = subtype == UacInputTerminal || subtype == UacOutputTerminal || subtype == UacMixerUnit
        || subtype == UacSelectorUnit || subtype == UacFeatureUnit
        || (m_version == 2 && (subtype == UacExtensionUnit20 || subtype == UacClockSource));
    const uint32_t needed = known ? requiredLength(m_version, d) : 0;
    if (!known || needed == 0 || d[0] < needed)
        return STATUS_INVALID_PARAMETER;
    m_descriptor = static_cast<uint8_t*>(ExAllocatePoolWithTag(PoolType::NonPaged, d[0], m_tag));
    if (!m_descriptor)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memcpy(m_descriptor, d, d[0]);
    m_subtype = subtype;
    m_id = d[3];
    m_hal = hal;

    CNodeUnit* node = nullptr;
    NTSTATUS status = STATUS_SUCCESS;
    switch (subtype) {
    case UacInputTerminal: {
        m_usbTerminalType = word(d + 4);
        if (m_version == 2)
            m_clockSourceId = d[7];
        status = addNode(hal, NodeInputTerminal, &node);
        if (!NT_SUCCESS(status))
            return status;
        node->setTerminalType(TerminalTypeMaps::inputCurrentType(m_usbTerminalType));
        EndpointFeatureRecord record{};
        hal->GetEndpointFeatureRecord(EndpointCapture, TerminalTypeMaps::inputRecordType(m_usbTerminalType), &record);
        node->setEndpointRecord(record);
        return STATUS_SUCCESS;
    }
    case UacOutputTerminal: {
        m_usbTerminalType = word(d + 4);
        const uint32_t source = d[7];
        m_sources.set(1, &source);
        if (m_version == 2)
            m_clockSourceId = d[8];
        status = addNode(hal, NodeOutputTerminal, &node);
        if (!NT_SUCCESS(status))
            return status;
        const uint32_t type = TerminalTypeMaps::outputDescriptorType(m_usbTerminalType);
        node->setTerminalType(type);
        EndpointFeatureRecord record{};
        hal->GetEndpointFeatureRecord(EndpointRender, type, &record);
        node->setEndpointRecord(record);
        return STATUS_SUCCESS;
    }
    case UacMixerUnit:
    case UacSelectorUnit:
    case UacExtensionUnit20: {
        const uint32_t offset = sourceOffset(m_version, subtype);
        const uint32_t pins = d[offset - 1];
        uint32_t sources[UnitSourceList::capacity];
        const uint32_t count = pins < UnitSourceList::capacity ? pins : UnitSourceList::capacity;
        for (uint32_t i = 0; i < count; ++i)
            sources[i] = d[offset + i];
        m_sources.set(count, sources);
        const uint32_t kind = subtype == UacMixerUnit ? NodeMixer
            : subtype == UacSelectorUnit             ? NodeSelector
                                                     : NodeVendorBool;
        return addNode(hal, kind, &node);
    }
    case UacFeatureUnit: {
        const uint32_t source = d[4];
        m_sources.set(1, &source);
        // The controls of every channel entry: mute and volume.
        bool mute = false;
        bool volume = false;
        if (m_version == 2) {
            for (uint32_t at = 5; at + 4 <= static_cast<uint32_t>(d[0]) - 1; at += 4) {
                const uint32_t controls = dword(d + at);
                mute = mute || (controls & 0x3);
                volume = volume || (controls & 0xC);
            }
        } else {
            const uint32_t size = d[5];
            for (uint32_t at = 6; at + size <= static_cast<uint32_t>(d[0]) - 1; at += size) {
                mute = mute || (d[at] & 0x1);
                volume = volume || (d[at] & 0x2);
            }
        }
        CNodeUnit* first = nullptr;
        if (mute) {
            status = addNode(hal, NodeMute, &first);
            if (!NT_SUCCESS(status))
                return status;
        }
        if (volume || !mute) {
            status = addNode(hal, NodeVolume, &node);
            if (!NT_SUCCESS(status))
                return status;
            if (first) {
                const uint32_t source = node->GetUnitId();
                first->SetSourceIds(1, &source);
            }
        }
        return STATUS_SUCCESS;
    }
    case UacClockSource: {
        status = addNode(hal, NodeClockLink, &node);
        if (!NT_SUCCESS(status))
            return status;
        node->setClockEntity(this);
        return readRates();
    }
    default:
        return STATUS_INVALID_PARAMETER;
    }
}

NTSTATUS CUSBUAUnit::addNode(CHalBase* hal, uint32_t kind, CNodeUnit** node)
{
    if (m_nodeCount >= maxNodes)
        return STATUS_INSUFFICIENT_RESOURCES;
    CNodeUnit* created = new (PoolType::NonPaged, m_tag) CNodeUnit(hal->GetUnitCount(), kind);
    if (!created)
        return STATUS_INSUFFICIENT_RESOURCES;
    static_cast<IAudioUnit*>(created)->AddRef();
    const NTSTATUS status = hal->AddUnit(created);
    if (!NT_SUCCESS(status)) {
        static_cast<IAudioUnit*>(created)->Release();
        return status;
    }
    m_nodes[m_nodeCount++] = created;
    *node = created;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::GetOutputNodeId(uint32_t* nodeId)
{
    if (!nodeId || m_nodeCount == 0)
        return STATUS_UNSUCCESSFUL;
    *nodeId = m_nodes[0]->GetUnitId();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::SetInputNodeIds(uint32_t count, const uint32_t* ids)
{
    if (m_nodeCount == 0)
        return STATUS_UNSUCCESSFUL;
    CNodeUnit* input = m_nodes[m_nodeCount - 1];
    const uint32_t kind = input->GetUnitType();
    const bool many = kind == NodeMixer || kind == NodeSelector;
    return input->SetSourceIds(many ? count : (count ? 1 : 0), ids);
}

IAudioUnit* CUSBUAUnit::GetNode(uint32_t index) const
{
    return index < m_nodeCount ? m_nodes[index] : nullptr;
}

NTSTATUS CUSBUAUnit::CheckUpdateUnit(uint32_t, uint32_t, uint32_t* nodeId)
{
    return GetOutputNodeId(nodeId);
}

NTSTATUS CUSBUAUnit::GetClockSourceId(uint32_t* id)
{
    if (!id)
        return STATUS_INVALID_PARAMETER;
    *id = m_clockSourceId;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::clockRequest(bool in, uint8_t request, void* buffer, uint32_t length)
{
    void* answered = nullptr;
    NTSTATUS status = m_hal->QueryInterface(IID_IUsbDev, &answered);
    if (!NT_SUCCESS(status))
        return status;
    IUsbDev* usb = static_cast<IUsbDev*>(answered);
    KUrb urb{};
    URB_CONTROL_VENDOR_OR_CLASS_REQUEST& control = urb.UrbControlVendorClassRequest;
    control.Hdr.Length = sizeof(control);
    control.Hdr.Function = URB_FUNCTION_CLASS_INTERFACE;
    control.TransferFlags = in ? (USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK) : USBD_TRANSFER_DIRECTION_OUT;
    control.TransferBufferLength = length;
    control.TransferBuffer = buffer;
    control.Request = request;
    control.Value = samplingFrequencyControl;
    control.Index = static_cast<uint16_t>(m_id << 8 | usb->GetAudioControlInterfaceNumber());
    status = usb->SubmitUrb(&urb);
    const uint32_t transferred = control.TransferBufferLength;
    usb->Release();
    if (NT_SUCCESS(status) && in && transferred < length)
        return STATUS_UNSUCCESSFUL;
    return status;
}

NTSTATUS CUSBUAUnit::readRates()
{
    // wNumSubRanges first, then every subrange {dMIN, dMAX, dRES}.
    uint8_t head[14] = {};
    NTSTATUS status = clockRequest(true, requestRange, head, sizeof(head));
    if (!NT_SUCCESS(status))
        return STATUS_SUCCESS; // a clock that tells no rates offers none
    uint32_t ranges = word(head);
    if (ranges > maxRates)
        ranges = maxRates;
    const uint32_t length = 2 + 12 * ranges;
    void* block = ExAllocatePoolWithTag(PoolType::Paged, length, m_tag);
    if (!block)
        return STATUS_INSUFFICIENT_RESOURCES;
    uint8_t* bytes = static_cast<uint8_t*>(block);
    std::memset(bytes, 0, length);
    status = clockRequest(true, requestRange, bytes, length);
    if (NT_SUCCESS(status)) {
        for (uint32_t r = 0; r < ranges && m_rateCount < maxRates; ++r) {
            const uint8_t* range = bytes + 2 + 12 * r;
            const uint32_t minimum = dword(range);
            const uint32_t maximum = dword(range + 4);
            const uint32_t step = dword(range + 8);
            for (uint64_t rate = minimum; rate <= maximum && m_rateCount < maxRates; rate += step) {
                m_rates[m_rateCount++] = static_cast<uint32_t>(rate);
                if (step == 0)
                    break;
            }
        }
    }
    ExFreePoolWithTag(block, m_tag);
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::GetClockList(int32_t* count, uint32_t* ids)
{
    if (!count || !ids || *count < static_cast<int32_t>(m_rateCount))
        return STATUS_INVALID_PARAMETER;
    *count = static_cast<int32_t>(m_rateCount);
    std::memcpy(ids, m_rates, m_rateCount * sizeof(uint32_t));
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::GetClockCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = m_rateCount;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBUAUnit::SelectClock(uint32_t rate)
{
    bool offered = false;
    for (uint32_t i = 0; i < m_rateCount; ++i)
        offered = offered || m_rates[i] == rate;
    if (!offered)
        return STATUS_INVALID_PARAMETER;
    uint8_t bytes[4] = {static_cast<uint8_t>(rate), static_cast<uint8_t>(rate >> 8), static_cast<uint8_t>(rate >> 16),
        static_cast<uint8_t>(rate >> 24)};
    return clockRequest(false, requestCur, bytes, sizeof(bytes));
}

NTSTATUS CUSBUAUnit::GetCurrentClock(uint32_t* rate)
{
    if (!rate)
        return STATUS_INVALID_PARAMETER;
    uint8_t bytes[4] = {};
    const NTSTATUS status = clockRequest(true, requestCur, bytes, sizeof(bytes));
    if (NT_SUCCESS(status))
        *rate = dword(bytes);
    return status;
}

NTSTATUS CUSBUAUnit::IsClockValid(uint8_t* valid)
{
    if (!valid)
        return STATUS_INVALID_PARAMETER;
    *valid = m_rateCount ? 1 : 0;
    return STATUS_SUCCESS;
}
