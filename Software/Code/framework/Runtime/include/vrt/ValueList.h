// Value lists (payload of type 13) and the instance lists of object tables.
#pragma once

#include <cstdint>

#include "vrt/Value.h"

namespace vrt {

struct ValueListNode {
    ValueListNode* next;
    ValueListNode* prev;
    ValueHandle handle;
};

// Circular doubly linked list with a sentinel head; each node holds one
// reference to its value.
struct ValueList {
    ValueListNode head;

    ValueList() { head.next = head.prev = &head; }
    ~ValueList() { DestroyNodes(this); }
    ValueList(const ValueList&) = delete;
    ValueList& operator=(const ValueList&) = delete;

    static ValueList* Create();
    static void Init(ValueList* list);
    static void DestroyNodes(ValueList* list);
    static int32_t Size(ValueList* list);
    static void PushBack(ValueList* list, const ValueHandle& handle);
    static ValueHandle Get(ValueList* list, ScriptValueInterface& position);
    static void Delete(ValueList* list, int32_t position);
    static void Sort(ValueList* list, bool ascending);
};

class InstanceIteratorBase;

// List of instance tables (an object's instances, AllInstancesList, copies
// for with-loops). Iterators standing on a node are told when it is removed.
class InstanceList {
public:
    struct Node {
        Node* next;
        Node* prev;
        InstanceVariableTable* table;
    };

    InstanceList() { head_.next = head_.prev = &head_; head_.table = nullptr; }
    ~InstanceList() { Clear(); }
    InstanceList(const InstanceList&) = delete;
    InstanceList& operator=(const InstanceList&) = delete;

    void PushBack(InstanceVariableTable* table);
    void PushFront(InstanceVariableTable* table);
    // Removes every node holding the table.
    void Remove(InstanceVariableTable* table);
    bool Contains(const InstanceVariableTable* table) const;
    bool Empty() const { return head_.next == &head_; }
    int32_t Size() const;
    InstanceVariableTable* First() const { return Empty() ? nullptr : head_.next->table; }
    void Clear();

    Node* Begin() const { return head_.next; }
    const Node* End() const { return &head_; }

    // Iterators register while they walk the list in place.
    void AddWalker(InstanceIteratorBase* walker);
    void RemoveWalker(InstanceIteratorBase* walker);

private:
    void Unlink(Node* node);
    Node head_;
    InstanceIteratorBase* walkers_ = nullptr;
};

// Makes the destination a new list of the same tables in the same order.
void CopyInstanceList(InstanceList& destination, const InstanceList& source);

// Base of iterators that walk an InstanceList in place.
class InstanceIteratorBase {
public:
    virtual ~InstanceIteratorBase() = default;
    // The node the walker stands on is about to be removed.
    virtual void NodeRemoved(InstanceList::Node* node) = 0;
    InstanceIteratorBase* nextWalker = nullptr;
};

}  // namespace vrt
