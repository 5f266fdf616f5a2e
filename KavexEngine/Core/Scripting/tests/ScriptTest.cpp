// Scripts, script states, "require", "print" and script methods.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Scripting/PScheduler.h"
#include "Kavex/Scripting/PScriptBridge.h"
#include "Kavex/Scripting/PUtilityScripting.h"
#include "ScriptingFixture.h"

using namespace PScripting;

// Names are listed in sorted order, not in order of definition, and findFunction answers with an
// index into that list or -1. b is a number and native is a C function, so neither is listed
// although both are globals.
TEST(Scripts, FunctionNamesAndLoading) {
  PScript script;
  CompileOrFail(script, "function c() end\nfunction a() end\nb = 3\nnative = print\n");
  ASSERT_EQ(script.m_functionNames.getCount(), 2u);
  EXPECT_STREQ(script.m_functionNames[0].c_str(), "a");
  EXPECT_STREQ(script.m_functionNames[1].c_str(), "c");
  EXPECT_EQ(script.findFunction("c"), 1);
  EXPECT_EQ(script.findFunction("b"), -1);
  // The chunk is bytecode of this build and loads as such.
  ASSERT_GT(script.m_scriptChunk.getCount(), 4u);
  EXPECT_EQ(memcmp(script.m_scriptChunk.m_els, LUA_SIGNATURE, 4), 0);
  PScript copy;
  // Assignment copies the bytecode into a block of its own, so the copy does not depend on the
  // source script staying alive.
  copy = script;
  EXPECT_EQ(copy.m_scriptChunk.getCount(), script.m_scriptChunk.getCount());
  EXPECT_NE(copy.m_scriptChunk.m_els, script.m_scriptChunk.m_els);
  EXPECT_STREQ(copy.getSourceName(), "test.lua");

  // The state has already run the chunk when it is returned, so its functions and the global b
  // exist without a further call.
  lua_State* L = CreateScriptStateForScript(&copy, &ScriptHeapAllocator);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(RunLua(L, "assert(type(a) == 'function' and b == 3)"), "");
  DestroyScriptState(L);

  PScript broken;
  EXPECT_EQ(CompileScriptText("function (", "bad.lua", broken), 6);
  // A chunk that raises when it runs still compiles; its names are not
  // gathered, and the failure is logged.
  {
    RecordingSink sink;
    PScript raises;
    EXPECT_EQ(CompileScriptText("function early() end\nerror('at load')", "fails.lua", raises), 0);
    EXPECT_GT(raises.m_scriptChunk.getCount(), 4u);
    EXPECT_EQ(raises.m_functionNames.getCount(), 0u);
    EXPECT_EQ(sink.count("GetScriptFunctionNames: lua_pcall failed - error code: 2\n"), 1u) << LinesWith(sink, "");
  }
  // L is assigned inside the argument so that the new state can still be checked and destroyed
  // after the refused load. A failed load must leave nothing on the stack.
  EXPECT_FALSE(LoadScriptBuffer(L = CreateScriptState(&ScriptHeapAllocator), nullptr, 0, "x"));
  EXPECT_EQ(lua_gettop(L), 0);
  DestroyScriptState(L);
}

// Five of the steps below log one line each, and the table at the end lists them in the same
// order. A step added or moved here needs its row moved too.
TEST(Scripts, FailureMessages) {
  RecordingSink sink;
  ScriptState s;
  EXPECT_FALSE(ExecuteScriptString(s.L, "error('one')", "exec"));
  EXPECT_TRUE(ExecuteScriptString(s.L, "x = 1", "exec"));
  EXPECT_FALSE(ExecuteScriptString(s.L, "x = = 1", "exec"));  // does not load: nothing logged
  // The load leaves the compiled chunk on the stack, where RunScriptForRequire picks it up. The
  // load must succeed first, or there would be nothing to run.
  ASSERT_TRUE(LoadScriptString(s.L, "error('two')", "req"));
  EXPECT_EQ(RunScriptForRequire(s.L), 9);
  PArray<PString> names;
  ASSERT_TRUE(LoadScriptString(s.L, "error('three')", "names"));
  EXPECT_EQ(GetScriptFunctionNames(s.L, names), 9);
  // The handler takes its message from the top of the stack. Called directly like this it simply
  // returns; when Lua itself calls it for an unprotected error, the process is aborted after it
  // returns.
  lua_pushstring(s.L, "four");
  EXPECT_EQ(ScriptPanicHandler(s.L), 0);
  // Clears what the steps above left, so that the later check for an empty stack speaks for
  // CallScriptFunctionWithObject alone.
  lua_settop(s.L, 0);
  BridgeThing object;
  ASSERT_EQ(RunLua(s.L, "function f(o) o.locked = 1 end"), "");
  EXPECT_EQ(CallScriptFunctionWithObject(s.L, "f", &object, BridgeThing::GetClassDescriptor()), 9);
  EXPECT_EQ(lua_gettop(s.L), 0);
  struct Row {
    int level;
    const char* text;
  };
  const Row rows[] = {
      {3, "ExecuteScriptString: lua_pcall failed - error code: 2\n[string \"exec\"]:1: one\n"},
      {3, "RunScriptForRequire: lua_pcall failed - error code: 2\n[string \"req\"]:1: two\n"},
      {3, "GetScriptFunctionNames: lua_pcall failed - error code: 2\n[string \"names\"]:1: three\n"},
      {2, "PANIC: unprotected error in call to Lua API (four)\n"},
      {3, "execute: lua_pcall failed - error code: 2\n"},
  };
  auto lines = sink.lines();
  ASSERT_EQ(lines.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(lines[i].level, rows[i].level) << i;
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
    // The rows can then leave out the part of the message that follows.
    EXPECT_EQ(lines[i].text.rfind(rows[i].text, 0), 0u) << lines[i].text;
  }
  // The row for this line holds just the fixed first part, so the reason of the error is looked
  // for separately.
  EXPECT_NE(lines[4].text.find("is read only"), std::string::npos);
}

// Compiling gives the loader no chunk name: errors of a compiled script
// name its chunk "?", whatever its source name.
TEST(Scripts, CompiledChunksCarryNoName) {
  PScript script;
  CompileOrFail(script, "function f(o)\n  error('boom')\nend\n", "named.lua");
  RecordingSink sink;
  ScriptState s;
  // Loading also runs the chunk, which is what defines f for the call below.
  ASSERT_EQ(LoadAndPrepareScript(s.L, script), 0);
  BridgeThing object;
  EXPECT_EQ(CallScriptFunctionWithObject(s.L, "f", &object, BridgeThing::GetClassDescriptor()), 9);
  // Only the name is lost: the line number 2 is still that of the error call in the source.
  EXPECT_EQ(sink.count("execute: lua_pcall failed - error code: 2\n[string \"?\"]:2: boom\n"), 1u)
      << LinesWith(sink, "");
}

// The results tell three cases apart: 0 for a script that compiles, 6 for a syntax error, and 10
// for a name that is refused or cannot be opened.
TEST(Scripts, CompileFromFileRefusesNamesOutsideTheFolder) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / "kx_scripts_test";
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "sub" / "ok.lua") << "function f() return 1 end\n";
  std::ofstream(folder / "bad.lua") << "function (\n";
  std::ofstream(folder / "raises.lua") << "function f() end\nerror('at load')\n";
  // The prefix ends with a slash so that a relative name can follow it directly.
  const std::string prefix = folder.string() + "/";
  struct Row {
    const char* name;
    PResult expected;
  };
  // Row stores just the pointer, so the string needs a variable that outlives the loop below.
  const std::string absolute = (folder / "sub" / "ok.lua").string();
  // "sub/../sub/ok.lua" leads to a file that exists and compiles, so its 10 comes from the ".." in
  // the name and not from a missing file. A name is refused even when the path would end up back
  // inside the folder.
  for (Row r : {Row{"sub/ok.lua", 0}, Row{"bad.lua", 6}, Row{"raises.lua", 0}, Row{"missing.lua", 10},
                Row{absolute.c_str(), 10},
                Row{"sub/../sub/ok.lua", 10}, Row{"..", 10}, Row{"sub\\..\\bad.lua", 10}, Row{"", 10}}) {
    PScript script;
    // The file to compile is taken from the script's own source name, so it has to be set before
    // the call.
    script.m_sourceName = r.name;
    EXPECT_EQ(CompileScriptFile(prefix.c_str(), script), r.expected) << r.name;
    if (r.expected == 0) {
      // A chunk that raised before its functions were listed has none.
      EXPECT_EQ(script.findFunction("f"), strcmp(r.name, "raises.lua") == 0 ? -1 : 0) << r.name;
    }
  }
  fs::remove_all(folder);
}

TEST(Scripts, StatesOpenOnlyBaseAndTable) {
  ScriptState s;
  struct Row {
    const char* code;
    bool ok;
  };
  // The rows share one state, so their order matters: the row that finds math, bit32 and coroutine
  // absent has to come before those that load them. A library is delivered as a global, and
  // require itself returns nil, as it does for an unknown name; leaving out the name raises.
  const Row rows[] = {
      {"assert(type(table.insert) == 'function')", true},
      {"assert(dofile == nil and loadfile == nil and loadstring == nil)", true},
      {"assert(string == nil and io == nil and os == nil and debug == nil and package == nil)", true},
      {"assert(math == nil and bit32 == nil and coroutine == nil)", true},
      {"assert(load('return 1')() == 1)", true},
      // Binary chunks never come from script text.
      {"assert(load('\\27Lua') == nil)", true},
      {"local r = require('nonexistent'); assert(r == nil)", true},
      {"local r = require('math'); assert(r == nil and math.floor(2.5) == 2)", true},
      {"require('bit32'); require('coroutine'); assert(bit32.band(6, 3) == 2 and coroutine.create)", true},
      {"require()", false},
  };
  // RunLua returns the error text, so an empty string means success.
  for (const Row& r : rows) EXPECT_EQ(RunLua(s.L, r.code).empty(), r.ok) << r.code;

  // A second registration of the same name: "require" finds the first.
  EXPECT_EQ(PUtilityScripting::RegisterLibrary("math", &luaopen_table), 0);
  // A new state is needed because s already has math. Had the second registration won,
  // luaopen_table would have been run for "math" and math.floor would not be there.
  ScriptState t;
  EXPECT_EQ(RunLua(t.L, "require('math'); assert(math.floor)"), "");

  // No block for the longer list: 13, the list as it was.
  {
    // The injected failure is limited to this block, so the lookups after it run under normal
    // conditions.
    PFailingAllocations failing(0);
    EXPECT_EQ(PUtilityScripting::RegisterLibrary("unlisted", &luaopen_table), 13);
  }
  EXPECT_EQ(PUtilityScripting::FindLibrary("unlisted"), nullptr);
  EXPECT_EQ(PUtilityScripting::FindLibrary("bit32"), &luaopen_bit32);
}

TEST(Scripts, PrintWritesOneLine) {
  RecordingSink sink;
  ScriptState s;
  BridgeThing object;
  PScriptAccessors::PushObject(s.L, &object, BridgeThing::GetClassDescriptor());
  lua_setglobal(s.L, "obj");
  ASSERT_EQ(RunLua(s.L, "print(1, nil, true, obj, 'text', 2.5)"), "");
  char expected[128];
  // The expected line is built with the same %p, since the way an address is written differs
  // between platforms.
  snprintf(expected, sizeof expected, "1\tnil\ttrue\tTestBridgeThing:%p\ttext\t2.5\n", static_cast<void*>(&object));
  auto lines = sink.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, expected);
  EXPECT_EQ(lines[0].level, 2);
  sink.clear();
  EXPECT_NE(RunLua(s.L, "print(string.rep)").find("attempt to index global 'string' (a nil value)"), std::string::npos);
  // Uncut, the line would have 400 * 3 letters, 399 tabs and a line end, 1600 characters in all.
  // It still has to arrive as one line.
  ASSERT_EQ(RunLua(s.L, "local t = {} for i = 1, 400 do t[i] = 'abc' end print(table.unpack(t))"), "");
  ASSERT_EQ(sink.lines().size(), 1u);
  EXPECT_EQ(sink.lines()[0].text.size(), 511u);  // cut at the line buffer
}

namespace {

// A script-implemented method on BridgeThing: doubles the argument and
// adds the object's value.
const char kMethodScript[] = R"(
  counter = 0
  function scripted(self, x)
    counter = counter + 1
    if x == nil then return self.value end
    return self.value + 2 * x
  end
  function names(self, b, c, f, w, o)
    local ok = b == true and c == -1 and f > 0.0999 and f < 0.1001 and w == 0x2345 and o == self
    return ok and 1 or 0
  end
  function echo(self) return self end
  function boom(self) error('method failed') end
)";

}  // namespace

// Follows script methods from their place in the class's list through calls from Lua, with and
// without a running scheduler, to native calls through vcall. The script's results are built from
// object.value, so each expected number shows which argument arrived.
TEST(ScriptMethods, CalledFromScriptsAndNativeCode) {
  RecordingSink sink;
  PScript script;
  CompileOrFail(script, kMethodScript, "method.lua");
  PClassDescriptor* cls = BridgeThing::GetClassDescriptor();
  // Constructing the method puts it into the class's list, where both findMethod and
  // obj:scripted() in a script find it.
  PClassCallableMethodScript method(cls, "scripted", &script, "scripted");
  PClassCallableMethodScript boom(cls, "boom", &script, "boom");
  // A second method of the same name stays outside the class's list.
  PClassCallableMethodScript again(cls, "scripted", &script, "names");
  EXPECT_FALSE(again.m_link.isLinked());
  EXPECT_EQ(cls->findMethod("scripted"), &method);
  // The same name on a derived class is found first there.
  PClassCallableMethodScript derived(BridgeChild::GetClassDescriptor(), "scripted", &script, "names");
  EXPECT_TRUE(derived.m_link.isLinked());

  // Made in a cluster: the class's own name is refused, a base's is overridden.
  {
    // The cluster owns the methods made in it. The inner scope ends its life early, so that the
    // lookup after the scope can show the method leaving the class's list.
    PCluster cluster;
    EXPECT_EQ(PClassCallableMethodScript::Create(&cluster, cls, "scripted", &script, "scripted"), nullptr);
    EXPECT_EQ(PClassCallableMethodScript::Create(&cluster, cls, nullptr, &script, "scripted"), nullptr);
    PClassCallableMethodScript* made =
        PClassCallableMethodScript::Create(&cluster, BridgeChild::GetClassDescriptor(), "made", &script, "scripted");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(BridgeChild::GetClassDescriptor()->findMethod("made"), made);
    EXPECT_STREQ(made->getEntryPoint(), "scripted");
    // As after loading: the link and the caller are set up again.
    made->m_link.unlink();
    made->fixupAfterLoading();
    EXPECT_EQ(BridgeChild::GetClassDescriptor()->findMethod("made"), made);
  }
  // The method went with its cluster.
  EXPECT_EQ(BridgeChild::GetClassDescriptor()->findMethod("made"), nullptr);

  BridgeThing object;
  object.value = 3;
  {
    // No scheduler running: the call runs in the caller's own state and
    // leaves the chunk's globals there.
    ScriptState s;
    PScriptAccessors::PushObject(s.L, &object, cls);
    lua_setglobal(s.L, "obj");
    // With a value of 3, scripted(4) gives 3 + 2 * 4 = 11. Without an argument x is nil and the
    // value itself comes back.
    ASSERT_EQ(RunLua(s.L, "r = obj:scripted(4); r2 = obj:scripted()"), "");
    lua_getglobal(s.L, "r");
    EXPECT_EQ(lua_tointeger(s.L, -1), 11);
    lua_getglobal(s.L, "r2");
    EXPECT_EQ(lua_tointeger(s.L, -1), 3);
    lua_getglobal(s.L, "counter");
    EXPECT_EQ(lua_tointeger(s.L, -1), 1);  // the chunk ran again for each call
    lua_settop(s.L, 0);
    // The error stays inside the method: it is logged, and the calling script goes on without an
    // error of its own.
    ASSERT_EQ(RunLua(s.L, "r3 = obj:boom()"), "");
    EXPECT_EQ(sink.count("execute: lua_pcall failed - error code: 2\n"), 1u);
  }

  // Inside a scheduler run the call gets an image of its own.
  PScheduler scheduler;
  // Two images are needed at the same time, one for go and one for the method it calls.
  ASSERT_EQ(scheduler.initialize(96 * 1024, 2, 0), 0);
  PScript caller;
  // The assert checks the separation from the caller's side: the method's chunk sets counter, but
  // in another image, so it is still nil here. The printed result is 3 + 2 * 5 = 13.
  CompileOrFail(caller, "function go(obj) result = obj:scripted(5); assert(counter == nil); print('got', result) end",
                "caller.lua");
  ASSERT_EQ(scheduler.addScript(&caller, &object, cls, "go"), 0);
  sink.clear();
  ASSERT_EQ(scheduler.update(), 0);
  EXPECT_EQ(sink.count("got\t13\n"), 1u) << LinesWith(sink, "");
  EXPECT_EQ(scheduler.getImagesInUse(), 0u);

  // Native calls: argument types in the holder's pointer word, values from
  // the cursor; they need an image.
  PClassCallableMethodScript::SetScheduler(&scheduler);
  // The list of argument types ends with a 0 word.
  PTypeWord types[] = {PMakeTypeWord(PTypeDefault<PUInt32>::GetType(), false), 0};
  PCallArgument argument;
  argument.i = 6;
  PArgumentCursor cursor(&argument, 1);
  PReturnEncapsulator<PInt32> out;
  // On the way in, m_header carries the address of the type list; on the way out the call has set
  // it to 0. A holder therefore needs it set again before each further call.
  out.m_header = reinterpret_cast<uintptr_t>(types);
  const PTypeWord int32 = PMakeTypeWord(PTypeDefault<PInt32>::GetType(), false);
  EXPECT_TRUE(method.m_caller->vcall(&object, int32, &out, cursor));
  // 3 + 2 * 6, with the 6 read through the cursor as an unsigned integer.
  EXPECT_EQ(out.m_value, 15);
  EXPECT_EQ(out.m_header, 0u);

  // One word for each parameter of names after self, in the same order as the values below. A
  // mismatch would make the call read a value from the wrong member of PCallArgument.
  PTypeWord mixed[] = {PMakeTypeWord(PTypeDefault<bool>::GetType(), false),
                       PMakeTypeWord(PTypeDefault<PChar>::GetType(), false),
                       PMakeTypeWord(PTypeDefault<float>::GetType(), false),
                       PMakeTypeWord(PTypeDefault<PUInt16>::GetType(), false),
                       PMakeTypeWord(PBase::GetClassDescriptor(), true), 0};
  PCallArgument values[5];
  // Integers arrive wider than their type and are cut to it: 0x1FF keeps 0xFF, which is -1 as a
  // signed byte, and 0x12345 keeps 0x2345. The float travels as a double, as in C varargs, and
  // loses precision when narrowed, so the script compares it with a range around 0.1.
  values[0].i = 1;
  values[1].i = 0x1FF;  // low byte, signed: -1
  values[2].d = 0.1;
  values[3].i = 0x12345;
  // The type list says PBase, yet the script must get a value that compares equal to self.
  values[4].p = &object;
  PArgumentCursor many(values, 5);
  PClassCallableMethodScript names(cls, "names", &script, "names");
  PReturnEncapsulator<PInt32> check;
  check.m_header = reinterpret_cast<uintptr_t>(mixed);
  EXPECT_TRUE(names.m_caller->vcall(&object, int32, &check, many));
  // The script returns 1 only if every one of its comparisons holds, so one wrong argument gives
  // 0.
  EXPECT_EQ(check.m_value, 1);

  PClassCallableMethodScript echo(cls, "echo", &script, "echo");
  // The first word is a type that cannot be passed and the second ends the list. The same array
  // therefore also serves as an empty list when the pointer starts at its second word.
  PTypeWord noArguments[] = {PMakeTypeWord(PString::GetClassDescriptor(), true), 0};
  PReturnEncapsulator<PBase*> self;
  self.m_header = reinterpret_cast<uintptr_t>(noArguments);
  PArgumentCursor empty(nullptr, 0);
  sink.clear();
  // An argument type that cannot travel: logged and left out.
  EXPECT_TRUE(echo.m_caller->vcall(&object, PMakeTypeWord(PBase::GetClassDescriptor(), true), &self, empty));
  EXPECT_EQ(self.m_value, &object);
  EXPECT_EQ(sink.count("Unable to copy argument 1 from varargs list to context\n"), 1u);
  // Starts at the end word, so this call has no arguments and can fail on its return value alone.
  self.m_header = reinterpret_cast<uintptr_t>(noArguments + 1);
  // echo hands back the object itself, which is no PString, so the call answers false although the
  // script ran without an error.
  EXPECT_FALSE(echo.m_caller->vcall(&object, PMakeTypeWord(PString::GetClassDescriptor(), true), &self, empty));
  EXPECT_EQ(sink.count("Unable to get return value context\n"), 1u);

  PReturnEncapsulator<PInt32> none;
  EXPECT_FALSE(method.m_caller->vcall(&object, int32, &none, cursor));  // no type list
  // The scheduler pointer is static while the scheduler is local to this test, so it must be
  // cleared before the test ends. That also sets up the last case, where no scheduler can supply
  // an image.
  PClassCallableMethodScript::SetScheduler(nullptr);
  // The first cursor has already moved past its one argument, so the call gets a new one. The
  // header is set again for the same reason, which leaves the absent image as the cause of the
  // failure.
  PArgumentCursor again6(&argument, 1);
  out.m_header = reinterpret_cast<uintptr_t>(types);
  EXPECT_FALSE(method.m_caller->vcall(&object, int32, &out, again6));  // no image anywhere
}

// The module is shared by the whole process, so after ending it the test must initialise it again,
// or later states could not require any library.
TEST(ScriptingModule, LibraryListFollowsTheModule) {
  PUtilityScripting& module = PUtilityScripting::GetModule();
  EXPECT_STREQ(module.m_name, "Scripting");
  EXPECT_EQ(module.m_order, 255u);
  // Constructed before "Serialization": initialised after it.
  std::string order;
  // Each name is followed by a space, so the search below succeeds only if the two modules stand
  // directly next to each other in the list.
  for (PUtility* u = PUtility::s_utilityList; u; u = u->m_next) order += std::string(u->m_name) + " ";
  EXPECT_NE(order.find("Serialization Scripting "), std::string::npos) << order;
  EXPECT_TRUE(PScript::GetClassDescriptor()->isBound());
  EXPECT_TRUE(PScheduler::GetClassDescriptor()->isBound());

  ASSERT_EQ(module.terminate(), 0);
  EXPECT_EQ(PUtilityScripting::GetLibraryCount(), 0u);
  {
    // This state is made while the list is empty. require finds no entry and the global stays nil,
    // but no error is raised.
    ScriptState s;
    EXPECT_EQ(RunLua(s.L, "require('coroutine'); assert(coroutine == nil)"), "");
  }
  ASSERT_EQ(module.initialize(), 0);
  // The count is 3 even if another test registered a second "math" before, because terminate
  // emptied the list first.
  EXPECT_EQ(PUtilityScripting::GetLibraryCount(), 3u);
  ScriptState s;
  EXPECT_EQ(RunLua(s.L, "require('coroutine'); assert(type(coroutine.wrap) == 'function')"), "");
  // Scripts see the scheduler's statics through its class global.
  EXPECT_EQ(RunLua(s.L, "assert(PScheduler.GetCurrentScheduler() == nil and PScheduler.GetCurrentScript() == nil)"), "");
}
