// Segments, material sets, meshes and render data types.
#include <gtest/gtest.h>

#include <cstring>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Geometry/PRenderDataType.h"

namespace {

// Checks that geometry data behaves as plain values: new objects have known defaults, copies own
// their arrays, and a failed allocation leaves the old contents. Segments, material sets and
// meshes are each filled, copied or resized, and then compared by content and by storage address.
// An equal address means storage was reused and a different one means a deep copy. Materials are
// stood for by made-up addresses, multiples of 16 that serve only as identities and must never be
// dereferenced.
PMaterial* Fake(uintptr_t n) { return reinterpret_cast<PMaterial*>(n * 16); }

TEST(Segments, NewSegmentsReadTheirDefaults) {
  PMeshSegment s;
  EXPECT_EQ(s.m_materialIndex, 0u);
  EXPECT_EQ(s.m_matrixIndex, -1);
  EXPECT_EQ(s.m_skinBones.getCount(), 0u);
  EXPECT_EQ(s.m_primitiveType, 6);
  EXPECT_EQ(s.m_vertexData.getCount(), 0u);
  EXPECT_EQ(s.m_indexData.m_elementCount, 0u);
  EXPECT_EQ(s.m_indexData.m_type, 52);
  // One buffer entry exists even though there are no elements, so buffer 0 can be set without a
  // resize.
  EXPECT_EQ(s.m_indexData.m_buffers.getCount(), 1u);
}

TEST(Segments, FindVertexStreamWalksBlocksThenStreams) {
  PMeshSegment s;
  // Starts as an arbitrary non-null address, which is never read through, so that the null below
  // proves the failed search wrote it.
  const PDataBlockGL* block = reinterpret_cast<const PDataBlockGL*>(&s);
  EXPECT_EQ(s.findVertexStream(block, &PRenderDataType::s_vertex), nullptr);
  EXPECT_EQ(block, nullptr);

  ASSERT_EQ(s.m_vertexData.resize(2), PE_NOERROR);
  s.m_vertexData[0].setLayout(8, 4, 1);
  s.m_vertexData[0].m_streams[0].m_renderDataType = &PRenderDataType::s_ST;
  // The arguments are stride, element count and number of streams; two streams are needed before
  // m_streams[1] can be used.
  s.m_vertexData[1].setLayout(20, 4, 2);
  s.m_vertexData[1].m_streams[0].m_renderDataType = &PRenderDataType::s_color;
  s.m_vertexData[1].m_streams[1].m_renderDataType = &PRenderDataType::s_vertex;
  s.m_vertexData[1].m_streams[1].m_offset = 4;
  struct Row {
    const PRenderDataType* type;
    int block;   // -1 none
    uint32_t offset;
  };
  // The first row needs the second stream of the second block, so the search must go past
  // non-matching blocks and streams. A null type finds nothing.
  const Row rows[] = {{&PRenderDataType::s_vertex, 1, 4},
                      {&PRenderDataType::s_ST, 0, 0},
                      {&PRenderDataType::s_normal, -1, 0},
                      {nullptr, -1, 0}};
  for (const Row& row : rows) {
    const PVertexStream* stream = s.findVertexStream(block, row.type);
    if (row.block < 0) {
      EXPECT_EQ(stream, nullptr);
      EXPECT_EQ(block, nullptr);
      EXPECT_FALSE(s.hasVertexStream(row.type));
    } else {
      ASSERT_NE(stream, nullptr);
      EXPECT_EQ(block, &s.m_vertexData[row.block]);
      EXPECT_EQ(stream->m_offset, row.offset);
    }
  }
}

TEST(Segments, ResizeReplacesWhileResizeWithPreserveKeeps) {
  PArray<PMeshSegment> segments;
  ASSERT_EQ(segments.resize(2), PE_NOERROR);
  segments[0].m_primitiveType = 3;
  // An equal count leaves the elements alone, so the 3 survives. The resize to 3 after it makes
  // fresh elements, and the default 6 is back.
  ASSERT_EQ(segments.resize(2), PE_NOERROR);
  EXPECT_EQ(segments[0].m_primitiveType, 3);
  ASSERT_EQ(segments.resize(3), PE_NOERROR);
  EXPECT_EQ(segments[0].m_primitiveType, 6);

  PMeshSegment s;
  ASSERT_EQ(s.m_vertexData.resize(2), PE_NOERROR);
  s.m_vertexData[0].setLayout(12, 3, 1);
  s.m_vertexData[1].setBufferCount(2);
  // Data nested one level deeper, to show that preserving carries over an element's own arrays and
  // not just its plain fields.
  s.m_vertexData[1].m_buffers[1].m_glBuffer = 77;
  ASSERT_EQ(s.m_vertexData.resizeWithPreserve(3), PE_NOERROR);
  EXPECT_EQ(s.m_vertexData[0].m_stride, 12u);
  EXPECT_EQ(s.m_vertexData[1].m_buffers[1].m_glBuffer, 77u);
  EXPECT_EQ(s.m_vertexData[2].m_stride, 0u);
  // Shrinking keeps the leading elements.
  ASSERT_EQ(s.m_vertexData.resizeWithPreserve(1), PE_NOERROR);
  EXPECT_EQ(s.m_vertexData.getCount(), 1u);
  EXPECT_EQ(s.m_vertexData[0].m_elementCount, 3u);
}

TEST(Segments, CopiesShareGLBuffersAndOwnTheirBones) {
  PMeshSegment source;
  ASSERT_EQ(source.m_vertexData.resize(1), PE_NOERROR);
  source.m_vertexData[0].m_buffers[0].m_glBuffer = 5;
  source.m_indexData.m_buffers[0].m_glBuffer = 6;
  ASSERT_EQ(source.m_skinBones.resize(3), PE_NOERROR);
  // Bone i maps to i + 10, so entry 2 reads 12 in every copy.
  for (uint16_t i = 0; i < 3; ++i) source.m_skinBones[i] = PSkinBoneRemap{{}, i, uint16_t(i + 10)};
  PMeshSegment target;
  // Assignment and copy construction are separate paths and are both held to the same checks.
  target = source;
  PMeshSegment constructed(source);
  for (const PMeshSegment* copy : {&target, &constructed}) {
    EXPECT_EQ(copy->m_vertexData[0].m_buffers[0].m_glBuffer, 5u);
    EXPECT_EQ(copy->m_indexData.m_buffers[0].m_glBuffer, 6u);
    ASSERT_EQ(copy->m_skinBones.getCount(), 3u);
    // The bones get storage of their own, while the buffer names 5 and 6 above are simply the same
    // numbers.
    EXPECT_NE(copy->m_skinBones.m_els, source.m_skinBones.m_els);
    EXPECT_EQ(copy->m_skinBones[2].m_skeletonMatrixIndex, 12);
  }
}

// An array whose copies fail the way an out-of-memory copy does.
struct FailingCopy {
  uint32_t m_count = 0;
  int* m_els = nullptr;
  FailingCopy() = default;
  // Ignores the source and leaves the copy empty, so a count that differs from the source's is the
  // only sign of failure.
  FailingCopy(const FailingCopy&) {}
  uint32_t getCount() const { return m_count; }
  // Forgets the pointer without freeing it, as the storage belongs to the test.
  void destroy() { m_count = 0; m_els = nullptr; }
};

TEST(Segments, AFailedCopyLeavesAnEmptyArray) {
  int storage[2] = {};
  FailingCopy source, target;
  source.m_count = 2;
  source.m_els = storage;
  // The target starts with an element so that being emptied is visible.
  target.m_count = 1;
  target.m_els = storage;
  EXPECT_EQ(PGeometryDetail::CopyArrayOrEmpty(target, source), PE_OUT_OF_MEMORY);
  EXPECT_EQ(target.m_count, 0u);
  EXPECT_EQ(target.m_els, nullptr);
}

TEST(Segments, FreshSegmentsThatCannotBeHadLeaveTheArray) {
  PArray<PMeshSegment> segments;
  ASSERT_EQ(segments.resize(2), PE_NOERROR);
  segments[1].m_matrixIndex = 7;
  PMeshSegment* storage = segments.m_els;
  {
    PFailingAllocations failing(0);
    // The new segments have to be allocated before the old ones are given up; otherwise the
    // storage and the 7 could not still be there.
    EXPECT_EQ(segments.resize(3), PE_OUT_OF_MEMORY);
  }
  ASSERT_EQ(segments.getCount(), 2u);
  EXPECT_EQ(segments.m_els, storage);
  EXPECT_EQ(segments[1].m_matrixIndex, 7);
}

TEST(MaterialSets, CopiesPlaceOnePointerInPlaceAndReuseEqualStorage) {
  PMaterialSet one, three, target;
  ASSERT_EQ(one.m_materials.add(Fake(1)), PE_NOERROR);
  for (uintptr_t i = 1; i <= 3; ++i) ASSERT_EQ(three.m_materials.add(Fake(i)), PE_NOERROR);
  ASSERT_EQ(target.copyFrom(one), PE_NOERROR);
  // A single pointer is kept inside m_u itself, without a separate block.
  EXPECT_EQ(target.m_materials.getStart(), reinterpret_cast<PMaterial**>(target.m_materials.m_u));  // in place
  {
    PFailingAllocations failing(0);  // no block for three pointers: 13, the set unchanged
    EXPECT_EQ(target.copyFrom(three), PE_OUT_OF_MEMORY);
  }
  ASSERT_EQ(target.getCount(), 1u);
  EXPECT_EQ(target.get(0), Fake(1));
  ASSERT_EQ(target.copyFrom(three), PE_NOERROR);
  PMaterial** block = target.m_materials.getStart();
  EXPECT_NE(block, three.m_materials.getStart());
  EXPECT_EQ(target.get(2), Fake(3));
  PMaterialSet other;
  ASSERT_EQ(other.copyFrom(one), PE_NOERROR);
  ASSERT_EQ(other.copyFrom(three), PE_NOERROR);
  // Makes the two sets differ, so that the copy below is seen to move contents while the block
  // stays the same.
  other.m_materials[0] = Fake(9);
  ASSERT_EQ(target.copyFrom(other), PE_NOERROR);  // equal owned counts: same storage
  EXPECT_EQ(target.m_materials.getStart(), block);
  EXPECT_EQ(target.get(0), Fake(9));

  PMaterial* external[2] = {Fake(4), Fake(5)};
  {
    // The inner scope destroys the borrowed set before external is checked, so its destructor is
    // covered too.
    PMaterialSet borrowed;
    ASSERT_EQ(borrowed.m_materials.setToExternalArray(external, 2), PE_NOERROR);
    PMaterialSet copy;
    ASSERT_EQ(copy.copyFrom(borrowed), PE_NOERROR);
    // Both counts are 2, but reuse also requires ownership. Copying into the old storage would
    // write to the caller's array.
    ASSERT_EQ(borrowed.copyFrom(copy), PE_NOERROR);  // not owned: takes the resizing path
    EXPECT_TRUE(borrowed.m_materials.isOwned());
  }
  EXPECT_EQ(external[0], Fake(4));  // the borrowed storage was never freed or written
}

TEST(Meshes, FindMatrixIndexClearAndCopy) {
  PMesh mesh;
  ASSERT_EQ(mesh.m_matrixNames.resize(4), PE_NOERROR);
  mesh.m_matrixNames[0] = "root";
  mesh.m_matrixNames[1] = "arm";
  mesh.m_matrixNames[2] = "arm";
  // entry 3 has no text
  struct Row {
    const char* name;
    int32_t index;
  };
  // "arm" is stored at 1 and 2, and the first match wins. The empty name gives -1 rather than
  // matching entry 3, which has no text.
  for (const Row& row : {Row{"arm", 1}, Row{"root", 0}, Row{nullptr, -1}, Row{"leg", -1}, Row{"", -1}})
    EXPECT_EQ(mesh.findMatrixIndex(row.name), row.index) << (row.name ? row.name : "null");

  ASSERT_EQ(mesh.m_meshSegments.resize(2), PE_NOERROR);
  mesh.m_meshSegments[1].m_materialIndex = 1;
  ASSERT_EQ(mesh.m_skeletonMatrices.resize(2), PE_NOERROR);
  mesh.m_skeletonMatrices[1].m_elements[12] = 3.0f;
  ASSERT_EQ(mesh.m_skeletonBounds.resize(3), PE_NOERROR);
  for (uint32_t i = 0; i < 3; ++i) {
    const PSkeletonJointBounds& b = mesh.m_skeletonBounds[i];
    // The array has to keep each joint's bounds on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&b) % 16, 0u);
    EXPECT_EQ(b.m_min[0] + b.m_min[1] + b.m_min[2] + b.m_size[0] + b.m_size[1] + b.m_size[2], 0.0f);
    EXPECT_EQ(b.m_hierarchyMatrixIndex + b.m_pad, 0u);
  }
  const float lo[3] = {1, 2, 3}, hi[3] = {2, 4, 7};
  mesh.m_skeletonBounds[1].setFromMinMax(lo, hi);
  // The size is stored instead of the maximum: 7 - 3 = 4.
  EXPECT_EQ(mesh.m_skeletonBounds[1].m_size[2], 4.0f);
  ASSERT_EQ(mesh.m_matrixParents.resize(4), PE_NOERROR);
  ASSERT_EQ(mesh.m_defaultMaterials.m_materials.add(Fake(1)), PE_NOERROR);

  PMesh copy;
  copy = mesh;
  ASSERT_EQ(copy.m_meshSegments.getCount(), 2u);
  EXPECT_EQ(copy.m_meshSegments[1].m_materialIndex, 1u);
  EXPECT_EQ(copy.m_skeletonMatrices[1].m_elements[12], 3.0f);
  ASSERT_EQ(copy.m_matrixNames.getCount(), 4u);
  EXPECT_STREQ(copy.m_matrixNames[2].c_str(), "arm");
  // Equal text at a different address: each mesh owns its names, so clearing one leaves the
  // other's intact.
  EXPECT_NE(copy.m_matrixNames[2].c_str(), mesh.m_matrixNames[2].c_str());
  EXPECT_EQ(copy.m_defaultMaterials.get(0), Fake(1));

  mesh.clear();
  EXPECT_EQ(mesh.m_meshSegments.getCount(), 0u);
  EXPECT_EQ(mesh.m_skeletonMatrices.getCount(), 0u);
  EXPECT_EQ(mesh.m_defaultPose.getCount(), 0u);
  EXPECT_EQ(mesh.m_matrixNames.getCount(), 0u);
  EXPECT_EQ(mesh.m_matrixParents.getCount(), 0u);
  EXPECT_EQ(mesh.m_defaultMaterials.getCount(), 0u);
  // The joint bounds are not among what clear() empties and keep their three entries.
  EXPECT_EQ(mesh.m_skeletonBounds.getCount(), 3u);
}

}  // namespace
