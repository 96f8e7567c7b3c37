#pragma once
// The hardware class of the 017X1 chips; its behaviour is its row of the family table.
#include "CHal8251.h"

class CHalSV017X1 : public CHal8251
{
public:
    static constexpr ChipClass chipClass = ChipClass::SV017X1;

    CHalSV017X1(IUnknown* outer, const HalSelectionFacts& facts)
        : CHalSV017X1(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHalSV017X1(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHalSV017X1>(hal, adapter, facts);
    }

protected:
    CHalSV017X1(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHal8251(outer, facts, chip)
    {
    }
};
