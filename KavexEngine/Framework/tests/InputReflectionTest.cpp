// The framework's reflected classes and their pointer arrays, worked
// through the reflection and the script bridge as the serializer and the
// scripts use them. This runs in a program of its own, in order: the first
// tests see the classes before anything binds them.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PFrameworkClasses.h"
#include "Kavex/Framework/PInputMapper.h"
#include "Kavex/Framework/PInputSemantics.h"
#include "Kavex/Framework/PInputSource.h"

namespace {

typedef PArray<PInputSource*> SourceArray;
typedef PArray<PInputAction*> ActionArray;

// Only a class's own members are visited: PInputSourceKey gives 2 here, although findDataMember
// also finds the inherited m_scale on it.
int countMembers(const PClassDescriptor* d) {
  int n = 0;
  d->foreachDataMember([&n](PClassDataMember*) { ++n; });
  return n;
}

// Names come in the order the descriptor visits them, so comparing the result with a list checks
// the order of the members as well as their names.
std::vector<std::string> memberNames(const PClassDescriptor* d) {
  std::vector<std::string> names;
  d->foreachDataMember([&names](PClassDataMember* m) { names.push_back(m->getName()); });
  return names;
}

// Tests the namespace alone. A descriptor can exist, and be reached through its class, long before
// its name is found here.
bool inNamespace(const char* name) { return PNamespace::GetGlobalNamespace().getClassDescriptor(name) != nullptr; }

// Captures engine messages while it lives. The constructor installs the object as the current
// callback and the destructor puts the previous one back, so nested sinks must end in the reverse
// order of their creation.
class Sink : public PTTYCallback {
 public:
  Sink() { m_previous = PTTYCallback::SetCurrent(this); }
  ~Sink() override { PTTYCallback::SetCurrent(m_previous); }
  // The level goes in front of the text, which is why the tests search for strings such as "1
  // Adding class": that matches a message of level 1 only.
  int output(int level, const char* text) override {
    lines.push_back(std::to_string(level) + " " + text);
    return 0;
  }
  // Counts the lines that contain the text, not its occurrences: a line holding it twice adds one.
  size_t count(const std::string& needle) const {
    size_t n = 0;
    for (const std::string& l : lines)
      if (l.find(needle) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> lines;

 private:
  PTTYCallback* m_previous;
};

// Owns one interpreter state and closes it at the end of its scope. No Lua libraries are opened,
// since the tests work on the bare stack through the C API.
struct Lua {
  Lua() : L(luaL_newstate()) {}
  ~Lua() { lua_close(L); }
  lua_State* L;
};

// The three cases are exclusive in the first test: Abstract expects isAbstract() alone, NoDefault
// expects FlagNoDefaultConstructor alone, and Concrete expects neither. An abstract class is
// therefore expected not to carry the flag.
enum Kind { Abstract, NoDefault, Concrete };

// Has to run before the other tests of this program, because they bind classes for the whole
// process and the checks here expect every listed class to be unbound and absent from the
// namespace.
TEST(InputReflection, DescriptorsAreMadeInTheirOrderAndNothingIsBound) {
  RegisterFrameworkClasses();
  struct Row {
    const char* name;
    const char* parent;
    Kind kind;
  };
  // The position of a row is the index of its descriptor, and other checks rely on it: 1 is the
  // viewport, 2 the source base, 3 to 24 the source kinds and, among those, 9 to 24 the touch and
  // motion kinds. A class inserted in the middle shifts all of these.
  const Row rows[] = {
      {"PApplication", "PBase", Abstract},
      {"PApplicationViewport", "PBase", NoDefault},
      {"PInputSource", "PBase", Abstract},
      {"PInputSourceKey", "PInputSource", NoDefault},
      {"PInputSourceJoypadButton", "PInputSource", NoDefault},
      {"PInputSourceJoypadAxis", "PInputSource", NoDefault},
      {"PInputSourceMouseButton", "PInputSource", NoDefault},
      {"PInputSourceMouseDeltaX", "PInputSource", NoDefault},
      {"PInputSourceMouseDeltaY", "PInputSource", NoDefault},
      {"PInputSourceTouchRotate", "PInputSource", Concrete},
      {"PInputSourceTouchPinch", "PInputSource", Concrete},
      {"PInputSourceTouchDragX", "PInputSource", Concrete},
      {"PInputSourceTouchDragY", "PInputSource", Concrete},
      {"PInputSourceTouchTwoFingerDragX", "PInputSource", Concrete},
      {"PInputSourceTouchTwoFingerDragY", "PInputSource", Concrete},
      {"PInputSourceMotionQuatX", "PInputSource", Concrete},
      {"PInputSourceMotionQuatY", "PInputSource", Concrete},
      {"PInputSourceMotionQuatZ", "PInputSource", Concrete},
      {"PInputSourceMotionQuatW", "PInputSource", Concrete},
      {"PInputSourceMotionAngularVelocityX", "PInputSource", Concrete},
      {"PInputSourceMotionAngularVelocityY", "PInputSource", Concrete},
      {"PInputSourceMotionAngularVelocityZ", "PInputSource", Concrete},
      {"PInputSourceMotionLinearAccelerationX", "PInputSource", Concrete},
      {"PInputSourceMotionLinearAccelerationY", "PInputSource", Concrete},
      {"PInputSourceMotionLinearAccelerationZ", "PInputSource", Concrete},
      {"PInputAction", "PBase", NoDefault},
      {"PInputMapper", "PBase", Concrete},
  };
  size_t count = 0;
  PClassDescriptor* const* made = FrameworkClassDescriptors(&count);
  ASSERT_EQ(count, std::size(rows));
  // A row's index is used for both arrays, so one descriptor created out of turn shows up as a
  // name mismatch from that row on.
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(rows[i].name);
    PClassDescriptor* d = made[i];
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->getName(), rows[i].name);
    ASSERT_NE(d->getParent(), nullptr);
    EXPECT_STREQ(d->getParent()->getName(), rows[i].parent);
    EXPECT_EQ(d->isAbstract(), rows[i].kind == Abstract);
    EXPECT_EQ((d->getFlags() & PClassDescriptor::FlagNoDefaultConstructor) != 0, rows[i].kind == NoDefault);
    EXPECT_FALSE(d->isBound());
    EXPECT_FALSE(inNamespace(rows[i].name));
    if (i > 0) {
      // Ids rise strictly in creation order, so PInputSource, at index 2, has a lower id than each
      // class derived from it.
      EXPECT_LT(made[i - 1]->getClassId(), d->getClassId());
    }
  }
  // The two abstract bases are declared 16-byte aligned; the others keep
  // their type's own alignment (at least a pointer's on this build).
  EXPECT_EQ(made[0]->getAlignment(), 16u);
  EXPECT_EQ(made[2]->getAlignment(), 16u);
  EXPECT_EQ(made[3]->getAlignment(), uint32_t(alignof(PInputSourceKey)));
  // A second call makes nothing new.
  RegisterFrameworkClasses();
  EXPECT_EQ(FrameworkClassDescriptors(nullptr), made);
  // Each source kind's own class.
  RegisterInputSemantics();
  // Every kind the factory can make must report one of the 22 descriptors in made[3] to made[24];
  // made + 25 is the exclusive end of that range and also the value std::find returns on a miss.
  for (int k = 0; k < static_cast<int>(PInputSourceKind::Count); ++k) {
    std::unique_ptr<PInputSource> source(CreateInputSource(static_cast<PInputSourceKind>(k)));
    ASSERT_NE(source, nullptr);
    PClassDescriptor* d = source->getSourceClassDescriptor();
    EXPECT_NE(std::find(made + 3, made + 25, d), made + 25);
    // Skipping the 12 characters of the common prefix leaves the kind's name: "PInputSourceKey"
    // becomes "Key", which must equal the name of the source's type semantic.
    EXPECT_STREQ(d->getName() + strlen("PInputSource"), source->m_typeSemantic->m_name);
  }
}

TEST(InputReflection, ArrayClassesAreNamedAndCompletedOnlyByTheirOwnersBinding) {
  // The engine has set up its namespace (as the game does, binding nothing
  // before): the owners are bound later, on first use.
  PNamespace::initializeClasses();
  Sink sink;
  struct Row {
    // Kept as a function rather than a descriptor, so that the loop itself makes the request for
    // the array's class while the owner is still unbound, and can repeat it afterwards.
    PClassDescriptor* (*array)();
    PClassDescriptor* owner;
    // The two rows bind their owner by different routes: the mapper by being asked for its default
    // buffer, the action by a direct bind(). Both must end in the same state.
    void (*firstUse)(PClassDescriptor*);
    const char* member;
    const char* className;
    PClassDescriptor* element;
    std::vector<std::string> members;
  };
  // The mapper comes first on purpose of the checks: its array has PInputAction as element type,
  // and the second row then expects PInputAction to be still unbound. Binding an owner therefore
  // must not bind the element class of its array.
  const Row rows[] = {
      {&ActionArray::GetClassDescriptor, PInputMapper::GetClassDescriptor(),
       [](PClassDescriptor* d) { EXPECT_NE(d->getDefaultBuffer(), nullptr); }, "m_inputActions",
       "PArray<PInputAction *>", PInputAction::GetClassDescriptor(), {"m_arraySize", "m_inputActions"}},
      {&SourceArray::GetClassDescriptor, PInputAction::GetClassDescriptor(), [](PClassDescriptor* d) { d->bind(); },
       "m_inputSources", "PArray<PInputSource *>", PInputSource::GetClassDescriptor(),
       {"m_name", "m_arraySize", "m_inputSources"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.className);
    // Asked for before its owner binds: no name, no members.
    PClassDescriptor* array = r.array();
    EXPECT_EQ(array->getName(), nullptr);
    EXPECT_EQ(countMembers(array), 0);
    EXPECT_FALSE(r.owner->isBound());

    // Drops the messages of the previous row, so the counts below belong to this owner's binding
    // alone.
    sink.lines.clear();
    r.firstUse(r.owner);
    EXPECT_TRUE(r.owner->isBound());
    // One first use adds two classes, the array's and the owner's, and each must be reported
    // exactly once. The message appears because initializeClasses() ran before the binding.
    EXPECT_EQ(sink.count(std::string("1 Adding class '") + r.className + "' to namespace after initialization"), 1u);
    EXPECT_EQ(sink.count(std::string("1 Adding class '") + r.owner->getName() + "' to namespace after initialization"),
              1u);
    EXPECT_TRUE(inNamespace(r.className));
    EXPECT_TRUE(inNamespace(r.owner->getName()));
    // The descriptor handed out earlier is completed in place, so a pointer taken before the
    // binding stays valid and now has its name and members.
    EXPECT_EQ(r.array(), array);
    ASSERT_NE(array->getName(), nullptr);
    EXPECT_STREQ(array->getName(), r.className);
    EXPECT_TRUE(array->isBound());
    ASSERT_NE(array->findOwnDataMember("m_count"), nullptr);
    PClassDataMember* els = array->findOwnDataMember("m_els");
    ASSERT_NE(els, nullptr);
    ASSERT_NE(els->asArray(), nullptr);
    EXPECT_EQ(els->asArray()->getArrayElementType(), r.element);

    PClassDataMember* owned = r.owner->findOwnDataMember(r.member);
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(owned->asArray(), nullptr);
    EXPECT_TRUE(owned->asArray()->isPointerArray());
    EXPECT_EQ(owned->asArray()->getArrayElementType(), r.element);
    EXPECT_EQ(memberNames(r.owner), r.members);
    // A second binding changes nothing and logs nothing.
    sink.lines.clear();
    r.owner->bind();
    // The two members are m_count and m_els. A binding that ran its registration twice would give
    // 4.
    EXPECT_EQ(countMembers(array), 2);
    EXPECT_EQ(memberNames(r.owner), r.members);
    EXPECT_EQ(sink.count("Adding class"), 0u);
  }
  EXPECT_TRUE(PInputMapper::GetClassDescriptor()->isTypeOf(PBase::GetClassDescriptor()));
}

// Works on the base class's preKavexInit, with no derived application involved. The checks for
// unbound classes further down need the earlier tests to have left the viewport, touch and motion
// classes alone.
TEST(InputReflection, TheBasePreKavexInitBindsTheClassesWithMembers) {
  PApplication application;
  EXPECT_EQ(application.preKavexInit(), PE_NOERROR);
  for (const char* name : {"PApplication", "PInputMapper", "PInputSource", "PInputSourceKey",
                           "PInputSourceJoypadButton", "PInputSourceJoypadAxis", "PInputSourceMouseButton",
                           "PInputSourceMouseDeltaX", "PInputSourceMouseDeltaY", "PInputAction",
                           "PArray<PInputAction *>", "PArray<PInputSource *>"})
    EXPECT_TRUE(inNamespace(name)) << name;
  size_t count = 0;
  PClassDescriptor* const* made = FrameworkClassDescriptors(&count);
  EXPECT_FALSE(made[1]->isBound());  // the viewport
  // Indices 9 to 24 run from TouchRotate to MotionLinearAccelerationZ. The first test has already
  // created a source of each of these kinds, so creating one does not bind its class either.
  for (size_t i = 9; i < 25; ++i) EXPECT_FALSE(made[i]->isBound()) << made[i]->getName();

  struct Members {
    PClassDescriptor* d;
    std::vector<std::string> names;
  };
  const Members rows[] = {
      {PApplication::GetClassDescriptor(), {"m_inputMapper", "m_frameCount"}},
      {PInputSource::GetClassDescriptor(), {"m_typeSemantic", "m_id", "m_invert", "m_scale"}},
      {PInputSourceKey::GetClassDescriptor(), {"m_positiveKeySemantic", "m_negativeKeySemantic"}},
      {PInputSourceJoypadButton::GetClassDescriptor(), {"m_positiveButtonSemantic", "m_negativeButtonSemantic"}},
      {PInputSourceJoypadAxis::GetClassDescriptor(), {"m_joypadAxisSemantic"}},
      {PInputSourceMouseButton::GetClassDescriptor(), {"m_mouseButtonSemantic"}},
      {PInputSourceMouseDeltaX::GetClassDescriptor(), {"m_modifierButtonSemantic", "m_modifierKeySemantic"}},
      {PInputSourceMouseDeltaY::GetClassDescriptor(), {"m_modifierButtonSemantic", "m_modifierKeySemantic"}},
  };
  for (const Members& r : rows) EXPECT_EQ(memberNames(r.d), r.names) << r.d->getName();
  // Binding again adds nothing.
  PInputSourceKey::BindClassDescriptor();
  EXPECT_EQ(countMembers(PInputSourceKey::GetClassDescriptor()), 2);
  // The semantic members hold pointers; the source's own members are
  // inherited by the kinds.
  EXPECT_TRUE(PInputSourceKey::GetClassDescriptor()->findOwnDataMember("m_positiveKeySemantic")->isPointer());
  EXPECT_NE(PInputSourceKey::GetClassDescriptor()->findDataMember("m_scale"), nullptr);
  PClassDescriptor* app = PApplication::GetClassDescriptor();
  // Static functions and methods are looked up separately: a static function is not found as a
  // method, so a caller has to know which of the two it wants.
  EXPECT_NE(app->findStaticFunction("GetApplicationForScript"), nullptr);
  EXPECT_EQ(app->findMethod("GetApplicationForScript"), nullptr);
  EXPECT_NE(app->findMethod("getElapsedTime"), nullptr);
  EXPECT_NE(app->findMethod("getInput"), nullptr);
  EXPECT_NE(PInputAction::GetClassDescriptor()->findMethod("getInputAt"), nullptr);
  EXPECT_NE(PInputAction::GetClassDescriptor()->findMethod("getInputType"), nullptr);
}

TEST(InputReflection, BuildingThroughDescriptors) {
  RegisterInputSemantics();
  // The 16-byte alignment matches what the descriptor of PInputSource declares. The size is
  // checked against m_size before the first object is built here.
  alignas(16) unsigned char memory[512];
  PClassDescriptor* quatW = PInputSourceMotionQuatW::GetClassDescriptor();
  ASSERT_LE(quatW->m_size, sizeof memory);
  ASSERT_TRUE(quatW->constructInstance(memory));
  auto* source = reinterpret_cast<PInputSource*>(memory);
  // The object is built with no constructor arguments, so its kind and semantic come from the
  // class itself, while id 0, not inverted and scale 1 are the defaults expected for a source.
  EXPECT_EQ(source->classKind(), PInputSourceKind::MotionQuatW);
  EXPECT_EQ(source->getSourceClassDescriptor(), quatW);
  EXPECT_STREQ(source->m_typeSemantic->m_name, "MotionQuatW");
  EXPECT_EQ(source->m_id, 0u);
  EXPECT_FALSE(source->m_invert);
  EXPECT_EQ(source->m_scale, 1.0f);
  EXPECT_TRUE(quatW->destroyInstance(source));
  // A null address also returns true, so true alone does not prove that an object now exists.
  EXPECT_TRUE(quatW->constructInstance(nullptr));

  // Classes without a default object build nothing.
  memset(memory, 0x5A, sizeof memory);
  for (PClassDescriptor* d : {PInputSourceKey::GetClassDescriptor(), PInputAction::GetClassDescriptor(),
                              PApplicationViewport::GetClassDescriptor()}) {
    EXPECT_FALSE(d->constructInstance(memory)) << d->getName();
    EXPECT_EQ(memory[0], 0x5A);
  }
  // A viewport is a copy of the fallback object once there is one; asking
  // for its fallback before that does not come back around.
  PClassDescriptor* viewport = PApplicationViewport::GetClassDescriptor();
  EXPECT_NE(viewport->getDefaultBuffer(), nullptr);
  EXPECT_TRUE(viewport->constructInstance(nullptr));
  // Index 7 differs from what an untouched viewport would be expected to hold, so finding it in
  // the new object shows that the model was copied.
  PApplicationViewport model(nullptr);
  model.m_index = 7;
  viewport->setFallbackObject(&model);
  ASSERT_TRUE(viewport->constructInstance(memory));
  auto* copy = reinterpret_cast<PApplicationViewport*>(memory);
  EXPECT_EQ(copy->m_index, 7);
  EXPECT_EQ(copy->rawRectangle().width, model.rawRectangle().width);
  EXPECT_TRUE(viewport->destroyInstance(copy));
  // The fallback was set on the descriptor shared by the whole program, while the model lives on
  // this test's stack, so it is cleared before the model goes out of scope.
  viewport->setFallbackObject(nullptr);

  // The mapper's default object is an empty mapper.
  PClassDescriptor* mapper = PInputMapper::GetClassDescriptor();
  auto* fallback = reinterpret_cast<PInputMapper*>(mapper->getFallbackObject());
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->m_inputActions.getCount(), 0u);
  EXPECT_TRUE(fallback->m_absolutePointer);
}

// Scripts holding framework objects.
class ScriptAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the lookups by value below, which search the registered lists and find
    // nothing while these are empty.
    RegisterInputSemantics();
    BindFrameworkClasses();
    // The sources are locals that end with SetUp, so the action must keep copies of its own; those
    // are what the tests later read through getInputAt. With m_leftDown set and a scale of 0.5,
    // "Fire" reads 1 x 0.5 = 0.5.
    PInputSourceMouseButton fire(FindInputSemanticByValue<PInputMouseButtonSemantic>(11), 0, false, 0.5f);
    PInputSourceKey key(FindInputSemanticByValue<PInputKeySemantic>(40), nullptr);
    application.m_inputMapper.addInput("Fire", &fire);
    application.m_inputMapper.addInput("Fire", &key);
    application.m_inputMapper.m_leftDown = true;
  }
  // The name must be that of a bound method. For other names, static functions included,
  // findMethod returns null, which this helper does not test for.
  PCaller* method(PClassDescriptor* d, const char* name) {
    return static_cast<PClassMethod*>(d->findMethod(name))->m_caller;
  }
  // Copies the script object on top of the stack without popping it. A value that is not userdata
  // gives a zeroed result, so comparing its fields then fails instead of reading foreign memory.
  PScriptObject top() {
    PScriptObject r{};
    if (lua_type(L, -1) == LUA_TUSERDATA) memcpy(&r, lua_touserdata(L, -1), sizeof r);
    return r;
  }

  Lua lua;
  // Initialized from lua, so it must stay declared after it. Members are destroyed in reverse
  // order: the sink lets go first and the state closes last, after the application.
  lua_State* L = lua.L;
  PApplication application;
  Sink sink;
};

TEST_F(ScriptAccess, PointersAreCheckedAlongTheClassChain) {
  using namespace PScriptAccessors;
  // A null object goes to the script as nil and comes back as a null pointer. GetPointer pops the
  // value it reads, which leaves the stack empty.
  PBaseHelper<PInputAction>::Put(L, nullptr);
  EXPECT_TRUE(lua_isnil(L, -1));
  EXPECT_EQ(PObjectAccessor<PInputAction>::GetPointer(L), nullptr);
  EXPECT_EQ(lua_gettop(L), 0);

  PInputSourceKey key(nullptr, nullptr);
  PBaseHelper<PInputSourceKey>::Put(L, &key);
  // The wanted class may be a base of the object's class: a key source passes as a PInputSource.
  // The object is pushed anew for each read because the previous one was popped.
  EXPECT_EQ(PObjectAccessor<PInputSource>::GetPointer(L), &key);
  PBaseHelper<PInputSourceKey>::Put(L, &key);
  // The joypad axis is a sibling of the key class, not its base, so the request yields null and
  // one message naming both classes.
  EXPECT_EQ(PObjectAccessor<PInputSourceJoypadAxis>::GetPointer(L), nullptr);
  EXPECT_EQ(sink.count("1 Object pointer obtained from script was of type \"PInputSourceKey\" when an object of "
                       "type \"PInputSourceJoypadAxis\" was required."),
            1u);
  // A reference of another class gives the class's fallback object.
  PBaseHelper<PInputSourceKey>::Put(L, &key);
  EXPECT_EQ(PObjectAccessor<PInputMapper>::GetReference(L),
            reinterpret_cast<PInputMapper*>(PInputMapper::GetClassDescriptor()->getFallbackObject()));
  // This search does not match the earlier message, which says "Object pointer obtained", so the
  // count of 1 belongs to the reference request alone.
  EXPECT_EQ(sink.count("Object obtained from script was of type \"PInputSourceKey\""), 1u);
  // Tables, strings, numbers and other userdata are no objects: null
  // pointers, and the fallback reference with nothing popped.
  for (int i = 0; i < 4; ++i) {
    lua_newtable(L);
    lua_pushstring(L, "PInputMapper");
    lua_pushinteger(L, 3);
    // Lua does not clear the block it returns, so it is zeroed to give the same bytes on every
    // run.
    memset(lua_newuserdata(L, 16), 0, 16);  // no "KavexObject" metatable
    EXPECT_EQ(PObjectAccessor<PInputMapper>::GetReference(L),
              reinterpret_cast<PInputMapper*>(PInputMapper::GetClassDescriptor()->getFallbackObject()));
    EXPECT_EQ(lua_gettop(L), 4);
    // Each call takes one value off, whether or not it is an object: first the userdata, then the
    // number, the string and the table, bringing the stack from 4 to 0.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(PObjectAccessor<PInputMapper>::GetPointer(L), nullptr);
    EXPECT_EQ(lua_gettop(L), 0);
  }
}

TEST_F(ScriptAccess, MethodsCalledFromAScript) {
  PClassDescriptor* app = PApplication::GetClassDescriptor();
  PClassDescriptor* action = PInputAction::GetClassDescriptor();
  // GetApplicationForScript: the application with its script class.
  PCaller* get = static_cast<PClassStaticFunction*>(app->findStaticFunction("GetApplicationForScript"))->m_caller;
  // call() returns the number of results it pushed, as a Lua C function does, so 1 means that the
  // answer is on top of the stack.
  ASSERT_EQ(get->call(L), 1);
  EXPECT_EQ(top().m_classDescriptor, app);
  // A script object holds the address of the PBase part, so the pointers are converted to PBase
  // before they are compared.
  EXPECT_EQ(top().m_object, static_cast<PBase*>(&application));
  lua_settop(L, 0);
  // Only the class attached to the script object changes, not the object. The setting is static
  // and would outlive this test's application, so it is put back to null, which restores the
  // application's own class.
  PApplication::setScriptClassDescriptor(PInputMapper::GetClassDescriptor());
  ASSERT_EQ(get->call(L), 1);
  EXPECT_EQ(top().m_classDescriptor, PInputMapper::GetClassDescriptor());
  PApplication::setScriptClassDescriptor(nullptr);
  lua_settop(L, 0);

  // getInput through the application object: the largest source.
  struct Row {
    int push;  // 0: a name, 1: a number, 2: a table
    const char* name;
    double expected;
  };
  // "Fire" gives 0.5 from the mouse source. An unknown name, a number and a table still give one
  // result, 0, so a script always gets a number back for these arguments.
  const Row rows[] = {{0, "Fire", 0.5}, {0, "Jump", 0.0}, {1, nullptr, 0.0}, {2, nullptr, 0.0}};
  for (const Row& r : rows) {
    PScriptAccessors::PBaseHelper<PApplication>::Put(L, &application);
    if (r.push == 0) lua_pushstring(L, r.name);
    if (r.push == 1) lua_pushinteger(L, 12);
    if (r.push == 2) lua_newtable(L);
    ASSERT_EQ(method(app, "getInput")->call(L), 1);
    EXPECT_DOUBLE_EQ(lua_tonumber(L, -1), r.expected);
    lua_settop(L, 0);
  }
  // Without an object: no results.
  lua_pushnil(L);
  lua_pushstring(L, "Fire");
  EXPECT_EQ(method(app, "getInput")->call(L), 0);
  lua_settop(L, 0);

  // getInputAt / getInputType: a plain object and its class; nil past the
  // end.
  PInputAction* fire = application.m_inputMapper.getAction("Fire");
  struct At {
    int64_t index;
    PInputSource* source;
  };
  // "Fire" has two sources, so index 2 is the first one past the end. The negative and the very
  // large index must be refused in the same way.
  const At at[] = {{0, fire->getInputAt(0)}, {1, fire->getInputAt(1)}, {2, nullptr}, {-1, nullptr}, {1 << 20, nullptr}};
  for (const At& r : at) {
    SCOPED_TRACE(r.index);
    PScriptAccessors::PBaseHelper<PInputAction>::Put(L, fire);
    lua_pushinteger(L, r.index);
    ASSERT_EQ(method(action, "getInputAt")->call(L), 1);
    if (!r.source) {
      EXPECT_TRUE(lua_isnil(L, -1));
    } else {
      // getInputAt labels every source as PBase, whatever its real class. A script learns the real
      // class from getInputType.
      EXPECT_EQ(top().m_classDescriptor, PBase::GetClassDescriptor());
      EXPECT_EQ(top().m_object, static_cast<PBase*>(r.source));
      // Seen as a plain object it is not taken for a key source.
      EXPECT_EQ(PScriptAccessors::PObjectAccessor<PInputSourceKey>::GetPointer(L), nullptr);
    }
    lua_settop(L, 0);
    PScriptAccessors::PBaseHelper<PInputAction>::Put(L, fire);
    lua_pushinteger(L, r.index);
    ASSERT_EQ(method(action, "getInputType")->call(L), 1);
    if (!r.source) {
      EXPECT_TRUE(lua_isnil(L, -1));
    } else {
      EXPECT_EQ(top().m_classDescriptor, PClassDescriptor::GetClassDescriptor());
      // The object here is the class descriptor itself with its address stored as it is, hence the
      // reinterpret_cast in place of the conversion used for sources.
      EXPECT_EQ(top().m_object, reinterpret_cast<PBase*>(r.source->getSourceClassDescriptor()));
    }
    lua_settop(L, 0);
  }
}

// vcall takes typed arguments and a typed result holder instead of a Lua stack, so the return type
// asked for has to agree with the method's own.
TEST_F(ScriptAccess, MethodsCalledFromTheEngine) {
  PCaller* elapsed = method(PApplication::GetClassDescriptor(), "getElapsedTime");
  PCaller* input = method(PApplication::GetClassDescriptor(), "getInput");
  const PTypeWord doubleType = PMakeTypeWord(PTypeDefault<double>::GetType(), false);
  const PTypeWord floatType = PMakeTypeWord(PTypeDefault<float>::GetType(), false);
  EXPECT_EQ(elapsed->getReturnType(), doubleType);
  uint32_t n = 0;
  const PTypeWord* types = input->getArgumentTypes(&n);
  // The object counts as the first argument, so getInput reports 2, although the cursor passed to
  // vcall below carries only the name.
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(types[0], PMakeTypeWord(PApplication::GetClassDescriptor(), true));

  PReturnEncapsulator<double> d;
  // The 1 is a marker: a delivered result sets the header to 0, while a call that delivers nothing
  // leaves the 1 in place.
  d.m_header = 1;
  PArgumentCursor none(nullptr, 0);
  EXPECT_TRUE(elapsed->vcall(&application, doubleType, &d, none));
  EXPECT_EQ(d.m_header, 0u);
  EXPECT_EQ(d.m_value, application.getElapsedTime());
  PReturnEncapsulator<float> f;
  f.m_header = 1;
  // The method returns a double and there is no conversion to float: the mismatch gives false and
  // the holder stays unwritten.
  EXPECT_FALSE(elapsed->vcall(&application, floatType, &f, none));  // ran, result dropped
  EXPECT_EQ(f.m_header, 1u);
  EXPECT_FALSE(elapsed->vcall(nullptr, doubleType, &d, none));

  PCallArgument name;
  name.p = const_cast<char*>("Fire");
  PArgumentCursor one(&name, 1);
  ASSERT_TRUE(input->vcall(&application, floatType, &f, one));
  EXPECT_EQ(f.m_value, 0.5f);
}

TEST_F(ScriptAccess, AMapperCopiedFromAScriptOwnsItsActions) {
  PClassDescriptor* d = PInputMapper::GetClassDescriptor();
  auto source = std::make_unique<PInputMapper>();
  PInputSourcePlain rotate(PInputSourceKind::TouchRotate, 2, true, 3.0f);
  source->addInput("Turn", &rotate);
  // This source already belongs to the application's mapper. The new mapper must clone it, or both
  // would delete the same object.
  source->addInput("Fire", application.m_inputMapper.getAction("Fire")->getInputAt(0));
  source->m_pointerX = 17;
  auto copy = std::make_unique<PInputMapper>();
  copy->addInput("Old", &rotate);  // replaced (AddressSanitizer sees a leak otherwise)

  // Each engine allocation of the copy failing in turn: the destination
  // keeps no count without storage; here it stays as it was.
  for (int64_t k = 0;; ++k) {
    SCOPED_TRACE(k);
    PScriptAccessors::PBaseHelper<PInputMapper>::Put(L, source.get());
    // Created after the push, so only the copying is exposed to the failure, and it ends with each
    // pass before the next push.
    PFailingAllocations failing(k, 1);
    d->getValueFromScriptContext(L, copy.get());
    if (failing.injected() == 0) {
      EXPECT_GT(k, 2);  // the pointer block and each action's clone
      break;
    }
    // The script value is popped even when the copy fails.
    EXPECT_EQ(lua_gettop(L), 0);
    ASSERT_EQ(copy->m_inputActions.getCount(), 1u);
    ASSERT_NE(copy->m_inputActions.m_els, nullptr);
    EXPECT_EQ(copy->m_arraySize, 1u);
    EXPECT_NE(copy->getAction("Old"), nullptr);
    EXPECT_EQ(copy->m_pointerX, 0);
  }
  EXPECT_EQ(lua_gettop(L), 0);
  ASSERT_EQ(copy->m_inputActions.getCount(), 2u);
  EXPECT_EQ(copy->m_arraySize, 2u);
  EXPECT_EQ(copy->getAction("Old"), nullptr);
  EXPECT_EQ(copy->m_pointerX, 17);
  for (uint32_t i = 0; i < 2; ++i) {
    PInputAction* a = copy->m_inputActions[i];
    PInputAction* b = source->m_inputActions[i];
    // The copy is deep: actions and sources are new objects, while names, classes, ids and scales
    // agree.
    EXPECT_NE(a, b);
    EXPECT_STREQ(a->m_name.c_str(), b->m_name.c_str());
    ASSERT_EQ(a->m_inputSources.getCount(), 1u);
    EXPECT_NE(a->getInputAt(0), b->getInputAt(0));
    EXPECT_EQ(a->getInputAt(0)->getSourceClassDescriptor(), b->getInputAt(0)->getSourceClassDescriptor());
    EXPECT_EQ(a->getInputAt(0)->m_id, b->getInputAt(0)->m_id);
    EXPECT_EQ(a->getInputAt(0)->m_scale, b->getInputAt(0)->m_scale);
  }
  // Either can go first; each deletes only its own.
  source.reset();
  // The original is gone by now, so reading id 2 shows that the copy does not lean on it.
  EXPECT_EQ(copy->getAction("Turn")->getInputAt(0)->m_id, 2u);
  copy.reset();

  // A touch source copied from a script takes every member but its kind's
  // class; one of another class is not copied.
  PInputSourceTouchRotate from;
  from.m_id = 4;
  from.m_invert = true;
  PInputSourceTouchRotate to;
  PScriptAccessors::PBaseHelper<PInputSourceTouchRotate>::Put(L, &from);
  PInputSourceTouchRotate::GetClassDescriptor()->getValueFromScriptContext(L, &to);
  EXPECT_EQ(to.m_id, 4u);
  EXPECT_TRUE(to.m_invert);
  PInputSourceTouchPinch pinch;
  pinch.m_id = 9;
  PScriptAccessors::PBaseHelper<PInputSourceTouchPinch>::Put(L, &pinch);
  // The pinch object is of a sibling class, so the fallback object is copied in its place: m_id
  // goes from 4 to 0 and not to 9.
  PInputSourceTouchRotate::GetClassDescriptor()->getValueFromScriptContext(L, &to);
  EXPECT_EQ(to.m_id, 0u);  // the fallback object's values
  EXPECT_EQ(to.classKind(), PInputSourceKind::TouchRotate);

  // An array read from a script: a new owned block, the sources shared.
  PInputAction* fire = application.m_inputMapper.getAction("Fire");
  SourceArray array;
  PInputSource* external[1] = {nullptr};
  // Starts the array on memory it does not own, so reading the value has to replace the reference
  // without freeing the external block.
  array.setToExternalArrayWrapper(external, 1);
  PScriptAccessors::PBaseHelper<SourceArray>::Put(L, &fire->m_inputSources);
  SourceArray::GetClassDescriptor()->getValueFromScriptContext(L, &array);
  // Exactly 2, with the top bit clear, means that the array owns its new block; an array on
  // external memory has that bit set in m_count.
  EXPECT_EQ(array.m_count, 2u);
  EXPECT_NE(array.m_els, fire->m_inputSources.m_els);
  EXPECT_EQ(array[1], fire->getInputAt(1));
}

// An action's sources resized and redirected through its reflected member.
class ActionSources : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterInputSemantics();
    PInputAction::GetClassDescriptor()->bind();
    member = PInputAction::GetClassDescriptor()->findOwnDataMember("m_inputSources")->asArray();
    for (auto& s : sources) s = std::make_unique<PInputSourceKey>(nullptr, nullptr);
  }
  void TearDown() override {
    // The test's sources are its own: the action lets go of them first.
    action.m_inputSources.setToExternalArrayWrapper(nullptr, 0);
  }
  // Asks the member again on every call, since setCount and setToExternalBuffer can move the array
  // to another block.
  PInputSource** start() { return static_cast<PInputSource**>(const_cast<void*>(member->getArrayStart(&action))); }
  // n may be at most 3, the size of both fixture arrays. A failed ASSERT in here ends this helper
  // only, not the test that called it.
  void point(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) buffer[i] = sources[i].get();
    ASSERT_EQ(member->setToExternalBuffer(&action, buffer, n), PE_NOERROR);
  }

  // Declared before the sources and therefore destroyed after them, so it must no longer refer to
  // them by then; TearDown sees to that.
  PInputAction action{"Jump"};
  PClassDataMemberArray* member = nullptr;
  std::unique_ptr<PInputSource> sources[3];
  PInputSource* buffer[3] = {};
};

TEST_F(ActionSources, ResizingKeepsThePointersAndAddsNulls) {
  point(3);
  ASSERT_EQ(member->setCount(&action, 3), PE_NOERROR);  // same length, but the buffer is not owned
  EXPECT_TRUE(action.m_inputSources.isOwned());
  EXPECT_NE(start(), buffer);
  // Growing from 3 to 5 keeps the first three pointers and fills the two new places with null.
  ASSERT_EQ(member->setCount(&action, 5), PE_NOERROR);
  EXPECT_EQ(member->getCount(&action), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(start()[i], sources[i].get());
  EXPECT_EQ(start()[3], nullptr);
  EXPECT_EQ(start()[4], nullptr);
  // The external buffer was never freed nor changed.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(buffer[i], sources[i].get());
  // Resizing to 0 leaves no block, yet the array still counts as owned.
  ASSERT_EQ(member->setCount(&action, 0), PE_NOERROR);
  EXPECT_EQ(member->getCount(&action), 0u);
  EXPECT_EQ(start(), nullptr);
  EXPECT_TRUE(action.m_inputSources.isOwned());
}

TEST_F(ActionSources, ExternalBuffersAreReferredToAndBadLengthsRefused) {
  // Gives the action an owned block of two entries, so that point(3) has something to release.
  ASSERT_EQ(member->setCount(&action, 2), PE_NOERROR);
  point(3);  // the owned block goes (AddressSanitizer sees a leak or a double free)
  // The top bit of m_count marks an external buffer and the other 31 bits hold the length: 3 is
  // stored as 0x80000003, and getCount returns 3 again.
  EXPECT_EQ(action.m_inputSources.m_count, 3u | 0x80000000u);
  EXPECT_EQ(member->getCount(&action), 3u);
  EXPECT_EQ(start(), buffer);
  EXPECT_EQ(action.getInputAt(2), sources[2].get());
  // A length that uses the top bit would collide with the mark: 0x80000001 would read as an
  // external array of length 1. It is refused and the array keeps its buffer and length.
  EXPECT_EQ(member->setToExternalBuffer(&action, nullptr, 0x80000001u), PE_INVALID_ARGUMENT);
  EXPECT_EQ(start(), buffer);
  EXPECT_EQ(member->getCount(&action), 3u);
}

}  // namespace
