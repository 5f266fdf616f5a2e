// Mesh instances: binding to a mesh (contexts, pose, materials, parent
// checks), the matrix hierarchy, shared poses, visibility, stream bindings
// and the vertex-stream validation against the materials' shaders.
#include <gtest/gtest.h>

#include <string>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PDynamicMeshInstance.h"
#include "Kavex/Rendering/PWorldMatrix.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PMeshInstanceBounds.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShaderParameter.h"

namespace {

// Builds small synthetic meshes whose pose matrices carry their own index in the translation, then
// checks what mesh instances do with them. MakeMesh fills segments, default pose and parent table;
// a PMeshInstance made on that mesh derives its segment contexts and current pose from it, and
// later setMesh or sharePose calls replace one or both. Expectations read public members directly,
// so they pin the state left after refused and failed calls as well as the result codes. The last
// test works on class descriptors instead of instances and compares member order, flags and
// pointer targets.
PMeshMatrix4 Translation(float x, float y, float z) {
  PMeshMatrix4 m;
  // Index i * 5 visits 0, 5, 10 and 15, the diagonal of a 4 x 4 matrix. The translation sits in
  // elements 12 to 14, so nothing here writes the other off-diagonal elements; they stay as the
  // default constructor makes them.
  for (int i = 0; i < 4; ++i) m.m_elements[i * 5] = 1.0f;
  m.m_elements[12] = x;
  m.m_elements[13] = y;
  m.m_elements[14] = z;
  return m;
}

// A mesh of `segments` segments and a chain of poses with these parents.
void MakeMesh(PMesh& mesh, uint32_t segments, std::vector<int32_t> parents) {
  mesh.m_meshSegments.resize(segments);
  mesh.m_defaultPose.resize(static_cast<uint32_t>(parents.size()));
  mesh.m_matrixParents.resize(static_cast<uint32_t>(parents.size()));
  for (uint32_t i = 0; i < parents.size(); ++i) {
    // Matrix i moves by i + 1 along x, which makes every entry recognisable and none an identity:
    // entry 2 of a three-matrix pose reads 3.0 in element 12.
    mesh.m_defaultPose[i] = Translation(static_cast<float>(i + 1), 0, 0);
    // A parent of -1 marks a root. Values are stored unchecked so that tests can also build tables
    // that setMesh must refuse.
    mesh.m_matrixParents[i] = parents[i];
  }
}

// Walks one instance through three meshes: 2 segments, 2 again, then 3. The pose count changes at
// each step (3, 1, 0), which shows that contexts depend on the segment count alone.
TEST(MeshInstances, BindingKeepsContextsOnlyForTheSameSegmentCount) {
  PMesh mesh, same, other;
  MakeMesh(mesh, 2, {-1, 0, 1});
  MakeMesh(same, 2, {-1});
  MakeMesh(other, 3, {});
  PMeshInstance instance(&mesh);
  ASSERT_EQ(instance.m_segmentContext.getCount(), 2u);
  EXPECT_EQ(instance.m_currentPose.getCount(), 3u);
  EXPECT_EQ(instance.m_currentPose[2].m_elements[12], 3.0f);
  EXPECT_EQ(instance.m_materialSet, &mesh.m_defaultMaterials);
  EXPECT_EQ(instance.m_segmentContext[0].m_cachedShaderIndex, -1);

  PMeshInstanceSegmentStreamBinding binding;
  ASSERT_EQ(binding.set("uv", &PRenderDataType::s_ST, 1, 0), PE_NOERROR);
  EXPECT_EQ(binding.m_nameHash, PShaderStreamDefinition::NameHash("uv"));
  ASSERT_EQ(instance.m_segmentContext[1].addStreamBinding(&binding), PE_NOERROR);
  // Adding the same binding twice is accepted and gives two entries; the list does not merge
  // duplicates.
  ASSERT_EQ(instance.m_segmentContext[1].addStreamBinding(&binding), PE_NOERROR);
  const PMeshInstanceSegmentContext copy = instance.m_segmentContext[1];
  EXPECT_EQ(copy.m_streamBindings.getCount(), 2u);
  EXPECT_EQ(copy.m_streamBindings[1], &binding);  // shared, not copied

  // The segment count is still 2, so the bindings added above survive although the pose shrinks
  // from 3 matrices to 1.
  ASSERT_EQ(instance.setMesh(&same), PE_NOERROR);
  EXPECT_EQ(instance.m_segmentContext[1].m_streamBindings.getCount(), 2u);
  EXPECT_EQ(instance.m_currentPose.getCount(), 1u);
  // Going from 2 to 3 segments gives fresh contexts, so segment 1 loses its bindings. The mesh has
  // no matrices, and an empty pose is a valid result rather than an error.
  ASSERT_EQ(instance.setMesh(&other), PE_NOERROR);
  EXPECT_EQ(instance.m_segmentContext.getCount(), 3u);
  EXPECT_EQ(instance.m_segmentContext[1].m_streamBindings.getCount(), 0u);
  EXPECT_EQ(instance.m_currentPose.getCount(), 0u);
}

// Out of memory: 13, and the object as each step leaves it.
TEST(MeshInstances, AllocationsThatFailAnswerThirteen) {
  PMesh two, three;
  // The two meshes differ in both segment count (2 and 3) and matrix count (3 and 1), so changing
  // between them needs new storage for contexts and for the pose, and each allocation can be
  // failed on its own.
  MakeMesh(two, 2, {-1, 0, 1});
  MakeMesh(three, 3, {-1});
  {
    SCOPED_TRACE("setMesh: the contexts cannot be had");
    PMeshInstance instance(&two);
    // The first argument is how many allocations still succeed, the second how many fail after
    // them. With (0, 1) the first request of setMesh fails, which is the one for the contexts, so
    // nothing of the instance has changed yet.
    PFailingAllocations failing(0, 1);
    EXPECT_EQ(instance.setMesh(&three), PE_OUT_OF_MEMORY);
    EXPECT_EQ(instance.m_segmentContext.getCount(), 2u);
    EXPECT_EQ(instance.m_currentPose.getCount(), 3u);
    EXPECT_EQ(&instance.getMesh(), &two);
  }
  {
    SCOPED_TRACE("setMesh: the pose cannot be had");
    PMeshInstance instance(&two);
    // One allocation passes and the next fails. The contexts then already count 3 for the new
    // mesh, while pose and mesh pointer still belong to the old one: setMesh works in the order
    // contexts, pose, mesh and does not undo a finished step.
    PFailingAllocations failing(1, 1);
    EXPECT_EQ(instance.setMesh(&three), PE_OUT_OF_MEMORY);
    EXPECT_EQ(instance.m_segmentContext.getCount(), 3u);  // step 1 is done
    EXPECT_EQ(instance.m_currentPose.getCount(), 3u);
    EXPECT_EQ(&instance.getMesh(), &two);
  }
  {
    SCOPED_TRACE("resize of the contexts");
    PArray<PMeshInstanceSegmentContext> contexts;
    ASSERT_EQ(contexts.resize(2), PE_NOERROR);
    // Kept to show that a failed resize leaves the old block in place, not merely the old count.
    PMeshInstanceSegmentContext* storage = contexts.m_els;
    PFailingAllocations failing(0, 1);
    EXPECT_EQ(contexts.resize(5), PE_OUT_OF_MEMORY);
    EXPECT_EQ(contexts.getCount(), 2u);
    EXPECT_EQ(contexts.m_els, storage);
  }
  {
    SCOPED_TRACE("a second binding, a name");
    PMeshInstanceSegmentStreamBinding binding;
    ASSERT_EQ(binding.set("uv", &PRenderDataType::s_ST, 1, 0), PE_NOERROR);
    PMeshInstanceSegmentContext context;
    ASSERT_EQ(context.addStreamBinding(&binding), PE_NOERROR);  // in place: nothing allocated
    // Without a second argument the failures go on for as long as this object lives; both calls
    // below fail, and the injected count of 2 confirms one allocation attempt each.
    PFailingAllocations failing(0);
    EXPECT_EQ(context.addStreamBinding(&binding), PE_OUT_OF_MEMORY);
    EXPECT_EQ(context.m_streamBindings.getCount(), 1u);
    // The name is the part that needs memory. When it cannot be had, the hash and index keep their
    // old values too, so m_index stays 1 although 2 was passed, and name and hash still agree.
    EXPECT_EQ(binding.set("normal", &PRenderDataType::s_normal, 2, 1), PE_OUT_OF_MEMORY);
    EXPECT_STREQ(binding.m_name.c_str(), "uv");
    EXPECT_EQ(binding.m_nameHash, PShaderStreamDefinition::NameHash("uv"));
    EXPECT_EQ(binding.m_index, 1);
    EXPECT_EQ(failing.injected(), 2);
  }
}

TEST(MeshInstances, MeshesWhoseParentsDoNotPrecedeTheirChildrenAreRefused) {
  PMesh good;
  MakeMesh(good, 1, {-1, 0});
  PMeshInstance instance(&good);
  // In order: a matrix that is its own parent, a root slot naming itself, a parent beyond the end
  // of the table, and a negative value other than -1. A valid parent is -1 or an index lower than
  // the child's.
  const std::vector<std::vector<int32_t>> bad = {{-1, 1}, {0}, {-1, 7}, {-1, -2}};
  for (const auto& parents : bad) {
    PMesh mesh;
    // The refused meshes have 4 segments against 1 in the good mesh, so a context count of 1
    // afterwards proves that the parents are checked before the contexts are resized.
    MakeMesh(mesh, 4, parents);
    EXPECT_EQ(instance.setMesh(&mesh), PE_INVALID_ARGUMENT);
    EXPECT_EQ(instance.m_mesh, &good);
    EXPECT_EQ(instance.m_segmentContext.getCount(), 1u);
  }
}

// Composing in index order works only because each parent comes before its children, the rule
// setMesh enforces. Here matrices 1 and 2 both hang from matrix 0.
TEST(MeshInstances, TheHierarchyComposesParentsFirst) {
  PMesh mesh;
  MakeMesh(mesh, 1, {-1, 0, 0});  // translations 1, 2 and 3 along x
  PMeshInstance instance(&mesh);
  instance.m_currentPose[1] = Translation(0, 2, 0);
  // One slot more than the three matrices, because the slot in front of the output holds the
  // transform above the roots.
  PMatrix4 out[4];
  out[0] = Translation(0, 0, 5);  // the roots' parent
  // Passing out + 1 makes parent index -1 land on out[0]. Matrix 0 becomes (1, 0, 5), matrix 1
  // adds 2 along y for (1, 2, 5), and matrix 2 adds 3 along x for (4, 0, 5).
  instance.buildMeshInstanceMatrixHierarchy(out + 1);
  EXPECT_EQ(out[2].m_elements[12], 1.0f);
  EXPECT_EQ(out[2].m_elements[13], 2.0f);
  EXPECT_EQ(out[2].m_elements[14], 5.0f);
  EXPECT_EQ(out[3].m_elements[12], 4.0f);
  EXPECT_EQ(out[3].m_elements[15], 1.0f);
}

// Sharing needs equal matrix counts and equal parent tables, not the same mesh: owner and sharer
// use different meshes of the same shape.
TEST(MeshInstances, SharedPosesFollowTheOwnerUntilTheCountChanges) {
  PMesh a, b, fewer, otherTree;
  MakeMesh(a, 1, {-1, 0});
  MakeMesh(b, 1, {-1, 0});
  MakeMesh(fewer, 1, {-1});
  MakeMesh(otherTree, 1, {-1, -1});
  PMeshInstance owner(&a), sharer(&b), small(&fewer), different(&otherTree);
  EXPECT_EQ(sharer.sharePose(small), PE_INSUFFICIENT_DATA);
  // Both poses have two matrices, but the parents are {-1, -1} against {-1, 0}, which gives a
  // different code from the count mismatch above.
  EXPECT_EQ(sharer.sharePose(different), PE_NOT_INITIALIZED);
  ASSERT_EQ(sharer.sharePose(owner), PE_NOERROR);
  EXPECT_EQ(sharer.m_currentPose.begin(), owner.m_currentPose.begin());
  EXPECT_FALSE(sharer.m_currentPose.isOwned());
  // Marks the shared storage with a value no default pose holds, so the refill by the sharer shows
  // up in the owner as 9 turning back into 1.
  owner.m_currentPose[0] = Translation(9, 9, 9);
  ASSERT_EQ(sharer.setMesh(&b), PE_NOERROR);  // same count: the shared pose is refilled
  EXPECT_EQ(owner.m_currentPose[0].m_elements[12], 1.0f);
  ASSERT_EQ(sharer.setMesh(&fewer), PE_NOERROR);  // another count: storage of its own
  EXPECT_NE(sharer.m_currentPose.begin(), owner.m_currentPose.begin());
  EXPECT_EQ(owner.m_currentPose.getCount(), 2u);
}

// Being visible is expressed through the bounds: their m_meshInstance points at the instance while
// it is shown and is null while it is hidden.
TEST(MeshInstances, VisibilityNamesTheInstanceInItsBounds) {
  PMesh mesh;
  MakeMesh(mesh, 1, {});
  PMeshInstance instance(&mesh);
  PMeshInstanceBounds bounds;
  const qmt::Vectormath::Scalar::Aos::Vector4 shown(0.5f, 0, 0, 0), hidden(0, 0, 0, 0);
  instance.setVisibilityFromAnimation(&shown);  // no bounds: nothing
  instance.m_bounds = &bounds;
  instance.setVisibilityFromAnimation(&shown);
  EXPECT_EQ(bounds.m_meshInstance, &instance);
  instance.setVisibilityFromAnimation(&hidden);
  EXPECT_EQ(bounds.m_meshInstance, nullptr);
  // A null value is accepted and leaves the hidden instance hidden.
  instance.setVisibilityFromAnimation(nullptr);
  EXPECT_EQ(bounds.m_meshInstance, nullptr);
}

// Validation goes from each segment through its material index to the effect variant, its passes
// and their shaders, and looks for every required stream type in the segment's vertex data.
TEST(MeshInstances, ValidationFindsStreamsTheShadersNeed) {
  PMesh mesh;
  MakeMesh(mesh, 2, {});
  mesh.m_meshSegments[0].m_materialIndex = 0;
  mesh.m_meshSegments[1].m_materialIndex = 1;  // no material there: skipped
  mesh.m_meshSegments[0].m_vertexData.resize(1);
  mesh.m_meshSegments[0].m_vertexData[0].setLayout(12, 4, 1);
  mesh.m_meshSegments[0].m_vertexData[0].m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;

  PEffectVariant variant(nullptr);
  variant.m_sceneRenderPasses.resize(1);
  variant.m_sceneRenderPasses[0].m_shaders.resize(1);
  // A reference into the variant's own array, so definitions added through it later are seen by
  // the material. Resizing m_shaders after this point could leave it dangling.
  PShader& shader = variant.m_sceneRenderPasses[0].m_shaders[0];
  PShaderStreamDefinition position, instanced;
  position.m_renderType = &PRenderDataType::s_vertex;
  instanced.m_renderType = &PRenderDataType::s_instanceTransform0;
  shader.m_streamDefinitionsForPasses.add(position);
  shader.m_streamDefinitionsForPasses.add(instanced);  // skipped without an instance segment
  PMaterial material(&variant, nullptr);
  PMaterialSet materials;
  materials.m_materials.resizeWithPreserve(2);
  materials.m_materials[0] = &material;
  materials.m_materials[1] = nullptr;

  PMeshInstance instance(&mesh);
  EXPECT_EQ(instance.validateVertexStreams(&materials), PE_NOERROR);
  // The segment offers only s_vertex, so requiring s_normal turns the same call from success into
  // a failure.
  PShaderStreamDefinition normal;
  normal.m_renderType = &PRenderDataType::s_normal;
  shader.m_streamDefinitionsForPasses.add(normal);
  EXPECT_EQ(instance.validateVertexStreams(&materials), PE_INSUFFICIENT_INFORMATION);
  PFailingAllocations failing(0);  // no memory for a list of missing types: still 7
  EXPECT_EQ(instance.validateVertexStreams(&materials), PE_INSUFFICIENT_INFORMATION);
}

}  // namespace

// Clusters hold mesh instances, their bounds and dynamic instances: the
// pointers between them are reflected in the order of the cluster layout.
TEST(MeshInstanceReflection, MembersInOrderWithTheirFlags) {
  PMeshSegmentContext::BindClassDescriptor();
  PMeshInstanceSegmentStreamBinding::BindClassDescriptor();
  PMeshInstanceSegmentContext::BindClassDescriptor();
  PDynamicMeshInstance::BindClassDescriptor();
  PMeshInstanceBounds::BindClassDescriptor();
  PMeshInstance::BindClassDescriptor();
  // Comparing one string per class catches a missing, extra, reordered or differently flagged
  // member in a single check. Flags are written in decimal, and an empty string means no members
  // are listed.
  struct Row {
    PClassDescriptor* owner;
    const char* members;  // name:flags, in order
  };
  const Row rows[] = {
      {PMeshInstance::GetClassDescriptor(),
       "m_mesh:10,m_localToWorldMatrix:10,m_currentPose:8,m_materialSet:10,m_instanceSegment:10,"
       "m_dynamicMeshInstance:10,m_bounds:10,m_lodLevel:10,m_segmentContext:8,"},
      {PMeshSegmentContext::GetClassDescriptor(), ""},
      {PMeshInstanceSegmentContext::GetClassDescriptor(), "m_streamBindings:8,"},
      {PMeshInstanceSegmentStreamBinding::GetClassDescriptor(),
       "m_renderDataType:10,m_name:8,m_nameHash:8,m_index:8,m_inputSet:8,"},
      {PMeshInstanceBounds::GetClassDescriptor(), "m_meshInstance:2,m_worldMatrix:2,m_min:0,m_size:0,"},
      {PDynamicMeshInstance::GetClassDescriptor(), "m_dynamicMesh:2,"},
  };
  for (const Row& row : rows) {
    std::string all;
    row.owner->foreachDataMember([&](PClassDataMember* m) {
      all += std::string(m->getName()) + ":" + std::to_string(m->getFlags()) + ",";
    });
    EXPECT_EQ(all, row.members) << row.owner->m_name;
  }
  // Types are compared by descriptor address, so a member pointing at another class of similar
  // layout would still fail.
  struct Target {
    PClassDescriptor* owner;
    const char* member;
    PType* type;
  };
  const Target targets[] = {
      {PMeshInstance::GetClassDescriptor(), "m_dynamicMeshInstance", PDynamicMeshInstance::GetClassDescriptor()},
      {PMeshInstance::GetClassDescriptor(), "m_bounds", PMeshInstanceBounds::GetClassDescriptor()},
      {PMeshInstance::GetClassDescriptor(), "m_lodLevel", PLODLevel::GetClassDescriptor()},
      {PMeshInstanceBounds::GetClassDescriptor(), "m_meshInstance", PMeshInstance::GetClassDescriptor()},
  };
  for (const Target& t : targets) EXPECT_EQ(t.owner->findDataMember(t.member)->getType(), t.type) << t.member;
  // The default object of a mesh instance stands on PMesh's fallback object.
  PBase* fallback = PMeshInstance::GetClassDescriptor()->getDefaultObject();
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(PFromBase<PMeshInstance>(fallback)->m_mesh, PMesh::GetClassDescriptor()->getFallbackObject());
}
