#pragma once
// The port class driver as an audio adapter driver meets it. It takes the
// driver's initialisation (its dispatch for every major function), creates the
// adapter device of each audio function with room for its own part of the
// device extension, keeps per adapter device the device mutex, the ports it
// registered as subdevices by name (a second registration of a name is
// refused), the physical connections between them and the adapter's power
// interface, serves the requests it is handed (start, removal, power, opening
// a filter by name) and tells its version through a port's version interface.
#include "DriverInterfaces.h"
#include "KIoManager.h"
#include "KMutex.h"

#include <string>
#include <vector>

// The front of an adapter's device extension that the port class keeps for itself.
constexpr uint32_t PORT_CLASS_DEVICE_EXTENSION_SIZE = 64 * sizeof(void*);
constexpr GUID IID_IPort = MakeGuid("B4C90A25-5791-11D0-86F9-00A0C911B544");
constexpr GUID IID_IMiniport = MakeGuid("B4C90A24-5791-11D0-86F9-00A0C911B544");
constexpr GUID IID_IPortClsVersion = MakeGuid("7D89A7BB-869B-4567-8DBE-1E168CC853DE");

using PcStartDevice = NTSTATUS (*)(KDeviceObject* device, KIrp* irp, KResourceList* resources);

// A port: the filter of one miniport on one adapter device.
class IPort : public IUnknown
{
public:
    virtual NTSTATUS Init(KDeviceObject* device, KIrp* irp, IUnknown* miniport, IUnknown* adapter,
        KResourceList* resources)
        = 0;

protected:
    ~IPort() = default;
};

// What a port asks of its miniport when it is initialised.
class IMiniport : public IUnknown
{
public:
    virtual NTSTATUS Init(IUnknown* adapter, KResourceList* resources, IPort* port) = 0;

protected:
    ~IMiniport() = default;
};

class IPortClsVersion : public IUnknown
{
public:
    virtual uint32_t GetVersion() = 0;

protected:
    ~IPortClsVersion() = default;
};

// What every port's Init does with its miniport: the miniport's interface
// of the port's kind is initialised with the adapter, the resources and the
// port; on success the port keeps the miniport (one reference, in *held,
// replacing what it held).
NTSTATUS PcInitMiniport(IPort* port, const GUID& miniportInterface, IUnknown* miniport, IUnknown* adapter,
    KResourceList* resources, IUnknown** held);

NTSTATUS PcInitializeAdapterDriver(KDriverObject* driver, const std::u16string& registryPath, KAddDevice addDevice);
// Creates the adapter device on the physical device's stack: extensionSize
// bytes of extension, zero-filled, the front PORT_CLASS_DEVICE_EXTENSION_SIZE
// of them the port class's.
NTSTATUS PcAddAdapterDevice(KDriverObject* driver, KDeviceObject* physicalDevice, PcStartDevice start,
    uint32_t maxObjects, uint32_t extensionSize);
// A port of the class (topology, WaveCyclic, WaveRT) with one reference.
NTSTATUS PcNewPort(IPort** port, const GUID& classId);
NTSTATUS PcRegisterSubdevice(KDeviceObject* device, const char16_t* name, IUnknown* port);
NTSTATUS PcUnregisterSubdevice(KDeviceObject* device, IUnknown* port);
NTSTATUS PcRegisterPhysicalConnection(KDeviceObject* device, IUnknown* fromPort, uint32_t fromPin,
    IUnknown* toPort, uint32_t toPin);
NTSTATUS PcUnregisterPhysicalConnection(KDeviceObject* device, IUnknown* fromPort, uint32_t fromPin,
    IUnknown* toPort, uint32_t toPin);
// Keeps the adapter's power interface; set-power requests reach it.
NTSTATUS PcRegisterAdapterPowerManagement(IUnknown* unknown, KDeviceObject* device);
// Serves a request of the adapter device and completes it.
NTSTATUS PcDispatchIrp(KDeviceObject* device, KIrp* irp);
// The device mutex of an adapter device (null for another object).
KMutex* PcGetDeviceMutex(KDeviceObject* device);

// The rights that come with protected content: copy protection and whether
// digital outputs must stay off.
struct DRMRIGHTS
{
    uint32_t CopyProtect;
    uint32_t Reserved;
    uint32_t DigitalOutputDisable;
};
// Where protected content goes on: the device object below the driver and
// the file object and context the content-protection system hands it with.
struct DRMFORWARD
{
    uint32_t Flags; // 0
    KDeviceObject* DeviceObject;
    void* FileObject;
    void* Context;
};
// Tells the content-protection system that the content of the identifier
// goes on to the forward's device object (which it then trusts with it).
// STATUS_INVALID_PARAMETER without a forward, with flags or without a device object.
NTSTATUS PcForwardContentToDeviceObject(uint32_t contentId, void* reserved, const DRMFORWARD* forward);

class KPortClass
{
public:
    // The version the version interface answers (11 unless set) and a failure
    // of the next adapter initialisation.
    static void setVersion(uint32_t version);
    static void failInitialization(NTSTATUS status);
    // A failure of the next content forward.
    static void failContentForward(NTSTATUS status);
    static void reset();

    // The content forwards made since the last reset, in order.
    struct ContentForward
    {
        uint32_t contentId;
        DRMFORWARD forward;
    };
    static std::vector<ContentForward> contentForwards();

    struct Connection
    {
        std::u16string from;
        uint32_t fromPin;
        std::u16string to;
        uint32_t toPin;
    };
    // What an adapter device has registered now.
    static std::vector<std::u16string> subdevices(KDeviceObject* device);
    static std::vector<Connection> connections(KDeviceObject* device);
    static bool hasPowerManagement(KDeviceObject* device);
    // The subdevice a port is registered as, or empty.
    static std::u16string subdeviceName(KDeviceObject* device, IUnknown* port);
    // The port registered under the name (no reference), null when none.
    static IUnknown* subdevicePort(KDeviceObject* device, const std::u16string& name);
};
