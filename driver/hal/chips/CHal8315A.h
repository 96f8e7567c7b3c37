#pragma once
// The hardware class of the 8315 product 0x0341 of vendor 0x0D8C; its behaviour is its row of the family table.
#include "CHal8315.h"

class CHal8315A : public CHal8315
{
public:
    static constexpr ChipClass chipClass = ChipClass::C8315A;

    CHal8315A(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal8315A(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal8315A(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal8315A>(hal, adapter, facts);
    }

protected:
    CHal8315A(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHal8315(outer, facts, chip)
    {
    }
};
