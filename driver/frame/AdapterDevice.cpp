#include "AdapterDevice.h"

#include "AsioRequestRouter.h"
#include "CTopoMiniport.h"
#include "CUSBDev.h"
#include "CWaveRTMiniport.h"
#include "DriverPool.h"
#include "EndpointName.h"
#include "KSystemInformation.h"

#include <cstring>

const char16_t* const AsioInterfaceFileName = u"\\SVASIOPrivateInterface";
const char16_t* const EnumInterfaceFileName = u"\\SVEnumPrivateInterface";

namespace {
constexpr uint32_t linkTag = PoolTag("Link");
constexpr uint32_t nameTag = PoolTag("Name");
constexpr uint32_t NTDDI_WINXP = 0x05010000;

// The four names, built once by the driver entry.
struct DriverNames
{
    const char16_t* enumReference = u"SVEnumPrivateInterface";
    const char16_t* asioReference = u"SVASIOPrivateInterface";
    const char16_t* enumFile = EnumInterfaceFileName;
    const char16_t* asioFile = AsioInterfaceFileName;
    bool built = false;
};
DriverNames names;

bool keepLink(KUnicodeString* target, const std::u16string& link)
{
    const size_t bytes = link.size() * sizeof(char16_t);
    if (bytes + sizeof(char16_t) > 0xFFFF)
        return false;
    target->Buffer = static_cast<char16_t*>(ExAllocatePoolWithTag(PoolType::Paged, bytes + sizeof(char16_t), linkTag));
    if (!target->Buffer)
        return false;
    std::memcpy(target->Buffer, link.data(), bytes);
    target->Buffer[link.size()] = 0;
    target->Length = static_cast<uint16_t>(bytes);
    target->MaximumLength = static_cast<uint16_t>(bytes + sizeof(char16_t));
    return true;
}

void freeLink(KUnicodeString* link)
{
    if (link->Buffer)
        ExFreePoolWithTag(link->Buffer, linkTag);
    *link = KUnicodeString{0, 0, nullptr};
}

std::u16string linkText(const KUnicodeString& link)
{
    return link.Buffer ? std::u16string(link.Buffer, link.Length / sizeof(char16_t)) : std::u16string();
}

bool isAsioHandle(KFileObject* file)
{
    if (!file)
        return false;
    const std::u16string expected = AsioInterfaceFileName;
    if (file->FileName.size() != expected.size())
        return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        char16_t a = file->FileName[i];
        char16_t b = expected[i];
        if (a >= u'a' && a <= u'z')
            a = static_cast<char16_t>(a - u'a' + u'A');
        if (b >= u'a' && b <= u'z')
            b = static_cast<char16_t>(b - u'a' + u'A');
        if (a != b)
            return false;
    }
    return true;
}

NTSTATUS complete(KIrp* irp, NTSTATUS status)
{
    irp->IoStatus.Status = status;
    IofCompleteRequest(irp, 0);
    return status;
}

void disableInterfaces(AdapterExtension* extension)
{
    if (extension->asioEnabled) {
        IoSetDeviceInterfaceState(linkText(extension->asioLink), false);
        extension->asioEnabled = 0;
    }
    if (extension->enumEnabled) {
        IoSetDeviceInterfaceState(linkText(extension->enumLink), false);
        extension->enumEnabled = 0;
    }
}

// Stops the adapter and takes its engines' wave subdevices away.
void removeSubdevices(IDeviceCommon* common, KDeviceObject* fdo)
{
    common->Stop();
    for (uint32_t i = 0; i < common->GetStreamEngineCount(); ++i) {
        IStreamEngine* engine = nullptr;
        NTSTATUS status = common->GetStreamEngine(i, &engine);
        if (NT_SUCCESS(status))
            status = engine->RemoveMiniport(fdo);
        if (!NT_SUCCESS(status))
            break;
    }
}
} // namespace

AdapterExtension* AdapterExtensionOf(KDeviceObject* device)
{
    if (!device || !device->DeviceExtension)
        return nullptr;
    return reinterpret_cast<AdapterExtension*>(
        static_cast<uint8_t*>(device->DeviceExtension) + PORT_CLASS_DEVICE_EXTENSION_SIZE);
}

NTSTATUS DriverEntry(KDriverObject* driver, const std::u16string& registryPath)
{
    DriverPool::probeSystemZeroing();
    if (!RtlIsNtDdiVersionAvailable(NTDDI_WINXP))
        return STATUS_UNSUCCESSFUL;
    const NTSTATUS status = PcInitializeAdapterDriver(driver, registryPath, AddDevice);
    if (NT_SUCCESS(status)) {
        driver->MajorFunction[IRP_MJ_PNP] = PnpHook;
        driver->MajorFunction[IRP_MJ_CREATE] = CreateHook;
        driver->MajorFunction[IRP_MJ_CLOSE] = CloseHook;
        driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = DeviceControlHook;
    }
    names.built = true;
    return status;
}

NTSTATUS AddDevice(KDriverObject* driver, KDeviceObject* physicalDevice)
{
    KDeviceObject* lower = IoGetAttachedDeviceReference(physicalDevice);
    NTSTATUS status = PcAddAdapterDevice(driver, physicalDevice, StartDevice, AdapterMaxMiniports,
        PORT_CLASS_DEVICE_EXTENSION_SIZE + sizeof(AdapterExtension));
    if (!NT_SUCCESS(status)) {
        ObDereferenceObject(lower);
        return status;
    }
    KDeviceObject* fdo = IoGetAttachedDevice(physicalDevice);
    AdapterExtension* extension = AdapterExtensionOf(fdo);
    std::memset(extension, 0, sizeof(*extension));
    extension->fdo = fdo;
    extension->lowerDevice = lower;
    extension->pdo = physicalDevice;
    std::u16string link;
    if (NT_SUCCESS(IoRegisterDeviceInterface(physicalDevice, InterfaceClassEnumPrivate, names.enumReference, &link))
        && keepLink(&extension->enumLink, link))
        extension->enumRegistered = 1;
    if (NT_SUCCESS(IoRegisterDeviceInterface(physicalDevice, InterfaceClassAsioPrivate, names.asioReference, &link))
        && keepLink(&extension->asioLink, link))
        extension->asioRegistered = 1;
    KDirectoryHandle directory = nullptr;
    if (NT_SUCCESS(IoGetDriverDirectory(driver, &directory)))
        extension->driverDirectory = directory;
    return STATUS_SUCCESS;
}

NTSTATUS InstallSubdevice(KDeviceObject* device, KIrp* irp, const GUID& portClassId, const GUID& miniportClassId,
    TopologyCreateFunction createMiniport, IUnknown* adapter, IUnknown** outPort, IUnknown** outMiniport)
{
    void* answered = nullptr;
    NTSTATUS status = adapter ? adapter->QueryInterface(IID_IDeviceCommon, &answered) : STATUS_INVALID_PARAMETER;
    if (!NT_SUCCESS(status))
        return status;
    static_cast<IDeviceCommon*>(answered)->Release();
    IPort* port = nullptr;
    status = PcNewPort(&port, portClassId);
    if (!NT_SUCCESS(status))
        return status;
    if (!createMiniport) {
        port->Release();
        return STATUS_INVALID_PARAMETER;
    }
    IUnknown* miniport = nullptr;
    status = createMiniport(&miniport, miniportClassId, nullptr, PoolType::NonPaged);
    if (NT_SUCCESS(status))
        status = port->Init(device, irp, miniport, adapter, nullptr);
    if (NT_SUCCESS(status)) {
        void* filter = nullptr;
        status = miniport->QueryInterface(IID_IFilterName, &filter);
        if (NT_SUCCESS(status)) {
            const char16_t* name = nullptr;
            status = static_cast<IFilterName*>(filter)->GetName(&name);
            if (NT_SUCCESS(status))
                status = PcRegisterSubdevice(device, name, port);
            static_cast<IFilterName*>(filter)->Release();
        }
    }
    if (miniport)
        miniport->Release(); // the port keeps it alive
    if (!NT_SUCCESS(status)) {
        port->Release();
        return status;
    }
    if (outPort)
        *outPort = port;
    else
        port->Release();
    if (outMiniport)
        *outMiniport = miniport;
    return STATUS_SUCCESS;
}

NTSTATUS StartDevice(KDeviceObject* device, KIrp* irp, KResourceList* resources)
{
    AdapterExtension* extension = AdapterExtensionOf(device);
    if (!extension)
        return STATUS_INVALID_PARAMETER;
    // The port class driver must be version 11 or later.
    IPort* probe = nullptr;
    NTSTATUS status = PcNewPort(&probe, ClassIdPortWaveCyclic);
    if (!NT_SUCCESS(status))
        return STATUS_UNSUCCESSFUL;
    void* answered = nullptr;
    uint32_t version = 0;
    if (NT_SUCCESS(probe->QueryInterface(IID_IPortClsVersion, &answered))) {
        version = static_cast<IPortClsVersion*>(answered)->GetVersion();
        static_cast<IPortClsVersion*>(answered)->Release();
    }
    probe->Release();
    if (version < 11)
        return STATUS_UNSUCCESSFUL;
    extension->enumInterfaceId = InterfaceClassEnumPrivate;

    IDeviceCommon* common = nullptr;
    status = CUSBDev::NewAdapterCommon(&common);
    if (!NT_SUCCESS(status))
        return status;
    IUnknown* topologyPort = nullptr;
    IUnknown* topologyMiniport = nullptr;
    char16_t* name = nullptr;
    bool asioCapable = false;
    status = common->Init(resources, device, extension->lowerDevice, extension->pdo);
    if (NT_SUCCESS(status))
        status = PcRegisterAdapterPowerManagement(common, device);
    if (NT_SUCCESS(status)) {
        name = static_cast<char16_t*>(DriverPool::allocateZeroed(PoolType::Paged, AdapterNameBufferBytes, nameTag));
        if (!name)
            status = STATUS_INSUFFICIENT_RESOURCES;
    }
    if (NT_SUCCESS(status))
        status = InstallSubdevice(device, irp, ClassIdPortTopology, ClassIdPortTopology, CreateTopologyMiniport,
            common, &topologyPort, &topologyMiniport);
    for (uint32_t i = 0; NT_SUCCESS(status) && i < common->GetStreamEngineCount(); ++i) {
        IStreamEngine* engine = nullptr;
        status = common->GetStreamEngine(i, &engine);
        if (!NT_SUCCESS(status))
            break;
        const uint32_t capture = engine->IsCapture();
        uint32_t type = engine->GetTerminalType();
        if (type > TOPOFTERMINALTYPEENUM)
            type = TOPOFTERMINALTYPEENUM;
        uint8_t* counters = capture ? extension->inNameCounters : extension->outNameCounters;
        EndpointName::format(name, capture, type, counters[type]++);
        status = engine->SetName(name);
        if (NT_SUCCESS(status))
            status = engine->SetMiniportCreator(CWaveRTMiniport::CreateMiniport, ClassIdPortWaveRT);
        if (NT_SUCCESS(status))
            status = engine->SetTopology(topologyPort, topologyMiniport);
        if (NT_SUCCESS(status))
            status = engine->UpdateMiniport(device, irp, common);
        // The record only tells whether the engine takes part in ASIO: an
        // endpoint the chip keeps no record for (a 5063 whose AudioControl
        // interface is not 1 has none for capture) still plays, it only stays
        // out of ASIO.
        EndpointFeatureRecord record{};
        if (NT_SUCCESS(status) && NT_SUCCESS(common->GetStreamEngineCapabilities(i, &record))
            && (record.thirdValue & EndpointAsioCapable))
            asioCapable = true;
    }
    if (NT_SUCCESS(status))
        status = common->Start();
    if (NT_SUCCESS(status)) {
        if (asioCapable && extension->asioRegistered
            && NT_SUCCESS(IoSetDeviceInterfaceState(linkText(extension->asioLink), true)))
            extension->asioEnabled = 1;
        status = extension->enumRegistered ? IoSetDeviceInterfaceState(linkText(extension->enumLink), true)
                                           : STATUS_UNSUCCESSFUL;
        if (NT_SUCCESS(status)) {
            extension->enumEnabled = 1;
            common->AddRef();
            extension->common = common;
        } else {
            // Started but not reachable: nothing of it keeps running (its
            // interrupt thread held the adapter past the removal).
            disableInterfaces(extension);
            removeSubdevices(common, device);
        }
    }
    if (topologyPort)
        topologyPort->Release();
    if (name)
        ExFreePoolWithTag(name, nameTag);
    common->Release();
    return status;
}

NTSTATUS PnpHook(KDeviceObject* device, KIrp* irp)
{
    AdapterExtension* extension = AdapterExtensionOf(device);
    const uint8_t minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
    if (!extension)
        return PcDispatchIrp(device, irp);
    if (extension->common && minor != IRP_MN_START_DEVICE)
        extension->common->WakeUp();
    if (minor == IRP_MN_REMOVE_DEVICE) {
        disableInterfaces(extension);
        freeLink(&extension->asioLink);
        freeLink(&extension->enumLink);
        extension->asioRegistered = 0;
        extension->enumRegistered = 0;
        if (extension->common)
            removeSubdevices(extension->common, extension->fdo);
        if (extension->driverDirectory) {
            ZwClose(extension->driverDirectory);
            extension->driverDirectory = nullptr;
        }
        IDeviceCommon* common = extension->common;
        KDeviceObject* lower = extension->lowerDevice;
        const NTSTATUS status = PcDispatchIrp(device, irp);
        if (NT_SUCCESS(status)) {
            ObDereferenceObject(lower);
            extension->lowerDevice = nullptr;
            extension->common = nullptr;
            if (common)
                common->Release();
        }
        return status;
    }
    if (minor == IRP_MN_SURPRISE_REMOVAL) {
        if (extension->common)
            removeSubdevices(extension->common, extension->fdo);
        const NTSTATUS status = PcDispatchIrp(device, irp);
        disableInterfaces(extension);
        return status;
    }
    return PcDispatchIrp(device, irp);
}

namespace {
NTSTATUS openOrClose(KDeviceObject* device, KIrp* irp, bool open)
{
    AdapterExtension* extension = AdapterExtensionOf(device);
    KFileObject* file = IoGetCurrentIrpStackLocation(irp)->FileObject;
    if (!extension || !extension->common)
        return PcDispatchIrp(device, irp);
    extension->common->WakeUp();
    if (!isAsioHandle(file))
        return PcDispatchIrp(device, irp);
    void* answered = nullptr;
    NTSTATUS status = extension->common->QueryInterface(IID_IAsioPrivate, &answered);
    if (NT_SUCCESS(status)) {
        IAsioPrivate* asio = static_cast<IAsioPrivate*>(answered);
        status = open ? asio->Open(file) : asio->Close(file);
        asio->Release();
    }
    irp->IoStatus.Information = 0;
    return complete(irp, NT_SUCCESS(status) ? status : STATUS_UNSUCCESSFUL);
}
} // namespace

NTSTATUS CreateHook(KDeviceObject* device, KIrp* irp)
{
    return openOrClose(device, irp, true);
}

NTSTATUS CloseHook(KDeviceObject* device, KIrp* irp)
{
    return openOrClose(device, irp, false);
}

NTSTATUS DeviceControlHook(KDeviceObject* device, KIrp* irp)
{
    AdapterExtension* extension = AdapterExtensionOf(device);
    KIoStackLocation* location = IoGetCurrentIrpStackLocation(irp);
    if (!extension || !extension->common)
        return PcDispatchIrp(device, irp);
    IDeviceCommon* common = extension->common;
    common->WakeUp();
    if (location->DeviceIoControl.IoControlCode == IOCTL_ZORVI_DEVICE_SWITCH) {
        irp->IoStatus.Information = 0;
        // A shorter input is refused without reading it.
        if (location->DeviceIoControl.InputBufferLength < 4 || !irp->SystemBuffer)
            return complete(irp, STATUS_INVALID_PARAMETER);
        uint32_t value = 0;
        std::memcpy(&value, irp->SystemBuffer, sizeof(value));
        const NTSTATUS status = common->SetDeviceSwitch(value != 0 ? 1 : 0);
        common->GetDeviceSwitch();
        return complete(irp, NT_SUCCESS(status) ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL);
    }
    if (!isAsioHandle(location->FileObject))
        return PcDispatchIrp(device, irp);
    irp->IoStatus.Information = 0;
    void* answered = nullptr;
    if (!NT_SUCCESS(common->QueryInterface(IID_IAsioPrivate, &answered)))
        return complete(irp, STATUS_INVALID_PARAMETER);
    IAsioPrivate* asio = static_cast<IAsioPrivate*>(answered);
    const NTSTATUS status = AsioRequestRouter::route(asio, irp, location->FileObject);
    asio->Release();
    irp->IoStatus.Status = status;
    if (status == STATUS_PENDING) {
        IoMarkIrpPending(irp);
        return STATUS_PENDING;
    }
    IofCompleteRequest(irp, 0);
    return status;
}
