// Worlds: counters per class and ancestor, cluster moves, object walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Kavex/Rendering/PWorld.h"

namespace {

// At least a pointer wide: a deleted slot holds the free-chain link.
struct Thing : PBase {
  uint32_t tag = 0;
  uint32_t pad = 0;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<Thing> d("WorldTestThing", PBase::GetClassDescriptor());
    return &d;
  }
};
struct BigThing : Thing {
  uint32_t more[3] = {};
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<BigThing> d("WorldTestBigThing", Thing::GetClassDescriptor());
    return &d;
  }
};
struct Other : PBase {
  uint32_t tag = 0;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<Other> d("WorldTestOther", PBase::GetClassDescriptor());
    return &d;
  }
};

// Objects of a list created with `count` slots, tagged first, first+1, ...
template <class T>
T* Make(PCluster& c, uint32_t count, uint32_t firstTag) {
  T* objects = PFromBase<T>(c.create(count, T::GetClassDescriptor()));
  for (uint32_t i = 0; i < count; ++i) objects[i].tag = firstTag + i;
  return objects;
}

std::vector<uint32_t> Walk(const PWorld& w) {
  std::vector<uint32_t> tags;
  for (PWorld::PConstObjectIteratorOfType<Thing> it(w); !it.isDone(); it.gotoNextObject()) tags.push_back(it.get()->tag);
  return tags;
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Thing::GetClassDescriptor();
    BigThing::GetClassDescriptor();
    Other::GetClassDescriptor();
    ASSERT_EQ(world.initializeGroups(), PE_NOERROR);
  }
  uint32_t lists(PClassDescriptor* c) const { return world.getInstanceListCount(c); }
  uint32_t objects(PClassDescriptor* c) const { return world.getObjectCount(c); }
  PWorld world;
  PClassDescriptor* thing = Thing::GetClassDescriptor();
  PClassDescriptor* big = BigThing::GetClassDescriptor();
  PClassDescriptor* base = PBase::GetClassDescriptor();
};

TEST_F(WorldTest, CountersFollowListsClustersAndAncestors) {
  PCluster a, b;
  Make<Thing>(a, 3, 0);
  world.addCluster(&a);
  Make<BigThing>(a, 2, 10);  // created while in the world: reported by the cluster
  Make<BigThing>(b, 4, 20);

  struct Row {
    const char* step;
    uint32_t thingLists, thingObjects, bigLists, bigObjects;
  };
  auto expect = [&](const Row& r) {
    SCOPED_TRACE(r.step);
    EXPECT_EQ(lists(thing), r.thingLists);
    EXPECT_EQ(objects(thing), r.thingObjects);
    EXPECT_EQ(lists(big), r.bigLists);
    EXPECT_EQ(objects(big), r.bigObjects);
    EXPECT_EQ(lists(base), r.thingLists) << "the root counts every list";
    EXPECT_EQ(lists(Other::GetClassDescriptor()), 0u);
  };
  expect({"a joined", 2, 5, 1, 2});
  world.addCluster(&b);
  expect({"b joined", 3, 9, 2, 6});
  world.addCluster(&b);
  expect({"b again: unchanged counts", 3, 9, 2, 6});
  EXPECT_EQ(a.deleteObject(PToBase(&PFromBase<Thing>(a.getInstanceLists().m_next->owner<PInstanceList>()->m_first)[1])), 0);
  expect({"an object deleted: slots unchanged", 3, 9, 2, 6});
  a.deleteInstancesOfType(big);
  expect({"a's big list deleted", 2, 7, 1, 4});
  PWorld other;
  other.removeCluster(&b);
  expect({"another world removing b changes nothing", 2, 7, 1, 4});
  world.removeCluster(&b);
  expect({"b left", 1, 3, 0, 0});
  EXPECT_EQ(b.m_world, nullptr);
  world.removeCluster(&b);
  expect({"b removed twice", 1, 3, 0, 0});
  {
    PCluster c;
    Make<Thing>(c, 7, 0);
    world.addCluster(&c);
    expect({"c joined", 2, 10, 0, 0});
  }
  expect({"c destroyed leaves the world", 1, 3, 0, 0});
  EXPECT_EQ(world.releaseGroups(), PE_NOERROR);
  expect({"groups released", 0, 0, 0, 0});
}

TEST_F(WorldTest, ClassesCreatedAfterTheGroupsAreNotCounted) {
  struct Late : PBase {
    uint32_t x = 0;
    static PClassDescriptor* GetClassDescriptor() {
      static PClassDescriptorConcrete<Late> d("WorldTestLate", PBase::GetClassDescriptor());
      return &d;
    }
  };
  PCluster c;
  world.addCluster(&c);
  ASSERT_NE(c.create(2, Late::GetClassDescriptor()), nullptr);
  EXPECT_EQ(world.getInstanceListGroup(Late::GetClassDescriptor()), nullptr);
  EXPECT_EQ(lists(Late::GetClassDescriptor()), 0u);
  EXPECT_EQ(lists(base), 1u);
  world.removeCluster(&c);
  EXPECT_EQ(lists(base), 0u);
}

TEST_F(WorldTest, MovingBetweenWorldsAndWorldEndingFirst) {
  auto c = std::make_unique<PCluster>();
  Make<Thing>(*c, 2, 0);
  // The second world lives in storage that is filled with a pattern once it
  // has ended: nothing may write there afterwards.
  alignas(PWorld) unsigned char storage[sizeof(PWorld)];
  PWorld* second = new (storage) PWorld();
  ASSERT_EQ(second->initializeGroups(), PE_NOERROR);
  world.addCluster(c.get());
  second->addCluster(c.get());
  EXPECT_EQ(c->m_world, second);
  EXPECT_EQ(lists(thing), 0u);
  EXPECT_EQ(second->getInstanceListCount(thing), 1u);
  second->~PWorld();
  EXPECT_EQ(c->m_world, nullptr);
  EXPECT_TRUE(c->m_worldLink.isLinked()) << "the ended world clears the cluster's world, not its list node";
  std::memset(storage, 0xA5, sizeof storage);
  const auto untouched = [&] {
    return std::all_of(storage, storage + sizeof storage, [](unsigned char b) { return b == 0xA5; });
  };
  world.addCluster(c.get());  // joins another world without reading its old node
  EXPECT_TRUE(untouched());
  EXPECT_EQ(c->m_world, &world);
  EXPECT_EQ(lists(thing), 1u);
  c.reset();
  EXPECT_EQ(lists(thing), 0u);
  EXPECT_TRUE(untouched());

  // A cluster destroyed after its world ended leaves that world's memory alone.
  c = std::make_unique<PCluster>();
  second = new (storage) PWorld();
  second->addCluster(c.get());
  second->~PWorld();
  std::memset(storage, 0xA5, sizeof storage);
  c.reset();
  EXPECT_TRUE(untouched());
}

TEST_F(WorldTest, WalksNewestClusterFirstSkippingFreeSlots) {
  EXPECT_TRUE(Walk(world).empty()) << "a world without clusters";
  PCluster a, b, c;
  Make<Thing>(a, 3, 0);
  Make<BigThing>(a, 2, 10);
  Make<Other>(a, 2, 0);
  Thing* bThings = Make<Thing>(b, 5, 20);
  Make<Other>(c, 3, 0);
  world.addCluster(&a);
  world.addCluster(&b);
  world.addCluster(&c);
  ASSERT_EQ(b.deleteObject(&bThings[0]), 0);
  ASSERT_EQ(b.deleteObject(&bThings[2]), 0);
  ASSERT_EQ(b.deleteObject(&bThings[4]), 0);
  EXPECT_EQ(Walk(world), (std::vector<uint32_t>{21, 23, 0, 1, 2, 10, 11}));

  // Runs of consecutive live objects at the class stride.
  struct Run {
    uint32_t firstTag, count, stride;
  };
  std::vector<Run> runs;
  PWorld::PObjectRunWalker walker(world, thing);
  for (PWorld::PObjectRun r; walker.next(r);)
    runs.push_back({PFromBase<Thing>(r.m_first)->tag, r.m_count, r.m_stride});
  ASSERT_EQ(runs.size(), 4u);
  const Run want[] = {{21, 1, thing->getSize()}, {23, 1, thing->getSize()}, {0, 3, thing->getSize()},
                      {10, 2, big->getSize()}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(runs[i].firstTag, want[i].firstTag) << i;
    EXPECT_EQ(runs[i].count, want[i].count) << i;
    EXPECT_EQ(runs[i].stride, want[i].stride) << i;
  }

  world.addCluster(&a);  // back to the front
  EXPECT_EQ(Walk(world), (std::vector<uint32_t>{0, 1, 2, 10, 11, 21, 23}));
  PCluster empty;
  PWorld alone;
  alone.addCluster(&empty);
  EXPECT_TRUE(Walk(alone).empty());
}

// A deleted slot holds the free chain's link; a class smaller than a pointer
// cannot hold it, so its objects are not deleted one by one.
TEST_F(WorldTest, SlotsTooSmallForTheFreeLinkAreNotDeleted) {
  struct Small : PBase {
    uint32_t tag = 0;
    static PClassDescriptor* GetClassDescriptor() {
      static PClassDescriptorConcrete<Small> d("WorldTestSmall", PBase::GetClassDescriptor());
      return &d;
    }
  };
  PCluster c;
  Small* small = Make<Small>(c, 3, 40);
  EXPECT_EQ(c.deleteObject(&small[1]), PE_INVALID_ARGUMENT);
  EXPECT_EQ(c.deleteObject(&small[2]), PE_INVALID_ARGUMENT);
  EXPECT_EQ(small[0].tag, 40u);
  EXPECT_EQ(small[2].tag, 42u);
  EXPECT_EQ(c.getInstanceLists().m_next->owner<PInstanceList>()->getLiveCount(), 3u);
}

TEST_F(WorldTest, FixupRunsOverClustersNeedingIt) {
  PCluster a, b;
  a.m_flags = 0;
  b.m_flags = PCluster::FlagAssetReferencesResolved;
  world.addCluster(&a);
  world.addCluster(&b);
  EXPECT_EQ(world.fixupClustersAfterLoading(), PE_NOERROR);
  EXPECT_EQ(a.m_flags, PCluster::FlagAssetReferencesResolved | PCluster::FlagObjectsFixedUp);
  EXPECT_EQ(b.m_flags, PCluster::FlagAssetReferencesResolved | PCluster::FlagObjectsFixedUp);
}

}  // namespace
