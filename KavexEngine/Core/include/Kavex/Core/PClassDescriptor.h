#pragma once
// Class descriptors, data members and annotations.
//
// Object pointers: everything a descriptor does to an object takes the
// object's PBase pointer (the address of its PBase part). With the class's
// offsets:
//   member address = PBase pointer + member m_offset - owner m_offsetToBase
//   object block   = PBase pointer - class m_offsetToBaseInAllocatedBlock
//   default object's PBase pointer = default buffer + m_offsetToBaseInAllocatedBlock
//
// Every class has three byte images of its size: the default object, the
// validation buffer (0xFF for bytes no data member covers, 0 for covered
// bytes) and the write mask (per byte, the bits kept when an object is
// written). They are built once, on the first buffer request; the cluster
// loader relies on these images byte for byte.
//
// Flags (m_flags): see PClassDescriptor::Flag*. Data-member flags: see
// PClassMember::Flag*.
#include <cstdint>

#include "Kavex/Core/PType.h"

class PNamespace;
class PClassDescriptor;
class PClassDataMember;
class PClassDataMemberArray;
class PInstanceList;
class PCaller;

// Annotation kinds are named-semantic values {name, next}.
struct PAnnotationSemantic {
  static constexpr const char* kTypeName = "PAnnotationSemantic";
  const char* m_name;
  PAnnotationSemantic* m_next;
  static PAnnotationSemantic s_writeMask;  // "WriteMask"
  static PAnnotationSemantic s_min;        // "Min" (defined, never attached)
  static PAnnotationSemantic s_max;        // "Max"
  static PAnnotationSemantic s_step;       // "Step"
  static PResult registerSemantic(PAnnotationSemantic* value);
  static PResult unregisterSemantic(PAnnotationSemantic* value);
  static PAnnotationSemantic* GetFirstRegistered();
};

class PAnnotation {
 public:
  PAnnotation(PAnnotationSemantic* semantic, PType* valueType, uint32_t word = 0);
  virtual ~PAnnotation();
  virtual void* getValue() = 0;
  PListLink m_link{this};
  PAnnotationSemantic* m_semantic;
  PType* m_valueType;
  uint32_t m_word;
};

template <class V>
class PAnnotationWithValue : public PAnnotation {
 public:
  PAnnotationWithValue(PAnnotationSemantic* semantic, PType* valueType, uint32_t word, V value)
      : PAnnotation(semantic, valueType, word), m_value(value) {}
  void* getValue() override { return &m_value; }
  V m_value;
};

class PAnnotatable {
 public:
  PAnnotatable() = default;
  ~PAnnotatable() { m_annotations.removeAll(); }
  // Inserts at the front of the list.
  void addAnnotation(PAnnotation* annotation) { m_annotations.pushFront(&annotation->m_link); }
  PAnnotation* findAnnotation(const PAnnotationSemantic* semantic) const;
  const PListLink& getAnnotations() const { return m_annotations; }
  PListLink m_annotations;
};

// Base of data members and script-callable entries.
class PClassMember : public PBase {
 public:
  enum : uint32_t {
    FlagOwnsName = 0x1,
    FlagPointer = 0x2,
    FlagDynamicType = 0x4,
    FlagHidden = 0x8,
    FlagReadOnly = 0x10,
    FlagEnum = 0x20,
    FlagSingleInPlace = 0x40,
  };
  PClassMember(PClassDescriptor* owner, const char* name, uint32_t flags);
  ~PClassMember();
  PClassMember(const PClassMember&) = delete;
  PClassMember& operator=(const PClassMember&) = delete;
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void*) { return false; }

  const char* getName() const { return m_name; }
  uint32_t getFlags() const { return m_flags; }
  PClassDescriptor* getOwner() const { return m_classDescriptor; }

  PListLink m_link{this};
  PClassDescriptor* m_classDescriptor;
  const char* m_name;
  uint32_t m_flags;
};

// Answers the member's type for one object (asset references use it).
class PIClassDataMemberDynamicType {
 public:
  explicit PIClassDataMemberDynamicType(PClassDataMember* member);
  virtual ~PIClassDataMemberDynamicType();
  virtual PType* getDynamicType(const PBase* object) = 0;
  PClassDataMember* m_member;
};

enum PArrayKind : uint32_t {
  PArrayKindNone = 0,
  PArrayKindFixed = 1,
  PArrayKindElementStorage = 2,  // the element storage (m_els / m_u) of a container class
  PArrayKindKavexArray = 3,      // a field whose type is a PArray<T, N>
  PArrayKindKavexSharray = 4,    // a field whose type is a PSharray<T>
};

class PClassDataMember : public PClassMember, public PAnnotatable {
 public:
  // Offers itself to the owner (addDataMember); a refusal (5, 18, 21) leaves
  // the member outside the class, which then never sees it.
  // `pointerSize`: the pointer size of the layout the member is placed in
  // (classes laid out for another platform).
  PClassDataMember(PClassDescriptor* owner, PType* type, const char* name, uint32_t offset, uint32_t flags,
                   uint32_t arrayKind = PArrayKindNone, uint32_t fixedCount = 1,
                   uint32_t pointerSize = sizeof(void*));
  virtual ~PClassDataMember();
  virtual PClassDataMemberArray* asArray() { return nullptr; }
  virtual void getValueFromScriptContext(lua_State* L, PBase* object);
  virtual void putValueToScriptContext(lua_State* L, PBase* object);

  PType* getType(const PBase* object = nullptr) const;
  bool isPointer() const { return (m_flags & FlagPointer) != 0; }
  uint32_t getArrayKind() const { return m_arrayKind; }
  bool isLinked() const { return m_link.isLinked(); }
  // sizeof(void*) for pointers and for element storages without 0x40, else
  // the type's size.
  uint32_t getStorageSize() const;
  // Fixed arrays: N; everything else 1.
  uint32_t getFixedCount() const { return m_fixedCount; }
  unsigned char* getAddress(PBase* object) const;
  const unsigned char* getAddress(const PBase* object) const;
  static uint32_t StorageSizeFor(const PType* type, uint32_t flags, uint32_t arrayKind,
                                 uint32_t pointerSize = sizeof(void*));

  PType* m_type;
  uint32_t m_offset;
  PIClassDataMemberDynamicType* m_dynamicType = nullptr;
  uint32_t m_arrayKind;
  uint32_t m_fixedCount;
  uint32_t m_pointerSize;
  bool m_accepted = false;  // true while the owner holds the member
};

class PClassDataMemberArray : public PClassDataMember {
 public:
  PClassDataMemberArray(PClassDescriptor* owner, PType* type, const char* name, uint32_t offset, uint32_t flags,
                        uint32_t kind, uint32_t elementAlignment, uint32_t fixedCount = 1);
  PClassDataMemberArray* asArray() override { return this; }
  void getValueFromScriptContext(lua_State* L, PBase* object) override;
  void putValueToScriptContext(lua_State* L, PBase* object) override;
  virtual uint32_t getCount(const PBase* object) const = 0;
  virtual PResult setCount(PBase* object, uint32_t count) = 0;
  virtual const void* getArrayStart(const PBase* object) const = 0;
  void* getArrayStart(PBase* object) const {
    return const_cast<void*>(getArrayStart(static_cast<const PBase*>(object)));
  }
  virtual PResult setToExternalBuffer(PBase* object, void* storage, uint32_t count) = 0;
  virtual PType* getArrayElementType() const { return m_type; }
  virtual bool isPointerArray() const { return isPointer(); }
  uint32_t m_elementAlignment;
};

class PClassDataMemberArrayFixedSize : public PClassDataMemberArray {
 public:
  PClassDataMemberArrayFixedSize(PClassDescriptor* owner, PType* elementType, const char* name, uint32_t offset,
                                 uint32_t flags, uint32_t count);
  uint32_t getCount(const PBase* = nullptr) const override { return m_count; }
  PResult setCount(PBase*, uint32_t) override { return PE_NOT_SUPPORTED; }
  const void* getArrayStart(const PBase* object) const override { return getAddress(object); }
  PResult setToExternalBuffer(PBase*, void*, uint32_t) override { return PE_NOT_SUPPORTED; }
  uint32_t m_count;
};

// The element storage of a container class, reached through bound functions
// of the container (object = the container's PBase pointer).
class PClassDataMemberArrayDynamic : public PClassDataMemberArray {
 public:
  typedef uint32_t (*CountFn)(const PBase* object);
  typedef const void* (*StartFn)(const PBase* object);
  typedef PResult (*ExternalFn)(PBase* object, void* storage, uint32_t count);
  PClassDataMemberArrayDynamic(PClassDescriptor* owner, PType* elementType, const char* name, uint32_t offset,
                               uint32_t flags, uint32_t elementAlignment, CountFn count, StartFn start,
                               ExternalFn external);
  uint32_t getCount(const PBase* object) const override { return m_countFn ? m_countFn(object) : 0; }
  PResult setCount(PBase*, uint32_t) override { return PE_NOT_SUPPORTED; }
  const void* getArrayStart(const PBase* object) const override;
  PResult setToExternalBuffer(PBase* object, void* storage, uint32_t count) override {
    return m_externalFn ? m_externalFn(object, storage, count) : PE_NOT_INITIALIZED;
  }
  CountFn m_countFn;
  StartFn m_startFn;
  ExternalFn m_externalFn;
};

class PClassDataMemberEnum : public PClassDataMember {
 public:
  PClassDataMemberEnum(PClassDescriptor* owner, PType* type, const char* name, uint32_t offset, uint32_t flags,
                       uint32_t value)
      : PClassDataMember(owner, type, name, offset, flags | FlagEnum), m_enumValue(value) {}
  uint32_t m_enumValue;
};

// Script-callable entries: methods (called on an object) and static
// functions. Entries declared in bindings keep their name literal; entries
// made at run time copy it (flag 0x1) and are freed with their class.
class PClassMethod : public PClassMember {
 public:
  // Static entry: links at the end of the method list unless the name is
  // there already (then it stays unlinked but keeps its caller).
  PClassMethod(PClassDescriptor* owner, const char* name, PCaller* caller, bool copyName = false);
  PCaller* m_caller;
};
class PClassStaticFunction : public PClassMember {
 public:
  PClassStaticFunction(PClassDescriptor* owner, const char* name, PCaller* caller, bool copyName = false);
  PCaller* m_caller;
};

// Visits the child arrays of a header-class object.
class PIChildClassVisitor {
 public:
  virtual ~PIChildClassVisitor() = default;
  virtual void visitChildArray(void* firstElement, uint32_t count, PClassDescriptor* elementType,
                               uint32_t flags) = 0;
  virtual void visitChildArrayWithTargetOffset(void* firstElement, uint32_t count, PClassDescriptor* elementType,
                                               uint32_t flags, int32_t targetOffset) {
    (void)targetOffset;
    visitChildArray(firstElement, count, elementType, flags);
  }
  virtual bool isDestroying() const { return false; }
};

// Runs destroyInstance on every element of every child array.
class PDeleteChildrenVisitor : public PIChildClassVisitor {
 public:
  void visitChildArray(void* firstElement, uint32_t count, PClassDescriptor* elementType,
                       uint32_t flags) override;
  bool isDestroying() const override { return true; }
};

// An object and the class it is taken as; a default one is {null, PBase}.
// Its descriptor has no default constructor: a typed object lives only as a
// member or array element, made as {null, PBase}; a value read from a
// script leaves the destination as it was.
struct PTypedObject {
  PBase* m_object = nullptr;
  PClassDescriptor* m_classDescriptor = PBase::GetClassDescriptor();
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);
};

class PClassDescriptor : public PType {
 public:
  enum : uint32_t {
    FlagDynamic = 1u << 0,
    FlagAbstract = 1u << 1,
    FlagHeader = 1u << 2,
    FlagNoDefaultConstructor = 1u << 3,
    FlagHeaderRepacked = 1u << 4,
    FlagHasSharray = 1u << 27,
    FlagValidationAllZero = 1u << 28,
    FlagFallbackUsed = 1u << 29,
    FlagBound = 1u << 30,
    FlagBuffersBuilt = 1u << 31,
  };

  PClassDescriptor(PNamespace* ns, const char* name, uint32_t size, uint32_t alignment, PClassDescriptor* parent,
                   int32_t offsetFromParent);
  PClassDescriptor(PNamespace* ns, const char* name, uint32_t size, uint32_t alignment);
  ~PClassDescriptor() override;

  bool swapEndianness(void* value, bool direction) override;
  PClassDescriptor* asClassDescriptor() override { return this; }
  // 10. 5 beyond the class size, 21 without a name, 18 for a duplicate name.
  virtual PResult addDataMember(PClassDataMember* member, uint32_t storageSize);
  virtual void removeDataMember(PClassDataMember* member);
  virtual bool constructInstance(void* memory);
  virtual bool destroyInstance(PBase* object);
  // True when destroyInstance does nothing for every object of the class, so
  // that a list of them is destroyed in one step. A class whose
  // destroyInstance does work answers false (the default).
  virtual bool destroysNothing() const { return false; }
  virtual void bind();
  virtual int getInstanceMember(PBase* object, lua_State* L, const char* name);
  virtual PResult fixObjectsAfterLoading(PInstanceList* list);
  virtual void visitChildren(PBase* object, PIChildClassVisitor& visitor);

  void setDefaultBuffer(unsigned char* buffer) { m_defaultBuffer = buffer; }
  void setValidationBuffer(unsigned char* buffer) { m_validationBuffer = buffer; }
  void setWriteMaskBuffer(unsigned char* buffer) { m_writeMaskBuffer = buffer; }
  unsigned char* getDefaultBuffer();
  unsigned char* getValidationBuffer();
  unsigned char* getWriteMaskBuffer();
  PBase* getDefaultObject() { return m_defaultBuffer ? reinterpret_cast<PBase*>(getDefaultBuffer() + m_offsetToBaseInAllocatedBlock) : nullptr; }

  bool isBound() const { return (m_flags & FlagBound) != 0; }
  void setBound();
  void unbind();
  void calculateLayoutOffsets();
  void setOverallocation(uint32_t size, uint32_t alignment) {
    m_overallocationSize = size;
    m_overallocationAlignment = alignment;
  }
  void setFallbackObject(PBase* object);
  PBase* getFallbackObject();
  PBase* initializeInstance(PBase* object);
  bool applyDefaults(PBase* first, uint32_t count);
  void copyWithWriteMask(void* destinationBlock, const void* sourceBlock);
  void mergeIntoDefaultBuffer(const void* bytes);
  void swapInstanceEndianness(PBase* object, bool direction);
  void copyInstanceByReference(PBase* destination, const PBase* source);
  bool isTypeOf(const PClassDescriptor* cls) const;
  // The script method "isTypeOf" (argument by reference).
  bool isTypeOfReference(const PClassDescriptor& cls) const { return isTypeOf(&cls); }
  bool isAbstract() const { return (m_flags & FlagAbstract) != 0; }
  bool isDynamic() const { return (m_flags & FlagDynamic) != 0; }
  bool getAncestorOffset(const PClassDescriptor* descendant, int32_t* outOffset) const;
  bool xorWithValidationBuffer(void* buffer);
  PResult clearDefaultValueOfDataMember(const PClassDataMember* member);
  PResult setDefaultValueOfDataMember(const PClassDataMember* member, const void* bytes);
  PResult addAnnotationToDataMember(const char* memberName, PAnnotation* annotation);
  PResult removeAllAnnotationsOfDataMember(const char* memberName);
  void removeAnnotation(PAnnotation* annotation) { annotation->m_link.unlink(); }
  void addAnnotation(PAnnotation* annotation) { m_annotations.pushFront(&annotation->m_link); }

  // Own members in declaration order (not the inherited ones).
  PClassDataMember* findOwnDataMember(const char* name) const;
  // This class and its ancestors.
  PClassDataMember* findDataMember(const char* name) const;
  PClassMember* findMethod(const char* name) const;
  PClassMember* findStaticFunction(const char* name) const;
  template <class F>
  void foreachDataMember(F f) const {
    for (PClassDataMember* m : PListRange<PClassDataMember>(m_dataMembers)) f(m);
  }
  template <class F>
  void foreachDataMemberReverse(F f) const {
    for (PListLink* l = m_dataMembers.m_prev; l != &m_dataMembers;) {
      PListLink* prev = l->m_prev;
      f(l->owner<PClassDataMember>());
      l = prev;
    }
  }
  // Nested walk: this class and then each ancestor, members in list order:
  // `visitor.visitMember(m)`; then, for a member that is not a pointer and
  // whose type for the visitor's object is a class, the same walk of that class
  // for each embedded element (N for a fixed array, once for kind 2 only with
  // flag 0x40 and exactly one element, once for every other member) with the
  // visitor `visitor.nested(m, elementClass, element)`. Nothing is walked for a
  // visitor whose `object()` is null. Defined with its one user, copying by
  // reference (PClassDescriptor.cpp).
  template <class V>
  void foreachDataMemberNested(V& visitor) const;
  PClassDescriptor* getParent() const { return m_parent; }
  PNamespace* getNamespace() const { return m_namespace; }
  uint32_t getFlags() const { return m_flags; }
  uint32_t getClassId() const { return m_classId; }
  static uint32_t GetClassCount();
  // Hands out the next class id (dynamic classes renumber after loading).
  static uint32_t TakeNextClassId();

  static PClassDescriptor* GetClassDescriptor();  // class "PClassDescriptor"
  static void BindClassDescriptor();

  PListLink m_namespaceLink{this};
  PListLink m_annotations;
  PNamespace* m_namespace;
  PClassDescriptor* m_parent;
  PListLink m_dataMembers;
  PListLink m_methods;
  PListLink m_staticFunctions;
  PListLink m_staticData;
  unsigned char* m_defaultBuffer = nullptr;
  unsigned char* m_validationBuffer = nullptr;
  unsigned char* m_writeMaskBuffer = nullptr;
  PBase* m_fallbackObject = nullptr;
  uint32_t m_overallocationSize = 0;
  uint32_t m_overallocationAlignment = 0;
  uint32_t m_classId;
  int32_t m_offsetFromParent;
  int32_t m_offsetToBase = 0;
  int32_t m_offsetToBaseInAllocatedBlock = 0;
  uint32_t m_flags = 0;

 protected:
  // Components record their own class in the default object: writes this
  // descriptor into the "m_componentType" slot of `defaultBuffer` when the
  // class derives from "PComponent".
  void stampComponentType(unsigned char* defaultBuffer);

  void buildDefaultObject();
  void composeDefaultObject();
  void buildValidationAndWriteMask();
  void ensureBuffers();
};

// Layout answers of one platform (sizes, alignments, pointer size).
class PClassLayoutInterface {
 public:
  virtual ~PClassLayoutInterface() = default;
  virtual uint32_t getPointerSize() const;
  virtual uint32_t getSizeOfType(const PType* type) const;
  virtual uint32_t getAlignmentOfType(const PType* type) const;
  virtual uint32_t remapOffsetA(uint32_t offset, uint32_t* outOffset, PType** outType) const;
  virtual uint32_t remapOffsetB(uint32_t offset, uint32_t* outOffset, PType** outType) const;
  // The native layout: pointer size sizeof(void*), each type's own size and
  // alignment.
  static PClassLayoutInterface& GetDefault();
};

