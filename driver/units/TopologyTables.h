#pragma once
// The topology filter's fixed tables: the pin category of each terminal
// type, the node type, name and automation table of each node kind, and the
// filter's automation table.
#include "DriverInterfaces.h"
#include "KsRecords.h"

class TopologyTables
{
public:
    struct NodeRow
    {
        const GUID* type;
        const GUID* name;
        const PCAUTOMATION_TABLE* table;
    };
    static const GUID& terminalCategory(uint32_t type);
    // The row of a node kind (a selector by its source count); null for a kind without one.
    static const NodeRow* nodeRow(uint32_t kind, uint32_t sourceCount);
    // The class identifier NodeClassProperty answers; null for kinds without one.
    static const GUID* nodeClass(uint32_t kind);
    static const PCAUTOMATION_TABLE& filterTable();
};
