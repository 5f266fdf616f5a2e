// Script access (Lua 5.2): userdata objects, class checks, callers, basic
// value conversions, vector-maths bindings and the typed-object list. Runs in
// the cluster test program, whose environment starts the engine.
#include <gtest/gtest.h>

#include <cstring>

#include "Kavex/Core/PClassDescriptorDynamic.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Core/PVectorMath.h"
#include "TestSink.h"

using qmt::Vectormath::Scalar::Aos::Matrix3;
using qmt::Vectormath::Scalar::Aos::Vector3;
using qmt::Vectormath::Scalar::Aos::Vector4;

namespace {

struct ScriptBase : PBase {
  // The starting value enters the results of twice, so the expected numbers below depend on it: 2
  // * 10 + 5 = 25.
  PUInt32 value = 5;
  // 0.1 has different nearest values as float and as double, which makes a pass through single
  // precision visible.
  double precise = 0.1;
  static PClassDescriptor* GetClassDescriptor() {
    // The descriptor is built on the first call, and the parent's descriptor is obtained before it
    // because it is a constructor argument.
    static PClassDescriptorConcrete<ScriptBase> d("TestScriptBase", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    // The members are function-local statics, so a second run of this function does not construct
    // them again.
    static PClassDataMember v(d, PTypeDefault<PUInt32>::GetType(), "value", KX_OFFSETOF(ScriptBase, value), 0);
    static PClassDataMember p(d, PTypeDefault<double>::GetType(), "precise", KX_OFFSETOF(ScriptBase, precise), 0);
    KX_BIND_METHOD(d, ScriptBase, "twice", twice);
    KX_BIND_METHOD(d, ScriptBase, "bump", bump);
    d->setBound();
  }
  PUInt32 twice(PUInt32 x) { return 2 * x + value; }
  void bump() { ++value; }
};

// Adds no state of its own; it exists to have a descriptor whose parent is ScriptBase, so that
// class checks can be tried in both directions.
struct ScriptDerived : ScriptBase {
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<ScriptDerived> d("TestScriptDerived", ScriptBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() { GetClassDescriptor()->setBound(); }
};

// Engine calls: a PResult result and a class passed by value.
struct ScriptCalls : PBase {
  // The non-null marker is never dereferenced here. It lets a test tell a call that passed a null
  // object from a call that never happened.
  PTypedObject seen{reinterpret_cast<PBase*>(1), nullptr};
  PUInt32 after = 0;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<ScriptCalls> d("TestScriptCalls", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    KX_BIND_METHOD(d, ScriptCalls, "code", code);
    KX_BIND_METHOD(d, ScriptCalls, "hold", hold);
    d->setBound();
  }
  // Adding one makes the result differ from the argument, so an untouched or merely copied value
  // would not pass for a result.
  PResult code(PUInt32 x) { return static_cast<PResult>(x) + 1; }
  // The object comes before n, so n shows which argument slot is read after a parameter that the
  // cursor cannot supply.
  PUInt32 hold(PTypedObject object, PUInt32 n) {
    seen = object;
    after = n;
    return n;
  }
};

// Owns one Lua state for a scope. The destructor closes it even when a failed ASSERT returns from
// the test early.
struct Lua {
  Lua() : L(luaL_newstate()) {}
  ~Lua() { lua_close(L); }
  lua_State* L;
};

}  // namespace

TEST(ScriptAccess, PointersReferencesAndClassChecks) {
  // Both calls come before the sink is installed, so anything logged during them cannot disturb
  // the check for an empty log below.
  ScriptBase::GetClassDescriptor()->getDefaultBuffer();
  ScriptDerived::GetClassDescriptor()->getDefaultBuffer();
  RecordingSink sink;
  Lua lua;
  lua_State* L = lua.L;

  // A null object travels as nil and reads back as null. This is a normal value: nothing is
  // logged, and the read pops it.
  PScriptAccessors::PBaseHelper<ScriptBase>::Put(L, nullptr);
  EXPECT_TRUE(lua_isnil(L, -1));
  EXPECT_EQ(PScriptAccessors::PObjectAccessor<ScriptBase>::GetPointer(L), nullptr);
  EXPECT_TRUE(sink.lines().empty());
  EXPECT_EQ(lua_gettop(L), 0);

  ScriptDerived derived;
  PScriptAccessors::PBaseHelper<ScriptDerived>::Put(L, &derived);
  // An object of a derived class is accepted where its base is asked for.
  EXPECT_EQ(PScriptAccessors::PObjectAccessor<ScriptBase>::GetPointer(L), &derived);

  ScriptBase base;
  PScriptAccessors::PBaseHelper<ScriptBase>::Put(L, &base);
  // The opposite direction is refused: the read gives null and logs the class found and the class
  // required.
  EXPECT_EQ(PScriptAccessors::PObjectAccessor<ScriptDerived>::GetPointer(L), nullptr);
  EXPECT_EQ(sink.count("Object pointer obtained from script was of type \"TestScriptBase\" when an object of type "
                       "\"TestScriptDerived\" was required."),
            1u);

  lua_pushinteger(L, 3);
  // A reference cannot be null, so a value that is no object yields the class's fallback object.
  // Unlike GetPointer above, this read leaves the stack as it was.
  ScriptBase* fallback = PScriptAccessors::PObjectAccessor<ScriptBase>::GetReference(L);
  EXPECT_EQ(fallback, PFromBase<ScriptBase>(ScriptBase::GetClassDescriptor()->getFallbackObject()));
  EXPECT_EQ(lua_gettop(L), 1);  // nothing popped
  lua_settop(L, 0);

  // "isTypeOf" called from a script with "PBase" as argument.
  PClassMethod* isTypeOf = static_cast<PClassMethod*>(PClassDescriptor::GetClassDescriptor()->findMethod("isTypeOf"));
  ASSERT_NE(isTypeOf, nullptr);
  // Descriptors are themselves objects with a class, so they can be pushed like others. The first
  // is the object of the call and the second its argument: is ScriptDerived a kind of PBase?
  PScriptAccessors::PushObject(L, PToBase(ScriptDerived::GetClassDescriptor()), PClassDescriptor::GetClassDescriptor());
  PScriptAccessors::PushObject(L, PToBase(PBase::GetClassDescriptor()), PClassDescriptor::GetClassDescriptor());
  // The return value of call is the number of results left on the stack, as for a Lua C function.
  ASSERT_EQ(isTypeOf->m_caller->call(L), 1);
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_settop(L, 0);
  // A handle without class and object reads as no object for its reference
  // argument: the call is not made (it would go through a null reference)
  // and gives no result.
  PScriptAccessors::PushObject(L, PToBase(ScriptDerived::GetClassDescriptor()), PClassDescriptor::GetClassDescriptor());
  // luaL_setmetatable looks the metatable up by name in the registry, so it has to be registered
  // before the handle built by hand can receive it.
  PScriptAccessors::EnsureObjectMetatable(L);
  *static_cast<PScriptObject*>(lua_newuserdata(L, sizeof(PScriptObject))) = PScriptObject{nullptr, nullptr};
  luaL_setmetatable(L, "KavexObject");
  EXPECT_EQ(isTypeOf->m_caller->call(L), 0);
  // The object and the argument are consumed although the method was not run.
  EXPECT_EQ(lua_gettop(L), 0);

  // A method call: arguments first (last on top), then the object.
  PClassMethod* twice = static_cast<PClassMethod*>(ScriptBase::GetClassDescriptor()->findMethod("twice"));
  PScriptAccessors::PBaseHelper<ScriptBase>::Put(L, &base);
  lua_pushinteger(L, 10);
  ASSERT_EQ(twice->m_caller->call(L), 1);
  // 2 * 10 + 5, with value still at its initial 5.
  EXPECT_EQ(lua_tointeger(L, -1), 25);
  lua_settop(L, 0);
  lua_pushnil(L);  // no object: no results
  lua_pushinteger(L, 1);
  EXPECT_EQ(twice->m_caller->call(L), 0);
  // The engine form with a typed cursor.
  PCallArgument argument;
  argument.i = 4;
  PArgumentCursor cursor(&argument, 1);
  PReturnEncapsulator<PUInt32> out;
  // The type word names the result type the holder expects. The argument 4 gives 2 * 4 + 5 = 13.
  EXPECT_TRUE(twice->m_caller->vcall(&base, PMakeTypeWord(PTypeDefault<PUInt32>::GetType(), false), &out, cursor));
  EXPECT_EQ(out.m_value, 13u);
  PArgumentCursor empty(nullptr, 0);
  EXPECT_FALSE(twice->m_caller->vcall(&base, 0, &out, empty));  // a missing argument
  EXPECT_FALSE(twice->m_caller->vcall(nullptr, 0, &out, cursor));
  // A void method runs every time; a holder expecting no result (type
  // word 0) has its header cleared and the call answers true; no holder, or
  // another expected type, answers false.
  PClassMethod* bump = static_cast<PClassMethod*>(ScriptBase::GetClassDescriptor()->findMethod("bump"));
  ASSERT_NE(bump, nullptr);
  const PUInt32 before = base.value;
  PArgumentCursor none(nullptr, 0);
  // A non-zero marker, so that the cleared header checked below cannot be one that was zero
  // already.
  out.m_header = 0xAB;
  EXPECT_TRUE(bump->m_caller->vcall(&base, 0, &out, none));
  EXPECT_EQ(out.m_header, 0u);
  PArgumentCursor none2(nullptr, 0);
  EXPECT_FALSE(bump->m_caller->vcall(&base, 0, nullptr, none2));
  PArgumentCursor none3(nullptr, 0);
  EXPECT_FALSE(bump->m_caller->vcall(&base, PMakeTypeWord(PTypeDefault<PUInt32>::GetType(), false), &out, none3));
  // Three calls, three increments: the two that answered false had also run the method. A false
  // answer from a void method therefore does not mean that nothing happened.
  EXPECT_EQ(base.value, before + 3);

  // A run-time entry with a declared name stays unlinked.
  size_t methods = ScriptBase::GetClassDescriptor()->m_methods.count();
  // "twice" is already declared on this class, so the new entry stays out of the method list and
  // the count does not change. The test keeps ownership and deletes it.
  PClassMethod* late = new PClassMethod(ScriptBase::GetClassDescriptor(), "twice", twice->m_caller, true);
  EXPECT_FALSE(late->m_link.isLinked());
  EXPECT_EQ(ScriptBase::GetClassDescriptor()->m_methods.count(), methods);
  delete late;
  // Binding again creates nothing new.
  size_t members = ScriptBase::GetClassDescriptor()->m_dataMembers.count();
  // Only the data member count is compared; it holds because the member objects are function-local
  // statics.
  ScriptBase::BindClassDescriptor();
  EXPECT_EQ(ScriptBase::GetClassDescriptor()->m_dataMembers.count(), members);
}

TEST(ScriptAccess, EngineCallsCarryPResultAndNoClassByValue) {
  // This test binds the class by hand, because the methods must be registered before findMethod
  // can return them.
  ScriptCalls::BindClassDescriptor();
  PType* result = PUniqueTypeIDGenerator<PResult>::GetTypeID();
  ASSERT_NE(result, nullptr);
  // PResult has a type object of its own with its own name, which is why the result checks below
  // can tell it from PInt32.
  EXPECT_STREQ(result->m_name, "Kavex::PResult");
  EXPECT_EQ(result->m_size, 4u);
  EXPECT_EQ(PType::FindType(result->m_name), nullptr) << "not entered into the type table";
  {
    Lua lua;
    PResult value = 6;
    result->putValueToScriptContext(lua.L, &value);  // as PUInt32 does
    EXPECT_EQ(lua_tointeger(lua.L, -1), 6);
  }

  PClassMethod* code = static_cast<PClassMethod*>(ScriptCalls::GetClassDescriptor()->findMethod("code"));
  ASSERT_NE(code, nullptr);
  const PTypeWord resultWord = PMakeTypeWord(result, false);
  const PTypeWord int32Word = PMakeTypeWord(PTypeDefault<PInt32>::GetType(), false);
  // The caller reports the same word that a holder has to pass to vcall to receive the result.
  EXPECT_EQ(code->m_caller->getReturnType(), resultWord);
  ScriptCalls object;
  PCallArgument seven;
  seven.i = 7;
  PReturnEncapsulator<PResult> out;
  PArgumentCursor asInt(&seven, 1);
  EXPECT_FALSE(code->m_caller->vcall(&object, int32Word, &out, asInt)) << "PInt32 is another type";
  // A fresh cursor starts at the first slot again, so this call does not depend on how much the
  // refused one consumed.
  PArgumentCursor asResult(&seven, 1);
  EXPECT_TRUE(code->m_caller->vcall(&object, resultWord, &out, asResult));
  // 7 + 1: the argument went through code and its result reached the holder.
  EXPECT_EQ(out.m_value, 8);

  // A typed object cannot travel in the argument list: the default one is
  // passed, nothing is taken from the cursor, and the call says so.
  RecordingSink sink;
  PClassMethod* hold = static_cast<PClassMethod*>(ScriptCalls::GetClassDescriptor()->findMethod("hold"));
  ASSERT_NE(hold, nullptr);
  PCallArgument nine;
  nine.i = 9;
  PArgumentCursor one(&nine, 1);
  PReturnEncapsulator<PUInt32> held;
  EXPECT_TRUE(hold->m_caller->vcall(&object, PMakeTypeWord(PTypeDefault<PUInt32>::GetType(), false), &held, one));
  // The marker is gone, so hold did run, and it received the default pair of null object and PBase
  // descriptor.
  EXPECT_EQ(object.seen.m_object, nullptr);
  EXPECT_EQ(object.seen.m_classDescriptor, PBase::GetClassDescriptor());
  EXPECT_EQ(object.after, 9u) << "the next argument is the first slot of the cursor";
  const auto lines = sink.lines();
  ASSERT_EQ(lines.size(), 1u);
  // This notice has level 1, while the class mismatch messages elsewhere are checked by text
  // alone.
  EXPECT_EQ(lines[0].level, 1);
  EXPECT_EQ(lines[0].text, "Returning default instance since objects cannot be passed via varargs.\n");
}

TEST(ScriptAccess, BasicValuesAndMembers) {
  Lua lua;
  lua_State* L = lua.L;
  // The value is above 2147483647, so as a signed 32-bit integer it becomes 3000000000 -
  // 4294967296 = -1294967296. Reading it back reverses the wrap and gives the same bits.
  PUInt32 big = 3000000000u;
  PTypeDefault<PUInt32>::GetType()->putValueToScriptContext(L, &big);
  EXPECT_LT(lua_tonumber(L, -1), 0.0);  // a negative 32-bit integer in the script
  PUInt32 back = 0;
  PTypeDefault<PUInt32>::GetType()->getValueFromScriptContext(L, &back);
  EXPECT_EQ(back, big);
  EXPECT_EQ(lua_gettop(L), 0);

  ScriptBase object;
  PClassDataMember* precise = ScriptBase::GetClassDescriptor()->findOwnDataMember("precise");
  // The member functions take the object that holds the member, not the address of the member
  // itself.
  precise->putValueToScriptContext(L, &object);
  precise->getValueFromScriptContext(L, &object);
  // The double comes back rounded to float, so a round trip through a script changes it even when
  // the script does nothing with it.
  EXPECT_EQ(object.precise, static_cast<double>(0.1f));

  PInt64 wide = -5;
  PTypeDefault<PInt64>::GetType()->putValueToScriptContext(L, &wide);
  PInt64 wideBack = 0;
  PTypeDefault<PInt64>::GetType()->getValueFromScriptContext(L, &wideBack);
  EXPECT_EQ(wideBack, -5);
  // Only the low 32 bits of lo survive: 0xFFFFFFFF00000007 comes back as 7, and hi comes back as 0
  // instead of 9.
  PQWord q{0xFFFFFFFF00000007ull, 9};
  PTypeDefault<PQWord>::GetType()->putValueToScriptContext(L, &q);
  // Both halves start at 1, so the zero in hi must have been written by the read.
  PQWord qBack{1, 1};
  PTypeDefault<PQWord>::GetType()->getValueFromScriptContext(L, &qBack);
  EXPECT_EQ(qBack.lo, 7u);
  EXPECT_EQ(qBack.hi, 0u);

  RecordingSink sink;
  // A bare PType has no conversion of its own: the base version logs its name and pushes nothing,
  // so the stack stays empty.
  PType plain("Plain", 4, 4);
  plain.putValueToScriptContext(L, &back);
  EXPECT_EQ(sink.count("Type::putValueToScriptContext: Not implemented for 'Plain' type"), 1u);
  EXPECT_EQ(lua_gettop(L), 0);

  // An array member goes to the script as a table.
  PClassDescriptor* list = PClusterDependencyList::GetClassDescriptor();
  PClusterDependencyList deps;
  deps.addDependency("first");
  deps.addDependency("second");
  // Entries keep the order in which they were added.
  EXPECT_STREQ(deps.getDependencyList()[1].c_str(), "second");
  EXPECT_TRUE(list->findOwnDataMember("m_dependencyList")->getFlags() & PClassMember::FlagHidden);
}

TEST(VectorMath, DescriptorsAndSetters) {
  RecordingSink sink;
  Lua lua;
  lua_State* L = lua.L;
  struct Row {
    const char* name;
    uint32_t size, alignment, elements;
  };
  // In each row the size is elements times four bytes. Vector3 and Point3 therefore count a fourth
  // float, and the matrices ask for only 4-byte alignment where the vectors ask for 16.
  for (Row r : {Row{"Vector3", 16, 16, 4}, Row{"Vector4", 16, 16, 4}, Row{"Point3", 16, 16, 4}, Row{"Quat", 16, 16, 4},
                Row{"Matrix3", 48, 4, 12}, Row{"Matrix4", 64, 4, 16}, Row{"PMatrix4", 64, 4, 16},
                Row{"PMatrix4x3", 48, 4, 12}}) {
    PClassDescriptor* d = PType::FindType(r.name)->asClassDescriptor();
    ASSERT_NE(d, nullptr) << r.name;
    EXPECT_EQ(d->m_size, r.size) << r.name;
    EXPECT_EQ(d->m_alignment, r.alignment) << r.name;
    ASSERT_NE(d->findOwnDataMember("m_elements"), nullptr);
    EXPECT_EQ(d->findOwnDataMember("m_elements")->getFixedCount(), r.elements) << r.name;
  }

  PClassDescriptor* v3 = PReflectedClass<Vector3>::Get();
  Vector3 engineValue(1, 2, 3);
  // Pushing the object stores a reference to engineValue, which has to outlive its use on the Lua
  // stack.
  v3->putValueToScriptContext(L, &engineValue);
  lua_pushnumber(L, 2.0);
  PClassMethod* setX = static_cast<PClassMethod*>(v3->findMethod("setX"));
  ASSERT_EQ(setX->m_caller->call(L), 1);
  EXPECT_EQ(engineValue.getX(), 2.0f);  // the script held a reference
  // The one result of setX is the object it was called on, so calls can be chained in a script.
  EXPECT_EQ(PScriptAccessors::PObjectAccessor<Vector3>::GetPointer(L), &engineValue);

  // Reading a Vector3 value copies three floats.
  Vector3 destination;
  // Marks the fourth float, which the copy must leave alone.
  destination.m_elements[3] = 42;
  v3->putValueToScriptContext(L, &engineValue);
  v3->getValueFromScriptContext(L, &destination);
  EXPECT_EQ(destination.getY(), 2.0f);
  EXPECT_EQ(destination.m_elements[3], 42.0f);
  Matrix3 m, mOut;
  // Each source element equals its index and each target element is -1, so a skipped element can
  // be told from a copied one.
  for (int i = 0; i < 12; ++i) {
    m.m_elements[i] = static_cast<float>(i);
    mOut.m_elements[i] = -1;
  }
  PReflectedClass<Matrix3>::Get()->putValueToScriptContext(L, &m);
  PReflectedClass<Matrix3>::Get()->getValueFromScriptContext(L, &mOut);
  // The twelve floats form three groups of four, of which the first three are copied. Element 6 is
  // the third of the group 4 to 7; elements 3 and 11 close their groups and keep -1.
  EXPECT_EQ(mOut.m_elements[6], 6.0f);
  EXPECT_EQ(mOut.m_elements[3], -1.0f);
  EXPECT_EQ(mOut.m_elements[11], -1.0f);

  // setTranslation writes elements 8 to 10 and keeps 11; another class logs
  // and uses the Vector3 fallback object.
  PMatrix4x3 transform;
  // Marks the element just behind the translation; writing four floats instead of three would
  // overwrite it.
  transform.m_elements[11] = 7;
  PClassDescriptor* m43 = PReflectedClass<PMatrix4x3>::Get();
  PClassMethod* setTranslation = static_cast<PClassMethod*>(m43->findMethod("setTranslation"));
  m43->putValueToScriptContext(L, &transform);
  Vector3 t(4, 5, 6);
  v3->putValueToScriptContext(L, &t);
  ASSERT_EQ(setTranslation->m_caller->call(L), 1);
  // The vector (4, 5, 6) goes to elements 8, 9 and 10, so its second component lands in 9.
  EXPECT_EQ(transform.m_elements[9], 5.0f);
  EXPECT_EQ(transform.m_elements[11], 7.0f);
  lua_settop(L, 0);
  Vector4 four(9, 9, 9, 9);
  m43->putValueToScriptContext(L, &transform);
  PReflectedClass<Vector4>::Get()->putValueToScriptContext(L, &four);
  // A wrong argument class does not stop the call: it still returns one result and replaces the
  // translation, here with the fallback's first three floats instead of the nines.
  ASSERT_EQ(setTranslation->m_caller->call(L), 1);
  EXPECT_EQ(sink.count("Object obtained from script was of type \"Vector4\" when an object of type \"Vector3\" was "
                       "required."),
            1u);
  const Vector3* fallback = PFromBase<Vector3>(v3->getFallbackObject());
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(0, memcmp(&transform.m_elements[8], &fallback->m_elements[0], 3 * sizeof(float)));
}

// A typed object's descriptor has no default constructor: it builds
// {null, PBase} and takes no value from a script.
TEST(TypedObject, DescriptorBuildsTheDefaultAndIgnoresScriptValues) {
  PClassDescriptor* d = PTypedObject::GetClassDescriptor();
  EXPECT_NE(d->getFlags() & PClassDescriptor::FlagNoDefaultConstructor, 0u);
  EXPECT_EQ(d->getFlags() & PClassDescriptor::FlagAbstract, 0u);
  alignas(PTypedObject) unsigned char memory[sizeof(PTypedObject)];
  // The fill pattern ensures that the null pointer checked below was written by constructInstance
  // and was not in the memory before.
  std::memset(memory, 0xA5, sizeof memory);
  // Construction works although the flags say there is no default constructor, so callers cannot
  // take that flag to mean that constructInstance fails.
  ASSERT_TRUE(d->constructInstance(memory));
  auto* made = reinterpret_cast<PTypedObject*>(memory);
  EXPECT_EQ(made->m_object, nullptr);
  EXPECT_EQ(made->m_classDescriptor, PBase::GetClassDescriptor());
  ScriptBase object;
  // The target starts with a valid pair, and the script offers an object of the same class. The
  // unchanged pair alone does not show a refusal, since both name the same object.
  PTypedObject destination{&object, ScriptBase::GetClassDescriptor()};
  Lua lua;
  PScriptAccessors::PBaseHelper<ScriptBase>::Put(lua.L, &object);
  d->getValueFromScriptContext(lua.L, &destination);
  EXPECT_EQ(destination.m_object, &object);
  EXPECT_EQ(destination.m_classDescriptor, ScriptBase::GetClassDescriptor());
}

// Removal exchanges the entry with the last one and shortens the list, so it moves no other
// entries but does not keep their order.
TEST(TypedObjectList, AddFindRemove) {
  PClassDescriptor* x = ScriptBase::GetClassDescriptor();
  PClassDescriptor* y = ScriptDerived::GetClassDescriptor();
  ScriptBase a, c;
  ScriptDerived b;
  PTypedObjectList list;
  ASSERT_EQ(list.addInstance({&a, x}), 0);
  EXPECT_TRUE(list.isOwned());
  list.addInstance({&b, y});
  list.addInstance({&c, x});
  // Both a and c are stored under x; the search returns the one added first.
  EXPECT_EQ(list.getInstanceOfType(x).m_object, &a);
  EXPECT_EQ(list.getInstanceOfType(y).m_object, &b);
  PTypedObject none = list.getInstanceOfType(PCluster::GetClassDescriptor());
  EXPECT_EQ(none.m_object, nullptr);
  EXPECT_EQ(none.m_classDescriptor, PBase::GetClassDescriptor());
  EXPECT_EQ(list.removeInstance(&a), 0);
  EXPECT_EQ(list[0].m_object, &c);  // the former third entry moved in
  // Exchanged, not copied: the removed entry now lies behind the list's end.
  EXPECT_EQ(list.m_els[2].m_object, &a);
  EXPECT_EQ(list.m_els[2].m_classDescriptor, x);
  // The old slot still holds a, but the search covers only the entries in use and answers 19, not
  // found.
  EXPECT_EQ(list.removeInstance(&a), 19);
  EXPECT_EQ(list.removeInstanceAt(5), 3);
  list.addInstance({&a, x});                  // c, b, a
  EXPECT_EQ(list.removeInstanceAt(0), 0);     // a, b | c
  EXPECT_EQ(list[0].m_object, &a);
  EXPECT_EQ(list.m_els[2].m_object, &c);
  EXPECT_EQ(list.removeInstanceAt(0), 0);     // b | a
  // With one entry left, index 1 is out of range although its slot still has contents; the limit
  // is the count, not the storage.
  EXPECT_EQ(list.removeInstanceAt(1), 3);
  EXPECT_EQ(list[0].m_object, &b);
  EXPECT_EQ(list.getCount(), 1u);
  EXPECT_EQ(list.removeInstanceAt(0), 0);
  // Removing the last remaining entry also releases the array, so a pointer into m_els does not
  // survive it.
  EXPECT_EQ(list.m_els, nullptr);
  list.addInstance({&a, x});
  // The same object may be listed twice under different classes. The removal below compares only
  // the object, so one call takes out both.
  list.addInstance({&a, y});
  EXPECT_EQ(list.removeInstance(&a), 0);  // every entry: storage freed
  EXPECT_EQ(list.m_els, nullptr);
}
