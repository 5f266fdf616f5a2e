// Copies of meshes, segments and shapes when the engine allocator fails: each
// row fails the k-th allocation of the copy, for k = 0 until the copy runs
// through. Every array of the destination is then either a full copy or empty.
#include <gtest/gtest.h>

#include <cstring>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Geometry/PDynamicMesh.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Geometry/PShape.h"

namespace copy_failure {
namespace {

// Compares deep copies against a source mesh, shape or block while one engine allocation per run
// is refused. MakeMesh fills every array that ExpectFullOrEmpty later checks, and
// FailEachAllocationInTurn reruns a copy lambda with k rising until nothing is refused.
// FullOrEmpty judges one array through a predicate, and the predicates nest: SameSegment and
// SameBlock call FullOrEmpty again for their inner arrays. A lambda must report through its failed
// argument whether the refusal took place, since that alone ends the loop. The pointers made here
// are multiples of 16 that are compared and never dereferenced.
PMaterial* Fake(uintptr_t n) { return reinterpret_cast<PMaterial*>(n * 16); }

// A full array equals the source element by element; an empty one has no storage.
template <class A, class Same>
bool FullOrEmpty(const A& copy, const A& source, Same same) {
  // A count of 0 is accepted only with a null storage pointer, so an array that dropped its count
  // but kept its block fails here.
  if (copy.getCount() == 0) return copy.m_els == nullptr;
  // Any other count is a partial copy, such as 1 element of 2. Leaving here also keeps the loop
  // below inside both arrays.
  if (copy.getCount() != source.getCount()) return false;
  for (uint32_t i = 0; i < source.getCount(); ++i)
    if (!same(copy[i], source[i])) return false;
  return true;
}

bool SameBone(const PSkinBoneRemap& a, const PSkinBoneRemap& b) {
  return a.m_hierarchyMatrixIndex == b.m_hierarchyMatrixIndex && a.m_skeletonMatrixIndex == b.m_skeletonMatrixIndex;
}
// The render data type is compared as a pointer, so a copied stream must refer to the same type
// object as its source.
bool SameStream(const PVertexStream& a, const PVertexStream& b) {
  return a.m_offset == b.m_offset && a.m_renderDataType == b.m_renderDataType && a.m_type == b.m_type &&
         a.m_streamSet == b.m_streamSet;
}
// Stride and element count must match even when the stream array came out empty, because copying
// them needs no allocation.
bool SameBlock(const PDataBlockGL& a, const PDataBlockGL& b) {
  return a.m_stride == b.m_stride && a.m_elementCount == b.m_elementCount &&
         FullOrEmpty(a.m_streams, b.m_streams, SameStream);
}
// A segment still counts as the same when its bones or blocks are empty. Strict equality here
// would make a refused inner allocation look like a broken segment array.
bool SameSegment(const PMeshSegment& a, const PMeshSegment& b) {
  return a.m_materialIndex == b.m_materialIndex && a.m_matrixIndex == b.m_matrixIndex &&
         a.m_primitiveType == b.m_primitiveType && FullOrEmpty(a.m_skinBones, b.m_skinBones, SameBone) &&
         FullOrEmpty(a.m_vertexData, b.m_vertexData, SameBlock);
}
// Only the first sizeof(PMatrix4) bytes take part, so anything a PMeshMatrix4 holds beyond them is
// not compared. The comparison is bitwise, not by float value.
bool SameMatrix(const PMeshMatrix4& a, const PMeshMatrix4& b) { return memcmp(&a, &b, sizeof(PMatrix4)) == 0; }
bool SameBounds(const PSkeletonJointBounds& a, const PSkeletonJointBounds& b) {
  return memcmp(a.m_min, b.m_min, sizeof a.m_min) == 0 && memcmp(a.m_size, b.m_size, sizeof a.m_size) == 0 &&
         a.m_hierarchyMatrixIndex == b.m_hierarchyMatrixIndex;
}
// A null string on either side counts as different. A names array with one string missing
// therefore fails, unlike a segment with an empty inner array: the whole names array has to be
// empty instead.
bool SameName(const PString& a, const PString& b) {
  return a.c_str() && b.c_str() && strcmp(a.c_str(), b.c_str()) == 0;
}
bool SameInt(const int32_t& a, const int32_t& b) { return a == b; }

// The checks are EXPECT and not ASSERT, because a failing ASSERT returns without a value and
// cannot be used in a function that returns a mesh.
PMesh MakeMesh() {
  PMesh mesh;
  mesh.m_leadingWord = 7;
  EXPECT_EQ(mesh.m_meshSegments.resize(2), PE_NOERROR);
  for (uint32_t s = 0; s < 2; ++s) {
    PMeshSegment& segment = mesh.m_meshSegments[s];
    segment.m_materialIndex = s;
    segment.m_matrixIndex = static_cast<int32_t>(s);
    segment.m_primitiveType = PPRIMITIVE_TRIANGLES;
    EXPECT_EQ(segment.m_skinBones.resize(3), PE_NOERROR);
    // The pairs are (0,1), (1,2) and (2,3), so a copy that swaps the two indices or shifts the
    // elements is noticed.
    for (uint16_t b = 0; b < 3; ++b) segment.m_skinBones[b] = PSkinBoneRemap{{}, b, static_cast<uint16_t>(b + 1)};
    EXPECT_EQ(segment.m_vertexData.resize(2), PE_NOERROR);
    EXPECT_EQ(segment.m_vertexData[0].setLayout(12, 4, 1), PE_NOERROR);
    segment.m_vertexData[0].m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
    EXPECT_EQ(segment.m_vertexData[1].setLayout(8, 4, 2), PE_NOERROR);
    // The second stream lies 4 bytes into the stride of 8, which sets it apart from the first one.
    segment.m_vertexData[1].m_streams[1].m_offset = 4;
  }
  EXPECT_EQ(mesh.m_skeletonMatrices.resize(2), PE_NOERROR);
  EXPECT_EQ(mesh.m_skeletonBounds.resize(2), PE_NOERROR);
  mesh.m_skeletonBounds[1].m_hierarchyMatrixIndex = 1;
  EXPECT_EQ(mesh.m_defaultPose.resize(2), PE_NOERROR);
  // The base operator is named because the assignment operator of PMeshMatrix4 hides it. Only the
  // PMatrix4 part is written.
  mesh.m_defaultPose[1].PMatrix4::operator=(PMatrix4());
  EXPECT_EQ(mesh.m_matrixNames.resize(2), PE_NOERROR);
  EXPECT_EQ(mesh.m_matrixNames[0].assign("root"), PE_NOERROR);
  EXPECT_EQ(mesh.m_matrixNames[1].assign("arm"), PE_NOERROR);
  EXPECT_EQ(mesh.m_matrixParents.resize(2), PE_NOERROR);
  // The first matrix has no parent and the second hangs below it, matching the names "root" and
  // "arm".
  mesh.m_matrixParents[0] = -1;
  mesh.m_matrixParents[1] = 0;
  EXPECT_EQ(mesh.m_defaultMaterials.m_materials.resizeWithPreserve(3), PE_NOERROR);
  // The slots hold 16, 32 and 48 as pointers. None is null, so a slot that was counted but not
  // filled shows up.
  for (uint32_t i = 0; i < 3; ++i) mesh.m_defaultMaterials.m_materials.getStart()[i] = Fake(i + 1);
  return mesh;
}

// Each array is judged on its own, so one may be empty while its neighbours are full. The leading
// word needs no memory and has to match after every run.
void ExpectFullOrEmpty(const PMesh& copy, const PMesh& source) {
  EXPECT_EQ(copy.m_leadingWord, source.m_leadingWord);
  EXPECT_TRUE(FullOrEmpty(copy.m_meshSegments, source.m_meshSegments, SameSegment));
  EXPECT_TRUE(FullOrEmpty(copy.m_skeletonMatrices, source.m_skeletonMatrices, SameMatrix));
  EXPECT_TRUE(FullOrEmpty(copy.m_skeletonBounds, source.m_skeletonBounds, SameBounds));
  EXPECT_TRUE(FullOrEmpty(copy.m_defaultPose, source.m_defaultPose, SameMatrix));
  EXPECT_TRUE(FullOrEmpty(copy.m_matrixNames, source.m_matrixNames, SameName));
  EXPECT_TRUE(FullOrEmpty(copy.m_matrixParents, source.m_matrixParents, SameInt));
  const uint32_t materials = copy.m_defaultMaterials.getCount();
  EXPECT_TRUE(materials == 0 || materials == source.m_defaultMaterials.getCount());
  // The expected pointers come from Fake and not from the source, so this helper only fits meshes
  // built by MakeMesh.
  for (uint32_t i = 0; i < materials; ++i) EXPECT_EQ(copy.m_defaultMaterials.get(i), Fake(i + 1));
}

// Runs copy(k, injected, failed) for k = 0.. with the k-th allocation failing,
// until a run sees no failure; answers that k (the allocations of a copy).
template <class Copy>
int64_t FailEachAllocationInTurn(Copy copy) {
  // The limit ends the loop for a copy that meets a refusal on every run. When runs 0 and 1 fail
  // and run 2 does not, the answer is 2.
  for (int64_t k = 0; k < 1000; ++k) {
    bool failed = false;
    {
      PFailingAllocations failing(k, 1);
      // The lambda gets a function and not a value, because the number of refusals is only known
      // after the copy has run.
      copy(k, [&failing] { return failing.injected() != 0; }, failed);
    }
    if (!failed) return k;
  }
  // Reached only when all 1000 runs met a refusal. The -1 then also fails the allocation count
  // that each caller checks.
  ADD_FAILURE() << "the copy never ran through";
  return -1;
}

TEST(CopyUnderFailingAllocator, MeshesKeepEachArrayFullOrEmpty) {
  const PMesh source = MakeMesh();
  struct Row {
    const char* name;
    bool assignOverExisting;
  };
  const Row rows[] = {{"construct", false}, {"assign over a filled mesh", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PMesh* copy = nullptr;
    const int64_t allocations = FailEachAllocationInTurn([&](int64_t k, auto injected, bool& failed) {
      SCOPED_TRACE(k);
      PMesh* target = nullptr;
      if (row.assignOverExisting) {
        // The target has to be filled before the assignment under test, so refusals are switched
        // off for its construction and armed again afterwards. Without this, k would count the
        // constructor's allocations first and small values would never reach the assignment.
        PMemory::StopFailingAllocations();
        target = new PMesh(source);
        PMemory::FailAllocationsAfter(k, 1);
        *target = source;
      } else {
        target = new PMesh(source);
      }
      // Asked directly after the copy, so the answer is about the copy and not about the checks
      // below.
      failed = injected();
      ExpectFullOrEmpty(*target, source);
      // Targets of failed runs are deleted at once. The one run without a refusal is the last, so
      // exactly one mesh is handed out and deleted at the end of the row.
      if (failed) delete target;
      else copy = target;
    });
    ASSERT_NE(copy, nullptr);
    // A lower bound and not an exact count: it shows that the refusals went on into the nested
    // arrays instead of stopping after the outer ones.
    EXPECT_GT(allocations, 10);
    // The copy that ran through is whole.
    ASSERT_EQ(copy->m_meshSegments.getCount(), 2u);
    // The checks inside the loop also accept empty arrays, so exact counts are needed here to show
    // that a copy without a refusal loses nothing.
    EXPECT_EQ(copy->m_meshSegments[1].m_skinBones.getCount(), 3u);
    EXPECT_EQ(copy->m_meshSegments[1].m_vertexData[1].m_streams.getCount(), 2u);
    EXPECT_STREQ(copy->m_matrixNames[1].c_str(), "arm");
    EXPECT_EQ(copy->m_defaultMaterials.getCount(), 3u);
    delete copy;
  }
}

TEST(CopyUnderFailingAllocator, ShapesNeverKeepIndicesWithoutVertices) {
  PShape source;
  const uint32_t indices[] = {0, 1, 2, 2, 1, 3};
  const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  ASSERT_EQ(source.setIndices(indices, 6), PE_NOERROR);
  ASSERT_EQ(source.setVertices(positions, 4, 2 /* Float32x3 */), PE_NOERROR);
  for (bool assign : {false, true}) {
    SCOPED_TRACE(assign);
    const int64_t allocations = FailEachAllocationInTurn([&](int64_t k, auto injected, bool& failed) {
      SCOPED_TRACE(k);
      PShape copy;
      if (assign) {
        // The second row starts from a shape that already holds the full geometry. Refusals are
        // off while it is filled, so k counts only the assignment below.
        PMemory::StopFailingAllocations();
        copy = source;
        PMemory::FailAllocationsAfter(k, 1);
      }
      copy = source;
      failed = injected();
      // Stored bytes always match the counts, and indices never outlive the vertices.
      EXPECT_EQ(copy.m_indices.getCount() == 0, copy.m_indexCount == 0);
      // Both sides are compared as truth values: bytes without a count fail, and so does a count
      // without bytes.
      EXPECT_EQ(copy.m_vertexData.getCount() == 0, copy.m_vertexCount == 0);
      // Reads as "no vertices means no indices". The reverse, vertices without indices, is an
      // accepted outcome of a refused allocation.
      EXPECT_TRUE(copy.m_vertexCount != 0 || copy.m_indexCount == 0);
      if (!failed) {
        EXPECT_EQ(copy.m_indexCount, 6u);
        EXPECT_EQ(copy.m_vertexCount, 4u);
        EXPECT_EQ(memcmp(copy.m_vertexData.m_els, source.m_vertexData.m_els, source.m_vertexData.getCount()), 0);
      }
    });
    // Both rows need two allocations, so assigning over a shape of equal size takes as many as
    // filling an empty one.
    EXPECT_EQ(allocations, 2);
  }
}

TEST(CopyUnderFailingAllocator, DynamicBlocksNeverCountElementsTheyHaveNoBytesFor) {
  PDynamicDataBlock source;
  source.m_stride = 8;
  source.m_elementCount = 4;
  ASSERT_EQ(source.m_streams.resize(2), PE_NOERROR);
  source.m_streams[1].m_offset = 4;
  ASSERT_EQ(source.resizeData(32), PE_NOERROR);
  // The bytes run from 0 to 31 without a repeat, so a shifted or short copy differs. They fill 4
  // elements of stride 8 exactly.
  for (uint32_t i = 0; i < 32; ++i) source.m_data[i] = static_cast<uint8_t>(i);
  const int64_t allocations = FailEachAllocationInTurn([&](int64_t k, auto injected, bool& failed) {
    SCOPED_TRACE(k);
    PDynamicDataBlock copy(source);
    failed = injected();
    // When the bytes are refused their count is 0, so the product must drop to 0 as well. A copy
    // that kept 8 * 4 = 32 would claim elements it cannot back.
    EXPECT_LE(copy.m_stride * copy.m_elementCount, copy.m_data.getCount());
    EXPECT_TRUE(FullOrEmpty(copy.m_streams, source.m_streams, SameStream));
    EXPECT_TRUE(FullOrEmpty(copy.m_data, source.m_data, [](uint8_t a, uint8_t b) { return a == b; }));
  });
  // One allocation for the streams and one for the bytes: runs 0 and 1 fail, and run 2 goes
  // through.
  EXPECT_EQ(allocations, 2);
}

}  // namespace
}  // namespace copy_failure
