#pragma once
// The hardware class of the 017X1 headset of vendor 0x35BB, product 0xB001; its behaviour is its row of the family
// table.
#include "CHalSV017X1.h"

class CHalTorvel017X1 : public CHalSV017X1
{
public:
    static constexpr ChipClass chipClass = ChipClass::Torvel017X1;

    CHalTorvel017X1(IUnknown* outer, const HalSelectionFacts& facts)
        : CHalTorvel017X1(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHalTorvel017X1(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHalTorvel017X1>(hal, adapter, facts);
    }

protected:
    CHalTorvel017X1(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalSV017X1(outer, facts, chip)
    {
    }
};
