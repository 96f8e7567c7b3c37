#pragma once
// The hardware class of the 028X1 chips by default: a device switch; its behaviour is its row of the family table.
#include "CHalChip10.h"

class CHal028X1 : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::C028X1;

    CHal028X1(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal028X1(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal028X1(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal028X1>(hal, adapter, facts);
    }

protected:
    CHal028X1(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
