#pragma once
// The feature unit of the 028X1 headsets that have one of their own: the
// generic unit's nodes, but a unit with none of the node controls fails with
// STATUS_INSUFFICIENT_RESOURCES.
#include "CUSB10FeatureUnit.h"

class CUSBSV028X1FeatureUnit : public CUSB10FeatureUnit
{
public:
    CUSBSV028X1FeatureUnit(IUnknown* outer, uint32_t index, const char* className = "CUSBSV028X1FeatureUnit");

    NTSTATUS InitFeatureUnit(CHalBase* hal) override;
    const char* unitClassName() const override { return m_className; }

private:
    const char* m_className;
};
