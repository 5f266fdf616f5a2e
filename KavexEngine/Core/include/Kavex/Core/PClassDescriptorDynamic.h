#pragma once
// Classes known only at run time (from a loaded cluster, or re-laid out for
// another platform). A PClassDescriptorDynamic derives from a compiled class
// (at least "PBase") and places PClassDataMemberDynamic members one after
// another behind the parent's data: m_offsetFromParent = -(parent size) and
// member offsets count from the end of the parent's data. Behind a dynamic
// parent, m_offsetFromParent is minus the parent's own bytes only (its size
// less where its own part starts), so that m_offsetToBase, the sum over the
// chain, still leads from this class's part to the PBase part. Its default object,
// validation buffer and write mask live in storages of its own.
#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PCluster.h"

class PClassDescriptorDynamic;

class PClassDataMemberDynamic : public PClassDataMember {
 public:
  // The name literal of the default instance; never added to a class.
  static constexpr const char* kPlaceholderName = "PClassDataMemberDynamicDefaultInstance";

  PClassDataMemberDynamic(PClassDescriptor* owner, PType* type, const char* name, uint32_t offset, uint32_t flags,
                          uint32_t arrayKind = PArrayKindNone, uint32_t pointerSize = sizeof(void*));
  ~PClassDataMemberDynamic() override;
  static void* operator new(size_t size);
  static void operator delete(void* p);
  static void* operator new(size_t, void* place) { return place; }
  static void operator delete(void*, void*) {}

  // Post-load pass for the member objects of one instance list.
  static PResult fixupAfterLoading(PInstanceList* list);
  static PResult FixObjectsAfterLoading(PInstanceList* list) { return fixupAfterLoading(list); }
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);

  PString m_nameAsString;
};

class PClassDescriptorDynamic : public PClassDescriptor {
 public:
  PClassDescriptorDynamic(PNamespace* ns, const char* name, PClassDescriptor* parent);
  ~PClassDescriptorDynamic() override;
  static void* operator new(size_t size);
  static void operator delete(void* p);
  static void* operator new(size_t, void* place) { return place; }
  static void operator delete(void*, void*) {}

  // Where a member of this type would go (offset from the end of the parent's
  // data); grows the class. `layout` null = native layout.
  uint32_t placeDataMember(PType* type, uint32_t flags, const PClassLayoutInterface* layout);
  bool canAddDataMember(const char* name, PType* type, uint32_t flags) const;
  using PClassDescriptor::addDataMember;
  PClassDataMemberDynamic* addDataMember(const char* name, PType* type, uint32_t flags,
                                         const PClassLayoutInterface* layout = nullptr);
  PClassDataMemberDynamic* addDataMemberInCluster(PCluster* cluster, const char* name, PType* type, uint32_t flags);
  static PClassDescriptorDynamic* createInCluster(PCluster* cluster, const char* name, PClassDescriptor* parent);
  // 9 when any member of the source is refused.
  PResult initializeFromDescriptor(PClassDescriptorDynamic* source, const PClassLayoutInterface* layout);
  void prepareLayout();
  void updateBuffers();
  void resetLayout(uint32_t size, uint32_t alignment);
  // A class without members of its own takes over its parent's current size
  // and alignment (the parent may have grown since this class was made);
  // false when it has members or no parent.
  bool followParentLayout();
  static PResult fixupAfterLoading(PInstanceList* list);
  static PResult FixObjectsAfterLoading(PInstanceList* list) { return fixupAfterLoading(list); }
  // For a class object whose bytes were copied in (loaded, or initialised
  // from the default object): its links and list heads point elsewhere, so
  // they are emptied, and the unreflected member count is cleared, which
  // makes the next prepareLayout restart from the parent.
  void resetLinksAfterByteCopy();

  // Class slots.
  bool swapEndianness(void* value, bool direction) override;
  void getValueFromScriptContext(lua_State* L, void* value) override;
  void putValueToScriptContext(lua_State* L, void* value) override;
  void getPointerFromScriptContext(lua_State* L, void** slot) override;
  void putPointerToScriptContext(lua_State* L, void** slot) override;
  PResult addDataMember(PClassDataMember* member, uint32_t storageSize) override;
  void removeDataMember(PClassDataMember* member) override;
  bool constructInstance(void* memory) override;
  bool destroyInstance(PBase* object) override;
  void bind() override;
  int getInstanceMember(PBase* object, lua_State* L, const char* name) override;
  PResult fixObjectsAfterLoading(PInstanceList* list) override;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);
  // The default instance that owns the default member instance.
  static PClassDescriptorDynamic& GetDefaultInstanceOwner();

  uint16_t m_memberCount = 0;
  uint16_t m_currentMemberCount = 0;
  uint32_t m_actualSize = 0;
  PArray<PUInt8> m_defaultBufferStorage;
  PArray<PUInt8> m_validationBufferStorage;
  PArray<PUInt8> m_writeMaskBufferStorage;
  PString m_nameAsString;

 private:
  void restartFromParent();
  uint32_t parentSize(const PClassLayoutInterface* layout) const;
};
