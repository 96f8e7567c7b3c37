#include "CObjectList.h"

#include <cstring>

CObjectList::~CObjectList()
{
    while (m_head) {
        Node* next = m_head->next;
        ExFreePoolWithTag(m_head, nodeTag());
        m_head = next;
    }
    m_tail = nullptr;
    m_count = 0;
}

CObjectList::Node* CObjectList::newNode(void* item)
{
    auto* node = static_cast<Node*>(ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(Node), nodeTag()));
    if (!node)
        return nullptr;
    std::memset(node, 0, sizeof(Node));
    node->item = item;
    return node;
}

CObjectList::Node* CObjectList::AddHead(void* item)
{
    Node* node = newNode(item);
    if (!node)
        return nullptr;
    node->next = m_head;
    if (m_head)
        m_head->prev = node;
    else
        m_tail = node;
    m_head = node;
    m_count.fetch_add(1);
    return node;
}

CObjectList::Node* CObjectList::AddTail(void* item)
{
    Node* node = newNode(item);
    if (!node)
        return nullptr;
    node->prev = m_tail;
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    m_count.fetch_add(1);
    return node;
}

bool CObjectList::GetAt(uint32_t index, void** item) const
{
    if (!item || index >= GetCount())
        return false;
    Node* node = m_head;
    for (uint32_t i = 0; i < index && node; ++i)
        node = node->next;
    if (!node)
        return false;
    *item = node->item;
    return true;
}

uint32_t CObjectList::GetCount() const
{
    const int32_t count = m_count.load();
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

bool CObjectList::IsEmpty() const
{
    return m_count.load() == 0;
}

CObjectList::Position CObjectList::GetHeadPosition() const
{
    return m_head;
}

bool CObjectList::GetNext(Position* position, void** item) const
{
    if (!position || !*position || !item)
        return false;
    *item = (*position)->item;
    *position = (*position)->next;
    return true;
}

bool CObjectList::RemoveHead(void** item)
{
    if (!item || !m_head)
        return false;
    Node* node = m_head;
    *item = node->item;
    m_head = node->next;
    if (m_head)
        m_head->prev = nullptr;
    else
        m_tail = nullptr;
    m_count.fetch_sub(1);
    ExFreePoolWithTag(node, nodeTag());
    return true;
}

CObjectList::Node* CObjectList::InsertBefore(Node* position, void* item)
{
    if (!position)
        return AddTail(item);
    if (position == m_head)
        return AddHead(item);
    Node* node = newNode(item);
    if (!node)
        return nullptr;
    node->next = position;
    node->prev = position->prev;
    position->prev->next = node;
    position->prev = node;
    m_count.fetch_add(1);
    return node;
}

void CObjectList::RemoveAt(Node* node)
{
    if (!node)
        return;
    if (node->prev)
        node->prev->next = node->next;
    else
        m_head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_tail = node->prev;
    m_count.fetch_sub(1);
    ExFreePoolWithTag(node, nodeTag());
}
