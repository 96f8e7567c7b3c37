#pragma once
// The driver's entry and its adapter device: the driver registers with the
// port class driver, creates one adapter device per USB audio function,
// publishes its enumeration and ASIO device interfaces, builds at start the
// adapter object, the topology subdevice and one WaveRT subdevice per stream
// engine (named by terminal type, direction and a number: "HPOut00"), and puts
// its hooks in front of the port class driver for Plug and Play, create,
// close and device-control requests. The ASIO interface's handles reach the
// adapter's ASIO operations; control code 0x223C04 sets the device switch on
// any handle; everything else goes to the port class driver.
#include "KIoManager.h"
#include "KPortClass.h"

// A counted wide string on pool memory.
struct KUnicodeString
{
    uint16_t Length; // bytes, without a zero
    uint16_t MaximumLength;
    char16_t* Buffer;
};

// The driver's part of the adapter device's extension (after the port class's).
struct AdapterExtension
{
    IDeviceCommon* common; // one reference; null until a start succeeded
    KDeviceObject* fdo;
    KDeviceObject* lowerDevice; // referenced while the device lives
    KDeviceObject* pdo;
    uint8_t outNameCounters[24];
    uint8_t inNameCounters[24];
    uint8_t asioRegistered;
    KUnicodeString asioLink;
    uint8_t asioEnabled;
    uint8_t enumRegistered;
    KUnicodeString enumLink;
    uint8_t enumEnabled;
    KDirectoryHandle driverDirectory;
    GUID enumInterfaceId;
};

constexpr uint32_t AdapterMaxMiniports = 20;
constexpr uint32_t AdapterNameBufferBytes = 102;

NTSTATUS DriverEntry(KDriverObject* driver, const std::u16string& registryPath);
NTSTATUS AddDevice(KDriverObject* driver, KDeviceObject* physicalDevice);
NTSTATUS StartDevice(KDeviceObject* device, KIrp* irp, KResourceList* resources);
// Creates a port and its miniport and registers the filter under the miniport's name.
using TopologyCreateFunction = NTSTATUS (*)(IUnknown** miniport, const GUID& classId, IUnknown* outer, PoolType pool);
NTSTATUS InstallSubdevice(KDeviceObject* device, KIrp* irp, const GUID& portClassId, const GUID& miniportClassId,
    TopologyCreateFunction createMiniport, IUnknown* adapter, IUnknown** outPort, IUnknown** outMiniport);
NTSTATUS PnpHook(KDeviceObject* device, KIrp* irp);
NTSTATUS CreateHook(KDeviceObject* device, KIrp* irp);
NTSTATUS CloseHook(KDeviceObject* device, KIrp* irp);
NTSTATUS DeviceControlHook(KDeviceObject* device, KIrp* irp);

// The driver's part of an adapter device's extension.
AdapterExtension* AdapterExtensionOf(KDeviceObject* device);
// The file names of the two interfaces' handles.
extern const char16_t* const AsioInterfaceFileName;
extern const char16_t* const EnumInterfaceFileName;
