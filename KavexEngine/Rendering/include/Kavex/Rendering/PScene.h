#pragma once
// The scene's entity model (entities own a list of typed components; the
// instances component refers to arbitrary reflected objects) and its node
// hierarchy, with the scene module that binds them at start-up.
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Core/PString.h"
#include "Kavex/Rendering/PWorldMatrix.h"

class PEntity;

// True when `cls` is `base` or derives from it.
bool PClassDerivesFrom(const PClassDescriptor* cls, const PClassDescriptor* base);

class PComponent : public PBase {
 public:
  PComponent();
  explicit PComponent(PClassDescriptor* componentType);
  PComponent(const PComponent&) = delete;
  // Copies the links and the type as they are (the reflection's plain copy).
  PComponent& operator=(const PComponent&) = default;
  // Detaches itself from its entity.
  ~PComponent();

  // The after-load step of every component class: each object slot of the
  // list gets the list's class as its component type.
  static PResult FixObjectsAfterLoading(PInstanceList* list) { return setComponentTypeAfterLoading(list); }
  static PResult setComponentTypeAfterLoading(PInstanceList* list);

  PEntity* getEntity() const { return m_entity; }
  PClassDescriptor& getComponentType() const { return *m_componentType; }

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  // Memory order differs from the declaration order of the reflected
  // members (m_entity, m_next, m_componentType).
  PComponent* m_next = nullptr;
  PEntity* m_entity = nullptr;
  PClassDescriptor* m_componentType;
};

class PEntity : public PBase {
 public:
  PEntity() = default;
  PEntity(const PEntity&) = delete;
  // Copies the list head as it is (the reflection's plain copy).
  PEntity& operator=(const PEntity&) = default;
  // Detaches every component (first to last); the components live on.
  ~PEntity();

  // 0 when attached (or already attached here); 18 when a component of the
  // same or a related type is attached, or the type is no component.
  // A component of another entity moves here.
  PResult addComponent(PComponent& component);
  bool canAddComponentOfType(const PClassDescriptor* type) const;
  // 5 when the component is not attached to this entity.
  PResult removeComponent(PComponent& component);
  // First component (newest first) whose type is `type` or derives from it;
  // {null, type} when none.
  PTypedObject getComponent(PClassDescriptor& type) const;
  // The entity's script member hook: `name` as a component class pushes the
  // attached components of that class (count answered, maybe 0); -1 when
  // the name is no component class, so the ordinary lookup goes on.
  static int getComponentsByClassName(PBase* entity, lua_State* L, const char* name);

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PComponent* m_firstComponent = nullptr;
};

class PInstancesComponent : public PComponent {
 public:
  PInstancesComponent();
  // Copies the links and type as they are and takes an owned copy of the
  // other component's instances.
  PInstancesComponent& operator=(const PInstancesComponent& other);
  ~PInstancesComponent();

  const PTypedObjectList& getInstances() const { return m_instances; }
  // The script form: the list as the reflected array "PArray<PTypedObject>"
  // (by reference, so a script reads the component's own elements).
  const PArray<PTypedObject, 4>& getInstancesForScript() const { return m_instances; }
  uint32_t getInstanceCount() const { return m_instances.getCount(); }
  // Null (with a log line) for an index at or past the count.
  const PTypedObject* getInstance(uint32_t index) const;
  // The script form: the element by value, {null, "PBase"} (pushed as nil)
  // with a log line for an index out of range.
  PTypedObject getInstanceForScript(uint32_t index) const;
  PTypedObject getInstanceOfType(const PClassDescriptor* type) const { return m_instances.getInstanceOfType(type); }
  PResult addInstance(const PTypedObject& object) { return m_instances.addInstance(object); }
  PResult removeInstance(const PBase* object) { return m_instances.removeInstance(object); }
  PResult removeInstanceAt(uint32_t index) { return m_instances.removeInstanceAt(index); }

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PTypedObjectList m_instances;
};

namespace PScene {

class PNode : public PBase {
 public:
  PNode();
  PNode(const PNode& other) : PBase(other) { *this = other; }
  // Copies the links, the world-matrix pointer, the local matrix and takes
  // its own copy of the name (a failed copy keeps the old name).
  PNode& operator=(const PNode& other);
  // Frees the name only; links are left as they are.
  ~PNode() = default;

  const PNode* getParent() const { return m_parent; }
  const PNode* getFirstChild() const { return m_firstChild; }
  const PNode* getNextSibling() const { return m_next; }
  const PWorldMatrix* getLocalToWorldMatrix() const { return m_worldMatrix; }
  void setLocalToWorldMatrix(PWorldMatrix* matrix) { m_worldMatrix = matrix; }
  const PMatrix4& getLocalMatrix() const { return m_localMatrix; }
  void setLocalMatrix(const PMatrix4& matrix) { m_localMatrix = matrix; }
  const PString& getName() const { return m_name; }
  // Null clears the name; a failed allocation keeps the old one.
  void setName(const char* name);

  // Moves `child` to the front of this node's children. 5 (nothing changes)
  // when `child` is this node or one of its ancestors: the hierarchy stays
  // a forest.
  PResult addChild(PNode& child);
  // Nothing unless `child`'s parent is this node.
  void removeChild(PNode& child);

  // root local x ... x parent local x local, computed afresh every call.
  void calculateWorldMatrix(PMatrix4& out) const;
  // Stores calculateWorldMatrix into the world matrix, when there is one.
  void updateWorldMatrix();

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PNode* m_next = nullptr;
  PNode* m_parent = nullptr;
  PNode* m_firstChild = nullptr;
  PWorldMatrix* m_worldMatrix = nullptr;
  PMatrix4 m_localMatrix;
  PString m_name;
};

// The scene module ("Scene"): binds PNode at start-up.
class PUtilityScene : public PUtility {
 public:
  // Returns the module object and hands the engine the binders of the scene
  // classes (RegisterClassBinders, once).
  static PUtilityScene& GetModule();
  // The module object alone, made and linked into the module list on the
  // first call (the unit's static initialiser makes that call).
  static PUtilityScene& Instance();
  // PEntity, PComponent, PWorldMatrix, the three cameras and
  // PInstancesComponent, bound at their fixed place in the start-up.
  static void RegisterClassBinders();
  PResult initialize() override;
  PResult terminate() override { return PE_NOERROR; }

 private:
  PUtilityScene() : PUtility("Scene", 255) {}
};

}  // namespace PScene
