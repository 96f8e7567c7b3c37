#pragma once
// The hardware class of the 8315 product 0x033F of vendor 0x0D8C; its behaviour is its row of the family table.
#include "CHal8315.h"

class CHal8315B : public CHal8315
{
public:
    static constexpr ChipClass chipClass = ChipClass::C8315B;

    CHal8315B(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal8315B(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal8315B(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal8315B>(hal, adapter, facts);
    }

protected:
    CHal8315B(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHal8315(outer, facts, chip)
    {
    }
};
