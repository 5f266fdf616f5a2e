/*
 * Checks the linked lists and tables a scene is made of, and the matrices computed from them.
 * Components hang on an entity and nodes on a parent node in singly linked lists, newest first,
 * and each entry points back to its owner; adding to a new owner therefore has to unlink from the
 * old one. The tests read these links directly after each add, move, removal and refusal. World
 * matrices are computed by following the parent links upwards. The last tests cover failed
 * allocations, which must leave objects as they were, and the binding of the scene classes.
 */
#include <gtest/gtest.h>
#include <array>
#include <vector>

#include <cstring>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Rendering/PScene.h"
#include "Kavex/Rendering/PWorld.h"

using PScene::PNode;

namespace {

// Two component classes related by inheritance and one unrelated.
class ComponentA : public PComponent {
 public:
  ComponentA() : PComponent(GetClassDescriptor()) {}
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<ComponentA> d("ComponentA", PComponent::GetClassDescriptor());
    return &d;
  }
};
class ComponentB : public ComponentA {
 public:
  // The ComponentA constructor has already stored its own descriptor, so the type has to be
  // overwritten here. Otherwise the object would count as a ComponentA and a lookup for ComponentB
  // would miss it.
  ComponentB() { m_componentType = GetClassDescriptor(); }
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<ComponentB> d("ComponentB", ComponentA::GetClassDescriptor());
    return &d;
  }
};
class ComponentC : public PComponent {
 public:
  ComponentC() : PComponent(GetClassDescriptor()) {}
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<ComponentC> d("ComponentC", PComponent::GetClassDescriptor());
    return &d;
  }
};

// Follows the links from the head, so the result is in list order, newest first; an empty entity
// gives an empty vector.
std::vector<PComponent*> List(const PEntity& e) {
  std::vector<PComponent*> out;
  for (PComponent* c = e.m_firstComponent; c; c = c->m_next) out.push_back(c);
  return out;
}

TEST(Entity, AddRefusesSameOrRelatedTypes) {
  struct Row {
    const char* what;
    // Indexes into firsts and seconds below.
    int first, second;  // 0 = A, 1 = B (derives from A), 2 = C (unrelated)
    PResult result;
  };
  const Row rows[] = {
      {"derived after base", 0, 1, PE_NAME_EXISTS},
      {"base after derived", 1, 0, PE_NAME_EXISTS},
      {"same class twice", 2, 2, PE_NAME_EXISTS},
      {"unrelated", 0, 2, PE_NOERROR},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Two objects of each class, because the same class twice has to mean two different objects:
    // adding one that is already attached succeeds. The entity is declared last and so is
    // destroyed first, while its components still exist.
    ComponentA a1, a2;
    ComponentB b1, b2;
    ComponentC c1, c2;
    PComponent* firsts[] = {&a1, &b1, &c1};
    PComponent* seconds[] = {&a2, &b2, &c2};
    PEntity e;
    ASSERT_EQ(e.addComponent(*firsts[r.first]), PE_NOERROR);
    EXPECT_EQ(e.addComponent(*seconds[r.second]), r.result);
    if (r.result == PE_NOERROR) {
      EXPECT_EQ(List(e), (std::vector<PComponent*>{seconds[r.second], firsts[r.first]}));  // newest first
      EXPECT_EQ(seconds[r.second]->m_entity, &e);
    } else {
      // A refusal changes neither side: the list is as before and the newcomer has no entity.
      EXPECT_EQ(List(e), std::vector<PComponent*>{firsts[r.first]});
      EXPECT_EQ(seconds[r.second]->m_entity, nullptr);
    }
  }
  PEntity e;
  PComponent plain;  // type "PBase": no component type
  EXPECT_EQ(e.addComponent(plain), PE_NAME_EXISTS);
}

TEST(Entity, MoveRemoveGetAndDestruction) {
  ComponentA a;
  ComponentC c;
  PEntity first, second;
  ASSERT_EQ(first.addComponent(a), PE_NOERROR);
  ASSERT_EQ(first.addComponent(c), PE_NOERROR);
  EXPECT_EQ(first.addComponent(a), PE_NOERROR);  // already here: no change
  EXPECT_EQ(List(first), (std::vector<PComponent*>{&c, &a}));

  // Removal works only through the entity the component is attached to; a wrong one leaves the
  // attachment alone.
  EXPECT_EQ(second.removeComponent(a), PE_INVALID_ARGUMENT);  // attached elsewhere
  EXPECT_EQ(a.m_entity, &first);

  // A base class matches both components, and the first in the list wins: c, the newer one.
  PTypedObject got = first.getComponent(*PComponent::GetClassDescriptor());
  EXPECT_EQ(got.m_object, &c);
  got = first.getComponent(*ComponentA::GetClassDescriptor());
  EXPECT_EQ(got.m_object, &a);
  EXPECT_EQ(got.m_classDescriptor, ComponentA::GetClassDescriptor());
  // The match goes one way: the attached ComponentA is no ComponentB. A miss still carries the
  // class that was asked for, with a null object.
  got = first.getComponent(*ComponentB::GetClassDescriptor());
  EXPECT_EQ(got.m_object, nullptr);
  EXPECT_EQ(got.m_classDescriptor, ComponentB::GetClassDescriptor());

  ASSERT_EQ(second.addComponent(a), PE_NOERROR);  // moves
  EXPECT_EQ(List(first), std::vector<PComponent*>{&c});
  EXPECT_EQ(List(second), std::vector<PComponent*>{&a});
  {
    // first can take a ComponentB only because a has just moved away; a related type would be
    // refused.
    ComponentB shortLived;
    ASSERT_EQ(first.addComponent(shortLived), PE_NOERROR);
  }  // its destructor detaches it
  EXPECT_EQ(List(first), std::vector<PComponent*>{&c});

  // Made on the heap so that it can be destroyed while c is alive. The entity does not own its
  // components: its destructor clears their links and leaves the objects standing.
  auto* doomed = new PEntity;
  ASSERT_EQ(doomed->addComponent(c), PE_NOERROR);
  delete doomed;
  EXPECT_EQ(c.m_entity, nullptr);
  EXPECT_EQ(c.m_next, nullptr);
}

TEST(InstancesComponent, InstancesTable) {
  PWorldMatrix w0, w1, w2;
  PNode node;
  PInstancesComponent ic;
  EXPECT_EQ(ic.m_componentType, PInstancesComponent::GetClassDescriptor());
  // The node is listed twice, which addInstance() accepts; the removal below depends on it.
  const PTypedObject items[] = {{&node, PNode::GetClassDescriptor()},
                                {&w0, PWorldMatrix::GetClassDescriptor()},
                                {&w1, PWorldMatrix::GetClassDescriptor()},
                                {&node, PNode::GetClassDescriptor()}};
  for (const PTypedObject& t : items) ASSERT_EQ(ic.addInstance(t), PE_NOERROR);
  EXPECT_EQ(ic.getInstanceCount(), 4u);

  struct Lookup {
    PClassDescriptor* cls;
    PBase* expect;
  };
  // The search runs from index 0 and accepts derived classes: PWorldMatrix finds w0 before w1, and
  // PBase finds the node at 0. A class with no match and a null class both give a null object.
  const Lookup lookups[] = {
      {PWorldMatrix::GetClassDescriptor(), &w0},
      {PBase::GetClassDescriptor(), &node},
      {PComponent::GetClassDescriptor(), nullptr},
      {nullptr, nullptr},
  };
  for (const Lookup& l : lookups) EXPECT_EQ(ic.getInstanceOfType(l.cls).m_object, l.expect);

  // Out of range: no element, no crash.
  EXPECT_EQ(ic.getInstance(4), nullptr);
  EXPECT_EQ(ic.getInstance(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(ic.getInstanceForScript(4).m_object, nullptr);
  // The script form returns a value instead of a pointer, so out of range it is a null object
  // typed as PBase.
  EXPECT_EQ(ic.getInstanceForScript(4).m_classDescriptor, PBase::GetClassDescriptor());
  EXPECT_EQ(ic.getInstanceForScript(0).m_object, &node);
  ASSERT_NE(ic.getInstance(1), nullptr);
  EXPECT_EQ(ic.getInstance(1)->m_object, &w0);

  PInstancesComponent copy;
  copy = ic;
  // Assignment gives the copy an array of its own, which is why it still counts 4 after the
  // original has been emptied.
  EXPECT_NE(copy.m_instances.m_els, ic.m_instances.m_els);
  EXPECT_EQ(copy.getInstanceCount(), 4u);

  // Elements 0 and 3 hold the node: the last element fills each gap.
  ASSERT_EQ(ic.removeInstance(&node), PE_NOERROR);
  // From node, w0, w1, node this leaves w1, w0. Filling slot 0 from the end can bring in the other
  // node entry, so a forward scan has to look at the same slot again before moving on.
  ASSERT_EQ(ic.getInstanceCount(), 2u);
  EXPECT_EQ(ic.removeInstance(&w2), PE_NOT_FOUND);
  // The index equals the count and so is the first one out of range.
  EXPECT_EQ(ic.removeInstanceAt(2), PE_OUT_OF_RANGE);
  EXPECT_EQ(ic.removeInstanceAt(0), PE_NOERROR);
  // Index 0 is valid a second time because the remaining element has filled the gap.
  EXPECT_EQ(ic.removeInstanceAt(0), PE_NOERROR);
  EXPECT_EQ(ic.getInstanceCount(), 0u);
  EXPECT_EQ(copy.getInstanceCount(), 4u);
}

TEST(Component, LoadedComponentsTakeTheirListClass) {
  ComponentB loaded[2];
  PInstanceList list(ComponentB::GetClassDescriptor());
  // The list is laid over the existing array; the size is that of both objects together.
  ASSERT_TRUE(list.allocate(2, sizeof(loaded), loaded));
  // The constructor has already set the type, so it is cleared to show that
  // fixObjectsAfterLoading() fills it in from the class of the list.
  for (uint32_t i = 0; i < 2; ++i) static_cast<PComponent*>(list.getObject(i))->m_componentType = nullptr;
  ASSERT_EQ(ComponentB::GetClassDescriptor()->fixObjectsAfterLoading(&list), PE_NOERROR);
  for (uint32_t i = 0; i < 2; ++i)
    EXPECT_EQ(static_cast<PComponent*>(list.getObject(i))->m_componentType, ComponentB::GetClassDescriptor());
}

// Writes the diagonal and the translation, elements 12 to 14, and leaves the rest. The result is a
// pure translation only if the other elements were 0 before.
void SetTranslation(PNode& n, float x, float y, float z) {
  PMatrix4& m = n.m_localMatrix;
  m.m_elements[0] = m.m_elements[5] = m.m_elements[10] = m.m_elements[15] = 1;
  m.m_elements[12] = x, m.m_elements[13] = y, m.m_elements[14] = z;
}

TEST(Node, WorldMatrixTable) {
  struct Row {
    const char* what;
    // Column by column: elements 0 to 3 are the first column, 12 to 14 the translation, and 3, 7,
    // 11 and 15 the fourth row.
    std::array<float, 16> root, parent, child;
    std::array<float, 16> world;  // of the child
  };
  const std::array<float, 16> I = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Quarter turn about Z: x -> y, y -> -x.
  const std::array<float, 16> turn = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // In the first row (1, 0, 0) and (0, 2, 0) add up to (1, 2, 0). In the second the parent's
  // quarter turn takes the child's (3, 0, 0) to (0, 3, 0) and turns its axes too. In the third the
  // root's fourth row of 1, 2, 3, 4 must not show in the result.
  const Row rows[] = {
      {"translations add", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}, I,
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 0, 1}},
      {"parent turn moves child translation", I, turn, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1},
       {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 3, 0, 1}},
      // An ancestor contributes only its upper three rows.
      {"fourth row of an ancestor ignored", {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 4}, I, I, I},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PNode root, parent, child;
    // 64 bytes are the 16 floats of one matrix.
    std::memcpy(root.m_localMatrix.m_elements, r.root.data(), 64);
    std::memcpy(parent.m_localMatrix.m_elements, r.parent.data(), 64);
    std::memcpy(child.m_localMatrix.m_elements, r.child.data(), 64);
    ASSERT_EQ(root.addChild(parent), PE_NOERROR);
    ASSERT_EQ(parent.addChild(child), PE_NOERROR);
    PMatrix4 world;
    child.calculateWorldMatrix(world);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(world.m_elements[i], r.world[i], 1e-6f) << i;
    // A root returns its local matrix unchanged, fourth row included.
    root.calculateWorldMatrix(world);
    // Compared exactly, as a node without a parent has nothing to multiply and its matrix is
    // copied.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(world.m_elements[i], r.root[i]) << i;
  }
}

TEST(Node, UpdateWorldMatrixIsNotCached) {
  PNode root, child;
  PWorldMatrix placement;
  SetTranslation(root, 1, 0, 0);
  child.setLocalToWorldMatrix(&placement);
  ASSERT_EQ(root.addChild(child), PE_NOERROR);
  child.updateWorldMatrix();
  // The x of a translation is element 8 in a world matrix but element 12 in the local matrix that
  // SetTranslation() fills.
  EXPECT_EQ(placement.m_matrix.m_elements[8], 1.0f);
  // Nothing tells the child that its root has moved. The next update has to walk up the parents
  // again to pick up the 5.
  SetTranslation(root, 5, 0, 0);
  child.updateWorldMatrix();
  EXPECT_EQ(placement.m_matrix.m_elements[8], 5.0f);
}

TEST(Node, ChildListRulesAndCycles) {
  PNode a, b, c, d;
  ASSERT_EQ(a.addChild(b), PE_NOERROR);
  ASSERT_EQ(a.addChild(c), PE_NOERROR);
  EXPECT_EQ(a.getFirstChild(), &c);  // newest first
  EXPECT_EQ(c.getNextSibling(), &b);
  ASSERT_EQ(a.addChild(b), PE_NOERROR);  // again: moves to the front
  EXPECT_EQ(a.getFirstChild(), &b);
  EXPECT_EQ(b.getNextSibling(), &c);
  EXPECT_EQ(c.getNextSibling(), nullptr);

  ASSERT_EQ(b.addChild(d), PE_NOERROR);
  // Cycles are refused and change nothing.
  struct Row {
    PNode* parent;
    PNode* child;
  };
  // A node under itself, under its child and under its grandchild, then the same one level down.
  // To catch {d, a} the check has to follow the parents of the new parent all the way up, not just
  // one step.
  const Row cycles[] = {{&a, &a}, {&b, &a}, {&d, &a}, {&d, &b}};
  for (const Row& r : cycles) {
    EXPECT_EQ(r.parent->addChild(*r.child), PE_INVALID_ARGUMENT);
    EXPECT_EQ(a.getParent(), nullptr);
    EXPECT_EQ(b.getParent(), &a);
    EXPECT_EQ(d.getParent(), &b);
  }

  c.removeChild(d);  // d's parent is b: nothing happens
  EXPECT_EQ(d.getParent(), &b);
  // A node has one parent, so adding it elsewhere moves it and leaves the old list empty.
  ASSERT_EQ(c.addChild(d), PE_NOERROR);  // taken from b's list
  EXPECT_EQ(b.getFirstChild(), nullptr);
  EXPECT_EQ(c.getFirstChild(), &d);
  // c is last in the list behind b, so its removal has to end b's link as well as clear the parent
  // and sibling of c.
  a.removeChild(c);
  EXPECT_EQ(c.getParent(), nullptr);
  EXPECT_EQ(c.getNextSibling(), nullptr);
  EXPECT_EQ(a.getFirstChild(), &b);
  EXPECT_EQ(b.getNextSibling(), nullptr);
}

TEST(Node, NamesAndCopies) {
  PNode n;
  // A new node may have a null name or an empty one; both count as unnamed.
  EXPECT_TRUE(n.getName().isNull() || n.getName().c_str()[0] == '\0');
  n.setName("hero");
  EXPECT_STREQ(n.getName().c_str(), "hero");
  PNode copy(n);
  EXPECT_STREQ(copy.getName().c_str(), "hero");
  // The copy holds the same text in storage of its own, so renaming one node does not touch the
  // other.
  EXPECT_NE(copy.getName().c_str(), n.getName().c_str());
  // Self-assignment must not release the name before reading it.
  n = n;
  EXPECT_STREQ(n.getName().c_str(), "hero");
  // Null is accepted and removes the name.
  n.setName(nullptr);
  EXPECT_TRUE(n.getName().isNull());
}

// Storage that cannot be had: 13 where there is a result, and the object
// as it was (a node keeps its old name).
TEST(SceneObjects, StorageThatCannotBeHadChangesNothing) {
  PNode node;
  node.setName("hero");
  // The array and the instance table each hold one element first, so that a failed growth has
  // something to lose.
  PInstancesComponent ic;
  ASSERT_EQ(ic.addInstance({&node, PNode::GetClassDescriptor()}), PE_NOERROR);
  PArray<PTypedObject> typed;
  ASSERT_EQ(typed.resizeWithPreserve(1), PE_NOERROR);
  typed[0] = {&node, PNode::GetClassDescriptor()};
  PWorld world;
  {
    // Allocations fail from the first one on until the end of this block; the checks that need
    // working storage come after it.
    PFailingAllocations failing(0);
    EXPECT_EQ(ic.addInstance({&node, PNode::GetClassDescriptor()}), PE_OUT_OF_MEMORY);
    EXPECT_EQ(typed.resizeWithPreserve(3), PE_OUT_OF_MEMORY);
    EXPECT_EQ(world.initializeGroups(), PE_OUT_OF_MEMORY);
    // setName() has no result to report the failure with, so the kept name is the only sign.
    node.setName("villain");
    // One failure for each of the four calls above. A call that found room without allocating
    // would bring the count down.
    EXPECT_EQ(failing.injected(), 4);
  }
  EXPECT_EQ(ic.getInstanceCount(), 1u);
  ASSERT_EQ(typed.getCount(), 1u);
  EXPECT_EQ(typed[0].m_object, &node);
  EXPECT_EQ(world.getInstanceListGroup(PNode::GetClassDescriptor()), nullptr);  // no groups yet
  EXPECT_STREQ(node.getName().c_str(), "hero");
}

TEST(SceneModule, BindsNodeAndRegistersTheSceneBinders) {
  PScene::PUtilityScene& module = PScene::PUtilityScene::GetModule();
  EXPECT_STREQ(module.m_name, "Scene");
  bool listed = false;
  for (PUtility* u = PUtility::s_utilityList; u; u = u->m_next) listed |= (u == &module);
  EXPECT_TRUE(listed);
  // Initializing the module by itself has to bind PNode, so that is checked ahead of the engine's
  // own initialization, which is followed by the check of the other four classes.
  EXPECT_EQ(module.initialize(), PE_NOERROR);
  EXPECT_TRUE(PNode::GetClassDescriptor()->isBound());
  ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
  for (PClassDescriptor* d :
       {PEntity::GetClassDescriptor(), PComponent::GetClassDescriptor(), PWorldMatrix::GetClassDescriptor(),
        PInstancesComponent::GetClassDescriptor()})
    EXPECT_TRUE(d->isBound()) << d->m_name;
  // Ends the initialization above, once the bound flags have been read.
  PEngine::Terminate();
}

}  // namespace
