#pragma once
// The hardware class of the 8427X2 chips: a channel conversion on the render stream; its behaviour is its row of the
// family table.
#include "CHalChip20.h"

class CHal8427X2 : public CHalChip20
{
public:
    static constexpr ChipClass chipClass = ChipClass::C8427X2;

    CHal8427X2(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal8427X2(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal8427X2(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal8427X2>(hal, adapter, facts);
    }

protected:
    CHal8427X2(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip20(outer, chip, facts)
    {
    }
};
