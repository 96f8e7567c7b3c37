#include "CUSBVendorSwitchUnit.h"

#include "DriverSettings.h"
#include "UacRequest.h"

CUSBVendorSwitchUnit::CUSBVendorSwitchUnit(IUnknown* outer, uint32_t unitId)
    : CSwitchBaseUnit(outer, unitId)
{
}

NTSTATUS CUSBVendorSwitchUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_IDspUnit)
        return CSwitchBaseUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<IDspUnit*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBVendorSwitchUnit::Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice)
{
    m_featureUnit = featureUnit;
    m_control = control;
    m_settingsDevice = settingsDevice;
    m_changed = 0;
    m_latchPending = 0;
    m_processState = 1;
    char name[20];
    FormatUnitName(name, GetUnitId());
    uint8_t stored = 0;
    if (!NT_SUCCESS(AccessSettingsValue(m_settingsDevice, SettingsRead, &stored, 1, name)))
        stored = 0;
    storeSwitch(stored);
    return CSwitchBaseUnit::Init(0);
}

NTSTATUS CUSBVendorSwitchUnit::store(uint8_t value)
{
    switchLock().Lock();
    uint32_t expected = 0;
    m_changed.compare_exchange_strong(expected, 1);
    expected = 0;
    m_latchPending.compare_exchange_strong(expected, 1);
    storeSwitch(value);
    char name[20];
    FormatUnitName(name, GetUnitId());
    AccessSettingsValue(m_settingsDevice, SettingsWrite, &value, 1, name);
    switchLock().Unlock();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBVendorSwitchUnit::SetSwitch(uint8_t value)
{
    return store(value);
}

NTSTATUS CUSBVendorSwitchUnit::GetSwitch(uint8_t* value)
{
    if (!value)
        return STATUS_INVALID_PARAMETER;
    switchLock().Lock();
    *value = switchState();
    switchLock().Unlock();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBVendorSwitchUnit::Restore()
{
    return store(switchState());
}

NTSTATUS CUSBVendorSwitchUnit::Update()
{
    return store(0);
}

void CUSBVendorSwitchUnit::LatchSwitch()
{
    const bool atDispatch = KeGetCurrentIrql() >= DISPATCH_LEVEL;
    KIRQL old = 0;
    if (atDispatch)
        m_latchLock.acquireAtDpcLevel();
    else
        old = m_latchLock.acquire();
    uint32_t expected = 1;
    if (m_latchPending.compare_exchange_strong(expected, 0))
        m_latchedValue = switchState();
    if (atDispatch)
        m_latchLock.releaseFromDpcLevel();
    else
        m_latchLock.release(old);
}

NTSTATUS CUSBVendorSwitchUnit::StartDSP(const WaveFormatExtensible* format)
{
    if (format)
        m_format = *format;
    return STATUS_SUCCESS;
}
