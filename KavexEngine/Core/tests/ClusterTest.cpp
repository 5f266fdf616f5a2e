// Clusters, instance lists, the object iterator, dynamic classes and asset
// references, on an engine started without worker threads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Core/PAssetReference.h"
#include "Kavex/Core/PClassDescriptorDynamic.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Core/PEngine.h"
#include "TestSink.h"

namespace {

struct Thing : PBase {
  PUInt32 value = 11;
  PUInt32 other = 22;
  static int s_destroyed;
  // When set: whether the class named s_probeName was still in s_probe when
  // the last Thing was destroyed.
  static const PNamespace* s_probe;
  static const char* s_probeName;
  static bool s_probeFound;
  ~Thing() {
    ++s_destroyed;
    if (s_probe) s_probeFound = s_probe->getClassDescriptor(s_probeName) != nullptr;
  }
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<Thing> d("TestThing", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    static PClassDataMember v(d, PTypeDefault<PUInt32>::GetType(), "value", KX_OFFSETOF(Thing, value), 0);
    static PClassDataMember o(d, PTypeDefault<PUInt32>::GetType(), "other", KX_OFFSETOF(Thing, other), 0);
    d->setBound();
  }
};
int Thing::s_destroyed = 0;
const PNamespace* Thing::s_probe = nullptr;
const char* Thing::s_probeName = nullptr;
bool Thing::s_probeFound = false;

struct SubThing : Thing {
  PUInt32 extra = 33;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<SubThing> d("TestSubThing", Thing::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    static PClassDataMember e(d, PTypeDefault<PUInt32>::GetType(), "extra", KX_OFFSETOF(SubThing, extra), 0);
    d->setBound();
  }
};

struct AbstractThing : PBase {
  PUInt32 a = 0;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorAbstract<AbstractThing> d("TestAbstractThing", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() { GetClassDescriptor()->setBound(); }
};

struct NoDefault : PBase {
  PUInt32 a = 0;
  static bool ConstructDefaultInstance(void* m) {
    new (m) NoDefault();
    return true;
  }
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorWithoutDefaultConstructor<NoDefault> d("TestNoDefault", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() { GetClassDescriptor()->setBound(); }
};

// A class whose PBase part lies 8 bytes into its slot.
struct ShiftedThing : PBase {
  uint64_t pad = 0;
  PUInt32 value = 0;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<ShiftedThing> d("TestShiftedThing", PBase::GetClassDescriptor(), 8, nullptr);
    return &d;
  }
  static void BindClassDescriptor() { GetClassDescriptor()->setBound(); }
};

class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    PEngine::SetWorkerThreadCount(0);
    ASSERT_EQ(PEngine::Initialize(), 0);
    for (PClassDescriptor* d : {Thing::GetClassDescriptor(), SubThing::GetClassDescriptor(),
                                AbstractThing::GetClassDescriptor(), NoDefault::GetClassDescriptor(),
                                ShiftedThing::GetClassDescriptor()})
      d->getDefaultBuffer();  // bound after start-up: laid out at once
  }
  void TearDown() override { PEngine::Terminate(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

std::vector<PUInt32> Walk(const PCluster& cluster, PClassDescriptor* cls) {
  std::vector<PUInt32> values;
  for (PClusterObjectIterator it(cluster, cls); !it.isDone(); it.gotoNextObject())
    values.push_back(static_cast<Thing*>(it.getObject())->value);
  return values;
}

}  // namespace

TEST(Cluster, AllocationRefusals) {
  RecordingSink sink;
  PCluster cluster;
  EXPECT_EQ(cluster.allocateInstanceList(0, Thing::GetClassDescriptor()), nullptr);
  EXPECT_TRUE(sink.lines().empty());
  EXPECT_EQ(cluster.allocateInstanceList(2, AbstractThing::GetClassDescriptor()), nullptr);
  EXPECT_EQ(sink.count("Class 'TestAbstractThing' is abstract and an instance list cannot be allocated"), 1u);
  EXPECT_EQ(cluster.allocateInstanceListOfSize(4, 2, Thing::GetClassDescriptor(), 0), nullptr);
  EXPECT_EQ(sink.count("Trying to allocate list of 2 'TestThing' instances in 4 bytes when 16 bytes are required"), 1u);
  EXPECT_EQ(cluster.create(1, NoDefault::GetClassDescriptor()), nullptr);
  EXPECT_EQ(sink.count("Class 'TestNoDefault' has no default constructor and cannot be allocated with PCluster::create()"),
            1u);
  EXPECT_EQ(cluster.create(0, Thing::GetClassDescriptor()), nullptr);
  EXPECT_TRUE(cluster.getInstanceLists().isEmpty());
  // New clusters have both passes done.
  EXPECT_EQ(cluster.resolveAssetReferences(), 0);
  EXPECT_EQ(cluster.fixupObjectsAfterLoading(), 0);
  EXPECT_EQ(cluster.m_flags, 3u);
}

TEST(Cluster, CreateDeleteAndWalk) {
  PCluster cluster;
  PClassDescriptor* thing = Thing::GetClassDescriptor();
  Thing* first = static_cast<Thing*>(cluster.create(3, thing));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first[2].value, 11u);  // initialised from the default object
  first[0].value = 1;
  first[1].value = 2;
  first[2].value = 3;
  SubThing* sub = static_cast<SubThing*>(cluster.create(1, SubThing::GetClassDescriptor()));
  sub->value = 4;
  EXPECT_EQ(sub->extra, 33u);
  EXPECT_EQ(Walk(cluster, thing), (std::vector<PUInt32>{1, 2, 3, 4}));
  EXPECT_EQ(Walk(cluster, SubThing::GetClassDescriptor()), (std::vector<PUInt32>{4}));
  EXPECT_EQ(Walk(cluster, NoDefault::GetClassDescriptor()), (std::vector<PUInt32>{}));

  const int destroyedBefore = Thing::s_destroyed;
  EXPECT_EQ(cluster.deleteObject(&first[0]), 0);  // a free first slot is skipped
  EXPECT_EQ(Thing::s_destroyed, destroyedBefore + 1);
  EXPECT_EQ(cluster.deleteObject(&first[0]), 18);  // already free
  EXPECT_EQ(Walk(cluster, thing), (std::vector<PUInt32>{2, 3, 4}));
  EXPECT_EQ(cluster.deleteObject(nullptr), 1);
  Thing outside;
  EXPECT_EQ(cluster.deleteObject(&outside), 19);
  PInstanceList* list = cluster.findListContaining(first);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->deleteObject(&first[3]), 5);  // one slot past the end
  EXPECT_EQ(list->getObject(0), nullptr);
  EXPECT_EQ(list->getObject(1), &first[1]);
  EXPECT_EQ(list->getObject(9), nullptr);

  // The list is found by the object's own address: one inside a list's
  // storage whose slot would start before it is that list's to refuse.
  PClassDescriptor* shifted = ShiftedThing::GetClassDescriptor();
  ASSERT_EQ(shifted->m_offsetToBaseInAllocatedBlock, 8);
  PBase* objects = cluster.create(2, shifted);
  ASSERT_NE(objects, nullptr);
  PInstanceList* shiftedList = cluster.findListContaining(objects);
  ASSERT_NE(shiftedList, nullptr);
  EXPECT_EQ(cluster.deleteObject(reinterpret_cast<PBase*>(shiftedList->getStorage() + 4)), 5);
  EXPECT_EQ(cluster.deleteObject(shiftedList->getObject(1)), 0);
  cluster.deleteInstancesOfType(shifted);

  // The last object of a heap list takes the list with it.
  EXPECT_EQ(cluster.deleteObject(sub), 0);
  EXPECT_EQ(cluster.getInstanceLists().count(), 1u);
  // A whole list of a class goes, its objects destroyed.
  const int before = Thing::s_destroyed;
  cluster.deleteInstancesOfType(thing);
  EXPECT_EQ(Thing::s_destroyed, before + 2);
  EXPECT_TRUE(cluster.getInstanceLists().isEmpty());
}

// Only classes whose objects need no destructor are destroyed in one step.
TEST(Cluster, ClassesThatDestroyNothing) {
  const struct {
    PClassDescriptor* cls;
    bool nothing;
  } rows[] = {
      {Thing::GetClassDescriptor(), false},  // a destructor of its own
      {SubThing::GetClassDescriptor(), false},  // inherits it
      {AbstractThing::GetClassDescriptor(), true},
      {NoDefault::GetClassDescriptor(), true},
      {PBase::GetClassDescriptor(), false},  // not a C++ type the descriptor knows
  };
  for (const auto& r : rows) EXPECT_EQ(r.cls->destroysNothing(), r.nothing) << r.cls->getNameOrUnnamed();
}

TEST(Cluster, ReservedMemoryAndFreeSlots) {
  PCluster cluster;
  EXPECT_EQ(cluster.reserveMemory(0, 0, 4), 5);
  EXPECT_EQ(cluster.reserveMemory(64, 128, 4), 5);
  ASSERT_EQ(cluster.reserveMemory(256, 128, 4), 0);
  EXPECT_EQ(cluster.reserveMemory(256, 128, 4), 22);
  void* a = cluster.allocateFromReservedMemory(10, 4);
  void* b = cluster.allocateFromReservedMemory(8, 16);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
  EXPECT_EQ(cluster.allocateFromReservedMemory(200, 4), nullptr);

  Thing* t = static_cast<Thing*>(cluster.create(2, Thing::GetClassDescriptor()));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(cluster.isInReservedBlock(t));
  cluster.deleteObject(&t[0]);
  cluster.deleteObject(&t[1]);
  EXPECT_EQ(cluster.getInstanceLists().count(), 1u);  // kept: its storage is the block's
  EXPECT_TRUE(Walk(cluster, Thing::GetClassDescriptor()).empty());

  PCluster heap;
  EXPECT_EQ(heap.allocateFreeInstanceList(3, NoDefault::GetClassDescriptor()), nullptr);  // smaller than a link
  PBase* x = heap.allocateObject(Thing::GetClassDescriptor(), 3);
  PBase* y = heap.allocateObject(Thing::GetClassDescriptor(), 3);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(y) - reinterpret_cast<unsigned char*>(x), 8);
  EXPECT_EQ(heap.getInstanceLists().count(), 1u);
  EXPECT_EQ(Walk(heap, Thing::GetClassDescriptor()).size(), 2u);
  heap.deleteObject(x);
  EXPECT_EQ(heap.allocateObject(Thing::GetClassDescriptor(), 3), x);  // lowest free slot first
}

TEST(Cluster, AbsorbMovesListsInOrder) {
  PCluster a, b;
  static_cast<Thing*>(a.create(1, Thing::GetClassDescriptor()))->value = 1;
  ASSERT_EQ(b.reserveMemory(64, 64, 2), 0);
  static_cast<Thing*>(b.create(1, Thing::GetClassDescriptor()))->value = 2;
  static_cast<Thing*>(b.create(1, Thing::GetClassDescriptor()))->value = 3;
  a.absorb(b);
  EXPECT_EQ(Walk(a, Thing::GetClassDescriptor()), (std::vector<PUInt32>{1, 2, 3}));
  EXPECT_TRUE(b.getInstanceLists().isEmpty());
  EXPECT_EQ(b.getReservedBlocks(), nullptr);
  EXPECT_NE(a.getReservedBlocks(), nullptr);
  for (PInstanceList* l : PListRange<PInstanceList>(a.getInstanceLists())) EXPECT_EQ(l->getOwner(), &a);

  // Asset references: the owning cluster is written into every slot of the
  // list, the free ones as well.
  PCluster c;
  PClassDescriptor* refClass = PAssetReference::GetClassDescriptor();
  refClass->getDefaultBuffer();
  PInstanceList* refs = c.allocateFreeInstanceList(3, refClass);
  ASSERT_NE(refs, nullptr);
  auto* live = PFromBase<PAssetReference>(refs->allocateObject());
  ASSERT_NE(live, nullptr);
  const size_t field = reinterpret_cast<unsigned char*>(&live->m_owningCluster) - refs->getStorage();
  a.absorb(c);
  for (uint32_t i = 0; i < 3; ++i) {
    PCluster* owner = nullptr;
    std::memcpy(&owner, refs->getStorage() + size_t(i) * refClass->getSize() + field, sizeof owner);
    EXPECT_EQ(owner, &a) << "slot " << i;
  }
  EXPECT_EQ(live->m_owningCluster, &a);
}

TEST(Cluster, LoadNeedsARegisteredLoader) {
  RecordingSink sink;
  PCluster* out = reinterpret_cast<PCluster*>(1);
  EXPECT_EQ(PCluster::Load(&out, nullptr), 1);
  // Before the serialization module installs its loader: a missing file is
  // 10, any other file is refused as loading outside the engine's start (21),
  // and nothing is logged.
  EXPECT_EQ(PCluster::Load(&out, "no-such-dir/x.kavex"), 10);
  const std::string present = ::testing::TempDir() + "present.kavex";
  FILE* file = fopen(present.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fclose(file);
  EXPECT_EQ(PCluster::Load(&out, present.c_str()), 21);
  PCluster existing;
  EXPECT_EQ(existing.loadFromFile(present.c_str()), 21);
  remove(present.c_str());
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(sink.lines().empty());

  // With a loader: the file is opened first, the cluster made only for a
  // file that opened (and handed out before the load), the file closed
  // whatever the load gave.
  static std::string steps;
  static PCluster** watched = nullptr;
  static bool failLoad = false;
  struct Fake {
    static PResult open(void*, const char* path) {
      steps += "open ";
      return strcmp(path, "missing") == 0 ? 10 : 0;
    }
    static PResult load(void*, PCluster* cluster) {
      steps += (watched && *watched == cluster) ? "load(out) " : "load ";
      return failLoad ? 6 : 0;
    }
    static void close(void*) { steps += "close "; }
  };
  PClusterFileLoader loader;
  loader.open = &Fake::open;
  loader.load = &Fake::load;
  loader.close = &Fake::close;
  PCluster::SetFileLoader(loader);
  watched = &out;
  const struct {
    const char* path;
    bool failAllocations;
    bool failLoad;
    PResult result;
    const char* steps;
  } rows[] = {
      {"missing", true, false, 10, "open "},  // no allocation is tried before the file opens
      {"ok", true, false, 13, "open close "},
      {"ok", false, true, 6, "open load(out) close "},
      {"ok", false, false, 0, "open load(out) close "},
  };
  for (const auto& r : rows) {
    steps.clear();
    failLoad = r.failLoad;
    if (r.failAllocations) PMemory::FailAllocationsAfter(0, -1);
    const PResult result = PCluster::Load(&out, r.path);
    PMemory::StopFailingAllocations();
    EXPECT_EQ(result, r.result) << r.path;
    EXPECT_EQ(steps, r.steps) << r.path;
    EXPECT_EQ(out != nullptr, r.result == 0) << r.path;
  }
  ASSERT_NE(out, nullptr);
  out->~PCluster();
  PMemory::Free(out);
  // An existing cluster: open, load, close.
  steps.clear();
  failLoad = false;
  EXPECT_EQ(existing.loadFromFile("missing"), 10);
  EXPECT_EQ(existing.loadFromFile("ok"), 0);
  EXPECT_EQ(steps, "open open load close ");
  watched = nullptr;
  PCluster::SetFileLoader(PClusterFileLoader());
}

TEST(DynamicClass, PlacementAndRefusals) {
  PClassDescriptorDynamic cls(nullptr, "DynA", PBase::GetClassDescriptor());
  auto* m8 = cls.addDataMember("b", PTypeDefault<PUInt8>::GetType(), 0);
  auto* m32 = cls.addDataMember("w", PTypeDefault<PUInt32>::GetType(), 0);
  ASSERT_NE(m8, nullptr);
  ASSERT_NE(m32, nullptr);
  EXPECT_EQ(m8->m_offset, 0u);
  EXPECT_EQ(m32->m_offset, 4u);
  EXPECT_EQ(cls.m_actualSize, 8u);
  EXPECT_EQ(cls.m_size, 8u);
  EXPECT_EQ(cls.m_alignment, 4u);
  EXPECT_EQ(cls.addDataMember("w", PTypeDefault<PUInt8>::GetType(), 0), nullptr);  // name taken
  // No memory for the member object: refused (null), the class keeps its members.
  PMemory::FailAllocationsAfter(0, 1);
  PClassDataMemberDynamic* starved = cls.addDataMember("starved", PTypeDefault<PUInt32>::GetType(), 0);
  PMemory::StopFailingAllocations();
  EXPECT_EQ(starved, nullptr);
  EXPECT_EQ(cls.findOwnDataMember("starved"), nullptr);
  EXPECT_EQ(cls.m_dataMembers.count(), 2u);
  // The member and its name are had, the buffer storages cannot grow: each
  // stays as it was, and the class has no default object over the short
  // storage until a later growth succeeds.
  {
    PFailingAllocations failing(1);
    ASSERT_NE(cls.addDataMember("grown", PTypeDefault<PUInt32>::GetType(), 0), nullptr);
    EXPECT_GE(failing.injected(), 3);
  }
  EXPECT_EQ(cls.m_size, 16u);  // the refused member above took its place too
  EXPECT_EQ(cls.m_defaultBufferStorage.getCount(), 8u);
  EXPECT_EQ(cls.m_writeMaskBufferStorage.getCount(), 8u);
  EXPECT_EQ(cls.getDefaultBuffer(), nullptr);
  ASSERT_NE(cls.addDataMember("later", PTypeDefault<PUInt32>::GetType(), 0), nullptr);
  EXPECT_EQ(cls.m_defaultBufferStorage.getCount(), 20u);
  EXPECT_NE(cls.getDefaultBuffer(), nullptr);

  // Derived from a compiled class: a parent member name is refused too.
  PClassDescriptorDynamic sub(nullptr, "DynSub", Thing::GetClassDescriptor());
  EXPECT_EQ(sub.addDataMember("value", PTypeDefault<PUInt8>::GetType(), 0), nullptr);
  auto* extra = sub.addDataMember("extra", PTypeDefault<PUInt32>::GetType(), 0);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->m_offset, 0u);  // counted from the end of the parent's data
  EXPECT_EQ(sub.m_size, 12u);
  // The default object starts with the parent's default values.
  sub.calculateLayoutOffsets();
  unsigned char* def = sub.getDefaultBuffer();
  ASSERT_NE(def, nullptr);
  PUInt32 v;
  memcpy(&v, def + KX_OFFSETOF(Thing, value), 4);
  EXPECT_EQ(v, 11u);

  // A class-typed member of a class derived from the dynamic class is refused.
  PClassDescriptorDynamic derived(nullptr, "DynDerived", &cls);
  EXPECT_EQ(cls.addDataMember("self", &derived, 0), nullptr);
  EXPECT_EQ(cls.addDataMember("abstract", AbstractThing::GetClassDescriptor(), 0), nullptr);
  EXPECT_NE(cls.addDataMember("pointerIsFine", &derived, PClassMember::FlagPointer), nullptr);
}

namespace {
class FourByteLayout : public PClassLayoutInterface {
 public:
  explicit FourByteLayout(uint32_t pointerSize) : m_pointerSize(pointerSize) {}
  uint32_t getPointerSize() const override { return m_pointerSize; }
  uint32_t m_pointerSize;
};
}  // namespace

TEST(DynamicClass, LayoutInterfaceRemovalAndCopies) {
  PClassDescriptorDynamic cls(nullptr, "DynLayout", PBase::GetClassDescriptor());
  FourByteLayout eight(8), four(4);
  cls.addDataMember("a", PTypeDefault<PUInt8>::GetType(), 0, &eight);
  auto* p = cls.addDataMember("p", Thing::GetClassDescriptor(), PClassMember::FlagPointer, &eight);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_offset, 8u);
  EXPECT_EQ(cls.m_actualSize, 16u);

  PClassDescriptorDynamic three(nullptr, "DynThree", PBase::GetClassDescriptor());
  auto* x = three.addDataMember("x", PTypeDefault<PUInt32>::GetType(), 0);
  auto* y = three.addDataMember("y", PTypeDefault<PUInt32>::GetType(), 0);
  auto* z = three.addDataMember("z", PTypeDefault<PUInt32>::GetType(), 0);
  delete x;  // leaves the class; the others move down
  EXPECT_EQ(y->m_offset, 0u);
  EXPECT_EQ(z->m_offset, 4u);
  EXPECT_EQ(three.m_dataMembers.count(), 2u);

  // The buffers are the storages, which never shrink, whatever the size; a
  // storage that cannot grow to the size gives no buffers.
  PClassDescriptorDynamic emptied(nullptr, "DynEmptied", PBase::GetClassDescriptor());
  delete emptied.addDataMember("only", PTypeDefault<PUInt32>::GetType(), 0);
  emptied.updateBuffers();
  EXPECT_EQ(emptied.m_size, 0u);
  ASSERT_NE(emptied.m_defaultBufferStorage.m_els, nullptr);
  EXPECT_EQ(emptied.m_defaultBuffer, emptied.m_defaultBufferStorage.m_els);
  EXPECT_EQ(emptied.m_writeMaskBuffer, emptied.m_writeMaskBufferStorage.m_els);
  emptied.m_size = 64;
  PMemory::FailAllocationsAfter(0, -1);
  emptied.updateBuffers();
  PMemory::StopFailingAllocations();
  EXPECT_EQ(emptied.m_defaultBufferStorage.getCount(), 4u);
  EXPECT_EQ(emptied.m_defaultBuffer, nullptr);
  EXPECT_EQ(emptied.m_validationBuffer, nullptr);
  EXPECT_EQ(emptied.m_writeMaskBuffer, nullptr);
  emptied.m_size = 0;

  // A copy laid out for a platform with 4-byte pointers.
  PClassDescriptorDynamic copy(nullptr, nullptr, PBase::GetClassDescriptor());
  ASSERT_EQ(copy.initializeFromDescriptor(&cls, &four), 0);
  EXPECT_STREQ(copy.m_name, "DynLayout");
  ASSERT_NE(copy.findOwnDataMember("p"), nullptr);
  EXPECT_EQ(copy.findOwnDataMember("p")->m_offset, 4u);
  EXPECT_EQ(copy.m_actualSize, 8u);
}

TEST(DynamicClass, ClusterClassesAndDefaultMemberInstance) {
  PCluster cluster;
  PClassDescriptorDynamic* cls = PClassDescriptorDynamic::createInCluster(&cluster, "InCluster", Thing::GetClassDescriptor());
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isBound());
  EXPECT_EQ(cluster.getNamespace().getClassDescriptor("InCluster"), cls);
  EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor("InCluster"), cls);  // through the child list
  EXPECT_EQ(PClassDescriptorDynamic::createInCluster(&cluster, "InCluster", Thing::GetClassDescriptor()), nullptr);
  EXPECT_EQ(PClassDescriptorDynamic::createInCluster(&cluster, "Other", AbstractThing::GetClassDescriptor()), nullptr);
  EXPECT_EQ(PClassDescriptorDynamic::createInCluster(&cluster, nullptr, Thing::GetClassDescriptor()), nullptr);
  auto* member = cls->addDataMemberInCluster(&cluster, "count", PTypeDefault<PUInt32>::GetType(), 0);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->m_flags & PClassMember::FlagOwnsName, 0u);
  // Objects of the dynamic class live in the cluster too.
  PBase* object = cluster.create(2, cls);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(static_cast<Thing*>(object)->value, 11u);
  // The default member instance belongs to no class.
  PClassDescriptor* memberClass = PClassDataMemberDynamic::GetClassDescriptor();
  ASSERT_NE(memberClass->getDefaultBuffer(), nullptr);
  EXPECT_EQ(PClassDescriptorDynamic::GetDefaultInstanceOwner().m_dataMembers.count(), 0u);
  cluster.clear();  // objects first, then the classes that describe them
  EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor("InCluster"), nullptr);

  // Objects still go before the classes that describe them when the two
  // dynamic classes are not bound (as after the engine's shut-down emptied
  // the global namespace).
  PClassDescriptorDynamic* late = PClassDescriptorDynamic::createInCluster(&cluster, "Unbound", Thing::GetClassDescriptor());
  ASSERT_NE(late, nullptr);
  ASSERT_NE(cluster.create(1, late), nullptr);
  PClassDescriptor* dynamicClass = PClassDescriptorDynamic::GetClassDescriptor();
  dynamicClass->unbind();
  const int destroyedBefore = Thing::s_destroyed;
  Thing::s_probe = &cluster.getNamespace();
  Thing::s_probeName = "Unbound";
  Thing::s_probeFound = false;
  cluster.clear();
  Thing::s_probe = nullptr;
  dynamicClass->setBound();
  EXPECT_EQ(Thing::s_destroyed, destroyedBefore + 1);
  EXPECT_TRUE(Thing::s_probeFound);

  // A pointer to a dynamic class cannot be stored by name.
  PClassDescriptorDynamic heapClass(nullptr, "Heap", PBase::GetClassDescriptor());
  const void* data;
  uint32_t length;
  EXPECT_EQ(PClassDescriptor::GetClassDescriptor()->getFixupForPointer(&heapClass, &data, &length, PTypeFixupContext()), 20);
}

TEST(AssetRegistry, HashKeysAndLifetime) {
  // Multi-byte characters hash by code point.
  EXPECT_EQ(PAssetRegistry::HashName("\xC3\xA9"), 1973u * 33u + (0xE9u & 0x1F));
  EXPECT_EQ(PAssetRegistry::HashName(nullptr, 5), 5u);
  EXPECT_EQ(PAssetRegistry::HashName("\xE2"), 1973u * 33u + 2u);  // cut sequence: stops at the terminator
  Thing t1, t2;
  {
    PAssetReference a("Textures/Grass", &t1, Thing::GetClassDescriptor());
    EXPECT_EQ(a.getConstructionResult(), 0);
    PAssetReference b("TEXTURES/grass", &t2, Thing::GetClassDescriptor());
    EXPECT_EQ(b.getConstructionResult(), 18);
    EXPECT_FALSE(b.isRegistered());
    EXPECT_EQ(PAssetRegistry::findLocked("textures/GRASS"), &a);
    EXPECT_EQ(PAssetRegistry::findEntryForObject(&t1), &a);
    PAssetReference none(nullptr, &t2, Thing::GetClassDescriptor());
    EXPECT_EQ(none.getConstructionResult(), 21);
  }
  EXPECT_EQ(PAssetRegistry::findLocked("Textures/Grass"), nullptr);
}

TEST(AssetRegistry, FindAssetsByPatternAndClass) {
  Thing t;
  SubThing s;
  PAssetReference a("pack#Rock", &t, Thing::GetClassDescriptor());
  PAssetReference b("pack#Tree", &s, SubThing::GetClassDescriptor());
  PAssetReference c("other", &t, Thing::GetClassDescriptor());
  PSharray<PAssetReference*> all;
  ASSERT_EQ(PAssetRegistry::findAssets(all, nullptr, nullptr, nullptr), 0);
  EXPECT_GE(all.getCount(), 3u);
  PSharray<PAssetReference*> rock;
  PAssetRegistry::findAssets(rock, "rock", nullptr, nullptr);
  ASSERT_EQ(rock.getCount(), 1u);
  EXPECT_EQ(rock[0], &a);
  PSharray<PAssetReference*> pack;
  PAssetRegistry::findAssets(pack, nullptr, "PACK", nullptr);
  EXPECT_EQ(pack.getCount(), 2u);
  PSharray<PAssetReference*> afterHash;
  PAssetRegistry::findAssets(afterHash, nullptr, "Tree", nullptr);  // prefix must start before the name
  EXPECT_EQ(afterHash.getCount(), 0u);
  PSharray<PAssetReference*> subs;
  PAssetRegistry::findAssets(subs, nullptr, nullptr, SubThing::GetClassDescriptor());
  ASSERT_EQ(subs.getCount(), 1u);
  EXPECT_EQ(subs[0], &b);
}

TEST(AssetImport, ResolveFallbackAndWrongType) {
  RecordingSink sink;
  Thing target;
  PAssetReference ref("Things/One", &target, SubThing::GetClassDescriptor());
  PAssetReferenceImport empty;
  empty.setID("Nobody");
  EXPECT_EQ(empty.resolve(), 0);
  EXPECT_TRUE(sink.lines().empty());  // nothing waits: nothing is looked up

  PAssetReferenceImport missing;
  missing.setID("Nobody");
  missing.setTargetAssetType(Thing::GetClassDescriptor());
  void* slotA = nullptr;
  void* slotB = nullptr;
  missing.chainSlot(&slotA);
  missing.chainSlot(&slotB);
  EXPECT_EQ(missing.resolve(), 0);
  PBase* fallback = Thing::GetClassDescriptor()->getFallbackObject();
  EXPECT_EQ(slotA, fallback);
  EXPECT_EQ(slotB, fallback);
  EXPECT_EQ(sink.count("Failed to find asset Nobody of type TestThing, using fallback"), 1u);
  EXPECT_FALSE(missing.hasWaitingSlots());

  PAssetReferenceImport wrong;
  wrong.setID("Things/One");
  wrong.setTargetAssetType(NoDefault::GetClassDescriptor());
  void* slot = nullptr;
  wrong.chainSlot(&slot);
  wrong.resolve();
  EXPECT_EQ(slot, &target);
  EXPECT_EQ(sink.count("Found asset Things/One of wrong type, wanted TestNoDefault, got TestSubThing"), 1u);
}

TEST(AssetImport, PointerFixupsThroughTheImportList) {
  PCluster cluster;
  PInstanceList* imports = cluster.allocateInstanceList(3, PAssetReferenceImport::GetClassDescriptor());
  ASSERT_NE(imports, nullptr);
  for (uint32_t i = 0; i < 3; ++i) new (imports->getStorage() + i * sizeof(PAssetReferenceImport)) PAssetReferenceImport();
  PSharray<PInstanceList*> lists;
  lists.add(imports);
  PTypeFixupContext ctx;
  PTypeFixupContext none;
  ctx.m_instanceLists = &lists;
  PAssetReferenceImport* second = PFromBase<PAssetReferenceImport>(imports->getObject(1));
  const void* data = nullptr;
  uint32_t length = 0;
  PClassDescriptor* cls = PAssetReferenceImport::GetClassDescriptor();
  EXPECT_EQ(cls->getFixupForPointer(second, &data, &length, none), 7);
  ASSERT_EQ(cls->getFixupForPointer(second, &data, &length, ctx), 0);
  EXPECT_EQ(length, 0x80000002u);
  EXPECT_EQ(*static_cast<const uint16_t*>(data), 1u);
  void* slot = nullptr;
  ASSERT_EQ(cls->resolveFixupForPointer(&slot, data, 2, ctx), 0);
  EXPECT_TRUE(second->hasWaitingSlots());
  uint16_t bad = 7;
  EXPECT_EQ(cls->resolveFixupForPointer(&slot, &bad, 2, ctx), 6);
  PMemory::Free(const_cast<void*>(data));

  // References made in a cluster leave the registry with it.
  Thing t;
  {
    PCluster owner;
    PAssetReference* r = PAssetReference::CreateInCluster("InCluster/Ref", &t, Thing::GetClassDescriptor(), &owner);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(PAssetRegistry::findLocked("InCluster/Ref"), r);
  }
  EXPECT_EQ(PAssetRegistry::findLocked("InCluster/Ref"), nullptr);
}

namespace {
struct Fixable : PBase {
  PUInt32 fixed = 0;
  static PResult s_answer;
  static int s_calls;
  static PResult FixObjectsAfterLoading(PInstanceList* list) {
    ++s_calls;
    for (uint32_t i = 0; i < list->getObjectCount(); ++i)
      if (PBase* o = list->getObject(i)) static_cast<Fixable*>(o)->fixed = 1;
    return s_answer;
  }
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<Fixable> d("TestFixable", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    static PClassDataMember f(d, PTypeDefault<PUInt32>::GetType(), "fixed", KX_OFFSETOF(Fixable, fixed), 0);
    d->setBound();
  }
};
PResult Fixable::s_answer = PE_CORRUPT_DATA;
int Fixable::s_calls = 0;
}  // namespace

TEST(Cluster, PostLoadPassesRunOnceAndRetryAfterAnError) {
  PCluster cluster;
  Fixable* f = static_cast<Fixable*>(cluster.create(2, Fixable::GetClassDescriptor()));
  ASSERT_NE(f, nullptr);
  Thing target;
  PAssetReference ref("PostLoad/Target", &target, Thing::GetClassDescriptor());
  PInstanceList* imports = cluster.allocateInstanceList(1, PAssetReferenceImport::GetClassDescriptor());
  PAssetReferenceImport* import = new (imports->getStorage()) PAssetReferenceImport();
  import->setID("PostLoad/Target");
  import->setTargetAssetType(Thing::GetClassDescriptor());
  void* slot = nullptr;
  import->chainSlot(&slot);
  cluster.m_flags = 0;  // as the reader leaves a freshly loaded cluster

  ASSERT_EQ(cluster.resolveAssetReferences(), 0);
  EXPECT_EQ(slot, &target);
  EXPECT_EQ(cluster.fixupObjectsAfterLoading(), 6);  // the class's error, flag stays clear
  EXPECT_EQ(cluster.m_flags, 1u);
  Fixable::s_answer = PE_NOERROR;
  EXPECT_EQ(cluster.fixupObjectsAfterLoading(), 0);
  EXPECT_EQ(f[1].fixed, 1u);
  const int calls = Fixable::s_calls;
  EXPECT_EQ(cluster.fixupObjectsAfterLoading(), 0);  // at most once
  EXPECT_EQ(Fixable::s_calls, calls);
}

TEST(DynamicClass, LoadedClassTakesOverARunTimeClassOfTheSameName) {
  PCluster cluster;
  PClassDescriptor* thing = Thing::GetClassDescriptor();
  PClassDescriptorDynamic* runtime = PClassDescriptorDynamic::createInCluster(&cluster, "SharedName", thing);
  ASSERT_NE(runtime, nullptr);
  const PUInt32 ninetyNine = 99;
  ASSERT_EQ(runtime->setDefaultValueOfDataMember(thing->findOwnDataMember("value"), &ninetyNine), 0);

  // A "loaded" class object; its member comes as a separate loaded object.
  PInstanceList* classes = cluster.allocateInstanceList(1, PClassDescriptorDynamic::GetClassDescriptor());
  PClassDescriptorDynamic* loaded = new (classes->getStorage()) PClassDescriptorDynamic(nullptr, "SharedName", thing);
  PInstanceList* members = cluster.allocateInstanceList(1, PClassDataMemberDynamic::GetClassDescriptor());
  PClassDataMemberDynamic* loadedMember = new (members->getStorage())
      PClassDataMemberDynamic(nullptr, PTypeDefault<PUInt32>::GetType(), "level", 0, 0);
  loadedMember->m_classDescriptor = loaded;

  ASSERT_EQ(PClassDescriptorDynamic::fixupAfterLoading(classes), 0);
  EXPECT_EQ(cluster.getNamespace().getClassDescriptor("SharedName"), loaded);
  EXPECT_EQ(cluster.getNamespace().getClassList().count(), 1u);  // the run-time class is gone
  PUInt32 value;
  memcpy(&value, loaded->getDefaultBuffer() + KX_OFFSETOF(Thing, value), 4);
  EXPECT_EQ(value, 99u);  // its default values came over

  ASSERT_EQ(PClassDataMemberDynamic::fixupAfterLoading(members), 0);
  ASSERT_EQ(loaded->findOwnDataMember("level"), loadedMember);
  EXPECT_EQ(loadedMember->m_offset, 0u);
  EXPECT_EQ(loaded->m_size, sizeof(Thing) + 4);
}

// A run-time class of the same name on another parent is smaller and laid
// out otherwise: the loaded class keeps its own parent's defaults.
TEST(DynamicClass, LoadedClassTakesNoDefaultsFromAClassOnAnotherParent) {
  PCluster cluster;
  PClassDescriptor* thing = Thing::GetClassDescriptor();
  PClassDescriptorDynamic* runtime = PClassDescriptorDynamic::createInCluster(&cluster, "SharedOther", thing);
  ASSERT_NE(runtime, nullptr);
  const PUInt32 ninetyNine = 99;
  ASSERT_EQ(runtime->setDefaultValueOfDataMember(thing->findOwnDataMember("value"), &ninetyNine), 0);

  PClassDescriptorDynamic wide(nullptr, "SharedOtherWide", thing);
  PClassDataMemberDynamic* w = wide.addDataMember("w", PTypeDefault<PUInt32>::GetType(), 0);
  ASSERT_NE(w, nullptr);
  const PUInt32 seventySeven = 77;
  ASSERT_EQ(wide.setDefaultValueOfDataMember(w, &seventySeven), 0);
  ASSERT_GT(wide.m_size, runtime->m_size);

  PInstanceList* classes = cluster.allocateInstanceList(1, PClassDescriptorDynamic::GetClassDescriptor());
  PClassDescriptorDynamic* loaded = new (classes->getStorage()) PClassDescriptorDynamic(nullptr, "SharedOther", &wide);
  ASSERT_EQ(PClassDescriptorDynamic::fixupAfterLoading(classes), 0);
  EXPECT_EQ(cluster.getNamespace().getClassDescriptor("SharedOther"), loaded);
  EXPECT_EQ(cluster.getNamespace().getClassList().count(), 1u);  // the run-time class is gone all the same
  ASSERT_EQ(loaded->m_size, wide.m_size);
  PUInt32 value = 0, wValue = 0;
  memcpy(&value, loaded->getDefaultBuffer() + KX_OFFSETOF(Thing, value), 4);
  memcpy(&wValue, loaded->getDefaultBuffer() + sizeof(Thing) + w->m_offset, 4);
  EXPECT_EQ(value, 11u);   // the compiled class's default, not the other class's 99
  EXPECT_EQ(wValue, 77u);  // its parent's own default
}

// Dynamic classes stacked on dynamic classes: every level's members lie
// behind the data of the level below, and member addresses found through
// each owner class agree with that placement.
TEST(DynamicClass, DynamicParentsStackTheirMembers) {
  PClassDescriptor* thing = Thing::GetClassDescriptor();
  PClassDescriptorDynamic a(nullptr, "DynLevelA", thing);
  PClassDataMemberDynamic* a1 = a.addDataMember("a1", PTypeDefault<PUInt8>::GetType(), 0);
  PClassDataMemberDynamic* a2 = a.addDataMember("a2", PTypeDefault<PUInt32>::GetType(), 0);
  ASSERT_NE(a1, nullptr);
  ASSERT_NE(a2, nullptr);
  const PUInt32 seventySeven = 77;
  ASSERT_EQ(a.setDefaultValueOfDataMember(a2, &seventySeven), 0);

  PClassDescriptorDynamic b(nullptr, "DynLevelB", &a);
  PClassDataMemberDynamic* b1 = b.addDataMember("b1", PTypeDefault<PUInt16>::GetType(), 0);
  PClassDataMemberDynamic* b2 = b.addDataMember("b2", PTypeDefault<PUInt32>::GetType(), 0);
  ASSERT_NE(b1, nullptr);
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(b.addDataMember("a1", PTypeDefault<PUInt8>::GetType(), 0), nullptr);  // the parent has it
  const PUInt32 fiftyFive = 55;
  ASSERT_EQ(b.setDefaultValueOfDataMember(b2, &fiftyFive), 0);

  PClassDescriptorDynamic c(nullptr, "DynLevelC", &b);
  PClassDataMemberDynamic* c1 = c.addDataMember("c1", PTypeDefault<PUInt32>::GetType(), 0);
  ASSERT_NE(c1, nullptr);

  const uint32_t thingSize = sizeof(Thing);
  EXPECT_EQ(a.m_size, thingSize + 8);
  EXPECT_EQ(b.m_size, thingSize + 16);
  EXPECT_EQ(c.m_size, thingSize + 20);
  EXPECT_EQ(b1->m_offset, 0u);  // counted from the end of the parent's data
  EXPECT_EQ(b2->m_offset, 4u);
  EXPECT_EQ(c1->m_offset, 0u);
  EXPECT_EQ(b.m_offsetFromParent, -8);  // the parent's own bytes
  EXPECT_EQ(b.m_offsetToBase, -static_cast<int32_t>(a.m_size));
  EXPECT_EQ(c.m_offsetToBase, -static_cast<int32_t>(b.m_size));
  int32_t ancestor = 0;
  ASSERT_TRUE(a.getAncestorOffset(&c, &ancestor));
  EXPECT_EQ(ancestor, c.m_offsetToBase - a.m_offsetToBase);

  alignas(16) unsigned char block[64] = {};
  PBase* object = reinterpret_cast<PBase*>(block + c.m_offsetToBaseInAllocatedBlock);
  const struct {
    PClassDataMember* member;
    uint32_t at;
  } cases[] = {
      {thing->findOwnDataMember("value"), KX_OFFSETOF(Thing, value)},
      {a1, thingSize}, {a2, thingSize + 4}, {b1, thingSize + 8}, {b2, thingSize + 12}, {c1, thingSize + 16},
  };
  for (const auto& k : cases) {
    ASSERT_NE(k.member, nullptr);
    EXPECT_EQ(k.member->getAddress(object), block + k.at) << k.member->m_name;
  }

  // The top class's default object carries every level's defaults in place.
  unsigned char* def = c.getDefaultBuffer();
  ASSERT_NE(def, nullptr);
  PUInt32 v;
  memcpy(&v, def + KX_OFFSETOF(Thing, value), 4);
  EXPECT_EQ(v, 11u);
  memcpy(&v, def + thingSize + 4, 4);
  EXPECT_EQ(v, 77u);
  memcpy(&v, def + thingSize + 12, 4);
  EXPECT_EQ(v, 55u);

  // Removing a level's member re-places the rest from the parent's end.
  b.removeDataMember(b1);
  EXPECT_EQ(b2->m_offset, 0u);
  EXPECT_EQ(b2->getAddress(reinterpret_cast<PBase*>(block)), block + thingSize + 8);
  delete b1;
}
