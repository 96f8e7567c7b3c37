#pragma once
// The hardware class of the 5063 customer products; its behaviour is its row of the family table.
#include "CHal5063.h"

class CHal5063A : public CHal5063
{
public:
    static constexpr ChipClass chipClass = ChipClass::C5063A;

    CHal5063A(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal5063A(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal5063A(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal5063A>(hal, adapter, facts);
    }

protected:
    CHal5063A(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHal5063(outer, facts, chip)
    {
    }
};
