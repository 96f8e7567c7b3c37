#pragma once
// The hardware class of the 8251 chips (variant codes 2, 5, 6): feature values by code and product; its behaviour is
// its row of the family table.
#include "CHalChip10.h"

class CHal8251 : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::C8251;

    CHal8251(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal8251(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal8251(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal8251>(hal, adapter, facts);
    }

protected:
    CHal8251(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
