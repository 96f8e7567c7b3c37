#include "CUSBStream.h"

#include "KDispatcher.h"
#include "KPortClass.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {
struct FormatEntry
{
    WaveFormatExtensible format;
    uint8_t alternateSetting;
};

uint16_t subFormatTag(const WaveFormatExtensible& format)
{
    uint16_t tag = 0;
    std::memcpy(&tag, &format.SubFormat, sizeof(tag));
    return tag;
}

// The interface descriptor of the alternate setting and the end of the configuration.
const uint8_t* findInterface(IUsbDev* usb, uint8_t interfaceNumber, uint8_t alternateSetting, const uint8_t** end)
{
    const uint8_t* configuration = usb->GetConfigurationDescriptor();
    if (!configuration)
        return nullptr;
    auto* header = reinterpret_cast<USB_CONFIGURATION_DESCRIPTOR*>(const_cast<uint8_t*>(configuration));
    USB_INTERFACE_DESCRIPTOR* found
        = UsbParseConfigurationDescriptorEx(header, header, interfaceNumber, alternateSetting, 1, 2, -1);
    *end = configuration + (configuration[2] | configuration[3] << 8);
    return reinterpret_cast<const uint8_t*>(found);
}

// The first endpoint descriptor of the interface whose attributes pass the test.
template <typename Test>
const USB_ENDPOINT_DESCRIPTOR* findEndpoint(const uint8_t* interface, const uint8_t* end, Test test)
{
    if (!interface)
        return nullptr;
    const uint8_t endpoints = interface[4];
    uint8_t seen = 0;
    for (const uint8_t* at = interface + interface[0];
         seen < endpoints && at + 2 <= end && at[0] >= 2 && at + at[0] <= end && at[1] != USB_INTERFACE_DESCRIPTOR_TYPE;
         at += at[0]) {
        if (at[1] != USB_ENDPOINT_DESCRIPTOR_TYPE || at[0] < 7)
            continue;
        ++seen;
        const auto* endpoint = reinterpret_cast<const USB_ENDPOINT_DESCRIPTOR*>(at);
        if (test(*endpoint))
            return endpoint;
    }
    return nullptr;
}
} // namespace

CUSBStream::CUSBStream(IUnknown* outer, uint32_t version, uint8_t interfaceNumber, uint32_t terminalNodeId,
    uint32_t clockNodeId, uint32_t tag)
    : CStreamEngine(outer, interfaceNumber)
    , m_version(version)
    , m_interfaceNumber(interfaceNumber)
    , m_terminalNodeId(terminalNodeId)
    , m_clockNodeId(clockNodeId)
    , m_tag(tag)
{
}

CUSBStream::~CUSBStream()
{
    if (m_formatEntries) {
        void* item = nullptr;
        while (m_formatEntries->RemoveHead(&item))
            ExFreePoolWithTag(item, formatTag());
        delete m_formatEntries;
    }
    if (m_threadStarted) {
        // The thread ends before anything it uses is freed.
        m_threadStop.set();
        m_kick.set();
        KeWaitForSingleObject(m_thread, nullptr);
    }
    if (m_interfaceInfo)
        ExFreePoolWithTag(m_interfaceInfo, urbTag());
    if (m_ring)
        ExFreePoolWithTag(m_ring, m_version == 2 ? PoolTag("US20") : PoolTag("US10"));
    if (m_limiter) {
        m_limiter->FreeBuffers();
        m_limiter->~CDspLimiter();
        ExFreePoolWithTag(m_limiter, formatTag());
    }
}

NTSTATUS CUSBStream::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IAsioStream) {
        *object = static_cast<IAsioStream*>(this);
        static_cast<IAsioStream*>(this)->AddRef();
        return STATUS_SUCCESS;
    }
    if (iid == IID_IDrmContentForward) {
        *object = static_cast<IDrmContentForward*>(this);
        static_cast<IDrmContentForward*>(this)->AddRef();
        return STATUS_SUCCESS;
    }
    return CStreamEngine::NonDelegatingQueryInterface(iid, object);
}

NTSTATUS CUSBStream::Init(uint32_t capture, IDeviceCommon* hal, uint32_t period)
{
    if (!hal)
        return STATUS_INVALID_PARAMETER;
    NTSTATUS status = CStreamEngine::Init(capture, period);
    if (!NT_SUCCESS(status))
        return status;
    if (!m_formatEntries) {
        m_formatEntries = new (PoolType::NonPaged, m_tag) CObjectList;
        if (!m_formatEntries)
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    if (!m_notifyObject) {
        char name[64];
        std::snprintf(name, sizeof(name), "\\Callback\\CyclicControlAddr%p", static_cast<void*>(this));
        status = KNamedCallback::open(name, true, &m_notifyObject);
        if (!NT_SUCCESS(status))
            return status;
    }
    if (!m_threadStarted) {
        if (!m_thread.start(&CUSBStream::threadRoutine, this)) {
            m_notifyObject = nullptr;
            return STATUS_INSUFFICIENT_RESOURCES;
        }
        m_threadStarted = true;
        // Raised to the top first, then to where the recovery runs.
        KeSetPriorityThread(&m_thread, 31);
        KeSetPriorityThread(&m_thread, streamThreadPriority);
    }
    m_hal = hal;
    m_deviceGone = false;
    if (!m_limiter) {
        void* memory = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(CDspLimiter), formatTag());
        if (memory) {
            m_limiter = new (memory) CDspLimiter;
            if (m_limiter->AllocateBuffers()) {
                m_limiter->SetMode(0);
                m_limiter->SetGain(1.0f);
                m_limiter->SetCeiling(1.0f);
            } else {
                // The stream runs without limiting.
                m_limiter->FreeBuffers();
                m_limiter->~CDspLimiter();
                ExFreePoolWithTag(memory, formatTag());
                m_limiter = nullptr;
            }
        }
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::InsertWaveFormat(const WaveFormatExtensible* format, uint8_t alternateSetting)
{
    if (!format || !m_formatEntries)
        return STATUS_INVALID_PARAMETER;
    auto* entry
        = static_cast<FormatEntry*>(ExAllocatePoolWithTag(PoolType::Paged, sizeof(FormatEntry), formatTag()));
    if (!entry)
        return STATUS_INSUFFICIENT_RESOURCES;
    const NTSTATUS status = AddFormat(format);
    if (!NT_SUCCESS(status)) {
        ExFreePoolWithTag(entry, formatTag());
        return status;
    }
    entry->format = *format;
    entry->alternateSetting = alternateSetting;
    if (!m_formatEntries->AddTail(entry)) {
        ExFreePoolWithTag(entry, formatTag());
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    return STATUS_SUCCESS;
}

uint8_t CUSBStream::formatAlternateSetting(uint32_t index) const
{
    void* item = nullptr;
    if (!m_formatEntries || !m_formatEntries->GetAt(index, &item))
        return 0xFF;
    return static_cast<FormatEntry*>(item)->alternateSetting;
}

NTSTATUS CUSBStream::FindAlternateSetting(const WaveFormatExtensible* format, uint8_t* alternateSetting)
{
    if (!alternateSetting || !format || !m_formatEntries)
        return STATUS_INVALID_PARAMETER;
    for (CObjectList::Position at = m_formatEntries->GetHeadPosition(); at; at = at->next) {
        const auto* entry = static_cast<const FormatEntry*>(at->item);
        bool match;
        if (format->wFormatTag == 0xFFFE) {
            size_t compared = 18u + format->cbSize;
            if (compared > sizeof(WaveFormatExtensible))
                compared = sizeof(WaveFormatExtensible);
            match = std::memcmp(&entry->format, format, compared) == 0;
        } else {
            match = entry->format.nChannels == format->nChannels
                && entry->format.nSamplesPerSec == format->nSamplesPerSec
                && entry->format.wBitsPerSample == format->wBitsPerSample
                && subFormatTag(entry->format) == format->wFormatTag;
        }
        if (match) {
            *alternateSetting = entry->alternateSetting;
            return STATUS_SUCCESS;
        }
    }
    return STATUS_INVALID_PARAMETER;
}

bool CUSBStream::CanCarryRate(uint8_t alternateSetting, uint32_t rate, uint32_t blockAlign)
{
    if (!IsAlternateSettingValid(alternateSetting, rate))
        return false;
    IUsbDev* usb = usbDevice();
    if (!usb)
        return false;
    const uint8_t* end = nullptr;
    const uint8_t* interface = findInterface(usb, m_interfaceNumber, alternateSetting, &end);
    const uint32_t perSecond = usb->IsHighSpeed() ? 8000 : 1000;
    const USB_ENDPOINT_DESCRIPTOR* endpoint
        = findEndpoint(interface, end, [](const USB_ENDPOINT_DESCRIPTOR& e) { return (e.bmAttributes & 0x3) == 1; });
    bool carries = false;
    if (endpoint) {
        const uint32_t packet = endpoint->wMaxPacketSize & 0x7FF;
        const uint64_t needed = (static_cast<uint64_t>(rate) + perSecond - 1) / perSecond * blockAlign;
        carries = packet >= needed;
    }
    usb->Release();
    return carries;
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

NTSTATUS CUSBStream::ForwardContent(uint32_t contentId, const DRMRIGHTS*)
{
    void* answered = nullptr;
    const NTSTATUS queried = m_hal ? m_hal->QueryInterface(IID_IUsbDev, &answered) : STATUS_UNSUCCESSFUL;
    if (!NT_SUCCESS(queried))
        return queried;
    auto* usb = static_cast<IUsbDev*>(answered);
    DRMFORWARD forward{};
    forward.DeviceObject = usb->GetLowerDevice();
    if (const USBD_PIPE_INFORMATION* data = m_interfaceInfo ? pipe(m_dataPipe) : nullptr) {
        forward.FileObject = data->PipeHandle;
        forward.Context = data->PipeHandle;
    }
    usb->Release();
    return PcForwardContentToDeviceObject(contentId, nullptr, &forward);
}

IUsbDev* CUSBStream::usbDevice()
{
    void* answered = nullptr;
    if (!m_hal || !NT_SUCCESS(m_hal->QueryInterface(IID_IUsbDev, &answered)))
        return nullptr;
    return static_cast<IUsbDev*>(answered);
}

NTSTATUS CUSBStream::GetPacketsPerMillisecond(uint8_t alternateSetting, uint32_t* packets)
{
    IUsbDev* usb = usbDevice();
    if (!usb)
        return STATUS_UNSUCCESSFUL;
    const uint8_t* end = nullptr;
    const uint8_t* interface = findInterface(usb, m_interfaceNumber, alternateSetting, &end);
    // The first isochronous data endpoint (not a feedback endpoint).
    const USB_ENDPOINT_DESCRIPTOR* endpoint = findEndpoint(interface, end,
        [](const USB_ENDPOINT_DESCRIPTOR& e) { return (e.bmAttributes & 0x3) == 1 && (e.bmAttributes & 0x30) == 0; });
    NTSTATUS status = STATUS_SUCCESS;
    *packets = 1;
    if (usb->IsHighSpeed() && endpoint) {
        // 8 >> (bInterval - 1) is a packet every 2^(bInterval-1) microframes;
        // 0 or above 4 would shift by a negative count or give no packet per millisecond.
        if (endpoint->bInterval < 1 || endpoint->bInterval > 4)
            status = STATUS_NOT_SUPPORTED;
        else
            *packets = 8u >> (endpoint->bInterval - 1);
    }
    usb->Release();
    return status;
}

uint32_t CUSBStream::FirstEndpointMaxPacket(uint8_t alternateSetting)
{
    IUsbDev* usb = usbDevice();
    if (!usb)
        return 0;
    const uint8_t* end = nullptr;
    const uint8_t* interface = findInterface(usb, m_interfaceNumber, alternateSetting, &end);
    const USB_ENDPOINT_DESCRIPTOR* endpoint
        = findEndpoint(interface, end, [](const USB_ENDPOINT_DESCRIPTOR&) { return true; });
    const uint32_t size = endpoint ? endpoint->wMaxPacketSize & 0x7FF : 0;
    usb->Release();
    return size;
}

uint32_t CUSBStream::GetCurrentFrame()
{
    IUsbDev* usb = usbDevice();
    uint32_t frame = 0;
    if (usb) {
        usb->GetCurrentFrame(&frame);
        usb->Release();
    }
    return frame;
}

void CUSBStream::CheckStartFrame()
{
    const uint32_t current = GetCurrentFrame();
    if (m_nextStartFrame < current + 10)
        m_nextStartFrame = current + 10;
}
