/*
 * Keeps keys sorted in a tree of pooled nodes, with sets built as maps whose value is an unused
 * char. Lookup, insertion and removal all walk down from the root with the comparator alone; keys
 * need no operator==, because two keys count as equal when neither orders before the other. The
 * tree only links nodes, while the map constructs and destroys each pair in pool memory. Iteration
 * follows the tree's order, so the comparator also decides the order callers see.
 */
#pragma once
// Ordered maps and sets on the intrusive red-black tree. Nodes (PMapPair:
// tree links, key, value) come from a PFreeListAllocator named "PMapPair"
// inside the container. insert answers 0, 14 when no node can be had, 18
// when the key is present (the node goes back to the pool).
#include <cstring>
#include <new>
#include <utility>

#include "Kavex/Core/PFreeListAllocator.h"
#include "Kavex/Core/PRedBlackTree.h"

template <class K>
struct PMapDefaultCompare {
  bool operator()(const K& a, const K& b) const { return a < b; }
};

// strcmp order of C strings (null first).
struct PStringCompare {
  // Two nulls give false both ways and so count as the same key. A map keyed by const char* stores
  // just the pointer, so the text must outlive the entry and stay unchanged.
  bool operator()(const char* a, const char* b) const {
    if (!a || !b) return !a && b;
    return strcmp(a, b) < 0;
  }
};

// Orders pointers to named things (types, classes) by name, then address.
struct PSortPointersByName {
  // Different objects with equal names stay separate keys, since the address breaks the tie. A
  // null pointer sorts with the unnamed objects, ahead of every named one.
  template <class T>
  bool operator()(const T* a, const T* b) const {
    const char* x = a ? a->getName() : nullptr;
    const char* y = b ? b->getName() : nullptr;
    if (x != y) {
      if (!x) return true;
      if (!y) return false;
      int c = strcmp(x, y);
      if (c != 0) return c < 0;
    }
    return a < b;
  }
};

template <class K, class V>
struct PMapPair {
  // Must stay the first member: pairOf casts a node's address straight to the pair's.
  PRedBlackTreeNode m_node;
  K m_key;
  V m_value;
};

template <class K, class V, class Compare = PMapDefaultCompare<K>>
class PMapDynamic {
 public:
  typedef PMapPair<K, V> Pair;

  explicit PMapDynamic(uint32_t nodesPerBlock = 8)
      : m_pool(sizeof(Pair), nodesPerBlock, alignof(Pair) < 4 ? 4 : alignof(Pair), "PMapPair") {}
  // Runs before the members go, while the pool still holds the nodes, so that keys and values get
  // their destructors.
  ~PMapDynamic() { clear(); }
  PMapDynamic(const PMapDynamic&) = delete;
  PMapDynamic& operator=(const PMapDynamic&) = delete;

  PResult insert(const K& key, const V& value) {
    PRedBlackTreeNode* parent = nullptr;
    bool left = true;
    // Remembers the last node visited and the side taken, which is where the new leaf hangs. With
    // root 10 and right child 20, key 15 goes right, then left, ending with parent 20 and left
    // true. In an empty tree parent stays null.
    for (PRedBlackTreeNode* n = m_tree.root(); n != m_tree.sentinel();) {
      const K& k = pairOf(n)->m_key;
      if (m_compare(key, k)) {
        parent = n;
        left = true;
        n = n->m_left;
      } else if (m_compare(k, key)) {
        parent = n;
        left = false;
        n = n->m_right;
      } else {
        return PE_NAME_EXISTS;
      }
    }
    // Taken only after the search, so a duplicate key uses no node and the stored value is kept.
    void* memory = m_pool.allocate();
    if (!memory) return PE_RESOURCE_UNAVAILABLE;
    Pair* p = new (memory) Pair{PRedBlackTreeNode(), key, value};
    m_tree.linkLeaf(&p->m_node, parent, left);
    return PE_NOERROR;
  }

  // The pointer leads into the node itself: writes change the stored value, and it dangles once
  // the key is removed or the map cleared.
  V* find(const K& key) const {
    Pair* p = findPair(key);
    return p ? &p->m_value : nullptr;
  }
  bool contains(const K& key) const { return findPair(key) != nullptr; }

  PResult remove(const K& key) {
    Pair* p = findPair(key);
    if (!p) return PE_NOT_FOUND;
    // Unlink before freeing: the pool reuses a free element's first word, which lies inside
    // m_node.
    m_tree.remove(&p->m_node);
    p->~Pair();
    m_pool.free(p);
    return PE_NOERROR;
  }

  void clear() {
    while (!m_tree.isEmpty()) {
      Pair* p = pairOf(m_tree.root());
      m_tree.remove(&p->m_node);
      p->~Pair();
      m_pool.free(p);
    }
  }

  uint32_t getCount() const { return m_tree.getCount(); }
  bool isEmpty() const { return m_tree.isEmpty(); }

  class Iterator {
   public:
    Iterator(const PRedBlackTree* tree, PRedBlackTreeNode* node) : m_tree(tree), m_node(node) {}
    const K& key() const { return pairOf(m_node)->m_key; }
    V& value() const { return pairOf(m_node)->m_value; }
    // Reads the current node to find the next, so advance before removing the entry the iterator
    // stands on.
    Iterator& operator++() {
      m_node = m_tree->getNext(m_node);
      return *this;
    }
    bool operator==(const Iterator& o) const { return m_node == o.m_node; }
    bool operator!=(const Iterator& o) const { return m_node != o.m_node; }

   private:
    const PRedBlackTree* m_tree;
    PRedBlackTreeNode* m_node;
  };
  typedef Iterator ConstIterator;
  Iterator begin() const { return Iterator(&m_tree, m_tree.getFirst()); }
  // The sentinel marks the end and holds no pair, so key() and value() must not be called on it.
  Iterator end() const { return Iterator(&m_tree, const_cast<PRedBlackTreeNode*>(m_tree.sentinel())); }

 private:
  static Pair* pairOf(PRedBlackTreeNode* n) { return reinterpret_cast<Pair*>(n); }
  Pair* findPair(const K& key) const {
    for (PRedBlackTreeNode* n = m_tree.root(); n != m_tree.sentinel();) {
      const K& k = pairOf(n)->m_key;
      if (m_compare(key, k))
        n = n->m_left;
      else if (m_compare(k, key))
        n = n->m_right;
      else
        return pairOf(n);
    }
    return nullptr;
  }

  Compare m_compare;
  PRedBlackTree m_tree;
  PFreeListAllocator m_pool;
};

// The fixed-block form (8 nodes per pool block).
template <class K, class V, class Compare = PMapDefaultCompare<K>>
class PMap : public PMapDynamic<K, V, Compare> {
 public:
  PMap() : PMapDynamic<K, V, Compare>(8) {}
};

template <class K, class Compare = PMapDefaultCompare<K>>
class PSetDynamic {
 public:
  explicit PSetDynamic(uint32_t nodesPerBlock = 8) : m_map(nodesPerBlock) {}
  PResult insert(const K& key) { return m_map.insert(key, 0); }
  bool contains(const K& key) const { return m_map.contains(key); }
  PResult remove(const K& key) { return m_map.remove(key); }
  void clear() { m_map.clear(); }
  uint32_t getCount() const { return m_map.getCount(); }
  typedef typename PMapDynamic<K, char, Compare>::Iterator Iterator;
  Iterator begin() const { return m_map.begin(); }
  Iterator end() const { return m_map.end(); }

 private:
  PMapDynamic<K, char, Compare> m_map;
};

template <class K, class Compare = PMapDefaultCompare<K>>
class PSet : public PSetDynamic<K, Compare> {
 public:
  PSet() : PSetDynamic<K, Compare>(8) {}
};
