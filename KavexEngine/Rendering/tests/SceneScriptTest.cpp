// The scene classes seen from Lua: entity member lookup by component class,
// instances past the end, node methods and the lookAt of world matrices.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "Kavex/Rendering/PScene.h"
#include "Kavex/Scripting/PScript.h"
#include "Kavex/Scripting/PUtilityScripting.h"

namespace {

class ExtraComponent : public PComponent {
 public:
  ExtraComponent() : PComponent(GetClassDescriptor()) {}
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<ExtraComponent> d("SceneScriptExtraComponent", PComponent::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PType::registerType(GetClassDescriptor());
    GetClassDescriptor()->setBound();
  }
};

class SceneScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PScene::PUtilityScene::GetModule();
    PScripting::PUtilityScripting::GetModule();
    PEngine::SetWorkerThreadCount(0);
    ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
    ExtraComponent::BindClassDescriptor();
  }
  void SetUp() override { L = PScripting::CreateScriptState(&PScripting::ScriptHeapAllocator); }
  void TearDown() override { PScripting::DestroyScriptState(L); }
  void Set(const char* name, PBase* object, PClassDescriptor* cls) {
    PScriptAccessors::PushObject(L, object, cls);
    lua_setglobal(L, name);
  }
  std::string Run(const char* code) {
    if (luaL_dostring(L, code) == 0) return "";
    std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return e;
  }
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
  ASSERT_EQ(entity.addComponent(instances), PE_NOERROR);
  ASSERT_EQ(entity.addComponent(extra), PE_NOERROR);
  Set("e", &entity, PEntity::GetClassDescriptor());
  Set("extra", &extra, ExtraComponent::GetClassDescriptor());
  ASSERT_EQ(Run(R"(
    local all = e.PComponent                 -- two components: a table, newest first
    assert(#all == 2, "count")
    assert(all[1] == extra, "newest first")
    assert(e.SceneScriptExtraComponent == extra, "one component: the value itself")
    -- pushed as PComponent: its own methods, not the derived class's
    assert(e.PInstancesComponent:getEntity() == e, "entity")
  )"), "");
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
      {"x = e.m_firstComponent", "hidden"},              // the list head stays hidden
  };
  for (const Row& r : rows) {
    std::string err = Run(r.code);
    EXPECT_NE(err.find(r.expectError), std::string::npos) << r.code << ": " << err;
  }
}

TEST_F(SceneScript, InstancesPastTheEndAreNil) {
  PInstancesComponent ic;
  PScene::PNode node;
  ASSERT_EQ(ic.addInstance({&node, PScene::PNode::GetClassDescriptor()}), PE_NOERROR);
  Set("ic", &ic, PInstancesComponent::GetClassDescriptor());
  Set("node", &node, PScene::PNode::GetClassDescriptor());
  ASSERT_EQ(Run(R"(
    same = (ic:getInstance(0) == node)
    past = (ic:getInstance(1) == nil)
    far = (ic:getInstance(4000000000) == nil)
  )"), "");
  lua_getglobal(L, "same");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_getglobal(L, "past");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_getglobal(L, "far");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_pop(L, 3);
}

TEST_F(SceneScript, NodeAndWorldMatrixMethods) {
  PScene::PNode root, child;
  PWorldMatrix eye, target;
  target.m_matrix.m_elements[8] = 5;
  Set("root", &root, PScene::PNode::GetClassDescriptor());
  Set("child", &child, PScene::PNode::GetClassDescriptor());
  Set("eye", &eye, PWorldMatrix::GetClassDescriptor());
  Set("target", &target, PWorldMatrix::GetClassDescriptor());
  ASSERT_EQ(Run(R"(
    added = root:addChild(child)
    cycle = child:addChild(root)
    parent_ok = (child:getParent() == root)
    child:setLocalToWorldMatrix(eye)
    turned = eye:lookAtWorldMatrix(target)
    still = eye:lookAtWorldMatrix(eye)
  )"), "");
  EXPECT_EQ(Global("added"), "0");
  EXPECT_EQ(Global("cycle"), "5");
  EXPECT_EQ(child.m_parent, &root);
  EXPECT_EQ(root.m_parent, nullptr);
  EXPECT_EQ(child.m_worldMatrix, &eye);
  EXPECT_EQ(eye.m_matrix.m_elements[4], -1.0f);  // Z = (-1, 0, 0)
}

}  // namespace
