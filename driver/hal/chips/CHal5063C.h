#pragma once
// The hardware class of the 5063 S edition; its behaviour is its row of the family table.
#include "CHal5063A.h"

class CHal5063C : public CHal5063A
{
public:
    static constexpr ChipClass chipClass = ChipClass::C5063C;

    CHal5063C(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal5063C(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal5063C(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal5063C>(hal, adapter, facts);
    }

protected:
    CHal5063C(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHal5063A(outer, facts, chip)
    {
    }
};
