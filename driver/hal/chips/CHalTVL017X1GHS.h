#pragma once
// The hardware class of the 017X1 headsets of vendor 0x35BB, products 0xA006-0xA069 and 0xB002-0xB0C7; its behaviour
// is its row of the family table.
#include "CHalSV017X1.h"

class CHalTVL017X1GHS : public CHalSV017X1
{
public:
    static constexpr ChipClass chipClass = ChipClass::TVL017X1GHS;

    CHalTVL017X1GHS(IUnknown* outer, const HalSelectionFacts& facts)
        : CHalTVL017X1GHS(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHalTVL017X1GHS(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHalTVL017X1GHS>(hal, adapter, facts);
    }

protected:
    CHalTVL017X1GHS(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalSV017X1(outer, facts, chip)
    {
    }
};
