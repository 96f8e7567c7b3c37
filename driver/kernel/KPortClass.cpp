/*
 * Keeps the port-class state of adapter devices and serves their requests.
 * PcInitializeAdapterDriver points a driver's dispatch table at PcDispatchIrp, and
 * PcAddAdapterDevice then builds a device whose extension begins with a pointer to an
 * AdapterContext. The registration calls find that context through contextOf and change its lists
 * under its lock. A removal request empties the context, while the memory goes later through the
 * device's delete routine. The version, the armed failures and the content forwards are
 * process-wide instead, and KPortClass sets, reads and resets them.
 */
#include "KPortClass.h"

#include "KTopologyPort.h"
#include "KWaveRTPort.h"

#include "KernelPool.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace {
constexpr uint32_t deviceTag = PoolTag("PcDv");
constexpr uint32_t portTag = PoolTag("PcPt");

// Read at each GetVersion call, so a change also shows on ports that already exist.
std::atomic<uint32_t> portClassVersion{11};
std::atomic<NTSTATUS> initializationFailure{STATUS_SUCCESS};

// The content-protection system's record of forwarded content.
std::mutex& forwardLock()
{
    static std::mutex lock;
    return lock;
}
std::vector<KPortClass::ContentForward>& forwards()
{
    // Handed out by reference without locking: callers hold forwardLock for as long as they use
    // the list.
    static std::vector<KPortClass::ContentForward> list;
    return list;
}
NTSTATUS forwardFailure = STATUS_SUCCESS; // under forwardLock

// An entry in an adapter's list. PcRegisterSubdevice takes the reference, and
// PcUnregisterSubdevice or releaseEverything gives it back.
struct Subdevice
{
    std::u16string name;
    IUnknown* port; // one reference
};

// The ports are held without a reference and serve just as identities to compare, so they must not
// be dereferenced through this record.
struct PortConnection
{
    IUnknown* from;
    uint32_t fromPin;
    IUnknown* to;
    uint32_t toPin;
};

// The port class's record of an adapter device; its address is the first
// pointer of the extension.
struct AdapterContext
{
    PcStartDevice start = nullptr;
    KDeviceObject* lower = nullptr;
    // Lent to the driver through PcGetDeviceMutex; the code here does not acquire it and relies on
    // lock for its own state.
    KMutex deviceMutex{0};
    // Guards subdevices, connections and power. It is not recursive, so code that holds it must
    // not call a function that takes it again.
    std::mutex lock;
    std::vector<Subdevice> subdevices;
    std::vector<PortConnection> connections;
    IAdapterPowerManagement* power = nullptr;
    DevicePowerState powerState = PowerDeviceD0;
};

// Finds the context behind a device, or null if the device is null or has no extension or no
// delete routine. Callers treat null as "not an adapter device".
AdapterContext* contextOf(KDeviceObject* device)
{
    if (!device || !device->DeviceExtension || !device->deleteRoutine)
        return nullptr;
    return *static_cast<AdapterContext**>(device->DeviceExtension);
}

// A port of the port class: keeps its miniport with a reference.
class PortClassPort : public IPort, public IPortClsVersion
{
public:
    explicit PortClassPort(const GUID& classId)
        : m_classId(classId)
    {
    }

    NTSTATUS QueryInterface(const GUID& iid, void** object) override
    {
        if (!object)
            return STATUS_INVALID_PARAMETER;
        // IUnknown is answered through the IPort base: the class inherits IUnknown twice, so a
        // direct cast would be ambiguous, and one fixed base keeps the object's identity pointer
        // the same.
        if (iid == IID_IUnknown || iid == IID_IPort)
            *object = static_cast<IPort*>(this);
        else if (iid == IID_IPortClsVersion)
            *object = static_cast<IPortClsVersion*>(this);
        else {
            *object = nullptr;
            return STATUS_INVALID_PARAMETER;
        }
        AddRef();
        return STATUS_SUCCESS;
    }
    uint32_t AddRef() override { return ++m_references; }
    uint32_t Release() override
    {
        // The decremented value is kept in a local, so of several concurrent releases just one
        // sees 0 and destroys the object.
        const uint32_t left = --m_references;
        if (left == 0) {
            // The object was built with placement new in a pool block, so it is destroyed by hand
            // and the block freed with the tag it was allocated with.
            this->~PortClassPort();
            ExFreePoolWithTag(this, portTag);
        }
        return left;
    }

    NTSTATUS Init(KDeviceObject* device, KIrp*, IUnknown* miniport, IUnknown* adapter,
        KResourceList* resources) override
    {
        if (!device || !miniport)
            return STATUS_INVALID_PARAMETER;
        // A second Init replaces the miniport, as PcInitMiniport releases the one held before.
        return PcInitMiniport(this, IID_IMiniport, miniport, adapter, resources, &m_miniport);
    }
    uint32_t GetVersion() override { return portClassVersion.load(); }

private:
    ~PortClassPort()
    {
        if (m_miniport)
            m_miniport->Release();
    }

    GUID m_classId;
    IUnknown* m_miniport = nullptr;
    std::atomic<uint32_t> m_references{1};
};

// Hands the adapter device's requests to the driver's dispatch routines.
class AdapterDispatch : public KIrpDispatch
{
public:
    NTSTATUS dispatch(KDeviceObject* device, KIrp* irp) override
    {
        const uint8_t major = IoGetCurrentIrpStackLocation(irp)->MajorFunction;
        // The range check keeps a major function beyond the table from indexing past it. Such a
        // request, or one whose table entry is null, falls back to PcDispatchIrp.
        KDriverDispatch routine
            = device->DriverObject && major <= IRP_MJ_MAXIMUM_FUNCTION ? device->DriverObject->MajorFunction[major]
                                                                       : nullptr;
        return routine ? routine(device, irp) : PcDispatchIrp(device, irp);
    }
};

// Has no state, so one instance serves all adapter devices.
AdapterDispatch adapterDispatch;

// Drops the references the context holds on ports and on the power interface. It can run twice, on
// the removal request and again in deleteAdapterDevice; the second run finds what the first left
// empty.
void releaseEverything(AdapterContext* context)
{
    std::vector<Subdevice> subdevices;
    IAdapterPowerManagement* power = nullptr;
    {
        // The state is moved out under the lock and released after it, so a port or power object
        // that calls back into the port class while closing does not deadlock.
        std::lock_guard<std::mutex> guard(context->lock);
        subdevices.swap(context->subdevices);
        context->connections.clear();
        power = context->power;
        context->power = nullptr;
    }
    for (Subdevice& subdevice : subdevices) {
        // The entry does not record which kind of port it holds, so both kinds are asked to close
        // it.
        KTopologyPort::close(subdevice.port);
        KWaveRTPort::close(subdevice.port);
        subdevice.port->Release();
    }
    if (power)
        power->Release();
}

// The device's delete routine, run once nothing uses the device any more. The order matters: the
// context pointer is read from the extension before the extension is freed, and the extension
// pointer is read from the device before the device is destroyed.
void deleteAdapterDevice(KDeviceObject* device)
{
    AdapterContext* context = *static_cast<AdapterContext**>(device->DeviceExtension);
    releaseEverything(context);
    context->~AdapterContext();
    ExFreePoolWithTag(context, deviceTag);
    ExFreePoolWithTag(device->DeviceExtension, deviceTag);
    device->~KDeviceObject();
    ExFreePoolWithTag(device, deviceTag);
}

NTSTATUS completeWith(KIrp* irp, NTSTATUS status)
{
    // The status must be in place before completion. Afterwards the IRP may be gone, so the return
    // value comes from the parameter and not from the IRP.
    irp->IoStatus.Status = status;
    IoCompleteRequest(irp);
    return status;
}

// The caller holds context->lock. An empty result means the port is not registered, since
// PcRegisterSubdevice refuses empty names.
std::u16string nameOf(AdapterContext* context, IUnknown* port)
{
    for (const Subdevice& subdevice : context->subdevices)
        if (subdevice.port == port)
            return subdevice.name;
    return std::u16string();
}
} // namespace

NTSTATUS PcInitMiniport(IPort* port, const GUID& miniportInterface, IUnknown* miniport, IUnknown* adapter,
    KResourceList* resources, IUnknown** held)
{
    void* answered = nullptr;
    // The query yields a reference of its own, which is needed just for the Init call and is given
    // back whether Init succeeds or fails.
    NTSTATUS status = miniport->QueryInterface(miniportInterface, &answered);
    if (!NT_SUCCESS(status))
        return status;
    // Every port's miniport interface starts with IMiniport.
    auto* init = static_cast<IMiniport*>(answered);
    status = init->Init(adapter, resources, port);
    init->Release();
    if (!NT_SUCCESS(status))
        return status;
    // The new reference is taken before the old one is dropped, so initialising again with the
    // same miniport cannot bring its count to zero in between. On the failure paths above, *held
    // stays as it was.
    miniport->AddRef();
    if (*held)
        (*held)->Release();
    *held = miniport;
    return STATUS_SUCCESS;
}

NTSTATUS PcInitializeAdapterDriver(KDriverObject* driver, const std::u16string& registryPath, KAddDevice addDevice)
{
    if (!driver || !addDevice)
        return STATUS_INVALID_PARAMETER;
    // The exchange takes an armed failure and clears it in one step, so it fails one
    // initialisation and the next succeeds. A call refused for its arguments leaves it armed.
    const NTSTATUS failure = initializationFailure.exchange(STATUS_SUCCESS);
    if (!NT_SUCCESS(failure))
        return failure;
    driver->registryPath = registryPath;
    driver->AddDevice = addDevice;
    // Every major function starts at the port class. A driver that replaces an entry afterwards
    // gets that request first, through AdapterDispatch, and can pass it on to PcDispatchIrp.
    for (KDriverDispatch& routine : driver->MajorFunction)
        routine = PcDispatchIrp;
    return STATUS_SUCCESS;
}

NTSTATUS PcAddAdapterDevice(KDriverObject* driver, KDeviceObject* physicalDevice, PcStartDevice start,
    uint32_t maxObjects, uint32_t extensionSize)
{
    // The extension must at least hold the port class's front part: 64 pointers, which is 512
    // bytes where a pointer has 8. maxObjects is checked for zero and not used further.
    if (!driver || !physicalDevice || !start || maxObjects == 0 || extensionSize < PORT_CLASS_DEVICE_EXTENSION_SIZE)
        return STATUS_INVALID_PARAMETER;
    void* deviceBlock = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(KDeviceObject), deviceTag);
    void* extension = ExAllocatePoolWithTag(PoolType::NonPaged, extensionSize, deviceTag);
    void* contextBlock = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(AdapterContext), deviceTag);
    if (!deviceBlock || !extension || !contextBlock) {
        // Any of the three may have failed, so those that succeeded are given back and the stack
        // is left untouched.
        for (void* block : {deviceBlock, extension, contextBlock})
            if (block)
                ExFreePoolWithTag(block, deviceTag);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    // Must come before the context pointer is stored at the front, or the clearing would wipe it.
    std::memset(extension, 0, extensionSize);
    KDeviceObject* device = new (deviceBlock) KDeviceObject;
    AdapterContext* context = new (contextBlock) AdapterContext;
    *static_cast<AdapterContext**>(extension) = context;
    context->start = start;
    device->DeviceExtension = extension;
    device->DriverObject = driver;
    device->dispatch = &adapterDispatch;
    device->deleteRoutine = deleteAdapterDevice;
    device->deviceName = physicalDevice->deviceName + u"\\Adapter";
    device->driverKeyPath = physicalDevice->driverKeyPath;
    device->hardwareKeyPath = physicalDevice->hardwareKeyPath;
    device->hardwareIds = physicalDevice->hardwareIds;
    // Attached last, when the device is fully set up, because from here on requests to the stack
    // can reach it. The result is kept for the detach on removal.
    context->lower = IoAttachDeviceToDeviceStack(device, physicalDevice);
    return STATUS_SUCCESS;
}

NTSTATUS PcNewPort(IPort** port, const GUID& classId)
{
    if (!port)
        return STATUS_INVALID_PARAMETER;
    *port = nullptr;
    if (!(classId == ClassIdPortWaveRT || classId == ClassIdPortTopology || classId == ClassIdPortWaveCyclic))
        return STATUS_INVALID_PARAMETER;
    if (classId == ClassIdPortTopology) {
        void* topology = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(KTopologyPort), KTopologyPort::poolTag());
        if (!topology)
            return STATUS_INSUFFICIENT_RESOURCES;
        *port = new (topology) KTopologyPort();
        return STATUS_SUCCESS;
    }
    if (classId == ClassIdPortWaveRT) {
        void* wave = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(KWaveRTPort), KWaveRTPort::poolTag());
        if (!wave)
            return STATUS_INSUFFICIENT_RESOURCES;
        *port = new (wave) KWaveRTPort();
        return STATUS_SUCCESS;
    }
    // Just WaveCyclic gets this far; the other two classes have returned with ports of their own
    // types.
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(PortClassPort), portTag);
    if (!block)
        return STATUS_INSUFFICIENT_RESOURCES;
    *port = new (block) PortClassPort(classId);
    return STATUS_SUCCESS;
}

NTSTATUS PcRegisterSubdevice(KDeviceObject* device, const char16_t* name, IUnknown* port)
{
    AdapterContext* context = contextOf(device);
    if (!context || !name || !*name || !port)
        return STATUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(context->lock);
    // Both name and port must be new. One port under two names would make nameOf, which stops at
    // the first match, ambiguous.
    for (const Subdevice& subdevice : context->subdevices)
        if (subdevice.name == name || subdevice.port == port)
            return STATUS_OBJECT_NAME_COLLISION;
    // The list's own reference, so the caller may release its pointer after registering.
    port->AddRef();
    context->subdevices.push_back({name, port});
    return STATUS_SUCCESS;
}

NTSTATUS PcUnregisterSubdevice(KDeviceObject* device, IUnknown* port)
{
    AdapterContext* context = contextOf(device);
    if (!context || !port)
        return STATUS_INVALID_PARAMETER;
    IUnknown* released = nullptr;
    {
        // Just the list entry is removed under the lock. Closing and releasing wait until it is
        // free, as in releaseEverything.
        std::lock_guard<std::mutex> guard(context->lock);
        for (auto at = context->subdevices.begin(); at != context->subdevices.end(); ++at) {
            if (at->port == port) {
                released = at->port;
                context->subdevices.erase(at);
                break;
            }
        }
    }
    if (!released)
        return STATUS_NOT_FOUND;
    KTopologyPort::close(released);
    KWaveRTPort::close(released);
    released->Release();
    return STATUS_SUCCESS;
}

NTSTATUS PcRegisterPhysicalConnection(KDeviceObject* device, IUnknown* fromPort, uint32_t fromPin,
    IUnknown* toPort, uint32_t toPin)
{
    AdapterContext* context = contextOf(device);
    if (!context || !fromPort || !toPort)
        return STATUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(context->lock);
    // Both ends must already be subdevices of this same device, so ports are registered before
    // their connections.
    if (nameOf(context, fromPort).empty() || nameOf(context, toPort).empty())
        return STATUS_INVALID_PARAMETER;
    // Repeats are not filtered: the same connection registered twice is listed twice, and each
    // unregistration removes one.
    context->connections.push_back({fromPort, fromPin, toPort, toPin});
    return STATUS_SUCCESS;
}

NTSTATUS PcUnregisterPhysicalConnection(KDeviceObject* device, IUnknown* fromPort, uint32_t fromPin,
    IUnknown* toPort, uint32_t toPin)
{
    AdapterContext* context = contextOf(device);
    if (!context)
        return STATUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(context->lock);
    for (auto at = context->connections.begin(); at != context->connections.end(); ++at) {
        // All four values must match, direction included: a connection from A to B is not found as
        // B to A.
        if (at->from == fromPort && at->fromPin == fromPin && at->to == toPort && at->toPin == toPin) {
            context->connections.erase(at);
            return STATUS_SUCCESS;
        }
    }
    return STATUS_NOT_FOUND;
}

NTSTATUS PcRegisterAdapterPowerManagement(IUnknown* unknown, KDeviceObject* device)
{
    AdapterContext* context = contextOf(device);
    if (!context || !unknown)
        return STATUS_INVALID_PARAMETER;
    void* power = nullptr;
    // The reference this query yields becomes the context's own, so no further AddRef follows.
    const NTSTATUS status = unknown->QueryInterface(IID_IAdapterPowerManagement, &power);
    if (!NT_SUCCESS(status))
        return status;
    IAdapterPowerManagement* previous = nullptr;
    {
        std::lock_guard<std::mutex> guard(context->lock);
        // The swap happens under the lock and the old interface is released outside it, since its
        // last release may run the driver's code.
        previous = context->power;
        context->power = static_cast<IAdapterPowerManagement*>(power);
    }
    if (previous)
        previous->Release();
    return STATUS_SUCCESS;
}

// Handles one request for an adapter device, and completes it on every path. After completion
// neither the IRP nor its stack location may be used.
NTSTATUS PcDispatchIrp(KDeviceObject* device, KIrp* irp)
{
    AdapterContext* context = contextOf(device);
    KIoStackLocation* location = IoGetCurrentIrpStackLocation(irp);
    if (!context)
        return completeWith(irp, STATUS_INVALID_DEVICE_REQUEST);
    switch (location->MajorFunction) {
    case IRP_MJ_PNP:
        // The start routine's result becomes the request's status; it is given no resource list.
        if (location->MinorFunction == IRP_MN_START_DEVICE)
            return completeWith(irp, context->start(device, irp, nullptr));
        if (location->MinorFunction == IRP_MN_REMOVE_DEVICE) {
            // The references go while the context is still valid. The device's memory is not freed
            // here but in deleteAdapterDevice, after the stack has returned.
            releaseEverything(context);
            IoDetachDevice(context->lower);
            IoDeleteDevice(device);
            return completeWith(irp, STATUS_SUCCESS);
        }
        if (location->MinorFunction == IRP_MN_SURPRISE_REMOVAL || location->MinorFunction == IRP_MN_STOP_DEVICE)
            return completeWith(irp, STATUS_SUCCESS);
        // An unhandled minor function keeps the status it came with; for requests from KPnpManager
        // that is STATUS_NOT_SUPPORTED.
        return completeWith(irp, irp->IoStatus.Status);
    case IRP_MJ_POWER: {
        if (location->MinorFunction == IRP_MN_SET_POWER) {
            IAdapterPowerManagement* power = nullptr;
            {
                // The extra reference keeps the interface alive through PowerChangeState even if
                // another thread replaces it meanwhile, and lets the driver be called without the
                // lock held.
                std::lock_guard<std::mutex> guard(context->lock);
                power = context->power;
                if (power)
                    power->AddRef();
            }
            if (power) {
                power->PowerChangeState(location->Power.State);
                power->Release();
            }
            context->powerState = location->Power.State;
        }
        return completeWith(irp, STATUS_SUCCESS);
    }
    case IRP_MJ_CREATE: {
        // A handle opens a registered filter by its name: "\name" or "\name\...".
        KFileObject* file = location->FileObject;
        std::u16string name = file ? file->FileName : std::u16string();
        // With the name "\wave\pin", the leading backslash goes, the next one is found at index 4,
        // and the resize leaves "wave" to compare. A missing file object or an empty name matches
        // nothing.
        if (!name.empty() && name[0] == u'\\')
            name.erase(0, 1);
        const size_t separator = name.find(u'\\');
        if (separator != std::u16string::npos)
            name.resize(separator);
        std::lock_guard<std::mutex> guard(context->lock);
        for (const Subdevice& subdevice : context->subdevices)
            if (subdevice.name == name)
                return completeWith(irp, STATUS_SUCCESS);
        irp->IoStatus.Status = STATUS_OBJECT_NAME_NOT_FOUND;
        IoCompleteRequest(irp);
        return STATUS_OBJECT_NAME_NOT_FOUND;
    }
    case IRP_MJ_CLOSE:
        return completeWith(irp, STATUS_SUCCESS);
    default:
        // The filters' own properties come with their miniports.
        irp->IoStatus.Information = 0;
        return completeWith(irp, STATUS_INVALID_DEVICE_REQUEST);
    }
}

KMutex* PcGetDeviceMutex(KDeviceObject* device)
{
    AdapterContext* context = contextOf(device);
    return context ? &context->deviceMutex : nullptr;
}

void KPortClass::setVersion(uint32_t version)
{
    portClassVersion.store(version);
}

void KPortClass::failInitialization(NTSTATUS status)
{
    initializationFailure.store(status);
}

void KPortClass::failContentForward(NTSTATUS status)
{
    std::lock_guard<std::mutex> guard(forwardLock());
    forwardFailure = status;
}

void KPortClass::reset()
{
    // Restores the process-wide settings and forgets the forwards; what adapter devices have
    // registered is left alone.
    portClassVersion.store(11);
    initializationFailure.store(STATUS_SUCCESS);
    std::lock_guard<std::mutex> guard(forwardLock());
    forwards().clear();
    forwardFailure = STATUS_SUCCESS;
}

std::vector<KPortClass::ContentForward> KPortClass::contentForwards()
{
    std::lock_guard<std::mutex> guard(forwardLock());
    // Returns a copy, made while the lock is held, so the caller can read it while further
    // forwards arrive.
    return forwards();
}

NTSTATUS PcForwardContentToDeviceObject(uint32_t contentId, void*, const DRMFORWARD* forward)
{
    if (!forward || forward->Flags != 0 || !forward->DeviceObject)
        return STATUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(forwardLock());
    // An armed failure is used up by the first valid forward, which is then not recorded. A call
    // refused for its arguments does not consume it.
    if (!NT_SUCCESS(forwardFailure)) {
        const NTSTATUS status = forwardFailure;
        forwardFailure = STATUS_SUCCESS;
        return status;
    }
    // The forward is copied by value, but the device, file object and context pointers in it are
    // kept as given, without a reference.
    forwards().push_back({contentId, *forward});
    return STATUS_SUCCESS;
}

std::vector<std::u16string> KPortClass::subdevices(KDeviceObject* device)
{
    std::vector<std::u16string> names;
    AdapterContext* context = contextOf(device);
    if (!context)
        return names;
    std::lock_guard<std::mutex> guard(context->lock);
    for (const Subdevice& subdevice : context->subdevices)
        names.push_back(subdevice.name);
    return names;
}

std::vector<KPortClass::Connection> KPortClass::connections(KDeviceObject* device)
{
    std::vector<Connection> list;
    AdapterContext* context = contextOf(device);
    if (!context)
        return list;
    std::lock_guard<std::mutex> guard(context->lock);
    // A connection is not removed with its port; once the port is unregistered, its name here is
    // empty.
    for (const PortConnection& connection : context->connections)
        list.push_back({nameOf(context, connection.from), connection.fromPin, nameOf(context, connection.to),
            connection.toPin});
    return list;
}

bool KPortClass::hasPowerManagement(KDeviceObject* device)
{
    AdapterContext* context = contextOf(device);
    if (!context)
        return false;
    std::lock_guard<std::mutex> guard(context->lock);
    return context->power != nullptr;
}

std::u16string KPortClass::subdeviceName(KDeviceObject* device, IUnknown* port)
{
    AdapterContext* context = contextOf(device);
    if (!context)
        return std::u16string();
    std::lock_guard<std::mutex> guard(context->lock);
    return nameOf(context, port);
}

IUnknown* KPortClass::subdevicePort(KDeviceObject* device, const std::u16string& name)
{
    AdapterContext* context = contextOf(device);
    if (!context)
        return nullptr;
    std::lock_guard<std::mutex> guard(context->lock);
    for (const Subdevice& subdevice : context->subdevices) {
        // The pointer is borrowed from the list's reference, so it can be relied on only while the
        // port stays registered or the caller holds a reference of its own.
        if (subdevice.name == name)
            return subdevice.port;
    }
    return nullptr;
}
