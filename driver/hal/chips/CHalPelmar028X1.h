#pragma once
// The hardware class of the 028X1 product 0x8773 of vendor 0x0BDA; its behaviour is its row of the family table.
#include "CHalChip10.h"

class CHalPelmar028X1 : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::Pelmar028X1;

    CHalPelmar028X1(IUnknown* outer, const HalSelectionFacts& facts)
        : CHalPelmar028X1(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHalPelmar028X1(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHalPelmar028X1>(hal, adapter, facts);
    }

protected:
    CHalPelmar028X1(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
