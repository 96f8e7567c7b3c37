#pragma once
// How a port serves a property request of its filter: through the miniport's
// description, the filter automation table for filter requests (node
// PCFILTER_NODE) and the node's for node requests; the item of that set and
// id whose flags carry the verb handles it, else STATUS_NOT_FOUND.
#include "KsRecords.h"

// valueSize in and out as the handler leaves it.
NTSTATUS KFilterProperty(const PCFILTER_DESCRIPTOR* filter, IUnknown* miniport, uint32_t node, const GUID& set,
    uint32_t id, uint32_t verb, void* instance, uint32_t instanceSize, void* value, uint32_t* valueSize);
// The automation table of the filter (PCFILTER_NODE) or of a node, null beyond the nodes.
const PCAUTOMATION_TABLE* KFilterAutomationTable(const PCFILTER_DESCRIPTOR* filter, uint32_t node);
