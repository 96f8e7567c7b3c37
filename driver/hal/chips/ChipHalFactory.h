#pragma once
// The factory of every chip class: the class allocated under its row's pool
// tag, aggregated under the adapter, its non-delegating IUnknown handed out
// with one reference; STATUS_INSUFFICIENT_RESOURCES when the pool has no room.
#include "ChipFamilyTable.h"
#include "HalSelectionTable.h"

#include <new>

template <class Hal>
NTSTATUS createChipHal(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts)
{
    if (!hal)
        return STATUS_INVALID_PARAMETER;
    Hal* created = new (PoolType::NonPaged, ChipFamilyTable::row(Hal::chipClass).objectTag) Hal(adapter, facts);
    if (!created)
        return STATUS_INSUFFICIENT_RESOURCES;
    *hal = created;
    created->NonDelegatingAddRef();
    return STATUS_SUCCESS;
}
