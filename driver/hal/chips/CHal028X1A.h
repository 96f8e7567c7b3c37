#pragma once
// The hardware class of the 028X1 products 0x1101 and 0x1102 of vendor 0x4C4A; its behaviour is its row of the
// family table.
#include "CHal028X1.h"

class CHal028X1A : public CHal028X1
{
public:
    static constexpr ChipClass chipClass = ChipClass::C028X1A;

    CHal028X1A(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal028X1A(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal028X1A(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal028X1A>(hal, adapter, facts);
    }

protected:
    CHal028X1A(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHal028X1(outer, facts, chip)
    {
    }
};
