/*
 * Carries reflected values between C++ and Lua and describes the reflection system's own types to
 * itself. Object references travel as small userdata records recognized by a shared metatable,
 * while data members pick the pointer or value form and leave the conversion to their PType. The
 * array helpers work on a table whose stack position they restore after every element, so
 * converters may leave extra values behind. The rest creates descriptors as function-local
 * statics, and the bind functions then add members, methods and callbacks and mark the class as
 * bound.
 */
#include "Kavex/Core/PClassBinding.h"

#include <algorithm>
#include <string>

#include "Kavex/Core/PArray.h"

// ---------------------------------------------------------------------------
// Script accessors

namespace {
const char kObjectMetatable[] = "KavexObject";
}

// luaL_newmetatable() creates the table only when the name is new but pushes one either way, so
// the pop leaves the stack balanced and repeated calls change nothing.
void PScriptAccessors::EnsureObjectMetatable(lua_State* L) {
  lua_checkstack(L, 2);
  luaL_newmetatable(L, kObjectMetatable);
  lua_pop(L, 1);
}

// Null becomes nil rather than a record with a null inside. The record holds only the object and
// class pointers and owns neither: when Lua collects it, the object lives on, so scripts must not
// keep a record longer than its object.
void PScriptAccessors::PushObject(lua_State* L, PBase* object, PClassDescriptor* cls) {
  lua_checkstack(L, 3);
  if (!object) {
    lua_pushnil(L);
    return;
  }
  PScriptObject* record = static_cast<PScriptObject*>(lua_newuserdata(L, sizeof(PScriptObject)));
  record->m_classDescriptor = cls;
  record->m_object = object;
  EnsureObjectMetatable(L);
  luaL_getmetatable(L, kObjectMetatable);
  // The index is -2 because the metatable now lies on top of the new record.
  lua_setmetatable(L, -2);
}

// Only looks at the top value and leaves the stack as it was.
bool PScriptAccessors::TopIsObject(lua_State* L) {
  return lua_gettop(L) > 0 && luaL_testudata(L, -1, kObjectMetatable) != nullptr;
}

// Removes the top value whether or not it is an object. On false `out` keeps its old contents;
// only an empty stack is left untouched.
bool PScriptAccessors::PopObject(lua_State* L, PScriptObject* out) {
  if (lua_gettop(L) == 0) return false;
  void* ud = luaL_testudata(L, -1, kObjectMetatable);
  // Copied before the pop, since Lua may collect the record once it is off the stack.
  if (ud) *out = *static_cast<PScriptObject*>(ud);
  lua_pop(L, 1);
  return ud != nullptr;
}

// A record without a class matches nothing.
bool PScriptAccessors::ClassMatches(const PClassDescriptor* cls, const PClassDescriptor* wanted) {
  return cls && cls->isTypeOf(wanted);
}

PTypeWord PScriptValue<const char*>::Type() { return PMakeTypeWord(PString::GetClassDescriptor(), true); }

const char* PScriptValue<const char*>::Get(lua_State* L) {
  // Popped strings may be collected: keep a copy for the call.
  thread_local std::string copies[8];
  // The copies form a ring of eight per thread. The text from the first call sits in slot 0 and is
  // overwritten by the ninth, so a result holds only until eight more strings have been read on
  // that thread.
  thread_local unsigned next = 0;
  if (lua_gettop(L) == 0) return nullptr;
  // lua_tostring() also accepts numbers, which it converts in place on the stack. Other values
  // give null, which is passed on to the caller.
  const char* text = lua_tostring(L, -1);
  const char* result = nullptr;
  if (text) {
    std::string& slot = copies[next++ % 8];
    slot = text;
    result = slot.c_str();
  }
  lua_pop(L, 1);
  return result;
}

void PScriptValue<const char*>::Push(lua_State* L, const char* v) {
  lua_checkstack(L, 1);
  if (v)
    lua_pushstring(L, v);
  else
    lua_pushnil(L);
}

// ---------------------------------------------------------------------------
// Data members from and to scripts

void PClassDataMember::getValueFromScriptContext(lua_State* L, PBase* object) {
  // Asking with the object lets a dynamic type hook answer, so a member such as m_asset is
  // converted as the class it holds and not as the declared one.
  PType* type = getType(object);
  // Without a type or object nothing is read, and the script's value stays on the stack.
  if (!type || !object) return;
  if (isPointer())
    type->getPointerFromScriptContext(L, reinterpret_cast<void**>(getAddress(object)));
  else
    type->getValueFromScriptContext(L, getAddress(object));
}

void PClassDataMember::putValueToScriptContext(lua_State* L, PBase* object) {
  PType* type = getType(object);
  // Nothing is pushed in this case, so code that expects a value has to compare the stack height,
  // as the array helpers do.
  if (!type || !object) return;
  if (isPointer())
    type->putPointerToScriptContext(L, reinterpret_cast<void**>(getAddress(object)));
  else
    type->putValueToScriptContext(L, getAddress(object));
}

// Builds a Lua table from an array of pointers. Lua counts from 1, so element 0 becomes entry 1.
void PScripting::PutPointerArrayToScriptContext(lua_State* L, uint32_t count, void* first, PType* elementType) {
  lua_checkstack(L, 3);
  // The mask keeps the size hint from turning negative when it is cast to int.
  lua_createtable(L, static_cast<int>(count & 0x7FFFFFFFu), 0);
  const int table = lua_gettop(L);
  void** elements = static_cast<void**>(first);
  for (uint32_t i = 0; i < count && elements && elementType; ++i) {
    elementType->putPointerToScriptContext(L, &elements[i]);
    // A converter may push nothing; the entry is then left out, because storing here would take
    // the table itself off the stack as the value.
    if (lua_gettop(L) > table) lua_rawseti(L, table, static_cast<int>(i + 1));
    lua_settop(L, table);
  }
}

void PScripting::PutValueArrayToScriptContext(lua_State* L, uint32_t count, void* first, PType* elementType) {
  lua_checkstack(L, 3);
  lua_createtable(L, static_cast<int>(count & 0x7FFFFFFFu), 0);
  const int table = lua_gettop(L);
  unsigned char* elements = static_cast<unsigned char*>(first);
  for (uint32_t i = 0; i < count && elements && elementType; ++i) {
    // Values lie m_size bytes apart: with a size of 12, element 2 starts at byte 24. The index is
    // widened first, so the product is not cut to 32 bits.
    elementType->putValueToScriptContext(L, elements + static_cast<size_t>(i) * elementType->m_size);
    if (lua_gettop(L) > table) lua_rawseti(L, table, static_cast<int>(i + 1));
    lua_settop(L, table);
  }
}

// Fills existing elements from the table on top of the stack. The C++ count rules: surplus entries
// are ignored, and missing ones reach the converter as nil. The table stays on the stack for the
// caller to remove.
void PScripting::GetValueArrayFromScriptContext(lua_State* L, uint32_t count, void* first, PType* elementType) {
  if (lua_gettop(L) == 0 || !lua_istable(L, -1) || !first || !elementType) return;
  const int table = lua_gettop(L);
  unsigned char* elements = static_cast<unsigned char*>(first);
  for (uint32_t i = 0; i < count; ++i) {
    lua_checkstack(L, 2);
    lua_rawgeti(L, table, static_cast<int>(i + 1));
    elementType->getValueFromScriptContext(L, elements + static_cast<size_t>(i) * elementType->m_size);
    lua_settop(L, table);  // a reference read leaves a non-object in place
  }
}

// Writes into the elements the array already has and does not resize it. A value that is not a
// table changes no element but is still consumed.
void PClassDataMemberArray::getValueFromScriptContext(lua_State* L, PBase* object) {
  PType* type = getArrayElementType();
  if (!type || !object || lua_gettop(L) == 0) return;
  if (lua_istable(L, -1)) {
    void* start = getArrayStart(object);
    const uint32_t count = getCount(object);
    if (isPointerArray()) {
      // Pointer elements are read one by one through the pointer form.
      const int table = lua_gettop(L);
      void** slots = static_cast<void**>(start);
      for (uint32_t i = 0; i < count && slots; ++i) {
        lua_checkstack(L, 2);
        lua_rawgeti(L, table, static_cast<int>(i + 1));
        type->getPointerFromScriptContext(L, &slots[i]);
        // Brings the table back to the top whatever the converter popped or left, so the next read
        // and the final pop find it there.
        lua_settop(L, table);
      }
    } else {
      PScripting::GetValueArrayFromScriptContext(L, count, start, type);
    }
  }
  // Takes the script's value off the stack in both cases, as GetValueArrayFromScriptContext()
  // leaves it there.
  lua_pop(L, 1);
}

// Leaves exactly one value on the stack: nil without a type or object, otherwise a table, which
// may be empty.
void PClassDataMemberArray::putValueToScriptContext(lua_State* L, PBase* object) {
  PType* type = getArrayElementType();
  if (!type || !object) {
    lua_checkstack(L, 1);
    lua_pushnil(L);
    return;
  }
  if (isPointerArray())
    PScripting::PutPointerArrayToScriptContext(L, getCount(object), getArrayStart(object), type);
  else
    PScripting::PutValueArrayToScriptContext(L, getCount(object), getArrayStart(object), type);
}

// ---------------------------------------------------------------------------
// Reflection classes of the reflection system itself

namespace {

// The root of the class tree: size 0, no parent, nothing to construct. Because constructInstance()
// answers false, the default object is composed instead, which for zero bytes writes nothing.
class PClassDescriptorBase : public PClassDescriptor {
 public:
  PClassDescriptorBase() : PClassDescriptor(&PNamespace::GetGlobalNamespace(), "PBase", 0, 1) {}
  bool constructInstance(void*) override { return false; }
  bool destroyInstance(PBase*) override { return true; }
  void bind() override {}
};

// A zero-sized class still needs buffers with an address. Without a default buffer
// getFallbackObject() would answer null, and without the other two ensureBuffers() would skip the
// validation step. One byte is the smallest array the language allows.
alignas(16) unsigned char s_baseDefault[1];
alignas(16) unsigned char s_baseValidation[1];
alignas(16) unsigned char s_baseWriteMask[1];

}  // namespace

PClassDescriptor* PBase::GetClassDescriptor() {
  static PClassDescriptorBase descriptor;
  return &descriptor;
}

// Hands over the static buffers before the class is marked as bound, so they are in place when a
// derived class asks for its parent's.
void PBase::BindClassDescriptor() {
  PClassDescriptor* d = PBase::GetClassDescriptor();
  d->setDefaultBuffer(s_baseDefault);
  d->setValidationBuffer(s_baseValidation);
  d->setWriteMaskBuffer(s_baseWriteMask);
  d->setBound();
}

PAnnotation* PContainerDetail::NewCountAnnotation() {
  // One per container class; lives for the program like the class.
  static PListLink keepAlive;  // keeps annotations reachable for leak checkers
  // As a write mask, 2147483647 is 0x7FFFFFFF: a copied count keeps its low 31 bits and loses the
  // top one, which matches the masking of counts in copyWithWriteMask().
  auto* a = new PAnnotationWithValue<unsigned int>(&PAnnotationSemantic::s_writeMask,
                                                   PTypeDefault<PUInt32>::GetType(), 0, 2147483647u);
  (void)keepAlive;
  return a;
}

PClassDescriptor* PClassDescriptor::GetClassDescriptor() {
  static PClassDescriptorAbstract<PClassDescriptor> descriptor("PClassDescriptor", PBase::GetClassDescriptor());
  // Declared 16-byte aligned (more than the type's own alignment of 8).
  static const bool aligned = (descriptor.m_alignment = std::max<uint32_t>(descriptor.m_alignment, 16), true);
  (void)aligned;
  return &descriptor;
}

void PClassDescriptor::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // Pointers to classes are stored as class names.
  d->setFixupCallbacks(&PType::GetFixupForTypePointer, &PType::ResolveFixupForTypePointer);
  // Scripts call isTypeOfReference under the name "isTypeOf".
  KX_BIND_METHOD(d, PClassDescriptor, "isTypeOf", isTypeOfReference);
  d->setBound();
}

PClassDescriptor* PClassMember::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PClassMember> descriptor("PClassMember",
                                                                            PBase::GetClassDescriptor());
  return &descriptor;
}

void PClassMember::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // Stored as a pointer, so walks over nested members stop here and do not descend into the owning
  // class.
  static PClassDataMember owner(d, PClassDescriptor::GetClassDescriptor(), "m_classDescriptor",
                                KX_OFFSETOF(PClassMember, m_classDescriptor), PClassMember::FlagPointer);
  static PClassDataMember flags(d, PTypeDefault<PUInt32>::GetType(), "m_flags", KX_OFFSETOF(PClassMember, m_flags), 0);
  d->setBound();
}

PClassDescriptor* PNamespace::GetClassDescriptor() {
  static PClassDescriptorAbstract<PNamespace> descriptor("PNamespace", PBase::GetClassDescriptor());
  // Declared 16-byte aligned (more than the type's own alignment of 8).
  static const bool aligned = (descriptor.m_alignment = std::max<uint32_t>(descriptor.m_alignment, 16), true);
  (void)aligned;
  return &descriptor;
}

void PNamespace::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // Gives scripts an entry point: they fetch the global namespace by this static function and then
  // look classes up by name through the method below.
  KX_BIND_STATIC_FUNCTION(d, "GetGlobalNamespace", &PNamespace::GetGlobalNamespacePointer);
  KX_BIND_METHOD(d, PNamespace, "getClassDescriptor", getClassDescriptor);
  d->setBound();
}

namespace {
// "Kavex::PResult": four bytes that cross the script as PUInt32 does.
class PResultType : public PType {
 public:
  PResultType() : PType("Kavex::PResult", sizeof(PResult), alignof(PResult)) {}
  void getValueFromScriptContext(lua_State* L, void* value) override {
    PTypeDefault<PUInt32>::GetType()->getValueFromScriptContext(L, value);
  }
  void putValueToScriptContext(lua_State* L, void* value) override {
    PTypeDefault<PUInt32>::GetType()->putValueToScriptContext(L, value);
  }
};
}  // namespace

// The name passed in is ignored; callers share one type object.
PType* PUniqueTypeIDGenerator<PResult>::GetTypeID(const char*) {
  static PResultType type;
  return &type;
}

PClassDescriptor* PTypedObject::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PTypedObject> descriptor("PTypedObject", PBase::GetClassDescriptor());
  return &descriptor;
}

bool PTypedObject::ConstructDefaultInstance(void* memory) {
  new (memory) PTypedObject();
  return true;
}

void PTypedObject::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // Object and class are read-only because they belong together: changing one alone would describe
  // the object as a class it is not.
  constexpr uint32_t flags = PClassMember::FlagPointer | PClassMember::FlagReadOnly;
  static PClassDataMember object(d, PBase::GetClassDescriptor(), "m_object", KX_OFFSETOF(PTypedObject, m_object),
                                 flags);
  static PClassDataMember cls(d, PClassDescriptor::GetClassDescriptor(), "m_classDescriptor",
                              KX_OFFSETOF(PTypedObject, m_classDescriptor), flags);
  d->setBound();
}

namespace {

// "PString": a script string converts into an owned copy.
class PStringDescriptor : public PClassDescriptorConcrete<PString> {
 public:
  PStringDescriptor() : PClassDescriptorConcrete<PString>("PString", PBase::GetClassDescriptor()) {}
  void getValueFromScriptContext(lua_State* L, void* value) override {
    // Tests for a real string. lua_isstring() would also accept numbers, which here go to the base
    // class instead.
    if (lua_gettop(L) > 0 && lua_type(L, -1) == LUA_TSTRING) {
      // The text has to be handed over before the pop, after which Lua may collect it.
      static_cast<PString*>(value)->assign(lua_tostring(L, -1));
      lua_pop(L, 1);
      return;
    }
    PClassDescriptorConcrete<PString>::getValueFromScriptContext(L, value);
  }
};

// These three functions give the array member its count, start and external buffer by asking the
// string, so reflection needs no knowledge of how PString stores its text.
uint32_t StringCount(const PBase* object) { return reinterpret_cast<const PString*>(object)->getElementCount(); }
const void* StringStart(const PBase* object) { return reinterpret_cast<const PString*>(object)->getStart(); }
PResult StringExternal(PBase* object, void* storage, uint32_t count) {
  return reinterpret_cast<PString*>(object)->setToExternalBuffer(static_cast<const char*>(storage), count);
}

}  // namespace

PClassDescriptor* PString::GetClassDescriptor() {
  static PStringDescriptor descriptor;
  return &descriptor;
}

void PString::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // The offset 0 is not used to find the characters: since a start function is given,
  // getArrayStart() calls StringStart and does not read a pointer from the object.
  static PClassDataMemberArrayDynamic buffer(d, PTypeDefault<PChar>::GetType(), "m_buffer", 0,
                                             PClassMember::FlagReadOnly, 1, &StringCount, &StringStart,
                                             &StringExternal);
  KX_BIND_METHOD(d, PString, "c_str", c_str);
  d->setBound();
}
