#pragma once
// The switch of a DSP effect with parameters (kind 25): the node name the
// topology publishes, the parameter count, the switch byte and a kernel
// mutex lock for the deriving classes. The base keeps the byte and refuses
// the parameters; the device classes carry them out.
#include "CBaseUnit.h"
#include "CKernelMutexLock.h"

class CSwitchBaseUnit : public ISwitchUnit, public CBaseUnit
{
public:
    CSwitchBaseUnit(IUnknown* outer, uint32_t unitId);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // ISwitchUnit
    NTSTATUS GetNodeName(GUID* name) override;
    NTSTATUS SetSwitch(uint8_t value) override;
    NTSTATUS GetSwitch(uint8_t* value) override;
    NTSTATUS GetParamCount(uint32_t* count) override;
    NTSTATUS GetParamValue(uint32_t, uint32_t, int32_t*) override { return STATUS_INVALID_PARAMETER; }
    NTSTATUS SetParamValue(uint32_t, uint32_t, const int32_t*) override { return STATUS_INVALID_PARAMETER; }
    NTSTATUS GetParamRange(uint32_t, int32_t*, int32_t*, int32_t*) override { return STATUS_INVALID_PARAMETER; }
    NTSTATUS Init(uint32_t sourceId) override;

protected:
    uint8_t switchState() const { return m_switch; }
    void storeSwitch(uint8_t value) { m_switch = value; }
    CKernelMutexLock& switchLock() { return m_lock; }
    void setNodeName(const GUID& name) { m_nodeName = name; }
    void setParamCount(uint32_t count) { m_paramCount = count; }

private:
    GUID m_nodeName{};
    uint32_t m_paramCount = 0;
    uint8_t m_switch = 0;
    CKernelMutexLock m_lock;
};
