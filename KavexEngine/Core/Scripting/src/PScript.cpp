/*
 * Compiles Lua text into stored chunks, runs those chunks in Lua states, and lets a script
 * function serve as a method of a native class. Compiling loads the text in a temporary state,
 * dumps the bytecode into the PScript, then runs the chunk once to learn which global functions it
 * defines. Running loads the stored chunk into a state and executes it, so that its functions
 * become globals that can be called by name. Script methods repeat that load and run for each
 * call, normally in a state leased from a scheduler. The loader leaves the compiled function on
 * top of the stack, where the dump and run steps expect it.
 */
#include "Kavex/Scripting/PScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Scripting/PScheduler.h"
#include "Kavex/Scripting/PScriptBridge.h"
#include "Kavex/Scripting/PUtilityScripting.h"
#include "Kavex/Serialization/PStream.h"

namespace PScripting {

namespace {

// Shared by all script methods and not owned here, so it has to be replaced or cleared before the
// scheduler it points to goes away. vcall tries it first; call does not look at it.
PScheduler* s_methodScheduler = nullptr;

// Orders the names for the qsort in GetScriptFunctionNames. A null string counts as empty, because
// strcmp must not be given a null pointer.
int CompareNames(const void* a, const void* b) {
  const char* x = static_cast<const PString*>(a)->c_str();
  const char* y = static_cast<const PString*>(b)->c_str();
  return strcmp(x ? x : "", y ? y : "");
}

// First pass of a dump: adds up the piece sizes and stores nothing. Returning 0 tells lua_dump to
// go on.
int CountingWriter(lua_State*, const void*, size_t size, void* user) {
  *static_cast<size_t*>(user) += size;
  return 0;
}

// Second pass of a dump: appends each piece and moves the write position along. A piece larger
// than the room left stops lua_dump, which hands the -1 back through DumpScript, and CompileText
// then reports PE_UNKNOWN.
int CopyingWriter(lua_State*, const void* piece, size_t size, void* user) {
  PDumpTarget* target = static_cast<PDumpTarget*>(user);
  if (size > target->m_left) return -1;
  memcpy(target->m_write, piece, size);
  target->m_write += size;
  target->m_left -= size;
  return 0;
}

// "load" reads text chunks only: binary chunks are trusted program data
// and never come from script text.
int TextOnlyLoad(lua_State* L) {
  // Pads a short call to three arguments so that slot 3, the mode, exists to be overwritten. The
  // count must not grow past three: Lua's load takes a fourth argument as the environment even
  // when it is nil, so padding further would give the loaded chunk a nil environment.
  if (lua_gettop(L) < 3) lua_settop(L, 3);
  lua_pushliteral(L, "t");
  lua_replace(L, 3);
  // Upvalue 1 is the original load, captured by OpenScriptLibraries. It goes below the arguments,
  // as lua_call expects, and whatever it returns, including nil plus a message on a syntax error,
  // is passed on unchanged.
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// A name below the script folder: relative, without ".." components.
bool IsSafeRelativeName(const char* name) {
  if (!name || !*name) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  // A drive prefix such as "C:" is refused even without a slash after it, since "C:x" is not
  // relative to the script folder either.
  if (((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':') return false;
  const char* part = name;
  // Compares whole components, and tests the last one before stopping at the terminator. In
  // "a/../b" the part starting at index 2 ends at index 4, so its length is 2 and the name is
  // refused; "a..b" is a single component of length 4 and passes.
  for (const char* p = name;; ++p) {
    if (*p == '/' || *p == '\\' || *p == 0) {
      if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
      if (*p == 0) break;
      part = p + 1;
    }
  }
  return true;
}

// Works in a state of its own that is destroyed on each way out, so nothing the chunk does while
// its names are collected reaches a caller's state. A failed load answers PE_CORRUPT_DATA and puts
// the Lua error text in message if one was given.
PResult CompileText(const char* text, PScript& script, const char* chunkName, PString* message) {
  lua_State* L = CreateScriptState(&ScriptHeapAllocator);
  if (!L) return PE_OUT_OF_MEMORY;
  // Without a chunk name the compiled chunk's own name is the loader's "?".
  if (!LoadScriptBuffer(L, text, strlen(text), chunkName, message)) {
    DestroyScriptState(L);
    return PE_CORRUPT_DATA;
  }
  // lua_dump leaves the function on the stack, so the same function can be dumped twice: once to
  // learn the size, once to fill a buffer of exactly that size. A size of 0 allocates nothing and
  // ends in the failure branch below.
  const size_t size = DumpScriptSize(L);
  unsigned char* bytes = size ? static_cast<unsigned char*>(PMemory::Allocate(static_cast<uint32_t>(size), 1)) : nullptr;
  if (!bytes || size > 0x7FFFFFFFu) {
    if (bytes) PMemory::Free(bytes);
    DestroyScriptState(L);
    return PE_OUT_OF_MEMORY;
  }
  PDumpTarget target{bytes, size};
  // The dump has to come before GetScriptFunctionNames, because running the chunk takes the
  // function off the stack. setChunk makes its own copy, which is why the buffer can be freed
  // right after.
  PResult r = DumpScript(L, &target) == 0 ? script.setChunk(bytes, static_cast<uint32_t>(size)) : PE_UNKNOWN;
  PMemory::Free(bytes);
  // A chunk that raises when it runs has compiled all the same: the failure
  // is logged and the compile answers 0 (only running out of memory for the
  // names is reported).
  if (r == PE_NOERROR && GetScriptFunctionNames(L, script.m_functionNames) == PE_OUT_OF_MEMORY) r = PE_OUT_OF_MEMORY;
  DestroyScriptState(L);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// PScript

PScript& PScript::operator=(const PScript& other) {
  if (this == &other) return *this;
  setChunk(other.m_scriptChunk.m_els, other.m_scriptChunk.getCount());
  m_functionNames = other.m_functionNames;
  m_sourceName = other.m_sourceName;
  return *this;
}

// Builds the new array completely before letting go of the old one. Running out of memory
// therefore leaves the current chunk untouched, and bytes may even point into that chunk. A length
// of 0 leaves the script with an empty chunk.
PResult PScript::setChunk(const void* bytes, uint32_t length) {
  PArray<PUInt8> copy;
  if (length) {
    if (copy.resize(length) != PE_NOERROR) return PE_OUT_OF_MEMORY;
    memcpy(copy.m_els, bytes, length);
  }
  m_scriptChunk.destroy();
  m_scriptChunk.m_els = copy.m_els;
  m_scriptChunk.m_count = copy.m_count;
  // The storage now belongs to m_scriptChunk. Clearing the local array keeps it from releasing
  // that storage when it goes out of scope.
  copy.m_els = nullptr;
  copy.m_count = 0;
  return PE_NOERROR;
}

// Answers the index in m_functionNames, or -1 for a null or unknown name. It searches linearly, so
// it does not depend on the names being sorted.
int32_t PScript::findFunction(const char* name) const {
  if (!name) return -1;
  for (uint32_t i = 0; i < m_functionNames.getCount(); ++i) {
    const char* n = m_functionNames[i].c_str();
    if (n == name || (n && strcmp(n, name) == 0)) return static_cast<int32_t>(i);
  }
  return -1;
}

PClassDescriptor* PScript::GetClassDescriptor() {
  static PClassDescriptorConcrete<PScript> descriptor("PScript", PBase::GetClassDescriptor());
  return &descriptor;
}

// The member objects are function-local statics, so they are built on the first call only and live
// as long as the descriptor they attach to. The three members are hidden, which makes the script
// index handlers raise an error when a script names one of them.
void PScript::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMemberKavexArray<PUInt8> chunk(d, "m_scriptChunk", KX_OFFSETOF(PScript, m_scriptChunk),
                                                  PClassMember::FlagHidden, "PArray<PUInt8>");
  static PClassDataMemberKavexArray<PString> names(d, "m_functionNames", KX_OFFSETOF(PScript, m_functionNames),
                                                   PClassMember::FlagHidden, "PArray<PString>");
  static PClassDataMember source(d, PString::GetClassDescriptor(), "m_sourceName", KX_OFFSETOF(PScript, m_sourceName),
                                 PClassMember::FlagHidden);
  d->setBound();
}

// ---------------------------------------------------------------------------
// Loading and running

bool LoadScriptBuffer(lua_State* L, const void* chunk, size_t length, const char* chunkName, PString* message) {
  // On success the compiled function is left on top of the stack for the caller to run, dump or
  // pop; on failure the stack is as it was. A null chunk fails without setting message.
  if (!chunk || !L) return false;
  lua_checkstack(L, 2);
  // The null mode accepts both source text and binary chunks, which is needed because CompileText
  // passes text here and LoadScript passes dumped bytecode.
  if (luaL_loadbufferx(L, static_cast<const char*>(chunk), length, chunkName, nullptr) != LUA_OK) {
    // The error text belongs to Lua and may be collected once popped, so it is copied first.
    if (message) message->assign(lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
  }
  return true;
}

bool LoadScriptString(lua_State* L, const char* text, const char* chunkName) {
  if (!text) return false;
  return LoadScriptBuffer(L, text, strlen(text), chunkName);
}

bool LoadScript(lua_State* L, const PScript& script) {
  return LoadScriptBuffer(L, script.m_scriptChunk.m_els, script.m_scriptChunk.getCount(), script.getSourceName());
}

// Loads and runs the text with no arguments and drops any results. The stack is balanced in both
// outcomes, and a runtime error is logged and not raised into the caller.
bool ExecuteScriptString(lua_State* L, const char* text, const char* chunkName) {
  if (!LoadScriptString(L, text, chunkName)) return false;
  const int code = lua_pcallk(L, 0, 0, 0, 0, nullptr);
  if (code != LUA_OK) {
    PTTYCallback::Printf(PLOG_ERROR, "ExecuteScriptString: lua_pcall failed - error code: %d\n%s\n", code,
                         lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
  }
  return true;
}

// Expects the loaded chunk on top of the stack and consumes it. Use it when the function names are
// already known and only the chunk's effects on the globals are wanted.
PResult RunScriptForRequire(lua_State* L) {
  const int code = lua_pcall(L, 0, 0, 0);
  if (code != LUA_OK) {
    PTTYCallback::Printf(PLOG_ERROR, "RunScriptForRequire: lua_pcall failed - error code: %d\n%s\n", code,
                         lua_tostring(L, -1));
    lua_pop(L, 1);
    return PE_UNKNOWN;
  }
  return PE_NOERROR;
}

// Runs the chunk on top of the stack, then lists the Lua functions found among the globals. The
// walk covers the whole globals table, so functions defined by an earlier chunk in the same state
// are listed too. If the chunk raises, names keeps its former content.
PResult GetScriptFunctionNames(lua_State* L, PArray<PString>& names) {
  const int code = lua_pcall(L, 0, 0, 0);
  if (code != LUA_OK) {
    PTTYCallback::Printf(PLOG_ERROR, "GetScriptFunctionNames: lua_pcall failed - error code: %d\n%s\n", code,
                         lua_tostring(L, -1));
    lua_pop(L, 1);
    return PE_UNKNOWN;
  }
  names.destroy();
  lua_checkstack(L, 3);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    // The key's type is checked before lua_tostring, which would turn a number key into a string
    // in place and confuse lua_next. C functions such as print are left out, so only functions
    // written in Lua remain.
    if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TFUNCTION && !lua_tocfunction(L, -1)) {
      PString name(lua_tostring(L, -2));
      if (names.add(name) != PE_NOERROR) {
        // Drops the value, the key and the globals table, which are the three slots in use inside
        // the loop.
        lua_pop(L, 3);
        return PE_OUT_OF_MEMORY;
      }
    }
    // Removes the value only; lua_next needs the key to find the next entry.
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  // Table order is not defined, so sorting gives the same list for the same set of functions.
  // qsort moves the strings as raw bytes, which works only while a PString holds no pointer into
  // itself.
  if (names.getCount() > 1) qsort(names.m_els, names.getCount(), sizeof(PString), &CompareNames);
  return PE_NOERROR;
}

// Both paths run the chunk exactly once. A script with recorded names is just executed; one
// without any has them collected during the run, so the script passed in may be changed.
PResult LoadAndPrepareScript(lua_State* L, PScript& script) {
  if (!LoadScript(L, script)) return PE_UNKNOWN;
  if (script.m_functionNames.getCount()) return RunScriptForRequire(L);
  return GetScriptFunctionNames(L, script.m_functionNames);
}

// Calls a global function with the object as its one argument and ignores results. If no such
// global exists, nil is called, which Lua turns into an error that is logged and answered with
// PE_UNKNOWN.
PResult CallScriptFunctionWithObject(lua_State* L, const char* function, PBase* object, PClassDescriptor* cls) {
  lua_checkstack(L, 2);
  lua_getglobal(L, function);
  PScriptAccessors::PushObject(L, object, cls);
  const int code = lua_pcall(L, 1, 0, 0);
  if (code != LUA_OK) {
    PTTYCallback::Printf(PLOG_ERROR, "execute: lua_pcall failed - error code: %d\n%s\n", code, lua_tostring(L, -1));
    lua_pop(L, 1);
    return PE_UNKNOWN;
  }
  return PE_NOERROR;
}

size_t DumpScriptSize(lua_State* L) {
  size_t size = 0;
  lua_dump(L, &CountingWriter, &size);
  return size;
}

int DumpScript(lua_State* L, PDumpTarget* target) { return lua_dump(L, &CopyingWriter, target); }

// Compiles the file named by the script's own source name, which must be set beforehand. A name
// that IsSafeRelativeName refuses is answered like a file that is not there.
PResult CompileScriptFile(const char* folder, PScript& script, const char* chunkName, PString* message) {
  const char* name = script.getSourceName();
  if (!IsSafeRelativeName(name)) return PE_FILE_MISSING;
  PStringBuilder path(folder ? folder : "");
  // The two parts are joined without adding a separator, so the folder has to end in one:
  // "scripts/" and "ai/a.lua" give "scripts/ai/a.lua".
  path += name;
  Kavex::PSerialization::PStreamReaderFile file;
  if (!path.c_str() || !file.open(path.c_str())) return PE_FILE_MISSING;
  PArray<PUInt8> bytes;
  const PResult read = file.readToEnd(bytes, 1);
  file.close();
  if (read != PE_NOERROR || !bytes.m_els) return PE_OUT_OF_MEMORY;
  // CompileText measures the text with strlen, so the buffer must end in a zero byte, and a zero
  // byte inside the file would end the text there.
  return CompileText(reinterpret_cast<const char*>(bytes.m_els), script, chunkName, message);
}

// Stores the source name before compiling, so it stays set even if the text does not compile.
// Errors are reported by result code only, as no message string is passed on.
PResult CompileScriptText(const char* text, const char* sourceName, PScript& script) {
  if (!text) return PE_NULL_POINTER;
  if (script.m_sourceName.assign(sourceName) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  return CompileText(text, script, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Script states

void* ScriptHeapAllocator(void*, void* block, size_t, size_t newSize) {
  // Lua asks for a block to be freed by passing a new size of 0 and expects null back. This is
  // handled apart because realloc with size 0 differs between C libraries. Otherwise realloc fits
  // Lua's contract: a null block acts as malloc, and a failed call leaves the old block valid.
  if (newSize == 0) {
    free(block);
    return nullptr;
  }
  return realloc(block, newSize);
}

int ScriptPanicHandler(lua_State* L) {
  const char* message = lua_gettop(L) > 0 ? lua_tostring(L, -1) : nullptr;
  PTTYCallback::Printf(PLOG_INFO, "PANIC: unprotected error in call to Lua API (%s)\n", message ? message : "");
  // When a panic handler returns, Lua aborts the process, so this log line is the last thing it
  // gets to do.
  return 0;
}

// Opens a library that PUtilityScripting knows under the given name and stores it in a global of
// that name. Nothing is returned, so scripts must use the global and not the result of require. An
// unknown name does nothing; an argument that is not a string or number raises.
int RequireFunction(lua_State* L) {
  const char* name = luaL_checklstring(L, 1, nullptr);
  if (lua_CFunction opener = PUtilityScripting::FindLibrary(name)) {
    luaL_requiref(L, name, opener, 1);
    lua_pop(L, 1);
  }
  return 0;
}

int PrintFunction(lua_State* L) {
  char line[512];
  size_t used = 0;
  auto append = [&](const char* format, auto... values) {
    // Once the line is full, further pieces are dropped, the final newline included.
    if (used >= sizeof line - 1) return;
    const int n = snprintf(line + used, sizeof line - used, format, values...);
    // snprintf answers the length it wanted, not the length it wrote, so the count is clamped.
    // With used at 500 there are 12 bytes left; a piece of 20 characters writes 11 plus the
    // terminator, and used becomes 500 + 11 = 511.
    if (n > 0) used += static_cast<size_t>(n) < sizeof line - used ? static_cast<size_t>(n) : sizeof line - 1 - used;
  };
  line[0] = 0;
  const int count = lua_gettop(L);
  lua_checkstack(L, 3);
  for (int i = 1; i <= count; ++i) {
    if (i > 1) append("%s", "\t");
    if (lua_type(L, i) == LUA_TSTRING || lua_type(L, i) == LUA_TNUMBER) {
      lua_pushvalue(L, i);  // converting a copy keeps the argument a number
      append("%s", lua_tostring(L, -1));
      lua_pop(L, 1);
    } else if (lua_isnoneornil(L, i)) {
      append("%s", "nil");
    } else if (lua_isboolean(L, i)) {
      append("%s", lua_toboolean(L, i) ? "true" : "false");
    } else if (lua_isuserdata(L, i)) {
      // luaL_testudata answers null and does not raise on a mismatch, so foreign userdata falls
      // through to the plain address form. The name must match the metatable name used by the
      // bridge.
      if (PScriptObject* h = static_cast<PScriptObject*>(luaL_testudata(L, i, "KavexObject"))) {
        if (h->m_classDescriptor)
          append("%s:%p", h->m_classDescriptor->getNameOrUnnamed(), static_cast<void*>(h->m_object));
        else
          append("userdata:%p", static_cast<void*>(nullptr));
      } else {
        append("userdata:%p", lua_touserdata(L, i));
      }
    } else {
      append("%s:%p", lua_typename(L, lua_type(L, i)), lua_topointer(L, i));
    }
  }
  append("%s", "\n");
  PTTYCallback::Printf(PLOG_INFO, "%s", line);
  return 0;
}

// The base library has to be opened first: it installs the globals that are then removed or
// replaced, and opening it later would bring them back. Other libraries become available only
// through require.
void OpenScriptLibraries(lua_State* L) {
  lua_checkstack(L, 4);
  luaL_requiref(L, "_G", &luaopen_base, 1);
  lua_pop(L, 1);
  luaL_requiref(L, "table", &luaopen_table, 1);
  lua_pop(L, 1);
  // No file access from scripts, and text-only "load".
  lua_pushnil(L);
  lua_setglobal(L, "dofile");
  lua_pushnil(L);
  lua_setglobal(L, "loadfile");
  lua_pushnil(L);
  lua_setglobal(L, "loadstring");
  // The original load is pushed as an upvalue of its replacement. It is then out of reach of
  // scripts by name but still callable from TextOnlyLoad.
  lua_getglobal(L, "load");
  lua_pushcclosure(L, &TextOnlyLoad, 1);
  lua_setglobal(L, "load");
  lua_pushcclosure(L, &PrintFunction, 0);
  lua_setglobal(L, "print");
  lua_pushcclosure(L, &RequireFunction, 0);
  lua_setglobal(L, "require");
}

namespace {
int SetUpScriptState(lua_State* L) {
  OpenScriptLibraries(L);
  RegisterGlobalNamespace(L);
  return 0;
}
}  // namespace

lua_State* CreateScriptState(lua_Alloc allocator) {
  lua_State* L = lua_newstate(allocator, nullptr);
  if (!L) return nullptr;
  // Setup runs inside a protected call because it allocates. An allocation failure then comes back
  // as an error code, and the half-built state is closed; outside a protected call it would reach
  // Lua's panic path.
  lua_pushcfunction(L, &SetUpScriptState);
  if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
    lua_close(L);
    return nullptr;
  }
  return L;
}

// With a null script the answer is a plain state. If the script cannot be loaded or run, the state
// is closed and null is returned, and the log line below reports 0 bytes. A script without
// recorded names gets them filled in here.
lua_State* CreateScriptStateForScript(PScript* script, lua_Alloc allocator) {
  lua_State* L = CreateScriptState(allocator);
  if (L && script) {
    PResult r = PE_UNKNOWN;
    if (LoadScript(L, *script))
      r = script->m_functionNames.getCount() ? RunScriptForRequire(L) : GetScriptFunctionNames(L, script->m_functionNames);
    if (r != PE_NOERROR) {
      lua_close(L);
      L = nullptr;
    }
  }
  PTTYCallback::Printf(PLOG_INFO, "WARNING: Dynamically allocated LUA context of size %d bytes.\n",
                       static_cast<int>(GetScriptMemoryUsage(L)));
  return L;
}

void DestroyScriptState(lua_State* L) {
  if (L) lua_close(L);
}

PResult CollectGarbage(lua_State* L) { return lua_gc(L, LUA_GCCOLLECT, 0) != 0 ? PE_UNKNOWN : PE_NOERROR; }

uint32_t GetScriptMemoryUsage(lua_State* L) {
  if (!L) return 0;
  // Lua reports its memory as whole kilobytes plus a remainder in bytes: 23 and 100 give 23 * 1024
  // + 100 = 23652.
  return static_cast<uint32_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024u + static_cast<uint32_t>(lua_gc(L, LUA_GCCOUNTB, 0));
}

// ---------------------------------------------------------------------------
// Script methods

namespace {

PTypeWord Word(PType* t, bool reference = false) { return PMakeTypeWord(t, reference); }

// Pushes one variadic argument of the given type; false when the type
// cannot travel that way.
bool PushVarArg(lua_State* L, PTypeWord type, PArgumentCursor& cursor) {
  PCallArgument a{};
  auto take = [&] { return cursor.take(&a); };
  lua_checkstack(L, 1);
  if (type == Word(PTypeDefault<bool>::GetType())) {
    take();
    lua_pushboolean(L, a.i != 0);
  } else if (type == Word(PTypeDefault<PChar>::GetType())) {
    take();
    // C passes small integers through variadic calls as int, so each narrow case casts back to its
    // declared width. The low byte 0xFF becomes -1 here and 255 in the unsigned case below.
    lua_pushinteger(L, static_cast<int8_t>(a.i));
  } else if (type == Word(PTypeDefault<PUInt8>::GetType())) {
    take();
    lua_pushinteger(L, static_cast<uint8_t>(a.i));
  } else if (type == Word(PTypeDefault<PInt16>::GetType())) {
    take();
    lua_pushinteger(L, static_cast<int16_t>(a.i));
  } else if (type == Word(PTypeDefault<PUInt16>::GetType())) {
    take();
    lua_pushinteger(L, static_cast<uint16_t>(a.i));
  } else if (type == Word(PTypeDefault<PInt32>::GetType()) || type == Word(PTypeDefault<PQWord>::GetType())) {
    take();
    lua_pushinteger(L, static_cast<int32_t>(a.i));
  } else if (type == Word(PTypeDefault<PUInt32>::GetType())) {
    take();
    // Pushed as a floating-point number so that values above the signed 32-bit range stay
    // positive: 4000000000 arrives as 4000000000.
    lua_pushnumber(L, static_cast<double>(static_cast<uint32_t>(a.i)));
  } else if (type == Word(PTypeDefault<PInt64>::GetType()) || type == Word(PTypeDefault<PUInt64>::GetType())) {
    take();
    // Only the low 32 bits of a 64-bit argument reach the script, read as signed: 0x100000005
    // arrives as 5.
    lua_pushinteger(L, static_cast<int32_t>(static_cast<uint32_t>(a.i)));
  } else if (type == Word(PTypeDefault<float>::GetType()) || type == Word(PTypeDefault<double>::GetType())) {
    take();
    // Both floating-point types are rounded to single precision, so a double argument of 0.1
    // arrives as about 0.100000001.
    lua_pushnumber(L, static_cast<double>(static_cast<float>(a.d)));
  } else if (type == Word(PBase::GetClassDescriptor(), true)) {
    take();
    PScriptAccessors::PushObject(L, static_cast<PBase*>(a.p), PBase::GetClassDescriptor());
  } else {
    return false;
  }
  return true;
}

template <class R>
void Store(PReturnEncapsulatorBase* holder, R value) {
  holder->m_header = 0;
  static_cast<PReturnEncapsulator<R>*>(holder)->m_value = value;
}

// Converts the result on top of the stack by the expected type (popped).
bool StoreResult(lua_State* L, PTypeWord type, PReturnEncapsulatorBase* holder) {
  // Converts without raising: a value that is not numeric gives 0. A script function that returns
  // nothing leaves nil here, so integer results are then 0 and bool is false.
  const lua_Integer i = lua_tointegerx(L, -1, nullptr);
  if (type == Word(PTypeDefault<bool>::GetType())) {
    Store<bool>(holder, lua_toboolean(L, -1) != 0);
  } else if (type == Word(PTypeDefault<PChar>::GetType())) {
    Store<PChar>(holder, static_cast<PChar>(i));
  } else if (type == Word(PTypeDefault<PUInt8>::GetType())) {
    // Integers are cut to the target width and not clamped: 300 stored as PUInt8 becomes 300 - 256
    // = 44.
    Store<PUInt8>(holder, static_cast<PUInt8>(i));
  } else if (type == Word(PTypeDefault<PInt16>::GetType())) {
    Store<PInt16>(holder, static_cast<PInt16>(i));
  } else if (type == Word(PTypeDefault<PUInt16>::GetType())) {
    Store<PUInt16>(holder, static_cast<PUInt16>(i));
  } else if (type == Word(PTypeDefault<PInt32>::GetType())) {
    Store<PInt32>(holder, static_cast<PInt32>(i));
  } else if (type == Word(PTypeDefault<PUInt32>::GetType())) {
    Store<PUInt32>(holder, static_cast<PUInt32>(static_cast<int64_t>(i)));
  } else if (type == Word(PTypeDefault<PInt64>::GetType())) {
    Store<PInt64>(holder, static_cast<PInt64>(static_cast<int32_t>(i)));
  } else if (type == Word(PTypeDefault<PUInt64>::GetType())) {
    // The value is cut to 32 bits and then sign-extended, so -1 from the script becomes
    // 18446744073709551615.
    Store<PUInt64>(holder, static_cast<PUInt64>(static_cast<int64_t>(static_cast<int32_t>(i))));
  } else if (type == Word(PTypeDefault<float>::GetType())) {
    Store<float>(holder, static_cast<float>(lua_tonumberx(L, -1, nullptr)));
  } else if (type == Word(PTypeDefault<double>::GetType())) {
    Store<double>(holder, static_cast<double>(static_cast<float>(lua_tonumberx(L, -1, nullptr))));
  } else if (type == Word(PBase::GetClassDescriptor(), true)) {
    Store<PBase*>(holder, PScriptAccessors::PObjectAccessor<PBase>::GetPointer(L));
    return true;  // the accessor popped the value
  } else {
    PTTYCallback::Printf(PLOG_WARNING, "Unable to get return value context\n");
    lua_pop(L, 1);
    return false;
  }
  lua_pop(L, 1);
  return true;
}

// Loads the method's script into L and runs its chunk; false (logged) on
// failure.
bool PrepareMethodScript(lua_State* L, const PScript* script) {
  // The chunk is loaded and executed anew for each method call, so top-level assignments in the
  // script are repeated each time. On success the stack is back at its former height, and the
  // script's functions can be fetched as globals.
  if (!script || !LoadScript(L, *script)) return false;
  const int code = lua_pcall(L, 0, 0, 0);
  if (code != LUA_OK) {
    PTTYCallback::Printf(PLOG_ERROR, "execute: lua_pcall failed - error code: %d\n%s\n", code, lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
  }
  return true;
}

// Holds at most one scheduler image and gives it back on scope exit, which covers the many early
// returns in call and vcall. It must not be copied, since both copies would release the same
// index.
struct ImageLease {
  PScheduler* scheduler = nullptr;
  uint32_t index = 0;
  lua_State* state = nullptr;
  ~ImageLease() {
    if (scheduler && state) scheduler->releaseImage(index);
  }
  bool takeFrom(PScheduler* s) {
    // A lease that already holds a state keeps it and answers true; a null scheduler just answers
    // false. This lets vcall try two schedulers in a row.
    if (!s || state) return state != nullptr;
    state = s->acquireImage(&index);
    if (state) scheduler = s;
    return state != nullptr;
  }
};

}  // namespace

// Entry from a running script, with the call's arguments on L. It works in a leased state if the
// current scheduler has one and in L itself otherwise. Failures are answered with 0, so the
// calling script sees no result, not an error.
int PClassCallableMethodScript::PCallerScript::call(lua_State* L) {
  PClassCallableMethodScript* m = m_method;
  if (!m || !m->m_entryPoint.c_str()) return 0;
  ImageLease lease;
  lease.takeFrom(PScheduler::GetCurrentScheduler());
  lua_State* S = lease.state ? lease.state : L;
  if (!lua_checkstack(S, 4) || !PrepareMethodScript(S, m->m_script)) return 0;
  // The preparation above pops what it pushes, so this counts just the caller's arguments even
  // when S and L are the same state.
  const int n = lua_gettop(L);
  lua_getglobal(S, m->getEntryPoint());
  if (lua_isnil(S, -1)) {
    lua_pop(S, 1);
    return 0;
  }
  const int before = lua_gettop(S);
  if (S == L) {
    if (!lua_checkstack(L, n + 2)) return 0;
    for (int i = 1; i <= n; ++i) lua_pushvalue(L, i);
  } else if (n > 0) {
    CopyValuesBetweenContexts(L, S, 1, n);
  }
  // Counted from the stack and not taken from n, because the copy skips values it cannot carry.
  // With three arguments of which one is a table, only two are passed, and those after the table
  // move down one place.
  const int arguments = lua_gettop(S) - before;
  const int code = lua_pcall(S, arguments, 1, 0);
  if (code != LUA_OK) {
    PTTYCallback::Printf(PLOG_ERROR, "execute: lua_pcall failed - error code: %d\n%s\n", code, lua_tostring(S, -1));
    lua_pop(S, 1);
    return 0;
  }
  if (S != L) {
    lua_checkstack(L, 2);
    // The result has to be moved to L before the lease ends and the image is given back.
    CopyValuesBetweenContexts(S, L, lua_gettop(S), 1);
  }
  // What lies above the original arguments is the result: 1 normally, or 0 if its type could not
  // be copied between the states.
  return lua_gettop(L) - n;
}

// Entry from native code. On entry the result's m_header holds the address of a list of argument
// type words ended by 0; a missing list fails the call. There is no calling Lua state to fall back
// on, so without a leased image the answer is false.
bool PClassCallableMethodScript::PCallerScript::vcall(PBase* object, PTypeWord expected,
                                                      PReturnEncapsulatorBase* result, PArgumentCursor& arguments) {
  if (!result || !result->m_header || !m_method || !m_method->m_entryPoint.c_str()) return false;
  const PTypeWord* types = reinterpret_cast<const PTypeWord*>(result->m_header);
  ImageLease lease;
  if (!lease.takeFrom(PClassCallableMethodScript::GetScheduler()) && !lease.takeFrom(PScheduler::GetCurrentScheduler()))
    return false;
  lua_State* S = lease.state;
  if (!PrepareMethodScript(S, m_method->m_script)) return false;
  lua_getglobal(S, m_method->getEntryPoint());
  if (lua_isnil(S, -1)) {
    lua_pop(S, 1);
    return false;
  }
  const int function = lua_gettop(S);
  // Typed as the method's own class, so that the script reaches the
  // object's members (typed as PBase it could reach none).
  PClassDescriptor* cls = m_method->m_classDescriptor ? m_method->m_classDescriptor : PBase::GetClassDescriptor();
  PScriptAccessors::PushObject(S, object, cls);
  int position = 0;
  for (const PTypeWord* t = types; *t; ++t) {
    ++position;
    if (!PushVarArg(S, *t, arguments))
      PTTYCallback::Printf(PLOG_WARNING, "Unable to copy argument %d from varargs list to context\n", position);
  }
  // An argument that could not be pushed is left out of the call.
  const int code = lua_pcall(S, lua_gettop(S) - function, 1, 0);
  if (code != LUA_OK) {
    PTTYCallback::Printf(PLOG_ERROR, "execute: lua_pcall failed - error code: %d\n%s\n", code, lua_tostring(S, -1));
    lua_pop(S, 1);
    return false;
  }
  return StoreResult(S, expected, result);
}

// ---------------------------------------------------------------------------
// The method object

PClassCallableMethodScript::PClassCallableMethodScript(PClassDescriptor* owner, const char* name,
                                                       const PScript* script, const char* entryPoint)
    : PClassMethod(owner, nullptr, nullptr), m_script(script) {
  m_nameAsString.assign(name ? name : "");
  m_entryPoint.assign(entryPoint ? entryPoint : "");
  // m_name points into the object's own string, so it can be set only after the assignment above
  // and must precede linkIntoClass, which ignores a method without a name.
  // ConstructDefaultInstance relies on that to build an unlinked object. The script is kept by
  // pointer and must outlive the method.
  m_name = name ? m_nameAsString.c_str() : nullptr;
  linkIntoClass();
  m_caller = &m_callerScript;
}

// Takes the method out of its class's list, which would otherwise keep a link into destroyed
// memory.
PClassCallableMethodScript::~PClassCallableMethodScript() { m_link.unlink(); }

void PClassCallableMethodScript::linkIntoClass() {
  // Without an owner class or a name nothing is linked. If the class already finds a method of
  // this name, that one stays and this one is left out of the list.
  if (m_classDescriptor && m_name && !m_link.isLinked() && !m_classDescriptor->findMethod(m_name))
    m_classDescriptor->m_methods.pushBack(&m_link);
}

// Rebuilds the pointers that lead into the object itself, as they do not hold after loading. The
// order matters: the link is reset first because linkIntoClass skips one that counts as linked,
// and m_name is set before it because the lookup needs the name.
void PClassCallableMethodScript::fixupAfterLoading() {
  m_link.selfLink();
  m_link.m_owner = static_cast<PClassMember*>(this);
  m_name = m_nameAsString.c_str();
  linkIntoClass();
  m_callerScript.m_method = this;
  m_caller = &m_callerScript;
}

// Adds a script method to a class at run time. Null cluster, class or name, a name the class
// already finds, or a failed allocation give null. The object lives in the cluster's instance
// list, so callers must not delete it.
PClassCallableMethodScript* PClassCallableMethodScript::Create(PCluster* cluster, PClassDescriptor* cls,
                                                               const char* name, const PScript* script,
                                                               const char* entryPoint) {
  if (!name || !cluster || !cls || cls->findMethod(name)) return nullptr;
  PInstanceList* list = cluster->allocateInstanceList(1, GetClassDescriptor());
  if (!list || !list->getFirstObject()) return nullptr;
  PBase* slot = list->getFirstObject();
  // The slot holds the class default: construct the method over it.
  return new (static_cast<void*>(slot)) PClassCallableMethodScript(cls, name, script, entryPoint);
}

void PClassCallableMethodScript::SetScheduler(PScheduler* scheduler) { s_methodScheduler = scheduler; }
PScheduler* PClassCallableMethodScript::GetScheduler() { return s_methodScheduler; }

bool PClassCallableMethodScript::ConstructDefaultInstance(void* memory) {
  if (!memory) return false;
  new (memory) PClassCallableMethodScript(nullptr, nullptr, nullptr, nullptr);
  return true;
}

// Runs the fixup on each object of a loaded list. A null list counts as nothing to do, and empty
// slots are skipped.
PResult PClassCallableMethodScript::FixObjectsAfterLoading(PInstanceList* list) {
  if (!list) return PE_NOERROR;
  for (uint32_t i = 0; i < list->getObjectCount(); ++i)
    if (PBase* object = list->getObject(i)) static_cast<PClassCallableMethodScript*>(object)->fixupAfterLoading();
  return PE_NOERROR;
}

PClassDescriptor* PClassCallableMethodScript::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PClassCallableMethodScript> descriptor(
      "PClassCallableMethodScript", PClassMember::GetClassDescriptor());
  return &descriptor;
}

void PClassCallableMethodScript::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember script(d, PScript::GetClassDescriptor(), "m_script",
                                 KX_OFFSETOF(PClassCallableMethodScript, m_script), PClassMember::FlagPointer);
  static PClassDataMember name(d, PString::GetClassDescriptor(), "m_nameAsString",
                               KX_OFFSETOF(PClassCallableMethodScript, m_nameAsString), 0);
  static PClassDataMember entry(d, PString::GetClassDescriptor(), "m_entryPoint",
                                KX_OFFSETOF(PClassCallableMethodScript, m_entryPoint), 0);
  d->setBound();
}

}  // namespace PScripting
