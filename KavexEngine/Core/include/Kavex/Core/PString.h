#pragma once
// Engine strings.
//
// PString: one tagged pointer. Bit 0 clear: owned NUL-terminated text (or
// null); bit 0 set: external text that is never freed. Copies always own.
// PStringBuilder: growable text buffer (capacity bit 31 = external buffer).
// PNameHash: h = 1973; h = h * 33 + (byte & 0x1F), unsigned 32-bit.
#include <cstdint>

#include "Kavex/Core/PResult.h"

uint32_t PNameHash(const char* name);

class PClassDescriptor;

class PString {
 public:
  PString() = default;
  PString(const char* text) { assign(text); }
  PString(const PString& other) { assign(other.c_str()); }
  PString& operator=(const PString& other) {
    if (this != &other) assign(other.c_str());
    return *this;
  }
  PString& operator=(const char* text) {
    assign(text);
    return *this;
  }
  ~PString() { clear(); }

  // Owned copy of text (null gives null). 13 and no change when out of memory.
  PResult assign(const char* text);
  const char* c_str() const { return reinterpret_cast<const char*>(m_word & ~uintptr_t(1)); }
  char* getStart() const { return reinterpret_cast<char*>(m_word & ~uintptr_t(1)); }
  uint32_t getElementCount() const;
  // 5 for an odd address; else frees owned text and points at the buffer.
  PResult setToExternalBuffer(const char* buffer, uint32_t size = 0);
  bool isOwned() const { return (m_word & 1) == 0; }
  bool isNull() const { return c_str() == nullptr; }
  void clear();
  // Takes over `text`, an owned copy from Duplicate (frees the old text).
  void adopt(char* text) {
    clear();
    m_word = reinterpret_cast<uintptr_t>(text);
  }
  uintptr_t rawWord() const { return m_word; }

  // Reflected class "PString": member "m_buffer" (char array, read-only for
  // scripts), script method "c_str".
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  // Copies text into a new owned allocation (alignment 2); null on failure.
  static char* Duplicate(const char* text);

 private:
  uintptr_t m_word = 0;
};

class PStringBuilder {
 public:
  PStringBuilder() = default;
  explicit PStringBuilder(const char* text) { *this = text; }
  PStringBuilder(const PStringBuilder& other) { copyFrom(other); }
  PStringBuilder& operator=(const PStringBuilder& other) {
    if (this != &other) copyFrom(other);
    return *this;
  }
  PStringBuilder& operator=(const char* text);
  ~PStringBuilder();

  void append(const char* bytes, uint32_t count);
  PStringBuilder& operator+=(const char* text);
  void appendRange(const char* begin, const char* end);
  void appendInteger(int32_t value);
  void reserve(uint32_t capacity);
  // New PMemory allocation with a copy of the text, or null when empty.
  char* duplicateCString() const;
  // Uses an outside buffer (never freed by the builder).
  void setExternalBuffer(char* buffer, uint32_t capacity);

  const char* c_str() const { return m_length ? m_buffer : nullptr; }
  uint32_t getLength() const { return m_length; }
  uint32_t getCapacity() const { return m_capacity & 0x7FFFFFFFu; }
  bool isExternal() const { return (m_capacity & 0x80000000u) != 0; }

 private:
  void copyFrom(const PStringBuilder& other);
  uint32_t m_capacity = 0;
  char* m_buffer = nullptr;
  uint32_t m_length = 0;
};
