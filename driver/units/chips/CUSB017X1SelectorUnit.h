#pragma once
// The selector unit of the TVL017X1GHS and Torvel017X1 headsets: a selection
// is never sent to the device (the selector node above still keeps and saves
// it); reading the selection asks the device as the generic unit does.
#include "CUSB10SelectorUnit.h"

class CUSB017X1SelectorUnit : public CUSB10SelectorUnit
{
public:
    CUSB017X1SelectorUnit(IUnknown* outer, uint32_t index)
        : CUSB10SelectorUnit(outer, index)
    {
    }

    NTSTATUS SetSelection(uint32_t) override { return STATUS_SUCCESS; }
    const char* unitClassName() const override { return "CUSB017X1SelectorUnit"; }
};
