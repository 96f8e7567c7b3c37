#pragma once
// The hardware class of the 410B chips: eight-channel render at 48 kHz, no status thread; its behaviour is its row
// of the family table.
#include "CHalChip10.h"

class CHal410B : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::C410B;

    CHal410B(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal410B(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal410B(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal410B>(hal, adapter, facts);
    }

protected:
    CHal410B(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
