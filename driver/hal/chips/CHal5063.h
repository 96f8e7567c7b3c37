#pragma once
// The hardware class of the 5063 chips by default: records by the AudioControl interface number; its behaviour is
// its row of the family table.
#include "CHalChip10.h"

class CHal5063 : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::C5063;

    CHal5063(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal5063(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal5063(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal5063>(hal, adapter, facts);
    }

protected:
    CHal5063(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
