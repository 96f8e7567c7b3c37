#include "CUSB8251FeatureUnit.h"

NTSTATUS CUSB8251FeatureUnit::createSurroundUnit(bool, uint32_t* nextNodeId)
{
    return createNode(UacControlVendorSwitch, nextNodeId);
}
