#pragma once
// The hardware class of the 5063 product 0xC001 of vendor 0x36F9; its behaviour is its row of the family table.
#include "CHal5063.h"

class CHal5063E : public CHal5063
{
public:
    static constexpr ChipClass chipClass = ChipClass::C5063E;

    CHal5063E(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal5063E(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal5063E(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal5063E>(hal, adapter, facts);
    }

protected:
    CHal5063E(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHal5063(outer, facts, chip)
    {
    }
};
