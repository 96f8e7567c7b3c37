#pragma once
// The source ids of a unit (at most 16), copied in and out the way
// `IAudioUnit` hands them: a larger count asked for is lowered to the count held.
#include "NtStatus.h"

#include <cstdint>

class UnitSourceList
{
public:
    static constexpr uint32_t capacity = 16;

    uint32_t count() const { return m_count; }
    const uint32_t* ids() const { return m_ids; }
    NTSTATUS get(uint32_t* count, uint32_t* ids) const;
    // STATUS_INVALID_PARAMETER for more than the capacity or ids missing.
    NTSTATUS set(uint32_t count, const uint32_t* ids);

private:
    uint32_t m_count = 0;
    uint32_t m_ids[capacity] = {};
};
