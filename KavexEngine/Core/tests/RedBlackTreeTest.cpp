/*
 * Checks an intrusive red-black tree against known shapes and a reference model, then the map and
 * set containers by their result codes. The tree does no key comparison here: the Insert helper
 * finds the place, linkLeaf() hooks the node in, and validate() is asked afterwards whether the
 * structure still holds. Nodes live inside the tests' own items, so the tests can compare node
 * addresses as well as keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Kavex/Core/PMap.h"
#include "Kavex/Core/PRedBlackTree.h"

namespace {
// The node must stay the first member, because Of() turns a node pointer into an item pointer by a
// plain cast.
struct Item {
  PRedBlackTreeNode node;
  int key;
};
Item* Of(PRedBlackTreeNode* n) { return reinterpret_cast<Item*>(n); }

// Walks down from the root to the sentinel, remembering the last node passed and the side taken.
// Equal keys go right, so duplicates would be linked rather than refused. In an empty tree the
// loop does not run and linkLeaf() gets a null parent.
void Insert(PRedBlackTree& t, Item* item) {
  PRedBlackTreeNode* parent = nullptr;
  bool left = true;
  for (PRedBlackTreeNode* n = t.root(); n != t.sentinel();) {
    parent = n;
    left = item->key < Of(n)->key;
    n = left ? n->m_left : n->m_right;
  }
  t.linkLeaf(&item->node, parent, left);
}

std::vector<int> InOrder(PRedBlackTree& t) {
  std::vector<int> keys;
  for (PRedBlackTreeNode* n = t.getFirst(); n != t.sentinel(); n = t.getNext(n)) keys.push_back(Of(n)->key);
  return keys;
}
}  // namespace

TEST(RedBlackTree, EmptyOneNodeAndDoubleRemove) {
  PRedBlackTree t;
  EXPECT_EQ(t.getCount(), 0u);
  EXPECT_EQ(t.getFirst(), t.sentinel());
  Item a{{}, 5};
  Insert(t, &a);
  EXPECT_EQ(t.getNext(&a.node), t.sentinel());
  EXPECT_EQ(t.getPrev(&a.node), t.sentinel());
  t.remove(&a.node);
  EXPECT_EQ(t.root(), t.sentinel());
  EXPECT_TRUE(a.node.isSelfLinked());
  t.remove(&a.node);  // second removal does nothing
  EXPECT_TRUE(t.isEmpty());
}

TEST(RedBlackTree, AscendingInsertKeepsInvariants) {
  PRedBlackTree t;
  // Sized up front: the tree keeps the addresses of these nodes, so the vector must not reallocate
  // while they are linked.
  std::vector<Item> items(1000);
  for (int i = 0; i < 1000; ++i) {
    items[i].key = i + 1;
    Insert(t, &items[i]);
    ASSERT_GT(t.validate(), 0) << i;
  }
  EXPECT_EQ(t.getCount(), 1000u);
  EXPECT_EQ(Of(t.getLast())->key, 1000);
  EXPECT_EQ(Of(t.getPrev(t.getLast()))->key, 999);
}

TEST(RedBlackTree, TwoChildRemovalMovesTheSuccessorNode) {
  PRedBlackTree t;
  std::vector<Item> items(7);
  // This order fills three levels: 4 on top, 2 and 6 below, then 1, 3, 5 and 7. The in-order
  // successor of 4 is therefore 5, the leftmost node of the right subtree.
  int keys[] = {4, 2, 6, 1, 3, 5, 7};
  for (int i = 0; i < 7; ++i) {
    items[i].key = keys[i];
    Insert(t, &items[i]);
  }
  Item* four = &items[0];
  ASSERT_EQ(t.root(), &four->node);
  // Read before the removal, which rewrites the node being taken out.
  bool colour = four->node.isRed();
  Item* five = &items[5];
  t.remove(&four->node);
  EXPECT_EQ(t.root(), &five->node);  // the successor object took the place
  EXPECT_EQ(five->node.isRed(), colour);
  EXPECT_EQ(InOrder(t), (std::vector<int>{1, 2, 3, 5, 6, 7}));
  EXPECT_GT(t.validate(), 0);
}

TEST(RedBlackTree, RandomInsertRemoveAgainstReference) {
  // The fixed seed repeats the same sequence on every run, so a failing step can be reproduced.
  std::mt19937 rng(1234);
  PRedBlackTree t;
  std::vector<Item> items(600);
  std::vector<int> present;
  std::vector<bool> in(600, false);
  for (int i = 0; i < 600; ++i) items[i].key = i;
  for (int step = 0; step < 6000; ++step) {
    int k = static_cast<int>(rng() % 600);
    if (in[k]) {
      t.remove(&items[k].node);
      in[k] = false;
    } else {
      Insert(t, &items[k]);
      in[k] = true;
    }
    if (step % 97 == 0) {
      ASSERT_GE(t.validate(), 0) << step;
    }
  }
  std::vector<int> expected;
  for (int i = 0; i < 600; ++i)
    if (in[i]) {
      expected.push_back(i);
    }
  EXPECT_EQ(InOrder(t), expected);
  EXPECT_GE(t.validate(), 0);
  t.removeAll();
  EXPECT_TRUE(t.isEmpty());
  for (auto& it : items) EXPECT_TRUE(it.node.isSelfLinked());
}

TEST(Maps, InsertFindDuplicateAndExhaustion) {
  PMapDynamic<uint32_t, uint32_t> map(8);
  EXPECT_EQ(map.insert(5, 50), 0);
  EXPECT_EQ(map.insert(1, 10), 0);
  EXPECT_EQ(map.insert(9, 90), 0);
  EXPECT_EQ(map.insert(5, 51), 18);
  ASSERT_NE(map.find(5), nullptr);
  // The refused insert of 51 left the first value in place.
  EXPECT_EQ(*map.find(5), 50u);
  EXPECT_EQ(map.find(4), nullptr);
  std::vector<uint32_t> keys;
  for (auto it = map.begin(); it != map.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<uint32_t>{1, 5, 9}));
  EXPECT_EQ(map.getCount(), 3u);
  EXPECT_EQ(map.remove(5), 0);
  EXPECT_EQ(map.remove(5), 19);
  EXPECT_EQ(map.getCount(), 2u);

  PMapDynamic<uint32_t, uint32_t> none(0);  // a pool that cannot grow
  EXPECT_EQ(none.insert(1, 1), 14);

  PSetDynamic<const char*, PStringCompare> names(4);
  EXPECT_EQ(names.insert("beta"), 0);
  EXPECT_EQ(names.insert("alpha"), 0);
  EXPECT_EQ(names.insert("beta"), 18);
  EXPECT_TRUE(names.contains("alpha"));
  // "beta" went in first, so this shows ordering by text, not by insertion.
  EXPECT_STREQ(names.begin().key(), "alpha");
}
