/*
 * Keeps the process-wide table that finds type descriptors by name, moves basic values to and from
 * a Lua stack, reverses their bytes, and groups class descriptors into namespaces. Types enter a
 * red-black tree through registerType and leave it when destroyed; a pointer to a type is stored
 * as its name and found again through FindType. A namespace hooks itself into the global one when
 * it gets its first class, so a global lookup reaches it too. Changes to the table and to the
 * class lists raise one shared generation counter. At start-up initializeClasses prepares the
 * global classes; terminateClasses unlists them.
 */
#include "Kavex/Core/PType.h"

#include <lua.hpp>

#include <atomic>
#include <cmath>
#include <cstring>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PString.h"

// ---------------------------------------------------------------------------
// Type table

namespace {
// Steps back from the tree node embedded in a PType to the PType itself. The sentinel lies in no
// PType, so the loops test for it before calling this.
PType* TypeOf(PRedBlackTreeNode* n) { return reinterpret_cast<PType*>(reinterpret_cast<unsigned char*>(n) - offsetof(PType, m_typeNode)); }

// Orders by hash first and by name only when hashes are equal: hash 5 sorts before hash 9 whatever
// the names are, and two colliding names still get separate places. Insertion and lookup must
// share this order, or a lookup could walk past a linked node.
int CompareKey(uint32_t hash, const char* name, const PType* t) {
  if (hash != t->m_nameHash) return hash < t->m_nameHash ? -1 : 1;
  return strcmp(name, t->m_key);
}

// Code that caches a lookup can keep this number and look again once it differs. A refused
// registration leaves it unchanged.
std::atomic<uint64_t> g_registryGeneration{1};
}  // namespace

uint64_t PType::GetRegistryGeneration() { return g_registryGeneration.load(std::memory_order_acquire); }
void PType::NoteRegistryChange() { g_registryGeneration.fetch_add(1, std::memory_order_acq_rel); }

PRedBlackTree& PType::GetTypeTable() {
  // Never destroyed: static descriptors may leave the table during exit.
  static PRedBlackTree* const table = new PRedBlackTree();
  return *table;
}

PType::PType(const char* name, uint32_t size, uint32_t alignment, PGetFixupCallback getFixup,
             PResolveFixupCallback resolveFixup)
    : m_name(name), m_size(size), m_alignment(alignment), m_getFixup(getFixup), m_resolveFixup(resolveFixup) {}

// The tree node is part of the object, so it has to leave the table before the storage goes. For
// an unregistered type this does nothing.
PType::~PType() { unregisterType(this); }

bool PType::registerType(PType* type) {
  if (!type || !type->m_name || type->isRegistered()) return false;
  PRedBlackTree& table = GetTypeTable();
  const uint32_t hash = PNameHash(type->m_name);
  // The walk remembers the last node and the side it left by, which is where the new leaf belongs.
  // In an empty table the loop never runs and parent stays null. If the name is taken, the type
  // already there stays.
  PRedBlackTreeNode* parent = nullptr;
  bool left = true;
  for (PRedBlackTreeNode* n = table.root(); n != table.sentinel();) {
    int c = CompareKey(hash, type->m_name, TypeOf(n));
    if (c == 0) return false;
    parent = n;
    left = c < 0;
    n = left ? n->m_left : n->m_right;
  }
  // The key is set before linking because CompareKey reads m_nameHash and m_key from nodes in the
  // tree. Later walks compare m_key, not m_name.
  type->m_nameHash = hash;
  type->m_key = type->m_name;
  table.linkLeaf(&type->m_typeNode, parent, left);
  NoteRegistryChange();
  return true;
}

void PType::unregisterType(PType* type) {
  if (!type || !type->isRegistered()) return;
  GetTypeTable().remove(&type->m_typeNode);
  NoteRegistryChange();
}

PType* PType::FindType(const char* name) {
  if (!name) return nullptr;
  PRedBlackTree& table = GetTypeTable();
  const uint32_t hash = PNameHash(name);
  for (PRedBlackTreeNode* n = table.root(); n != table.sentinel();) {
    int c = CompareKey(hash, name, TypeOf(n));
    if (c == 0) return TypeOf(n);
    n = c < 0 ? n->m_left : n->m_right;
  }
  return nullptr;
}

// False tells the caller that nothing was swapped; the basic types below override this and return
// true.
bool PType::swapEndianness(void*, bool) { return false; }

// The four base script conversions only log. Stack and value stay as they were, and the void
// return gives the caller no sign of it.
void PType::getValueFromScriptContext(lua_State*, void*) {
  PTTYCallback::Printf(PLOG_INFO, "Type::getValueFromScriptContext: Not implemented for '%s' type", getNameOrUnnamed());
}
void PType::putValueToScriptContext(lua_State*, void*) {
  PTTYCallback::Printf(PLOG_INFO, "Type::putValueToScriptContext: Not implemented for '%s' type", getNameOrUnnamed());
}
void PType::getPointerFromScriptContext(lua_State*, void**) {
  PTTYCallback::Printf(PLOG_INFO, "Type::getPointerFromScriptContext: Not implemented for '%s' type",
                       getNameOrUnnamed());
}
void PType::putPointerToScriptContext(lua_State*, void**) {
  PTTYCallback::Printf(PLOG_INFO, "Type::putPointerToScriptContext: Not implemented for '%s' type",
                       getNameOrUnnamed());
}

PResult PType::getFixupForPointer(const void* object, const void** outData, uint32_t* outLength,
                                  const PTypeFixupContext& context) const {
  // Without a callback the outputs are not written, so the result must be checked before they are
  // read.
  if (!m_getFixup) return PE_NOT_INITIALIZED;
  return m_getFixup(object, outData, outLength, context);
}

PResult PType::resolveFixupForPointer(void** outObject, const void* data, uint32_t length,
                                      const PTypeFixupContext& context) const {
  if (!m_resolveFixup) return PE_NOT_INITIALIZED;
  return m_resolveFixup(outObject, data, length, context);
}

// For a type named "PInt32" the data points at the type's own name, not at a copy, and the length
// is 7 because the terminator counts. The name must stay alive while the data is in use.
PResult PType::GetFixupForTypePointer(const void* object, const void** outData, uint32_t* outLength,
                                      const PTypeFixupContext&) {
  const PType* type = static_cast<const PType*>(object);
  if (!type || !type->m_name) {
    *outData = nullptr;
    *outLength = 0;
    return PE_NOERROR;
  }
  const PClassDescriptor* cls = const_cast<PType*>(type)->asClassDescriptor();
  // A dynamic class is refused before the outputs are written, so they keep their earlier contents
  // here.
  if (cls && cls->isDynamic()) return PE_WRONG_TYPE;
  *outData = type->m_name;
  *outLength = static_cast<uint32_t>(strlen(type->m_name) + 1);
  return PE_NOERROR;
}

// Finds only types registered at the time of the call; every failure returns PE_NOT_FOUND with
// *outObject already null.
PResult PType::ResolveFixupForTypePointer(void** outObject, const void* data, uint32_t length,
                                          const PTypeFixupContext&) {
  *outObject = nullptr;
  if (!data) return PE_NOT_FOUND;
  // The stored name must be terminated inside the stored length (a stored
  // name carries its terminator, so an empty record names nothing).
  const char* name = static_cast<const char*>(data);
  if (length == 0 || memchr(name, 0, length) == nullptr) return PE_NOT_FOUND;
  PType* type = FindType(name);
  if (!type) return PE_NOT_FOUND;
  *outObject = type;
  return PE_NOERROR;
}

PType* PType::GetTypeOfTypes() {
  static PType type("PType", sizeof(PType), alignof(PType), &PType::GetFixupForTypePointer,
                    &PType::ResolveFixupForTypePointer);
  return &type;
}

// The results are dropped on purpose of repetition: registerType refuses a type that is already in
// the table, so a second call changes nothing.
void PType::RegisterBasicTypes() {
  registerType(GetTypeOfTypes());
  registerType(PClassDescriptor::GetClassDescriptor());
  registerType(PTypeDefault<bool>::GetType());
  registerType(PTypeDefault<PChar>::GetType());
  registerType(PTypeDefault<PUInt8>::GetType());
  registerType(PTypeDefault<PInt16>::GetType());
  registerType(PTypeDefault<PUInt16>::GetType());
  registerType(PTypeDefault<PInt32>::GetType());
  registerType(PTypeDefault<PUInt32>::GetType());
  registerType(PTypeDefault<PUInt64>::GetType());
  registerType(PTypeDefault<PInt64>::GetType());
  registerType(PTypeDefault<float>::GetType());
  registerType(PTypeDefault<double>::GetType());
  registerType(PTypeDefault<PQWord>::GetType());
}

// ---------------------------------------------------------------------------
// Basic types

namespace {

// Swaps from both ends towards the middle: 01 02 03 04 becomes 04 03 02 01 after two steps. A
// single byte needs none.
void SwapBytes(void* value, size_t n) {
  unsigned char* p = static_cast<unsigned char*>(value);
  for (size_t i = 0; i < n / 2; ++i) {
    unsigned char t = p[i];
    p[i] = p[n - 1 - i];
    p[n - 1 - i] = t;
  }
}

// The script's number at the top of the stack as a 32-bit integer (the
// bridge's integers are 32 bits; larger values keep their low 32 bits).
bool PopInt32(lua_State* L, int32_t* out) {
  // On an empty stack *out stays unset, so callers may use it only after a true result.
  if (lua_gettop(L) == 0) return false;
  double d = lua_tonumber(L, -1);
  lua_pop(L, 1);
  // Converting a NaN, an infinity or a number beyond the int64_t range would be undefined, so
  // those read as 0. Others lose their fraction and then their high bits: 3000000000 becomes
  // -1294967296, and -1.5 becomes -1.
  int64_t wide = 0;
  if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18) wide = static_cast<int64_t>(d);
  *out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
  return true;
}

bool PopNumber(lua_State* L, double* out) {
  if (lua_gettop(L) == 0) return false;
  *out = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return true;
}

void PushInt32(lua_State* L, int32_t v) {
  // A push does not grow the Lua stack by itself, so room is requested first.
  lua_checkstack(L, 1);
  lua_pushinteger(L, static_cast<lua_Integer>(v));
}

void PushNumber(lua_State* L, double v) {
  lua_checkstack(L, 1);
  lua_pushnumber(L, v);
}

}  // namespace

// NAME becomes the table key, so PQWord is found as "PUInt128", not under its C++ name. The bool
// argument of swapEndianness is ignored: each call reverses the bytes, and a second call restores
// them.
#define KX_BASIC_TYPE_COMMON(T, NAME)                   \
  PTypeDefault<T>::PTypeDefault() : PType(NAME, sizeof(T), alignof(T)) {} \
  PTypeDefault<T>* PTypeDefault<T>::GetType() {         \
    static PTypeDefault<T> type;                        \
    return &type;                                       \
  }                                                     \
  bool PTypeDefault<T>::swapEndianness(void* value, bool) { \
    SwapBytes(value, sizeof(T));                        \
    return true;                                        \
  }

KX_BASIC_TYPE_COMMON(bool, "bool")
KX_BASIC_TYPE_COMMON(PChar, "PChar")
KX_BASIC_TYPE_COMMON(PUInt8, "PUInt8")
KX_BASIC_TYPE_COMMON(PInt16, "PInt16")
KX_BASIC_TYPE_COMMON(PUInt16, "PUInt16")
KX_BASIC_TYPE_COMMON(PInt32, "PInt32")
KX_BASIC_TYPE_COMMON(PUInt32, "PUInt32")
KX_BASIC_TYPE_COMMON(PInt64, "PInt64")
KX_BASIC_TYPE_COMMON(PUInt64, "PUInt64")
KX_BASIC_TYPE_COMMON(float, "float")
KX_BASIC_TYPE_COMMON(double, "double")
KX_BASIC_TYPE_COMMON(PQWord, "PUInt128")
#undef KX_BASIC_TYPE_COMMON

void PTypeDefault<bool>::getValueFromScriptContext(lua_State* L, void* value) {
  // With nothing on the stack the old value is kept. Lua treats only nil and false as false, so
  // the number 0 reads as true.
  if (lua_gettop(L) == 0) return;
  *static_cast<bool*>(value) = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
}
void PTypeDefault<bool>::putValueToScriptContext(lua_State* L, void* value) {
  lua_checkstack(L, 1);
  lua_pushboolean(L, *static_cast<bool*>(value) ? 1 : 0);
}

// Reading pops the value and narrows it to T: 300 read into a PUInt8 gives 44. A PUInt32 of
// 3000000000 is pushed as -1294967296, and reading that back restores 3000000000.
#define KX_INT_SCRIPT(T)                                                       \
  void PTypeDefault<T>::getValueFromScriptContext(lua_State* L, void* value) { \
    int32_t v;                                                                 \
    if (PopInt32(L, &v)) *static_cast<T*>(value) = static_cast<T>(v);          \
  }                                                                            \
  void PTypeDefault<T>::putValueToScriptContext(lua_State* L, void* value) {   \
    PushInt32(L, static_cast<int32_t>(*static_cast<T*>(value)));               \
  }
KX_INT_SCRIPT(PChar)
KX_INT_SCRIPT(PUInt8)
KX_INT_SCRIPT(PInt16)
KX_INT_SCRIPT(PUInt16)
KX_INT_SCRIPT(PInt32)
KX_INT_SCRIPT(PUInt32)
#undef KX_INT_SCRIPT

void PTypeDefault<PInt64>::getValueFromScriptContext(lua_State* L, void* value) {
  int32_t v;
  if (PopInt32(L, &v)) *static_cast<PInt64*>(value) = static_cast<PInt64>(v);
}
void PTypeDefault<PInt64>::putValueToScriptContext(lua_State* L, void* value) {
  // Only the low 32 bits reach the script: 4294967301 is pushed as 5.
  PushInt32(L, static_cast<int32_t>(static_cast<uint32_t>(*static_cast<PInt64*>(value))));
}
void PTypeDefault<PUInt64>::getValueFromScriptContext(lua_State* L, void* value) {
  int32_t v;
  // Widening goes through int64_t, so -1 from the script sets all 64 bits.
  if (PopInt32(L, &v)) *static_cast<PUInt64*>(value) = static_cast<PUInt64>(static_cast<int64_t>(v));
}
void PTypeDefault<PUInt64>::putValueToScriptContext(lua_State* L, void* value) {
  PushInt32(L, static_cast<int32_t>(static_cast<uint32_t>(*static_cast<PUInt64*>(value))));
}
void PTypeDefault<PQWord>::getValueFromScriptContext(lua_State* L, void* value) {
  int32_t v;
  if (PopInt32(L, &v)) {
    PQWord* q = static_cast<PQWord*>(value);
    q->lo = static_cast<uint64_t>(static_cast<int64_t>(v));
    // The sign does not extend into the upper half: -1 fills lo with ones and leaves hi at 0.
    q->hi = 0;
  }
}
void PTypeDefault<PQWord>::putValueToScriptContext(lua_State* L, void* value) {
  PushInt32(L, static_cast<int32_t>(static_cast<uint32_t>(static_cast<PQWord*>(value)->lo)));
}
void PTypeDefault<float>::getValueFromScriptContext(lua_State* L, void* value) {
  double d;
  if (PopNumber(L, &d)) *static_cast<float*>(value) = static_cast<float>(d);
}
void PTypeDefault<float>::putValueToScriptContext(lua_State* L, void* value) {
  PushNumber(L, static_cast<double>(*static_cast<float*>(value)));
}
void PTypeDefault<double>::getValueFromScriptContext(lua_State* L, void* value) {
  double d;
  if (PopNumber(L, &d)) *static_cast<double*>(value) = d;
}
// A double can therefore change on a round trip: 16777217.0 arrives in the script as 16777216.
void PTypeDefault<double>::putValueToScriptContext(lua_State* L, void* value) {
  // The script state works in single precision.
  PushNumber(L, static_cast<double>(static_cast<float>(*static_cast<double*>(value))));
}

// ---------------------------------------------------------------------------
// Namespaces

PNamespace::PNamespace() = default;

PNamespace::~PNamespace() {
  // Tested before the loop and the unlinking below empty the lists; afterwards there would be
  // nothing left to show that lookups have changed.
  if (!m_classes.isEmpty() || !m_children.isEmpty() || m_childLink.isLinked()) PType::NoteRegistryChange();
  // Dynamic classes belong to their namespace; compiled ones are static.
  for (PClassDescriptor* cls : PListRange<PClassDescriptor>(m_classes)) {
    if (cls->isDynamic()) {
      delete cls;
    } else {
      // A compiled class outlives this namespace, so its link must not keep pointing into the
      // dying list.
      cls->m_namespaceLink.unlink();
    }
  }
  m_childLink.unlink();
  m_children.removeAll();
}

PNamespace& PNamespace::GetGlobalNamespace() {
  static PNamespace global;
  return global;
}

// Own classes come first, then child namespaces depth first; the first match wins. Classes without
// a name are skipped.
PClassDescriptor* PNamespace::getClassDescriptor(const char* name) const {
  if (!name) return nullptr;
  for (PClassDescriptor* cls : PListRange<PClassDescriptor>(m_classes))
    if (cls->m_name && strcmp(cls->m_name, name) == 0) return cls;
  for (PNamespace* child : PListRange<PNamespace>(m_children))
    if (PClassDescriptor* found = child->getClassDescriptor(name)) return found;
  return nullptr;
}

void PNamespace::addClass(PClassDescriptor* cls) {
  if (!cls) return;
  // The lookup includes child namespaces, so a name used in a child also blocks adding it to the
  // global namespace.
  PClassDescriptor* existing = getClassDescriptor(cls->m_name);
  if (existing == cls) return;
  if (cls->m_namespaceLink.isLinked()) return;  // already in another list
  if (existing) {
    PTTYCallback::Printf(PLOG_INFO, "A class descriptor with the name \"%s\" already exists in this namespace\n",
                         cls->m_name);
    return;
  }
  // State 1 means initializeClasses is running and 2 that it has finished. A class arriving then
  // may have missed the layout pass, so it is laid out at once.
  if (m_state == 2) {
    PTTYCallback::Printf(PLOG_WARNING, "Adding class '%s' to namespace after initialization\n",
                         cls->getNameOrUnnamed());
    cls->calculateLayoutOffsets();
  } else if (m_state == 1) {
    cls->calculateLayoutOffsets();
  }
  // Read before the insertion, because only the first class hooks this namespace into the global
  // one.
  const bool wasEmpty = m_classes.isEmpty();
  PClassDescriptor* parent = cls->m_parent;
  // A derived class goes right behind its listed parent, while others go to the front. Adding
  // Base, Sub and an unrelated Other gives Other, Base, Sub, so the layout pass meets Base before
  // Sub.
  if (parent && parent->m_namespace == this && parent->m_namespaceLink.isLinked() &&
      getClassDescriptor(parent->m_name) == parent)
    cls->m_namespaceLink.insertAfter(&parent->m_namespaceLink);
  else
    m_classes.pushFront(&cls->m_namespaceLink);
  if (wasEmpty && !isGlobal()) GetGlobalNamespace().m_children.pushFront(&m_childLink);
  PType::NoteRegistryChange();
}

// cls must be in this namespace's own list: the unlink acts on whichever list holds it, but the
// emptiness test looks at this one.
void PNamespace::removeClass(PClassDescriptor* cls) {
  if (!cls || !cls->m_namespaceLink.isLinked()) return;
  cls->m_namespaceLink.unlink();
  if (m_classes.isEmpty() && !isGlobal()) m_childLink.unlink();
  PType::NoteRegistryChange();
}

void PNamespace::initializeClasses() {
  PNamespace& global = GetGlobalNamespace();
  global.m_state = 1;
  // Every listed class is laid out before the first default buffer is requested. Child namespaces
  // are not visited.
  for (PClassDescriptor* cls : PListRange<PClassDescriptor>(global.m_classes)) cls->calculateLayoutOffsets();
  for (PClassDescriptor* cls : PListRange<PClassDescriptor>(global.m_classes)) cls->getDefaultBuffer();
  global.m_state = 2;
}

void PNamespace::terminateClasses() {
  PNamespace& global = GetGlobalNamespace();
  // Takes the front class until none is left, since removal changes the list being walked. State 0
  // then lets later additions wait for the next initializeClasses.
  while (!global.m_classes.isEmpty()) {
    PClassDescriptor* cls = global.m_classes.m_next->owner<PClassDescriptor>();
    global.removeClass(cls);
    cls->m_flags &= ~PClassDescriptor::FlagBound;
  }
  global.m_state = 0;
}
