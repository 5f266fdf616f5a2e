#pragma once
// Occluders: closed convex solids that hide what lies behind them from the
// visibility pass. An occluder object holds the geometry in its own space in
// one cluster block (a 48-byte header, then plane groups, vertices and edge
// index bytes); an occluder instance places it in a world. For a view, up to
// four occluders are chosen and turned into the silhouette and far planes the
// visibility jobs test bounds against.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PMap.h"
#include "Kavex/Core/PVectorMath.h"
#include "Kavex/Rendering/PVisibility.h"

class PCamera;
class PCluster;
class PShape;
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
  // An occluder from a closed convex triangle mesh: the bent edges, one plane
  // per flat face (triangles agreeing within `tolerance`) and the vertices of
  // the bent edges. Null for an open or non-manifold mesh, a concave edge
  // beyond the tolerance, missing data or more than 255 planes or vertices.
  static POccluderGeometryObject* CreateFromShape(PCluster& cluster, const PShape& shape, float tolerance);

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

namespace PInternal {

struct PTriangle {
  uint32_t m_i0, m_i1, m_i2;
};
struct PEdge {
  uint32_t m_first, m_second;
};

// Pairs the triangles of a mesh along shared edges: an edge is found again
// when a second triangle runs it the other way. Edges are numbered bucket by
// bucket (bucket = (a + b) mod 16), in the order first seen within a bucket.
class PEdgeCalculator {
 public:
  static constexpr uint32_t kBuckets = 16;
  static constexpr uint32_t kNoTriangle = 0xFFFFFFFFu;

  PEdgeCalculator(const PTriangle* triangles, uint32_t triangleCount);
  ~PEdgeCalculator();
  PEdgeCalculator(const PEdgeCalculator&) = delete;
  PEdgeCalculator& operator=(const PEdgeCalculator&) = delete;

  bool isValid() const { return m_valid; }
  uint32_t getEdgeCount() const { return m_edgeCount; }
  void findEdge(uint32_t a, uint32_t b, uint32_t triangle, uint32_t corner);
  // Per edge {first, second triangle} and {first, second vertex}; per
  // triangle its three edge numbers in corner order.
  void getEdgeData(PEdge* edgeTriangles, PEdge* edgeVertices, PTriangle* triangleEdges, uint32_t triangleCount) const;

 private:
  struct Record {
    uint32_t m_a, m_b, m_t0, m_t1;
  };
  Record* bucket(uint32_t b) const { return m_records + static_cast<size_t>(b) * 3 * m_triangleCount; }

  uint32_t m_triangleCount = 0;
  bool m_valid = false;
  Record* m_records = nullptr;
  uint32_t m_counts[kBuckets] = {};
  uint32_t* m_numbers[kBuckets] = {};
  uint8_t* m_slotBucket = nullptr;
  uint32_t* m_slotIndex = nullptr;
  uint32_t m_edgeCount = 0;
};

class PMeshPlaneHelper {
 public:
  // normalize((p1 - p0) x (p2 - p0)) and w = -(n.p0): n.x + w = 0 on the
  // plane. Positions of vertex i start at float i * stride.
  static void GetPlane(const PTriangle& triangle, const float* positions, uint32_t stride, float n[3], float& w);
  // Gives triangle t the number of the first listed plane that agrees within
  // the tolerance, or a new number (t appended to planeTriangles). False
  // when the storage cannot grow.
  static bool AddPlane(uint32_t t, const PTriangle* triangles, PMapDynamic<uint32_t, uint32_t>& planeOfTriangle,
                       PArray<uint32_t>& planeTriangles, const float* positions, uint32_t stride, float tolerance);
};

}  // namespace PInternal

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
// completely, into `out` (its count replaced, keeping bit 31; an array of
// fewer records than the run first gets owned storage for the run, or is
// left as it was when none can be had). Always 0.
PResult SelectOccluders(POccluderCandidates& out, const PBase* instances, uint32_t count, uint32_t stride,
                        const PCamera& camera, void* segment);
// Picks up to four occluders from candidates sorted best first, skipping
// those an earlier pick hides, and fills `data`.
void BuildSelectionData(POccluderSelectionData& data, const PSortedOccluder* first, const PSortedOccluder* last,
                        const PCamera& camera);

// Registers the two steps above with the visibility pass.
void RegisterWithVisibility();
// Start-up: the occluder classes' binders (PEngine::RegisterClassBinder) and
// the visibility registration.
void Install();

}  // namespace POccluderGeometry
