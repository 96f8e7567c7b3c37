#pragma once
// The one-byte switch of vendor control 140 (kind 25), also a DSP unit: a
// set value is kept in the setting "Unit<id>_" and announced to the audio
// path through two flags (set with interlocked operations); the path latches
// it under its own spin lock, so it never waits for the switch's mutex. A
// change report from the device turns it off.
#include "CSwitchBaseUnit.h"
#include "KSpinLock.h"

#include <atomic>

class CUSBVendorSwitchUnit : public IDspUnit, public CSwitchBaseUnit
{
public:
    CUSBVendorSwitchUnit(IUnknown* outer, uint32_t unitId);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // The stored value (0 when none); nothing is sent to the device.
    NTSTATUS Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice);
    NTSTATUS SetSwitch(uint8_t value) override;
    NTSTATUS GetSwitch(uint8_t* value) override;
    NTSTATUS Restore() override;
    NTSTATUS Update() override;
    void ownerGone() override { m_featureUnit = nullptr; }

    // The audio path: copies a pending value into the latched one.
    void LatchSwitch();
    uint32_t latchedValue() const { return m_latchedValue; }
    uint32_t changed() const { return m_changed.load(); }
    uint32_t latchPending() const { return m_latchPending.load(); }

    // IDspUnit
    NTSTATUS Reserved1() override { return STATUS_SUCCESS; }
    NTSTATUS Reserved2() override { return STATUS_SUCCESS; }
    NTSTATUS StartDSP(const WaveFormatExtensible* format) override;
    NTSTATUS StopDSP() override { return STATUS_SUCCESS; }
    NTSTATUS Process(const WaveFormatExtensible*, void*, uint32_t) override { return STATUS_SUCCESS; }
    NTSTATUS Reset() override { return STATUS_SUCCESS; }

protected:
    // The audio path takes the change flag (and clears it) once per block.
    uint32_t takeChanged() { return m_changed.exchange(0); }
    KSpinLock& latchLock() { return m_latchLock; }
    uint32_t processState() const { return m_processState; }
    void setProcessState(uint32_t state) { m_processState = state; }
    KDeviceObject* settingsDevice() const { return m_settingsDevice; }
    // The unit that owns the switch (not referenced; null once it went).
    IAudioUnit* ownerUnit() const { return m_featureUnit; }

private:
    NTSTATUS store(uint8_t value);

    KDeviceObject* m_settingsDevice = nullptr;
    IAudioUnit* m_featureUnit = nullptr; // not referenced
    uint32_t m_control = 140;
    std::atomic<uint32_t> m_changed{0};
    std::atomic<uint32_t> m_latchPending{0};
    KSpinLock m_latchLock;
    uint32_t m_latchedValue = 0;
    uint32_t m_processState = 0;
    WaveFormatExtensible m_format{};
};
