// The adapter's start: the descriptors, the configuration, the bus
// interface, the hardware class, the device's names and the ASIO settings.
#include "CIniFile.h"
#include "CUSBDev.h"
#include "DriverSettings.h"
#include "HalSelectionTable.h"
#include "KDeviceObject.h"

#include <cstring>

namespace {
// The device property set of the friendly name (14) and the manufacturer (13).
constexpr GUID devicePropertySet = MakeGuid("A45C254E-DF1C-4EFD-8020-67D146A850E0");
constexpr uint32_t propertyFriendlyName = 14;
constexpr uint32_t propertyManufacturer = 13;
constexpr uint16_t englishUs = 0x0409;
constexpr uint32_t stringBufferBytes = 260;
// The published names keep at most this many characters (the zero included).
constexpr uint32_t publishedNameCharacters = 50;
constexpr uint32_t lastInterfaceNumber = 255;
// The marker string is read into this many bytes.
constexpr uint32_t markerBytes = 104;

// The USB audio identifier forms: a base identifier whose first field is
// offset by the USB vendor or product identifier.
constexpr GUID usbAudioManufacturerBase = MakeGuid("FC575048-2E08-463B-A179-9FC28B0DAB9A");
constexpr GUID usbAudioProductBase = MakeGuid("5E6AF8AB-3F4A-4D45-B5D4-9E10DD3DB7A1");

NTSTATUS getDescriptor(CUSBDev* adapter, uint8_t type, uint8_t index, uint16_t language, void* buffer,
    uint32_t length, uint32_t* received)
{
    *received = 0;
    auto* urb = static_cast<URB*>(ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(URB), CUSBDev::urbTag()));
    if (!urb)
        return STATUS_INSUFFICIENT_RESOURCES;
    UsbBuildGetDescriptorRequest(urb, sizeof(URB_CONTROL_DESCRIPTOR_REQUEST), type, index, language, buffer, length);
    const NTSTATUS status = adapter->SubmitUrb(urb);
    if (NT_SUCCESS(status)) {
        const uint32_t arrived = urb->UrbControlDescriptorRequest.TransferBufferLength;
        *received = arrived <= length ? arrived : length;
    }
    ExFreePoolWithTag(urb, CUSBDev::urbTag());
    return status;
}

struct AsioDepthRow
{
    uint16_t vendorId;
    uint16_t productId; // 0: every product of the vendor
    uint32_t depth;
    bool written;
};
// The devices whose ASIO sample type is not 16 by default.
constexpr AsioDepthRow asioDepths[] = {
    {0x0B05, 0x17F3, 17, true},
    {0x30BE, 0x0101, 17, true},
    {0x30BE, 0, 16, false},
    {0x0B05, 0x17A8, 27, true},
    {0x0B05, 0x17CD, 27, true},
    {0x1043, 0x8592, 27, true},
    {0x1043, 0x8593, 27, true},
};
} // namespace

NTSTATUS CUSBDev::Init(KResourceList* resources, KDeviceObject* deviceObject, KDeviceObject* lowerDevice,
    KDeviceObject* physicalDevice)
{
    m_present = 1;
    m_device = deviceObject;
    CIniFile::ApplyAtDeviceStart(deviceObject);
    m_idleDoneEvent.set();
    m_powerUpEvent.set();
    m_workItemDoneEvent.set();

    const NTSTATUS status = CHalBase::Init(resources, deviceObject, lowerDevice, physicalDevice);

    uint32_t enabled = 0;
    if (!NT_SUCCESS(ReadDeviceKeyValue(deviceObject, "SelectiveSuspendEnabled", sizeof(enabled), &enabled)))
        enabled = 0;
    m_selectiveSuspendEnabled = enabled != 0 ? 1 : 0;
    m_idleRefs = 0;
    m_activeStreams = 0;
    m_busyCount = 1;
    if (NT_SUCCESS(status) && m_selectiveSuspendEnabled && m_suspendAllowed)
        m_idleTimer.set(idleDue, idlePeriod, &m_idleDpc);
    return status;
}

NTSTATUS CUSBDev::ProbHW()
{
    KDeviceObject* device = GetDeviceObject();
    m_irpStackSize = static_cast<int8_t>((device ? device->StackSize : 1) + 1);
    NTSTATUS status = ReadDescriptors();
    if (NT_SUCCESS(status))
        status = SelectConfiguration();
    if (NT_SUCCESS(status))
        status = QueryBusInterface();
    if (NT_SUCCESS(status))
        status = UsbCreateUSBHal();
    if (NT_SUCCESS(status))
        status = m_halCommon->Init(nullptr, device, lowerDevice(), physicalDevice());
    if (!NT_SUCCESS(status))
        return status;
    PublishStringProperties();
    readAsioSettings();
    return m_asioChannels ? STATUS_SUCCESS : STATUS_INSUFFICIENT_RESOURCES;
}

NTSTATUS CUSBDev::ReadDescriptors()
{
    USB_DEVICE_DESCRIPTOR deviceDescriptor{};
    uint32_t received = 0;
    NTSTATUS status = getDescriptor(this, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, &deviceDescriptor,
        sizeof(deviceDescriptor), &received);
    if (!NT_SUCCESS(status))
        return status;
    if (received < sizeof(deviceDescriptor))
        return STATUS_UNSUCCESSFUL;
    m_vendorId = deviceDescriptor.idVendor;
    m_productId = deviceDescriptor.idProduct;
    m_manufacturerIndex = deviceDescriptor.iManufacturer;
    m_productIndex = deviceDescriptor.iProduct;

    USB_CONFIGURATION_DESCRIPTOR head{};
    status = getDescriptor(this, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, &head, sizeof(head), &received);
    if (!NT_SUCCESS(status))
        return status;
    const uint32_t total = head.wTotalLength;
    if (received < sizeof(head) || total < sizeof(head))
        return STATUS_UNSUCCESSFUL;
    auto* whole = static_cast<USB_CONFIGURATION_DESCRIPTOR*>(
        ExAllocatePoolWithTag(PoolType::NonPaged, total, descriptorTag()));
    if (!whole)
        return STATUS_INSUFFICIENT_RESOURCES;
    status = getDescriptor(this, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, whole, total, &received);
    if (NT_SUCCESS(status) && received < total)
        status = STATUS_UNSUCCESSFUL; // the device sent less than it announced
    if (!NT_SUCCESS(status)) {
        ExFreePoolWithTag(whole, descriptorTag());
        return status;
    }
    // What arrived is what every later walk may read, whatever the second copy claims.
    whole->wTotalLength = static_cast<uint16_t>(total);
    if (m_configurationDescriptor)
        ExFreePoolWithTag(m_configurationDescriptor, descriptorTag());
    m_configurationDescriptor = whole;
    m_configurationLength = total;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::SelectConfiguration()
{
    USB_CONFIGURATION_DESCRIPTOR* configuration = m_configurationDescriptor;
    if (!configuration)
        return STATUS_UNSUCCESSFUL;
    const uint32_t declared = configuration->bNumInterfaces;
    auto* list = static_cast<USBD_INTERFACE_LIST_ENTRY*>(ExAllocatePoolWithTag(PoolType::NonPaged,
        (declared + 1) * sizeof(USBD_INTERFACE_LIST_ENTRY), descriptorTag()));
    if (!list)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memset(list, 0, (declared + 1) * sizeof(USBD_INTERFACE_LIST_ENTRY));
    uint32_t found = 0;
    for (uint32_t number = 0; found < declared; ++number) {
        if (number > lastInterfaceNumber) {
            // Interface numbers are bytes: the configuration declares more than it holds.
            ExFreePoolWithTag(list, descriptorTag());
            return STATUS_UNSUCCESSFUL;
        }
        USB_INTERFACE_DESCRIPTOR* descriptor = UsbParseConfigurationDescriptorEx(configuration, configuration,
            static_cast<int>(number), 0, -1, -1, -1);
        if (descriptor)
            list[found++].InterfaceDescriptor = descriptor;
    }
    URB* urb = UsbCreateConfigurationRequest(configuration, list, descriptorTag());
    if (!urb) {
        ExFreePoolWithTag(list, descriptorTag());
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    if (found > 0) {
        USBD_INTERFACE_INFORMATION* first = list[0].Interface;
        for (uint32_t pipe = 0; pipe < first->NumberOfPipes; ++pipe) {
            UsbdInterfacePipe(first, pipe)->MaximumTransferSize = 0xFFFFFFFF;
            UsbdInterfacePipe(first, pipe)->PipeFlags = 0;
        }
    }
    NTSTATUS status = SubmitUrb(urb);
    if (NT_SUCCESS(status)) {
        auto** infos = static_cast<USBD_INTERFACE_INFORMATION**>(ExAllocatePoolWithTag(PoolType::NonPaged,
            (found ? found : 1) * sizeof(USBD_INTERFACE_INFORMATION*), descriptorTag()));
        if (!infos)
            status = STATUS_INSUFFICIENT_RESOURCES;
        for (uint32_t i = 0; infos && i < found; ++i)
            infos[i] = nullptr;
        for (uint32_t i = 0; NT_SUCCESS(status) && i < found; ++i) {
            // The record as the request was built: a bus that claims more pipes
            // than there was room for is not followed past it.
            const uint32_t pipes = list[i].InterfaceDescriptor->bNumEndpoints;
            const size_t length = UsbdInterfaceSize(pipes);
            infos[i] = static_cast<USBD_INTERFACE_INFORMATION*>(
                ExAllocatePoolWithTag(PoolType::NonPaged, length + sizeof(USBD_PIPE_INFORMATION), descriptorTag()));
            if (!infos[i]) {
                status = STATUS_INSUFFICIENT_RESOURCES;
                break;
            }
            std::memset(infos[i], 0, length + sizeof(USBD_PIPE_INFORMATION));
            std::memcpy(infos[i], list[i].Interface, length);
            infos[i]->Length = static_cast<uint16_t>(length);
            if (infos[i]->NumberOfPipes > pipes)
                infos[i]->NumberOfPipes = pipes;
        }
        if (NT_SUCCESS(status)) {
            freeInterfaceInfos();
            m_interfaceInfos = infos;
            m_interfaceCount = found;
            m_configurationHandle = urb->UrbSelectConfiguration.ConfigurationHandle;
        } else if (infos) {
            for (uint32_t i = 0; i < found; ++i)
                if (infos[i])
                    ExFreePoolWithTag(infos[i], descriptorTag());
            ExFreePoolWithTag(infos, descriptorTag());
        }
    }
    ExFreePoolWithTag(urb, descriptorTag());
    ExFreePoolWithTag(list, descriptorTag());
    return status;
}

namespace {
struct QueryWait
{
    KEvent done;
};
NTSTATUS queryDone(KDeviceObject*, KIrp*, void* context)
{
    static_cast<QueryWait*>(context)->done.set();
    return STATUS_MORE_PROCESSING_REQUIRED;
}
} // namespace

NTSTATUS CUSBDev::QueryBusInterface()
{
    KIrp* irp = AllocateIrp();
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    QueryWait wait;
    irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
    KIoStackLocation* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_PNP;
    next->MinorFunction = IRP_MN_QUERY_INTERFACE;
    next->QueryInterface.InterfaceType = &USB_BUS_INTERFACE_USBDI_GUID;
    next->QueryInterface.Size = sizeof(USB_BUS_INTERFACE_USBDI_V1);
    next->QueryInterface.Version = USB_BUSIF_USBDI_VERSION_1;
    next->QueryInterface.Interface = &m_busInterface.Head;
    IoSetCompletionRoutine(irp, queryDone, &wait, true, true, true);
    CallLowerDriver(irp);
    KeWaitForSingleObject(wait.done, nullptr);
    const NTSTATUS status = irp->IoStatus.Status;
    IoFreeIrp(irp);
    if (!NT_SUCCESS(status) || !m_busInterface.Head.Context) {
        std::memset(&m_busInterface, 0, sizeof(m_busInterface));
        return STATUS_UNSUCCESSFUL;
    }
    m_highSpeed = m_busInterface.IsDeviceHighSpeed && m_busInterface.IsDeviceHighSpeed(m_busInterface.Head.Context)
        ? 1
        : 0;
    return STATUS_SUCCESS;
}

bool CUSBDev::ReadString(uint8_t index, char16_t* text, uint32_t maxCharacters, uint32_t* characters)
{
    *characters = 0;
    auto* buffer = static_cast<uint8_t*>(ExAllocatePoolWithTag(PoolType::NonPaged, stringBufferBytes, descriptorTag()));
    if (!buffer)
        return false;
    std::memset(buffer, 0, stringBufferBytes);
    uint32_t received = 0;
    const NTSTATUS status = getDescriptor(this, USB_STRING_DESCRIPTOR_TYPE, index, englishUs, buffer,
        stringBufferBytes, &received);
    bool ok = NT_SUCCESS(status) && received >= 2;
    if (ok) {
        // The smaller of what the descriptor says and what arrived.
        const uint32_t bytes = buffer[0] < received ? buffer[0] : received;
        uint32_t count = bytes >= 2 ? (bytes - 2) / 2 : 0;
        while (count > 0 && (buffer[2 + 2 * (count - 1)] == ' ' && buffer[3 + 2 * (count - 1)] == 0))
            --count;
        if (count > maxCharacters)
            count = maxCharacters;
        for (uint32_t i = 0; i < count; ++i)
            text[i] = static_cast<char16_t>(buffer[2 + 2 * i] | buffer[3 + 2 * i] << 8);
        *characters = count;
    }
    ExFreePoolWithTag(buffer, descriptorTag());
    return ok;
}

NTSTATUS CUSBDev::PublishStringProperties()
{
    KDeviceObject* device = GetDeviceObject();
    char16_t name[publishedNameCharacters];
    uint32_t count = 0;
    if (m_productIndex != 0 && ReadString(m_productIndex, name, publishedNameCharacters - 1, &count)) {
        name[count] = 0;
        SetDevicePropertyString(physicalDevice() ? physicalDevice() : device,
            {devicePropertySet, propertyFriendlyName}, name, (count + 1) * sizeof(char16_t));
    }
    const bool manufacturerWanted = m_vendorId == 0x0D8C
        ? (m_productId == 0x0067 || m_productId == 0x0068 || m_productId == 0x0161)
        : m_manufacturerIndex != 0;
    if (manufacturerWanted && ReadString(m_manufacturerIndex, name, publishedNameCharacters - 1, &count)) {
        name[count] = 0;
        SetDevicePropertyString(physicalDevice() ? physicalDevice() : device,
            {devicePropertySet, propertyManufacturer}, name, (count + 1) * sizeof(char16_t));
    }
    return STATUS_SUCCESS;
}

void CUSBDev::runRegisterSteps()
{
    // Read 4 bytes with request 0x90, write request 0x91 (value 0, index
    // 0x100, no data), read again; what they answer does not change the choice.
    uint8_t answer[4] = {};
    uint32_t length = sizeof(answer);
    VendorRequest(0x90, 0, 0, true, answer, &length);
    VendorRequest(0x91, 0, 0x100, false, nullptr, nullptr);
    length = sizeof(answer);
    VendorRequest(0x90, 0, 0, true, answer, &length);
}

NTSTATUS CUSBDev::readChipRegister(void* context, uint8_t registerNumber, uint8_t* value)
{
    uint32_t length = 1;
    const NTSTATUS status = static_cast<CUSBDev*>(context)->VendorRead(0, registerNumber, value, &length);
    return NT_SUCCESS(status) && length == 1 ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

bool CUSBDev::readMarker(uint8_t protocol, char* marker, uint32_t size)
{
    // 1.0 chips put it at index 0x50 or else 0x32, 2.0 chips at 0x32.
    const uint8_t indexes[2] = {static_cast<uint8_t>(protocol == 0 ? 0x50 : 0x32), 0x32};
    char16_t text[markerBytes / 2];
    for (int attempt = 0; attempt < (protocol == 0 ? 2 : 1); ++attempt) {
        uint32_t count = 0;
        if (!ReadString(indexes[attempt], text, markerBytes / 2 - 1, &count))
            continue;
        uint32_t i = 0;
        for (; i < count && i + 1 < size; ++i)
            marker[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
        marker[i] = 0;
        return true;
    }
    return false;
}

NTSTATUS CUSBDev::UsbCreateUSBHal()
{
    USB_INTERFACE_DESCRIPTOR* control = UsbParseConfigurationDescriptorEx(m_configurationDescriptor,
        m_configurationDescriptor, -1, -1, 1, 1, -1);
    if (!control)
        return STATUS_UNSUCCESSFUL;
    m_audioControlInterface = control->bInterfaceNumber;
    HalSelectionFacts facts{};
    facts.vendorId = m_vendorId;
    facts.productId = m_productId;
    facts.audioControlProtocol = control->bInterfaceProtocol;
    facts.audioControlInterface = m_audioControlInterface;
    char marker[markerBytes + 1] = {};
    if ((facts.audioControlProtocol == 0 || facts.audioControlProtocol == 0x20)
        && readMarker(facts.audioControlProtocol, marker, sizeof(marker))) {
        facts.marker = marker;
        facts.markerLength = static_cast<uint32_t>(std::strlen(marker));
    }
    facts.readRegister = &CUSBDev::readChipRegister;
    facts.registerContext = this;
    if (facts.audioControlProtocol == 0 || facts.audioControlProtocol == 0x20) {
        // The chip's variant code, asked once; a stall or failure means none.
        uint8_t code = 0;
        uint32_t codeLength = 1;
        facts.hasChipCode = NT_SUCCESS(VendorRead(HalChipCodeRead.request, HalChipCodeRead.registerNumber, &code,
                                &codeLength))
            && codeLength == 1;
        facts.chipCode = facts.hasChipCode ? code : 0;
    }

    NTSTATUS status = STATUS_SUCCESS;
    const HalSelectionRow* row = HalSelectionTable::current().choose(facts, &status);
    if (!row)
        return STATUS_UNSUCCESSFUL;
    if (!row->factory)
        return row->failure;
    if (row->flags & HalRowRegisterSteps)
        runRegisterSteps();
    INonDelegatingUnknown* hal = nullptr;
    status = row->factory(&hal, static_cast<IUsbDev*>(this), facts);
    if (!NT_SUCCESS(status))
        return status;
    if (!hal)
        return STATUS_UNSUCCESSFUL;
    void* common = nullptr;
    void* power = nullptr;
    void* audio = nullptr;
    status = hal->NonDelegatingQueryInterface(IID_IDeviceCommon, &common);
    if (NT_SUCCESS(status))
        status = hal->NonDelegatingQueryInterface(IID_IAdapterPowerManagement, &power);
    if (NT_SUCCESS(status) && !NT_SUCCESS(hal->NonDelegatingQueryInterface(IID_IAudioHal, &audio)))
        audio = nullptr;
    // The interfaces of an aggregated class count on this object: give those
    // references back, or the adapter would keep itself alive.
    for (void* answered : {common, power, audio})
        if (answered)
            static_cast<IUsbDev*>(this)->Release();
    if (!NT_SUCCESS(status)) {
        hal->NonDelegatingRelease();
        return status;
    }
    m_hal = hal;
    m_halCommon = static_cast<IDeviceCommon*>(common);
    m_halPower = static_cast<IAdapterPowerManagement*>(power);
    m_halAudio = static_cast<IAudioHal*>(audio);
    if (row->flags & HalRowSuspendDisallowed)
        m_suspendAllowed = 0;
    return STATUS_SUCCESS;
}

void CUSBDev::readAsioSettings()
{
    const uint32_t engines = GetStreamEngineCount();
    const size_t bytes = 32u * engines;
    m_asioChannels = static_cast<uint8_t*>(
        ExAllocatePoolWithTag(PoolType::NonPaged, bytes ? bytes : 1, descriptorTag()));
    if (!m_asioChannels)
        return;
    std::memset(m_asioChannels, 0, bytes ? bytes : 1);
    m_asioSampleType = 16;
    m_asioBitDepth = 16;
    m_asioLatencyIndex = 4;
    m_asioSampleRate = 48000;
    KDeviceObject* device = GetDeviceObject();
    // A stored value outside its set counts as missing: an unlisted sample
    // type, a latency index above 7, a rate no ASIO endpoint offers.
    uint32_t value = 0;
    bool depthStored = false;
    if (NT_SUCCESS(AccessSettingsValue(device, SettingsRead, &value, sizeof(value), "ASIOMLDataBitDepth"))
        && isAsioSampleType(value)) {
        m_asioSampleType = value;
        m_asioBitDepth = value;
        depthStored = true;
    }
    if (NT_SUCCESS(AccessSettingsValue(device, SettingsRead, &value, sizeof(value), "ASIOMLDataLatency"))
        && value <= 7)
        m_asioLatencyIndex = value;
    if (NT_SUCCESS(AccessSettingsValue(device, SettingsRead, &value, sizeof(value), "ASIOMLSampleRate"))
        && asioRateOffered(value))
        m_asioSampleRate = value;
    if (depthStored)
        return;
    for (uint32_t i = 0; i < engines; ++i) {
        EndpointFeatureRecord record{};
        if (!NT_SUCCESS(GetStreamEngineCapabilities(i, &record)) || !(record.thirdValue & EndpointAsioCapable))
            continue;
        uint32_t depth = 16;
        bool write = false;
        for (const AsioDepthRow& row : asioDepths) {
            if (row.vendorId == m_vendorId && (row.productId == 0 || row.productId == m_productId)) {
                depth = row.depth;
                write = row.written;
                break;
            }
        }
        m_asioSampleType = depth;
        m_asioBitDepth = depth;
        if (write)
            AccessSettingsValue(device, SettingsWrite, &depth, sizeof(depth), "ASIOMLDataBitDepth");
        break;
    }
}

NTSTATUS CUSBDev::GetComponentId(ComponentId* id)
{
    if (!id)
        return STATUS_INVALID_PARAMETER;
    std::memset(id, 0, sizeof(*id));
    id->Manufacturer = usbAudioManufacturerBase;
    id->Manufacturer.Data1 += m_vendorId;
    id->Product = usbAudioProductBase;
    id->Product.Data1 += m_productId;
    id->Component = ComponentIdAdapter;
    return STATUS_SUCCESS;
}
