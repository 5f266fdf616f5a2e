/*
 * Keeps an intrusive red-black tree: callers own the nodes and choose the insertion point, while
 * this code links, recolours and rotates. One black sentinel stands for a missing child, and the
 * root hangs as the left child of m_rootHolder, which spares the rotations a special root case.
 * Inserting runs linkLeaf and then insertRebalance; removing splices a node out and runs
 * removeFixup when a black one was lost. Traversal returns the sentinel, not null, at either end.
 */
#include "Kavex/Core/PRedBlackTree.h"

PRedBlackTree::PRedBlackTree() {
  m_sentinel.m_left = m_sentinel.m_right = &m_sentinel;
  m_sentinel.m_parent = reinterpret_cast<uintptr_t>(&m_sentinel);
  m_rootHolder.m_left = m_rootHolder.m_right = &m_sentinel;
  m_rootHolder.m_parent = reinterpret_cast<uintptr_t>(&m_sentinel);
}

void PRedBlackTree::replaceChild(PRedBlackTreeNode* parent, PRedBlackTreeNode* oldChild,
                                 PRedBlackTreeNode* newChild) {
  if (parent == &m_rootHolder || parent->m_left == oldChild)
    parent->m_left = newChild;
  else
    parent->m_right = newChild;
}

void PRedBlackTree::rotateLeft(PRedBlackTreeNode* x) {
  PRedBlackTreeNode* y = x->m_right;
  x->m_right = y->m_left;
  if (y->m_left != &m_sentinel) y->m_left->setParent(x);
  y->setParent(x->parent());
  replaceChild(x->parent(), x, y);
  y->m_left = x;
  x->setParent(y);
}

void PRedBlackTree::rotateRight(PRedBlackTreeNode* x) {
  PRedBlackTreeNode* y = x->m_left;
  x->m_left = y->m_right;
  if (y->m_right != &m_sentinel) y->m_right->setParent(x);
  y->setParent(x->parent());
  replaceChild(x->parent(), x, y);
  y->m_right = x;
  x->setParent(y);
}

// The caller has already found the position, as no keys are compared here. A null parent or the
// root holder overwrites the root slot, which fits only an empty tree.
void PRedBlackTree::linkLeaf(PRedBlackTreeNode* node, PRedBlackTreeNode* parent, bool asLeftChild) {
  node->m_left = node->m_right = &m_sentinel;
  if (!parent || parent == &m_rootHolder) {
    m_rootHolder.m_left = node;
    node->m_parent = reinterpret_cast<uintptr_t>(&m_rootHolder) | 1;
  } else {
    if (asLeftChild)
      parent->m_left = node;
    else
      parent->m_right = node;
    node->m_parent = reinterpret_cast<uintptr_t>(parent) | 1;
  }
  insertRebalance(node);
}

void PRedBlackTree::insertRebalance(PRedBlackTreeNode* z) {
  z->setRed(true);
  // The root is black, so a red parent has a real grandparent, and the loop also ends at the black
  // root holder.
  while (z->parent()->isRed()) {
    PRedBlackTreeNode* p = z->parent();
    PRedBlackTreeNode* g = p->parent();
    if (p == g->m_left) {
      PRedBlackTreeNode* u = g->m_right;
      // With a red uncle, recolouring is enough and no rotation is needed. But g is now red and
      // may clash with its own parent, so checking goes on from there.
      if (u->isRed()) {
        p->setRed(false);
        u->setRed(false);
        g->setRed(true);
        z = g;
      } else {
        // An inner child is first turned into an outer one, since a single rotation at g repairs
        // only a straight line of two red nodes.
        if (z == p->m_right) {
          z = p;
          rotateLeft(z);
          p = z->parent();
        }
        p->setRed(false);
        g->setRed(true);
        rotateRight(g);
      }
    } else {
      PRedBlackTreeNode* u = g->m_left;
      if (u->isRed()) {
        p->setRed(false);
        u->setRed(false);
        g->setRed(true);
        z = g;
      } else {
        if (z == p->m_left) {
          z = p;
          rotateRight(z);
          p = z->parent();
        }
        p->setRed(false);
        g->setRed(true);
        rotateLeft(g);
      }
    }
  }
  m_rootHolder.m_left->setRed(false);
}

// x heads a subtree that is one black node short; the loop moves the shortage up or ends it by
// rotation. x may be the sentinel, which is why remove gives it a parent first.
void PRedBlackTree::removeFixup(PRedBlackTreeNode* x) {
  while (x != m_rootHolder.m_left && !x->isRed()) {
    PRedBlackTreeNode* p = x->parent();
    if (x == p->m_left) {
      PRedBlackTreeNode* w = p->m_right;
      if (w->isRed()) {
        w->setRed(false);
        p->setRed(true);
        rotateLeft(p);
        w = p->m_right;
      }
      // Turning w red evens out both sides, but the whole subtree under p is now one black short,
      // so p is next.
      if (!w->m_left->isRed() && !w->m_right->isRed()) {
        w->setRed(true);
        x = p;
      } else {
        if (!w->m_right->isRed()) {
          w->m_left->setRed(false);
          w->setRed(true);
          rotateRight(w);
          w = p->m_right;
        }
        // With the outer nephew red, the rotation gives x's side its missing black and keeps p's
        // old colour on top. Setting x to the root then ends the loop.
        w->setRed(p->isRed());
        p->setRed(false);
        w->m_right->setRed(false);
        rotateLeft(p);
        x = m_rootHolder.m_left;
      }
    } else {
      PRedBlackTreeNode* w = p->m_left;
      if (w->isRed()) {
        w->setRed(false);
        p->setRed(true);
        rotateRight(p);
        w = p->m_left;
      }
      if (!w->m_right->isRed() && !w->m_left->isRed()) {
        w->setRed(true);
        x = p;
      } else {
        if (!w->m_left->isRed()) {
          w->m_right->setRed(false);
          w->setRed(true);
          rotateLeft(w);
          w = p->m_left;
        }
        w->setRed(p->isRed());
        p->setRed(false);
        w->m_left->setRed(false);
        rotateRight(p);
        x = m_rootHolder.m_left;
      }
    }
  }
  x->setRed(false);
}

void PRedBlackTree::remove(PRedBlackTreeNode* z) {
  if (!z || z->isSelfLinked()) return;
  PRedBlackTreeNode* S = &m_sentinel;
  PRedBlackTreeNode* y = z;
  // With two children, the in-order successor is spliced out instead, as it has no left child.
  if (z->m_left != S && z->m_right != S) {
    y = z->m_right;
    while (y->m_left != S) y = y->m_left;
  }
  PRedBlackTreeNode* x = (y->m_left != S) ? y->m_left : y->m_right;
  x->setParent(y->parent());
  replaceChild(y->parent(), y, x);
  const bool yWasBlack = !y->isRed();
  if (y != z) {
    // The fixup runs while z is still in the tree, so y then copies z's links and colour as the
    // rotations left them.
    if (yWasBlack) removeFixup(x);
    y->m_left = z->m_left;
    y->m_right = z->m_right;
    y->m_parent = z->m_parent;
    if (y->m_left != S) y->m_left->setParent(y);
    if (y->m_right != S) y->m_right->setParent(y);
    replaceChild(z->parent(), z, y);
  } else if (yWasBlack) {
    removeFixup(x);
  }
  m_sentinel.setRed(false);
  z->selfLink();
}

void PRedBlackTree::removeAll() {
  while (m_rootHolder.m_left != &m_sentinel) remove(m_rootHolder.m_left);
}

PRedBlackTreeNode* PRedBlackTree::getFirst() const {
  PRedBlackTreeNode* n = m_rootHolder.m_left;
  if (n == &m_sentinel) return n;
  while (n->m_left != &m_sentinel) n = n->m_left;
  return n;
}

PRedBlackTreeNode* PRedBlackTree::getLast() const {
  PRedBlackTreeNode* n = m_rootHolder.m_left;
  if (n == &m_sentinel) return n;
  while (n->m_right != &m_sentinel) n = n->m_right;
  return n;
}

PRedBlackTreeNode* PRedBlackTree::getNext(PRedBlackTreeNode* n) const {
  if (n == &m_sentinel) return n;
  if (n->m_right != &m_sentinel) {
    n = n->m_right;
    while (n->m_left != &m_sentinel) n = n->m_left;
    return n;
  }
  PRedBlackTreeNode* p = n->parent();
  while (p != &m_rootHolder && n == p->m_right) {
    n = p;
    p = p->parent();
  }
  return p == &m_rootHolder ? &m_sentinel : p;
}

PRedBlackTreeNode* PRedBlackTree::getPrev(PRedBlackTreeNode* n) const {
  if (n == &m_sentinel) return n;
  if (n->m_left != &m_sentinel) {
    n = n->m_left;
    while (n->m_right != &m_sentinel) n = n->m_right;
    return n;
  }
  PRedBlackTreeNode* p = n->parent();
  // The root is the holder's left child, so without the holder test the climb would go past the
  // root.
  while (p != &m_rootHolder && n == p->m_left) {
    n = p;
    p = p->parent();
  }
  return p == &m_rootHolder ? &m_sentinel : p;
}

uint32_t PRedBlackTree::getCount() const {
  uint32_t n = 0;
  for (PRedBlackTreeNode* p = getFirst(); p != &m_sentinel; p = getNext(p)) ++n;
  return n;
}

namespace {
// Returns the black height, counting the sentinel as 1, or -1 for a wrong parent link, two reds in
// a row or uneven sides. A black root with two red leaves gets 1 from each side and gives 2.
int BlackHeight(const PRedBlackTreeNode* n, const PRedBlackTreeNode* sentinel, const PRedBlackTreeNode* parent) {
  if (n == sentinel) return 1;
  if (n->parent() != parent) return -1;
  if (n->isRed() && (n->m_left->isRed() || n->m_right->isRed())) return -1;
  int l = BlackHeight(n->m_left, sentinel, n);
  int r = BlackHeight(n->m_right, sentinel, n);
  if (l < 0 || r < 0 || l != r) return -1;
  return l + (n->isRed() ? 0 : 1);
}
}  // namespace

int PRedBlackTree::validate() const {
  const PRedBlackTreeNode* root = m_rootHolder.m_left;
  if (root == &m_sentinel) return 0;
  if (root->isRed() || m_sentinel.isRed()) return -1;
  return BlackHeight(root, &m_sentinel, &m_rootHolder);
}
