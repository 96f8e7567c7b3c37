#pragma once
// The hardware class of the 8315 chips; its behaviour is its row of the family table.
#include "CHalChip10.h"

class CHal8315 : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::C8315;

    CHal8315(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal8315(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal8315(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal8315>(hal, adapter, facts);
    }

protected:
    CHal8315(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
