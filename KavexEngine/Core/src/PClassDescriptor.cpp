/*
 * Describes classes at run time and derives from their members three byte images per class. The
 * default buffer holds a freshly made object, the validation buffer holds 0 for bytes that belong
 * to a member and 0xFF for the rest, and the write mask tells which bits survive a copy. Members
 * join their class in their constructors, and ensureBuffers() builds the images on first use,
 * asking the parent and member classes for theirs. Sizes, layout offsets and members therefore
 * have to be settled before a buffer is first requested. Initializing, copying, merging and
 * fallback objects all work from these images.
 */
#include "Kavex/Core/PClassDescriptor.h"

#include <cstring>
#include <initializer_list>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PString.h"

namespace {
// Plain constants initialize both variables, so they are ready before the constructor of any
// static descriptor or semantic runs.
uint32_t s_nextClassId = 0;
PAnnotationSemantic* s_registeredSemantics = nullptr;
}  // namespace

// ---------------------------------------------------------------------------
// Annotations

PAnnotationSemantic PAnnotationSemantic::s_writeMask = {"WriteMask", nullptr};
PAnnotationSemantic PAnnotationSemantic::s_min = {"Min", nullptr};
PAnnotationSemantic PAnnotationSemantic::s_max = {"Max", nullptr};
PAnnotationSemantic PAnnotationSemantic::s_step = {"Step", nullptr};

PAnnotationSemantic* PAnnotationSemantic::GetFirstRegistered() { return s_registeredSemantics; }

// Refuses the same object as well as another one with an equal name. The list links through the
// semantic itself and copies nothing, so the object must stay alive until it is unregistered.
PResult PAnnotationSemantic::registerSemantic(PAnnotationSemantic* value) {
  if (!value || !value->m_name) return PE_INSUFFICIENT_DATA;
  for (PAnnotationSemantic* v = s_registeredSemantics; v; v = v->m_next)
    if (v == value || strcmp(v->m_name, value->m_name) == 0) return PE_NAME_EXISTS;
  value->m_next = s_registeredSemantics;
  s_registeredSemantics = value;
  return PE_NOERROR;
}

PResult PAnnotationSemantic::unregisterSemantic(PAnnotationSemantic* value) {
  // Walks over the links instead of the nodes, so removing the first entry needs no special case.
  // A value that is not in the list is no error.
  for (PAnnotationSemantic** link = &s_registeredSemantics; *link; link = &(*link)->m_next) {
    if (*link == value) {
      *link = value->m_next;
      break;
    }
  }
  if (value) value->m_next = nullptr;
  return PE_NOERROR;
}

PAnnotation::PAnnotation(PAnnotationSemantic* semantic, PType* valueType, uint32_t word)
    : m_semantic(semantic), m_valueType(valueType), m_word(word) {}

// Leaves the list of its owner, which would otherwise keep a link into freed memory.
PAnnotation::~PAnnotation() { m_link.unlink(); }

// Compares semantics by address, not by name, and answers the first annotation that fits.
PAnnotation* PAnnotatable::findAnnotation(const PAnnotationSemantic* semantic) const {
  for (PAnnotation* a : PListRange<PAnnotation>(m_annotations))
    if (a->m_semantic == semantic) return a;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Members

PClassMember::PClassMember(PClassDescriptor* owner, const char* name, uint32_t flags)
    : m_classDescriptor(owner), m_name(name), m_flags(flags) {
  // With FlagOwnsName the member keeps its own copy and the caller may discard the text. Without
  // it the text is borrowed and has to outlive the member.
  if ((flags & FlagOwnsName) && name) m_name = PString::Duplicate(name);
}

PClassMember::~PClassMember() {
  // Only a member that is still linked changes what the registry shows, so the change is noted
  // before the link is cut.
  if (m_link.isLinked()) PType::NoteRegistryChange();
  m_link.unlink();
  if ((m_flags & FlagOwnsName) && m_name) PMemory::Free(const_cast<char*>(m_name));
  m_name = nullptr;
}

// Ties hook and member together in both directions, so that either one can clear the other's
// pointer when it is destroyed.
PIClassDataMemberDynamicType::PIClassDataMemberDynamicType(PClassDataMember* member) : m_member(member) {
  if (member) {
    member->m_flags |= PClassMember::FlagDynamicType;
    member->m_dynamicType = this;
    PType::NoteRegistryChange();  // the member's flags changed
  }
}

PIClassDataMemberDynamicType::~PIClassDataMemberDynamicType() {
  // Another hook may have taken this one's place on the member; in that case the member's pointer
  // is no longer this hook's to clear.
  if (m_member && m_member->m_dynamicType == this) {
    m_member->m_dynamicType = nullptr;
    PType::NoteRegistryChange();
  }
}

// The order of the tests matters: a pointer flag wins over the array kind, and element storage
// counts as one pointer unless its single element lies in place. With 8-byte pointers and a
// 12-byte type, a pointer member takes 8 and an embedded value 12. A missing type takes 0.
uint32_t PClassDataMember::StorageSizeFor(const PType* type, uint32_t flags, uint32_t arrayKind,
                                          uint32_t pointerSize) {
  if (flags & FlagPointer) return pointerSize;
  if (arrayKind == PArrayKindElementStorage && !(flags & FlagSingleInPlace)) return pointerSize;
  return type ? type->m_size : 0;
}

// A fixed count of 0 is stored as 1, so products of size and count still cover one element.
PClassDataMember::PClassDataMember(PClassDescriptor* owner, PType* type, const char* name, uint32_t offset,
                                   uint32_t flags, uint32_t arrayKind, uint32_t fixedCount, uint32_t pointerSize)
    : PClassMember(owner, name, flags),
      m_type(type),
      m_offset(offset),
      m_arrayKind(arrayKind),
      m_fixedCount(fixedCount ? fixedCount : 1),
      m_pointerSize(pointerSize) {
  // Member lists hold PClassDataMember pointers (the PClassMember part does
  // not start the object).
  m_link.m_owner = this;
  if (owner) {
    // For the fit test, element storage counts as one pointer even when FlagSingleInPlace is set,
    // whereas getStorageSize() answers the type's size in that case.
    uint32_t storage = (arrayKind == PArrayKindElementStorage) ? pointerSize : StorageSizeFor(type, flags, 0, pointerSize);
    // The outcome is not reported here. A member the class refuses is still constructed but stays
    // out of its list, and m_accepted is set only for one that was taken.
    owner->addDataMember(this, storage);
  }
}

PClassDataMember::~PClassDataMember() {
  if (m_link.isLinked() && m_classDescriptor) m_classDescriptor->removeDataMember(this);
  m_link.unlink();
  // Cuts the hook's way back, so that its destructor does not write to this dead member.
  if (m_dynamicType && m_dynamicType->m_member == this) m_dynamicType->m_member = nullptr;
}

uint32_t PClassDataMember::getStorageSize() const {
  return StorageSizeFor(m_type, m_flags, m_arrayKind, m_pointerSize);
}

// A dynamic type depends on the object, so a call without one falls back to the declared type.
PType* PClassDataMember::getType(const PBase* object) const {
  if (m_dynamicType && object) return m_dynamicType->getDynamicType(object);
  return m_type;
}

// `object` points at the PBase part, while m_offset counts from the start of the declaring class,
// so the distance between the two is taken off. With an object at 0x1008, m_offsetToBase 8 and
// m_offset 24, the member lies at 0x1018.
unsigned char* PClassDataMember::getAddress(PBase* object) const {
  return reinterpret_cast<unsigned char*>(object) + m_offset - (m_classDescriptor ? m_classDescriptor->m_offsetToBase : 0);
}
const unsigned char* PClassDataMember::getAddress(const PBase* object) const {
  return reinterpret_cast<const unsigned char*>(object) + m_offset -
         (m_classDescriptor ? m_classDescriptor->m_offsetToBase : 0);
}

PClassDataMemberArray::PClassDataMemberArray(PClassDescriptor* owner, PType* type, const char* name,
                                             uint32_t offset, uint32_t flags, uint32_t kind,
                                             uint32_t elementAlignment, uint32_t fixedCount)
    : PClassDataMember(owner, type, name, offset, flags, kind, fixedCount), m_elementAlignment(elementAlignment) {}

PClassDataMemberArrayFixedSize::PClassDataMemberArrayFixedSize(PClassDescriptor* owner, PType* elementType,
                                                               const char* name, uint32_t offset, uint32_t flags,
                                                               uint32_t count)
    : PClassDataMemberArray(owner, elementType, name, offset, flags, PArrayKindFixed,
                            elementType ? elementType->m_alignment : 1, count),
      m_count(count) {}

PClassDataMemberArrayDynamic::PClassDataMemberArrayDynamic(PClassDescriptor* owner, PType* elementType,
                                                           const char* name, uint32_t offset, uint32_t flags,
                                                           uint32_t elementAlignment, CountFn count, StartFn start,
                                                           ExternalFn external)
    : PClassDataMemberArray(owner, elementType, name, offset, flags, PArrayKindElementStorage, elementAlignment),
      m_countFn(count),
      m_startFn(start),
      m_externalFn(external) {}

// A start function takes precedence. Otherwise the member itself holds the pointer, which is
// copied out bytewise so that its alignment does not matter.
const void* PClassDataMemberArrayDynamic::getArrayStart(const PBase* object) const {
  if (m_startFn) return m_startFn(object);
  const void* stored;
  memcpy(&stored, getAddress(object), sizeof stored);
  return stored;
}

PClassMethod::PClassMethod(PClassDescriptor* owner, const char* name, PCaller* caller, bool copyName)
    : PClassMember(owner, name, copyName ? uint32_t(FlagOwnsName) : 0u), m_caller(caller) {
  // The first method with a name wins; a later one is constructed but not listed. findMethod()
  // looks only at this class, so a derived class may use a name of its parent again.
  if (owner && m_name && !owner->findMethod(m_name)) owner->m_methods.pushBack(&m_link);
}

PClassStaticFunction::PClassStaticFunction(PClassDescriptor* owner, const char* name, PCaller* caller, bool copyName)
    : PClassMember(owner, name, copyName ? uint32_t(FlagOwnsName) : 0u), m_caller(caller) {
  if (owner && m_name && !owner->findStaticFunction(m_name)) owner->m_staticFunctions.pushBack(&m_link);
}

// Runs the destructors of an array of child objects. `first` is the start of the first block, so
// the offset to the PBase part is added for each call. The storage is not released here.
void PDeleteChildrenVisitor::visitChildArray(void* first, uint32_t count, PClassDescriptor* type, uint32_t) {
  if (!first || !type) return;
  unsigned char* p = static_cast<unsigned char*>(first);
  for (uint32_t i = 0; i < count; ++i, p += type->m_size)
    type->destroyInstance(reinterpret_cast<PBase*>(p + type->m_offsetToBaseInAllocatedBlock));
}

// ---------------------------------------------------------------------------
// Class descriptor

PClassDescriptor::PClassDescriptor(PNamespace* ns, const char* name, uint32_t size, uint32_t alignment,
                                   PClassDescriptor* parent, int32_t offsetFromParent)
    : PType(name, size, alignment),
      m_namespace(ns ? ns : &PNamespace::GetGlobalNamespace()),
      m_parent(parent),
      m_classId(s_nextClassId++),
      m_offsetFromParent(offsetFromParent) {}

PClassDescriptor::PClassDescriptor(PNamespace* ns, const char* name, uint32_t size, uint32_t alignment)
    : PClassDescriptor(ns, name, size, alignment, nullptr, 0) {}

// Counts the ids handed out so far, including those taken by TakeNextClassId(). It does not go
// down when a class is destroyed, so it serves as an upper bound for ids.
uint32_t PClassDescriptor::GetClassCount() { return s_nextClassId; }
uint32_t PClassDescriptor::TakeNextClassId() { return s_nextClassId++; }

// Takes the class out of its namespace first, then empties its lists, so that nothing which
// outlives the class keeps a link into it.
PClassDescriptor::~PClassDescriptor() {
  if (m_namespace && m_namespaceLink.isLinked()) m_namespace->removeClass(this);
  m_namespaceLink.unlink();
  for (PListLink* head : {&m_methods, &m_staticFunctions}) {
    while (!head->isEmpty()) {
      PClassMember* entry = head->m_next->owner<PClassMember>();
      entry->m_link.unlink();
      // Entries that own their name are deleted with the class, so they have to come from `new`.
      // The others, such as the statics made while binding, are only unlinked.
      if (entry->m_flags & PClassMember::FlagOwnsName) {
        // The list head tells which type to delete; a PClassMember pointer alone does not show it.
        if (head == &m_methods)
          delete static_cast<PClassMethod*>(entry);
        else
          delete static_cast<PClassStaticFunction*>(entry);
      }
    }
  }
  if (!m_dataMembers.isEmpty()) NoteRegistryChange();
  // Data members are not deleted, only released. Their own destructor then finds the link cut and
  // does not call back into this dead class.
  while (!m_dataMembers.isEmpty()) {
    PClassDataMember* m = m_dataMembers.m_next->owner<PClassDataMember>();
    m->m_link.unlink();
    m->m_accepted = false;
  }
  m_staticData.removeAll();
  m_annotations.removeAll();
}

bool PClassDescriptor::swapEndianness(void*, bool) { return false; }

PClassDataMember* PClassDescriptor::findOwnDataMember(const char* name) const {
  if (!name) return nullptr;
  for (PClassDataMember* m : PListRange<PClassDataMember>(m_dataMembers))
    if (m->m_name && strcmp(m->m_name, name) == 0) return m;
  return nullptr;
}

// Searches from this class up to the root, so the nearest member with the name is found.
PClassDataMember* PClassDescriptor::findDataMember(const char* name) const {
  for (const PClassDescriptor* c = this; c; c = c->m_parent)
    if (PClassDataMember* m = c->findOwnDataMember(name)) return m;
  return nullptr;
}

PClassMember* PClassDescriptor::findMethod(const char* name) const {
  if (!name) return nullptr;
  for (PClassMember* m : PListRange<PClassMember>(m_methods))
    if (m->m_name && strcmp(m->m_name, name) == 0) return m;
  return nullptr;
}

PClassMember* PClassDescriptor::findStaticFunction(const char* name) const {
  if (!name) return nullptr;
  for (PClassMember* m : PListRange<PClassMember>(m_staticFunctions))
    if (m->m_name && strcmp(m->m_name, name) == 0) return m;
  return nullptr;
}

// Checks that the member fits, has a name and does not repeat one, and links it only then. A
// refused member leaves the class unchanged.
PResult PClassDescriptor::addDataMember(PClassDataMember* member, uint32_t storageSize) {
  if (!member) return PE_NULL_POINTER;
  // Fixed arrays occupy N elements: the whole extent must fit (the buffers
  // are written over all of it).
  const int64_t extent = static_cast<int64_t>(storageSize) * (member->m_arrayKind == PArrayKindFixed ? member->m_fixedCount : 1);
  // Computes in 64 bits where the member ends inside an allocated block. Without base offsets, in
  // a class of 32 bytes, three 4-byte elements at offset 24 end at 36 and are refused, while two
  // end at 32 and just fit.
  const int64_t end = static_cast<int64_t>(m_offsetToBaseInAllocatedBlock) + extent - m_offsetToBase + member->m_offset;
  if (end > static_cast<int64_t>(m_size)) return PE_INVALID_ARGUMENT;
  if (!member->m_name) return PE_NOT_INITIALIZED;
  // The search includes the parents, so a derived class cannot hide an inherited data member.
  if (findDataMember(member->m_name)) return PE_NAME_EXISTS;
  m_dataMembers.pushBack(&member->m_link);
  member->m_accepted = true;
  NoteRegistryChange();
  return PE_NOERROR;
}

void PClassDescriptor::removeDataMember(PClassDataMember* member) {
  if (!member) return;
  if (member->m_link.isLinked()) NoteRegistryChange();
  member->m_link.unlink();
  member->m_accepted = false;
}

// These are neutral answers for classes that do not override them. The false from
// constructInstance() has an effect: it makes buildDefaultObject() compose the image from the
// parent and the members.
bool PClassDescriptor::constructInstance(void*) { return false; }
bool PClassDescriptor::destroyInstance(PBase*) { return true; }
void PClassDescriptor::bind() {}
int PClassDescriptor::getInstanceMember(PBase*, lua_State*, const char*) { return -1; }
PResult PClassDescriptor::fixObjectsAfterLoading(PInstanceList*) { return PE_NOERROR; }
void PClassDescriptor::visitChildren(PBase*, PIChildClassVisitor&) {}

void PClassDescriptor::setBound() {
  if (m_namespace) m_namespace->addClass(this);
  // ensureBuffers() relies on this flag: while it is missing, the first request for a buffer calls
  // bind().
  m_flags |= FlagBound;
}

void PClassDescriptor::unbind() {
  if (m_namespace) m_namespace->removeClass(this);
  m_flags &= ~FlagBound;
}

// Recomputes both offsets of this class and, by recursion, of its ancestors. Classes derived from
// it are not updated and need a call of their own.
void PClassDescriptor::calculateLayoutOffsets() {
  int32_t toBase = 0;
  // Adds up the steps to the root. For C at 16 from B and B at 8 from PBase, C gets 16 + 8 = 24
  // and B gets 8.
  for (const PClassDescriptor* c = this; c && c->m_parent; c = c->m_parent) toBase += c->m_offsetFromParent;
  // Stop before "PBase": a root class contributes nothing.
  m_offsetToBase = toBase;
  int32_t parentValue = 0;
  if (m_parent) {
    m_parent->calculateLayoutOffsets();
    parentValue = m_parent->m_offsetToBaseInAllocatedBlock;
  }
  // Only forward steps move the base within the block; a negative offset adds nothing to the
  // parent's value. In the example above, B gets 0 + 8 = 8 and C gets 8 + 16 = 24.
  m_offsetToBaseInAllocatedBlock = parentValue + (m_offsetFromParent >= 0 ? m_offsetFromParent : 0);
  if (!m_parent) m_offsetToBaseInAllocatedBlock = 0;
}

// Builds the images on first use. The default object comes first because it uses the validation
// buffer as scratch space, which the second step then fills with its real contents.
void PClassDescriptor::ensureBuffers() {
  if (m_flags & FlagBuffersBuilt) return;
  if (!(m_flags & FlagBound)) bind();
  // Tested again because bind() may itself have asked for a buffer and so finished the work.
  if (m_flags & FlagBuffersBuilt) return;
  buildDefaultObject();
  if (m_validationBuffer && m_writeMaskBuffer) buildValidationAndWriteMask();
}

unsigned char* PClassDescriptor::getDefaultBuffer() {
  ensureBuffers();
  return m_defaultBuffer;
}
unsigned char* PClassDescriptor::getValidationBuffer() {
  ensureBuffers();
  return m_validationBuffer;
}
unsigned char* PClassDescriptor::getWriteMaskBuffer() {
  ensureBuffers();
  return m_writeMaskBuffer;
}

namespace {
// Position of a member of `owner` inside a block of class `cls`.
int64_t MemberPlace(const PClassDescriptor* cls, const PClassDataMember* m) {
  return static_cast<int64_t>(cls->m_offsetToBaseInAllocatedBlock) + m->m_offset - m->m_classDescriptor->m_offsetToBase;
}
// A place can be negative, as offsets are subtracted to get it; this test keeps such places and
// those beyond the class from being written.
bool Fits(const PClassDescriptor* cls, int64_t place, int64_t bytes) {
  return place >= 0 && bytes >= 0 && place + bytes <= static_cast<int64_t>(cls->m_size);
}
uint32_t ElementCount(const PClassDataMember* m) { return m->m_arrayKind == PArrayKindFixed ? m->m_fixedCount : 1; }
}  // namespace

// Puts a default image together from existing ones: the parent's first, then those of embedded
// class members on top. Other bytes keep what the buffer held before.
void PClassDescriptor::composeDefaultObject() {
  unsigned char* buffer = m_defaultBuffer;
  if (!buffer) return;
  if (m_parent) {
    unsigned char* parentDefault = m_parent->getDefaultBuffer();
    if (parentDefault) {
      // The parent's place is the difference of the two base positions: with 24 here and 8 in the
      // parent, its image goes to byte 16.
      int64_t at = static_cast<int64_t>(m_offsetToBaseInAllocatedBlock) - m_parent->m_offsetToBaseInAllocatedBlock;
      if (Fits(this, at, m_parent->m_size)) memcpy(buffer + at, parentDefault, m_parent->m_size);
    }
  }
  for (PClassDataMember* m : PListRange<PClassDataMember>(m_dataMembers)) {
    // Pointers and external element storage hold no embedded object, so there is no image to copy
    // into them.
    if (m->isPointer()) continue;
    if (m->m_arrayKind == PArrayKindElementStorage && !(m->m_flags & PClassMember::FlagSingleInPlace)) continue;
    PClassDescriptor* cls = m->m_type ? m->m_type->asClassDescriptor() : nullptr;
    if (!cls) continue;
    unsigned char* memberDefault = cls->getDefaultBuffer();
    if (!memberDefault) continue;
    const uint32_t n = ElementCount(m);
    const int64_t place = MemberPlace(this, m);
    if (!Fits(this, place, static_cast<int64_t>(cls->m_size) * n)) continue;
    for (uint32_t i = 0; i < n; ++i) memcpy(buffer + place + static_cast<int64_t>(i) * cls->m_size, memberDefault, cls->m_size);
  }
}

// Constructs an object in the buffer and keeps its bytes. Dynamic classes are composed, abstract
// ones keep the fill pattern, and a class that lacks the default or validation buffer is left
// alone.
void PClassDescriptor::buildDefaultObject() {
  if ((m_flags & FlagBuffersBuilt) || !m_defaultBuffer || !m_validationBuffer) return;
  if (m_flags & FlagDynamic) {
    // The buffer is not filled first, so bytes that belong neither to the parent nor to an
    // embedded class keep their present value.
    composeDefaultObject();
    m_flags |= FlagBuffersBuilt;
    return;
  }
  // Both buffers get the same fill, so bytes a constructor does not write, such as padding,
  // compare equal below.
  memset(m_validationBuffer, 0xA5, m_size);
  memset(m_defaultBuffer, 0xA5, m_size);
  if (m_flags & FlagAbstract) {
    m_flags |= FlagBuffersBuilt;
    return;
  }
  // The validation buffer is only borrowed as a second place to construct in;
  // buildValidationAndWriteMask() overwrites it later.
  if (!constructInstance(m_validationBuffer)) {
    composeDefaultObject();
  } else {
    if (!(m_flags & FlagNoDefaultConstructor)) {
      if (constructInstance(m_defaultBuffer)) {
        // Two objects made at different addresses should have equal bytes. A difference shows that
        // the constructor stores something that depends on its place, so a bytewise copy would not
        // equal a constructed object.
        if (memcmp(m_defaultBuffer, m_validationBuffer, m_size) != 0)
          PTTYCallback::Printf(PLOG_WARNING,
                               "Class '%s' has a position dependant constructor and should be marked as having no "
                               "default constructor to avoid usage of the default buffer\n",
                               getNameOrUnnamed());
        destroyInstance(reinterpret_cast<PBase*>(m_defaultBuffer + m_offsetToBaseInAllocatedBlock));
      }
    }
    // The bytes are saved before the destructor runs, since it may change the object. What remains
    // is the image of a live object.
    memcpy(m_defaultBuffer, m_validationBuffer, m_size);
    destroyInstance(reinterpret_cast<PBase*>(m_validationBuffer + m_offsetToBaseInAllocatedBlock));
  }
  for (PClassDataMember* m : PListRange<PClassDataMember>(m_dataMembers)) {
    if (m->isPointer()) continue;
    PClassDescriptor* cls = m->m_type ? m->m_type->asClassDescriptor() : nullptr;
    if (!cls) continue;
    // Only shared arrays and single elements in place are replaced by their class's default image;
    // other embedded values keep what the constructor wrote.
    if (m->m_arrayKind != PArrayKindKavexSharray && !(m->m_flags & PClassMember::FlagSingleInPlace)) continue;
    unsigned char* memberDefault = cls->getDefaultBuffer();
    const int64_t place = MemberPlace(this, m);
    if (memberDefault && Fits(this, place, cls->m_size)) memcpy(m_defaultBuffer + place, memberDefault, cls->m_size);
  }
  m_flags |= FlagBuffersBuilt;
}

// Starts with all bytes unclaimed (0xFF) and unwritten (0), lays the parent's result over that and
// then claims the bytes of each member. What is still 0xFF at the end is padding or not described
// by reflection.
void PClassDescriptor::buildValidationAndWriteMask() {
  unsigned char* validation = m_validationBuffer;
  unsigned char* mask = m_writeMaskBuffer;
  // These flags are results of this pass, so they are cleared before it starts.
  m_flags &= ~(FlagHasSharray | FlagValidationAllZero);
  memset(validation, 0xFF, m_size);
  memset(mask, 0, m_size);
  if (m_parent) {
    unsigned char* pv = m_parent->getValidationBuffer();
    unsigned char* pw = m_parent->getWriteMaskBuffer();
    int64_t at = static_cast<int64_t>(m_offsetToBaseInAllocatedBlock) - m_parent->m_offsetToBaseInAllocatedBlock;
    if (Fits(this, at, m_parent->m_size)) {
      if (pv) memcpy(validation + at, pv, m_parent->m_size);
      if (pw) memcpy(mask + at, pw, m_parent->m_size);
    }
    // Passed down because copyWithWriteMask() tests only the flag of the class it is called on,
    // although it then visits the parents too.
    if (m_parent->m_flags & FlagHasSharray) m_flags |= FlagHasSharray;
  }
  for (PClassDataMember* m : PListRange<PClassDataMember>(m_dataMembers)) {
    const uint32_t s = m->getStorageSize();
    const uint32_t c = ElementCount(m);
    const int64_t place = MemberPlace(this, m);
    const int64_t bytes = static_cast<int64_t>(s) * c;
    if (!Fits(this, place, bytes)) {
      PTTYCallback::Printf(PLOG_WARNING, "Data Member %s on class %s lies outside the class\n", m->m_name,
                           getNameOrUnnamed());
      // Ends the whole loop, not just this member: members after it stay unclaimed and masked out.
      break;
    }
    unsigned char* v = validation + place;
    unsigned char* w = mask + place;
    bool overlap = false;
    // A 0 here means that the parent or an earlier member already claimed the byte.
    for (int64_t i = 0; i < bytes; ++i)
      if (v[i] == 0) overlap = true;
    if (overlap) {
      PTTYCallback::Printf(PLOG_WARNING, "Data Member %s on class %s overlaps existing data members\n", m->m_name,
                           getNameOrUnnamed());
      break;
    }
    if (m->isPointer()) {
      // The mask stays 0, so a masked copy turns pointers into null instead of carrying addresses
      // along.
      memset(v, 0, bytes);
      continue;
    }
    if (m->m_arrayKind == PArrayKindKavexSharray) m_flags |= FlagHasSharray;
    if (m->m_arrayKind == PArrayKindElementStorage && !(m->m_flags & PClassMember::FlagSingleInPlace)) {
      // For external elements the member is just a pointer and is treated like one.
      memset(v, 0, bytes);
      memset(w, 0, bytes);
      continue;
    }
    PClassDescriptor* cls = m->m_type ? m->m_type->asClassDescriptor() : nullptr;
    if (cls) {
      unsigned char* cv = cls->getValidationBuffer();
      unsigned char* cw = cls->getWriteMaskBuffer();
      for (uint32_t e = 0; e < c; ++e) {
        unsigned char* ve = v + static_cast<size_t>(e) * s;
        unsigned char* we = w + static_cast<size_t>(e) * s;
        uint32_t n = s < cls->m_size ? s : cls->m_size;
        // Copying the member class's own image keeps its padding marked inside this class as well.
        // The length is limited to the smaller of the two sizes, so neither buffer is overrun.
        if (cv) memcpy(ve, cv, n); else memset(ve, 0, s);
        if (cw) memcpy(we, cw, n); else memset(we, 0xFF, s);
      }
      continue;
    }
    memset(v, 0, bytes);
    PAnnotation* a = m->findAnnotation(&PAnnotationSemantic::s_writeMask);
    if (a && a->getValue()) {
      // Every element of an annotated fixed array is masked alike; the
      // mask's word covers an element's first bytes, the rest stay written.
      memset(w, 0xFF, bytes);
      uint32_t value;
      memcpy(&value, a->getValue(), sizeof value);
      // With 8-byte elements and the value 0x7FFFFFFF, the first four bytes take the mask and the
      // last four stay 0xFF. With 2-byte elements only the first two bytes of the value are used.
      for (uint32_t e = 0; e < c; ++e) memcpy(w + static_cast<size_t>(e) * s, &value, s < sizeof value ? s : sizeof value);
    } else {
      memset(w, 0xFF, bytes);
    }
  }
  bool allZero = true;
  for (uint32_t i = 0; i < m_size; ++i)
    if (validation[i] != 0) {
      allZero = false;
      break;
    }
  // Lets applyDefaults() and xorWithValidationBuffer() return at once for classes whose bytes all
  // belong to members.
  if (allZero) m_flags |= FlagValidationAllZero;
}

// Fills the bytes no member covers from the default image and leaves member data alone. The
// objects have to lie one after another, m_size bytes apart.
bool PClassDescriptor::applyDefaults(PBase* first, uint32_t count) {
  if (m_flags & FlagValidationAllZero) return true;
  unsigned char* def = getDefaultBuffer();
  unsigned char* val = getValidationBuffer();
  if (!def || !val || !first) return false;
  if (m_size == 0) return true;
  // The default image starts at the block, not at the PBase part, so the pointer is moved back
  // first.
  unsigned char* block = reinterpret_cast<unsigned char*>(first) - m_offsetToBaseInAllocatedBlock;
  for (uint32_t o = 0; o < count; ++o, block += m_size)
    for (uint32_t i = 0; i < m_size; ++i)
      block[i] = static_cast<unsigned char>((val[i] & def[i]) | (~val[i] & block[i]));
  return true;
}

// Copies the default image when there is one and constructs the object otherwise. `object` points
// at the PBase part of raw storage, and null is answered if construction fails.
PBase* PClassDescriptor::initializeInstance(PBase* object) {
  if (!object) return nullptr;
  unsigned char* block = reinterpret_cast<unsigned char*>(object) - m_offsetToBaseInAllocatedBlock;
  unsigned char* def = getDefaultBuffer();
  if (def && (m_flags & FlagBuffersBuilt)) {
    memcpy(block, def, m_size);
    return object;
  }
  if (!constructInstance(block)) return nullptr;
  // The constructed members are brought in line with their classes' default images, in this class
  // and its parents.
  for (PClassDescriptor* c = this; c; c = c->m_parent) {
    for (PClassDataMember* m : PListRange<PClassDataMember>(c->m_dataMembers)) {
      PClassDescriptor* cls = m->m_type ? m->m_type->asClassDescriptor() : nullptr;
      if (!cls || m->isPointer() || m->m_arrayKind == PArrayKindElementStorage) continue;
      unsigned char* elementDefault = cls->getDefaultBuffer();
      unsigned char* at = m->getAddress(object);
      const uint32_t n = ElementCount(m);
      for (uint32_t e = 0; e < n; ++e, at += cls->m_size) {
        // The value the constructor made is destroyed before its bytes are replaced, so what it
        // holds is given up properly. Members of dynamic classes are only overwritten.
        if (!c->isDynamic()) cls->destroyInstance(reinterpret_cast<PBase*>(at + cls->m_offsetToBaseInAllocatedBlock));
        if (elementDefault) memcpy(at, elementDefault, cls->m_size);
      }
    }
  }
  return object;
}

// Has to come before the first getFallbackObject(): pointers given out earlier go on pointing at
// the default buffer, and the warning reports that case.
void PClassDescriptor::setFallbackObject(PBase* object) {
  if (m_flags & FlagFallbackUsed)
    PTTYCallback::Printf(PLOG_WARNING,
                         "Setting fallback object after it the default buffer has already been used as a fallback. "
                         "This may lead to inconsistencies. You need to call setFallbackObject() before "
                         "getFallbackObject() is called.\n");
  m_fallbackObject = object;
}

// Without an object set by hand, the default buffer itself serves as the object. It is shared, so
// writing through the answer changes the defaults of the class.
PBase* PClassDescriptor::getFallbackObject() {
  if (m_fallbackObject) return m_fallbackObject;
  unsigned char* def = getDefaultBuffer();
  if (!def) return nullptr;
  m_flags |= FlagFallbackUsed;
  return reinterpret_cast<PBase*>(def + m_offsetToBaseInAllocatedBlock);
}

// Works on whole blocks, not on pointers to the PBase part. Bits that the mask excludes become 0
// in the destination; they do not keep their old value.
void PClassDescriptor::copyWithWriteMask(void* destinationBlock, const void* sourceBlock) {
  if (!destinationBlock || !sourceBlock) return;
  unsigned char* d = static_cast<unsigned char*>(destinationBlock);
  const unsigned char* s = static_cast<const unsigned char*>(sourceBlock);
  unsigned char* mask = getWriteMaskBuffer();
  if (!mask) {
    // memmove() allows the two blocks to overlap.
    memmove(d, s, m_size);
  } else {
    for (uint32_t i = 0; i < m_size; ++i) d[i] = s[i] & mask[i];
  }
  if (!(m_flags & FlagHasSharray)) return;
  PBase* object = reinterpret_cast<PBase*>(d + m_offsetToBaseInAllocatedBlock);
  for (PClassDescriptor* c = this; c; c = c->m_parent) {
    for (PClassDataMember* m : PListRange<PClassDataMember>(c->m_dataMembers)) {
      if (m->m_arrayKind != PArrayKindKavexSharray) continue;
      unsigned char* at = m->getAddress(object);
      uint32_t count;
      memcpy(&count, at, sizeof count);
      // The top bit is not part of the count, so 0x80000001 also means one element. With exactly
      // one, the bytes of m_u stay as copied; for other counts they are cleared below.
      if ((count & 0x7FFFFFFFu) == 1) continue;
      PClassDescriptor* sharray = m->m_type ? m->m_type->asClassDescriptor() : nullptr;
      PClassDataMember* u = sharray ? sharray->findDataMember("m_u") : nullptr;
      if (!u) continue;
      memset(at + u->m_offset - u->m_classDescriptor->m_offsetToBase + sharray->m_offsetToBaseInAllocatedBlock, 0,
             u->getStorageSize());
    }
  }
}

// The counterpart of applyDefaults(): here the member bytes come from `bytes` and the uncovered
// ones keep the default. The given block must be m_size bytes long.
void PClassDescriptor::mergeIntoDefaultBuffer(const void* bytes) {
  unsigned char* def = getDefaultBuffer();
  if (!bytes || !def) return;
  unsigned char* val = getValidationBuffer();
  const unsigned char* given = static_cast<const unsigned char*>(bytes);
  if (val)
    for (uint32_t i = 0; i < m_size; ++i)
      def[i] = static_cast<unsigned char>((val[i] & def[i]) | (~val[i] & given[i]));
  // Done last, because the merge may have overwritten the component type with the one in the given
  // bytes.
  stampComponentType(def);
}

// Swaps the embedded values of an object in place, class by class up to the root. Pointers and
// external elements are skipped, as are single-in-place arrays that do not hold exactly one
// element.
void PClassDescriptor::swapInstanceEndianness(PBase* object, bool direction) {
  if (!object) return;
  auto visit = [&](PClassDataMember* m) {
    if (m->isPointer()) return;
    if (m->m_arrayKind == PArrayKindElementStorage && !(m->m_flags & PClassMember::FlagSingleInPlace)) return;
    uint32_t count = 1;
    if (m->m_arrayKind == PArrayKindFixed) {
      count = m->m_fixedCount;
    } else if (m->m_flags & PClassMember::FlagSingleInPlace) {
      PClassDataMemberArray* a = m->asArray();
      if (!a || a->getCount(object) != 1) return;
    }
    PType* type = m->getType(object);
    if (!type) return;
    unsigned char* at = m->getAddress(object);
    for (uint32_t i = 0; i < count; ++i, at += type->m_size) type->swapEndianness(at, direction);
  };
  for (PClassDescriptor* c = this; c; c = c->m_parent) {
    // Types and counts are asked of the object while its bytes are already being swapped, so the
    // order of visits matters. The opposite direction goes through each class's members backwards.
    if (direction)
      c->foreachDataMember(visit);
    else
      c->foreachDataMemberReverse(visit);
  }
}

template <class V>
void PClassDescriptor::foreachDataMemberNested(V& visitor) const {
  // A visitor without an object ends the walk; PCopyByReference uses this to keep it out of
  // storage that is now shared.
  const PBase* object = visitor.object();
  if (!object) return;
  for (const PClassDescriptor* c = this; c; c = c->m_parent) {
    for (PClassDataMember* m : PListRange<PClassDataMember>(c->m_dataMembers)) {
      // The member is visited before its elements, so the visitor can treat it as a whole first.
      visitor.visitMember(m);
      PType* type = m->getType(object);
      PClassDescriptor* memberClass = type ? type->asClassDescriptor() : nullptr;
      if (!memberClass || m->isPointer()) continue;
      // Tells how many elements lie inside the object: the fixed count, or for element storage 1
      // if a single element is in place and 0 if the elements live elsewhere.
      uint32_t n = 1;
      if (m->m_arrayKind == PArrayKindFixed)
        n = m->m_fixedCount;
      else if (m->m_arrayKind == PArrayKindElementStorage)
        n = (m->m_flags & PClassMember::FlagSingleInPlace) && m->asArray() && m->asArray()->getCount(object) == 1;
      for (uint32_t e = 0; e < n; ++e) {
        // Every element gets a visitor of its own, so the places set for one do not affect the
        // next.
        V child = visitor.nested(m, memberClass, e);
        memberClass->foreachDataMemberNested(child);
      }
    }
  }
}

namespace PInternal {
// Copying by reference, one object: arrays of kinds 2, 3 and 4 point at the
// source's elements, embedded class values are walked, other bytes copied.
struct PCopyByReference {
  PBase* m_destination;
  const PBase* m_source;
  // With no destination nothing happens.
  const PBase* object() const { return m_destination ? m_source : nullptr; }
  void visitMember(PClassDataMember* m) {
    const uint32_t kind = m->m_arrayKind;
    PType* type = m->getType(m_source);
    PClassDescriptor* memberClass = type ? type->asClassDescriptor() : nullptr;
    if (kind == PArrayKindElementStorage || kind == PArrayKindKavexArray || kind == PArrayKindKavexSharray) {
      PClassDataMemberArray* a = m->asArray();
      // The destination now points at the source's elements and does not own them, so the source
      // must outlive this use.
      if (a) a->setToExternalBuffer(m_destination, const_cast<void*>(a->getArrayStart(m_source)), a->getCount(m_source));
    } else if (!(memberClass && !m->isPointer())) {
      // Only pointers and plain values are copied here. Embedded class values are left to the
      // nested walk, which handles their members one by one.
      memcpy(m->getAddress(m_destination), m->getAddress(m_source),
             static_cast<size_t>(ElementCount(m)) * m->getStorageSize());
    }
  }
  // The element at the same place of both objects; arrays of kinds 3 and 4
  // now share their storage: no destination.
  PCopyByReference nested(PClassDataMember* m, const PClassDescriptor* elementClass, uint32_t element) const {
    // Finds the PBase part of the element: with a size of 12 and a base offset of 4, element 2 is
    // 2 * 12 + 4 = 28 bytes into the member.
    const size_t at = size_t(element) * elementClass->m_size + elementClass->m_offsetToBaseInAllocatedBlock;
    const bool shared = m->m_arrayKind == PArrayKindKavexArray || m->m_arrayKind == PArrayKindKavexSharray;
    return {shared ? nullptr : reinterpret_cast<PBase*>(m->getAddress(m_destination) + at),
            reinterpret_cast<const PBase*>(m->getAddress(m_source) + at)};
  }
};
}  // namespace PInternal

void PClassDescriptor::copyInstanceByReference(PBase* destination, const PBase* source) {
  if (!source) return;
  PInternal::PCopyByReference visitor{destination, source};
  foreachDataMemberNested(visitor);
}

// A class counts as its own type. Null matches nothing, and the cost grows with the distance to
// the root.
bool PClassDescriptor::isTypeOf(const PClassDescriptor* cls) const {
  if (!cls) return false;
  for (const PClassDescriptor* c = this; c; c = c->m_parent)
    if (c == cls) return true;
  return false;
}

// Adds up the steps from the descendant to this class: with D at 16 from B and B at 8 from A, A
// answers 24 for D, and D answers 0 for itself. The output is not written when the classes are
// unrelated.
bool PClassDescriptor::getAncestorOffset(const PClassDescriptor* descendant, int32_t* outOffset) const {
  int32_t sum = 0;
  for (const PClassDescriptor* c = descendant; c; c = c->m_parent) {
    if (c == this) {
      if (outOffset) *outOffset = sum;
      return true;
    }
    sum += c->m_offsetFromParent;
  }
  return false;
}

// Inverts the bytes no member covers. A second call undoes the first: 0x12 becomes 0xED and then
// 0x12 again.
bool PClassDescriptor::xorWithValidationBuffer(void* buffer) {
  if (m_flags & FlagValidationAllZero) return true;
  unsigned char* val = getValidationBuffer();
  if (!val || !buffer) return false;
  unsigned char* b = static_cast<unsigned char*>(buffer);
  for (uint32_t i = 0; i < m_size; ++i) b[i] ^= val[i];
  return true;
}

// Changes the shared default image, so it affects objects initialized afterwards and not those
// that already exist. `bytes` has to hold getStorageSize() bytes; null sets them to zero.
PResult PClassDescriptor::setDefaultValueOfDataMember(const PClassDataMember* member, const void* bytes) {
  // The member has to belong to this class or an ancestor; with another class its offset would
  // point to an unrelated place in the image.
  if (!member || !isTypeOf(member->m_classDescriptor)) return PE_INVALID_ARGUMENT;
  unsigned char* def = getDefaultBuffer();
  if (!def) return PE_NOT_INITIALIZED;
  unsigned char* at = member->getAddress(reinterpret_cast<PBase*>(def + m_offsetToBaseInAllocatedBlock));
  if (bytes)
    memcpy(at, bytes, member->getStorageSize());
  else
    memset(at, 0, member->getStorageSize());
  return PE_NOERROR;
}

PResult PClassDescriptor::clearDefaultValueOfDataMember(const PClassDataMember* member) {
  return setDefaultValueOfDataMember(member, nullptr);
}

PResult PClassDescriptor::addAnnotationToDataMember(const char* memberName, PAnnotation* annotation) {
  if (!memberName) return PE_NULL_POINTER;
  // Only the class's own members are searched, so an inherited one answers PE_NOT_FOUND and a
  // parent's annotations are not changed by way of a child.
  PClassDataMember* m = findOwnDataMember(memberName);
  if (!m) return PE_NOT_FOUND;
  m->addAnnotation(annotation);
  return PE_NOERROR;
}

PResult PClassDescriptor::removeAllAnnotationsOfDataMember(const char* memberName) {
  if (!memberName) return PE_NULL_POINTER;
  PClassDataMember* m = findOwnDataMember(memberName);
  if (!m) return PE_NOT_FOUND;
  m->m_annotations.removeAll();
  return PE_NOERROR;
}

// ---------------------------------------------------------------------------
// Layout interface

uint32_t PClassLayoutInterface::getPointerSize() const { return sizeof(void*); }
// The native layout answers with the sizes and alignments of this process; a null type counts as
// size 0 and alignment 1, so rounding up to it changes nothing.
uint32_t PClassLayoutInterface::getSizeOfType(const PType* type) const { return type ? type->m_size : 0; }
uint32_t PClassLayoutInterface::getAlignmentOfType(const PType* type) const { return type ? type->m_alignment : 1; }
// The native layout maps nothing: it clears the outputs the caller asked for and answers 0.
uint32_t PClassLayoutInterface::remapOffsetA(uint32_t, uint32_t* outOffset, PType** outType) const {
  if (outOffset) *outOffset = 0;
  if (outType) *outType = nullptr;
  return 0;
}
uint32_t PClassLayoutInterface::remapOffsetB(uint32_t offset, uint32_t* outOffset, PType** outType) const {
  return remapOffsetA(offset, outOffset, outType);
}
PClassLayoutInterface& PClassLayoutInterface::GetDefault() {
  static PClassLayoutInterface native;
  return native;
}

// ---------------------------------------------------------------------------
// Named semantics

#include "Kavex/Core/PNamedSemantic.h"

// The list is not freed, so a static descriptor destroyed at exit can still unlink itself from it.
PListLink& PNamedSemanticDescriptor::GetDescriptorList() {
  static PListLink* const list = new PListLink();
  return *list;
}

PNamedSemanticDescriptor::PNamedSemanticDescriptor(const char* name, uint32_t size, uint32_t alignment,
                                                   PGetFixupCallback getFixup, PResolveFixupCallback resolveFixup)
    : PType(name, size, alignment, getFixup, resolveFixup) {
  // Links itself in as soon as it is constructed; the destructor takes it out again, so the list
  // holds only live descriptors.
  GetDescriptorList().pushFront(&m_semanticLink);
}

PNamedSemanticDescriptor::~PNamedSemanticDescriptor() { m_semanticLink.unlink(); }

// Writes this class into the m_componentType member of its default image. An image taken from
// elsewhere may name another class, and objects copied from it would carry that on.
void PClassDescriptor::stampComponentType(unsigned char* defaultBuffer) {
  if (!defaultBuffer) return;
  PClassDescriptor* component = PNamespace::GetGlobalNamespace().getClassDescriptor("PComponent");
  // PComponent is looked up by name at the time of the call, so nothing is stamped until that
  // class is registered, nor for classes that do not derive from it.
  if (!component || !isTypeOf(component)) return;
  PClassDataMember* m = findDataMember("m_componentType");
  // The member must be exactly as large as a pointer, or the copy below would overwrite its
  // neighbours or leave part of it unset.
  if (m && m->getStorageSize() == sizeof(void*)) {
    PClassDescriptor* self = this;
    memcpy(m->getAddress(reinterpret_cast<PBase*>(defaultBuffer + m_offsetToBaseInAllocatedBlock)), &self, sizeof self);
  }
}
