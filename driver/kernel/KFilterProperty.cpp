/*
 * Picks the automation table of the filter or node, then hands the request to the first item that
 * matches set, id and verb.
 */
#include "KFilterProperty.h"

const PCAUTOMATION_TABLE* KFilterAutomationTable(const PCFILTER_DESCRIPTOR* filter, uint32_t node)
{
    // Tested before the range check, since PCFILTER_NODE is a marker and not an index into Nodes.
    if (node == PCFILTER_NODE)
        return filter->AutomationTable;
    if (node >= filter->NodeCount)
        return nullptr;
    return filter->Nodes[node].AutomationTable;
}

NTSTATUS KFilterProperty(const PCFILTER_DESCRIPTOR* filter, IUnknown* miniport, uint32_t node, const GUID& set,
    uint32_t id, uint32_t verb, void* instance, uint32_t instanceSize, void* value, uint32_t* valueSize)
{
    if (!filter || !valueSize)
        return STATUS_INVALID_DEVICE_REQUEST;
    const PCAUTOMATION_TABLE* table = KFilterAutomationTable(filter, node);
    if (!table)
        return STATUS_NOT_FOUND;
    for (uint32_t i = 0; i < table->PropertyCount; ++i) {
        const PCPROPERTY_ITEM& item = table->Properties[i];
        // Flags is a bit mask, so one item can serve several verbs; a later item may still match
        // when this one lacks the verb.
        if (!(*item.Set == set) || item.Id != id || !(item.Flags & verb))
            continue;
        PCPROPERTY_REQUEST request{};
        request.MajorTarget = miniport;
        request.Node = node;
        request.PropertyItem = &item;
        request.Verb = verb;
        request.InstanceSize = instanceSize;
        request.Instance = instance;
        request.ValueSize = *valueSize;
        request.Value = value;
        const NTSTATUS status = item.Handler(&request);
        *valueSize = request.ValueSize;
        return status;
    }
    return STATUS_NOT_FOUND;
}
