#include "CUSBStream.h"

#include "KPortClass.h"
#include "UsbRequests.h"

#include <cstring>
#include <new>

CUSBStream::CUSBStream(IUnknown* outer, uint32_t version, uint8_t interfaceNumber, uint32_t terminalNodeId,
    uint32_t clockNodeId, uint32_t tag)
    : CUnknown(outer)
    , m_version(version)
    , m_interfaceNumber(interfaceNumber)
    , m_terminalNodeId(terminalNodeId)
    , m_clockNodeId(clockNodeId)
    , m_tag(tag)
{
}

CUSBStream::~CUSBStream()
{
    if (m_wavePort)
        m_wavePort->Release();
    if (m_topologyPort)
        m_topologyPort->Release();
    void* item = nullptr;
    if (m_formats) {
        while (m_formats->RemoveHead(&item))
            ExFreePoolWithTag(item, formatTag());
        delete m_formats;
    }
    for (CObjectList* list : {m_units, m_dspUnits}) {
        if (!list)
            continue;
        while (list->RemoveHead(&item))
            static_cast<IUnknown*>(item)->Release();
        delete list;
    }
    if (m_workBuffer)
        ExFreePoolWithTag(m_workBuffer, bufferTag());
    for (uint8_t* buffer : m_channelBuffers)
        if (buffer)
            ExFreePoolWithTag(buffer, bufferTag());
}

NTSTATUS CUSBStream::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown || iid == IID_IStreamEngine)
        *object = static_cast<IStreamEngine*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    static_cast<IStreamEngine*>(this)->AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::Init(uint32_t capture, IDeviceCommon* hal, uint32_t period)
{
    if (!hal)
        return STATUS_INVALID_PARAMETER;
    m_hal = hal;
    return Init(capture, period);
}

NTSTATUS CUSBStream::Init(uint32_t isCapture, uint32_t transferMilliseconds)
{
    m_capture = isCapture ? 1 : 0;
    m_period = transferMilliseconds ? transferMilliseconds : (m_capture ? 5 : 10);
    if (!m_formats)
        m_formats = new (PoolType::NonPaged, m_tag) CObjectList;
    if (!m_units)
        m_units = new (PoolType::NonPaged, m_tag) CObjectList;
    if (!m_dspUnits)
        m_dspUnits = new (PoolType::NonPaged, m_tag) CObjectList;
    return m_formats && m_units && m_dspUnits ? STATUS_SUCCESS : STATUS_INSUFFICIENT_RESOURCES;
}

NTSTATUS CUSBStream::InsertWaveFormat(const WaveFormatExtensible* format, uint8_t alternateSetting)
{
    if (!format || !m_formats)
        return STATUS_INVALID_PARAMETER;
    FormatEntry* entry
        = static_cast<FormatEntry*>(ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(FormatEntry), formatTag()));
    if (!entry)
        return STATUS_INSUFFICIENT_RESOURCES;
    entry->format = *format;
    entry->alternateSetting = alternateSetting;
    if (!m_formats->AddTail(entry)) {
        ExFreePoolWithTag(entry, formatTag());
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    return STATUS_SUCCESS;
}

bool CUSBStream::CanCarryRate(uint8_t alternateSetting, uint32_t rate, uint32_t blockAlign)
{
    if (!m_hal)
        return false;
    void* answered = nullptr;
    if (!NT_SUCCESS(m_hal->QueryInterface(IID_IUsbDev, &answered)))
        return false;
    IUsbDev* usb = static_cast<IUsbDev*>(answered);
    bool carries = false;
    const uint8_t* configuration = usb->GetConfigurationDescriptor();
    if (configuration) {
        auto* header = reinterpret_cast<USB_CONFIGURATION_DESCRIPTOR*>(const_cast<uint8_t*>(configuration));
        USB_INTERFACE_DESCRIPTOR* found
            = UsbParseConfigurationDescriptorEx(header, header, m_interfaceNumber, alternateSetting, 1, 2, -1);
        if (found) {
            const uint8_t* at = reinterpret_cast<const uint8_t*>(found);
            const uint8_t* end = configuration + (configuration[2] | configuration[3] << 8);
            const uint32_t perSecond = usb->IsHighSpeed() ? 8000 : 1000;
            at += found->bLength;
            while (at + 2 <= end && at[0] >= 2 && at + at[0] <= end && at[1] != USB_INTERFACE_DESCRIPTOR_TYPE) {
                if (at[1] == USB_ENDPOINT_DESCRIPTOR_TYPE && at[0] >= 7 && (at[3] & 0x3) == 1) {
                    const uint32_t packet = (at[4] | at[5] << 8) & 0x7FF;
                    const uint64_t needed = (static_cast<uint64_t>(rate) + perSecond - 1) / perSecond * blockAlign;
                    carries = packet >= needed;
                    break;
                }
                at += at[0];
            }
        }
    }
    usb->Release();
    return carries;
}

NTSTATUS CUSBStream::AddUnit(IAudioUnit* unit)
{
    if (!unit || !m_units)
        return STATUS_INVALID_PARAMETER;
    if (HoldsUnit(unit->GetUnitId()))
        return STATUS_SUCCESS;
    unit->AddRef();
    if (!m_units->AddTail(static_cast<IUnknown*>(unit))) {
        unit->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    void* dsp = nullptr;
    if (NT_SUCCESS(unit->QueryInterface(IID_IDspUnit, &dsp))) {
        const NTSTATUS status = AddDspUnit(static_cast<IDspUnit*>(dsp));
        static_cast<IDspUnit*>(dsp)->Release();
        return status;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::AddDspUnit(IDspUnit* unit)
{
    if (!unit || !m_dspUnits)
        return STATUS_INVALID_PARAMETER;
    unit->AddRef();
    if (!m_dspUnits->AddTail(static_cast<IUnknown*>(unit))) {
        unit->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    return STATUS_SUCCESS;
}

bool CUSBStream::HoldsUnit(uint32_t unitId)
{
    if (!m_units)
        return false;
    CObjectList::Position at = m_units->GetHeadPosition();
    void* item = nullptr;
    while (m_units->GetNext(&at, &item))
        if (static_cast<IAudioUnit*>(static_cast<IUnknown*>(item))->GetUnitId() == unitId)
            return true;
    return false;
}

NTSTATUS CUSBStream::AllocateBuffers()
{
    if (!m_workBuffer) {
        m_workBuffer = static_cast<uint8_t*>(ExAllocatePoolWithTag(PoolType::NonPaged, workBufferBytes, bufferTag()));
        if (!m_workBuffer)
            return STATUS_INSUFFICIENT_RESOURCES;
        std::memset(m_workBuffer, 0, workBufferBytes);
    }
    for (uint8_t*& buffer : m_channelBuffers) {
        if (buffer)
            continue;
        buffer = static_cast<uint8_t*>(ExAllocatePoolWithTag(PoolType::NonPaged, channelBufferBytes, bufferTag()));
        if (!buffer)
            return STATUS_INSUFFICIENT_RESOURCES;
        std::memset(buffer, 0, channelBufferBytes);
    }
    return STATUS_SUCCESS;
}

uint8_t CUSBStream::formatAlternateSetting(uint32_t index) const
{
    void* item = nullptr;
    if (!m_formats || !m_formats->GetAt(index, &item))
        return 0xFF;
    return static_cast<FormatEntry*>(item)->alternateSetting;
}

uint32_t CUSBStream::GetTerminalType()
{
    // The types of the terminal units that are not the streaming side.
    uint32_t found = TerminalStream;
    if (!m_units)
        return found;
    CObjectList::Position at = m_units->GetHeadPosition();
    void* item = nullptr;
    while (m_units->GetNext(&at, &item)) {
        IAudioUnit* unit = static_cast<IAudioUnit*>(static_cast<IUnknown*>(item));
        void* answered = nullptr;
        if (!NT_SUCCESS(unit->QueryInterface(IID_ITerminalUnit, &answered)))
            continue;
        uint32_t type = TerminalStream;
        static_cast<ITerminalUnit*>(answered)->GetTerminalTypeCurrentValue(&type);
        static_cast<ITerminalUnit*>(answered)->Release();
        if (type == TerminalStream)
            continue;
        if (found != TerminalStream && found != type)
            return TOPOFTERMINALTYPEENUM;
        found = type;
    }
    return found;
}

NTSTATUS CUSBStream::SetName(const char16_t* name)
{
    if (!name)
        return STATUS_INVALID_PARAMETER;
    size_t length = 0;
    while (name[length] && length < nameCharacters)
        ++length;
    if (length >= nameCharacters)
        return STATUS_INVALID_PARAMETER;
    std::memcpy(m_name, name, (length + 1) * sizeof(char16_t));
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::GetName(char16_t* buffer)
{
    if (!buffer)
        return STATUS_INVALID_PARAMETER;
    std::memcpy(buffer, m_name, sizeof(m_name));
    return STATUS_SUCCESS;
}

uint32_t CUSBStream::GetNumOfSupportFormat()
{
    return m_formats ? m_formats->GetCount() : 0;
}

NTSTATUS CUSBStream::GetSupportFormat(uint32_t index, WaveFormatExtensible* format)
{
    void* item = nullptr;
    if (!format || !m_formats || !m_formats->GetAt(index, &item))
        return STATUS_INVALID_PARAMETER;
    *format = static_cast<FormatEntry*>(item)->format;
    return STATUS_SUCCESS;
}

uint32_t CUSBStream::GetNumOfUnit()
{
    return m_units ? m_units->GetCount() : 0;
}

NTSTATUS CUSBStream::GetUnit(uint32_t index, IAudioUnit** unit)
{
    if (!m_units)
        return STATUS_UNSUCCESSFUL;
    void* item = nullptr;
    if (!unit || !m_units->GetAt(index, &item))
        return STATUS_INVALID_PARAMETER;
    *unit = static_cast<IAudioUnit*>(static_cast<IUnknown*>(item));
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::SetMiniportCreator(MiniportCreateFunction creator, const GUID& classId)
{
    if (!creator)
        return STATUS_NO_SUCH_DEVICE;
    m_creator = creator;
    m_portClassId = classId;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::SetTopology(IUnknown* topologyPort, IUnknown* topologyMiniport)
{
    if (!topologyPort || !topologyMiniport)
        return STATUS_NO_SUCH_DEVICE;
    topologyPort->AddRef();
    if (m_topologyPort)
        m_topologyPort->Release();
    m_topologyPort = topologyPort;
    return STATUS_SUCCESS;
}

uint32_t CUSBStream::topologyPin()
{
    return m_terminalNodeId;
}

uint32_t CUSBStream::ownIndex()
{
    const uint32_t count = m_hal ? m_hal->GetStreamEngineCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        IStreamEngine* engine = nullptr;
        if (NT_SUCCESS(m_hal->GetStreamEngine(i, &engine)) && engine == static_cast<IStreamEngine*>(this))
            return i;
    }
    return 0;
}

NTSTATUS CUSBStream::UpdateMiniport(KDeviceObject* deviceObject, KIrp* irp, IUnknown* adapter)
{
    if (!m_creator)
        return STATUS_UNSUCCESSFUL;
    const bool hasFormats = GetNumOfSupportFormat() > 0;
    if (hasFormats && !m_wavePort) {
        if (!m_topologyPort)
            return STATUS_NO_SUCH_DEVICE;
        IPort* port = nullptr;
        NTSTATUS status = PcNewPort(&port, m_portClassId);
        if (!NT_SUCCESS(status))
            return status;
        IUnknown* miniport = nullptr;
        status = m_creator(&miniport, m_portClassId, nullptr, PoolType::NonPaged, ownIndex());
        if (NT_SUCCESS(status))
            status = port->Init(deviceObject, irp, miniport, adapter, nullptr);
        if (NT_SUCCESS(status))
            status = PcRegisterSubdevice(deviceObject, m_name, port);
        if (NT_SUCCESS(status)) {
            status = m_capture ? PcRegisterPhysicalConnection(deviceObject, m_topologyPort, topologyPin(), port, 1)
                               : PcRegisterPhysicalConnection(deviceObject, port, 1, m_topologyPort, topologyPin());
            if (!NT_SUCCESS(status))
                PcUnregisterSubdevice(deviceObject, port);
        }
        if (miniport)
            miniport->Release();
        if (!NT_SUCCESS(status)) {
            port->Release();
            return status;
        }
        m_wavePort = port;
        return STATUS_SUCCESS;
    }
    if (!hasFormats && m_wavePort)
        return removeFilter(deviceObject);
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::removeFilter(KDeviceObject* deviceObject)
{
    if (m_capture)
        PcUnregisterPhysicalConnection(deviceObject, m_topologyPort, topologyPin(), m_wavePort, 1);
    else
        PcUnregisterPhysicalConnection(deviceObject, m_wavePort, 1, m_topologyPort, topologyPin());
    const NTSTATUS status = PcUnregisterSubdevice(deviceObject, m_wavePort);
    m_wavePort->Release();
    m_wavePort = nullptr;
    return status == STATUS_NOT_FOUND ? STATUS_SUCCESS : status;
}

NTSTATUS CUSBStream::RemoveMiniport(KDeviceObject* deviceObject)
{
    return m_wavePort ? removeFilter(deviceObject) : STATUS_SUCCESS;
}

NTSTATUS CUSBStream::ValidateFormat(WaveFormatExtensible* format)
{
    if (!format)
        return STATUS_INVALID_PARAMETER;
    const uint32_t count = GetNumOfSupportFormat();
    for (uint32_t i = 0; i < count; ++i) {
        WaveFormatExtensible offered{};
        GetSupportFormat(i, &offered);
        if (std::memcmp(&offered, format, sizeof(offered)) == 0)
            return STATUS_SUCCESS;
    }
    return STATUS_NOT_SUPPORTED;
}

NTSTATUS CUSBStream::PowerChangeState(DevicePowerState newState)
{
    m_powerState = newState;
    return STATUS_SUCCESS;
}
