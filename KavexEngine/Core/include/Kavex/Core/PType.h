#pragma once
// Run-time types of the reflection system.
//
// PType is the base of every type descriptor: the basic value types
// (PTypeDefault<T>), every class (PClassDescriptor) and every named-semantic
// type (PNamedSemanticDescriptor). Types are entered by name into one global
// type table (a red-black tree keyed by PNameHash, then strcmp); a type's
// name is its identity across cluster files and builds.
//
// Classes are also collected in namespaces (PNamespace): the global namespace
// holds every compiled class; each cluster keeps one for its dynamic classes.
//
// Script access uses the Lua 5.2 state of the scripting bridge (lua_State).
// Values read from a script are taken from the top of the stack and popped.
#include <cstdint>

#include "Kavex/Core/PList.h"
#include "Kavex/Core/PRedBlackTree.h"
#include "Kavex/Core/PResult.h"
#include "Kavex/Core/PTypes.h"

struct lua_State;
class PClassDescriptor;
class PNamedSemanticDescriptor;

// Root of every reflected class; it has no data (class "PBase", size 0).
class PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

// Passed through to fixup callbacks. The first word points at the array of
// the cluster's instance lists ({count with bit 31 = not owned, the only list
// pointer itself when the count is 1, else a pointer to the list pointers}).
struct PTypeFixupContext {
  const void* m_instanceLists = nullptr;
  void* m_user = nullptr;
};

// Pointer-to-value of this type -> storable data (outData is a new PMemory
// block or points at constant data; outLength in bytes, bit 31 = owned block).
typedef PResult (*PGetFixupCallback)(const void* object, const void** outData, uint32_t* outLength,
                                     const PTypeFixupContext& context);
// Stored data -> pointer.
typedef PResult (*PResolveFixupCallback)(void** outObject, const void* data, uint32_t length,
                                         const PTypeFixupContext& context);

class PType {
 public:
  PType(const char* name, uint32_t size, uint32_t alignment, PGetFixupCallback getFixup = nullptr,
        PResolveFixupCallback resolveFixup = nullptr);
  PType(const PType&) = delete;
  PType& operator=(const PType&) = delete;

  // 1. Reverses the byte order of one value in place; false = not supported.
  virtual bool swapEndianness(void* value, bool direction);
  virtual PClassDescriptor* asClassDescriptor() { return nullptr; }
  virtual PNamedSemanticDescriptor* asNamedSemanticDescriptor() { return nullptr; }
  // 4-7. Script transfer; the base only logs "Not implemented" at level 2.
  virtual void getValueFromScriptContext(lua_State* L, void* value);
  virtual void putValueToScriptContext(lua_State* L, void* value);
  virtual void getPointerFromScriptContext(lua_State* L, void** pointerSlot);
  virtual void putPointerToScriptContext(lua_State* L, void** pointerSlot);
  // A registered type leaves the type table when destroyed.
  virtual ~PType();

  // Enters the type into the global type table: false for a null name or a
  // name already present (the first stays).
  static bool registerType(PType* type);
  static void unregisterType(PType* type);
  static PType* FindType(const char* name);
  static PRedBlackTree& GetTypeTable();
  // A count that moves whenever what a name can resolve to changes: a type
  // entering or leaving the type table, a class entering or leaving a
  // namespace, a data member joining or leaving a class. Whatever remembers
  // names matched onto descriptors keeps it only while the count stands.
  static uint64_t GetRegistryGeneration();
  static void NoteRegistryChange();
  // "PType", "PClassDescriptor" and the twelve basic types, in that order.
  static void RegisterBasicTypes();
  // The plain type "PType" (pointers to any type are stored by type name).
  static PType* GetTypeOfTypes();

  // 21 when the type has no callback.
  PResult getFixupForPointer(const void* object, const void** outData, uint32_t* outLength,
                             const PTypeFixupContext& context) const;
  PResult resolveFixupForPointer(void** outObject, const void* data, uint32_t length,
                                 const PTypeFixupContext& context) const;
  void setFixupCallbacks(PGetFixupCallback getFixup, PResolveFixupCallback resolveFixup) {
    m_getFixup = getFixup;
    m_resolveFixup = resolveFixup;
  }
  // Fixup callbacks that store a type pointer as the type's name (20 for a
  // dynamic class, which cannot be found by name later).
  static PResult GetFixupForTypePointer(const void* object, const void** outData, uint32_t* outLength,
                                        const PTypeFixupContext& context);
  static PResult ResolveFixupForTypePointer(void** outObject, const void* data, uint32_t length,
                                            const PTypeFixupContext& context);

  const char* getName() const { return m_name; }
  const char* getNameOrUnnamed() const { return m_name ? m_name : "Unnamed"; }
  uint32_t getSize() const { return m_size; }
  uint32_t getAlignment() const { return m_alignment; }
  bool isRegistered() const { return !m_typeNode.isSelfLinked(); }

  PRedBlackTreeNode m_typeNode;
  uint32_t m_nameHash = 0;
  const char* m_key = nullptr;
  const char* m_name;
  uint32_t m_size;
  uint32_t m_alignment;
  PGetFixupCallback m_getFixup;
  PResolveFixupCallback m_resolveFixup;
};

// Basic value types. PTypeDefault<T>::GetType() builds the descriptor on
// first request; registration happens in PType::RegisterBasicTypes.
template <class T>
class PTypeDefault;

#define KX_DECLARE_BASIC_TYPE(T)                                     \
  template <>                                                        \
  class PTypeDefault<T> : public PType {                             \
   public:                                                           \
    static PTypeDefault* GetType();                                  \
    bool swapEndianness(void* value, bool direction) override;       \
    void getValueFromScriptContext(lua_State* L, void* value) override; \
    void putValueToScriptContext(lua_State* L, void* value) override; \
                                                                     \
   private:                                                          \
    PTypeDefault();                                                  \
  };
KX_DECLARE_BASIC_TYPE(bool)
KX_DECLARE_BASIC_TYPE(PChar)
KX_DECLARE_BASIC_TYPE(PUInt8)
KX_DECLARE_BASIC_TYPE(PInt16)
KX_DECLARE_BASIC_TYPE(PUInt16)
KX_DECLARE_BASIC_TYPE(PInt32)
KX_DECLARE_BASIC_TYPE(PUInt32)
KX_DECLARE_BASIC_TYPE(PInt64)
KX_DECLARE_BASIC_TYPE(PUInt64)
KX_DECLARE_BASIC_TYPE(float)
KX_DECLARE_BASIC_TYPE(double)
KX_DECLARE_BASIC_TYPE(PQWord)
#undef KX_DECLARE_BASIC_TYPE

// A collection of classes. State 0 not initialised, 1 initialising, 2
// initialised (meaningful for the global namespace).
class PNamespace : public PBase {
 public:
  PNamespace();
  // Deletes every dynamic class still in the class list.
  ~PNamespace();
  PNamespace(const PNamespace&) = delete;
  PNamespace& operator=(const PNamespace&) = delete;

  static PNamespace& GetGlobalNamespace();
  static PNamespace* GetGlobalNamespacePointer() { return &GetGlobalNamespace(); }
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  // This namespace's classes first (list order), then the child namespaces.
  PClassDescriptor* getClassDescriptor(const char* name) const;
  void addClass(PClassDescriptor* cls);
  void removeClass(PClassDescriptor* cls);
  // Global namespace: layout offsets, then default objects of every class.
  static void initializeClasses();
  static void terminateClasses();

  int32_t getState() const { return m_state; }
  const PListLink& getClassList() const { return m_classes; }
  const PListLink& getChildList() const { return m_children; }
  bool isGlobal() const { return this == &GetGlobalNamespace(); }

 private:
  PListLink m_childLink{this};
  PListLink m_classes;
  int32_t m_state = 0;
  PListLink m_children;
};
