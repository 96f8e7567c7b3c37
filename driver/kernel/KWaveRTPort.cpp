#include "KWaveRTPort.h"

#include "KFilterProperty.h"
#include "KWaveRTPin.h"
#include "KernelPool.h"

#include <new>

KWaveRTPort::KWaveRTPort() = default;

KWaveRTPort::~KWaveRTPort()
{
    closeAll();
    if (m_miniport)
        m_miniport->Release();
}

NTSTATUS KWaveRTPort::QueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown || iid == IID_IPort || iid == IID_IPortWaveRT) {
        *object = static_cast<IPort*>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    *object = nullptr;
    return STATUS_INVALID_PARAMETER;
}

uint32_t KWaveRTPort::AddRef()
{
    return ++m_references;
}

uint32_t KWaveRTPort::Release()
{
    const uint32_t left = --m_references;
    if (left == 0) {
        this->~KWaveRTPort();
        ExFreePoolWithTag(this, poolTag());
    }
    return left;
}

NTSTATUS KWaveRTPort::Init(KDeviceObject* device, KIrp*, IUnknown* miniport, IUnknown* adapter,
    KResourceList* resources)
{
    if (!device || !miniport)
        return STATUS_INVALID_PARAMETER;
    return PcInitMiniport(this, IID_IMiniportWaveRT, miniport, adapter, resources, &m_miniport);
}

KWaveRTPort* KWaveRTPort::of(IUnknown* port)
{
    void* answered = nullptr;
    if (!port || !NT_SUCCESS(port->QueryInterface(IID_IPortWaveRT, &answered)))
        return nullptr;
    auto* self = static_cast<KWaveRTPort*>(static_cast<IPort*>(answered));
    self->Release();
    return self;
}

void KWaveRTPort::close(IUnknown* port)
{
    KWaveRTPort* self = of(port);
    if (!self)
        return;
    self->closeAll();
    IUnknown* miniport = nullptr;
    {
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_closed = true;
        miniport = self->m_miniport;
        self->m_miniport = nullptr;
    }
    if (miniport)
        miniport->Release();
}

void KWaveRTPort::closeAll()
{
    std::vector<KWaveRTPin*> pins;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        pins.swap(m_pins);
    }
    for (KWaveRTPin* pin : pins) {
        pin->close();
        pin->Release();
    }
}

const PCFILTER_DESCRIPTOR* KWaveRTPort::description()
{
    if (!m_miniport)
        return nullptr;
    void* answered = nullptr;
    if (!NT_SUCCESS(m_miniport->QueryInterface(IID_IMiniportWaveRT, &answered)))
        return nullptr;
    auto* wave = static_cast<IMiniportWaveRT*>(answered);
    const PCFILTER_DESCRIPTOR* found = nullptr;
    if (!NT_SUCCESS(wave->GetDescription(&found)))
        found = nullptr;
    wave->Release();
    return found;
}

NTSTATUS KWaveRTPort::property(uint32_t node, const GUID& set, uint32_t id, uint32_t verb, void* instance,
    uint32_t instanceSize, void* value, uint32_t* valueSize)
{
    return KFilterProperty(description(), m_miniport, node, set, id, verb, instance, instanceSize, value, valueSize);
}

NTSTATUS KWaveRTPort::openStream(uint32_t pin, const KSDATARANGE* clientRange, KWaveRTPin** opened)
{
    if (!opened || !clientRange)
        return STATUS_INVALID_PARAMETER;
    *opened = nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    const PCFILTER_DESCRIPTOR* filter = m_closed ? nullptr : description();
    if (!filter || pin >= filter->PinCount)
        return STATUS_INVALID_DEVICE_REQUEST;
    void* answered = nullptr;
    NTSTATUS status = m_miniport->QueryInterface(IID_IMiniportWaveRT, &answered);
    if (!NT_SUCCESS(status))
        return status;
    auto* wave = static_cast<IMiniportWaveRT*>(answered);
    const KSPIN_DESCRIPTOR& descriptor = filter->Pins[pin].KsPinDescriptor;
    std::vector<uint8_t> format;
    status = STATUS_NO_MATCH;
    for (uint32_t i = 0; i < descriptor.DataRangesCount && status == STATUS_NO_MATCH; ++i) {
        const KSDATARANGE* own = descriptor.DataRanges[i];
        // The attribute lists that follow ranges are not ranges.
        if (i > 0 && (descriptor.DataRanges[i - 1]->Flags & KSDATARANGE_ATTRIBUTES))
            continue;
        uint32_t needed = 0;
        status = wave->DataRangeIntersection(pin, clientRange, own, 0, nullptr, &needed);
        if (status != STATUS_BUFFER_OVERFLOW)
            continue;
        format.assign(needed, 0);
        status = wave->DataRangeIntersection(pin, clientRange, own, needed, format.data(), &needed);
        if (NT_SUCCESS(status))
            format.resize(needed);
    }
    const bool capture = descriptor.DataFlow == KSPIN_DATAFLOW_OUT;
    KPortWaveRTStream* portStream = nullptr;
    if (NT_SUCCESS(status))
        status = KPortWaveRTStream::create(&portStream);
    IMiniportWaveRTStream* created = nullptr;
    if (NT_SUCCESS(status))
        status = wave->NewStream(&created, portStream, pin, capture,
            reinterpret_cast<const KSDATAFORMAT*>(format.data()));
    wave->Release();
    IMiniportWaveRTStreamNotification* stream = nullptr;
    if (NT_SUCCESS(status)) {
        status = created->QueryInterface(IID_IMiniportWaveRTStreamNotification, &answered);
        stream = NT_SUCCESS(status) ? static_cast<IMiniportWaveRTStreamNotification*>(answered) : nullptr;
        created->Release();
    }
    KWaveRTPin* made = nullptr;
    if (NT_SUCCESS(status)) {
        made = KWaveRTPin::create(stream, portStream, format, capture);
        if (!made)
            status = STATUS_INSUFFICIENT_RESOURCES;
    }
    if (stream)
        stream->Release();
    if (portStream)
        portStream->Release();
    if (!NT_SUCCESS(status))
        return status;
    made->AddRef();
    m_pins.push_back(made);
    *opened = made;
    return STATUS_SUCCESS;
}

size_t KWaveRTPort::openStreams() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    size_t open = 0;
    for (KWaveRTPin* pin : m_pins)
        open += pin->closed() ? 0 : 1;
    return open;
}
