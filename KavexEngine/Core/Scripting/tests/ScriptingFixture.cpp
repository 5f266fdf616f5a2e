/*
 * Binds two reflected test classes, one derived from the other, so that scripts can reach their
 * members, and starts the engine once for the whole test program. A global test environment
 * creates the module objects, initializes the engine and only then binds the classes, base before
 * derived. Plain data is bound by offset, while the derived class also computes members by pushing
 * values on the Lua stack. The helpers run or compile script text and turn the outcome into
 * strings or test failures.
 */
#include "ScriptingFixture.h"

#include <gtest/gtest.h>

#include "Kavex/Core/PEngine.h"
#include "Kavex/Scripting/PScheduler.h"
#include "Kavex/Scripting/PScriptBridge.h"
#include "Kavex/Scripting/PUtilityScripting.h"
#include "Kavex/Serialization/PUtilitySerialization.h"

PUInt32 BridgeThing::s_counter = 11;

PInt32 BridgeThing::UpdateCurrent() {
  PScripting::PScheduler* s = PScripting::PScheduler::GetCurrentScheduler();
  return s ? s->update() : -1;
}

std::function<PInt32()> BridgeThing::s_hook;

// Calling an empty std::function throws, so the hook is tested first.
PInt32 BridgeThing::RunHook() { return s_hook ? s_hook() : -1; }

PClassDescriptor* BridgeThing::GetClassDescriptor() {
  static PClassDescriptorConcrete<BridgeThing> d("TestBridgeThing", PBase::GetClassDescriptor());
  return &d;
}

void BridgeThing::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // The member objects are static: they outlive this call, and a second call does not construct
  // them again.
  static PClassDataMember v(d, PTypeDefault<PUInt32>::GetType(), "value", KX_OFFSETOF(BridgeThing, value), 0);
  static PClassDataMember r(d, PTypeDefault<float>::GetType(), "ratio", KX_OFFSETOF(BridgeThing, ratio), 0);
  static PClassDataMember s(d, PTypeDefault<PUInt32>::GetType(), "secret", KX_OFFSETOF(BridgeThing, secret),
                            PClassMember::FlagHidden);
  static PClassDataMember l(d, PTypeDefault<PUInt32>::GetType(), "locked", KX_OFFSETOF(BridgeThing, locked),
                            PClassMember::FlagReadOnly);
  static PClassDataMember o(d, GetClassDescriptor(), "other", KX_OFFSETOF(BridgeThing, other),
                            PClassMember::FlagPointer);
  KX_BIND_METHOD(d, BridgeThing, "twice", twice);
  KX_BIND_STATIC_FUNCTION(d, "Seven", &BridgeThing::Seven);
  KX_BIND_STATIC_FUNCTION(d, "UpdateCurrent", &BridgeThing::UpdateCurrent);
  KX_BIND_STATIC_FUNCTION(d, "RunHook", &BridgeThing::RunHook);
  static PClassStaticData counter(d, "s_counter", PTypeDefault<PUInt32>::GetType(), &BridgeThing::s_counter);
  d->setBound();
}

namespace {
class ChildDescriptor : public PClassDescriptorConcrete<BridgeChild> {
 public:
  ChildDescriptor() : PClassDescriptorConcrete<BridgeChild>("TestBridgeChild", BridgeThing::GetClassDescriptor()) {}
  // Answers how many values it pushed: for "pair" on a fresh object 2, with 5 pushed before 3; for
  // "one" 1; for a null or other name -1, with the stack untouched.
  int getInstanceMember(PBase* object, lua_State* L, const char* name) override {
    if (!name) return -1;
    BridgeChild* c = PFromBase<BridgeChild>(object);
    if (strcmp(name, "pair") == 0) {
      lua_pushinteger(L, c->value);
      lua_pushinteger(L, c->shadow);
      return 2;
    }
    if (strcmp(name, "one") == 0) {
      lua_pushinteger(L, 1);
      return 1;
    }
    return -1;
  }
};
}  // namespace

PClassDescriptor* BridgeChild::GetClassDescriptor() {
  // The derived descriptor type, not the plain template, is what brings the getInstanceMember
  // override into play.
  static ChildDescriptor d;
  return &d;
}

void BridgeChild::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // Same name as the base class's method: scripts get the method.
  static PClassDataMember t(d, PTypeDefault<PUInt32>::GetType(), "twice", KX_OFFSETOF(BridgeChild, twice_), 0);
  static PClassDataMember s(d, PTypeDefault<PUInt32>::GetType(), "shadow", KX_OFFSETOF(BridgeChild, shadow), 0);
  d->setBound();
}

std::string RunLua(lua_State* L, const char* code) {
  // The chunk runs only if it compiled. Either failure leaves one error value on the stack, and a
  // successful run leaves nothing, since zero results are asked for.
  if (luaL_loadstring(L, code) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
    // The text is copied before the pop, as Lua may free its string afterwards. An error value
    // that is no string or number, as from error({}), gives "?".
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return message;
  }
  return "";
}

void CompileOrFail(PScripting::PScript& script, const char* code, const char* name) {
  ASSERT_EQ(PScripting::CompileScriptText(code, name, script), 0) << code;
}

std::string LinesWith(RecordingSink& sink, const std::string& needle) {
  std::string out;
  for (auto& l : sink.lines())
    if (l.text.find(needle) != std::string::npos) out += l.text;
  return out;
}

ScriptState::ScriptState() : L(PScripting::CreateScriptState(&PScripting::ScriptHeapAllocator)) {}
ScriptState::~ScriptState() { PScripting::DestroyScriptState(L); }

namespace {
class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Module objects in the start-up order: Scripting, then Serialization.
    PScripting::PUtilityScripting::GetModule();
    Kavex::PSerialization::PUtilitySerialization::GetModule();
    PEngine::SetWorkerThreadCount(0);
    ASSERT_EQ(PEngine::Initialize(), 0);
    BridgeThing::BindClassDescriptor();
    BridgeChild::BindClassDescriptor();
    BridgeThing::GetClassDescriptor()->getDefaultBuffer();
    BridgeChild::GetClassDescriptor()->getDefaultBuffer();
  }
  void TearDown() override { PEngine::Terminate(); }
};
// Registered during static initialization, ahead of RUN_ALL_TESTS; googletest owns the object and
// deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
}  // namespace
