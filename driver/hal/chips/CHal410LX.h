#pragma once
// The hardware class of the 410LX chips: as the 410B, 15 ms after every vendor request; its behaviour is its row of
// the family table.
#include "CHalChip10.h"

class CHal410LX : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::C410LX;

    CHal410LX(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal410LX(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal410LX(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal410LX>(hal, adapter, facts);
    }

protected:
    CHal410LX(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
