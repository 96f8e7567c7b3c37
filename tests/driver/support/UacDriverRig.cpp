/*
 * Brings a simulated USB device up through DriverEntry, AddDevice and the Plug and Play requests,
 * then lets tests look inside the running driver. load() sets m_fdo to the device attached on top
 * of the physical one, and extension(), common() and the lookups built on them start from that
 * pointer, so they find no adapter before load() or after remove(). The destructor removes the
 * device if the test has not, then unplugs it.
 */
#include "UacDriverRig.h"

#include "DriverTestDevice.h"
#include "KPnpManager.h"
#include "KSystemInformation.h"

UacDriverRig::UacDriverRig(std::unique_ptr<SimUsbDevice> device)
    : m_device(std::move(device))
{
    KPortClass::reset();
    KIoManager::reset();
    KSystemInformation::reset();
    // The registry paths and the name go onto the physical device here, so they are in place when
    // load() hands it to AddDevice.
    KDeviceObject* pdo = m_bus.physicalDevice();
    pdo->driverKeyPath = DriverTestDevice::driverKey();
    pdo->hardwareKeyPath = DriverTestDevice::hardwareKey();
    pdo->deviceName = u"\\Device\\USBPDO-7";
    m_bus.plug(m_device.get());
}

UacDriverRig::~UacDriverRig()
{
    // m_removed spares the driver a second removal after an explicit remove(). The removal comes
    // before the unplug, so unless surpriseRemove() ran, the driver tears down with its device
    // still on the bus.
    if (m_fdo && !m_removed)
        remove();
    if (m_bus.isPlugged())
        m_bus.unplug();
    KIoManager::reset();
}

NTSTATUS UacDriverRig::load()
{
    NTSTATUS status = DriverEntry(&m_driver, u"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\ZORVI_TZ4");
    if (!NT_SUCCESS(status))
        return status;
    status = KPnpManager::addDevice(&m_driver, physicalDevice());
    // With nothing attached, the top of the stack is the physical device itself, and m_fdo becomes
    // null. The stack is read even when AddDevice failed; the caller still gets that status.
    KDeviceObject* top = IoGetAttachedDevice(physicalDevice());
    m_fdo = top != physicalDevice() ? top : nullptr;
    return status;
}

NTSTATUS UacDriverRig::start()
{
    return KPnpManager::startDevice(physicalDevice());
}

NTSTATUS UacDriverRig::loadAndStart()
{
    const NTSTATUS status = load();
    return NT_SUCCESS(status) ? start() : status;
}

NTSTATUS UacDriverRig::surpriseRemove()
{
    if (m_bus.isPlugged())
        m_bus.unplug();
    return KPnpManager::surpriseRemoveDevice(physicalDevice());
}

NTSTATUS UacDriverRig::remove()
{
    const NTSTATUS status = KPnpManager::removeDevice(physicalDevice());
    m_removed = true;
    m_fdo = nullptr;
    return status;
}

IDeviceCommon* UacDriverRig::common() const
{
    AdapterExtension* ext = extension();
    return ext ? ext->common : nullptr;
}

CHalUsbAudio* UacDriverRig::hal() const
{
    IDeviceCommon* adapter = common();
    void* answered = nullptr;
    if (!adapter || !NT_SUCCESS(adapter->QueryInterface(IID_IAudioHal, &answered)))
        return nullptr;
    IAudioHal* audio = static_cast<IAudioHal*>(answered);
    // The query's reference is dropped at once, so the caller gets a borrowed pointer, good only
    // while the adapter keeps the object, and must not release it.
    audio->Release();
    return static_cast<CHalUsbAudio*>(audio);
}

CUSBStream* UacDriverRig::engine(uint32_t index) const
{
    IStreamEngine* found = nullptr;
    IDeviceCommon* adapter = common();
    if (!adapter || !NT_SUCCESS(adapter->GetStreamEngine(index, &found)))
        return nullptr;
    return static_cast<CUSBStream*>(found);
}

std::u16string UacDriverRig::engineName(uint32_t index) const
{
    CUSBStream* found = engine(index);
    if (!found)
        return std::u16string();
    char16_t name[CUSBStream::nameCharacters] = {};
    found->GetName(name);
    return name;
}

std::vector<std::u16string> UacDriverRig::subdevices() const
{
    return KPortClass::subdevices(m_fdo);
}

IAudioUnit* UacDriverRig::node(uint32_t id) const
{
    IDeviceCommon* adapter = common();
    // Units are matched by their own id, not by their index i, since the two may differ.
    for (uint32_t i = 0; adapter && i < adapter->GetUnitCount(); ++i) {
        IAudioUnit* unit = nullptr;
        if (NT_SUCCESS(adapter->GetUnit(i, &unit)) && unit->GetUnitId() == id)
            return unit;
    }
    return nullptr;
}

std::vector<uint32_t> UacDriverRig::sourcesOf(IAudioUnit* unit) const
{
    // count goes in as the room for 16 ids; the list is then cut to the value the call leaves in
    // it.
    std::vector<uint32_t> ids(16);
    uint32_t count = 16;
    unit->GetSourceIds(&count, ids.data());
    ids.resize(count);
    return ids;
}

std::vector<WaveFormatExtensible> UacDriverRig::formats(uint32_t index) const
{
    std::vector<WaveFormatExtensible> list;
    CUSBStream* found = engine(index);
    for (uint32_t i = 0; found && i < found->GetNumOfSupportFormat(); ++i) {
        WaveFormatExtensible format{};
        found->GetSupportFormat(i, &format);
        list.push_back(format);
    }
    return list;
}

std::string UacDriverRig::text(const std::u16string& value)
{
    std::string narrow;
    // Works per UTF-16 unit: "é" becomes one '?', a surrogate pair two.
    for (char16_t c : value)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}
