#pragma once
// Scripts, script states and methods whose body is a script function.
//
// A PScript holds a compiled chunk (bytecode written by this build's
// lua_dump, or source text), the sorted names of the global Lua functions it
// defines and its source name. Every run loads the chunk again into the
// state that runs it.
//
// Script states open the base and table libraries only (without "dofile"
// and "loadfile"; "load" reads text chunks only), plus the engine's
// "require" (libraries of the engine library list: "math", "bit32",
// "coroutine") and "print" (one line to the engine log at level 2).
#include <lua.hpp>

#include <type_traits>
#include <utility>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PString.h"

class PCluster;

namespace PScripting {

class PScheduler;

class PScript : public PBase {
 public:
  PScript() = default;
  PScript(const PScript& other) { *this = other; }
  PScript& operator=(const PScript& other);
  ~PScript() = default;

  // Index of `name` in m_functionNames (first match), -1 when absent.
  int32_t findFunction(const char* name) const;
  const char* getSourceName() const { return m_sourceName.c_str(); }
  // Replaces the chunk with a copy of the bytes; 13 when out of memory.
  PResult setChunk(const void* bytes, uint32_t length);

  PArray<PUInt8> m_scriptChunk;
  PArray<PString> m_functionNames;
  PString m_sourceName;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

// Loading and running. Loading leaves the chunk's function on the stack; a
// chunk that does not load leaves the loader's message in *message, when
// given.
bool LoadScriptBuffer(lua_State* L, const void* chunk, size_t length, const char* chunkName,
                      PString* message = nullptr);
bool LoadScriptString(lua_State* L, const char* text, const char* chunkName);
bool LoadScript(lua_State* L, const PScript& script);
bool ExecuteScriptString(lua_State* L, const char* text, const char* chunkName);
// Calls the loaded chunk; 9 when it raises an error.
PResult RunScriptForRequire(lua_State* L);
// Calls the loaded chunk and lists the global Lua functions it defined
// (native functions excluded), sorted; 9 when the chunk fails.
PResult GetScriptFunctionNames(lua_State* L, PArray<PString>& names);
PResult LoadAndPrepareScript(lua_State* L, PScript& script);
// Calls the global `function` with the object as its one argument; 9 when
// it raises an error.
PResult CallScriptFunctionWithObject(lua_State* L, const char* function, PBase* object, PClassDescriptor* cls);
// The same with a component, typed by its own component type (any class
// with a component's m_componentType member fits).
template <class C>
  requires std::is_convertible_v<decltype(std::declval<C*>()->m_componentType), PClassDescriptor*>
PResult CallScriptFunctionWithComponent(lua_State* L, const char* function, C* component) {
  return CallScriptFunctionWithObject(L, function, component ? PToBase(component) : nullptr,
                                      component ? component->m_componentType : nullptr);
}
// lua_dump of the function on top of the stack: its size, and a copy into
// {write pointer, bytes left} (the lua_dump result; non-zero when it did not
// fit).
struct PDumpTarget {
  unsigned char* m_write;
  size_t m_left;
};
size_t DumpScriptSize(lua_State* L);
int DumpScript(lua_State* L, PDumpTarget* target);
// Compiles the file `folder` + m_sourceName into the script's chunk and
// function names. 10 when the file cannot be opened or the name is absolute
// or has a ".." component, 6 when the text does not compile, 13 when memory
// runs out. Without `chunkName` the chunk is compiled under no name (Lua's
// messages then say `[string "?"]`); with one the compiled chunk keeps it, so
// that the messages of its compile and of its runs name it ("@NAME" gives
// "NAME:LINE: ..."). On 6, *message (when given) holds Lua's own message.
PResult CompileScriptFile(const char* folder, PScript& script, const char* chunkName = nullptr,
                          PString* message = nullptr);
// Compiles text (no file) the same way; 6 when it does not compile.
PResult CompileScriptText(const char* text, const char* sourceName, PScript& script);

// Script states (their creator closes them with DestroyScriptState).
lua_State* CreateScriptState(lua_Alloc allocator);
lua_State* CreateScriptStateForScript(PScript* script, lua_Alloc allocator);
void DestroyScriptState(lua_State* L);
PResult CollectGarbage(lua_State* L);
uint32_t GetScriptMemoryUsage(lua_State* L);
void* ScriptHeapAllocator(void* user, void* block, size_t oldSize, size_t newSize);
int ScriptPanicHandler(lua_State* L);
// Opens base (without dofile/loadfile) and table, sets "print" and
// "require". Used by script states and execution images alike.
void OpenScriptLibraries(lua_State* L);
int RequireFunction(lua_State* L);
int PrintFunction(lua_State* L);

// A script-callable method whose body is the global function `entryPoint`
// of a script. Scripts call it like a native method (in a fresh execution
// image of the running scheduler when one is free, else in the caller's own
// state); native code calls it through vcall with the argument type words
// in the return holder's pointer word.
class PClassCallableMethodScript : public PClassMethod {
 public:
  class PCallerScript : public PCaller {
   public:
    explicit PCallerScript(PClassCallableMethodScript* method) : m_method(method) {}
    int call(lua_State* L) override;
    bool vcall(PBase* object, PTypeWord expectedReturnType, PReturnEncapsulatorBase* result,
               PArgumentCursor& arguments) override;
    PTypeWord getReturnType() override { return 0; }
    const PTypeWord* getArgumentTypes(uint32_t* count) override {
      if (count) *count = 0;
      return nullptr;
    }
    PClassCallableMethodScript* m_method;
  };

  PClassCallableMethodScript(PClassDescriptor* owner, const char* name, const PScript* script, const char* entryPoint);
  ~PClassCallableMethodScript();
  // Null for a null name, a name the class itself has already, or no room
  // in the cluster.
  static PClassCallableMethodScript* Create(PCluster* cluster, PClassDescriptor* cls, const char* name,
                                            const PScript* script, const char* entryPoint);
  // Images for native calls are taken from this scheduler first.
  static void SetScheduler(PScheduler* scheduler);
  static PScheduler* GetScheduler();

  const PScript* getScript() const { return m_script; }
  const char* getEntryPoint() const { return m_entryPoint.c_str(); }
  void fixupAfterLoading();

  PCallerScript m_callerScript{this};
  const PScript* m_script;
  PString m_nameAsString;
  PString m_entryPoint;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);
  static PResult FixObjectsAfterLoading(PInstanceList* list);

 private:
  void linkIntoClass();
};

}  // namespace PScripting
