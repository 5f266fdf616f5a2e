// Geometry classes after the engine started: objects made through their
// descriptors carry the classes' defaults, and scripts read index block
// members but never assign them.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Scripting/PScript.h"
#include "Kavex/Scripting/PUtilityScripting.h"

namespace {

// Starts the engine once for the whole suite and gives each test its own Lua state. One test
// publishes a C++ index block as a Lua global, reads it through a script and then tries to write
// each member. The other makes objects in a cluster through their class descriptors and checks
// that their constructors' values are there. Both depend on the modules being obtained before
// Initialize.
class GeometryEngine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PGeometry::PUtilityGeometry::GetModule();
    PScripting::PUtilityScripting::GetModule();
    PEngine::SetWorkerThreadCount(0);
    ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
  }
  void SetUp() override { L = PScripting::CreateScriptState(&PScripting::ScriptHeapAllocator); }
  void TearDown() override { PScripting::DestroyScriptState(L); }
  // Returns an empty string on success, otherwise the Lua error. lua_tostring gives null for an
  // error value that is neither string nor number, which becomes "?". The text is copied before
  // the pop because Lua may free it once it leaves the stack.
  std::string Run(const char* code) {
    if (luaL_dostring(L, code) == 0) return "";
    std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return e;
  }
  lua_State* L = nullptr;
};

TEST_F(GeometryEngine, IndexBlockMembersAreReadOnly) {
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
  // 6 + 12 + 5 + 5 + 2 = 30, so a member read from the wrong place shifts the sum.
  EXPECT_EQ(lua_tonumber(L, -1), 30.0);
  lua_pop(L, 1);
  for (const char* member : {"m_memoryType", "m_elementCount", "m_type", "m_minimumIndex", "m_maximumIndex"}) {
    // Each assignment is its own chunk, for instance "block.m_type = 1", so one error cannot hide
    // the next.
    const std::string error = Run(("block." + std::string(member) + " = 1").c_str());
    EXPECT_NE(error.find("is read only"), std::string::npos) << member << ": " << error;
  }
  EXPECT_EQ(block.m_elementCount, 6u);
}

TEST_F(GeometryEngine, DescriptorsMakeObjectsWithTheirDefaults) {
  // The GL classes are bound before their descriptors are used to create anything.
  BindGeometryGLClasses();
  PCluster cluster;
  auto* segment = static_cast<PMeshSegment*>(cluster.create(2, PMeshSegment::GetClassDescriptor()));
  ASSERT_NE(segment, nullptr);
  // Looking at the second of two objects shows that more than the first one was constructed.
  EXPECT_EQ(segment[1].m_matrixIndex, -1);
  EXPECT_EQ(segment[1].m_primitiveType, 6);
  EXPECT_EQ(segment[1].m_indexData.m_type, 52);
  EXPECT_EQ(segment[1].m_indexData.m_buffers.getCount(), 1u);
  ASSERT_EQ(segment[1].m_vertexData.resize(1), PE_NOERROR);
  EXPECT_EQ(segment[1].m_vertexData[0].m_buffers.getCount(), 1u);
  auto* mesh = static_cast<PMesh*>(cluster.create(1, PMesh::GetClassDescriptor()));
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->m_meshSegments.resize(1), PE_NOERROR);
  EXPECT_EQ(mesh->findMatrixIndex("root"), -1);
  cluster.clear();  // destroys both lists' objects
}

}  // namespace
