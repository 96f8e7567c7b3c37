#pragma once
// The hardware class of the 8427X1 product 0x2019 of vendor 0x260D; its behaviour is its row of the family table.
#include "CHalChip20.h"

class CHalKPM8427X1GHS : public CHalChip20
{
public:
    static constexpr ChipClass chipClass = ChipClass::KPM8427X1GHS;

    CHalKPM8427X1GHS(IUnknown* outer, const HalSelectionFacts& facts)
        : CHalKPM8427X1GHS(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHalKPM8427X1GHS(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHalKPM8427X1GHS>(hal, adapter, facts);
    }

protected:
    CHalKPM8427X1GHS(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip20(outer, chip, facts)
    {
    }
};
