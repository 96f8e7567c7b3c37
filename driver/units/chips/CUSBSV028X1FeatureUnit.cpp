/*
 * Runs the generic feature unit's initialisation and replaces its status only when it failed
 * without registering a node.
 */
#include "CUSBSV028X1FeatureUnit.h"

CUSBSV028X1FeatureUnit::CUSBSV028X1FeatureUnit(IUnknown* outer, uint32_t index, const char* className)
    : CUSB10FeatureUnit(outer, index)
    , m_className(className)
{
}

NTSTATUS CUSBSV028X1FeatureUnit::InitFeatureUnit(CHalBase* hal)
{
    const NTSTATUS status = CUSB10FeatureUnit::InitFeatureUnit(hal);
    uint32_t nodes = 0;
    GetNodeCount(&nodes);
    // Both conditions count: STATUS_UNSUCCESSFUL with nodes present is passed on unchanged.
    return status == STATUS_UNSUCCESSFUL && nodes == 0 ? STATUS_INSUFFICIENT_RESOURCES : status;
}
