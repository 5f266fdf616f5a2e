#pragma once
// The script bridge: how every reflected class is reached from a Lua state.
//
// Objects travel as the core's handles ({class descriptor, PBase pointer}
// with the registry metatable "KavexObject", PClassBinding.h). Registering a
// namespace in a state adds:
//   - the metatable "KavexObject": __index (methods of the class chain, then
//     data members, then static functions, then the class's computed
//     members, then a class handle's static data and functions),
//     __newindex (data members; a class handle's static data), __eq (same
//     object);
//   - the global namespace object (a zero-size userdata, metatable "Kavex"):
//     Kavex.<ClassName> answers the class handle, Kavex.GetTypeOf(handle)
//     the class of a handle; assignments to it are ignored;
//   - one global per class that has static functions or static data.
// Script errors are raised with luaL_error after recording the location in
// PError's error-location record.
#include <lua.hpp>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PType.h"

// A static variable of a class, reachable from scripts through the class
// handle (Kavex.ClassName.name). Linked at the end of the class's static
// data list unless the name is there already.
class PClassStaticData : public PClassMember {
 public:
  // `flags` may hold PClassMember::FlagPointer: the variable is a pointer
  // to a value of `type`.
  PClassStaticData(PClassDescriptor* owner, const char* name, PType* type, void* address, uint32_t flags = 0);
  PType* m_type;
  void* m_address;
};

namespace PScripting {

// Creates the metatables (once per state), the namespace global and the
// class globals; a second call only sets the class globals again.
void RegisterNamespace(lua_State* L, PNamespace& ns, const char* globalName);
// The global namespace as "Kavex".
void RegisterGlobalNamespace(lua_State* L);
// Sets every class global of the namespace to nil and collects garbage.
void UnregisterNamespace(lua_State* L, PNamespace& ns);
void UnregisterGlobalNamespace(lua_State* L);

// Pushes onto `destination` copies of `count` values of `source` from
// stack index `first`: nil, booleans, numbers, strings, light userdata and
// object handles; tables, functions, threads and foreign userdata are
// logged and skipped. 1 for a null state, 5 for the same state or index 0,
// 9 when the destination stack cannot grow; else 0.
PResult CopyValuesBetweenContexts(lua_State* source, lua_State* destination, int first, int count);

// The C functions behind the metatables (exposed for tests).
int IndexHandler(lua_State* L);
int NewIndexHandler(lua_State* L);
int EqualityHandler(lua_State* L);
int GetTypeOf(lua_State* L);

}  // namespace PScripting
