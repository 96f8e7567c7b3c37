#pragma once
// The hardware class of the 8427X1 product 0x0326 of vendor 0x0D8C: headphones listed as such; its behaviour is its
// row of the family table.
#include "CHal8427X1.h"

class CHalQNR8427X1S21U : public CHal8427X1
{
public:
    static constexpr ChipClass chipClass = ChipClass::QNR8427X1S21U;

    CHalQNR8427X1S21U(IUnknown* outer, const HalSelectionFacts& facts)
        : CHalQNR8427X1S21U(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHalQNR8427X1S21U(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHalQNR8427X1S21U>(hal, adapter, facts);
    }

protected:
    CHalQNR8427X1S21U(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHal8427X1(outer, facts, chip)
    {
    }
};
