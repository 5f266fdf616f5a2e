#pragma once
// Named semantics: enumeration-like types whose values are records found by
// name ({name, next, ...}). A pointer to a value is stored in clusters as the
// value's name and resolved by name on load.
//
// A semantic type T provides the value record layout (first m_name, then
// m_next) and `static T* GetFirstRegistered()` (its registered values,
// newest first).
#include <cstring>

#include "Kavex/Core/PArray.h"

class PNamedSemanticDescriptor : public PType {
 public:
  PNamedSemanticDescriptor(const char* name, uint32_t size, uint32_t alignment, PGetFixupCallback getFixup,
                           PResolveFixupCallback resolveFixup);
  ~PNamedSemanticDescriptor() override;
  PNamedSemanticDescriptor* asNamedSemanticDescriptor() override { return this; }
  // Global list of named-semantic descriptors (nothing walks it but tests).
  static PListLink& GetDescriptorList();
  PListLink m_semanticLink{this};
};

template <class T>
class PNamedSemanticDescriptorForType : public PNamedSemanticDescriptor {
 public:
  PNamedSemanticDescriptorForType(const char* name, PGetFixupCallback getFixup, PResolveFixupCallback resolveFixup)
      : PNamedSemanticDescriptor(name, sizeof(T), alignof(T), getFixup, resolveFixup) {}
  virtual const char* getStringForSemantic(const T* value) { return value ? value->m_name : nullptr; }
  virtual T* getSemanticForString(const char* name) {
    if (!name) return nullptr;
    for (T* v = T::GetFirstRegistered(); v; v = v->m_next)
      if (v->m_name && strcmp(v->m_name, name) == 0) return v;
    return nullptr;
  }
  // Fills the array newest first; 13 (array unchanged) when memory runs out.
  virtual PResult getAllSemantics(PArray<T*>& out) { return FillAll(T::GetFirstRegistered(), out); }
  static PNamedSemanticDescriptorForType* GetDescriptor();

 protected:
  // The list from `first` on into `out`: new owned storage when the count
  // differs, else the array is filled where it is. A type that declares
  // `kAllSemanticsCompareCountWord` compares the whole count word instead
  // (its not-owned bit included): an array of the right count whose storage
  // it does not own then gets new owned storage too.
  static PResult FillAll(T* first, PArray<T*>& out) {
    uint32_t n = 0;
    for (T* v = first; v; v = v->m_next) ++n;
    constexpr bool countWord = [] {
      if constexpr (requires { T::kAllSemanticsCompareCountWord; })
        return bool(T::kAllSemanticsCompareCountWord);
      else
        return false;
    }();
    if ((countWord ? out.m_count : out.getCount()) != n) {
      PResult r = out.resize(n);
      if (r != PE_NOERROR) return r;
    }
    uint32_t i = 0;
    for (T* v = first; v; v = v->m_next) out[i++] = v;
    return PE_NOERROR;
  }
};

template <class T>
struct PNamedSemantic {
  // The value's name with its terminator (constant data, not a new block).
  static PResult GetFixupForNamedSemanticPointer(const void* value, const void** outData, uint32_t* outLength,
                                                 const PTypeFixupContext&) {
    const T* v = static_cast<const T*>(value);
    if (!v || !v->m_name) {
      *outData = nullptr;
      *outLength = 0;
      return PE_NOERROR;
    }
    *outData = v->m_name;
    *outLength = static_cast<uint32_t>(strlen(v->m_name) + 1);
    return PE_NOERROR;
  }
  // 19 and null for null data or a name without registered value.
  static PResult ResolveFixupForNamedSemanticPointer(void** outValue, const void* data, uint32_t length,
                                                     const PTypeFixupContext&) {
    *outValue = nullptr;
    if (!data) return PE_NOT_FOUND;
    const char* name = static_cast<const char*>(data);
    if (length == 0 || !memchr(name, 0, length)) return PE_NOT_FOUND;  // terminated inside the record
    for (T* v = T::GetFirstRegistered(); v; v = v->m_next) {
      if (v->m_name && strcmp(v->m_name, name) == 0) {
        *outValue = v;
        return PE_NOERROR;
      }
    }
    return PE_NOT_FOUND;
  }
};

template <class T>
PNamedSemanticDescriptorForType<T>* PNamedSemanticDescriptorForType<T>::GetDescriptor() {
  static PNamedSemanticDescriptorForType<T> descriptor(T::kTypeName, &PNamedSemantic<T>::GetFixupForNamedSemanticPointer,
                                                       &PNamedSemantic<T>::ResolveFixupForNamedSemanticPointer);
  return &descriptor;
}

// Dynamic named semantics: values are also created on demand, the first time
// a name is met (by a cluster fixup or any lookup through the descriptor).
// Lookup ignores case. T provides, besides the value layout above:
//   static T*& ListHead();                   // listed values, newest first
//   static T* GetFirstRegistered();           // ListHead()
//   static PFreeListAllocator& ValuePool();  // records of values made on demand
//   static PFreeListAllocator& NamePool();   // their 64-byte name buffers
//   static bool& WarningFlag();              // the one-time creation warning
//   static T* ConstructOnDemand(void* record, const char* name);  // lists it
// A name that does not fit a name buffer (64 characters or more) is refused.
#include <strings.h>

#include "Kavex/Core/PFreeListAllocator.h"

template <class T>
struct PNamedSemanticDynamic {
  static constexpr uint32_t kNameBufferSize = 64;
  static T* FindOrCreateDynamic(const char* name) {
    if (!name) return nullptr;
    for (T* v = T::ListHead(); v; v = v->m_next)
      if (v->m_name && strcasecmp(v->m_name, name) == 0) return v;
    const size_t length = strlen(name);
    if (length >= kNameBufferSize) return nullptr;
    if (!T::WarningFlag()) {
      T::WarningFlag() = true;
      PTTYCallback::Printf(1,
                           "PNamedSemanticDynamic::FindOrCreateDynamic : Performance warning - allocating freelist "
                           "on demand for '%s'.\n",
                           name);
    }
    void* record = T::ValuePool().allocate();
    if (!record) return nullptr;
    auto* buffer = static_cast<char*>(T::NamePool().allocate());
    if (!buffer) {
      T::ValuePool().free(record);
      return nullptr;
    }
    memcpy(buffer, name, length + 1);
    return T::ConstructOnDemand(record, buffer);
  }
  static PResult ResolveFixupForNamedSemanticPointer(void** outValue, const void* data, uint32_t length,
                                                     const PTypeFixupContext&) {
    *outValue = nullptr;
    if (!data || length == 0 || !memchr(data, 0, length)) return PE_NOT_FOUND;
    *outValue = FindOrCreateDynamic(static_cast<const char*>(data));
    return *outValue ? PE_NOERROR : PE_NOT_FOUND;
  }
};

template <class T>
class PNamedSemanticDescriptorForDynamicType : public PNamedSemanticDescriptorForType<T> {
 public:
  using PNamedSemanticDescriptorForType<T>::PNamedSemanticDescriptorForType;
  T* getSemanticForString(const char* name) override { return PNamedSemanticDynamic<T>::FindOrCreateDynamic(name); }
  PResult getAllSemantics(PArray<T*>& out) override {
    return PNamedSemanticDescriptorForType<T>::FillAll(T::ListHead(), out);
  }
  static PNamedSemanticDescriptorForDynamicType* GetDescriptor() {
    static PNamedSemanticDescriptorForDynamicType descriptor(
        T::kTypeName, &PNamedSemantic<T>::GetFixupForNamedSemanticPointer,
        &PNamedSemanticDynamic<T>::ResolveFixupForNamedSemanticPointer);
    return &descriptor;
  }
};
