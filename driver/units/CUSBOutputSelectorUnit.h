#pragma once
// The output-type selector node of a UAC 1.0 output terminal with several
// types (kind 13): a selection switches the terminal (and so the device),
// then tells the listeners upstream (mute, volume, automatic gain) the new
// type with the hardware class's callback object, and keeps the type in the
// setting "Unit<id>_". The selection succeeds once the terminal switched.
#include "COutputSelectorBaseUnit.h"

class CHalBase;

class CUSBOutputSelectorUnit : public COutputSelectorBaseUnit
{
public:
    CUSBOutputSelectorUnit(IUnknown* outer, uint32_t unitId);

    NTSTATUS Init(IAudioUnit* terminal, KDeviceObject* settingsDevice, CHalBase* hal);

    // The terminal's current type, kept as the node's.
    NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) override;
    NTSTATUS SetTerminalTypeValue(uint32_t type) override;
    // Puts the device on the node's type.
    NTSTATUS Restore() override;
    // Follows a type the device changed to.
    NTSTATUS Update() override;
    void ownerGone() override { m_terminal = nullptr; }

private:
    void saveType(uint32_t type);

    ITerminalUnit* m_terminal = nullptr; // not referenced (the terminal holds this node)
    uint32_t m_terminalId = 0;
    KDeviceObject* m_settingsDevice = nullptr;
    CHalBase* m_hal = nullptr;
};
