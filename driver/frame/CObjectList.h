#pragma once
// The driver's ordered list of object pointers. Its nodes come from non-paged
// pool (tag "Lis" and a zero byte); the list head is allocated by its owner
// under the owner's tag. The list never references, releases or frees the
// objects it holds: the owner does. It takes no lock either: its count moves
// with interlocked operations so that GetCount and IsEmpty may be read
// without the owner's lock; everything else needs the owner's serialisation.
#include "CPoolObject.h"

#include <atomic>
#include <cstdint>

class CObjectList : public CPoolObject
{
public:
    struct Node
    {
        Node* next; // towards the tail
        Node* prev; // towards the head
        void* item;
    };
    // An iteration position: a node, null past the tail.
    using Position = Node*;

    CObjectList() = default;
    // Frees the nodes still linked (not the objects they hold).
    ~CObjectList();
    CObjectList(const CObjectList&) = delete;
    CObjectList& operator=(const CObjectList&) = delete;

    // Links a new node before the head / after the tail; null when the pool
    // has no node (the list unchanged).
    Node* AddHead(void* item);
    Node* AddTail(void* item);
    // Links a new node just before the node of this list (at the tail for null).
    Node* InsertBefore(Node* position, void* item);
    // The item at the index (walked from the head): true and the item when
    // the index is below the count, else false with item untouched.
    bool GetAt(uint32_t index, void** item) const;
    uint32_t GetCount() const;
    bool IsEmpty() const;
    Position GetHeadPosition() const;
    // The item at the position, which moves on to the next node; false (and
    // nothing written) at a null position.
    bool GetNext(Position* position, void** item) const;
    // Unlinks the head: true and its item; false for an empty list or a null out.
    bool RemoveHead(void** item);
    // Unlinks a node of this list (head, middle or tail) and frees it.
    void RemoveAt(Node* node);

    static constexpr uint32_t nodeTag() { return PoolTag("Lis\0"); }

private:
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    std::atomic<int32_t> m_count{0};

    Node* newNode(void* item);
};
