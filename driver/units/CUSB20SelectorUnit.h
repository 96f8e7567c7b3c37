#pragma once
// A UAC 2.0 selector unit: the UAC 1.0 selector with the selection as the
// CUR of its selector control (control 1, channel 0, one byte).
#include "CUSB10SelectorUnit.h"

class CUSB20SelectorUnit : public CUSB10SelectorUnit
{
public:
    CUSB20SelectorUnit(IUnknown* outer, uint32_t index);

    NTSTATUS GetSelection(uint32_t* pin) override;
    NTSTATUS SetSelection(uint32_t pin) override;
};
