#include "CStreamEngine.h"

#include "DspSampleConversion.h"
#include "KDispatcher.h"
#include "KPortClass.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {
// Render endpoints of these types offer only their two-channel formats.
bool offersStereoOnly(uint32_t type)
{
    return type == TerminalHeadphone || type == TerminalSPDIF || type == TerminalHeadSet
        || type == TerminalFrontHeadphone;
}

IAudioUnit* unitOf(void* item)
{
    return static_cast<IAudioUnit*>(static_cast<IUnknown*>(item));
}

uint32_t currentTerminalType(IAudioUnit* unit)
{
    void* answered = nullptr;
    if (!NT_SUCCESS(unit->QueryInterface(IID_ITerminalUnit, &answered)))
        return TerminalStream;
    uint32_t type = TerminalStream;
    static_cast<ITerminalUnit*>(answered)->GetTerminalTypeCurrentValue(&type);
    static_cast<ITerminalUnit*>(answered)->Release();
    return type;
}
} // namespace

CStreamEngine::CStreamEngine(IUnknown* outer, uint32_t id)
    : CUnknown(outer)
    , m_id(id)
{
}

CStreamEngine::~CStreamEngine()
{
    void* item = nullptr;
    for (CObjectList* list : {m_dspUnits, m_units}) {
        if (!list)
            continue;
        while (list->RemoveHead(&item))
            static_cast<IUnknown*>(item)->Release();
    }
    if (m_workBuffer)
        ExFreePoolWithTag(m_workBuffer, engineTag());
    for (float* buffer : m_channelBuffers)
        if (buffer)
            ExFreePoolWithTag(buffer, engineTag());
    for (CObjectList* list : {m_formats, m_stereoFormats}) {
        if (!list)
            continue;
        while (list->RemoveHead(&item))
            ExFreePoolWithTag(item, engineTag());
    }
    // Every client releases and closes its record before the stream goes.
    for (;;) {
        const bool empty = (!m_started || m_started->IsEmpty()) && (!m_acquired || m_acquired->IsEmpty())
            && (!m_opened || m_opened->IsEmpty());
        if (empty)
            break;
        KeDelayExecutionThread(KernelMilliseconds(50));
    }
    for (CObjectList* list : {m_taps, m_monitors}) {
        if (!list)
            continue;
        while (list->RemoveHead(&item))
            static_cast<IUnknown*>(item)->Release();
    }
    for (CObjectList* list :
        {m_dspUnits, m_units, m_formats, m_stereoFormats, m_opened, m_acquired, m_started, m_taps, m_monitors})
        delete list;
    if (m_wavePort)
        m_wavePort->Release();
    if (m_topologyPort)
        m_topologyPort->Release();
}

NTSTATUS CStreamEngine::NonDelegatingQueryInterface(const GUID& iid, void** object)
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

NTSTATUS CStreamEngine::Init(uint32_t isCapture, uint32_t transferMilliseconds)
{
    m_capture = isCapture ? 1 : 0;
    m_transferInterval = transferMilliseconds ? transferMilliseconds : (m_capture ? 5 : 10);
    for (CObjectList** list : {&m_dspUnits, &m_units, &m_formats, &m_stereoFormats, &m_opened, &m_acquired,
             &m_started, &m_taps, &m_monitors}) {
        if (!*list)
            *list = new (PoolType::NonPaged, engineTag()) CObjectList;
        if (!*list)
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    if (!m_callbackObject) {
        char name[64];
        std::snprintf(name, sizeof(name), "\\Callback\\StreamEngineAddr%p", static_cast<void*>(this));
        const NTSTATUS status = KNamedCallback::open(name, true, &m_callbackObject);
        if (!NT_SUCCESS(status))
            return status;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::AllocateBuffers()
{
    if (!m_workBuffer) {
        m_workBuffer = static_cast<float*>(ExAllocatePoolWithTag(PoolType::NonPaged, workBufferBytes, engineTag()));
        if (!m_workBuffer)
            return STATUS_INSUFFICIENT_RESOURCES;
        std::memset(m_workBuffer, 0, workBufferBytes);
    }
    for (float*& buffer : m_channelBuffers) {
        if (buffer)
            continue;
        buffer = static_cast<float*>(ExAllocatePoolWithTag(PoolType::NonPaged, channelBufferBytes, engineTag()));
        if (!buffer)
            return STATUS_INSUFFICIENT_RESOURCES;
        std::memset(buffer, 0, channelBufferBytes);
    }
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::AddFormat(const WaveFormatExtensible* format)
{
    if (!format || !m_formats)
        return STATUS_INVALID_PARAMETER;
    auto* copy = static_cast<WaveFormatExtensible*>(
        ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(WaveFormatExtensible), engineTag()));
    if (!copy)
        return STATUS_INSUFFICIENT_RESOURCES;
    *copy = *format;
    if (!m_formats->AddTail(copy)) {
        ExFreePoolWithTag(copy, engineTag());
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    if (format->nChannels == 2) {
        auto* stereo = static_cast<WaveFormatExtensible*>(
            ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(WaveFormatExtensible), engineTag()));
        if (!stereo)
            return STATUS_INSUFFICIENT_RESOURCES;
        *stereo = *format;
        if (!m_stereoFormats->AddTail(stereo)) {
            ExFreePoolWithTag(stereo, engineTag());
            return STATUS_INSUFFICIENT_RESOURCES;
        }
    }
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::AddUnit(IAudioUnit* unit)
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

NTSTATUS CStreamEngine::AddDspUnit(IDspUnit* unit)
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

bool CStreamEngine::HoldsUnit(uint32_t unitId)
{
    if (!m_units)
        return false;
    CObjectList::Position at = m_units->GetHeadPosition();
    void* item = nullptr;
    while (m_units->GetNext(&at, &item))
        if (unitOf(item)->GetUnitId() == unitId)
            return true;
    return false;
}

uint32_t CStreamEngine::GetTerminalType()
{
    if (!m_units)
        return TerminalStream;
    CObjectList::Position at = m_units->GetHeadPosition();
    void* item = nullptr;
    if (!m_capture) {
        uint32_t result = TerminalStream;
        while (m_units->GetNext(&at, &item)) {
            IAudioUnit* unit = unitOf(item);
            const uint32_t kind = unit->GetUnitType();
            if (kind == NodeOutputSelector) {
                void* answered = nullptr;
                if (NT_SUCCESS(unit->QueryInterface(IID_IOutputSelectorUnit, &answered))) {
                    uint32_t type = TerminalStream;
                    static_cast<IOutputSelectorUnit*>(answered)->GetTerminalTypeCurrentValue(&type);
                    static_cast<IOutputSelectorUnit*>(answered)->Release();
                    return type;
                }
            } else if (kind == NodeOutputTerminal) {
                const uint32_t type = currentTerminalType(unit);
                if (type != TerminalStream)
                    result = type;
            }
        }
        return result;
    }
    // Capture: the input terminals that name a type; several stand for "several terminals".
    uint32_t count = 0;
    uint32_t result = TerminalStream;
    while (m_units->GetNext(&at, &item)) {
        IAudioUnit* unit = unitOf(item);
        if (unit->GetUnitType() != NodeInputTerminal)
            continue;
        const uint32_t type = currentTerminalType(unit);
        if (type == TerminalStream)
            continue;
        ++count;
        if (result == TerminalStream || (result == TerminalSPDIF && type != TerminalSPDIF))
            result = type;
    }
    return count >= 2 ? static_cast<uint32_t>(TOPOFTERMINALTYPEENUM) : result;
}

bool CStreamEngine::JackPluged()
{
    if (!m_units)
        return false;
    const uint32_t wanted = m_capture ? NodeInputTerminal : NodeOutputTerminal;
    bool present = false;
    CObjectList::Position at = m_units->GetHeadPosition();
    void* item = nullptr;
    while (m_units->GetNext(&at, &item)) {
        IAudioUnit* unit = unitOf(item);
        if (unit->GetUnitType() != wanted || currentTerminalType(unit) == TerminalStream)
            continue;
        void* answered = nullptr;
        if (!NT_SUCCESS(unit->QueryInterface(IID_ITerminalUnit, &answered)))
            continue;
        auto* terminal = static_cast<ITerminalUnit*>(answered);
        uint32_t jacks = 0;
        terminal->GetJackCount(&jacks);
        if (jacks == 0) {
            present = true;
        } else if (jacks <= 64) {
            auto* records = static_cast<JackRecord*>(
                ExAllocatePoolWithTag(PoolType::Paged, jacks * sizeof(JackRecord), engineTag()));
            if (records) {
                std::memset(records, 0, jacks * sizeof(JackRecord));
                terminal->GetJackDescription(jacks * sizeof(JackRecord), records);
                for (uint32_t i = 0; i < jacks; ++i)
                    if (records[i].IsConnected & 0xFF)
                        present = true;
                ExFreePoolWithTag(records, engineTag());
            }
        }
        terminal->Release();
    }
    return present;
}

CObjectList* CStreamEngine::offeredList()
{
    if (!m_capture && m_stereoFormats) {
        const uint32_t type = GetTerminalType();
        if (offersStereoOnly(type)) {
            if (!m_stereoFormats->IsEmpty())
                return m_stereoFormats;
            // Headphones and headsets fall back to every format; SPDIF and front headphones offer none.
            return type == TerminalHeadphone || type == TerminalHeadSet ? m_formats : nullptr;
        }
    }
    return m_formats;
}

uint32_t CStreamEngine::GetNumOfSupportFormat()
{
    CObjectList* list = offeredList();
    return list ? list->GetCount() : 0;
}

NTSTATUS CStreamEngine::GetSupportFormat(uint32_t index, WaveFormatExtensible* format)
{
    if (!m_formats)
        return STATUS_UNSUCCESSFUL;
    CObjectList* list = offeredList();
    void* item = nullptr;
    if (!format || !list || !list->GetAt(index, &item))
        return STATUS_INVALID_PARAMETER;
    *format = *static_cast<WaveFormatExtensible*>(item);
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::ValidateFormat(WaveFormatExtensible* format)
{
    if (!format)
        return STATUS_INVALID_PARAMETER;
    if (!m_formats)
        return STATUS_NO_MATCH;
    CObjectList::Position at = m_formats->GetHeadPosition();
    void* item = nullptr;
    while (m_formats->GetNext(&at, &item)) {
        const auto* offered = static_cast<const WaveFormatExtensible*>(item);
        if (format->wFormatTag == 0xFFFE) {
            // The record is 40 bytes whatever cbSize the caller claims.
            size_t compared = 18u + format->cbSize;
            if (compared > sizeof(WaveFormatExtensible))
                compared = sizeof(WaveFormatExtensible);
            if (std::memcmp(offered, format, compared) == 0)
                return STATUS_SUCCESS;
            continue;
        }
        uint16_t subFormatTag = 0;
        std::memcpy(&subFormatTag, &offered->SubFormat, sizeof(subFormatTag));
        if (offered->nChannels == format->nChannels && offered->nSamplesPerSec == format->nSamplesPerSec
            && offered->wBitsPerSample == format->wBitsPerSample && subFormatTag == format->wFormatTag) {
            const uint16_t tag = format->wFormatTag;
            std::memcpy(format, offered, 16);
            format->wFormatTag = tag;
            format->cbSize = 0;
            return STATUS_SUCCESS;
        }
    }
    return STATUS_NO_MATCH;
}

NTSTATUS CStreamEngine::SetName(const char16_t* name)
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

NTSTATUS CStreamEngine::GetName(char16_t* buffer)
{
    if (!buffer)
        return STATUS_INVALID_PARAMETER;
    std::memcpy(buffer, m_name, sizeof(m_name));
    return STATUS_SUCCESS;
}

uint32_t CStreamEngine::GetNumOfUnit()
{
    return m_units ? m_units->GetCount() : 0;
}

NTSTATUS CStreamEngine::GetUnit(uint32_t index, IAudioUnit** unit)
{
    if (!m_units)
        return STATUS_UNSUCCESSFUL;
    void* item = nullptr;
    if (!unit || !m_units->GetAt(index, &item))
        return STATUS_INVALID_PARAMETER;
    *unit = unitOf(item);
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::SetMiniportCreator(MiniportCreateFunction creator, const GUID& classId)
{
    if (!creator)
        return STATUS_NO_SUCH_DEVICE;
    m_creator = creator;
    m_portClassId = classId;
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::SetTopology(IUnknown* topologyPort, IUnknown* topologyMiniport)
{
    if (!topologyPort || !topologyMiniport)
        return STATUS_NO_SUCH_DEVICE;
    topologyPort->AddRef();
    if (m_topologyPort)
        m_topologyPort->Release();
    m_topologyPort = topologyPort;
    void* answered = nullptr;
    const NTSTATUS status = topologyMiniport->QueryInterface(IID_IMiniportPrivate, &answered);
    m_topologyPrivate = NT_SUCCESS(status) ? static_cast<IMiniportPrivate*>(answered) : nullptr;
    if (m_topologyPrivate)
        m_topologyPrivate->Release();
    return status;
}

NTSTATUS CStreamEngine::InstallMiniport(KDeviceObject* deviceObject, KIrp* irp, IUnknown* adapter)
{
    // Kept on purpose: without the topology port there is nothing to join
    // the filter to, so none is registered.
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
    // The miniport's private interface gives the name the filter is
    // registered under and the unit of its stream-side terminal, which the
    // topology's own turns into the topology pin.
    IMiniportPrivate* wavePrivate = nullptr;
    if (NT_SUCCESS(status)) {
        void* answered = nullptr;
        status = miniport->QueryInterface(IID_IMiniportPrivate, &answered);
        wavePrivate = NT_SUCCESS(status) ? static_cast<IMiniportPrivate*>(answered) : nullptr;
    }
    const char16_t* filterName = nullptr;
    if (NT_SUCCESS(status))
        status = wavePrivate->GetName(&filterName);
    uint32_t topologyPin = 0;
    if (NT_SUCCESS(status) && !m_topologyPrivate)
        status = STATUS_UNSUCCESSFUL;
    if (NT_SUCCESS(status)) {
        wavePrivate->ResolvePin(&topologyPin);
        m_topologyPrivate->ResolvePin(&topologyPin);
        status = PcRegisterSubdevice(deviceObject, filterName, port);
    }
    if (wavePrivate)
        wavePrivate->Release();
    if (miniport)
        miniport->Release();
    if (!NT_SUCCESS(status)) {
        port->Release();
        return status;
    }
    m_wavePort = port;
    m_topologyPin = topologyPin;
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::UpdateMiniport(KDeviceObject* deviceObject, KIrp* irp, IUnknown* adapter)
{
    if (!m_creator)
        return STATUS_UNSUCCESSFUL;
    // The endpoint's filter exists exactly while its terminal's jack is present.
    const bool present = JackPluged();
    if (present && !m_wavePort) {
        NTSTATUS status = InstallMiniport(deviceObject, irp, adapter);
        if (!NT_SUCCESS(status))
            return status;
        status = m_capture ? PcRegisterPhysicalConnection(deviceObject, m_topologyPort, m_topologyPin, m_wavePort, 1)
                           : PcRegisterPhysicalConnection(deviceObject, m_wavePort, 1, m_topologyPort, m_topologyPin);
        // Kept on purpose: a filter whose connection failed goes again, so no
        // endpoint filter stays registered without its way to the topology.
        if (!NT_SUCCESS(status)) {
            PcUnregisterSubdevice(deviceObject, m_wavePort);
            m_wavePort->Release();
            m_wavePort = nullptr;
        }
        return status;
    }
    if (!present && m_wavePort)
        return removeFilter(deviceObject);
    return STATUS_SUCCESS;
}

// Kept on purpose: the wave port is let go even when its unregistration
// fails, so no port is held after its jack is gone.
NTSTATUS CStreamEngine::removeFilter(KDeviceObject* deviceObject)
{
    if (m_capture)
        PcUnregisterPhysicalConnection(deviceObject, m_topologyPort, m_topologyPin, m_wavePort, 1);
    else
        PcUnregisterPhysicalConnection(deviceObject, m_wavePort, 1, m_topologyPort, m_topologyPin);
    const NTSTATUS status = PcUnregisterSubdevice(deviceObject, m_wavePort);
    m_wavePort->Release();
    m_wavePort = nullptr;
    return status == STATUS_NOT_FOUND ? STATUS_SUCCESS : status;
}

NTSTATUS CStreamEngine::RemoveMiniport(KDeviceObject* deviceObject)
{
    return m_wavePort ? removeFilter(deviceObject) : STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::RegisterCallback(NamedCallbackRoutine routine, void* context,
    CallbackRegistration* registration)
{
    if (!m_callbackObject || !routine || !registration)
        return STATUS_UNSUCCESSFUL;
    *registration = m_callbackObject->registerCallback(routine, context);
    return *registration ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

NTSTATUS CStreamEngine::UnregisterCallback(CallbackRegistration registration)
{
    if (m_callbackObject && registration)
        m_callbackObject->unregisterCallback(registration);
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::PowerChangeState(DevicePowerState newState)
{
    m_powerState = newState;
    return STATUS_SUCCESS;
}
