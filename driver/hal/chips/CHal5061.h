#pragma once
// The hardware class of the 5061 chips: the render channel count by the output terminals; its behaviour is its row
// of the family table.
#include "CHalChip10.h"

class CHal5061 : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::C5061;

    CHal5061(IUnknown* outer, const HalSelectionFacts& facts)
        : CHal5061(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHal5061(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHal5061>(hal, adapter, facts);
    }

protected:
    CHal5061(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
