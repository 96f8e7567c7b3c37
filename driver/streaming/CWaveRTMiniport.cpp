#include "CWaveRTMiniport.h"

#include "CMiniWaveRTStream.h"
#include "DriverPool.h"

#include <cstring>
#include <cwchar>

namespace {
constexpr uint32_t engineNameCharacters = 100;
constexpr uint32_t dataFormatHeaderBytes = sizeof(KSDATAFORMAT);
constexpr uint32_t waveFormatExBytes = 18;

const PCPROPERTY_ITEM privateFilterProperties[] = {
    {&DriverPrivatePropertySet, 1, PCPROPERTY_ITEM_FLAG_GET, &CWaveRTMiniport::PropertyHandlerPrivate}};
const PCAUTOMATION_TABLE privateFilterAutomation = {
    sizeof(PCPROPERTY_ITEM), 1, privateFilterProperties, 0, 0, nullptr, 0, 0, nullptr, 0};

const GUID renderCategories[] = {KSCATEGORY_AUDIO, KSCATEGORY_RENDER, KSCATEGORY_REALTIME, InterfaceClassEnumPrivate};
const GUID captureCategories[] = {KSCATEGORY_AUDIO, KSCATEGORY_CAPTURE, KSCATEGORY_REALTIME,
    InterfaceClassEnumPrivate};


// Every data range is followed by this list: the signal processing mode, no value.
const KsAttributeList modeAttributes = {
    {sizeof(KsAttributeList), 1}, {sizeof(KSATTRIBUTE), 0, KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE}};

constexpr GUID nullGuid{};

uint32_t minimum(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

template <typename T>
T* allocatePaged(size_t count)
{
    return static_cast<T*>(DriverPool::allocateZeroed(PoolType::Paged, sizeof(T) * count, CWaveRTMiniport::poolTag()));
}

void freeBlock(void* block)
{
    if (block)
        ExFreePoolWithTag(block, CWaveRTMiniport::poolTag());
}
} // namespace

CWaveRTMiniport::CWaveRTMiniport(IUnknown* outer, uint32_t endpointIndex)
    : CUnknown(outer)
    , m_endpointIndex(endpointIndex)
{
}

CWaveRTMiniport::~CWaveRTMiniport()
{
    KMutex* deviceMutex = m_deviceCommon ? PcGetDeviceMutex(m_deviceCommon->GetDeviceObject()) : nullptr;
    if (deviceMutex)
        KeWaitForSingleObject(*deviceMutex, nullptr);
    KeWaitForSingleObject(m_noStreamEvent, nullptr);
    if (m_port)
        m_port->Release();
    m_port = nullptr;
    freeBuilt();
    if (m_streamEngine)
        m_streamEngine->Release();
    m_streamEngine = nullptr;
    IDeviceCommon* common = m_deviceCommon;
    m_deviceCommon = nullptr;
    if (deviceMutex)
        deviceMutex->release();
    if (common)
        common->Release();
}

NTSTATUS CWaveRTMiniport::CreateMiniport(IUnknown** miniport, const GUID&, IUnknown* outer, PoolType poolType,
    uint32_t endpointIndex)
{
    if (!miniport)
        return STATUS_INVALID_PARAMETER;
    *miniport = nullptr;
    auto* created = new (poolType, poolTag()) CWaveRTMiniport(outer, endpointIndex);
    if (!created)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Not aggregated: the IUnknown of its interfaces is its own.
    created->NonDelegatingAddRef();
    *miniport = static_cast<IMiniportWaveRT*>(created);
    return STATUS_SUCCESS;
}

NTSTATUS CWaveRTMiniport::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown || iid == IID_IMiniport || iid == IID_IMiniportWaveRT)
        *object = static_cast<IMiniportWaveRT*>(this);
    else if (iid == IID_IMiniportAudioSignalProcessing)
        *object = static_cast<IMiniportAudioSignalProcessing*>(this);
    else if (iid == IID_IFilterName)
        *object = static_cast<IMiniportPrivate*>(this);
    else if (iid == IID_IPowerNotify)
        *object = static_cast<IPowerNotify*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    static_cast<IMiniportWaveRT*>(this)->AddRef();
    return STATUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Init and the filter description

NTSTATUS CWaveRTMiniport::Init(IUnknown* adapter, KResourceList*, IPort* port)
{
    if (!port)
        return STATUS_INVALID_PARAMETER;
    if (m_port)
        return STATUS_INVALID_DEVICE_REQUEST;
    port->AddRef();
    m_port = port;
    m_powerState = 1;
    void* answered = nullptr;
    NTSTATUS status = adapter ? adapter->QueryInterface(IID_IDeviceCommon, &answered) : STATUS_INVALID_PARAMETER;
    if (NT_SUCCESS(status)) {
        m_deviceCommon = static_cast<IDeviceCommon*>(answered);
        status = m_deviceCommon->GetStreamEngine(m_endpointIndex, &m_streamEngine);
        if (NT_SUCCESS(status))
            m_streamEngine->AddRef();
        else
            m_streamEngine = nullptr;
    }
    if (NT_SUCCESS(status))
        status = buildDataRanges();
    if (NT_SUCCESS(status))
        status = buildDescriptors();
    if (NT_SUCCESS(status))
        status = buildName();
    if (!NT_SUCCESS(status)) {
        freeBuilt();
        if (m_streamEngine)
            m_streamEngine->Release();
        m_streamEngine = nullptr;
        if (m_deviceCommon)
            m_deviceCommon->Release();
        m_deviceCommon = nullptr;
        m_port->Release();
        m_port = nullptr;
    }
    return status;
}

NTSTATUS CWaveRTMiniport::buildDataRanges()
{
    const uint32_t formats = m_streamEngine->GetNumOfSupportFormat();
    m_dataRanges = allocatePaged<KSDATARANGE_AUDIO>(formats ? formats : 1);
    m_dataRangePointers = allocatePaged<const KSDATARANGE*>(2 * (formats ? formats : 1));
    if (!m_dataRanges || !m_dataRangePointers)
        return STATUS_INSUFFICIENT_RESOURCES;
    uint32_t ranges = 0;
    for (uint32_t i = 0; i < formats; ++i) {
        WaveFormatExtensible format{};
        if (!NT_SUCCESS(m_streamEngine->GetSupportFormat(i, &format)))
            continue;
        // The 1-bit raw formats serve only the ASIO interface.
        if (format.SubFormat == KSDATAFORMAT_SUBTYPE_RAW_USB)
            continue;
        KSDATARANGE_AUDIO* range = nullptr;
        for (uint32_t r = 0; r < ranges && !range; ++r) {
            if (m_dataRanges[r].DataRange.SubFormat == format.SubFormat)
                range = &m_dataRanges[r];
        }
        if (!range) {
            range = &m_dataRanges[ranges++];
            range->DataRange.FormatSize = sizeof(KSDATARANGE_AUDIO);
            range->DataRange.Flags = KSDATARANGE_ATTRIBUTES;
            range->DataRange.SampleSize = 0;
            range->DataRange.MajorFormat = KSDATAFORMAT_TYPE_AUDIO;
            range->DataRange.SubFormat = format.SubFormat;
            range->DataRange.Specifier = KSDATAFORMAT_SPECIFIER_WAVEFORMATEX;
            range->MaximumChannels = format.nChannels;
            range->MinimumBitsPerSample = range->MaximumBitsPerSample = format.wValidBitsPerSample;
            range->MinimumSampleFrequency = range->MaximumSampleFrequency = format.nSamplesPerSec;
            continue;
        }
        if (format.nChannels > range->MaximumChannels)
            range->MaximumChannels = format.nChannels;
        if (format.wValidBitsPerSample < range->MinimumBitsPerSample)
            range->MinimumBitsPerSample = format.wValidBitsPerSample;
        if (format.wValidBitsPerSample > range->MaximumBitsPerSample)
            range->MaximumBitsPerSample = format.wValidBitsPerSample;
        if (format.nSamplesPerSec < range->MinimumSampleFrequency)
            range->MinimumSampleFrequency = format.nSamplesPerSec;
        if (format.nSamplesPerSec > range->MaximumSampleFrequency)
            range->MaximumSampleFrequency = format.nSamplesPerSec;
    }
    for (uint32_t r = 0; r < ranges; ++r) {
        m_dataRangePointers[2 * r] = &m_dataRanges[r].DataRange;
        m_dataRangePointers[2 * r + 1] = reinterpret_cast<const KSDATARANGE*>(&modeAttributes);
    }
    m_dataRangePointerCount = 2 * ranges;
    return STATUS_SUCCESS;
}

NTSTATUS CWaveRTMiniport::buildDescriptors()
{
    const bool capture = m_streamEngine->IsCapture() != 0;
    m_filterDescriptor = allocatePaged<PCFILTER_DESCRIPTOR>(1);
    m_pinDescriptors = allocatePaged<PCPIN_DESCRIPTOR>(2);
    m_nodeDescriptor = allocatePaged<PCNODE_DESCRIPTOR>(1);
    m_connections = allocatePaged<PCCONNECTION_DESCRIPTOR>(2);
    if (!m_filterDescriptor || !m_pinDescriptors || !m_nodeDescriptor || !m_connections)
        return STATUS_INSUFFICIENT_RESOURCES;

    PCPIN_DESCRIPTOR& streaming = m_pinDescriptors[0];
    streaming.MaxGlobalInstanceCount = 1;
    streaming.MaxFilterInstanceCount = 1;
    streaming.MinFilterInstanceCount = 0;
    streaming.KsPinDescriptor.DataRangesCount = m_dataRangePointerCount;
    streaming.KsPinDescriptor.DataRanges = m_dataRangePointers;
    streaming.KsPinDescriptor.DataFlow = capture ? KSPIN_DATAFLOW_OUT : KSPIN_DATAFLOW_IN;
    streaming.KsPinDescriptor.Communication = KSPIN_COMMUNICATION_SINK;
    streaming.KsPinDescriptor.Category = &KSCATEGORY_AUDIO;

    PCPIN_DESCRIPTOR& bridge = m_pinDescriptors[1];
    bridge.KsPinDescriptor.DataRangesCount = 1;
    bridge.KsPinDescriptor.DataRanges = AnalogBridgeRanges;
    bridge.KsPinDescriptor.DataFlow = capture ? KSPIN_DATAFLOW_IN : KSPIN_DATAFLOW_OUT;
    bridge.KsPinDescriptor.Communication = KSPIN_COMMUNICATION_NONE;
    bridge.KsPinDescriptor.Category = &KSCATEGORY_AUDIO;

    if (capture)
        m_nodeDescriptor->Type = &KSNODETYPE_ADC;
    else if (m_streamEngine->GetTerminalType() == TerminalSPDIF)
        m_nodeDescriptor->Type = &KSNODETYPE_SPDIF_INTERFACE;
    else
        m_nodeDescriptor->Type = &KSNODETYPE_DAC;

    m_connections[0] = {PCFILTER_NODE, capture ? 1u : 0u, 0, 1};
    m_connections[1] = {0, 0, PCFILTER_NODE, capture ? 0u : 1u};

    m_filterDescriptor->Version = 0;
    m_filterDescriptor->AutomationTable = &privateFilterAutomation;
    m_filterDescriptor->PinSize = sizeof(PCPIN_DESCRIPTOR);
    m_filterDescriptor->PinCount = 2;
    m_filterDescriptor->Pins = m_pinDescriptors;
    m_filterDescriptor->NodeSize = sizeof(PCNODE_DESCRIPTOR);
    m_filterDescriptor->NodeCount = 1;
    m_filterDescriptor->Nodes = m_nodeDescriptor;
    m_filterDescriptor->ConnectionCount = 2;
    m_filterDescriptor->Connections = m_connections;
    m_filterDescriptor->CategoryCount = 4;
    m_filterDescriptor->Categories = capture ? captureCategories : renderCategories;
    return STATUS_SUCCESS;
}

NTSTATUS CWaveRTMiniport::buildName()
{
    // The engine writes its whole name buffer (100 characters).
    char16_t engineName[engineNameCharacters] = {};
    NTSTATUS status = m_streamEngine->GetName(engineName);
    if (!NT_SUCCESS(status))
        return status;
    m_filterName = allocatePaged<char16_t>(nameLength);
    if (!m_filterName)
        return STATUS_INSUFFICIENT_RESOURCES;
    static const char16_t suffix[] = u"Wave";
    uint32_t length = 0;
    for (uint32_t i = 0; i < engineNameCharacters && engineName[i] && length < nameLength - 1; ++i)
        m_filterName[length++] = engineName[i];
    for (uint32_t i = 0; suffix[i] && length < nameLength - 1; ++i)
        m_filterName[length++] = suffix[i];
    m_filterName[length] = 0;
    return STATUS_SUCCESS;
}

void CWaveRTMiniport::freeBuilt()
{
    freeBlock(m_filterDescriptor);
    freeBlock(m_pinDescriptors);
    freeBlock(m_nodeDescriptor);
    freeBlock(m_connections);
    freeBlock(m_dataRanges);
    freeBlock(m_dataRangePointers);
    freeBlock(m_filterName);
    m_filterDescriptor = nullptr;
    m_pinDescriptors = nullptr;
    m_nodeDescriptor = nullptr;
    m_connections = nullptr;
    m_dataRanges = nullptr;
    m_dataRangePointers = nullptr;
    m_dataRangePointerCount = 0;
    m_filterName = nullptr;
}

NTSTATUS CWaveRTMiniport::GetDescription(const PCFILTER_DESCRIPTOR** description)
{
    if (!description)
        return STATUS_INVALID_PARAMETER;
    *description = m_filterDescriptor;
    return m_filterDescriptor ? STATUS_SUCCESS : STATUS_DEVICE_CONFIGURATION_ERROR;
}

void CWaveRTMiniport::GetDeviceDescription(DEVICE_DESCRIPTION* description)
{
    if (!description)
        return;
    std::memset(description, 0, sizeof(*description));
    description->Master = 1;
    description->ScatterGather = 1;
    description->Dma32BitAddresses = 1;
    description->InterfaceType = InterfaceTypePCIBus;
    description->MaximumLength = 0xFFFFFE;
}

// ---------------------------------------------------------------------------
// Format negotiation

bool CWaveRTMiniport::offersSubFormat(const GUID& subFormat)
{
    for (uint32_t i = 0; i < m_streamEngine->GetNumOfSupportFormat(); ++i) {
        WaveFormatExtensible format{};
        if (NT_SUCCESS(m_streamEngine->GetSupportFormat(i, &format)) && format.SubFormat == subFormat)
            return true;
    }
    return false;
}

bool CWaveRTMiniport::findOffered(const WaveFormatExtensible& built, WaveFormatExtensible* offered)
{
    for (uint32_t i = 0; i < m_streamEngine->GetNumOfSupportFormat(); ++i) {
        WaveFormatExtensible format{};
        if (NT_SUCCESS(m_streamEngine->GetSupportFormat(i, &format)) && format.nChannels == built.nChannels
            && format.nSamplesPerSec == built.nSamplesPerSec
            && format.wValidBitsPerSample == built.wValidBitsPerSample && format.SubFormat == built.SubFormat) {
            *offered = format;
            return true;
        }
    }
    return false;
}

NTSTATUS CWaveRTMiniport::DataRangeIntersection(uint32_t, const KSDATARANGE* clientRange,
    const KSDATARANGE* ownRange, uint32_t outLength, void* resultFormat, uint32_t* resultLength)
{
    if (!clientRange || !ownRange || !resultLength || !m_streamEngine)
        return STATUS_INVALID_PARAMETER;
    if (!(clientRange->MajorFormat == KSDATAFORMAT_TYPE_AUDIO))
        return STATUS_NO_MATCH;
    if (!offersSubFormat(clientRange->SubFormat))
        return STATUS_NO_MATCH;
    if (clientRange->Specifier == KSDATAFORMAT_SPECIFIER_DSOUND)
        return STATUS_NOT_SUPPORTED;
    if (outLength == 0) {
        *resultLength = intersectionBytes;
        return STATUS_BUFFER_OVERFLOW;
    }
    if (outLength < intersectionBytes)
        return STATUS_BUFFER_TOO_SMALL;
    if (ownRange->FormatSize < sizeof(KSDATARANGE_AUDIO))
        return STATUS_NO_MATCH;
    const auto* own = reinterpret_cast<const KSDATARANGE_AUDIO*>(ownRange);
    KSDATAFORMAT header{};
    WaveFormatExtensible built{};
    built.wFormatTag = 0xFFFE;
    const bool clientSpecified = !(clientRange->Specifier == nullGuid);
    if (clientSpecified) {
        if (clientRange->FormatSize < sizeof(KSDATARANGE_AUDIO))
            return STATUS_INVALID_PARAMETER;
        const auto* client = reinterpret_cast<const KSDATARANGE_AUDIO*>(clientRange);
        if (client->MaximumSampleFrequency < own->MinimumSampleFrequency
            || own->MaximumSampleFrequency < client->MinimumSampleFrequency
            || client->MaximumBitsPerSample < own->MinimumBitsPerSample
            || own->MaximumBitsPerSample < client->MinimumBitsPerSample)
            return STATUS_NO_MATCH;
        if (!resultFormat)
            return STATUS_INVALID_PARAMETER;
        header = *clientRange;
        header.Specifier = KSDATAFORMAT_SPECIFIER_WAVEFORMATEX;
        built.nChannels = static_cast<uint16_t>(minimum(client->MaximumChannels, own->MaximumChannels));
        built.nSamplesPerSec = minimum(client->MaximumSampleFrequency, own->MaximumSampleFrequency);
        built.wValidBitsPerSample = static_cast<uint16_t>(minimum(client->MaximumBitsPerSample,
            own->MaximumBitsPerSample));
        built.SubFormat = clientRange->SubFormat;
    } else {
        if (!resultFormat)
            return STATUS_INVALID_PARAMETER;
        header = *ownRange;
        built.nChannels = static_cast<uint16_t>(own->MaximumChannels);
        built.nSamplesPerSec = own->MaximumSampleFrequency;
        built.wBitsPerSample = built.wValidBitsPerSample = static_cast<uint16_t>(own->MaximumBitsPerSample);
        built.nBlockAlign = static_cast<uint16_t>(built.nChannels * built.wBitsPerSample / 8);
        built.nAvgBytesPerSec = built.nSamplesPerSec * built.nBlockAlign;
        built.cbSize = 22;
        built.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    }
    WaveFormatExtensible offered{};
    if (!findOffered(built, &offered))
        return STATUS_NO_MATCH;
    header.FormatSize = intersectionBytes;
    header.Flags = 0;
    header.SampleSize = clientSpecified ? offered.nBlockAlign : 0;
    std::memcpy(resultFormat, &header, sizeof(header));
    std::memcpy(static_cast<uint8_t*>(resultFormat) + sizeof(header), &offered, sizeof(offered));
    *resultLength = intersectionBytes;
    return STATUS_SUCCESS;
}

NTSTATUS CWaveRTMiniport::ValidateDataFormat(const KSDATAFORMAT* format, WaveFormatExtensible* wave)
{
    if (!format || !wave || !m_streamEngine)
        return STATUS_INVALID_PARAMETER;
    if (format->FormatSize <= 81 || !(format->MajorFormat == KSDATAFORMAT_TYPE_AUDIO))
        return STATUS_INVALID_PARAMETER;
    uint32_t offset = 0;
    if (format->FormatSize == dataFormatHeaderBytes + waveFormatExBytes || format->FormatSize == intersectionBytes)
        offset = dataFormatHeaderBytes;
    else if (format->FormatSize == dataFormatHeaderBytes + 8 + waveFormatExBytes)
        offset = dataFormatHeaderBytes + 8;
    else
        return STATUS_INVALID_PARAMETER;
    // Only the bytes the format holds: a plain wave format has 18 of the 40.
    std::memset(wave, 0, sizeof(*wave));
    std::memcpy(wave, reinterpret_cast<const uint8_t*>(format) + offset,
        minimum(format->FormatSize - offset, sizeof(WaveFormatExtensible)));
    if (!NT_SUCCESS(m_streamEngine->ValidateFormat(wave)))
        return STATUS_INVALID_PARAMETER;
    if (!(format->Flags & KSDATAFORMAT_ATTRIBUTES))
        return STATUS_SUCCESS;
    // The attribute list follows the format at its size rounded up to 8.
    const uint8_t* list = reinterpret_cast<const uint8_t*>(format) + ((format->FormatSize + 7) & ~7u);
    KSMULTIPLE_ITEM header{};
    std::memcpy(&header, list, sizeof(header));
    if (header.Size < sizeof(KSMULTIPLE_ITEM))
        return STATUS_INVALID_PARAMETER;
    uint32_t at = sizeof(KSMULTIPLE_ITEM);
    for (uint32_t i = 0; i < header.Count; ++i) {
        if (header.Size - at < sizeof(KSATTRIBUTE))
            return STATUS_INVALID_PARAMETER;
        KSATTRIBUTE attribute{};
        std::memcpy(&attribute, list + at, sizeof(attribute));
        if (attribute.Size < sizeof(KSATTRIBUTE))
            return STATUS_INVALID_PARAMETER;
        if (!(attribute.Attribute == KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE))
            return STATUS_NOT_SUPPORTED;
        if (attribute.Size != sizeof(KSATTRIBUTE) + sizeof(GUID))
            return STATUS_INVALID_PARAMETER;
        const uint32_t step = (attribute.Size + 7) & ~7u;
        if (step > header.Size - at)
            break;
        at += step;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CWaveRTMiniport::NewStream(IMiniportWaveRTStream** stream, IPortWaveRTStream* portStream, uint32_t pin,
    bool capture, const KSDATAFORMAT* format)
{
    if (!stream || !portStream)
        return STATUS_INVALID_PARAMETER;
    *stream = nullptr;
    if (m_streamExists.load())
        return STATUS_INVALID_DEVICE_REQUEST;
    WaveFormatExtensible wave{};
    NTSTATUS status = ValidateDataFormat(format, &wave);
    if (!NT_SUCCESS(status))
        return status;
    auto* created = new (PoolType::NonPaged, poolTag()) CMiniWaveRTStream(nullptr);
    if (!created)
        return STATUS_INSUFFICIENT_RESOURCES;
    created->NonDelegatingAddRef();
    status = created->Init(this, portStream, pin, capture, format, m_streamEngine);
    if (!NT_SUCCESS(status)) {
        created->NonDelegatingRelease();
        return status;
    }
    *stream = static_cast<IMiniportWaveRTStreamNotification*>(created);
    return STATUS_SUCCESS;
}

void CWaveRTMiniport::StreamCreated()
{
    m_streamExists.store(1);
    if (++m_streamCount == 1)
        m_noStreamEvent.clear();
}

void CWaveRTMiniport::StreamGone()
{
    m_streamExists.store(0);
    if (--m_streamCount == 0)
        m_noStreamEvent.set();
}

// ---------------------------------------------------------------------------
// Modes, private interface, power, private property

NTSTATUS CWaveRTMiniport::GetModes(uint32_t pin, GUID* modes, uint32_t* count)
{
    if (pin != 0)
        return STATUS_NOT_SUPPORTED;
    if (!count)
        return STATUS_INVALID_PARAMETER;
    if (modes && *count == 0) {
        *count = 1;
        return STATUS_BUFFER_TOO_SMALL;
    }
    if (modes)
        modes[0] = AUDIO_SIGNALPROCESSINGMODE_DEFAULT;
    *count = 1;
    return STATUS_SUCCESS;
}

NTSTATUS CWaveRTMiniport::GetName(const char16_t** name)
{
    if (!name)
        return STATUS_INVALID_PARAMETER;
    *name = m_filterName;
    return STATUS_SUCCESS;
}

NTSTATUS CWaveRTMiniport::ResolvePin(uint32_t* value)
{
    if (!value || !m_streamEngine)
        return STATUS_SUCCESS;
    const uint32_t wantedType = m_streamEngine->IsCapture() ? NodeOutputTerminal : NodeInputTerminal;
    for (uint32_t i = 0; i < m_streamEngine->GetNumOfUnit(); ++i) {
        IAudioUnit* unit = nullptr;
        if (!NT_SUCCESS(m_streamEngine->GetUnit(i, &unit)) || unit->GetUnitType() != wantedType)
            continue;
        void* answered = nullptr;
        if (!NT_SUCCESS(unit->QueryInterface(IID_ITerminalUnit, &answered)))
            continue;
        auto* terminal = static_cast<ITerminalUnit*>(answered);
        uint32_t type = TOPOFTERMINALTYPEENUM;
        if (NT_SUCCESS(terminal->GetTerminalTypeCurrentValue(&type)) && type == TerminalStream)
            *value = unit->GetUnitId();
        terminal->Release();
    }
    return STATUS_SUCCESS;
}

void CWaveRTMiniport::PowerChangeNotify(uint32_t powerState)
{
    if (powerState != m_powerState && powerState >= 1 && powerState <= 4)
        m_powerState = powerState;
}

NTSTATUS CWaveRTMiniport::PropertyHandlerPrivate(PCPROPERTY_REQUEST* request)
{
    if (!request || !request->PropertyItem || !(*request->PropertyItem->Set == DriverPrivatePropertySet)
        || request->PropertyItem->Id != 1 || !request->MajorTarget)
        return STATUS_INVALID_DEVICE_REQUEST;
    void* answered = nullptr;
    if (!NT_SUCCESS(request->MajorTarget->QueryInterface(IID_IMiniportWaveRT, &answered)))
        return STATUS_INVALID_DEVICE_REQUEST;
    auto* self = static_cast<CWaveRTMiniport*>(static_cast<IMiniportWaveRT*>(answered));
    NTSTATUS status = STATUS_INVALID_DEVICE_REQUEST;
    if (request->Value && request->ValueSize >= privateValueBytes && self->m_deviceCommon) {
        status = self->m_deviceCommon->HandlePrivateProperty(self->m_endpointIndex, request->Value,
            static_cast<IMiniportWaveRT*>(self));
        if (NT_SUCCESS(status))
            request->ValueSize = privateValueBytes;
    }
    self->Release();
    return status;
}
