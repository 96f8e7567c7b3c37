#pragma once
// The hardware class of the 028X1 products 0x6089 and 0x60C4 of vendor 0x3837: no device switch; its behaviour is
// its row of the family table.
#include "CHalChip10.h"

class CHal028X1B : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::C028X1B;

    CHal028X1B(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal028X1B(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal028X1B(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal028X1B>(hal, adapter, facts);
    }

protected:
    CHal028X1B(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
