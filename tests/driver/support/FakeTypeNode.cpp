/*
 * Plays either end of an output type change: a selector that holds the type and its listeners, or
 * a listener that records what it was told. One class carries the code of both roles, and the kind
 * given at creation decides which one a query can reach. Setting a type on the selector updates
 * only its own state; it does not call the listeners, so notifying them is left to the caller.
 */
#include "FakeTypeNode.h"

#include <algorithm>
#include <new>

FakeTypeNode* FakeTypeNode::create(uint32_t id, uint32_t kind, std::vector<uint32_t> sources)
{
    FakeTypeNode* node = new (PoolType::NonPaged, poolTag()) FakeTypeNode(id, kind, std::move(sources));
    if (node)
        node->NonDelegatingAddRef();
    return node;
}

FakeTypeNode::FakeTypeNode(uint32_t id, uint32_t kind, std::vector<uint32_t> sources)
    : CUnknown(nullptr)
    , m_id(id)
    , m_kind(kind)
    , m_sources(std::move(sources))
{
}

FakeTypeNode::~FakeTypeNode()
{
    for (ITypeChangeListener* listener : m_listeners)
        listener->Release();
}

NTSTATUS FakeTypeNode::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    // Identifiers that match none of these go to CUnknown and return before the AddRef below,
    // which belongs only to the casts made here.
    if (iid == IID_IUnknown || iid == IID_IAudioUnit)
        *object = static_cast<IAudioUnit*>(this);
    else if (iid == IID_IOutputSelectorUnit && m_kind == NodeOutputSelector)
        *object = static_cast<IOutputSelectorUnit*>(this);
    else if (iid == IID_ITypeChangeListener && m_kind != NodeOutputSelector)
        *object = static_cast<ITypeChangeListener*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    NonDelegatingAddRef();
    return STATUS_SUCCESS;
}

NTSTATUS FakeTypeNode::GetSourceIds(uint32_t* count, uint32_t* ids)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = std::min<uint32_t>(*count, static_cast<uint32_t>(m_sources.size()));
    // The count is already cut to the sources held, and ids needs room for that many. With sources
    // 4 and 6, a count of 5 becomes 2, and a count of 1 copies only the 4.
    std::copy(m_sources.begin(), m_sources.begin() + *count, ids);
    return STATUS_SUCCESS;
}

NTSTATUS FakeTypeNode::SetSourceIds(uint32_t count, const uint32_t* ids)
{
    m_sources.assign(ids, ids + count);
    return STATUS_SUCCESS;
}

NTSTATUS FakeTypeNode::GetTerminalTypeCurrentValue(uint32_t* type)
{
    if (!type)
        return STATUS_INVALID_PARAMETER;
    *type = m_type;
    return STATUS_SUCCESS;
}

NTSTATUS FakeTypeNode::GetTerminalTypeCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = 1;
    return STATUS_SUCCESS;
}

NTSTATUS FakeTypeNode::GetTerminalTypeValueArray(uint32_t* types)
{
    if (!types)
        return STATUS_INVALID_PARAMETER;
    // Writes exactly one entry, matching the count of 1 from GetTerminalTypeCount.
    types[0] = m_type;
    return STATUS_SUCCESS;
}

NTSTATUS FakeTypeNode::SetTerminalTypeValue(uint32_t type)
{
    // The comparison must come before m_type is overwritten. The flag is sticky: changing the type
    // and then changing it back leaves it at 1 until ClearTypeChanged.
    m_changed = m_type != type ? 1 : m_changed;
    m_type = type;
    return STATUS_SUCCESS;
}

NTSTATUS FakeTypeNode::ClearTypeChanged()
{
    m_changed = 0;
    return STATUS_SUCCESS;
}

NTSTATUS FakeTypeNode::AddListener(ITypeChangeListener* listener)
{
    if (!listener)
        return STATUS_INVALID_PARAMETER;
    listener->AddRef();
    // The reference just taken is given back in the destructor; a listener added twice is held
    // twice.
    m_listeners.push_back(listener);
    return STATUS_SUCCESS;
}

NTSTATUS FakeTypeNode::NotifyTypeChange(uint32_t terminalType, KNamedCallback*)
{
    // Only the last type is kept, so the counter is what shows repeated notifications.
    m_notified = terminalType;
    ++m_notifications;
    return STATUS_SUCCESS;
}
