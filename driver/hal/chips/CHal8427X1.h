#pragma once
// The hardware class of the 8427X1 chips; its behaviour is its row of the family table.
#include "CHalChip20.h"

class CHal8427X1 : public CHalChip20
{
public:
    static constexpr ChipClass chipClass = ChipClass::C8427X1;

    CHal8427X1(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal8427X1(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal8427X1(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal8427X1>(hal, adapter, facts);
    }

protected:
    CHal8427X1(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip20(outer, chip, facts)
    {
    }
};
