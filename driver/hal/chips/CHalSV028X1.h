#pragma once
// The hardware class of the 028X1 product 0x0334 of vendor 0x0D8C; its behaviour is its row of the family table.
#include "CHalChip10.h"

class CHalSV028X1 : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::SV028X1;

    CHalSV028X1(IUnknown* outer, const HalSelectionFacts& facts)
        : CHalSV028X1(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHalSV028X1(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHalSV028X1>(hal, adapter, facts);
    }

protected:
    CHalSV028X1(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
