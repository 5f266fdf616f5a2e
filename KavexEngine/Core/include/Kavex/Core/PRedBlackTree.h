#pragma once
// The engine's intrusive red-black tree with a sentinel leaf. Elements embed
// a PRedBlackTreeNode; the owner descends by its own keys, links a new node
// as a red leaf (see linkLeaf) and calls insertRebalance.
#include <cstdint>

struct PRedBlackTreeNode {
  PRedBlackTreeNode* m_left;
  PRedBlackTreeNode* m_right;
  uintptr_t m_parent;  // parent pointer, bit 0 = colour (1 red, 0 black)

  PRedBlackTreeNode() { selfLink(); }
  void selfLink() {
    m_left = m_right = this;
    m_parent = reinterpret_cast<uintptr_t>(this);
  }
  bool isSelfLinked() const { return m_left == this && m_right == this && parent() == this; }
  PRedBlackTreeNode* parent() const { return reinterpret_cast<PRedBlackTreeNode*>(m_parent & ~uintptr_t(1)); }
  bool isRed() const { return (m_parent & 1) != 0; }
  void setParent(PRedBlackTreeNode* p) { m_parent = reinterpret_cast<uintptr_t>(p) | (m_parent & 1); }
  void setRed(bool red) { m_parent = (m_parent & ~uintptr_t(1)) | (red ? 1 : 0); }
};

class PRedBlackTree {
 public:
  PRedBlackTree();
  PRedBlackTree(const PRedBlackTree&) = delete;
  PRedBlackTree& operator=(const PRedBlackTree&) = delete;

  PRedBlackTreeNode* sentinel() { return &m_sentinel; }
  const PRedBlackTreeNode* sentinel() const { return &m_sentinel; }
  PRedBlackTreeNode* root() const { return m_rootHolder.m_left; }
  PRedBlackTreeNode* rootHolder() { return &m_rootHolder; }
  bool isEmpty() const { return m_rootHolder.m_left == &m_sentinel; }

  // Links `node` as a red leaf under `parent` (null = empty tree: the root)
  // on the given side, then rebalances.
  void linkLeaf(PRedBlackTreeNode* node, PRedBlackTreeNode* parent, bool asLeftChild);
  void insertRebalance(PRedBlackTreeNode* node);
  // Self-linked nodes are ignored.
  void remove(PRedBlackTreeNode* node);
  void removeAll();
  PRedBlackTreeNode* getFirst() const;
  PRedBlackTreeNode* getLast() const;
  PRedBlackTreeNode* getNext(PRedBlackTreeNode* node) const;
  PRedBlackTreeNode* getPrev(PRedBlackTreeNode* node) const;
  const PRedBlackTreeNode* getNextConst(const PRedBlackTreeNode* node) const {
    return getNext(const_cast<PRedBlackTreeNode*>(node));
  }
  const PRedBlackTreeNode* getPrevConst(const PRedBlackTreeNode* node) const {
    return getPrev(const_cast<PRedBlackTreeNode*>(node));
  }
  uint32_t getCount() const;
  bool isEnd(const PRedBlackTreeNode* node) const { return node == &m_sentinel; }
  // Checks the red-black invariants (for tests): answers the black height,
  // or -1 when an invariant is broken.
  int validate() const;

 private:
  void rotateLeft(PRedBlackTreeNode* x);
  void rotateRight(PRedBlackTreeNode* x);
  void removeFixup(PRedBlackTreeNode* x);
  void replaceChild(PRedBlackTreeNode* parent, PRedBlackTreeNode* oldChild, PRedBlackTreeNode* newChild);

  mutable PRedBlackTreeNode m_sentinel;
  PRedBlackTreeNode m_rootHolder;
};
