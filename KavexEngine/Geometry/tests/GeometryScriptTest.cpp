// Geometry objects seen from Lua: index block members read, never assigned.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Scripting/PScript.h"
#include "Kavex/Scripting/PUtilityScripting.h"

namespace {

// Runs small Lua chunks against an index block that lives in C++ and checks both directions of
// access. The engine starts once for the suite, after both modules have been obtained, while the
// Lua state is made and destroyed around each test. Run turns a chunk's outcome into a string,
// which is how the test tells a refused write from an accepted one.
class GeometryScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PGeometry::PUtilityGeometry::GetModule();
    PScripting::PUtilityScripting::GetModule();
    PEngine::SetWorkerThreadCount(0);
    ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
  }
  void SetUp() override { L = PScripting::CreateScriptState(&PScripting::ScriptHeapAllocator); }
  void TearDown() override { PScripting::DestroyScriptState(L); }
  std::string Run(const char* code) {
    if (luaL_dostring(L, code) == 0) return "";
    std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    // Removing the message keeps the Lua stack level between chunks.
    lua_pop(L, 1);
    return e;
  }
  lua_State* L = nullptr;
};

TEST_F(GeometryScript, IndexBlockMembersAreReadOnly) {
  PIndexDataBlockBase block;
  block.m_elementCount = 6;
  block.m_type = 12;
  block.m_minimumIndex = 5;
  block.m_maximumIndex = 5;
  block.m_memoryType = 2;
  PScriptAccessors::PushObject(L, &block, PIndexDataBlockBase::GetClassDescriptor());
  lua_setglobal(L, "block");
  ASSERT_EQ(Run("sum = block.m_elementCount + block.m_type + block.m_minimumIndex + block.m_maximumIndex + "
                "block.m_memoryType"),
            "");
  lua_getglobal(L, "sum");
  // The five values set above add up to 30: 6 + 12 + 5 + 5 + 2.
  EXPECT_EQ(lua_tonumber(L, -1), 30.0);
  lua_pop(L, 1);
  for (const char* member : {"m_memoryType", "m_elementCount", "m_type", "m_minimumIndex", "m_maximumIndex"}) {
    const std::string error = Run(("block." + std::string(member) + " = 1").c_str());
    EXPECT_NE(error.find("is read only"), std::string::npos) << member << ": " << error;
  }
  // The refused writes of 1 must not have reached the C++ object.
  EXPECT_EQ(block.m_elementCount, 6u);
}

}  // namespace
