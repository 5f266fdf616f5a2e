// The "Geometry" module: class binding and the render data type registry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PDynamicMesh.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Geometry/PShape.h"

namespace {

using PGeometry::PUtilityGeometry;

// Checks that starting and stopping the module leaves its registries consistent, even when either
// step is repeated. MemberNames flattens a descriptor's own members into a list in visiting order,
// so that a whole class can be compared with one expected row. The registry test goes through
// initialize, lookup and terminate twice on the same static objects. The binding test runs every
// bind twice and expects the same descriptors as after one.
std::vector<std::string> MemberNames(const PClassDescriptor* d) {
  std::vector<std::string> names;
  d->foreachDataMember([&](PClassDataMember* m) { names.push_back(m->getName()); });
  return names;
}

TEST(GeometryModule, RegistersTheRenderDataTypesUntilTerminate) {
  PUtilityGeometry& module = PUtilityGeometry::GetModule();
  bool listed = false;
  // Walks the linked list of utilities and compares addresses, so a different module with the same
  // name would not count.
  for (PUtility* u = PUtility::s_utilityList; u; u = u->m_next) listed |= (u == &module);
  EXPECT_TRUE(listed);
  EXPECT_STREQ(module.m_name, "Geometry");

  // The second round shows that the static types can be registered again after terminate has taken
  // them out.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(module.initialize(), PE_NOERROR);
    ASSERT_EQ(module.initialize(), PE_NOERROR);  // every registration answers 18, ignored
    auto* descriptor = PRenderDataType::GetDescriptor();
    EXPECT_EQ(descriptor->getSemanticForString("ST"), &PRenderDataType::s_ST);
    // The lookup is case sensitive: "ST" is found, "st" is not.
    EXPECT_EQ(descriptor->getSemanticForString("st"), nullptr);
    EXPECT_EQ(PRenderDataType::Find("VertexIndexWithRestart"), nullptr);
    PArray<PRenderDataType*> all;
    ASSERT_EQ(descriptor->getAllSemantics(all), PE_NOERROR);
    ASSERT_EQ(all.getCount(), 32u);
    EXPECT_STREQ(all[0]->m_name, "KV_InstanceColor3");
    EXPECT_STREQ(all[31]->m_name, "ScreenVertex");
    PArray<PRenderDataType*> none;
    {
      // The failing allocator is limited to this scope so that the calls after it can allocate
      // again.
      PFailingAllocations failing(0);
      EXPECT_EQ(descriptor->getAllSemantics(none), PE_OUT_OF_MEMORY);
    }
    EXPECT_EQ(none.getCount(), 0u);  // as it was
    EXPECT_EQ(PRenderDataType::Register(&PRenderDataType::s_ST), PE_NAME_EXISTS);

    const void* data = nullptr;
    uint32_t length = 0;
    PTypeFixupContext context{};
    ASSERT_EQ(PNamedSemantic<PRenderDataType>::GetFixupForNamedSemanticPointer(&PRenderDataType::s_normal, &data,
                                                                               &length, context),
              PE_NOERROR);
    // The six letters of "Normal" plus the terminating zero. The resolving call below is given the
    // same 7.
    EXPECT_EQ(length, 7u);
    void* resolved = nullptr;
    EXPECT_EQ(PNamedSemantic<PRenderDataType>::ResolveFixupForNamedSemanticPointer(&resolved, "Normal", 7, context),
              PE_NOERROR);
    EXPECT_EQ(resolved, &PRenderDataType::s_normal);

    ASSERT_EQ(module.terminate(), PE_NOERROR);
    // The array still holds the 32 entries from before terminate, so a count of 0 shows that the
    // call shrinks it to the now empty registry.
    ASSERT_EQ(descriptor->getAllSemantics(all), PE_NOERROR);
    EXPECT_EQ(all.getCount(), 0u);
    for (uint32_t i = 0; i < PRenderDataType::kRegisteredCount; ++i)
      EXPECT_EQ(PRenderDataType::All()[i]->m_next, nullptr);
    // The object itself still exists, but its name no longer resolves once it is off the list.
    EXPECT_EQ(PNamedSemantic<PRenderDataType>::ResolveFixupForNamedSemanticPointer(&resolved, "Normal", 7, context),
              PE_NOT_FOUND);
  }
  // Nothing is registered at this point, so the refusal comes from the missing name and not from a
  // clash.
  PRenderDataType nameless(nullptr, false);
  EXPECT_EQ(PRenderDataType::Register(&nameless), PE_INSUFFICIENT_DATA);
}

TEST(GeometryModule, BindsEachClassOnce) {
  PUtilityGeometry& module = PUtilityGeometry::GetModule();
  // Initialization and the GL bind both run twice. If a second pass appended members again, the
  // exact comparisons below would see each name doubled.
  ASSERT_EQ(module.initialize(), PE_NOERROR);
  ASSERT_EQ(module.initialize(), PE_NOERROR);
  BindGeometryGLClasses();
  BindGeometryGLClasses();
  struct Row {
    PClassDescriptor* cls;
    std::vector<std::string> members;
  };
  // The rows are compared as whole lists, so order counts as well as content: adding, removing or
  // reordering a bound member means changing its row. Only a class's own members are listed.
  // PMeshSegment has none, although its parent PMeshSegmentGL has two.
  const Row rows[] = {
      {PVertexStream::GetClassDescriptor(), {"m_type", "m_offset", "m_renderDataType", "m_streamSet"}},
      {PDataBlockBase::GetClassDescriptor(), {"m_memoryType", "m_stride", "m_elementCount", "m_streams"}},
      {PIndexDataBlockBase::GetClassDescriptor(),
       {"m_memoryType", "m_elementCount", "m_type", "m_minimumIndex", "m_maximumIndex"}},
      {PDataBlockGL::GetClassDescriptor(), {"m_buffers", "m_dataSize", "m_offsetInVertexBuffer"}},
      {PMeshSegmentBase::GetClassDescriptor(), {"m_materialIndex", "m_matrixIndex", "m_skinBones", "m_primitiveType"}},
      {PMeshSegmentGL::GetClassDescriptor(), {"m_vertexData", "m_indexData"}},
      {PMeshSegment::GetClassDescriptor(), {}},
      {PMaterialSet::GetClassDescriptor(), {"m_materials"}},
      {PMesh::GetClassDescriptor(),
       {"m_meshSegments", "m_skeletonMatrices", "m_skeletonBounds", "m_defaultPose", "m_matrixNames",
        "m_matrixParents", "m_defaultMaterials"}},
      {PShape::GetClassDescriptor(),
       {"m_indices", "m_indexFormat", "m_indexCount", "m_vertexData", "m_vertexFormat", "m_vertexCount"}},
      {PDynamicMesh::GetClassDescriptor(), {"m_dynamicStreams", "m_segments", "m_mesh"}},
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(row.cls->isBound()) << row.cls->m_name;
    EXPECT_EQ(MemberNames(row.cls), row.members) << row.cls->m_name;
  }
  EXPECT_EQ(PMeshSegment::GetClassDescriptor()->m_parent, PMeshSegmentGL::GetClassDescriptor());
  // The materials' container class is declared by the bind and registered.
  PClassDataMember* materials = PMaterialSet::GetClassDescriptor()->findOwnDataMember("m_materials");
  ASSERT_NE(materials, nullptr);
  // The type is found by its exact spelling, including the space before the asterisk.
  EXPECT_EQ(materials->m_type, PType::FindType("PSharray<PMaterial *>"));
  EXPECT_EQ(MemberNames(materials->m_type->asClassDescriptor()), (std::vector<std::string>{"m_count", "m_u"}));
  // Takes the types off the registry again so that later tests do not start with them listed.
  module.terminate();
}

}  // namespace
