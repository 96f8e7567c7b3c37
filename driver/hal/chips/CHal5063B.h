#pragma once
// The hardware class of the 5063 panoramic edition; its behaviour is its row of the family table.
#include "CHal5063A.h"

class CHal5063B : public CHal5063A
{
public:
    static constexpr ChipClass chipClass = ChipClass::C5063B;

    CHal5063B(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal5063B(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal5063B(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal5063B>(hal, adapter, facts);
    }

protected:
    CHal5063B(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHal5063A(outer, facts, chip)
    {
    }
};
