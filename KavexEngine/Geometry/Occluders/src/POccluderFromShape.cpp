// Occluder objects from closed convex triangle meshes.
#include <cmath>
#include <cstring>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Geometry/PShape.h"
#include "Kavex/Occluders/POccluderGeometry.h"

using qmt::Vectormath::Scalar::Aos::Point3;
using qmt::Vectormath::Scalar::Aos::Vector3;

namespace POccluderGeometry {
namespace PInternal {

// Looks up the three sides of each triangle, then numbers the edges found. An empty mesh, one too
// large for 32-bit sizes or a failed allocation returns early with m_valid still false, so callers
// must ask isValid() before using the result. Whatever was allocated by then is left to the
// destructor.
PEdgeCalculator::PEdgeCalculator(const PTriangle* triangles, uint32_t triangleCount) : m_triangleCount(triangleCount) {
  // 768 bytes a triangle: 16 buckets of 3T records of 16 bytes.
  if (triangleCount == 0 || triangleCount > UINT32_MAX / 768) return;
  // Each bucket has room for all 3T sides, so even if they all land in one bucket findEdge can
  // append without a capacity check.
  m_records = static_cast<Record*>(PMemory::AllocateDefaultAligned(triangleCount * 768));
  m_slotBucket = static_cast<uint8_t*>(PMemory::Allocate(3 * triangleCount, 4));
  m_slotIndex = static_cast<uint32_t*>(PMemory::Allocate(12 * triangleCount, 4));
  if (!m_records || !m_slotBucket || !m_slotIndex) return;
  for (uint32_t t = 0; t < triangleCount; ++t) {
    const PTriangle& tri = triangles[t];
    findEdge(tri.m_i0, tri.m_i1, t, 0);
    findEdge(tri.m_i1, tri.m_i2, t, 1);
    findEdge(tri.m_i2, tri.m_i0, t, 2);
  }
  // Numbers run on from bucket to bucket: with 2 edges in bucket 0 and 3 in bucket 1, the first
  // get 0 and 1, the second 2, 3 and 4. This has to wait until all sides are entered, since a
  // bucket's start depends on the final counts before it.
  for (uint32_t b = 0; b < kBuckets; ++b) {
    if (m_counts[b] == 0) continue;
    m_numbers[b] = static_cast<uint32_t*>(PMemory::Allocate(4 * m_counts[b], 4));
    if (!m_numbers[b]) return;
    for (uint32_t j = 0; j < m_counts[b]; ++j) m_numbers[b][j] = m_edgeCount + j;
    m_edgeCount += m_counts[b];
  }
  m_valid = true;
}

PEdgeCalculator::~PEdgeCalculator() {
  PMemory::Free(m_records);
  for (uint32_t* n : m_numbers) PMemory::Free(n);
  PMemory::Free(m_slotBucket);
  PMemory::Free(m_slotIndex);
}

// The sum a + b is the same both ways round, so the two runs of an edge meet in one bucket: 5 to 9
// and 9 to 5 both go to 14. Just the opposite direction matches; a side run the same way twice
// gets a second record, which shows inconsistent winding as extra edges.
void PEdgeCalculator::findEdge(uint32_t a, uint32_t b, uint32_t triangle, uint32_t corner) {
  const uint32_t k = (a + b) & (kBuckets - 1);
  Record* records = bucket(k);
  // One slot per triangle corner remembers where its edge is recorded, so getEdgeData can turn it
  // into an edge number without another search.
  const uint32_t slot = 3 * triangle + corner;
  for (uint32_t j = 0; j < m_counts[k]; ++j)
    if (records[j].m_a == b && records[j].m_b == a) {
      records[j].m_t1 = triangle;  // a third triangle replaces the second
      m_slotBucket[slot] = static_cast<uint8_t>(k);
      m_slotIndex[slot] = j;
      return;
    }
  records[m_counts[k]] = {a, b, triangle, kNoTriangle};
  m_slotBucket[slot] = static_cast<uint8_t>(k);
  m_slotIndex[slot] = m_counts[k]++;
}

// The two edge arrays must hold getEdgeCount() entries and triangleEdges triangleCount. Nothing is
// written when the calculator is not valid.
void PEdgeCalculator::getEdgeData(PEdge* edgeTriangles, PEdge* edgeVertices, PTriangle* triangleEdges,
                                  uint32_t triangleCount) const {
  if (!m_valid) return;
  for (uint32_t b = 0; b < kBuckets; ++b)
    for (uint32_t j = 0; j < m_counts[b]; ++j) {
      const Record& r = bucket(b)[j];
      const uint32_t e = m_numbers[b][j];
      edgeTriangles[e] = {r.m_t0, r.m_t1};
      edgeVertices[e] = {r.m_a, r.m_b};
    }
  const uint32_t n = triangleCount < m_triangleCount ? triangleCount : m_triangleCount;
  for (uint32_t t = 0; t < n; ++t) {
    uint32_t e[3];
    for (uint32_t k = 0; k < 3; ++k) e[k] = m_numbers[m_slotBucket[3 * t + k]][m_slotIndex[3 * t + k]];
    triangleEdges[t] = {e[0], e[1], e[2]};
  }
}

// For (0,0,2), (1,0,2), (0,1,2) the edge vectors are (1,0,0) and (0,1,0), so n = (0,0,1) and w =
// -2. The winding decides which side n points to.
void PMeshPlaneHelper::GetPlane(const PTriangle& triangle, const float* positions, uint32_t stride, float n[3],
                                float& w) {
  const float* p0 = positions + static_cast<size_t>(triangle.m_i0) * stride;
  const float* p1 = positions + static_cast<size_t>(triangle.m_i1) * stride;
  const float* p2 = positions + static_cast<size_t>(triangle.m_i2) * stride;
  const float u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const float v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  n[0] = u[1] * v[2] - u[2] * v[1];
  n[1] = u[2] * v[0] - u[0] * v[2];
  n[2] = u[0] * v[1] - u[1] * v[0];
  const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A triangle without area keeps a zero normal instead of dividing by zero.
  if (l > 0.0f)
    for (int a = 0; a < 3; ++a) n[a] /= l;
  w = -(n[0] * p0[0] + n[1] * p0[1] + n[2] * p0[2]);
}

bool PMeshPlaneHelper::AddPlane(uint32_t t, const PTriangle* triangles, PMapDynamic<uint32_t, uint32_t>& planeOfTriangle,
                                PArray<uint32_t>& planeTriangles, const float* positions, uint32_t stride,
                                float tolerance) {
  // A triangle comes here once for each of its bent edges; after the first time its number is
  // settled.
  if (planeOfTriangle.contains(t)) return true;
  float n[3], w;
  GetPlane(triangles[t], positions, stride, n, w);
  for (uint32_t i = 0; i < planeTriangles.getCount(); ++i) {
    float nq[3], wq;
    GetPlane(triangles[planeTriangles[i]], positions, stride, nq, wq);
    // The dot product keeps its sign, so opposite faces never merge. With a tolerance of 0.01 the
    // normals must have a dot product above 0.99 and the offsets differ by less than 0.01.
    if (n[0] * nq[0] + n[1] * nq[1] + n[2] * nq[2] > 1.0f - tolerance && std::fabs(w - wq) < tolerance)
      return planeOfTriangle.insert(t, i) == PE_NOERROR;
  }
  // The count before the append is the index t gets in the next line, so plane numbers and
  // planeTriangles stay in step.
  if (planeOfTriangle.insert(t, planeTriangles.getCount()) != PE_NOERROR) return false;
  return planeTriangles.add(t) == PE_NOERROR;
}

}  // namespace PInternal

POccluderGeometryObject* POccluderGeometryObject::CreateFromShape(PCluster& cluster, const PShape& shape,
                                                                  float tolerance) {
  using namespace PInternal;
  // Declared outside the call because the returned pointer may refer to its storage; it must live
  // as long as indices is used. The same goes for positionScratch.
  PArray<uint32_t> indexScratch;
  const uint32_t* indices = shape.getIndicesAsUInt32(&indexScratch);
  if (!indices) return nullptr;
  const uint32_t triangleCount = shape.m_indexCount / 3;
  if (shape.m_indexCount <= 2) return nullptr;
  PArray<float> positionScratch;
  const float* positions = shape.getVerticesAsFloat3(&positionScratch);
  if (!positions) return nullptr;
  const auto* triangles = reinterpret_cast<const PTriangle*>(indices);
  // Every index must name a stored position.
  for (uint32_t i = 0; i < 3 * triangleCount; ++i)
    if (indices[i] >= shape.m_vertexCount) return nullptr;

  PEdgeCalculator edges(triangles, triangleCount);
  if (!edges.isValid()) return nullptr;
  const uint32_t edgeCount = edges.getEdgeCount();
  // In a closed mesh each side is shared by two triangles, so T triangles have 3T/2 edges: 6 for a
  // tetrahedron's 4, 18 for a cube's 12. An unpaired side pushes the count up.
  if (edgeCount != (3 * triangleCount) / 2) return nullptr;
  PArray<PEdge> edgeTriangles, edgeVertices;
  PArray<PTriangle> triangleEdges;
  if (edgeTriangles.resize(edgeCount) != PE_NOERROR || edgeVertices.resize(edgeCount) != PE_NOERROR ||
      triangleEdges.resize(triangleCount) != PE_NOERROR)
    return nullptr;
  edges.getEdgeData(edgeTriangles.m_els, edgeVertices.m_els, triangleEdges.m_els, triangleCount);

  PArray<uint32_t> kept;
  PMapDynamic<uint32_t, uint32_t> vertexNumbers;  // shape vertex -> occluder vertex (set once all are known)
  PMapDynamic<uint32_t, uint32_t> planeOfTriangle;
  PArray<uint32_t> planeTriangles;
  for (uint32_t e = 0; e < edgeCount; ++e) {
    const uint32_t ta = edgeTriangles[e].m_first, tb = edgeTriangles[e].m_second;
    if (ta == PEdgeCalculator::kNoTriangle || tb == PEdgeCalculator::kNoTriangle) return nullptr;
    const uint32_t a = edgeVertices[e].m_first, b = edgeVertices[e].m_second;
    const PTriangle& t = triangles[tb];
    // The corner of the second triangle that is not on the shared edge; its height over the first
    // triangle's plane tells which way the surface bends.
    const uint32_t v = (t.m_i0 != a && t.m_i0 != b) ? t.m_i0 : (t.m_i1 != a && t.m_i1 != b) ? t.m_i1 : t.m_i2;
    float n[3], w;
    PMeshPlaneHelper::GetPlane(triangles[ta], positions, 3, n, w);
    const float* p = positions + 3 * static_cast<size_t>(v);
    // On a unit cube with its top at z = 1 the plane is (0,0,1) with w = -1, and a side's far
    // corner at z = 0 gives -1: convex, so the edge is kept. The diagonal across a face gives 0
    // and is dropped.
    const float dist = n[0] * p[0] + n[1] * p[1] + n[2] * p[2] + w;
    if (dist > tolerance) return nullptr;  // concave here
    if (!(-dist > tolerance)) continue;    // one flat face
    if (kept.add(e) != PE_NOERROR) return nullptr;
    // The value 0 just holds the place. Final numbers follow the map's own order, which is known
    // once all vertices are in.
    for (uint32_t x : {a, b})
      if (!vertexNumbers.contains(x) && vertexNumbers.insert(x, 0) != PE_NOERROR) return nullptr;
    if (!PMeshPlaneHelper::AddPlane(ta, triangles, planeOfTriangle, planeTriangles, positions, 3, tolerance) ||
        !PMeshPlaneHelper::AddPlane(tb, triangles, planeOfTriangle, planeTriangles, positions, 3, tolerance))
      return nullptr;
  }

  // The cluster is first touched here, after the mesh has passed its checks, and nothing below can
  // fail, so a refused mesh takes no cluster space.
  POccluderGeometryObject* o =
      CreateInCluster(cluster, planeTriangles.getCount(), vertexNumbers.getCount(), kept.getCount());
  if (!o) return nullptr;

  PMatrix4* groups = o->planeGroups();
  // Runs over whole groups: 6 planes fill 2 groups, and slots 6 and 7 get a zero normal with d =
  // -0.0. Stored planes have n.x = d, the opposite sign to GetPlane's w.
  for (uint32_t i = 0; i < 4 * o->planeGroupCount(); ++i) {
    float n[3] = {0, 0, 0}, d = -0.0f;
    if (i < planeTriangles.getCount()) {
      float w;
      PMeshPlaneHelper::GetPlane(triangles[planeTriangles[i]], positions, 3, n, w);
      d = -w;
    }
    float* g = groups[i / 4].m_elements;
    // Plane 5 is lane 1 of group 1, so its x, y, z and d go to elements 1, 5, 9 and 13.
    g[i % 4] = n[0], g[4 + i % 4] = n[1], g[8 + i % 4] = n[2], g[12 + i % 4] = d;
  }

  // Starts at the largest float values, reversed, so the first vertex replaces both bounds.
  float mn[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
  float mx[3] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
  uint32_t number = 0;
  // Position and number are written in the same pass, so the value stored in the map is the
  // vertex's index in the object.
  for (auto it = vertexNumbers.begin(); it != vertexNumbers.end(); ++it, ++number) {
    const float* p = positions + 3 * static_cast<size_t>(it.key());
    o->vertices()[number] = Point3(p[0], p[1], p[2]);
    for (int a = 0; a < 3; ++a) mn[a] = std::fmin(mn[a], p[a]), mx[a] = std::fmax(mx[a], p[a]);
    it.value() = number;
  }
  o->m_minBounds = Vector3(mn[0], mn[1], mn[2]);
  o->m_maxBounds = Vector3(mx[0], mx[1], mx[2]);

  for (uint32_t j = 0; j < kept.getCount(); ++j) {
    const uint32_t e = kept[j];
    // Each find succeeds because the loop above entered both triangles and both vertices of each
    // kept edge. The casts lose nothing: CreateInCluster refuses more than 255 planes or vertices,
    // so no index exceeds 254.
    o->edgePlanes()[2 * j] = static_cast<uint8_t>(*planeOfTriangle.find(edgeTriangles[e].m_first));
    o->edgePlanes()[2 * j + 1] = static_cast<uint8_t>(*planeOfTriangle.find(edgeTriangles[e].m_second));
    o->edgeVertices()[2 * j] = static_cast<uint8_t>(*vertexNumbers.find(edgeVertices[e].m_first));
    o->edgeVertices()[2 * j + 1] = static_cast<uint8_t>(*vertexNumbers.find(edgeVertices[e].m_second));
  }
  return o;
}

}  // namespace POccluderGeometry
