#pragma once
// The common base of the adapter object and of every hardware class: the
// device interface `IDeviceCommon` with the port driver's power interface,
// the device's topology units and stream engines (each list holding one
// reference per object, in the order added), the 2 x 20 jack table, the
// default endpoint feature record and the device's named callback object
// ("\Callback\AudioHalAddr" and the object's address).
//
// `Init` runs the start-up every device shares: the jack records, the
// hardware probe (`ProbHW`, where the parse code adds units and engines) and
// the linking of the units (`ConnectUnits`). A failed `Init` leaves nothing
// behind: the lists with every object in them and the jack records go.
#include "CObjectList.h"
#include "CUnknown.h"
#include "DriverInterfaces.h"

class CHalBase : public IDeviceCommon, public IAdapterPowerManagement, public CUnknown
{
public:
    // The pool tag of the lists and jack records; "Temp" for the name buffer.
    static constexpr uint32_t poolTag() { return PoolTag("HALB"); }
    static constexpr uint32_t nameTag() { return PoolTag("Temp"); }
    // A selector with more sources than this is not linked.
    static constexpr uint32_t maxSelectorSources = 10;

    explicit CHalBase(IUnknown* outer);
    ~CHalBase() override;

    DECLARE_DRIVER_UNKNOWN()
    // IUnknown and IDeviceCommon: the IDeviceCommon part; IAdapterPowerManagement.
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IDeviceCommon
    NTSTATUS GetStreamEngineCapabilities(uint32_t index, EndpointFeatureRecord* record) override;
    NTSTATUS GetComponentId(ComponentId* id) override;
    uint32_t GetStreamEngineCount() override;
    NTSTATUS GetStreamEngine(uint32_t index, IStreamEngine** engine) override;
    uint32_t GetUnitCount() override;
    NTSTATUS GetUnit(uint32_t index, IAudioUnit** unit) override;
    KDeviceObject* GetDeviceObject() override;
    NTSTATUS Init(KResourceList* resources, KDeviceObject* deviceObject, KDeviceObject* lowerDevice,
        KDeviceObject* physicalDevice) override;
    NTSTATUS Start() override;
    NTSTATUS Stop() override;
    NTSTATUS RegisterHalCallback(NamedCallbackRoutine routine, void* context,
        CallbackRegistration* registration) override;
    NTSTATUS UnregisterHalCallback(CallbackRegistration registration) override;
    NTSTATUS WakeUp() override;
    NTSTATUS SetDeviceSwitch(uint32_t value) override;
    uint32_t GetDeviceSwitch() override;
    NTSTATUS ProbHW() override;
    NTSTATUS ConnectUnits() override;
    NTSTATUS InitEndpointRecords() override;
    NTSTATUS GetEndpointFeatureRecord(uint32_t direction, uint32_t terminalType,
        EndpointFeatureRecord* record) override;
    NTSTATUS SetJackRecord(uint32_t direction, uint32_t index, const JackRecord* record) override;
    NTSTATUS GetJackRecord(uint32_t direction, uint32_t index, JackRecord* record) override;
    NTSTATUS HandlePrivateProperty(uint32_t endpointIndex, void* value, IUnknown* miniport) override;

    // IAdapterPowerManagement
    void PowerChangeState(DevicePowerState newState) override;
    NTSTATUS QueryPowerChangeState(DevicePowerState newState) override;
    NTSTATUS QueryDeviceCapabilities(DeviceCapabilities* capabilities) override;

    // For the parse code and the units. Each list takes a reference; an object
    // that cannot be added keeps none (STATUS_INSUFFICIENT_RESOURCES).
    NTSTATUS AddUnit(IAudioUnit* unit);
    NTSTATUS AddStreamEngine(IStreamEngine* engine);
    // The last unit added with that id, without a reference; STATUS_UNSUCCESSFUL when none.
    NTSTATUS FindUnitById(uint32_t unitId, IAudioUnit** unit);
    // Restore on every unit in list order, stopping at the first failure.
    NTSTATUS RestoreUnits();

    // The device's callback object (null before Init).
    KNamedCallback* callbackObject() const { return m_callbackObject; }
    // What the hardware classes answer for `IAudioHal::GetHalCallbackObject`:
    // the callback object; STATUS_UNSUCCESSFUL without out or before Init.
    NTSTATUS halCallbackObject(KNamedCallback** callbackObject) const;
    DevicePowerState powerState() const { return m_powerState; }
    // The record the chip probes find, given to the classes created from now
    // on; a generic headset standing in for a chip's (in tests) takes it. Zero
    // unless set.
    static void setProbedFeatureRecord(const EndpointFeatureRecord& record);
    KDeviceObject* lowerDevice() const { return m_lowerDevice; }
    KDeviceObject* physicalDevice() const { return m_physicalDevice; }

protected:
    // The record every direction and type answers unless a class knows better;
    // zero here, set by the chip probes.
    EndpointFeatureRecord m_featureRecord{};
    DevicePowerState m_powerState = PowerDeviceUnspecified;

private:
    KDeviceObject* m_deviceObject = nullptr;
    KDeviceObject* m_lowerDevice = nullptr;
    KDeviceObject* m_physicalDevice = nullptr;
    KNamedCallback* m_callbackObject = nullptr;
    CObjectList* m_units = nullptr;
    CObjectList* m_streamEngines = nullptr;
    JackRecord* m_jackRecords[JackDirectionCount][JackTypeCount] = {};

    NTSTATUS createCallbackObject();
    void releaseLists();
    void freeJackRecords();
    // Links the chain that ends at input `input` of the selector.
    NTSTATUS linkSelectorInput(ISelectorUnit* selector, uint32_t selectorId, uint32_t input, uint32_t sourceId,
        IAudioUnit** chain, uint32_t capacity);
    void linkStreamEngineUnits(IStreamEngine* engine);
    NTSTATUS everyUnit(NTSTATUS (IAudioUnit::*operation)());
};
