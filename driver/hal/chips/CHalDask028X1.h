#pragma once
// The hardware class of the 028X1 product 0x0333 of vendor 0x0D8C; its behaviour is its row of the family table.
#include "CHalChip10.h"

class CHalDask028X1 : public CHalChip10
{
public:
    static constexpr ChipClass chipClass = ChipClass::Dask028X1;

    CHalDask028X1(IUnknown* outer, const HalSelectionFacts& facts)
        : CHalDask028X1(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHalDask028X1(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHalDask028X1>(hal, adapter, facts);
    }

protected:
    CHalDask028X1(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip10(outer, chip, facts)
    {
    }
};
