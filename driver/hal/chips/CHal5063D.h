#pragma once
// The hardware class of the 5063 product 0x4155 of vendor 0x4C4A; its behaviour is its row of the family table.
#include "CHal5063.h"

class CHal5063D : public CHal5063
{
public:
    static constexpr ChipClass chipClass = ChipClass::C5063D;

    CHal5063D(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal5063D(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal5063D(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal5063D>(hal, adapter, facts);
    }

protected:
    CHal5063D(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHal5063(outer, facts, chip)
    {
    }
};
