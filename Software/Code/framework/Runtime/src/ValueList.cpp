/*
 * Keeps two kinds of circular doubly linked list, one of script value handles and one of instance
 * table pointers. In both, the head is a sentinel that links to itself when the list is empty, so
 * inserting and unlinking need no null tests and a walk ends on reaching the head again. A value
 * node holds a handle of its own, while an instance node merely points at its table. Instance
 * lists also chain registered walkers, which are told of a node before it is unlinked and freed.
 */
#include "vrt/ValueList.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "vrt/Operators.h"

namespace vrt {

ValueList* ValueList::Create() { return new ValueList(); }

// Frees the nodes but not the list itself, and links the head back to itself, so the list can be
// filled again and a second call finds nothing to free.
void ValueList::DestroyNodes(ValueList* list) {
    ValueListNode* n = list->head.next;
    while (n != &list->head) {
        ValueListNode* next = n->next;
        ReleaseHandle(n->handle);
        delete n;
        n = next;
    }
    list->head.next = list->head.prev = &list->head;
}

// Empties a list whose head is already linked; it cannot prepare raw memory, because DestroyNodes
// follows head.next.
void ValueList::Init(ValueList* list) { DestroyNodes(list); }

int32_t ValueList::Size(ValueList* list) {
    int32_t size = 0;
    for (ValueListNode* n = list->head.next; n != &list->head; n = n->next) ++size;
    return size;
}

void ValueList::PushBack(ValueList* list, const ValueHandle& handle) {
    ValueListNode* node = new ValueListNode{&list->head, list->head.prev, CopyHandle(handle)};
    list->head.prev->next = node;
    list->head.prev = node;
}

// Walks from the front, so a higher position costs more steps. A negative position or one past the
// end matches no k and gives a new undefined value.
ValueHandle ValueList::Get(ValueList* list, ScriptValueInterface& position) {
    int32_t k = 0;
    for (ValueListNode* n = list->head.next; n != &list->head; n = n->next, ++k) {
        if (position.ToInt() == k) return CopyHandle(n->handle);
    }
    return NewEmptyValue(kUndefined);
}

void ValueList::Delete(ValueList* list, int32_t position) {
    if (position < 0) return;
    int32_t k = 0;
    for (ValueListNode* n = list->head.next; n != &list->head; n = n->next, ++k) {
        if (k == position) {
            n->prev->next = n->next;
            n->next->prev = n->prev;
            ReleaseHandle(n->handle);
            delete n;
            return;
        }
    }
}

namespace {
// Stable bottom-up merge: a right-hand item moves ahead only when it is
// strictly before the left-hand one.
template <class Item, class Before>
void MergeSort(std::vector<Item>& items, Before before) {
    // Runs of width 1, 2, 4 and so on are merged in pairs; min cuts the last runs short. With 5
    // items and width 4, lo 0 gives mid 4 and hi 5, so one item is merged into four.
    const size_t count = items.size();
    std::vector<Item> merged(count);
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t lo = 0; lo < count; lo += 2 * width) {
            const size_t mid = std::min(lo + width, count);
            const size_t hi = std::min(lo + 2 * width, count);
            size_t i = lo;
            size_t j = mid;
            size_t out = lo;
            while (i < mid && j < hi) merged[out++] = before(items[j], items[i]) ? items[j++] : items[i++];
            while (i < mid) merged[out++] = items[i++];
            while (j < hi) merged[out++] = items[j++];
        }
        items.swap(merged);
    }
}
}  // namespace

void ValueList::Sort(ValueList* list, bool ascending) {
    std::vector<ValueListNode*> nodes;
    nodes.reserve(static_cast<size_t>(Size(list)));
    bool reals = true;
    for (ValueListNode* n = list->head.next; n != &list->head; n = n->next) {
        nodes.push_back(n);
        reals = reals && n->handle.value != nullptr && n->handle.value->GetType() == kReal;
    }
    const size_t count = nodes.size();
    if (count < 2) return;
    if (reals) {
        // Two reals compare as their numbers do: the same order, the numbers
        // read once.
        std::vector<std::pair<double, ValueListNode*>> keyed;
        keyed.reserve(count);
        for (ValueListNode* n : nodes) keyed.emplace_back(n->handle.value->ToReal(), n);
        MergeSort(keyed, [ascending](const std::pair<double, ValueListNode*>& right,
                                     const std::pair<double, ValueListNode*>& left) {
            return ascending ? right.first < left.first : right.first > left.first;
        });
        for (size_t i = 0; i < count; ++i) nodes[i] = keyed[i].second;
    } else {
        MergeSort(nodes, [ascending](ValueListNode* right, ValueListNode* left) {
            return ascending ? ValueLessThanValue(*right->handle.value, *left->handle.value)
                             : ValueGreaterThanValue(*right->handle.value, *left->handle.value);
        });
    }
    // The nodes stay where they are with their handles; only the links are rewritten in sorted
    // order, and the ring is closed through the head afterwards.
    ValueListNode* prev = &list->head;
    for (ValueListNode* n : nodes) {
        prev->next = n;
        n->prev = prev;
        prev = n;
    }
    prev->next = &list->head;
    list->head.prev = prev;
}

// ------------------------------------------------------------ instance lists

void InstanceList::PushBack(InstanceVariableTable* table) {
    Node* node = new Node{&head_, head_.prev, table};
    head_.prev->next = node;
    head_.prev = node;
}

void InstanceList::PushFront(InstanceVariableTable* table) {
    Node* node = new Node{head_.next, &head_, table};
    head_.next->prev = node;
    head_.next = node;
}

void InstanceList::Unlink(Node* node) {
    // Walkers hear of the node while it still exists and its links are intact; after the delete
    // they could no longer step on from it.
    for (InstanceIteratorBase* w = walkers_; w != nullptr; w = w->nextWalker) w->NodeRemoved(node);
    node->prev->next = node->next;
    node->next->prev = node->prev;
    delete node;
}

// Removes every entry for the table, duplicates included. next is read first because Unlink
// deletes n.
void InstanceList::Remove(InstanceVariableTable* table) {
    Node* n = head_.next;
    while (n != &head_) {
        Node* next = n->next;
        if (n->table == table) Unlink(n);
        n = next;
    }
}

bool InstanceList::Contains(const InstanceVariableTable* table) const {
    for (const Node* n = head_.next; n != &head_; n = n->next)
        if (n->table == table) return true;
    return false;
}

int32_t InstanceList::Size() const {
    int32_t size = 0;
    for (const Node* n = head_.next; n != &head_; n = n->next) ++size;
    return size;
}

void InstanceList::Clear() {
    while (head_.next != &head_) Unlink(head_.next);
}

// Puts the walker at the front of the chain. It must not be registered already: overwriting its
// nextWalker could make the chain loop.
void InstanceList::AddWalker(InstanceIteratorBase* walker) {
    walker->nextWalker = walkers_;
    walkers_ = walker;
}

void InstanceList::RemoveWalker(InstanceIteratorBase* walker) {
    for (InstanceIteratorBase** p = &walkers_; *p != nullptr; p = &(*p)->nextWalker) {
        if (*p == walker) {
            *p = walker->nextWalker;
            walker->nextWalker = nullptr;
            return;
        }
    }
}

// Copies table pointers in order, not tables. The two lists must differ, since Clear would empty
// the source as well.
void CopyInstanceList(InstanceList& destination, const InstanceList& source) {
    destination.Clear();
    for (const InstanceList::Node* n = source.Begin(); n != source.End(); n = n->next) destination.PushBack(n->table);
}

}  // namespace vrt
