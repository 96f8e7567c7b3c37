#pragma once
// The feature unit of the Dask 028X1 headsets: as the 028X1 one.
#include "CUSBSV028X1FeatureUnit.h"

class CUSBDask028X1FeatureUnit : public CUSBSV028X1FeatureUnit
{
public:
    CUSBDask028X1FeatureUnit(IUnknown* outer, uint32_t index)
        : CUSBSV028X1FeatureUnit(outer, index, "CUSBDask028X1FeatureUnit")
    {
    }
};
