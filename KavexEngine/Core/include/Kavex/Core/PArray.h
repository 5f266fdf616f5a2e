#pragma once
// Engine containers for reflected data.
//
// PArray<T, N>: {m_count (bit 31 set = storage not owned), m_els}. External
// storage (e.g. inside a loaded cluster) is never freed or changed in place.
// PSharray<T>: {m_count (bit 31 the same), m_u}: m_u holds the only element
// itself when the count is 1 (always owned), else a pointer to the elements.
//
// Each container type has a reflected class declared by
// DeclareClassDescriptor(name): members "m_count" (PUInt32, "WriteMask"
// 0x7FFFFFFF, so writing drops the ownership bit) and "m_els" / "m_u" (the
// element storage, array kind 2). A call without a name only answers the
// descriptor; the class name comes from the first named declaration.
// PClassDataMemberKavexArray / PClassDataMemberKavexSharray describe a field
// of such a type inside another class (array kinds 3 and 4).
#include <cstring>
#include <new>
#include <type_traits>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PString.h"

class PArrayBase : public PBase {
 public:
  uint32_t m_count = 0;
  uint32_t getCount() const { return m_count & 0x7FFFFFFFu; }
  bool isOwned() const { return (m_count & 0x80000000u) == 0; }
  static uint32_t GetCountOf(const PBase* object) { return static_cast<const PArrayBase*>(object)->getCount(); }
};

// Element type descriptors of container elements.
// Pointers to named values (types without a class descriptor that answer
// their descriptor with GetType()) take that descriptor as element type.
template <class T>
struct PElementType {
  using Pointee = std::remove_const_t<std::remove_pointer_t<T>>;
  static PType* Get() {
    if constexpr (std::is_pointer_v<T> && !PHasClassDescriptor<Pointee> && requires { Pointee::GetType(); })
      return Pointee::GetType();
    else if constexpr (std::is_pointer_v<T>)
      return PElementType<Pointee>::Get();  // classes and basic types
    else if constexpr (PHasClassDescriptor<T>)
      return PReflectedClass<T>::Get();
    else
      return PTypeDefault<T>::GetType();
  }
  static constexpr bool kPointer = std::is_pointer_v<T>;
};

namespace PContainerDetail {
// The "WriteMask" annotation every container class puts on its m_count.
PAnnotation* NewCountAnnotation();
}  // namespace PContainerDetail

template <class T, uint32_t N = 4>
class PArray : public PArrayBase {
 public:
  T* m_els = nullptr;

  PArray() = default;
  PArray(const PArray& other) { *this = other; }
  PArray& operator=(const PArray& other) {
    if (this != &other) assignFrom(other.m_els, other.getCount());
    return *this;
  }
  ~PArray() { destroy(); }

  T* begin() const { return m_els; }
  T* end() const { return m_els + getCount(); }
  T& operator[](uint32_t i) const { return m_els[i]; }

  // New elements (old contents dropped); 13 and no change when memory runs
  // out; an equal count word changes nothing.
  PResult resize(uint32_t count) { return reallocate(count, false); }
  // As resize, keeping the first min(old, new) elements.
  PResult resizeWithPreserve(uint32_t count) { return reallocate(count, true); }
  PResult add(const T& value) {
    T* block = AllocateBlock(getCount() + 1);
    if (!block) return PE_OUT_OF_MEMORY;
    return initializeNewBlockAndAddValue(block, value);
  }
  // Copies the elements and then `value` into newBlock (room for count + 1),
  // releases the old owned storage; 13 for a null block.
  PResult initializeNewBlockAndAddValue(T* newBlock, const T& value) {
    if (!newBlock) return PE_OUT_OF_MEMORY;
    const uint32_t n = getCount();
    for (uint32_t i = 0; i < n; ++i) new (&newBlock[i]) T(m_els[i]);
    new (&newBlock[n]) T(value);
    if (newBlock != m_els) destroy();
    m_els = newBlock;
    m_count = n + 1;
    return PE_NOERROR;
  }
  // A count with bit 31 set changes nothing; otherwise owned storage other
  // than `storage` is released and the array uses `storage` without owning
  // it. Given its own storage, the array destroys and frees nothing: the
  // elements stay as they are and the block passes to the caller.
  PResult setToExternalArrayWrapper(T* storage, uint32_t count) {
    if (count & 0x80000000u) return PE_NOERROR;
    if (storage != m_els) destroy();
    m_els = storage;
    m_count = count | 0x80000000u;
    return PE_NOERROR;
  }
  static PResult SetToExternalArrayWrapper(PBase* object, void* storage, uint32_t count) {
    return static_cast<PArray*>(object)->setToExternalArrayWrapper(static_cast<T*>(storage), count);
  }
  // A block of newCount elements: the first min(oldCount, newCount) copied
  // from `old`, the rest value-initialised; null when memory runs out.
  static T* AllocateNewBlockCopyAndInitialize(const T* old, uint32_t oldCount, uint32_t newCount) {
    T* block = AllocateBlock(newCount);
    if (!block) return nullptr;
    const uint32_t keep = oldCount < newCount ? oldCount : newCount;
    for (uint32_t i = 0; i < keep; ++i) new (&block[i]) T(old[i]);
    for (uint32_t i = keep; i < newCount; ++i) new (&block[i]) T();
    return block;
  }
  void destroy() {
    if (isOwned() && m_els) {
      const uint32_t n = getCount();
      for (uint32_t i = 0; i < n; ++i) m_els[i].~T();
      PMemory::Free(m_els);
    }
    m_els = nullptr;
    m_count = 0;
  }

  static PClassDescriptor* GetClassDescriptor() { return DeclareClassDescriptor(nullptr); }
  static void BindClassDescriptor() { PBase::BindClassDescriptor(); }
  static PClassDescriptor* DeclareClassDescriptor(const char* name) {
    static PClassDescriptorConcrete<PArray> descriptor(nullptr, PBase::GetClassDescriptor());
    if (!name || descriptor.m_name) return &descriptor;
    static const char* s_className = nullptr;
    if (!s_className) s_className = name;
    descriptor.m_name = s_className;
    static PClassDataMember count(&descriptor, PTypeDefault<PUInt32>::GetType(), "m_count",
                                  KX_OFFSETOF(PArray, m_count), 0);
    static PAnnotation* annotation = PContainerDetail::NewCountAnnotation();
    if (!annotation->m_link.isLinked()) count.addAnnotation(annotation);
    static PClassDataMemberArrayDynamic els(&descriptor, PElementType<T>::Get(), "m_els", KX_OFFSETOF(PArray, m_els),
                                            PElementType<T>::kPointer ? uint32_t(PClassMember::FlagPointer) : 0u, N,
                                            &PArrayBase::GetCountOf, nullptr, &PArray::SetToExternalArrayWrapper);
    PType::registerType(&descriptor);
    descriptor.setBound();
    return &descriptor;
  }

 private:
  static T* AllocateBlock(uint32_t count) {
    if (count == 0) return nullptr;
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(T);
    if (bytes > 0xFFFFFFFFull) return nullptr;
    return static_cast<T*>(PMemory::Allocate(static_cast<uint32_t>(bytes), N > alignof(T) ? N : alignof(T)));
  }
  PResult reallocate(uint32_t count, bool preserve) {
    if (count == m_count) return PE_NOERROR;
    // 2^31 elements or more: no block the allocator can hand out.
    if (count & 0x80000000u) return PE_OUT_OF_MEMORY;
    T* block = nullptr;
    if (count) {
      block = preserve ? AllocateNewBlockCopyAndInitialize(m_els, getCount(), count)
                       : AllocateNewBlockCopyAndInitialize(nullptr, 0, count);
      if (!block) return PE_OUT_OF_MEMORY;
    }
    destroy();
    m_els = block;
    m_count = count;
    return PE_NOERROR;
  }
  // A new owned block of copies replaces the old contents; when no block
  // can be had the array ends up empty.
  void assignFrom(const T* elements, uint32_t n) {
    T* block = n ? AllocateNewBlockCopyAndInitialize(elements, n, n) : nullptr;
    destroy();
    if (!block) return;
    m_els = block;
    m_count = n;
  }
};

template <class T>
class PSharray : public PArrayBase {
 public:
  static constexpr size_t kSlot = sizeof(T) > sizeof(void*) ? sizeof(T) : sizeof(void*);
  alignas(alignof(T) > alignof(void*) ? alignof(T) : alignof(void*)) unsigned char m_u[kSlot] = {};

  PSharray() = default;
  PSharray(const PSharray& other) { *this = other; }
  ~PSharray() { destroy(); }

  T* getStart() const {
    const uint32_t n = getCount();
    if (n == 0) return nullptr;
    if (n == 1) return reinterpret_cast<T*>(const_cast<unsigned char*>(m_u));
    return many();
  }
  T& operator[](uint32_t i) const { return getStart()[i]; }

  PSharray& operator=(const PSharray& other) {
    if (this == &other) return *this;
    const uint32_t n = other.getCount();
    T* source = other.getStart();
    T* block = nullptr;
    if (n >= 2) {
      block = AllocateBlock(n);
      if (!block) {  // no block can be had: the array ends up empty
        destroyContents();
        return *this;
      }
      for (uint32_t i = 0; i < n; ++i) new (&block[i]) T(source[i]);
      destroyContents();
      storeMany(block);
    } else if (n == 1) {
      T copy(source[0]);
      destroyContents();
      new (m_u) T(copy);
    } else {
      destroyContents();
    }
    m_count = n;
    return *this;
  }

  // 0 or 13 (unchanged).
  PResult resizeWithPreserve(uint32_t a) {
    if (a == m_count) return PE_NOERROR;
    if (a & 0x80000000u) return PE_OUT_OF_MEMORY;  // as in PArray
    const uint32_t old = getCount();
    const uint32_t keep = old < a ? old : a;
    T* source = getStart();
    if (a >= 2) {
      T* block = AllocateBlock(a);
      if (!block) return PE_OUT_OF_MEMORY;
      for (uint32_t i = 0; i < keep; ++i) new (&block[i]) T(source[i]);
      for (uint32_t i = keep; i < a; ++i) new (&block[i]) T();
      destroyContents();
      storeMany(block);
    } else if (a == 1) {
      T copy = keep ? T(source[0]) : T();
      destroyContents();
      new (m_u) T(copy);
    } else {
      destroyContents();
    }
    m_count = a;
    return PE_NOERROR;
  }

  PResult add(const T& value) {
    const uint32_t n = getCount();
    if (n == 0) {
      destroyContents();
      new (m_u) T(value);
      m_count = 1;
      return PE_NOERROR;
    }
    T* block = AllocateBlock(n + 1);
    if (!block) return PE_OUT_OF_MEMORY;
    T* source = getStart();
    for (uint32_t i = 0; i < n; ++i) new (&block[i]) T(source[i]);
    new (&block[n]) T(value);
    destroyContents();
    storeMany(block);
    m_count = n + 1;
    return PE_NOERROR;
  }

  // 5 for a count with bit 31 set. One element is copied in place (owned);
  // otherwise the array uses the elements without owning them.
  PResult setToExternalArray(T* elements, uint32_t n) {
    if (n & 0x80000000u) return PE_INVALID_ARGUMENT;
    if (n == 1) {
      T copy(elements[0]);
      destroyContents();
      new (m_u) T(copy);
      m_count = 1;
      return PE_NOERROR;
    }
    if (!(n >= 2 && getCount() >= 2 && elements == many())) destroyContents();
    storeMany(n ? elements : nullptr);
    m_count = n | 0x80000000u;
    return PE_NOERROR;
  }
  PResult setToExternalArrayWrapper(T* buffer, uint32_t n) {
    if (n == 1 && reinterpret_cast<unsigned char*>(buffer) == m_u) {
      if constexpr (PHasClassDescriptor<T>) {
        PClassDescriptor* cls = PReflectedClass<T>::Get();
        cls->applyDefaults(reinterpret_cast<PBase*>(m_u + cls->m_offsetToBaseInAllocatedBlock), 1);
      }
      m_count = 1;
      return PE_NOERROR;
    }
    setToExternalArray(buffer, n);
    return PE_NOERROR;
  }
  static PResult SetToExternalArrayWrapper(PBase* object, void* storage, uint32_t count) {
    return static_cast<PSharray*>(object)->setToExternalArrayWrapper(static_cast<T*>(storage), count);
  }
  static const void* GetStartOf(const PBase* object) { return static_cast<const PSharray*>(object)->getStart(); }

  void destroy() {
    destroyContents();
    m_count = 0;
  }

  static PClassDescriptor* GetClassDescriptor() { return DeclareClassDescriptor(nullptr); }
  static void BindClassDescriptor() { PBase::BindClassDescriptor(); }
  static PClassDescriptor* DeclareClassDescriptor(const char* name) {
    static PClassDescriptorConcrete<PSharray> descriptor(nullptr, PBase::GetClassDescriptor());
    if (!name || descriptor.m_name) return &descriptor;
    descriptor.m_name = name;
    static PClassDataMember count(&descriptor, PTypeDefault<PUInt32>::GetType(), "m_count",
                                  KX_OFFSETOF(PSharray, m_count), 0);
    static PAnnotation* annotation = PContainerDetail::NewCountAnnotation();
    if (!annotation->m_link.isLinked()) count.addAnnotation(annotation);
    static PClassDataMemberArrayDynamic u(
        &descriptor, PElementType<T>::Get(), "m_u", KX_OFFSETOF(PSharray, m_u),
        PClassMember::FlagSingleInPlace | (PElementType<T>::kPointer ? uint32_t(PClassMember::FlagPointer) : 0u),
        alignof(T) > 4 ? alignof(T) : 4, &PArrayBase::GetCountOf, &PSharray::GetStartOf,
        &PSharray::SetToExternalArrayWrapper);
    PType::registerType(&descriptor);
    descriptor.setBound();
    return &descriptor;
  }

 private:
  T* many() const {
    T* p;
    memcpy(&p, m_u, sizeof p);
    return p;
  }
  void storeMany(T* p) {
    memset(m_u, 0, kSlot);
    memcpy(m_u, &p, sizeof p);
  }
  static T* AllocateBlock(uint32_t count) {
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(T);
    if (bytes > 0xFFFFFFFFull) return nullptr;
    return static_cast<T*>(PMemory::Allocate(static_cast<uint32_t>(bytes), alignof(T) > 4 ? alignof(T) : 4));
  }
  // Destroys what the array holds (external storage is left alone).
  void destroyContents() {
    const uint32_t n = getCount();
    if (isOwned()) {
      if (n == 1) {
        reinterpret_cast<T*>(m_u)->~T();
      } else if (n >= 2) {
        T* p = many();
        for (uint32_t i = 0; i < n; ++i) p[i].~T();
        PMemory::Free(p);
      }
    }
    memset(m_u, 0, kSlot);
    m_count = 0;
  }
};

// A field of type PArray<T, N> inside another class (array kind 3).
template <class T, uint32_t N = 4>
class PClassDataMemberKavexArray : public PClassDataMemberArray {
 public:
  typedef PArray<T, N> Array;
  PClassDataMemberKavexArray(PClassDescriptor* owner, const char* name, uint32_t offset, uint32_t flags,
                             const char* arrayClassName)
      : PClassDataMemberArray(owner, Array::DeclareClassDescriptor(arrayClassName), name, offset, flags,
                              PArrayKindKavexArray, N) {}
  Array* arrayOf(const PBase* object) const {
    return reinterpret_cast<Array*>(const_cast<unsigned char*>(getAddress(object)));
  }
  uint32_t getCount(const PBase* object) const override { return arrayOf(object)->getCount(); }
  PResult setCount(PBase* object, uint32_t count) override { return arrayOf(object)->resizeWithPreserve(count); }
  const void* getArrayStart(const PBase* object) const override { return arrayOf(object)->m_els; }
  PResult setToExternalBuffer(PBase* object, void* storage, uint32_t count) override {
    if (count & 0x80000000u) return PE_INVALID_ARGUMENT;
    return arrayOf(object)->setToExternalArrayWrapper(static_cast<T*>(storage), count);
  }
  PType* getArrayElementType() const override { return PElementType<T>::Get(); }
  bool isPointerArray() const override { return PElementType<T>::kPointer; }
};

// A field of type PSharray<T> inside another class (array kind 4).
template <class T>
class PClassDataMemberKavexSharray : public PClassDataMemberArray {
 public:
  typedef PSharray<T> Array;
  PClassDataMemberKavexSharray(PClassDescriptor* owner, const char* name, uint32_t offset, uint32_t flags,
                               const char* arrayClassName)
      : PClassDataMemberArray(owner, Array::DeclareClassDescriptor(arrayClassName), name, offset, flags,
                              PArrayKindKavexSharray, 4) {}
  Array* arrayOf(const PBase* object) const {
    return reinterpret_cast<Array*>(const_cast<unsigned char*>(getAddress(object)));
  }
  uint32_t getCount(const PBase* object) const override { return arrayOf(object)->getCount(); }
  PResult setCount(PBase* object, uint32_t count) override { return arrayOf(object)->resizeWithPreserve(count); }
  const void* getArrayStart(const PBase* object) const override { return arrayOf(object)->getStart(); }
  PResult setToExternalBuffer(PBase* object, void* storage, uint32_t count) override {
    return arrayOf(object)->setToExternalArray(static_cast<T*>(storage), count);
  }
  PType* getArrayElementType() const override { return PElementType<T>::Get(); }
  bool isPointerArray() const override { return PElementType<T>::kPointer; }
};
