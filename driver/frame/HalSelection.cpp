/*
 * Scans one function-local table shared by all callers; a row pointer handed out holds only until
 * the vector reallocates.
 */
#include "HalSelection.h"

const HalSelectionRow* HalSelection::choose(int protocol, uint16_t vendorId, uint16_t productId)
{
    for (const HalSelectionRow& row : rows()) {
        // A row without a factory is passed over.
        if ((row.protocol < 0 || row.protocol == protocol) && (row.vendorId == 0 || row.vendorId == vendorId)
            && (row.productId == 0 || row.productId == productId) && row.create)
            return &row;
    }
    return nullptr;
}

std::vector<HalSelectionRow>& HalSelection::rows()
{
    static std::vector<HalSelectionRow> table;
    return table;
}
