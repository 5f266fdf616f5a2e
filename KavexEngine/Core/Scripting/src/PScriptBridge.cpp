/*
 * Exposes reflected classes and objects to Lua and copies values from one Lua state to another.
 * Registration installs a namespace object, globals for classes with static members, and the
 * metatable whose handlers serve object handles. A handle pairs an object pointer with a class
 * descriptor, and the handlers walk that class and its parents to find the member a script names.
 * Members with a caller are wrapped in closures that run it, while data goes through the member's
 * or type's own conversion. Registration comes before scripts use handles, because the metatable
 * may otherwise exist without handlers.
 */
#include "Kavex/Scripting/PScriptBridge.h"

#include <cstring>

#include "Kavex/Core/PClassDescriptor.h"

namespace {

// Marks userdata as one of our handles. PrintFunction tests for the same text, so both have to
// change together.
const char kObjectMetatable[] = "KavexObject";
const char kNamespaceMetatable[] = "Kavex";
const char kErrorSource[] = "KavexEngine/Core/Scripting/KavexScripting";

const char* NameOf(const PClassDescriptor* cls) { return cls ? cls->getNameOrUnnamed() : "Unnamed"; }

// The handle at `index`, or null for anything that is not one of ours
// (other userdata, light userdata, the namespace object).
PScriptObject* HandleAt(lua_State* L, int index) {
  return static_cast<PScriptObject*>(luaL_testudata(L, index, kObjectMetatable));
}

// True when the object behind the handle is itself a class descriptor. Such a handle stands for a
// class, and the index handlers then also search the statics of the class it describes.
bool IsClassHandle(const PScriptObject* h) {
  return h->m_classDescriptor && h->m_classDescriptor->isTypeOf(PClassDescriptor::GetClassDescriptor());
}

// The flag selects the downcast, so it must agree with the list the member was found in; the wrong
// one would read m_caller through an unrelated type.
PCaller* CallerOf(PClassMember* member, bool isStatic) {
  if (!member) return nullptr;
  return isStatic ? static_cast<PClassStaticFunction*>(member)->m_caller : static_cast<PClassMethod*>(member)->m_caller;
}

// Reads the member back from the closure's upvalue, as the same PClassMember pointer type that
// PushMemberClosure stored. A member without a caller returns no values to the script.
int CallMember(lua_State* L, bool isStatic) {
  PClassMember* member = static_cast<PClassMember*>(lua_touserdata(L, lua_upvalueindex(1)));
  PCaller* caller = CallerOf(member, isStatic);
  return caller ? caller->call(L) : 0;
}
int MethodClosure(lua_State* L) { return CallMember(L, false); }
int StaticFunctionClosure(lua_State* L) { return CallMember(L, true); }

void PushMemberClosure(lua_State* L, PClassMember* member, bool isStatic) {
  lua_checkstack(L, 2);
  // The closure keeps a bare pointer that Lua does not track, so the member must outlive each
  // closure a script may still hold.
  lua_pushlightuserdata(L, member);
  lua_pushcclosure(L, isStatic ? &StaticFunctionClosure : &MethodClosure, 1);
}

PClassMember* FindInList(const PListLink& list, const char* key) {
  for (PClassMember* m : PListRange<PClassMember>(list))
    if (m->m_name && strcmp(m->m_name, key) == 0) return m;
  return nullptr;
}

// Data-member links point at the PClassDataMember (whose PClassMember part
// does not start the object).
PClassDataMember* FindDataMember(const PClassDescriptor* cls, const char* key) {
  for (; cls; cls = cls->m_parent)
    for (PClassDataMember* m : PListRange<PClassDataMember>(cls->m_dataMembers))
      if (m->m_name && strcmp(m->m_name, key) == 0) return m;
  return nullptr;
}

template <class ListOf>
PClassMember* FindInChain(const PClassDescriptor* cls, const char* key, ListOf list) {
  // Starts at the class itself and moves up, so a member of a derived class hides one of the same
  // name in a parent. A null class finds nothing.
  for (; cls; cls = cls->m_parent)
    if (PClassMember* m = FindInList(list(cls), key)) return m;
  return nullptr;
}
const PListLink& Methods(const PClassDescriptor* c) { return c->m_methods; }
const PListLink& StaticFunctions(const PClassDescriptor* c) { return c->m_staticFunctions; }
const PListLink& StaticData(const PClassDescriptor* c) { return c->m_staticData; }

// Records the error location, then raises. Lua prints a null string argument as "(null)", so
// handlers may pass a null key. The endless loop is not reached; it only lets the function keep
// its noreturn promise.
[[noreturn]] void Raise(lua_State* L, const char* function, int line, const char* format, const char* a,
                        const char* b = nullptr, const char* c = nullptr) {
  PError::setErrorLocation(kErrorSource, line, function);
  luaL_error(L, format, a, b, c);
  for (;;) {
  }  // luaL_error does not return
}

// Looks up a class by name first and the built-in GetTypeOf second, so a class of that name would
// win. Other keys return nothing, which the script sees as nil and not as an error.
int NamespaceIndex(lua_State* L) {
  const char* key = lua_tolstring(L, 2, nullptr);
  if (!key) return 0;
  if (PClassDescriptor* cls = PNamespace::GetGlobalNamespace().getClassDescriptor(key)) {
    PScriptAccessors::PushObject(L, PToBase(cls), PClassDescriptor::GetClassDescriptor());
    return 1;
  }
  if (strcmp(key, "GetTypeOf") == 0) {
    lua_checkstack(L, 1);
    lua_pushcclosure(L, &PScripting::GetTypeOf, 0);
    return 1;
  }
  return 0;
}

// Writes to the namespace object are silently ignored.
int NamespaceNewIndex(lua_State*) { return 0; }

void SetHandler(lua_State* L, const char* key, lua_CFunction f) {
  lua_pushlstring(L, key, strlen(key));
  lua_pushcclosure(L, f, 0);
  // Expects the metatable on top of the stack: after the key and the closure are pushed it sits at
  // -3. The raw write avoids triggering metamethods.
  lua_rawset(L, -3);
}

bool HasStatics(const PClassDescriptor* cls) { return !cls->m_staticFunctions.isEmpty() || !cls->m_staticData.isEmpty(); }

// Pushes the static's value, reading m_address as the address of a pointer or of the value itself,
// depending on FlagPointer. Without a type it pushes nil.
void PushStatic(lua_State* L, PClassStaticData* data) {
  if (!data->m_type) {
    lua_pushnil(L);
    return;
  }
  if (data->m_flags & PClassMember::FlagPointer)
    data->m_type->putPointerToScriptContext(L, static_cast<void**>(data->m_address));
  else
    data->m_type->putValueToScriptContext(L, data->m_address);
}

}  // namespace

PClassStaticData::PClassStaticData(PClassDescriptor* owner, const char* name, PType* type, void* address,
                                   uint32_t flags)
    : PClassMember(owner, name, flags & ~uint32_t(FlagOwnsName)), m_type(type), m_address(address) {
  // The first static of a given name in a class wins; a later one is constructed but not linked,
  // so scripts cannot find it.
  if (owner && m_name && !FindInList(owner->m_staticData, m_name)) owner->m_staticData.pushBack(&m_link);
}

// ---------------------------------------------------------------------------
// Registration

void PScripting::RegisterNamespace(lua_State* L, PNamespace& ns, const char* globalName) {
  lua_checkstack(L, 4);
  // luaL_newmetatable pushes the table whether or not it is new, so the single pop after the block
  // fits both cases. The namespace object is made only the first time per state, and a later call
  // with a different globalName adds no second one.
  if (luaL_newmetatable(L, kNamespaceMetatable)) {
    static const luaL_Reg kNone[] = {{nullptr, nullptr}};
    luaL_setfuncs(L, kNone, 0);
    SetHandler(L, "__index", &NamespaceIndex);
    SetHandler(L, "__newindex", &NamespaceNewIndex);
    // Needs no storage, as the metatable alone gives this userdata its behaviour.
    lua_newuserdata(L, 0);
    luaL_getmetatable(L, kNamespaceMetatable);
    lua_setmetatable(L, -2);
    lua_setglobal(L, globalName ? globalName : "Kavex");
  }
  lua_pop(L, 1);

  for (PClassDescriptor* cls : PListRange<PClassDescriptor>(ns.getClassList())) {
    // Only classes with static members of their own get a global. Others registered in the global
    // namespace are still reachable through the namespace object.
    if (!HasStatics(cls) || !cls->getName()) continue;
    const int top = lua_gettop(L);
    PScriptAccessors::PushObject(L, PToBase(cls), PClassDescriptor::GetClassDescriptor());
    // lua_setglobal pops whatever is on top, so it runs only if the push really added a value.
    if (lua_gettop(L) > top) lua_setglobal(L, cls->getName());
  }

  if (luaL_newmetatable(L, kObjectMetatable)) {
    static const luaL_Reg kNone[] = {{nullptr, nullptr}};
    luaL_setfuncs(L, kNone, 0);
    SetHandler(L, "__index", &IndexHandler);
    SetHandler(L, "__newindex", &NewIndexHandler);
    SetHandler(L, "__eq", &EqualityHandler);
  } else {
    // The core's accessors may have made the metatable first (empty).
    lua_getfield(L, -1, "__index");
    // An existing __index means the handlers were installed by an earlier registration, so they
    // are left alone.
    const bool filled = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!filled) {
      SetHandler(L, "__index", &IndexHandler);
      SetHandler(L, "__newindex", &NewIndexHandler);
      SetHandler(L, "__eq", &EqualityHandler);
    }
  }
  lua_pop(L, 1);
}

void PScripting::RegisterGlobalNamespace(lua_State* L) { RegisterNamespace(L, PNamespace::GetGlobalNamespace(), "Kavex"); }

// Clears the class globals and collects at once, so handles that nothing else refers to are freed
// now. The namespace object and the metatables stay in the state.
void PScripting::UnregisterNamespace(lua_State* L, PNamespace& ns) {
  lua_checkstack(L, 1);
  for (PClassDescriptor* cls : PListRange<PClassDescriptor>(ns.getClassList())) {
    if (!HasStatics(cls) || !cls->getName()) continue;
    lua_pushnil(L);
    lua_setglobal(L, cls->getName());
  }
  lua_gc(L, LUA_GCCOLLECT, 0);
}

void PScripting::UnregisterGlobalNamespace(lua_State* L) { UnregisterNamespace(L, PNamespace::GetGlobalNamespace()); }

// ---------------------------------------------------------------------------
// Handlers

int PScripting::GetTypeOf(lua_State* L) {
  PScriptObject* h = HandleAt(L, 1);
  if (!h) {
    PError::setErrorLocation(kErrorSource, __LINE__, "KavexGetTypeOf");
    return luaL_error(L, "Trying to get type of non user data object");
  }
  // The answer is itself a handle to a class, so scripts can go on to read that class's statics
  // from it.
  PScriptAccessors::PushObject(L, PToBase(h->m_classDescriptor), PClassDescriptor::GetClassDescriptor());
  return 1;
}

// The order of the searches decides which name wins: methods, data members, static functions, the
// class's getInstanceMember hook, then the described class's statics for class handles. Each
// search covers the parents before the next begins, so a parent's method hides a data member of
// the derived class.
int PScripting::IndexHandler(lua_State* L) {
  // A number key is converted to text in place, so 5 is looked up as "5". Other non-string keys
  // give null; they skip the name searches but still reach the hook.
  const char* key = lua_tolstring(L, 2, nullptr);
  PScriptObject* h = HandleAt(L, 1);
  if (!h) Raise(L, "IndexHandler", __LINE__, "Trying to get member '%s' on non user data object", key);
  PClassDescriptor* cls = h->m_classDescriptor;
  if (key) {
    if (PClassMember* m = FindInChain(cls, key, Methods)) {
      lua_settop(L, 1);
      PushMemberClosure(L, m, false);
      return 1;
    }
    if (PClassDataMember* m = FindDataMember(cls, key)) {
      if (m->m_flags & PClassMember::FlagHidden)
        Raise(L, "IndexHandler", __LINE__, "Member '%s' from '%s' is hidden", key, NameOf(cls));
      const int top = lua_gettop(L);
      m->putValueToScriptContext(L, h->m_object);
      // A conversion may push nothing. The handler promises one result, so nil fills in.
      if (lua_gettop(L) == top) lua_pushnil(L);
      return 1;
    }
    if (PClassMember* m = FindInChain(cls, key, StaticFunctions)) {
      PushMemberClosure(L, m, true);
      return 1;
    }
  }
  const int before = lua_gettop(L);
  // A negative count means the hook does not know the key and the search goes on; 0 or 1 is the
  // final answer as it stands.
  const int n = cls ? cls->getInstanceMember(h->m_object, L, key) : -1;
  if (n == 0 || n == 1) return n;
  if (n >= 2) {
    // Several values are packed into one table, since indexing yields a single value. With 2 slots
    // before and 3 values pushed, the top is 5 and the first value is at 5 - 3 + 1 = 3, so slots 3
    // to 5 become entries 1 to 3.
    const int firstValue = lua_gettop(L) - n + 1;
    if (firstValue <= before) return 0;  // the hook claimed values it did not push
    lua_checkstack(L, 4);
    lua_createtable(L, n, 0);
    const int table = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
      lua_pushinteger(L, i);
      lua_pushvalue(L, firstValue + i - 1);
      lua_settable(L, table);
    }
    return 1;
  }
  if (IsClassHandle(h)) {
    PClassDescriptor* described = PFromBase<PClassDescriptor>(h->m_object);
    if (key) {
      if (PClassMember* d = FindInChain(described, key, StaticData)) {
        lua_checkstack(L, 2);
        PushStatic(L, static_cast<PClassStaticData*>(d));
        return 1;
      }
      if (PClassMember* f = FindInChain(described, key, StaticFunctions)) {
        PushMemberClosure(L, f, true);
        return 1;
      }
    }
    Raise(L, "IndexHandler", __LINE__,
          "Cannot access member or method '%s' from '%s' or static data or function from '%s'", key, NameOf(cls),
          NameOf(described));
  }
  Raise(L, "IndexHandler", __LINE__, "Cannot access member or method '%s' from '%s'", key, NameOf(cls));
}

// Only data members, and static data on class handles, can be assigned. Methods and static
// functions are not searched, so writing to one ends in the error at the bottom.
int PScripting::NewIndexHandler(lua_State* L) {
  const char* key = lua_tolstring(L, 2, nullptr);
  // Keep the key text alive while it is off the stack.
  lua_pushvalue(L, 2);
  // The stack goes from (handle, key, value, key) to (key, handle, key, value); removing slot 3
  // leaves the value on top for the conversion.
  lua_insert(L, 1);
  lua_remove(L, 3);  // (key, handle, value)
  PScriptObject* h = HandleAt(L, 2);
  if (!h) Raise(L, "NewIndexHandler", __LINE__, "Trying to set member '%s' on non user data object", key);
  PClassDescriptor* cls = h->m_classDescriptor;
  if (key) {
    if (PClassDataMember* m = FindDataMember(cls, key)) {
      if (m->m_flags & PClassMember::FlagHidden)
        Raise(L, "NewIndexHandler", __LINE__, "Member '%s' from '%s' is hidden", key, NameOf(cls));
      if (m->m_flags & PClassMember::FlagReadOnly)
        Raise(L, "NewIndexHandler", __LINE__, "Class member '%s' from '%s' is read only", key, NameOf(cls));
      m->getValueFromScriptContext(L, h->m_object);
      return 0;
    }
  }
  if (IsClassHandle(h)) {
    PClassDescriptor* described = PFromBase<PClassDescriptor>(h->m_object);
    if (key) {
      if (PClassMember* d = FindInChain(described, key, StaticData)) {
        PClassStaticData* data = static_cast<PClassStaticData*>(d);
        if (data->m_type) {
          if (data->m_flags & PClassMember::FlagPointer)
            data->m_type->getPointerFromScriptContext(L, static_cast<void**>(data->m_address));
          else
            data->m_type->getValueFromScriptContext(L, data->m_address);
        }
        return 0;
      }
    }
    Raise(L, "NewIndexHandler", __LINE__, "Cannot access member '%s' from '%s' or static data from '%s'", key,
          NameOf(cls), NameOf(described));
  }
  Raise(L, "NewIndexHandler", __LINE__, "Cannot access member '%s' from '%s'", key, NameOf(cls));
}

// Handles are equal when they refer to the same object, whatever class each is typed as. Without
// this, two handles made separately for one object would differ, because Lua compares userdata by
// identity.
int PScripting::EqualityHandler(lua_State* L) {
  PScriptObject* a = HandleAt(L, 1);
  PScriptObject* b = HandleAt(L, 2);
  bool equal = false;
  if (!a && !b)
    equal = true;
  else if (a && b)
    equal = a->m_object == b->m_object;
  lua_pushboolean(L, equal ? 1 : 0);
  return 1;
}

// ---------------------------------------------------------------------------
// Copies between states

PResult PScripting::CopyValuesBetweenContexts(lua_State* source, lua_State* destination, int first, int count) {
  if (!source || !destination) return PE_NULL_POINTER;
  if (source == destination || first == 0) return PE_INVALID_ARGUMENT;
  if (count <= 0) return PE_NOERROR;
  if (!lua_checkstack(destination, count + 2)) return PE_UNKNOWN;
  lua_checkstack(source, 2);
  // Negative positions count from the top: with 5 values, -2 becomes 5 - 2 + 1 = 4. Fixing it once
  // keeps first + i valid throughout the loop.
  if (first < 0) first = lua_gettop(source) + first + 1;
  for (int i = 0; i < count; ++i) {
    const int index = first + i;
    if (index <= 0 || index > lua_gettop(source)) continue;
    const int type = lua_type(source, index);
    switch (type) {
      case LUA_TNIL:
        lua_pushnil(destination);
        break;
      case LUA_TBOOLEAN:
        lua_pushboolean(destination, lua_toboolean(source, index));
        break;
      case LUA_TLIGHTUSERDATA:
        lua_pushlightuserdata(destination, lua_touserdata(source, index));
        break;
      case LUA_TNUMBER:
        lua_pushnumber(destination, lua_tonumber(source, index));
        break;
      case LUA_TSTRING: {
        size_t length = 0;
        // The length is passed along, so strings containing zero bytes arrive whole.
        const char* text = lua_tolstring(source, index, &length);
        lua_pushlstring(destination, text, length);
        break;
      }
      case LUA_TUSERDATA: {
        bool ours = false;
        if (lua_getmetatable(source, index)) {
          luaL_getmetatable(source, kObjectMetatable);
          ours = lua_rawequal(source, -1, -2) != 0;
          lua_pop(source, 2);
        }
        if (!ours) {
          PTTYCallback::Printf(PLOG_WARNING, "Unsupported user data being copied between script contexts\n");
          break;
        }
        const PScriptObject* h = static_cast<const PScriptObject*>(lua_touserdata(source, index));
        // Copies the handle, not the object: both states then refer to the same native object,
        // which has to outlive both handles.
        PScriptObject* copy = static_cast<PScriptObject*>(lua_newuserdata(destination, sizeof(PScriptObject)));
        *copy = *h;
        luaL_getmetatable(destination, kObjectMetatable);
        // A destination state may not have the metatable yet. It is created on demand, because
        // HandleAt would not recognise a copy without it.
        if (lua_isnil(destination, -1)) {
          lua_pop(destination, 1);
          PScriptAccessors::EnsureObjectMetatable(destination);
          luaL_getmetatable(destination, kObjectMetatable);
        }
        lua_setmetatable(destination, -2);
        break;
      }
      // Tables, functions and threads belong to their own state and are skipped with a warning.
      default:
        PTTYCallback::Printf(PLOG_WARNING, "Unsupported type being copied between script contexts: '%s'\n",
                             lua_typename(source, type));
        break;
    }
  }
  return PE_NOERROR;
}
