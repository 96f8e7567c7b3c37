/*
 * Collects unit ids from callback notices under a lock, so one thread can deliver them while
 * another counts, copies or clears.
 */
#include "HalNoticeRecorder.h"

#include <algorithm>

void HalNoticeRecorder::routine(void* context, void* argument1, void* argument2)
{
    auto* self = static_cast<HalNoticeRecorder*>(context);
    const auto* notice = static_cast<const ControlChangeNotice*>(argument1);
    // A notice failing any of these checks is dropped silently, so a test sees it only as a
    // missing node.
    if (!notice || argument2 || notice->kind != 1 || notice->reason != 1 || notice->reserved != 0)
        return;
    std::lock_guard<std::mutex> guard(self->m_lock);
    self->m_nodes.push_back(notice->unitId);
}

std::vector<uint32_t> HalNoticeRecorder::nodes() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nodes;
}

size_t HalNoticeRecorder::count(uint32_t node) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<size_t>(std::count(m_nodes.begin(), m_nodes.end(), node));
}

void HalNoticeRecorder::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_nodes.clear();
}
