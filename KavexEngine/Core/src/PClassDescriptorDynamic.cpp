/*
 * Builds and maintains classes that are defined at run time: a class starts with its parent's
 * size, and data members are then placed behind the parent's bytes one after another. The by-name
 * add functions check the request, reserve space with placeDataMember and construct the member
 * object, whose m_accepted flag tells whether the class took it. m_actualSize, m_size, m_alignment
 * and two member counters carry the layout state, and updateBuffers must follow a size change so
 * the default, validation and write-mask buffers still cover the class. After loading, classes
 * have to be fixed up before their members, because the class step empties the member lists and
 * restarts the layout that the member step fills again. Construction, script member lookup and
 * object fixup are passed on to the parent class.
 */
#include "Kavex/Core/PClassDescriptorDynamic.h"

#include <cstring>

#include "Kavex/Core/PMemory.h"

namespace {
// Rounds v up to a multiple of a by division, so a need not be a power of two: AlignUp(13, 8) is
// 20 / 8 * 8 = 16. An alignment of zero leaves v unchanged instead of dividing by zero.
uint32_t AlignUp(uint32_t v, uint32_t a) { return a ? (v + a - 1) / a * a : v; }
bool IsPlaceholder(const char* name) {
  return name && strcmp(name, PClassDataMemberDynamic::kPlaceholderName) == 0;
}

// Sizes of dynamic classes count from the start of the compiled class below
// all dynamic levels. A compiled class starts there; a dynamic class starts
// where its parent's data ends. This answers how far a class's own part lies
// from that start (the chain is walked iteratively and capped, since parent
// links of loaded classes come from a file).
int64_t OwnPartStart(const PClassDescriptor* c) {
  int64_t start = 0;
  for (int depth = 0; c && c->isDynamic() && c->m_parent && depth < 256; ++depth, c = c->m_parent)
    start -= c->m_offsetFromParent;
  return start;
}

// m_offsetFromParent of a dynamic class behind `parent` of `parentSize`
// bytes: its part begins where the parent's data ends. For a compiled parent
// that is minus the parent's size; for a dynamic parent, whose own part
// begins behind its own parent, only the parent's own bytes lie between.
int32_t OffsetBehindParent(const PClassDescriptor* parent, uint32_t parentSize) {
  if (!parent) return 0;
  // Behind a compiled parent of 32 bytes this gives 0 - 32 = -32. If that dynamic class grows to
  // 48 bytes, a class behind it gets 32 - 48 = -16, and its own part then starts at 16 + 32 = 48.
  return static_cast<int32_t>(OwnPartStart(parent) - static_cast<int64_t>(parentSize));
}
}  // namespace

// ---------------------------------------------------------------------------
// Dynamic members

void* PClassDataMemberDynamic::operator new(size_t size) {
  // Must stay paired with PMemory::Free in operator delete: addDataMember constructs members in
  // memory taken straight from PMemory::Allocate and later releases them with a plain delete.
  void* p = PMemory::Allocate(static_cast<uint32_t>(size), 16);
  if (!p) throw std::bad_alloc();
  return p;
}
void PClassDataMemberDynamic::operator delete(void* p) { PMemory::Free(p); }

// The base is given the flags without FlagOwnsName, and m_name is then turned to the member's own
// copy, so the caller's text need not outlive the call. A placeholder gets no copy and keeps the
// name pointer set by the base.
PClassDataMemberDynamic::PClassDataMemberDynamic(PClassDescriptor* owner, PType* type, const char* name,
                                                 uint32_t offset, uint32_t flags, uint32_t arrayKind,
                                                 uint32_t pointerSize)
    : PClassDataMember(owner, type, name, offset, flags & ~FlagOwnsName, arrayKind, 1, pointerSize) {
  if (!IsPlaceholder(name)) {
    m_nameAsString.assign(name);
    m_name = m_nameAsString.c_str();
  }
  // Restored only for the class destructor, which reads FlagOwnsName as the sign that this member
  // was allocated singly and has to be deleted by the class.
  m_flags |= (flags & FlagOwnsName);
}

PClassDataMemberDynamic::~PClassDataMemberDynamic() {
  // The name is m_nameAsString's text; the base must not free it.
  m_name = nullptr;
  m_flags &= ~FlagOwnsName;
}

// Rebuilds loaded members in list order and registers them with their classes. The owning class
// must already have been through its own fixupAfterLoading; run afterwards, that step would clear
// the member lists again and restart the sizes.
PResult PClassDataMemberDynamic::fixupAfterLoading(PInstanceList* list) {
  if (!list) return PE_NULL_POINTER;
  for (uint32_t i = 0; i < list->getObjectCount(); ++i) {
    PBase* object = list->getObject(i);
    if (!object) continue;
    PClassDataMemberDynamic* m = PFromBase<PClassDataMemberDynamic>(object);
    // The link is reset before the member is put in a list, since its stored neighbours are stale
    // addresses. The name pointer is likewise taken anew from the string held in the object.
    m->m_link.selfLink();
    m->m_link.m_owner = static_cast<PClassDataMember*>(m);
    m->m_annotations.selfLink();
    m->m_name = m->m_nameAsString.c_str();
    // A loaded member lies in its instance list's storage, so the class destructor must only
    // unlink it and not delete it.
    m->m_flags &= ~FlagOwnsName;
    PClassDescriptor* owner = m->m_classDescriptor;
    if (!owner || !owner->isDynamic() || IsPlaceholder(m->m_name)) continue;
    PClassDescriptorDynamic* dyn = static_cast<PClassDescriptorDynamic*>(owner);
    // The stored offset is replaced by a computed one, so the member fits the parent's present
    // size even if that differs from the size at the time of saving.
    m->m_offset = dyn->placeDataMember(m->m_type, m->m_flags, nullptr);
    // Calls the base version on purpose: the override would do its own counting and might call
    // prepareLayout. The two counters and the buffers are therefore brought up to date here by
    // hand.
    if (dyn->PClassDescriptor::addDataMember(m, m->getStorageSize()) == PE_NOERROR) {
      ++dyn->m_memberCount;
      ++dyn->m_currentMemberCount;
      dyn->updateBuffers();
    }
  }
  return PE_NOERROR;
}

// The default instance needs an owner and a type, so it borrows the shared default owner. Its
// placeholder name makes PClassDescriptorDynamic::addDataMember report success without linking or
// counting it, which keeps that owner free of members.
bool PClassDataMemberDynamic::ConstructDefaultInstance(void* memory) {
  new (memory) PClassDataMemberDynamic(&PClassDescriptorDynamic::GetDefaultInstanceOwner(),
                                       PBase::GetClassDescriptor(), kPlaceholderName, 0, 0);
  return true;
}

PClassDescriptor* PClassDataMemberDynamic::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PClassDataMemberDynamic> descriptor(
      "PClassDataMemberDynamic", PClassMember::GetClassDescriptor(),
      POffsetOfParent<PClassDataMemberDynamic, PClassMember>(), nullptr);
  return &descriptor;
}

void PClassDataMemberDynamic::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  if (!PClassMember::GetClassDescriptor()->isBound()) PClassMember::BindClassDescriptor();
  // m_name is not registered, as it is only a pointer into m_nameAsString; fixupAfterLoading
  // derives it from the string. The function-local statics are constructed once and stay alive as
  // long as the descriptor refers to them.
  static PClassDataMember type(d, PType::GetTypeOfTypes(), "m_type", KX_OFFSETOF(PClassDataMemberDynamic, m_type),
                               PClassMember::FlagPointer);
  static PClassDataMember offset(d, PTypeDefault<PUInt32>::GetType(), "m_offset",
                                 KX_OFFSETOF(PClassDataMemberDynamic, m_offset), 0);
  static PClassDataMember name(d, PString::GetClassDescriptor(), "m_nameAsString",
                               KX_OFFSETOF(PClassDataMemberDynamic, m_nameAsString), 0);
  d->setBound();
}

// ---------------------------------------------------------------------------
// Dynamic classes

void* PClassDescriptorDynamic::operator new(size_t size) {
  void* p = PMemory::Allocate(static_cast<uint32_t>(size), 16);
  if (!p) throw std::bad_alloc();
  return p;
}
void PClassDescriptorDynamic::operator delete(void* p) { PMemory::Free(p); }

// The class starts as large and as aligned as its parent, or with size 0 and alignment 1 without
// one. The name is set in the body because m_nameAsString does not exist yet while the base
// constructor runs.
PClassDescriptorDynamic::PClassDescriptorDynamic(PNamespace* ns, const char* name, PClassDescriptor* parent)
    : PClassDescriptor(ns, nullptr, parent ? parent->m_size : 0, parent ? parent->m_alignment : 1, parent,
                       OffsetBehindParent(parent, parent ? parent->m_size : 0)) {
  m_actualSize = parent ? parent->m_size : 0;
  if (name) {
    m_nameAsString.assign(name);
    m_name = m_nameAsString.c_str();
  }
  m_flags |= FlagDynamic;
  calculateLayoutOffsets();
  updateBuffers();
}

PClassDescriptorDynamic::~PClassDescriptorDynamic() {
  if (!m_dataMembers.isEmpty()) NoteRegistryChange();
  // Each member is unlinked before a possible delete, so the loop always moves on and never reads
  // a freed link. Members without FlagOwnsName are only detached, since their memory belongs to
  // someone else, such as a cluster.
  while (!m_dataMembers.isEmpty()) {
    PClassDataMember* m = m_dataMembers.m_next->owner<PClassDataMember>();
    m->m_link.unlink();
    m->m_accepted = false;
    if (m->m_flags & PClassMember::FlagOwnsName) delete static_cast<PClassDataMemberDynamic*>(m);
  }
  // These pointers refer to memory held by the storage arrays and by m_nameAsString, which release
  // it themselves; they are cleared so the base destructor finds nothing to free.
  m_defaultBuffer = m_validationBuffer = m_writeMaskBuffer = nullptr;
  m_name = nullptr;
}

uint32_t PClassDescriptorDynamic::parentSize(const PClassLayoutInterface* layout) const {
  if (!m_parent) return 0;
  return layout ? layout->getSizeOfType(m_parent) : m_parent->m_size;
}

// Reserves room for one member and returns its offset from the start of the class's own part, not
// of the whole object. m_actualSize ends at the last data byte, while m_size is rounded up to the
// class alignment. With an 8-aligned parent of 16 bytes, a one-byte member starts at 16, giving
// m_actualSize 17, m_size 24 and offset 0; a four-byte member then starts at 20 and gets offset 4,
// using the padding.
uint32_t PClassDescriptorDynamic::placeDataMember(PType* type, uint32_t flags, const PClassLayoutInterface* layout) {
  const uint32_t pointerSize = layout ? layout->getPointerSize() : sizeof(void*);
  uint32_t size = 0, alignment = 1;
  if (flags & PClassMember::FlagPointer) {
    size = alignment = pointerSize;
  } else if (type) {
    // Only class types are measured through the layout; other types have their own size and
    // alignment used, whatever the target.
    if (layout && type->asClassDescriptor()) {
      size = layout->getSizeOfType(type);
      alignment = layout->getAlignmentOfType(type);
    } else {
      size = type->m_size;
      alignment = type->m_alignment;
    }
  }
  if (alignment == 0) alignment = 1;
  const uint32_t start = AlignUp(m_actualSize, alignment);
  m_actualSize = start + size;
  if (alignment > m_alignment) m_alignment = alignment;
  m_size = AlignUp(m_actualSize, m_alignment);
  return start - parentSize(layout);
}

// A pointer may refer to any type, including this class or an abstract one. By value, this class
// and classes derived from it are refused, as an object would have to contain itself, and so are
// abstract classes, which have no instances.
bool PClassDescriptorDynamic::canAddDataMember(const char* name, PType* type, uint32_t flags) const {
  if (!name || findDataMember(name)) return false;
  if ((flags & PClassMember::FlagPointer) || !type) return true;
  PClassDescriptor* cls = type->asClassDescriptor();
  if (!cls) return true;
  if (cls->isTypeOf(this)) return false;
  return !cls->isAbstract();
}

PClassDataMemberDynamic* PClassDescriptorDynamic::addDataMember(const char* name, PType* type, uint32_t flags,
                                                                const PClassLayoutInterface* layout) {
  if (!canAddDataMember(name, type, flags)) return nullptr;
  const uint32_t offset = placeDataMember(type, flags, layout);
  // No member object to be had: refused like any other member (null).
  void* memory = PMemory::Allocate(sizeof(PClassDataMemberDynamic), 16);
  if (!memory) return nullptr;
  // FlagOwnsName hands the member to this class, whose destructor deletes it. The caller gets a
  // pointer for use, not for release.
  PClassDataMemberDynamic* m = new (memory) PClassDataMemberDynamic(
      this, type, name, offset, flags | PClassMember::FlagOwnsName, PArrayKindNone,
      layout ? layout->getPointerSize() : sizeof(void*));
  if (!m->m_accepted) {
    delete m;
    return nullptr;
  }
  return m;
}

PClassDataMemberDynamic* PClassDescriptorDynamic::addDataMemberInCluster(PCluster* cluster, const char* name,
                                                                         PType* type, uint32_t flags) {
  if (!cluster || !canAddDataMember(name, type, flags)) return nullptr;
  // The list is allocated before placeDataMember runs, so a failed allocation leaves the class
  // layout as it was.
  PInstanceList* list = cluster->allocateInstanceList(1, PClassDataMemberDynamic::GetClassDescriptor());
  if (!list) return nullptr;
  const uint32_t offset = placeDataMember(type, flags, nullptr);
  PClassDataMemberDynamic* m =
      new (list->getStorage()) PClassDataMemberDynamic(this, type, name, offset, flags & ~PClassMember::FlagOwnsName);
  if (!m->m_accepted) {
    cluster->deleteInstanceList(list);
    return nullptr;
  }
  return m;
}

PClassDescriptorDynamic* PClassDescriptorDynamic::createInCluster(PCluster* cluster, const char* name,
                                                                  PClassDescriptor* parent) {
  if (!cluster || !name) return nullptr;
  // Instances are constructed by the parent, so a parent that cannot be default constructed is
  // refused. A null parent is allowed, but constructInstance then returns false for the class.
  if (parent && (parent->m_flags & (FlagAbstract | FlagNoDefaultConstructor))) return nullptr;
  if (cluster->getNamespace().getClassDescriptor(name)) return nullptr;
  PInstanceList* list = cluster->allocateInstanceList(1, GetClassDescriptor());
  if (!list) return nullptr;
  PClassDescriptorDynamic* cls = new (list->getStorage()) PClassDescriptorDynamic(&cluster->getNamespace(), name, parent);
  cls->setBound();
  return cls;
}

// Requires a parent. Drops the growth caused by members and takes the parent's size and alignment
// as they are now, then derives the offsets from them.
void PClassDescriptorDynamic::restartFromParent() {
  m_actualSize = m_size = m_parent->m_size;
  m_alignment = m_parent->m_alignment;
  m_offsetFromParent = OffsetBehindParent(m_parent, m_parent->m_size);
  calculateLayoutOffsets();
}

// Brings the class into a state in which members can be added. Differing counters mean that the
// recorded number of members is not matched by linked member objects, so the lists are emptied and
// the layout starts again at the parent. With equal, non-zero counters the members stay and only
// the pointers below are refreshed.
void PClassDescriptorDynamic::prepareLayout() {
  if (m_memberCount != m_currentMemberCount || m_memberCount == 0) {
    if (m_namespace && m_namespaceLink.isLinked()) m_namespace->removeClass(this);
    if (!m_dataMembers.isEmpty()) NoteRegistryChange();
    m_annotations.removeAll();
    m_dataMembers.removeAll();
    m_methods.removeAll();
    m_staticFunctions.removeAll();
    m_staticData.removeAll();
    m_memberCount = m_currentMemberCount = 0;
    if (m_parent) restartFromParent();
  }
  // The name and buffer pointers may still hold values from a byte copy, so they are taken again
  // from the string and arrays in this object.
  m_name = m_nameAsString.c_str();
  m_defaultBuffer = m_defaultBufferStorage.m_els;
  m_validationBuffer = m_validationBufferStorage.m_els;
  m_writeMaskBuffer = m_writeMaskBufferStorage.m_els;
}

// Storage only grows here; a class that becomes smaller keeps its larger arrays. The pointers are
// set again each time because growing an array can move its contents.
void PClassDescriptorDynamic::updateBuffers() {
  if (m_size != 0 && m_size > m_defaultBufferStorage.getCount()) {
    for (PArray<PUInt8>* storage : {&m_defaultBufferStorage, &m_validationBufferStorage, &m_writeMaskBufferStorage})
      storage->resizeWithPreserve(m_size);  // new bytes are zero; a failure keeps the old storage
  }
  const bool fits = m_defaultBufferStorage.getCount() >= m_size && m_validationBufferStorage.getCount() >= m_size &&
                    m_writeMaskBufferStorage.getCount() >= m_size;
  // A storage that could not grow is smaller than the class, and building
  // the buffers over it would write past its end: no buffers then.
  m_defaultBuffer = fits ? m_defaultBufferStorage.m_els : nullptr;
  m_validationBuffer = fits ? m_validationBufferStorage.m_els : nullptr;
  m_writeMaskBuffer = fits ? m_writeMaskBufferStorage.m_els : nullptr;
  // Clearing the flag marks the buffers as not built for the new layout, even when the storage did
  // not have to grow.
  m_flags &= ~FlagBuffersBuilt;
  stampComponentType(getDefaultBuffer());
}

// Lets a class without members take over a parent whose size has changed. Once there are members
// it returns false and changes nothing, since their offsets and the buffers were worked out for
// the old size.
bool PClassDescriptorDynamic::followParentLayout() {
  if (!m_parent || m_memberCount != 0 || m_currentMemberCount != 0 || !m_dataMembers.isEmpty()) return false;
  restartFromParent();
  updateBuffers();
  return true;
}

// Restarts the layout at a given parent size, which may be that of another platform. Destroying
// the arrays first makes updateBuffers allocate new, zeroed ones. The size and alignment must be
// set after prepareLayout, which may put back the parent's native values.
void PClassDescriptorDynamic::resetLayout(uint32_t size, uint32_t alignment) {
  m_defaultBufferStorage.destroy();
  m_validationBufferStorage.destroy();
  m_writeMaskBufferStorage.destroy();
  prepareLayout();
  m_actualSize = m_size = size;
  m_offsetFromParent = OffsetBehindParent(m_parent, size);
  m_alignment = alignment ? alignment : 1;
  calculateLayoutOffsets();
  updateBuffers();
}

PResult PClassDescriptorDynamic::initializeFromDescriptor(PClassDescriptorDynamic* source,
                                                          const PClassLayoutInterface* layout) {
  if (!source) return PE_NULL_POINTER;
  const PClassLayoutInterface& l = layout ? *layout : PClassLayoutInterface::GetDefault();
  // The copy also brings over the source's parent and sizes, so the parent tested on the next line
  // is the source's. The layout is then reset, and the members are added one by one to be placed
  // under the target's sizes.
  GetClassDescriptor()->copyInstanceByReference(PToBase(this), PToBase(source));
  if (m_parent) resetLayout(l.getSizeOfType(m_parent), l.getAlignmentOfType(m_parent));
  bool refused = false;
  // A refused member does not stop the loop: the remaining ones are still added, and the result is
  // PE_UNKNOWN. FlagOwnsName is masked because addDataMember sets it for the new object.
  for (PClassDataMember* m : PListRange<PClassDataMember>(source->m_dataMembers))
    if (!addDataMember(m->m_name, m->m_type, m->m_flags & ~PClassMember::FlagOwnsName, &l)) refused = true;
  return refused ? PE_UNKNOWN : PE_NOERROR;
}

// Makes the list heads and links empty without unlinking them, as following the copied neighbours
// would touch foreign memory. The zero m_memberCount makes a following prepareLayout take its
// restart branch.
void PClassDescriptorDynamic::resetLinksAfterByteCopy() {
  m_namespaceLink.selfLink();
  m_namespaceLink.m_owner = static_cast<PClassDescriptor*>(this);
  for (PListLink* head : {&m_annotations, &m_dataMembers, &m_methods, &m_staticFunctions, &m_staticData})
    head->selfLink();
  m_typeNode.selfLink();
  m_memberCount = 0;
}

PResult PClassDescriptorDynamic::fixupAfterLoading(PInstanceList* list) {
  if (!list || !list->getOwner()) return PE_NULL_POINTER;
  PCluster* cluster = list->getOwner();
  for (uint32_t i = 0; i < list->getObjectCount(); ++i) {
    PBase* object = list->getObject(i);
    if (!object) continue;
    PClassDescriptorDynamic* cls = PFromBase<PClassDescriptorDynamic>(object);
    // Links read from a file mean nothing here.
    cls->resetLinksAfterByteCopy();
    // Has to come after the links are reset, so that the class is not removed from a namespace
    // known only by a stale pointer, and before the lookup below, which needs the restored m_name.
    cls->prepareLayout();
    cls->m_classId = TakeNextClassId();
    PClassDescriptor* existing = cluster->getNamespace().getClassDescriptor(cls->m_name);
    if (existing && existing != cls) {
      // Only a class on the same parent lays its defaults out as this one does: from another, the merge would read
      // this class's size from a smaller object, or put its bytes at another layout's offsets.
      if (existing->m_parent == cls->m_parent && existing->m_size >= cls->m_size)
        cls->mergeIntoDefaultBuffer(existing->getDefaultBuffer());
      // A class of the same name is replaced by the loaded one. It is released the way it was
      // allocated: through the cluster if one of its lists contains it, otherwise with delete. The
      // default values must be merged before this.
      if (cluster->findListContaining(existing))
        cluster->deleteObjectAt(PToBase(existing));
      else
        delete existing;
    }
    cls->m_namespace = &cluster->getNamespace();
    cls->setBound();
  }
  return PE_NOERROR;
}

// The value points to the start of the allocated block, while the base works on the PBase part, so
// the offset between them is added first. The script functions below convert in the same way, and
// subtract it on the way back.
bool PClassDescriptorDynamic::swapEndianness(void* value, bool direction) {
  swapInstanceEndianness(reinterpret_cast<PBase*>(static_cast<unsigned char*>(value) + m_offsetToBaseInAllocatedBlock),
                         direction);
  return true;
}

void PClassDescriptorDynamic::getValueFromScriptContext(lua_State* L, void* value) {
  if (m_parent) m_parent->getValueFromScriptContext(L, value);
  PScriptObject record;
  if (!PScriptAccessors::PopObject(L, &record) || !record.m_object) return;
  if (record.m_classDescriptor && !record.m_classDescriptor->isTypeOf(this)) return;
  const uint32_t parentBytes = m_parent ? m_parent->m_size : 0;
  if (m_actualSize <= parentBytes) return;
  unsigned char* source = reinterpret_cast<unsigned char*>(record.m_object) - m_offsetToBaseInAllocatedBlock;
  // The parent has dealt with its own part, so only the bytes behind it are copied, without the
  // tail padding. With a parent of 32 bytes, m_actualSize 41 and m_size 48, that is 9 bytes from
  // offset 32.
  memcpy(static_cast<unsigned char*>(value) + parentBytes, source + parentBytes, m_actualSize - parentBytes);
}

void PClassDescriptorDynamic::putValueToScriptContext(lua_State* L, void* value) {
  PScriptAccessors::PushObject(
      L, value ? reinterpret_cast<PBase*>(static_cast<unsigned char*>(value) + m_offsetToBaseInAllocatedBlock) : nullptr,
      this);
}

// The slot receives the start of the block, not the PBase address, which is what
// putPointerToScriptContext expects. It stays null if there is no object or the object's known
// class is not of this type; a record without a class descriptor is accepted.
void PClassDescriptorDynamic::getPointerFromScriptContext(lua_State* L, void** slot) {
  PScriptObject record;
  *slot = nullptr;
  if (!PScriptAccessors::PopObject(L, &record) || !record.m_object) return;
  if (record.m_classDescriptor && !record.m_classDescriptor->isTypeOf(this)) return;
  *slot = reinterpret_cast<unsigned char*>(record.m_object) - m_offsetToBaseInAllocatedBlock;
}

void PClassDescriptorDynamic::putPointerToScriptContext(lua_State* L, void** slot) {
  unsigned char* block = static_cast<unsigned char*>(*slot);
  PScriptAccessors::PushObject(L, block ? reinterpret_cast<PBase*>(block + m_offsetToBaseInAllocatedBlock) : nullptr,
                               this);
}

// Placeholders count as success but are neither linked nor counted. Differing counters first cause
// a restart, so new members are not mixed with leftovers. The counters rise together, and only
// after the base has accepted the member.
PResult PClassDescriptorDynamic::addDataMember(PClassDataMember* member, uint32_t storageSize) {
  if (!member) return PE_NULL_POINTER;
  if (IsPlaceholder(member->m_name)) return PE_NOERROR;
  if (m_memberCount != m_currentMemberCount) prepareLayout();
  PResult r = PClassDescriptor::addDataMember(member, storageSize);
  if (r != PE_NOERROR) return r;
  ++m_memberCount;
  ++m_currentMemberCount;
  updateBuffers();
  return PE_NOERROR;
}

// Detaches the member without freeing it, then places the remaining ones again in list order. If a
// one-byte member at offset 0 is removed, a four-byte member behind it moves from offset 4 to 0,
// so addresses worked out earlier no longer hold.
void PClassDescriptorDynamic::removeDataMember(PClassDataMember* member) {
  if (!member || !member->m_link.isLinked()) return;
  NoteRegistryChange();
  member->m_link.unlink();
  member->m_accepted = false;
  if (m_memberCount) --m_memberCount;
  if (m_currentMemberCount) --m_currentMemberCount;
  m_actualSize = m_size = m_parent ? m_parent->m_size : 0;
  for (PClassDataMember* m : PListRange<PClassDataMember>(m_dataMembers))
    m->m_offset = placeDataMember(m->m_type, m->m_flags, nullptr);
  updateBuffers();
}

bool PClassDescriptorDynamic::constructInstance(void* memory) {
  return m_parent ? m_parent->constructInstance(memory) : false;
}

bool PClassDescriptorDynamic::destroyInstance(PBase* object) {
  if (!m_parent) return false;
  // The class's own by-value members are destroyed before the parent's part. Pointer members are
  // skipped, as the object does not own what they refer to.
  for (PClassDataMember* m : PListRange<PClassDataMember>(m_dataMembers)) {
    if (m->isPointer() || !m->m_type) continue;
    PClassDescriptor* cls = m->m_type->asClassDescriptor();
    if (!cls) continue;
    unsigned char* at = m->getAddress(object);
    const uint32_t n = m->m_arrayKind == PArrayKindFixed ? m->m_fixedCount : 1;
    // Array elements lie cls->m_size bytes apart. Each element address is a block start, so the
    // offset to its PBase part is added before the call.
    for (uint32_t e = 0; e < n; ++e, at += cls->m_size)
      cls->destroyInstance(reinterpret_cast<PBase*>(at + cls->m_offsetToBaseInAllocatedBlock));
  }
  return m_parent->destroyInstance(object);
}

// Binds only the parent; the bound state of the class itself is set by createInCluster or
// fixupAfterLoading.
void PClassDescriptorDynamic::bind() {
  if (m_parent && !m_parent->isBound()) m_parent->bind();
}

int PClassDescriptorDynamic::getInstanceMember(PBase* object, lua_State* L, const char* name) {
  return m_parent ? m_parent->getInstanceMember(object, L, name) : 0;
}

PResult PClassDescriptorDynamic::fixObjectsAfterLoading(PInstanceList* list) {
  return m_parent ? m_parent->fixObjectsAfterLoading(list) : PE_NOERROR;
}

PClassDescriptorDynamic& PClassDescriptorDynamic::GetDefaultInstanceOwner() {
  // Created on first use and held through a pointer, so no destructor runs for it at program exit
  // and default members can still refer to it then.
  static PClassDescriptorDynamic* const owner =
      new PClassDescriptorDynamic(&PNamespace::GetGlobalNamespace(), nullptr, PBase::GetClassDescriptor());
  return *owner;
}

bool PClassDescriptorDynamic::ConstructDefaultInstance(void* memory) {
  new (memory) PClassDescriptorDynamic(&PNamespace::GetGlobalNamespace(), nullptr, PBase::GetClassDescriptor());
  return true;
}

PClassDescriptor* PClassDescriptorDynamic::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PClassDescriptorDynamic> descriptor(
      "PClassDescriptorDynamic", PClassDescriptor::GetClassDescriptor(), 0, nullptr);
  return &descriptor;
}

void PClassDescriptorDynamic::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  typedef PClassDescriptorDynamic D;
  static PClassDataMember size(d, PTypeDefault<PUInt32>::GetType(), "m_size", KX_OFFSETOF(D, m_size), 0);
  static PClassDataMember parent(d, PClassDescriptor::GetClassDescriptor(), "m_parent", KX_OFFSETOF(D, m_parent),
                                 PClassMember::FlagPointer);
  static PClassDataMember fromParent(d, PTypeDefault<PInt32>::GetType(), "m_offsetFromParent",
                                     KX_OFFSETOF(D, m_offsetFromParent), 0);
  static PClassDataMember toBase(d, PTypeDefault<PInt32>::GetType(), "m_offsetToBase", KX_OFFSETOF(D, m_offsetToBase), 0);
  static PClassDataMember inBlock(d, PTypeDefault<PInt32>::GetType(), "m_offsetToBaseInAllocatedBlock",
                                  KX_OFFSETOF(D, m_offsetToBaseInAllocatedBlock), 0);
  // m_currentMemberCount is registered but m_memberCount is not: the first records how many
  // members the class had, the second how many are linked now, and prepareLayout compares them.
  static PClassDataMember count(d, PTypeDefault<PUInt16>::GetType(), "m_currentMemberCount",
                                KX_OFFSETOF(D, m_currentMemberCount), 0);
  static PClassDataMember actual(d, PTypeDefault<PUInt32>::GetType(), "m_actualSize", KX_OFFSETOF(D, m_actualSize), 0);
  static PClassDataMember name(d, PString::GetClassDescriptor(), "m_nameAsString", KX_OFFSETOF(D, m_nameAsString), 0);
  // The arrays are registered rather than the three buffer pointers, which prepareLayout and
  // updateBuffers derive from them.
  static PClassDataMemberKavexArray<PUInt8> def(d, "m_defaultBufferStorage", KX_OFFSETOF(D, m_defaultBufferStorage), 0,
                                                "PArray<PUInt8>");
  static PClassDataMemberKavexArray<PUInt8> val(d, "m_validationBufferStorage",
                                                KX_OFFSETOF(D, m_validationBufferStorage), 0, "PArray<PUInt8>");
  static PClassDataMemberKavexArray<PUInt8> wm(d, "m_writeMaskBufferStorage", KX_OFFSETOF(D, m_writeMaskBufferStorage),
                                               0, "PArray<PUInt8>");
  d->setBound();
}
