#pragma once
// Shared pieces of the scripting tests: the engine start-up (with the
// scripting module), two reflected test classes and a few helpers.
#include <lua.hpp>

#include <functional>
#include <string>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Scripting/PScript.h"
#include "TestSink.h"

// A class with every kind of script-visible member.
struct BridgeThing : PBase {
  PUInt32 value = 5;
  float ratio = 0.5f;
  PUInt32 secret = 1;
  PUInt32 locked = 2;
  BridgeThing* other = nullptr;
  PUInt32 twice(PUInt32 x) { return 2 * x + value; }
  static PUInt32 Seven() { return 7; }
  // Starts an update of the running scheduler (answers its result).
  static PInt32 UpdateCurrent();
  // Runs s_hook (native code called from inside a script run); -1 without one.
  static PInt32 RunHook();
  static std::function<PInt32()> s_hook;
  static PUInt32 s_counter;
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

// Derives from BridgeThing: a data member named like a base method, and
// computed members ("pair" gives two values, "one" one value).
struct BridgeChild : BridgeThing {
  PUInt32 twice_ = 0;
  PUInt32 shadow = 3;
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

// Runs `code` in L; answers "" or the error message.
std::string RunLua(lua_State* L, const char* code);
// Compiles `code` into `script` (named `name`); fails the test otherwise.
void CompileOrFail(PScripting::PScript& script, const char* code, const char* name = "test.lua");
// The text of log lines containing `needle`, joined.
std::string LinesWith(RecordingSink& sink, const std::string& needle);

// A script state (base, table, print, require, the namespace) closed at
// the end of the scope.
struct ScriptState {
  ScriptState();
  ~ScriptState();
  lua_State* L;
};
