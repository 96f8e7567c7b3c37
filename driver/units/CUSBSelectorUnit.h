#pragma once
// The selector node of a UAC 1.0 selector unit (kind 4, a multiplexer in the
// topology with two or more inputs): the selected input, sent to the device
// and kept in the setting "Unit<id>_"; a stored selection outside 1..n is clamped.
#include "CSelectorBaseUnit.h"

class CUSBSelectorUnit : public CSelectorBaseUnit
{
public:
    CUSBSelectorUnit(IUnknown* outer, uint32_t unitId);

    NTSTATUS Init(IAudioUnit* selectorUnit, KDeviceObject* settingsDevice);

    // ISelectorUnit: the device first; on success the listeners and the setting.
    NTSTATUS SetSelection(uint32_t pin) override;
    NTSTATUS Restore() override;
    NTSTATUS Update() override;
    void ownerGone() override { m_selectorUnit = nullptr; }

private:
    ISelectorUnit* m_selectorUnit = nullptr; // the selector unit, not referenced (it holds this node)
    KDeviceObject* m_settingsDevice = nullptr;
};
