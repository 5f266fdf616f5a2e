// Mesh segments, material sets and meshes.
#include "Kavex/Geometry/PMesh.h"

#include <cstring>

using PGeometryDetail::CopyArrayOrEmpty;

// ---- segments

PMeshSegmentBase& PMeshSegmentBase::operator=(const PMeshSegmentBase& other) {
  if (this == &other) return *this;
  m_materialIndex = other.m_materialIndex;
  m_matrixIndex = other.m_matrixIndex;
  m_primitiveType = other.m_primitiveType;
  // A failed copy is not reported to the caller; the array just ends up empty.
  CopyArrayOrEmpty(m_skinBones, other.m_skinBones);
  return *this;
}

PMeshSegmentGL::PMeshSegmentGL(const PMeshSegmentGL& other)
    : PMeshSegmentBase(other), m_vertexData(other.m_vertexData), m_indexData(other.m_indexData) {}

PMeshSegmentGL& PMeshSegmentGL::operator=(const PMeshSegmentGL& other) {
  if (this == &other) return *this;
  // A hand-written assignment does not assign the base by itself. Without this call the material
  // index, matrix index, primitive type and skin bones would keep their old values.
  PMeshSegmentBase::operator=(other);
  CopyArrayOrEmpty(m_vertexData, other.m_vertexData);
  m_indexData = other.m_indexData;
  return *this;
}

// The first match wins, in block order and then stream order. Types are compared by address, not
// by name, so a null type finds a stream whose type is null. Both results point into this
// segment's arrays and last only as long as that storage.
const PVertexStream* PMeshSegment::findVertexStream(const PDataBlockGL*& block, const PRenderDataType* type) const {
  const uint32_t blocks = m_vertexData.getCount();
  for (uint32_t b = 0; b < blocks; ++b) {
    const PDataBlockGL& candidate = m_vertexData[b];
    const uint32_t streams = candidate.m_streams.getCount();
    for (uint32_t s = 0; s < streams; ++s) {
      if (candidate.m_streams[s].m_renderDataType == type) {
        block = &candidate;
        return &candidate.m_streams[s];
      }
    }
  }
  // Cleared on a miss so that the caller does not go on with a block from an earlier search.
  block = nullptr;
  return nullptr;
}

PVertexStream* PMeshSegment::findVertexStream(PDataBlockGL*& block, const PRenderDataType* type) {
  // A separate const pointer is needed because the caller's non-const one cannot bind to the const
  // overload's reference. Casting const away afterwards is valid since this segment is itself
  // non-const here.
  const PDataBlockGL* found = nullptr;
  const PVertexStream* stream = static_cast<const PMeshSegment*>(this)->findVertexStream(found, type);
  block = const_cast<PDataBlockGL*>(found);
  return const_cast<PVertexStream*>(stream);
}

bool PMeshSegment::hasVertexStream(const PRenderDataType* type) const {
  const PDataBlockGL* block = nullptr;
  return findVertexStream(block, type) != nullptr;
}

// ---- material sets

PResult PMaterialSet::copyFrom(const PMaterialSet& other) {
  if (this == &other) return PE_NOERROR;
  const uint32_t n = other.m_materials.getCount();
  PMaterial** source = other.m_materials.getStart();
  if (m_materials.m_count == n) {  // equal owned counts: copy over the storage
    PMaterial** target = m_materials.getStart();
    // Only the pointers are copied; both sets then refer to the same materials.
    for (uint32_t i = 0; i < n; ++i) target[i] = source[i];
    m_leadingWord = other.m_leadingWord;
    return PE_NOERROR;
  }
  PSharray<PMaterial*> fresh;
  // The new storage is obtained before the old is released, so running out of memory leaves this
  // set as it was, m_leadingWord included.
  if (fresh.resizeWithPreserve(n) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  PMaterial** target = fresh.getStart();
  for (uint32_t i = 0; i < n; ++i) target[i] = source[i];
  // Pointers relocate by bytes: hand the fresh storage over.
  m_materials.destroy();
  memcpy(m_materials.m_u, fresh.m_u, sizeof fresh.m_u);
  m_materials.m_count = fresh.m_count;
  // The storage now belongs to m_materials. Emptying fresh keeps it from releasing the same
  // storage when it goes out of scope.
  memset(fresh.m_u, 0, sizeof fresh.m_u);
  fresh.m_count = 0;
  m_leadingWord = other.m_leadingWord;
  return PE_NOERROR;
}

// ---- meshes

PMesh::~PMesh() {
  m_defaultMaterials.m_materials.destroy();
  m_matrixParents.destroy();
  m_matrixNames.destroy();
  m_defaultPose.destroy();
  m_skeletonBounds.destroy();
  m_skeletonMatrices.destroy();
  m_meshSegments.destroy();
}

PMesh& PMesh::operator=(const PMesh& other) {
  if (this == &other) return *this;
  m_leadingWord = other.m_leadingWord;
  // Each array is copied on its own, and a failure in one does not stop the rest. Since nothing is
  // returned, a caller that cares has to compare the counts afterwards.
  CopyArrayOrEmpty(m_meshSegments, other.m_meshSegments);
  CopyArrayOrEmpty(m_skeletonMatrices, other.m_skeletonMatrices);
  CopyArrayOrEmpty(m_skeletonBounds, other.m_skeletonBounds);
  CopyArrayOrEmpty(m_defaultPose, other.m_defaultPose);
  if (CopyArrayOrEmpty(m_matrixNames, other.m_matrixNames) == PE_NOERROR) {
    // A name whose text could not be copied comes out null: the array would
    // be half-filled, so it is left empty like any other.
    const uint32_t names = m_matrixNames.getCount();
    for (uint32_t i = 0; i < names; ++i) {
      // A name that is null in the source as well is a faithful copy and does not count as a
      // failure.
      if (other.m_matrixNames[i].c_str() && !m_matrixNames[i].c_str()) {
        m_matrixNames.destroy();
        break;
      }
    }
  }
  CopyArrayOrEmpty(m_matrixParents, other.m_matrixParents);
  // copyFrom keeps the old materials when it fails, so they are dropped here; otherwise the new
  // segments would be paired with the previous mesh's materials.
  if (m_defaultMaterials.copyFrom(other.m_defaultMaterials) != PE_NOERROR) m_defaultMaterials.m_materials.destroy();
  return *this;
}

void PMesh::clear() {
  m_meshSegments.resize(0);
  m_skeletonMatrices.destroy();
  m_defaultPose.destroy();
  m_matrixNames.destroy();
  m_matrixParents.destroy();
  m_defaultMaterials.m_materials.destroy();
}

// Exact, case-sensitive search that returns the lowest index when a name occurs twice, and -1 for
// a null or unknown name.
int32_t PMesh::findMatrixIndex(const char* name) const {
  if (!name) return -1;
  const uint32_t n = m_matrixNames.getCount();
  for (uint32_t i = 0; i < n; ++i) {
    const char* text = m_matrixNames[i].c_str();
    // Entries may hold null text, which strcmp must not be given.
    if (text && strcmp(text, name) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}
