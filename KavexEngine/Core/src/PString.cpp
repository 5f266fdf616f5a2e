/*
 * Hashes names and manages text in two forms: PString holds one string in a single tagged word,
 * and PStringBuilder holds a growing buffer. Both can own memory from PMemory or borrow the
 * caller's, marked by bit 0 of m_word and by the top bit of m_capacity. The builder's m_length
 * counts the terminator, with 0 for no text, so append writes over the old terminator. Growth goes
 * through reserve, which moves borrowed content into owned memory.
 */
#include "Kavex/Core/PString.h"

#include <cstdio>
#include <cstring>

#include "Kavex/Core/PMemory.h"

uint32_t PNameHash(const char* name) {
  uint32_t h = 1973;
  if (!name) return h;
  // Keeping 5 bits makes letter case irrelevant: "a" and "A" both give 1973 * 33 + 1 = 65110.
  // Other characters can coincide too, such as "0" with "P", so equal hashes do not prove equal
  // names.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) h = h * 33 + (*p & 0x1F);
  return h;
}

char* PString::Duplicate(const char* text) {
  if (!text) return nullptr;
  size_t n = strlen(text) + 1;
  if (n > 0xFFFFFFFFu) return nullptr;
  // An alignment of 2 keeps bit 0 of the address clear for the borrowed mark.
  char* copy = static_cast<char*>(PMemory::Allocate(static_cast<uint32_t>(n), 2));
  if (copy) memcpy(copy, text, n);
  return copy;
}

PResult PString::assign(const char* text) {
  if (text == c_str() && text != nullptr && isOwned()) return PE_NOERROR;
  char* copy = nullptr;
  if (text) {
    // The copy is made before clear, so text may point into the current string and a failed
    // allocation leaves the old value.
    copy = Duplicate(text);
    if (!copy) return PE_OUT_OF_MEMORY;
  }
  clear();
  m_word = reinterpret_cast<uintptr_t>(copy);
  return PE_NOERROR;
}

uint32_t PString::getElementCount() const {
  const char* t = c_str();
  return t ? static_cast<uint32_t>(strlen(t) + 1) : 0;
}

PResult PString::setToExternalBuffer(const char* buffer, uint32_t) {
  // Odd addresses are refused because bit 0 is the mark. The buffer is not copied, so it must
  // outlive its use here.
  if (reinterpret_cast<uintptr_t>(buffer) & 1) return PE_INVALID_ARGUMENT;
  clear();
  m_word = buffer ? (reinterpret_cast<uintptr_t>(buffer) | 1) : 0;
  return PE_NOERROR;
}

void PString::clear() {
  if (isOwned() && m_word) PMemory::Free(reinterpret_cast<void*>(m_word));
  m_word = 0;
}

PStringBuilder::~PStringBuilder() {
  if (!isExternal() && m_buffer) PMemory::Free(m_buffer);
  m_buffer = nullptr;
  m_capacity = 0;
}

PStringBuilder& PStringBuilder::operator=(const char* text) {
  if (!text) {
    m_length = 0;
    return *this;
  }
  const uint64_t n = strlen(text);
  if (n + 129 > 0x7FFFFFFFu) return *this;
  const uint32_t want = static_cast<uint32_t>(n + 129);
  // An external buffer has the top bit set in m_capacity and so never matches, which makes
  // assignment switch to owned memory. "abc" asks for 132 bytes.
  if (m_capacity != want) {
    char* fresh = static_cast<char*>(PMemory::Allocate(want, 1));
    if (!fresh) return *this;
    if (!isExternal() && m_buffer) PMemory::Free(m_buffer);
    m_buffer = fresh;
    m_capacity = want;
  }
  memmove(m_buffer, text, n + 1);
  m_length = static_cast<uint32_t>(n + 1);
  return *this;
}

void PStringBuilder::reserve(uint32_t capacity) {
  if (capacity == m_capacity) return;
  if (capacity == 0) {
    if (!isExternal() && m_buffer) PMemory::Free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    return;
  }
  capacity &= 0x7FFFFFFFu;
  char* fresh = static_cast<char*>(PMemory::Allocate(capacity, 1));
  if (!fresh) return;
  uint32_t keep = getCapacity() < capacity ? getCapacity() : capacity;
  if (keep && m_buffer) memcpy(fresh, m_buffer, keep);
  if (!isExternal() && m_buffer) PMemory::Free(m_buffer);
  m_buffer = fresh;
  m_capacity = capacity;
}

void PStringBuilder::append(const char* bytes, uint32_t count) {
  if (count == 0 && m_length != 0) return;
  const uint32_t L = m_length;
  // "abc" has L = 4; adding 2 bytes needs 6, since the old terminator's place is reused. From L =
  // 0 the same 2 bytes need 3.
  const uint64_t needed = static_cast<uint64_t>(L) + count + (L == 0 ? 1 : 0);
  if (needed + 128 > 0x7FFFFFFFu) return;
  if (getCapacity() < needed) {
    reserve(static_cast<uint32_t>(static_cast<uint64_t>(L) + count + 128));
    if (getCapacity() < needed) return;  // could not grow: unchanged
  }
  char* at = m_buffer + (L ? L - 1 : 0);
  if (count) memmove(at, bytes, count);
  uint32_t length = static_cast<uint32_t>(needed);
  m_buffer[length - 1] = 0;
  // A zero inside the added bytes ends the text there, so the length is brought back to just after
  // it.
  const void* nul = count ? memchr(at, 0, count) : nullptr;
  if (nul) length = static_cast<uint32_t>(static_cast<const char*>(nul) - m_buffer) + 1;
  m_length = length;
}

PStringBuilder& PStringBuilder::operator+=(const char* text) {
  if (!text) text = "NULL Pointer";
  size_t n = strlen(text);
  append(text, static_cast<uint32_t>(n));
  return *this;
}

void PStringBuilder::appendRange(const char* begin, const char* end) {
  if (!begin || end < begin) return;
  append(begin, static_cast<uint32_t>(end - begin));
}

void PStringBuilder::appendInteger(int32_t value) {
  char text[50];
  int n = snprintf(text, sizeof text, "%d", value);
  if (n > 0) append(text, static_cast<uint32_t>(n));
}

// The caller owns the copy; a builder with no text gives null.
char* PStringBuilder::duplicateCString() const {
  if (!m_length) return nullptr;
  char* copy = static_cast<char*>(PMemory::Allocate(m_length + 1, 1));
  if (copy) {
    memcpy(copy, m_buffer, m_length);
    copy[m_length] = 0;
  }
  return copy;
}

void PStringBuilder::setExternalBuffer(char* buffer, uint32_t capacity) {
  if (!isExternal() && m_buffer) PMemory::Free(m_buffer);
  m_buffer = buffer;
  m_capacity = buffer ? ((capacity & 0x7FFFFFFFu) | 0x80000000u) : 0;
  m_length = 0;
}

void PStringBuilder::copyFrom(const PStringBuilder& other) {
  if (other.m_length == 0) {
    m_length = 0;
    return;
  }
  if (getCapacity() != other.getCapacity() || !m_buffer) {
    char* fresh = static_cast<char*>(PMemory::Allocate(other.getCapacity(), 1));
    if (!fresh) return;
    if (!isExternal() && m_buffer) PMemory::Free(m_buffer);
    m_buffer = fresh;
    m_capacity = other.getCapacity();
  }
  memcpy(m_buffer, other.m_buffer, other.m_length);
  m_length = other.m_length;
}
