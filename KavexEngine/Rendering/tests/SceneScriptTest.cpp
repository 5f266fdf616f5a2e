// The scene classes seen from Lua: entity member lookup by component class,
// instances past the end, node methods and the lookAt of world matrices.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "Kavex/Rendering/PScene.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PLight.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PMeshInstanceBounds.h"
#include "Kavex/Rendering/PRenderTarget.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PWorldMatrix.h"
#include "Kavex/Scripting/PScheduler.h"
#include "Kavex/Scripting/PScript.h"
#include "Kavex/Scripting/PUtilityScripting.h"

namespace {

// Handing the descriptor to PComponent gives the object its component type, which entity lookup by
// class goes by.
class ExtraComponent : public PComponent {
 public:
  ExtraComponent() : PComponent(GetClassDescriptor()) {}
  static PClassDescriptor* GetClassDescriptor() {
    // A function static: the descriptor is built on the first call, and later calls return the
    // same address, so classes can be compared by pointer.
    static PClassDescriptorConcrete<ExtraComponent> d("SceneScriptExtraComponent", PComponent::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PType::registerType(GetClassDescriptor());
    GetClassDescriptor()->setBound();
  }
};

// A component class in the type table but never added to the namespace.
class UnlistedComponent : public PComponent {
 public:
  // Only the descriptor is needed, since no test makes an object of this class.
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<UnlistedComponent> d("SceneScriptUnlistedComponent",
                                                         PComponent::GetClassDescriptor());
    return &d;
  }
};

// The engine and the type table are set up once for the suite, while each test gets its own Lua
// state, so globals set by one test are not seen by the next.
class SceneScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Both modules are fetched ahead of PEngine::Initialize() so that they exist when it runs.
    PScene::PUtilityScene::GetModule();
    PScripting::PUtilityScripting::GetModule();
    PEngine::SetWorkerThreadCount(0);
    ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
    // ExtraComponent is registered and marked bound, UnlistedComponent is only registered.
    // EntityMembersByComponentClass needs that difference: the first name resolves on an entity,
    // the second is an error.
    ExtraComponent::BindClassDescriptor();
    PType::registerType(UnlistedComponent::GetClassDescriptor());
  }
  void SetUp() override { L = PScripting::CreateScriptState(&PScripting::ScriptHeapAllocator); }
  void TearDown() override { PScripting::DestroyScriptState(L); }
  // cls is the class the script sees the object as, which may be a base of its real one.
  // lua_setglobal pops the pushed value, so the stack ends as it began.
  void Set(const char* name, PBase* object, PClassDescriptor* cls) {
    PScriptAccessors::PushObject(L, object, cls);
    lua_setglobal(L, name);
  }
  // Returns "" when the chunk ran and the error text when it failed. An error value that is not a
  // string becomes "?", so it cannot be taken for success. The chunks here return no values; any
  // they did return would stay on the stack.
  std::string Run(const char* code) {
    if (luaL_dostring(L, code) == 0) return "";
    std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return e;
  }
  // Gives numbers as text, so a PResult of 0 reads "0". lua_tostring answers null for a boolean,
  // which would come out as "?"; the tests therefore read booleans with lua_toboolean.
  std::string Global(const char* name) {
    lua_getglobal(L, name);
    std::string v = lua_isnil(L, -1) ? "nil" : (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    lua_pop(L, 1);
    return v;
  }
  lua_State* L = nullptr;
};

TEST_F(SceneScript, EntityMembersByComponentClass) {
  PEntity entity;
  PInstancesComponent instances;
  ExtraComponent extra;
  // The order matters: extra is added second and so must come first in the table the script reads.
  ASSERT_EQ(entity.addComponent(instances), PE_NOERROR);
  ASSERT_EQ(entity.addComponent(extra), PE_NOERROR);
  Set("e", &entity, PEntity::GetClassDescriptor());
  Set("extra", &extra, ExtraComponent::GetClassDescriptor());
  // The shape of the answer depends on the number of matches. Both components derive from
  // PComponent, so that name gives a table of two, while ExtraComponent's own name matches one and
  // gives the object itself.
  ASSERT_EQ(Run(R"(
    local all = e.PComponent                 -- two components: a table, newest first
    assert(#all == 2, "count")
    assert(all[1] == extra, "newest first")
    assert(e.SceneScriptExtraComponent == extra, "one component: the value itself")
    -- pushed as PComponent: its own methods, not the derived class's
    assert(e.PInstancesComponent:getEntity() == e, "entity")
  )"), "");
  // With nothing attached, a component class name still resolves and reads as nil; the rows below
  // are names that raise an error instead.
  entity.removeComponent(extra);
  entity.removeComponent(instances);
  ASSERT_EQ(Run("assert(e.PComponent == nil, 'none attached')"), "");
  struct Row {
    const char* code;
    const char* expectError;  // substring, or "" for success
  };
  const Row rows[] = {
      {"x = e.PWorldMatrix", "Cannot access member"},    // a class, but no component class
      {"x = e.NoSuchClass", "Cannot access member"},     // no class at all
      {"x = e.SceneScriptUnlistedComponent", "Cannot access member"},  // a class the namespace does not list
      {"x = e.m_firstComponent", "hidden"},              // the list head stays hidden
  };
  for (const Row& r : rows) {
    // Each row assigns to x because Lua does not accept a bare member read as a statement.
    std::string err = Run(r.code);
    EXPECT_NE(err.find(r.expectError), std::string::npos) << r.code << ": " << err;
  }
}

TEST_F(SceneScript, InstancesPastTheEndAreNil) {
  PInstancesComponent ic;
  PScene::PNode node;
  // One instance makes 0 the last valid index and 1 the first past the end.
  ASSERT_EQ(ic.addInstance({&node, PScene::PNode::GetClassDescriptor()}), PE_NOERROR);
  Set("ic", &ic, PInstancesComponent::GetClassDescriptor());
  Set("node", &node, PScene::PNode::GetClassDescriptor());
  // 4000000000 is above the signed 32-bit maximum of 2147483647 but fits in 32 unsigned bits, so
  // it has to arrive as a large index and not as a negative one.
  ASSERT_EQ(Run(R"(
    same = (ic:getInstance(0) == node)
    past = (ic:getInstance(1) == nil)
    far = (ic:getInstance(4000000000) == nil)
  )"), "");
  // lua_toboolean gives false for nil, so a global the chunk failed to set fails the test too. The
  // three values stay on the stack until the pop at the end.
  lua_getglobal(L, "same");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_getglobal(L, "past");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_getglobal(L, "far");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_pop(L, 3);
}

// The script methods of the instances component, the mesh instance, the
// texture and the sampler state, called from Lua.
TEST_F(SceneScript, RenderingClassesScriptMethods) {
  PInstancesComponent ic;
  PScene::PNode a, b;
  ASSERT_EQ(ic.addInstance({&a, PScene::PNode::GetClassDescriptor()}), PE_NOERROR);
  ASSERT_EQ(ic.addInstance({&b, PScene::PNode::GetClassDescriptor()}), PE_NOERROR);
  PMesh mesh;
  PMeshInstance instance(&mesh);
  PMeshInstanceBounds bounds;
  PWorldMatrix world;
  // The mesh instance and its bounds point at each other. bounds.m_meshInstance is the link that
  // setVisibilityFromAnimation() clears and restores.
  instance.m_bounds = &bounds;
  instance.m_localToWorldMatrix = &world;
  bounds.m_meshInstance = &instance;
  // The vectors differ only in x: 0 hides the instance and 0.5 shows it.
  qmt::Vectormath::Scalar::Aos::Vector4 hide(0.0f, 0, 0, 0), show(0.5f, 0, 0, 0);
  PTexture2D texture;
  PSamplerState sampler;
  Set("ic", &ic, PInstancesComponent::GetClassDescriptor());
  Set("mi", &instance, PMeshInstance::GetClassDescriptor());
  Set("mesh", &mesh, PMesh::GetClassDescriptor());
  Set("world", &world, PWorldMatrix::GetClassDescriptor());
  Set("bounds", &bounds, PMeshInstanceBounds::GetClassDescriptor());
  Set("hide", PToBase(&hide), PReflectedClass<qmt::Vectormath::Scalar::Aos::Vector4>::Get());
  Set("tex", &texture, PTexture2D::GetClassDescriptor());
  Set("s", &sampler, PSamplerState::GetClassDescriptor());
  // The setters return their PResult to Lua as a number, so min, mag and wrap hold result codes
  // and not modes. The instance is hidden before getBounds() is called, which shows that hiding
  // does not make it forget its bounds.
  ASSERT_EQ(Run(R"(
    count = ic:getInstances().m_count
    mi:setVisibilityFromAnimation(hide)
    world_ok = (mi:getLocalToWorldMatrix() == world)
    bounds_ok = (mi:getBounds() == bounds)
    mesh_ok = (mi:getMesh() == mesh)
    format = tex:getFormatName()
    min = s:setMinFilter(0)
    mag = s:setMagFilter(2)
    wrap = s:setWrapT(2)
    s:setLodBias(0.5)
    s:setMaxAnisotropy(4)
    s:setBorderColor(7)
    s:setBaseLevel(1)
    s:setMaxLevel(3)
    s:setEnableCompare(true)
  )"), "");
  EXPECT_EQ(Global("count"), "2");
  EXPECT_EQ(bounds.m_meshInstance, nullptr);
  // Called from C++, as show was not given to Lua. The link can come back only because the
  // instance still holds m_bounds.
  instance.setVisibilityFromAnimation(&show);
  EXPECT_EQ(bounds.m_meshInstance, &instance);
  for (const char* name : {"world_ok", "bounds_ok", "mesh_ok"}) {
    lua_getglobal(L, name);
    EXPECT_TRUE(lua_toboolean(L, -1)) << name;
    lua_pop(L, 1);
  }
  EXPECT_EQ(Global("format"), "UNKNOWN");
  EXPECT_EQ(Global("min"), "0");
  EXPECT_EQ(Global("mag"), "5");  // magnification takes Nearest and Linear only
  EXPECT_EQ(Global("wrap"), "0");
  EXPECT_EQ(sampler.m_minFilter, PSamplerStateBase::Nearest);
  // The refused setMagFilter(2) leaves the filter at Linear.
  EXPECT_EQ(sampler.m_magFilter, PSamplerStateBase::Linear);
  EXPECT_EQ(sampler.m_wrapT, PSamplerStateBase::ClampToEdge);
  EXPECT_EQ(sampler.m_lodBias, 0.5f);
  EXPECT_EQ(sampler.m_maxAnisotropy, 4.0f);
  EXPECT_EQ(sampler.m_borderColor, 7u);
  EXPECT_EQ(sampler.m_baseLevel, 1u);
  EXPECT_EQ(sampler.m_maxLevel, 3u);
  // An exact comparison: the compare flag is set and the other setters have left no flag behind.
  EXPECT_EQ(sampler.m_flags, PSamplerStateBase::kFlagCompare);
  // The setters' enumerations are types of their own, found by their names.
  PClassMember* setter = PSamplerStateBase::GetClassDescriptor()->findMethod("setWrapS");
  ASSERT_NE(setter, nullptr);
  EXPECT_NE(PType::FindType("Kavex::PRendering::PSamplerStateBase::PSamplerStateFilterFormatType"), nullptr);
  EXPECT_NE(PType::FindType("Kavex::PRendering::PSamplerStateBase::PSamplerStateWrapFormatType"), nullptr);
}

// Reflected construction of the classes built over another class's
// fallback object: the mesh instance over PMesh's, the render target over
// PTexture2D's; the render-target classes carry their two members.
TEST_F(SceneScript, DefaultObjectsStandOnTheirFallbackObjects) {
  PClassDescriptor* instanceClass = PMeshInstance::GetClassDescriptor();
  // Raw storage for in-place construction, aligned to 16 by hand because a char array promises no
  // more than 1. No destructor runs for it by itself, so destroyInstance() has to be called.
  alignas(16) unsigned char place[sizeof(PMeshInstance)];
  ASSERT_TRUE(instanceClass->constructInstance(place));
  auto* instance = reinterpret_cast<PMeshInstance*>(place);
  // The address is compared, not the contents: a mesh instance built without a mesh refers to the
  // one shared fallback object of PMesh.
  EXPECT_EQ(&instance->getMesh(), static_cast<PMesh*>(PMesh::GetClassDescriptor()->getFallbackObject()));
  instanceClass->destroyInstance(instance);

  PClassDescriptor* target = PRenderTarget::GetClassDescriptor();
  alignas(16) unsigned char targetPlace[sizeof(PRenderTarget)];
  ASSERT_TRUE(target->constructInstance(targetPlace));
  auto* built = reinterpret_cast<PRenderTarget*>(targetPlace);
  EXPECT_EQ(built->m_texture, PTexture2D::GetClassDescriptor()->getFallbackObject());
  target->destroyInstance(built);

  // The base class is reached by its name in the type table. FindType() gives a PType, which
  // asClassDescriptor() turns into a class descriptor; both pointers are asserted before use.
  PType* base = PType::FindType("PRenderTargetBase");
  ASSERT_NE(base, nullptr);
  PClassDescriptor* baseClass = base->asClassDescriptor();
  ASSERT_NE(baseClass, nullptr);
  EXPECT_TRUE(baseClass->isAbstract());
  EXPECT_EQ(baseClass->m_alignment, 16u);
  EXPECT_NE(baseClass->findDataMember("m_msaaType"), nullptr);
  EXPECT_NE(baseClass->findDataMember("m_renderTargetFlags"), nullptr);
  // The GL class sits between the render target and its base and is abstract as well, so of these
  // three only PRenderTarget is constructed here.
  EXPECT_EQ(target->m_parent, PRenderTargetGL::GetClassDescriptor());
  EXPECT_TRUE(PRenderTargetGL::GetClassDescriptor()->isAbstract());
}

TEST_F(SceneScript, NodeAndWorldMatrixMethods) {
  PScene::PNode root, child;
  PWorldMatrix eye, target;
  // Element 8 of a world matrix is the x of its translation, so the target stands at (5, 0, 0)
  // while the eye stays at the origin.
  target.m_matrix.m_elements[8] = 5;
  Set("root", &root, PScene::PNode::GetClassDescriptor());
  Set("child", &child, PScene::PNode::GetClassDescriptor());
  Set("eye", &eye, PWorldMatrix::GetClassDescriptor());
  Set("target", &target, PWorldMatrix::GetClassDescriptor());
  // The second addChild would make root a child of its own child and is refused. The last call
  // aims the eye at its own position; it follows the real turn, so the check on the eye's Z axis
  // also shows that it left the orientation alone.
  ASSERT_EQ(Run(R"(
    added = root:addChild(child)
    cycle = child:addChild(root)
    parent_ok = (child:getParent() == root)
    child:setLocalToWorldMatrix(eye)
    turned = eye:lookAtWorldMatrix(target)
    still = eye:lookAtWorldMatrix(eye)
  )"), "");
  EXPECT_EQ(Global("added"), "0");
  // 5 is PE_INVALID_ARGUMENT as a number, the result that a refused cycle gives in C++.
  EXPECT_EQ(Global("cycle"), "5");
  EXPECT_EQ(child.m_parent, &root);
  EXPECT_EQ(root.m_parent, nullptr);
  // The node keeps the address of the matrix it was given.
  EXPECT_EQ(child.m_worldMatrix, &eye);
  // The target lies along +x and Z comes out as -x, so the eye looks down its negative Z axis.
  EXPECT_EQ(eye.m_matrix.m_elements[4], -1.0f);  // Z = (-1, 0, 0)
}

// A component with a member only its own class declares.
class CountingComponent : public PComponent {
 public:
  CountingComponent() : PComponent(GetClassDescriptor()) {}
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<CountingComponent> d("SceneScriptCountingComponent", PComponent::GetClassDescriptor());
    return &d;
  }
  // The three data members are what makes c.once, c.early and c.every work in a script: each ties
  // a name to a type and an offset in the object. They are statics, so they are made on the first
  // call and outlive it.
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    static PClassDataMember once(d, PTypeDefault<PUInt32>::GetType(), "once", KX_OFFSETOF(CountingComponent, once), 0);
    static PClassDataMember early(d, PTypeDefault<PUInt32>::GetType(), "early", KX_OFFSETOF(CountingComponent, early), 0);
    static PClassDataMember every(d, PTypeDefault<PUInt32>::GetType(), "every", KX_OFFSETOF(CountingComponent, every), 0);
    d->setBound();
  }
  PUInt32 once = 0, early = 0, every = 0;
};

// Scheduled runs on a component see it as its own component type, whatever
// the static type of the pointer handed in.
TEST_F(SceneScript, SchedulerComponentFormsPassTheComponentType) {
  // Without this binding the script functions below would find none of the three counters.
  CountingComponent::BindClassDescriptor();
  PScripting::PScheduler scheduler;
  ASSERT_EQ(scheduler.initialize(64 * 1024, 2, 4096), PE_NOERROR);
  PScripting::PScript script;
  ASSERT_EQ(PScripting::CompileScriptText(R"(
    function once(c) c.once = c.once + 1 end
    function early(c) c.early = c.once + 10 end  -- runs before once
    function every(c) c.every = c.every + 1 end
  )", "components.lua", script), PE_NOERROR);
  CountingComponent counting;
  // The static type is cut down to PComponent on purpose. PComponent has no counters, so the
  // functions can work only if the scheduler passes the object as its own component type.
  PComponent* component = &counting;
  ASSERT_EQ(scheduler.addScript(&script, component, "once"), PE_NOERROR);
  // Added after once but run before it within an update.
  ASSERT_EQ(scheduler.addEarlyScript(&script, component, "early"), PE_NOERROR);
  ASSERT_EQ(scheduler.addPeriodicScript(&script, component, "every", 1, nullptr), PE_NOERROR);
  // Three updates tell the forms apart: the periodic function runs in each, the other two in the
  // first alone. early reads 0 + 10 = 10; had it run after once, or again in a later update, it
  // would hold 11.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(scheduler.update(), PE_NOERROR);
  EXPECT_EQ(counting.once, 1u);
  EXPECT_EQ(counting.early, 10u);
  EXPECT_EQ(counting.every, 3u);
  EXPECT_TRUE(scheduler.hasScript(&script, &counting, "every"));
  // The cast gives the null pointer the type of component above, so that the same form of
  // addScript() is called.
  EXPECT_EQ(scheduler.addScript(&script, static_cast<PComponent*>(nullptr), "missing"), PE_NOT_FOUND);
  // script and counting are declared after the scheduler and are destroyed before it, so it is
  // shut down here while both still exist.
  scheduler.terminate();
}

// The orthographic camera's one script method and its world-matrix member.
TEST_F(SceneScript, CameraScriptAccess) {
  PCameraOrthographic camera;
  PWorldMatrix placement;
  camera.m_localToWorldMatrix = &placement;
  // The 9 in y is there to show that it does not reach the aspect, which must still be 1
  // afterwards.
  qmt::Vectormath::Scalar::Aos::Vector4 animated(3.0f, 9.0f, 0, 0);
  Set("cam", &camera, PCameraOrthographic::GetClassDescriptor());
  Set("v", PToBase(&animated), PReflectedClass<qmt::Vectormath::Scalar::Aos::Vector4>::Get());
  Set("placement", &placement, PWorldMatrix::GetClassDescriptor());
  ASSERT_EQ(Run(R"(
    cam:setOrthoAttributesFromAnimation(v)
    assert(cam.m_localToWorldMatrix == placement, "the world matrix reads as the same object")
  )"), "");
  EXPECT_EQ(camera.m_height, 3.0f);
  EXPECT_EQ(camera.m_aspect, 1.0f);
  // Element 5 is one over the height, so the projection has been recomputed from the new height of
  // 3.
  EXPECT_FLOAT_EQ(camera.m_projectionMatrix.m_elements[5], 1 / 3.0f);
  EXPECT_NE(Run("cam.m_height = 2"), "") << "read-only for scripts";
}

// Lights from scripts: the members and the eight methods.
TEST_F(SceneScript, LightScriptAccess) {
  // The class is bound before the light is handed to Lua, since the script reaches it through its
  // bound members and methods.
  PLight::BindClassDescriptor();
  PLight light;
  PWorldMatrix placement;
  light.m_localToWorldMatrix = &placement;
  qmt::Vectormath::Scalar::Aos::Vector4 animated(2.0f, 0.4f, 0, 0);
  Set("light", &light, PLight::GetClassDescriptor());
  Set("v", PToBase(&animated), PReflectedClass<qmt::Vectormath::Scalar::Aos::Vector4>::Get());
  Set("placement", &placement, PWorldMatrix::GetClassDescriptor());
  // Falloff and penumbra are full angles and the cones are half angles. Falloff 1.0 gives 0.5, and
  // the penumbra of -0.2 moves one cone by 0.1: being negative, it narrows the inner one to 0.4
  // and leaves the outer at 0.5. The bounds in the assert allow for float values read as Lua
  // numbers.
  ASSERT_EQ(Run(R"(
    assert(light:getLocalToWorldMatrix() == placement, "the method answers the world matrix")
    assert(light.m_localToWorldMatrix == placement, "so does the member")
    assert(light.m_shadowCaster == nil, "no shadow caster")
    light:setColorRGBA(0.25, 0.5, 0.75, 1)
    light:setIntensity(3)
    light:setRange(1, 9)
    light:setConeAnglesFromFalloffAndPenumbra(1.0, -0.2)
    local inner, outer = light.m_innerConeAngle, light.m_outerConeAngle
    assert(inner > 0.39999 and inner < 0.40001 and outer > 0.49999 and outer < 0.50001, "cones")
    light:setInnerConeAngle(0.125)
    light:setOuterConeAngle(0.375)
  )"), "");
  // The exact comparisons here work because 0.75, 0.125 and 0.375 have exact binary forms.
  EXPECT_EQ(light.m_color.m_elements[2], 0.75f);
  EXPECT_EQ(light.m_intensity, 3.0f);
  EXPECT_EQ(light.m_innerRange, 1.0f);
  EXPECT_EQ(light.m_outerRange, 9.0f);
  EXPECT_EQ(light.m_innerConeAngle, 0.125f);
  EXPECT_EQ(light.m_outerConeAngle, 0.375f);
  // The vector carries falloff in x and penumbra in y. Falloff 2 gives 1.0, and the positive
  // penumbra of 0.4 widens the outer cone by 0.2 to 1.2. Both values replace the cones set just
  // before.
  ASSERT_EQ(Run("light:setConeAnglesFromFalloffAndPenumbraFromAnimation(v)"), "");
  EXPECT_FLOAT_EQ(light.m_innerConeAngle, 1.0f);  // falloff 2, penumbra 0.4
  EXPECT_FLOAT_EQ(light.m_outerConeAngle, 1.2f);
  // Passing nil raises no script error and keeps the angles of the call before.
  ASSERT_EQ(Run("light:setConeAnglesFromFalloffAndPenumbraFromAnimation(nil)"), "");
  EXPECT_FLOAT_EQ(light.m_outerConeAngle, 1.2f);  // nothing for nil
}

}  // namespace
