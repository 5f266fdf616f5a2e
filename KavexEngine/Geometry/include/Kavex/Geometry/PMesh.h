#pragma once
// Meshes: segments (one draw each: material, matrix, primitive type, skin
// bones, vertex blocks and an index block), skeleton, matrix hierarchy and
// default materials.
//
// Copies are deep (each segment with its blocks; the blocks share their GL
// buffers with the source). A copy whose storage cannot be had leaves that
// array empty (a consistent, smaller object) rather than half-filled.
#include <cstdint>

#include "Kavex/Core/PVectorMath.h"
#include "Kavex/Geometry/PDataBlockGL.h"

class PMaterial;
class PRenderDataType;

namespace PGeometryDetail {
// dst := copy of src; on allocation failure dst is emptied and 13 returned.
template <class A>
PResult CopyArrayOrEmpty(A& dst, const A& src) {
  if (&dst == &src) return PE_NOERROR;
  A copy(src);
  if (copy.getCount() != src.getCount()) {
    dst.destroy();
    return PE_OUT_OF_MEMORY;
  }
  dst.destroy();
  dst.m_count = copy.m_count;
  dst.m_els = copy.m_els;
  copy.m_count = 0;
  copy.m_els = nullptr;
  return PE_NOERROR;
}
}  // namespace PGeometryDetail

// A PMatrix4 that arrays can copy-construct (PMatrix4 itself only declares
// an assignment).
struct PMeshMatrix4 : public PMatrix4 {
  PMeshMatrix4() = default;
  PMeshMatrix4(const PMeshMatrix4& other) : PMatrix4() { PMatrix4::operator=(other); }
  PMeshMatrix4& operator=(const PMeshMatrix4& other) {
    PMatrix4::operator=(other);
    return *this;
  }
};

// Primitive types of a segment.
enum PPrimitiveType : int32_t {
  PPRIMITIVE_POINTS = 0,
  PPRIMITIVE_LINES = 1,
  PPRIMITIVE_TRIANGLES = 2,
  PPRIMITIVE_TRIANGLE_STRIP = 3,
  PPRIMITIVE_TRIANGLE_FAN = 4,
  PPRIMITIVE_POINT_SPRITES = 5,
  PPRIMITIVE_UNSET = 6,
};

// Bone i of a segment: its hierarchy matrix and its skeleton matrix.
class PSkinBoneRemap : public PBase {
 public:
  uint16_t m_hierarchyMatrixIndex;
  uint16_t m_skeletonMatrixIndex;
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

class PMeshSegmentBase : public PBase {
 public:
  PMeshSegmentBase() = default;
  PMeshSegmentBase(const PMeshSegmentBase& other) { *this = other; }
  PMeshSegmentBase& operator=(const PMeshSegmentBase& other);
  ~PMeshSegmentBase() = default;

  uint32_t m_materialIndex = 0;
  int32_t m_matrixIndex = -1;  // -1: the instance's own world transform
  PArray<PSkinBoneRemap, 2> m_skinBones;
  int32_t m_primitiveType = PPRIMITIVE_UNSET;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

class PMeshSegmentGL : public PMeshSegmentBase {
 public:
  PMeshSegmentGL() = default;
  PMeshSegmentGL(const PMeshSegmentGL& other);
  PMeshSegmentGL& operator=(const PMeshSegmentGL& other);
  ~PMeshSegmentGL() = default;  // no GL buffer is deleted

  PArray<PDataBlockGL> m_vertexData;
  PIndexDataBlockGL m_indexData;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

class PMeshSegment : public PMeshSegmentGL {
 public:
  // The first stream (blocks in order, streams in order) of that render data
  // type (by identity) and its block; null and a null block when none.
  const PVertexStream* findVertexStream(const PDataBlockGL*& block, const PRenderDataType* type) const;
  PVertexStream* findVertexStream(PDataBlockGL*& block, const PRenderDataType* type);
  bool hasVertexStream(const PRenderDataType* type) const;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

// Materials of a mesh's segments by position; pointers only, never owned.
class PMaterialSet : public PBase {
 public:
  PMaterialSet() = default;
  PMaterialSet(const PMaterialSet& other) { copyFrom(other); }
  PMaterialSet& operator=(const PMaterialSet& other) {
    copyFrom(other);
    return *this;
  }
  ~PMaterialSet() = default;
  // 13 (set unchanged) when a block cannot be had.
  PResult copyFrom(const PMaterialSet& other);
  uint32_t getCount() const { return m_materials.getCount(); }
  PMaterial* get(uint32_t i) const { return m_materials[i]; }

  uint32_t m_leadingWord = 0;  // carried along by copies, no member
  PSharray<PMaterial*> m_materials;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

// A joint's box: {min, hierarchy matrix index}, {size, pad}.
class alignas(16) PSkeletonJointBounds : public PBase {
 public:
  void setFromMinMax(const float minimum[3], const float maximum[3]) {
    for (int i = 0; i < 3; ++i) {
      m_min[i] = minimum[i];
      m_size[i] = maximum[i] - minimum[i];
    }
  }
  float m_min[3] = {0, 0, 0};
  uint32_t m_hierarchyMatrixIndex = 0;
  float m_size[3] = {0, 0, 0};
  uint32_t m_pad = 0;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

class PMesh : public PBase {
 public:
  PMesh() = default;
  PMesh(const PMesh& other) { *this = other; }
  // Deep copy; an array whose storage cannot be had is left empty.
  PMesh& operator=(const PMesh& other);
  ~PMesh();

  // Empties everything but the skeleton bounds.
  void clear();
  // First matrix with that name (entries without text skipped); -1 for none
  // or a null name.
  int32_t findMatrixIndex(const char* name) const;

  uint32_t m_leadingWord = 0;  // carried along by copies, no member
  PArray<PMeshSegment> m_meshSegments;
  PArray<PMeshMatrix4> m_skeletonMatrices;
  PArray<PSkeletonJointBounds, 16> m_skeletonBounds;
  PArray<PMeshMatrix4> m_defaultPose;
  PArray<PString> m_matrixNames;
  PArray<int32_t> m_matrixParents;
  PMaterialSet m_defaultMaterials;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

namespace PGeometry {
using ::PMaterialSet;
using ::PMesh;
using ::PMeshSegment;
using ::PMeshSegmentBase;
using ::PRenderDataType;
using ::PSkeletonJointBounds;
using ::PSkinBoneRemap;
}  // namespace PGeometry
