#pragma once
// The hardware class of the 8427X1 product 0xD000 of vendor 0x36F9; its behaviour is its row of the family table.
#include "CHalChip20.h"

class CHalQNR8427X1S21PROMAX : public CHalChip20
{
public:
    static constexpr ChipClass chipClass = ChipClass::QNR8427X1S21PROMAX;

    CHalQNR8427X1S21PROMAX(IUnknown* outer, const HalSelectionFacts& facts)
        : CHalQNR8427X1S21PROMAX(outer, facts, chipClass)
    {
    }

    static NTSTATUS CreateHalQNR8427X1S21PROMAX(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
    {
        return createChipHal<CHalQNR8427X1S21PROMAX>(hal, adapter, facts);
    }

protected:
    CHalQNR8427X1S21PROMAX(IUnknown* outer, const HalSelectionFacts& facts, ChipClass chip)
        : CHalChip20(outer, chip, facts)
    {
    }
};
