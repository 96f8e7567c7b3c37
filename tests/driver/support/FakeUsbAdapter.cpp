/*
 * Builds the hardware class for a configuration held in memory: it finds the AudioControl
 * interface, gathers the selection facts, lets HalSelectionTable pick a row and calls that row's
 * factory with itself as the outer object. The interfaces of the created class are cached and
 * answered through this adapter's own query, so a client sees one object. Until UsbCreateUSBHal
 * has run, directly or through start, queries for them are refused.
 */
#include "FakeUsbAdapter.h"

namespace {
// The first interface descriptor of class 1 (audio), subclass 1
// (AudioControl): its offset, or -1.
int findAudioControlInterface(const std::vector<uint8_t>& configuration)
{
    size_t offset = 0;
    while (offset + 2 <= configuration.size()) {
        const uint8_t length = configuration[offset];
        // A length below 2 would stall the walk and one past the end would read outside the data,
        // so either ends the search.
        if (length < 2 || offset + length > configuration.size())
            return -1;
        // The length is tested before bytes 5 and 6, the class and subclass, are read, which keeps
        // the reads within the descriptor.
        if (configuration[offset + 1] == 4 && length >= 9 && configuration[offset + 5] == 1
            && configuration[offset + 6] == 1)
            return static_cast<int>(offset);
        offset += length;
    }
    return -1;
}
} // namespace

FakeUsbAdapter* FakeUsbAdapter::create(std::vector<uint8_t> configuration, uint16_t vendorId, uint16_t productId)
{
    auto* adapter = new (PoolType::NonPaged, poolTag()) FakeUsbAdapter(std::move(configuration), vendorId, productId);
    if (adapter)
        adapter->NonDelegatingAddRef();
    return adapter;
}

FakeUsbAdapter::FakeUsbAdapter(std::vector<uint8_t> configuration, uint16_t vendorId, uint16_t productId)
    : CUnknown(nullptr)
    , m_configuration(std::move(configuration))
    , m_vendorId(vendorId)
    , m_productId(productId)
{
}

FakeUsbAdapter::~FakeUsbAdapter()
{
    // The inner object's own count is released, since a plain Release would go to this adapter,
    // already being destroyed. The cached interface pointers hold no references and need no
    // release.
    if (m_hal)
        m_hal->NonDelegatingRelease();
}

NTSTATUS FakeUsbAdapter::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IUsbDev))
        *object = static_cast<IUsbDev*>(this);
    else if (IsEqualGUID(iid, IID_IDeviceCommon) && m_halCommon)
        *object = m_halCommon;
    else if (IsEqualGUID(iid, IID_IAudioHal) && m_halAudio)
        *object = m_halAudio;
    else
        return STATUS_INVALID_PARAMETER;
    // The reference goes to the adapter even for a cached inner interface, because an aggregated
    // interface's Release comes back to its outer object.
    NonDelegatingAddRef();
    return STATUS_SUCCESS;
}

const uint8_t* FakeUsbAdapter::GetConfigurationDescriptor()
{
    // Data too short for the 9-byte configuration header is answered with null.
    return m_configuration.size() >= 9 ? m_configuration.data() : nullptr;
}

NTSTATUS FakeUsbAdapter::SetPresent(uint32_t present)
{
    m_present = present != 0;
    return STATUS_SUCCESS;
}

NTSTATUS FakeUsbAdapter::GetCurrentFrame(uint32_t* frame)
{
    if (frame)
        *frame = 0;
    return STATUS_SUCCESS;
}

NTSTATUS FakeUsbAdapter::UsbCreateUSBHal()
{
    const int audioControl = findAudioControlInterface(m_configuration);
    if (audioControl < 0)
        return STATUS_UNSUCCESSFUL;
    // The search accepted only a descriptor of at least 9 bytes, so offsets 2 (number) and 7
    // (protocol) are in range.
    m_audioControlInterface = m_configuration[audioControl + 2];
    HalSelectionFacts facts{};
    facts.vendorId = m_vendorId;
    facts.productId = m_productId;
    facts.audioControlProtocol = m_configuration[audioControl + 7];
    facts.audioControlInterface = m_audioControlInterface;
    // Points into m_marker, which must stay unchanged while the facts are in use.
    facts.marker = m_marker.empty() ? nullptr : m_marker.c_str();
    facts.hasChipCode = m_hasChipCode;
    facts.chipCode = m_chipCode;

    NTSTATUS status = STATUS_SUCCESS;
    const HalSelectionRow* row = HalSelectionTable::current().choose(facts, &status);
    if (!row)
        return STATUS_UNSUCCESSFUL;
    // A row without a factory stands for a refusal and carries its own status.
    if (!row->factory)
        return row->failure;
    status = row->factory(&m_hal, static_cast<IUsbDev*>(this), facts);
    if (!NT_SUCCESS(status))
        return status;
    // Each answer of the aggregated class adds a reference to its outer object,
    // this adapter, which would then never be freed: one is given back per answer.
    void* answer = nullptr;
    status = m_hal->NonDelegatingQueryInterface(IID_IDeviceCommon, &answer);
    if (!NT_SUCCESS(status))
        return status;
    m_halCommon = static_cast<IDeviceCommon*>(answer);
    NonDelegatingRelease();
    // This interface is optional: without it m_halAudio stays null and later queries for it are
    // refused.
    if (NT_SUCCESS(m_hal->NonDelegatingQueryInterface(IID_IAudioHal, &answer))) {
        m_halAudio = static_cast<IAudioHal*>(answer);
        NonDelegatingRelease();
    }
    // This status is the result of the whole call, so a class without power management makes start
    // return before Init.
    status = m_hal->NonDelegatingQueryInterface(IID_IAdapterPowerManagement, &answer);
    if (NT_SUCCESS(status)) {
        m_halPower = static_cast<IAdapterPowerManagement*>(answer);
        NonDelegatingRelease();
    }
    return status;
}

NTSTATUS FakeUsbAdapter::start(KDeviceObject* deviceObject)
{
    NTSTATUS status = UsbCreateUSBHal();
    if (NT_SUCCESS(status))
        status = m_halCommon->Init(nullptr, deviceObject, nullptr, nullptr);
    return status;
}
