/*
 * Keeps two linked structures, the components attached to an entity and the tree of scene nodes,
 * and describes both to the reflection system and to scripts. Components are chained through their
 * own m_next, and an entity accepts one only if its class is unrelated to those already attached.
 * Nodes are chained the same way under a parent, and a world matrix is computed on demand from the
 * local matrices up to the root. Neither entities nor nodes delete what they link. PUtilityScene
 * binds the node class itself and hands PEngine binders for the others.
 */
#include "Kavex/Rendering/PScene.h"

#include <cstring>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Rendering/PCamera.h"

// A class counts as deriving from itself, and a null on either side gives false. The component
// checks below rely on both.
bool PClassDerivesFrom(const PClassDescriptor* cls, const PClassDescriptor* base) {
  if (!base) return false;
  for (const PClassDescriptor* c = cls; c; c = c->m_parent)
    if (c == base) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Components

PComponent::PComponent() : m_componentType(PBase::GetClassDescriptor()) {}
// Derived classes pass their own descriptor here, as PInstancesComponent does. A component left
// with the default PBase type is refused by canAddComponentOfType, since PBase does not derive
// from PComponent.
PComponent::PComponent(PClassDescriptor* componentType) : m_componentType(componentType) {}

// Unlinks itself first, so the entity's list never keeps a pointer to a destroyed component.
PComponent::~PComponent() {
  if (m_entity) m_entity->removeComponent(*this);
}

// Gives each loaded object the class of its list, which entities use to tell components apart. The
// cast is unchecked, so the list must hold components; null slots are skipped.
PResult PComponent::setComponentTypeAfterLoading(PInstanceList* list) {
  if (!list) return PE_NULL_POINTER;
  for (uint32_t i = 0; i < list->getObjectCount(); ++i)
    if (PBase* object = list->getObject(i)) static_cast<PComponent*>(object)->m_componentType = list->getClass();
  return PE_NOERROR;
}

// Detaches the components without deleting them, so they outlive the entity and their owner must
// free them. The loop ends only if every listed component has m_entity set to this entity, because
// removeComponent refuses others and the head would not move.
PEntity::~PEntity() {
  while (m_firstComponent) removeComponent(*m_firstComponent);
}

// Tests both directions, so neither a base nor a derived class of an attached component gets in,
// nor a second of the same class. Two classes that merely share a parent can sit side by side. A
// component typed as plain PComponent blocks all others.
bool PEntity::canAddComponentOfType(const PClassDescriptor* type) const {
  if (!PClassDerivesFrom(type, PComponent::GetClassDescriptor())) return false;
  for (const PComponent* c = m_firstComponent; c; c = c->m_next)
    if (PClassDerivesFrom(c->m_componentType, type) || PClassDerivesFrom(type, c->m_componentType)) return false;
  return true;
}

PResult PEntity::addComponent(PComponent& component) {
  if (component.m_entity == this) return PE_NOERROR;
  // Checked before the component leaves its old entity, so a refusal leaves it where it was. The
  // same code is returned for a clash and for a type that is not a component.
  if (!canAddComponentOfType(component.m_componentType)) return PE_NAME_EXISTS;
  if (component.m_entity) component.m_entity->removeComponent(component);
  component.m_entity = this;
  // Inserted at the head, so walks over the list meet the newest component first.
  component.m_next = m_firstComponent;
  m_firstComponent = &component;
  return PE_NOERROR;
}

PResult PEntity::removeComponent(PComponent& component) {
  if (component.m_entity != this) return PE_INVALID_ARGUMENT;
  // Walks the links rather than the components, so removing the head needs no special case.
  for (PComponent** link = &m_firstComponent; *link; link = &(*link)->m_next)
    if (*link == &component) {
      *link = component.m_next;
      component.m_next = nullptr;
      break;
    }
  component.m_entity = nullptr;
  return PE_NOERROR;
}

// A request for a base class also finds derived components. Asking for PComponent can match
// several, and the newest wins. The result carries the component's actual class, or a null object
// with the requested class if there is no match.
PTypedObject PEntity::getComponent(PClassDescriptor& type) const {
  for (PComponent* c = m_firstComponent; c; c = c->m_next)
    if (PClassDerivesFrom(c->m_componentType, &type)) return {c, c->m_componentType};
  return {nullptr, &type};
}

PInstancesComponent::PInstancesComponent() : PComponent(GetClassDescriptor()) {}

PInstancesComponent::~PInstancesComponent() = default;

PInstancesComponent& PInstancesComponent::operator=(const PInstancesComponent& other) {
  if (this == &other) return *this;
  m_next = other.m_next;
  m_entity = other.m_entity;
  m_componentType = other.m_componentType;
  m_instances = other.m_instances;
  return *this;
}

// With an empty array every index is out of range. The result points into the array itself, so it
// is not the caller's to free.
const PTypedObject* PInstancesComponent::getInstance(uint32_t index) const {
  if (index >= m_instances.getCount()) {
    PTTYCallback::Printf(2, "PInstancesComponent::getInstance: index %u is out of range (%u instances)\n", index,
                         m_instances.getCount());
    return nullptr;
  }
  return &m_instances.m_els[index];
}

// Scripts get a value in every case: a bad index gives a null object typed as PBase where
// getInstance would return a null pointer.
PTypedObject PInstancesComponent::getInstanceForScript(uint32_t index) const {
  if (const PTypedObject* element = getInstance(index)) return *element;
  return {nullptr, PBase::GetClassDescriptor()};
}

// ---------------------------------------------------------------------------
// Nodes

namespace PScene {

// Elements 0, 5, 10 and 15 are the diagonal; the other twelve keep what the matrix's own
// initialization gave them.
PNode::PNode() {
  float* m = m_localMatrix.m_elements;
  m[0] = m[5] = m[10] = m[15] = 1;
}

PNode& PNode::operator=(const PNode& other) {
  m_next = other.m_next;
  m_parent = other.m_parent;
  m_firstChild = other.m_firstChild;
  m_worldMatrix = other.m_worldMatrix;
  m_localMatrix = other.m_localMatrix;
  if (this != &other) m_name = other.m_name;  // a failed copy keeps the old name
  return *this;
}

void PNode::setName(const char* name) {
  if (!name) {
    m_name.clear();
    return;
  }
  m_name.assign(name);
}

// Climbs from this node to the root and refuses a child found on the way, the node itself
// included. Otherwise the tree would gain a loop and the parent walks would never end.
PResult PNode::addChild(PNode& child) {
  for (const PNode* n = this; n; n = n->m_parent)
    if (n == &child) return PE_INVALID_ARGUMENT;
  // Also runs when the child is already here, which moves it to the front of the list instead of
  // linking it twice.
  if (child.m_parent) child.m_parent->removeChild(child);
  child.m_parent = this;
  child.m_next = m_firstChild;
  m_firstChild = &child;
  return PE_NOERROR;
}

// A node with another parent is left alone. The removed child keeps its own children and its local
// matrix.
void PNode::removeChild(PNode& child) {
  if (child.m_parent != this) return;
  for (PNode** link = &m_firstChild; *link; link = &(*link)->m_next)
    if (*link == &child) {
      *link = child.m_next;
      child.m_next = nullptr;
      break;
    }
  child.m_parent = nullptr;
}

// Multiplies each ancestor's local matrix in from the left, nearest parent first. Matrices are
// stored by column, with the translation in elements 12 to 14. Stored world matrices are not read,
// so stale ones above do no harm.
void PNode::calculateWorldMatrix(PMatrix4& out) const {
  out = m_localMatrix;
  float* r = out.m_elements;
  for (const PNode* a = m_parent; a; a = a->m_parent) {
    const float* m = a->m_localMatrix.m_elements;
    for (int c = 0; c < 4; ++c) {
      // Copied out first because the next line overwrites the same column in place.
      const float x = r[c * 4], y = r[c * 4 + 1], z = r[c * 4 + 2];
      // Only column 3, the position, picks up the ancestor's translation; the other columns are
      // directions. With a child at x = 1 under a parent that scales by 2 and sits at x = 5, the
      // new x is 2 * 1 + 5 = 7.
      for (int k = 0; k < 3; ++k) r[c * 4 + k] = m[k] * x + m[4 + k] * y + m[8 + k] * z + (c == 3 ? m[12 + k] : 0.0f);
      // The bottom row is written as 0, 0, 0, 1 rather than computed, so ancestors are taken to be
      // affine, with no projection.
      r[c * 4 + 3] = (c == 3) ? 1.0f : 0.0f;
    }
  }
}

// Refreshes this node only. After a parent's local matrix changes, each descendant that has a
// world matrix needs its own call.
void PNode::updateWorldMatrix() {
  if (!m_worldMatrix) return;
  PMatrix4 world;
  calculateWorldMatrix(world);
  m_worldMatrix->setMatrix(world);
}

PClassDescriptor* PNode::GetClassDescriptor() {
  static PClassDescriptorConcrete<PNode> descriptor("PNode", PBase::GetClassDescriptor());
  return &descriptor;
}

void PNode::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // The links are flagged read-only so that the tree is changed through addChild and removeChild,
  // which keep m_parent, m_firstChild and m_next in step.
  constexpr uint32_t ptr = PClassMember::FlagPointer | PClassMember::FlagReadOnly;
  constexpr uint32_t ro = PClassMember::FlagReadOnly;
  static PClassDataMember members[] = {
      {d, d, "m_parent", KX_OFFSETOF(PNode, m_parent), ptr},
      {d, d, "m_firstChild", KX_OFFSETOF(PNode, m_firstChild), ptr},
      {d, d, "m_next", KX_OFFSETOF(PNode, m_next), ptr},
      {d, PWorldMatrix::GetClassDescriptor(), "m_worldMatrix", KX_OFFSETOF(PNode, m_worldMatrix), ptr},
      {d, PReflectedClass<PMatrix4>::Get(), "m_localMatrix", KX_OFFSETOF(PNode, m_localMatrix), ro},
      {d, PString::GetClassDescriptor(), "m_name", KX_OFFSETOF(PNode, m_name), ro},
  };
  (void)members;
  KX_BIND_METHOD(d, PNode, "getParent", getParent);
  KX_BIND_METHOD(d, PNode, "getFirstChild", getFirstChild);
  KX_BIND_METHOD(d, PNode, "getNextSibling", getNextSibling);
  KX_BIND_METHOD(d, PNode, "getLocalToWorldMatrix", getLocalToWorldMatrix);
  KX_BIND_METHOD(d, PNode, "setLocalToWorldMatrix", setLocalToWorldMatrix);
  KX_BIND_METHOD(d, PNode, "getLocalMatrix", getLocalMatrix);
  KX_BIND_METHOD(d, PNode, "setLocalMatrix", setLocalMatrix);
  KX_BIND_METHOD(d, PNode, "getName", getName);
  KX_BIND_METHOD(d, PNode, "setName", setName);
  KX_BIND_METHOD(d, PNode, "addChild", addChild);
  KX_BIND_METHOD(d, PNode, "removeChild", removeChild);
  d->setBound();
}

// The bound check lets this run again, or after another bind of PNode, without adding the members
// and methods twice.
PResult PUtilityScene::initialize() {
  if (!PNode::GetClassDescriptor()->isBound()) PNode::BindClassDescriptor();
  return PE_NOERROR;
}

PUtilityScene& PUtilityScene::Instance() {
  static PUtilityScene module;
  return module;
}

// Registers the binders on the first call only. Instance alone does not do so, so start-up has to
// come through here.
PUtilityScene& PUtilityScene::GetModule() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterClassBinders();
  }
  return Instance();
}

namespace {
// Gives every class the same guarded binder, so running one twice has no further effect.
template <class T>
void BindOnce() {
  if (!T::GetClassDescriptor()->isBound()) T::BindClassDescriptor();
}
}  // namespace

// Nothing is bound here; PEngine receives only a name and a function for each class.
void PUtilityScene::RegisterClassBinders() {
  PEngine::RegisterClassBinder("PEntity", &BindOnce<PEntity>);
  PEngine::RegisterClassBinder("PComponent", &BindOnce<PComponent>);
  PEngine::RegisterClassBinder("PWorldMatrix", &BindOnce<PWorldMatrix>);
  PEngine::RegisterClassBinder("PCamera", &BindOnce<PCamera>);
  PEngine::RegisterClassBinder("PCameraPerspective", &BindOnce<PCameraPerspective>);
  PEngine::RegisterClassBinder("PCameraOrthographic", &BindOnce<PCameraOrthographic>);
  PEngine::RegisterClassBinder("PInstancesComponent", &BindOnce<PInstancesComponent>);
}

}  // namespace PScene

// ---------------------------------------------------------------------------
// Reflection of the entity classes

PClassDescriptor* PComponent::GetClassDescriptor() {
  static PClassDescriptorConcrete<PComponent> descriptor("PComponent", PBase::GetClassDescriptor());
  return &descriptor;
}

namespace {
// A script reading a member of an entity that no member answers gets the
// components of the class of that name (each as a PComponent, list order).
class PEntityDescriptor : public PClassDescriptorConcrete<PEntity> {
 public:
  PEntityDescriptor() : PClassDescriptorConcrete<PEntity>("PEntity", PBase::GetClassDescriptor()) {}
  // Passes the unanswered name on as a class name, which is why PEntity has a descriptor class of
  // its own.
  int getInstanceMember(PBase* object, lua_State* L, const char* name) override {
    return PEntity::getComponentsByClassName(object, L, name);
  }
};
}  // namespace

// Returns -1 if the name is not a component class, which differs from 0, a valid class with
// nothing attached. Otherwise it is the number of values left on the Lua stack: "PComponent"
// pushes every attached component.
int PEntity::getComponentsByClassName(PBase* object, lua_State* L, const char* name) {
  if (!object || !name) return -1;
  PClassDescriptor* cls = PNamespace::GetGlobalNamespace().getClassDescriptor(name);
  if (!cls || !PClassDerivesFrom(cls, PComponent::GetClassDescriptor())) return -1;
  int pushed = 0;
  for (PComponent* c = static_cast<PEntity*>(object)->m_firstComponent; c; c = c->m_next)
    if (PClassDerivesFrom(c->m_componentType, cls)) {
      // Lua guarantees only a limited number of free slots, and the list can be longer, so room is
      // requested before each push.
      lua_checkstack(L, 1);
      PScriptAccessors::PushObject(L, c, PComponent::GetClassDescriptor());
      ++pushed;
    }
  return pushed;
}

PClassDescriptor* PEntity::GetClassDescriptor() {
  static PEntityDescriptor descriptor;
  return &descriptor;
}

PClassDescriptor* PInstancesComponent::GetClassDescriptor() {
  static PClassDescriptorConcrete<PInstancesComponent> descriptor("PInstancesComponent",
                                                                  PComponent::GetClassDescriptor());
  return &descriptor;
}

void PComponent::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  constexpr uint32_t ptr = PClassMember::FlagPointer | PClassMember::FlagReadOnly;
  static PClassDataMember members[] = {
      {d, PEntity::GetClassDescriptor(), "m_entity", KX_OFFSETOF(PComponent, m_entity), ptr},
      {d, d, "m_next", KX_OFFSETOF(PComponent, m_next), ptr},
      {d, PClassDescriptor::GetClassDescriptor(), "m_componentType", KX_OFFSETOF(PComponent, m_componentType), ptr},
  };
  (void)members;
  KX_BIND_METHOD(d, PComponent, "getEntity", getEntity);
  KX_BIND_METHOD(d, PComponent, "getComponentType", getComponentType);
  d->setBound();
}

void PEntity::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // Hidden as well as a pointer: scripts reach components through getComponent or by class name,
  // not by walking the raw list.
  static PClassDataMember first(d, PComponent::GetClassDescriptor(), "m_firstComponent",
                                KX_OFFSETOF(PEntity, m_firstComponent),
                                PClassMember::FlagPointer | PClassMember::FlagHidden);
  KX_BIND_METHOD(d, PEntity, "getComponent", getComponent);
  d->setBound();
}

void PInstancesComponent::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMemberKavexArray<PTypedObject, 4> instances(d, "m_instances",
                                                               KX_OFFSETOF(PInstancesComponent, m_instances), 0,
                                                               "PArray<PTypedObject>");
  // Two of the script names lead to the ForScript variants, so a script calling getInstance gets a
  // typed object by value instead of a pointer.
  KX_BIND_METHOD(d, PInstancesComponent, "getInstances", getInstancesForScript);
  KX_BIND_METHOD(d, PInstancesComponent, "getInstance", getInstanceForScript);
  KX_BIND_METHOD(d, PInstancesComponent, "getInstanceCount", getInstanceCount);
  KX_BIND_METHOD(d, PInstancesComponent, "getInstanceOfType", getInstanceOfType);
  d->setBound();
}

KX_REGISTER_ENGINE_MODULE(Scene, PScene::PUtilityScene::Instance())
