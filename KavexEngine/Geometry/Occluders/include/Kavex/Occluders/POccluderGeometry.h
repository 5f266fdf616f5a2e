#pragma once
// Occluders: closed convex solids that hide what lies behind them from the
// visibility pass. An occluder object holds the geometry in its own space in
// one cluster block (a 48-byte header, then plane groups, vertices and edge
// index bytes); an occluder instance places it in a world. For a view, up to
// four occluders are chosen and turned into the silhouette and far planes the
// visibility jobs test bounds against.
#include <cstdint>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PVectorMath.h"
#include "Kavex/Rendering/PVisibility.h"

class PCamera;
class PCluster;
class PWorldMatrix;

namespace POccluderGeometry {

class POccluderGeometryObject : public PBase {
 public:
  // Plane and vertex indices are single bytes.
  static constexpr uint32_t kMaxPlanes = 255;
  static constexpr uint32_t kMaxVertices = 255;

  // A new object in the cluster with room for the counts' data; null for
  // more than 255 planes or vertices, or when the cluster has no room. The
  // bounds and the data are the caller's to fill.
  static POccluderGeometryObject* CreateInCluster(PCluster& cluster, uint32_t planeCount, uint32_t vertexCount,
                                                  uint32_t edgeCount);
  // Extra bytes after the header for these counts.
  static uint32_t DataSize(uint32_t planeCount, uint32_t vertexCount, uint32_t edgeCount);

  uint32_t planeGroupCount() const { return (m_planeCount + 3) / 4; }
  // Four planes per group: the x of each, then y, z and d (PMatrix4 order).
  PMatrix4* planeGroups() { return reinterpret_cast<PMatrix4*>(reinterpret_cast<unsigned char*>(this) + 48); }
  const PMatrix4* planeGroups() const { return const_cast<POccluderGeometryObject*>(this)->planeGroups(); }
  qmt::Vectormath::Scalar::Aos::Point3* vertices() {
    return reinterpret_cast<qmt::Vectormath::Scalar::Aos::Point3*>(planeGroups() + planeGroupCount());
  }
  const qmt::Vectormath::Scalar::Aos::Point3* vertices() const {
    return const_cast<POccluderGeometryObject*>(this)->vertices();
  }
  // Per edge: first plane, second plane.
  uint8_t* edgePlanes() { return reinterpret_cast<uint8_t*>(vertices() + m_vertexCount); }
  const uint8_t* edgePlanes() const { return const_cast<POccluderGeometryObject*>(this)->edgePlanes(); }
  // Per edge: first vertex, second vertex (the way the edge runs in the
  // first plane's face).
  uint8_t* edgeVertices() { return edgePlanes() + 2 * m_edgeCount; }
  const uint8_t* edgeVertices() const { return const_cast<POccluderGeometryObject*>(this)->edgeVertices(); }

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static void VisitChildren(POccluderGeometryObject* object, PIChildClassVisitor& visitor);

  uint32_t m_planeCount = 0;
  uint32_t m_vertexCount = 0;
  uint32_t m_edgeCount = 0;
  uint32_t m_padding = 0;
  qmt::Vectormath::Scalar::Aos::Vector3 m_minBounds{0, 0, 0};
  qmt::Vectormath::Scalar::Aos::Vector3 m_maxBounds{0, 0, 0};
};

class POccluderGeometryInstance : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // m_occluder = the object class's fallback object; false without one.
  static bool ConstructDefaultInstance(void* memory);

  POccluderGeometryObject* m_occluder = nullptr;
  PWorldMatrix* m_localToWorldMatrix = nullptr;  // null: the identity
};

// Writes the silhouette plane groups (0 to 3) at planeOut and the far-plane
// group at farPlanesOut; returns planeOut advanced past the groups written.
// Without a silhouette from the camera (or with a singular world matrix)
// nothing is written and planeOut is returned.
PMatrix4* BuildOcclusionPlanes(const POccluderGeometryInstance& instance, const PCamera& camera, PMatrix4* planeOut,
                               PMatrix4* farPlanesOut);

// Silhouette edges and plane normals as line pairs (four floats a vertex);
// both non-zero installs, otherwise removes. The count restarts at 0.
void SetDebugLineBuffer(float* vertices, uint32_t capacity);
uint32_t GetDebugLineVertexCount();

// Rates the instances of one run (count objects stride bytes apart) that the
// camera sees and that `segment` (null, or start and end) does not cross
// completely, into `out` (its count replaced, at most its capacity). Always 0.
PResult SelectOccluders(POccluderCandidates& out, const PBase* instances, uint32_t count, uint32_t stride,
                        const PCamera& camera, void* segment);
// Picks up to four occluders from candidates sorted best first, skipping
// those an earlier pick hides, and fills `data`.
void BuildSelectionData(POccluderSelectionData& data, const PSortedOccluder* first, const PSortedOccluder* last,
                        const PCamera& camera);

// Registers the two steps above with the visibility pass.
void RegisterWithVisibility();

}  // namespace POccluderGeometry
