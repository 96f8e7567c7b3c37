#pragma once
// The device interface of the adapter and of every hardware class, the port
// driver's power interface, and the hardware class's own interface.
#include "DriverRecords.h"

// The device interface of the adapter object and of every hardware class.
class IDeviceCommon : public IUnknown
{
public:
    // The feature record of the engine at the index.
    virtual NTSTATUS GetStreamEngineCapabilities(uint32_t index, EndpointFeatureRecord* record) = 0;
    virtual NTSTATUS GetComponentId(ComponentId* id) = 0;
    // The stream engines and units, in the order added; handed out without a reference.
    virtual uint32_t GetStreamEngineCount() = 0;
    virtual NTSTATUS GetStreamEngine(uint32_t index, IStreamEngine** engine) = 0;
    virtual uint32_t GetUnitCount() = 0;
    virtual NTSTATUS GetUnit(uint32_t index, IAudioUnit** unit) = 0;
    // The adapter's device object; also the settings device of the units.
    virtual KDeviceObject* GetDeviceObject() = 0;
    virtual NTSTATUS Init(KResourceList* resources, KDeviceObject* deviceObject, KDeviceObject* lowerDevice,
        KDeviceObject* physicalDevice)
        = 0;
    virtual NTSTATUS Start() = 0;
    virtual NTSTATUS Stop() = 0;
    // A routine on the device's callback object; it is called with the
    // notifications' two arguments (the first a `ControlChangeNotice`).
    virtual NTSTATUS RegisterHalCallback(NamedCallbackRoutine routine, void* context,
        CallbackRegistration* registration)
        = 0;
    virtual NTSTATUS UnregisterHalCallback(CallbackRegistration registration) = 0;
    // Brings a sleeping device back before a request is served.
    virtual NTSTATUS WakeUp() = 0;
    virtual NTSTATUS SetDeviceSwitch(uint32_t value) = 0;
    virtual uint32_t GetDeviceSwitch() = 0;
    // The hardware probe and the linking of the units, both run by Init.
    virtual NTSTATUS ProbHW() = 0;
    virtual NTSTATUS ConnectUnits() = 0;
    virtual NTSTATUS InitEndpointRecords() = 0;
    virtual NTSTATUS GetEndpointFeatureRecord(uint32_t direction, uint32_t terminalType,
        EndpointFeatureRecord* record)
        = 0;
    // The jack table: direction below 2, index (terminal type) below 20.
    virtual NTSTATUS SetJackRecord(uint32_t direction, uint32_t index, const JackRecord* record) = 0;
    virtual NTSTATUS GetJackRecord(uint32_t direction, uint32_t index, JackRecord* record) = 0;
    // The wave filter's private property of the engine at the index (the last
    // engine beyond the list): the 32-byte endpoint record of its direction and
    // terminal type into value, which holds at least 32 bytes.
    virtual NTSTATUS HandlePrivateProperty(uint32_t endpointIndex, void* value, IUnknown* miniport) = 0;

protected:
    ~IDeviceCommon() = default;
};

// The port driver's power interface of an adapter.
class IAdapterPowerManagement : public IUnknown
{
public:
    virtual void PowerChangeState(DevicePowerState newState) = 0;
    virtual NTSTATUS QueryPowerChangeState(DevicePowerState newState) = 0;
    virtual NTSTATUS QueryDeviceCapabilities(DeviceCapabilities* capabilities) = 0;

protected:
    ~IAdapterPowerManagement() = default;
};

// The hardware class's own interface. QueryInterface on it answers what the
// adapter answers (`IUsbDev`, `IDeviceCommon`): the class is aggregated under
// the adapter. The descriptor parsers and unit factories of the USB Audio
// Class 1.0 and 2.0 classes are operations of those classes.
class IAudioHal : public IUnknown
{
public:
    // Renames and re-registers the filter of every engine whose terminal type
    // changed; the three arguments are not used.
    virtual NTSTATUS NeedReenumStreamEngineType(uint32_t argument1, uint32_t argument2, uint32_t argument3) = 0;
    // The device's callback object ("\Callback\AudioHalAddr..."); STATUS_UNSUCCESSFUL without out.
    virtual NTSTATUS GetHalCallbackObject(KNamedCallback** callbackObject) = 0;

protected:
    ~IAudioHal() = default;
};
