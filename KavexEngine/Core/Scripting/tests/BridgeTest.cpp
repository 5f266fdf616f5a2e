// The script bridge: lookups, errors, equality, copies between states and
// the array transfers of the reflection.
#include <gtest/gtest.h>

#include "Kavex/Core/PArray.h"
#include "Kavex/Scripting/PScriptBridge.h"
#include "ScriptingFixture.h"

using namespace PScripting;

namespace {

void SetGlobalObject(lua_State* L, const char* name, PBase* object, PClassDescriptor* cls) {
  PScriptAccessors::PushObject(L, object, cls);
  lua_setglobal(L, name);
}

double GlobalNumber(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  double v = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return v;
}

}  // namespace

TEST(ScriptBridge, MembersMethodsAndStatics) {
  ScriptState s;
  BridgeChild child;
  child.value = 4;
  BridgeThing target;
  child.other = &target;
  SetGlobalObject(s.L, "obj", &child, BridgeChild::GetClassDescriptor());
  ASSERT_EQ(RunLua(s.L, R"(
    v = obj.value
    r = obj.ratio
    -- "twice" is a base-class method and a data member of the class: the method wins
    t = obj:twice(10)
    obj.value = 9
    obj.ratio = 0.25
    after = obj.value
    o = obj.other.value
    seven = obj.Seven()
    cls = Kavex.TestBridgeThing
    seven2 = cls.Seven()
    counter = TestBridgeThing.s_counter
    TestBridgeThing.s_counter = 12
    pair = obj.pair
    p1, p2 = pair[1], pair[2]
    one = obj.one
    Kavex.ignored = 5
    nothing = Kavex.NoSuchClass
    typename = Kavex.GetTypeOf(obj)
    same = Kavex.GetTypeOf(obj) == Kavex.TestBridgeChild
  )"), "");
  EXPECT_EQ(GlobalNumber(s.L, "v"), 4);
  EXPECT_EQ(GlobalNumber(s.L, "r"), 0.5);
  EXPECT_EQ(GlobalNumber(s.L, "t"), 24);
  EXPECT_EQ(child.value, 9u);
  EXPECT_EQ(child.ratio, 0.25f);
  EXPECT_EQ(child.twice_, 0u);
  EXPECT_EQ(GlobalNumber(s.L, "o"), 5);
  EXPECT_EQ(GlobalNumber(s.L, "seven"), 7);
  EXPECT_EQ(GlobalNumber(s.L, "seven2"), 7);
  EXPECT_EQ(GlobalNumber(s.L, "counter"), 11);
  EXPECT_EQ(BridgeThing::s_counter, 12u);
  BridgeThing::s_counter = 11;
  EXPECT_EQ(GlobalNumber(s.L, "p1"), 9);
  EXPECT_EQ(GlobalNumber(s.L, "p2"), 3);
  EXPECT_EQ(GlobalNumber(s.L, "one"), 1);
  lua_getglobal(s.L, "nothing");
  EXPECT_TRUE(lua_isnil(s.L, -1));
  lua_getglobal(s.L, "same");
  EXPECT_TRUE(lua_toboolean(s.L, -1));
  lua_settop(s.L, 0);
  // Only classes with statics get a global of their own.
  lua_getglobal(s.L, "TestBridgeChild");
  EXPECT_TRUE(lua_isnil(s.L, -1));
  lua_pop(s.L, 1);
}

TEST(ScriptBridge, ErrorTexts) {
  ScriptState s;
  BridgeChild child;
  BridgeThing base;
  SetGlobalObject(s.L, "obj", &child, BridgeChild::GetClassDescriptor());
  SetGlobalObject(s.L, "base", &base, BridgeThing::GetClassDescriptor());
  struct Row {
    const char* code;
    const char* message;
  };
  const Row rows[] = {
      {"local x = obj.missing", "Cannot access member or method 'missing' from 'TestBridgeChild'"},
      {"local x = obj.secret", "Member 'secret' from 'TestBridgeChild' is hidden"},
      {"obj.secret = 1", "Member 'secret' from 'TestBridgeChild' is hidden"},
      {"obj.locked = 1", "Class member 'locked' from 'TestBridgeChild' is read only"},
      {"obj.nothing = 1", "Cannot access member 'nothing' from 'TestBridgeChild'"},
      {"base.twice = 1", "Cannot access member 'twice' from 'TestBridgeThing'"},
      {"local x = Kavex.TestBridgeThing.nope",
       "Cannot access member or method 'nope' from 'PClassDescriptor' or static data or function from "
       "'TestBridgeThing'"},
      {"Kavex.TestBridgeThing.nope = 1",
       "Cannot access member 'nope' from 'PClassDescriptor' or static data from 'TestBridgeThing'"},
      {"local x = obj.s_counter", "Cannot access member or method 's_counter' from 'TestBridgeChild'"},
      {"Kavex.GetTypeOf(5)", "Trying to get type of non user data object"},
      {"getmetatable(obj).__index(Kavex, 'x')", "Trying to get member 'x' on non user data object"},
      {"getmetatable(obj).__newindex(5, 'y', 1)", "Trying to set member 'y' on non user data object"},
  };
  for (const Row& r : rows) {
    std::string error = RunLua(s.L, r.code);
    EXPECT_NE(error.find(r.message), std::string::npos) << r.code << " -> " << error;
  }
  EXPECT_STREQ(PError::s_errorFile, "KavexEngine/Core/Scripting/KavexScripting");
  RunLua(s.L, "Kavex.GetTypeOf(nil)");
  EXPECT_STREQ(PError::s_errorFunction, "KavexGetTypeOf");
}

TEST(ScriptBridge, EqualityAndHandles) {
  ScriptState s;
  BridgeThing a, b;
  SetGlobalObject(s.L, "a1", &a, BridgeThing::GetClassDescriptor());
  SetGlobalObject(s.L, "a2", &a, BridgeChild::GetClassDescriptor());  // class not compared
  SetGlobalObject(s.L, "b", &b, BridgeThing::GetClassDescriptor());
  ASSERT_EQ(RunLua(s.L, "r = {a1 == a2, a1 == b, a1 == nil, rawequal(a1, a2)}"), "");
  lua_getglobal(s.L, "r");
  const bool expected[] = {true, false, false, false};
  for (int i = 0; i < 4; ++i) {
    lua_rawgeti(s.L, -1, i + 1);
    EXPECT_EQ(lua_toboolean(s.L, -1) != 0, expected[i]) << i;
    lua_pop(s.L, 1);
  }
  lua_settop(s.L, 0);
  // A second registration keeps the metatables and resets the class globals.
  ASSERT_EQ(RunLua(s.L, "TestBridgeThing = nil"), "");
  RegisterGlobalNamespace(s.L);
  ASSERT_EQ(RunLua(s.L, "assert(TestBridgeThing.Seven() == 7 and a1 == a2)"), "");
  UnregisterGlobalNamespace(s.L);
  ASSERT_EQ(RunLua(s.L, "assert(TestBridgeThing == nil and Kavex.TestBridgeThing ~= nil)"), "");
}

TEST(ScriptBridge, CopiesBetweenStates) {
  RecordingSink sink;
  ScriptState from, to;
  BridgeThing object;
  lua_pushstring(from.L, "a");
  lua_pushinteger(from.L, 1);
  lua_pushboolean(from.L, 1);
  PScriptAccessors::PushObject(from.L, &object, BridgeThing::GetClassDescriptor());
  lua_newtable(from.L);
  lua_pushlightuserdata(from.L, &object);
  lua_newuserdata(from.L, 8);  // foreign userdata
  lua_pushnil(from.L);
  ASSERT_EQ(CopyValuesBetweenContexts(from.L, to.L, 1, 9), 0);  // the 9th position holds nothing
  EXPECT_EQ(lua_gettop(from.L), 8);
  ASSERT_EQ(lua_gettop(to.L), 6);
  EXPECT_STREQ(lua_tostring(to.L, 1), "a");
  EXPECT_EQ(lua_tointeger(to.L, 2), 1);
  EXPECT_TRUE(lua_toboolean(to.L, 3));
  PScriptObject* h = static_cast<PScriptObject*>(luaL_testudata(to.L, 4, "KavexObject"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->m_object, &object);
  EXPECT_EQ(h->m_classDescriptor, BridgeThing::GetClassDescriptor());
  EXPECT_EQ(lua_touserdata(to.L, 5), &object);
  EXPECT_TRUE(lua_isnil(to.L, 6));
  EXPECT_EQ(sink.count("Unsupported type being copied between script contexts: 'table'\n"), 1u);
  EXPECT_EQ(sink.count("Unsupported user data being copied between script contexts\n"), 1u);
  // The copied handle works in the other state.
  lua_pushvalue(to.L, 4);
  lua_setglobal(to.L, "o");
  EXPECT_EQ(RunLua(to.L, "assert(o.value == 5)"), "");

  struct Row {
    lua_State* source;
    lua_State* destination;
    int first;
    PResult expected;
  };
  for (Row r : {Row{nullptr, to.L, 1, 1}, Row{from.L, nullptr, 1, 1}, Row{from.L, from.L, 1, 5},
                Row{from.L, to.L, 0, 5}})
    EXPECT_EQ(CopyValuesBetweenContexts(r.source, r.destination, r.first, 1), r.expected);
}

TEST(ScriptBridge, ArrayTransfer) {
  ScriptState s;
  PUInt32 values[3] = {1, 2, 3};
  PutValueArrayToScriptContext(s.L, 3, values, PTypeDefault<PUInt32>::GetType());
  lua_setglobal(s.L, "t");
  ASSERT_EQ(RunLua(s.L, "assert(#t == 3 and t[3] == 3)"), "");

  BridgeThing a, b;
  void* pointers[3] = {&a, nullptr, &b};
  PutPointerArrayToScriptContext(s.L, 3, pointers, BridgeThing::GetClassDescriptor());
  lua_setglobal(s.L, "p");
  ASSERT_EQ(RunLua(s.L, "assert(p[1].value == 5 and p[2] == nil and p[3] ~= nil)"), "");

  // Reading fills the existing elements (no resize); the table stays.
  ASSERT_EQ(RunLua(s.L, "u = {7, 8, 9, 10}"), "");
  lua_getglobal(s.L, "u");
  GetValueArrayFromScriptContext(s.L, 2, values, PTypeDefault<PUInt32>::GetType());
  EXPECT_TRUE(lua_istable(s.L, -1));
  lua_pop(s.L, 1);
  EXPECT_EQ(values[0], 7u);
  EXPECT_EQ(values[1], 8u);
  EXPECT_EQ(values[2], 3u);
}

namespace {
// Two pointers to objects larger than a pointer, then a guard word.
struct PointerPair : PBase {
  BridgeThing* items[2] = {nullptr, nullptr};
  PUInt32 guard = 0x600D;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<PointerPair> d("TestPointerPair", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    static PClassDataMemberArrayFixedSize items(d, BridgeThing::GetClassDescriptor(), "items",
                                                KX_OFFSETOF(PointerPair, items), PClassMember::FlagPointer, 2);
    d->setBound();
  }
};
}  // namespace

// A pointer array read from a script takes each handle's object into its
// slot. Read as values (a whole object into each slot, a stride of the
// object's size) the elements would overrun the slots and the guard after
// them and would copy objects where pointers belong.
TEST(ScriptBridge, PointerArrayMembersReadPointers) {
  ScriptState s;
  PointerPair::GetClassDescriptor()->bind();
  ASSERT_GT(BridgeThing::GetClassDescriptor()->m_size, sizeof(void*));
  BridgeThing a, b;
  a.value = 21;
  PScriptAccessors::PushObject(s.L, &a, BridgeThing::GetClassDescriptor());
  lua_setglobal(s.L, "a");
  PScriptAccessors::PushObject(s.L, &b, BridgeThing::GetClassDescriptor());
  lua_setglobal(s.L, "b");
  PClassDataMember* items = PointerPair::GetClassDescriptor()->findDataMember("items");
  ASSERT_NE(items, nullptr);

  PointerPair pair;
  ASSERT_EQ(RunLua(s.L, "t = {b, a}"), "");
  lua_getglobal(s.L, "t");
  items->getValueFromScriptContext(s.L, &pair);
  EXPECT_EQ(lua_gettop(s.L), 0);
  EXPECT_EQ(pair.items[0], &b);
  EXPECT_EQ(pair.items[1], &a);
  EXPECT_EQ(pair.guard, 0x600Du);

  // The value form, given room behind the object for what it writes.
  struct Padded {
    PointerPair pair;
    unsigned char room[2 * sizeof(BridgeThing)] = {};
  } asValues;
  lua_getglobal(s.L, "t");
  GetValueArrayFromScriptContext(s.L, 2, asValues.pair.items, BridgeThing::GetClassDescriptor());
  lua_pop(s.L, 1);
  EXPECT_NE(asValues.pair.guard, 0x600Du) << "the value form writes past the two slots";
  EXPECT_NE(static_cast<void*>(asValues.pair.items[0]), static_cast<void*>(&b));
}

namespace {
struct AbstractThing : PBase {
  PUInt32 a = 1;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorAbstract<AbstractThing> d("TestAbstractThing", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {}
};
struct FixedThing : PBase {
  PUInt32 a = 1;
  static bool ConstructDefaultInstance(void* m) { return new (m) FixedThing(), true; }
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorWithoutDefaultConstructor<FixedThing> d("TestFixedThing", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {}
};
}  // namespace

TEST(ScriptBridge, DescriptorKindSlots) {
  RecordingSink sink;
  ScriptState s;
  // Concrete: reading a value copies the object from the handle.
  BridgeThing from, to;
  from.value = 42;
  PClassDescriptor* concrete = BridgeThing::GetClassDescriptor();
  concrete->putValueToScriptContext(s.L, &from);
  concrete->getValueFromScriptContext(s.L, &to);
  EXPECT_EQ(to.value, 42u);
  EXPECT_EQ(lua_gettop(s.L), 0);
  // Pointer slots: put and get through the class chain.
  BridgeThing* slot = &from;
  BridgeThing* back = nullptr;
  concrete->putPointerToScriptContext(s.L, reinterpret_cast<void**>(&slot));
  concrete->getPointerFromScriptContext(s.L, reinterpret_cast<void**>(&back));
  EXPECT_EQ(back, &from);

  // Abstract: logged, destination unchanged. Without a default constructor:
  // nothing at all.
  AbstractThing abstractFrom, abstractTo;
  abstractFrom.a = 7;
  AbstractThing::GetClassDescriptor()->putValueToScriptContext(s.L, &abstractFrom);
  AbstractThing::GetClassDescriptor()->getValueFromScriptContext(s.L, &abstractTo);
  EXPECT_EQ(abstractTo.a, 1u);
  EXPECT_EQ(sink.count("PClassDescriptorAbstract::getValueFromScriptContext: Getting a value for an abstract class "
                       "from the script context is not supported\n"),
            1u);
  lua_settop(s.L, 0);
  FixedThing fixedFrom, fixedTo;
  fixedFrom.a = 9;
  sink.clear();
  FixedThing::GetClassDescriptor()->putValueToScriptContext(s.L, &fixedFrom);
  FixedThing::GetClassDescriptor()->getValueFromScriptContext(s.L, &fixedTo);
  EXPECT_EQ(fixedTo.a, 1u);
  EXPECT_TRUE(sink.lines().empty());
  lua_settop(s.L, 0);
}
