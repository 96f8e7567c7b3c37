#include "UnitSourceList.h"

#include <cstring>

NTSTATUS UnitSourceList::get(uint32_t* count, uint32_t* ids) const
{
    if (!count || (!ids && *count))
        return STATUS_INVALID_PARAMETER;
    if (*count > m_count)
        *count = m_count;
    if (*count)
        std::memcpy(ids, m_ids, *count * sizeof(uint32_t));
    return STATUS_SUCCESS;
}

NTSTATUS UnitSourceList::set(uint32_t count, const uint32_t* ids)
{
    if (count > capacity || (count && !ids))
        return STATUS_INVALID_PARAMETER;
    m_count = count;
    if (count)
        std::memcpy(m_ids, ids, count * sizeof(uint32_t));
    return STATUS_SUCCESS;
}
