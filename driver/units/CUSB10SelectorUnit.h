#pragma once
// A UAC 1.0 selector unit: its p inputs and the selector requests (GET_CUR
// and SET_CUR of the selected input, one byte, 1..p), with one selector node
// that keeps the selection.
#include "CUSBUAUnit.h"

class CUSB10SelectorUnit : public ISelectorUnit, public CUSBUAUnit
{
public:
    CUSB10SelectorUnit(IUnknown* outer, uint32_t index);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // Refuses a descriptor shorter than its inputs and the name after them.
    NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal) override;

    // ISelectorUnit: the device's selection.
    NTSTATUS GetSelection(uint32_t* pin) override;
    NTSTATUS SetSelection(uint32_t pin) override;
    NTSTATUS GetInputCount(uint32_t* count) override;
    NTSTATUS AddListener(ISelectionListener*) override { return STATUS_NOT_IMPLEMENTED; }

private:
    bool descriptorValid() const;
};
