#pragma once
// The hardware class of the 5064-family chips of variant code 9; its behaviour is its row of the family table.
#include "CHalChip10.h"

class CHal5248 : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::C5248;

    CHal5248(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal5248(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal5248(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal5248>(hal, adapter, facts);
    }

protected:
    CHal5248(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
