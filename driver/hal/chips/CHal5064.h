#pragma once
// The hardware class of the 5064-family chips of variant code 8; its behaviour is its row of the family table.
#include "CHalChip10.h"

class CHal5064 : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::C5064;

    CHal5064(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal5064(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal5064(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal5064>(hal, adapter, facts);
    }

protected:
    CHal5064(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
