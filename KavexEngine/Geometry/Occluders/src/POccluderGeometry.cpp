// Occluder objects and instances, their view planes and the choice of
// occluders for one view.
#include "Kavex/Occluders/POccluderGeometry.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PWorldMatrix.h"

using qmt::Vectormath::Scalar::Aos::Matrix4;
using qmt::Vectormath::Scalar::Aos::Point3;
using qmt::Vectormath::Scalar::Aos::Vector3;
using qmt::Vectormath::Scalar::Aos::Vector4;

namespace POccluderGeometry {

// The arrays of an object start right behind this header, at byte 48, so a change in its size
// moves the planes, vertices and edges, and the literal member offsets in BindClassDescriptor have
// to follow.
static_assert(sizeof(POccluderGeometryObject) == 48, "the occluder header is 48 bytes in clusters");
static_assert(alignof(POccluderGeometryObject) == 16, "the occluder header is 16-byte aligned");
static_assert(offsetof(POccluderGeometryObject, m_minBounds) == 16, "bounds at 16 and 32");
static_assert(sizeof(PSortedOccluder) == 16, "instance pointer and rating");

namespace {

// Twelve planes fill three groups of four, so a buffer handed to BuildOcclusionPlanes needs room
// for three matrices.
constexpr uint32_t kMaxSilhouettePlanes = 12;

struct V3 {
  float x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(float s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector comes back unchanged instead of being divided by zero, so an edge in line with the
// camera gives a zero plane.
V3 Normalize(V3 a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 0.0f ? (1.0f / l) * a : a;
}
V3 FromElements(const float* e) { return {e[0], e[1], e[2]}; }

// An affine transform: column-major 3x3 part r (column a at r[3a]) and
// translation t.
struct Affine {
  float r[9];
  V3 t;
  V3 column(int a) const { return {r[3 * a], r[3 * a + 1], r[3 * a + 2]}; }
  V3 vector(V3 v) const { return v.x * column(0) + v.y * column(1) + v.z * column(2); }
  V3 point(V3 p) const { return vector(p) + t; }
  void toMatrix4(PMatrix4& m) const {
    for (int c = 0; c < 3; ++c) {
      for (int row = 0; row < 3; ++row) m.m_elements[c * 4 + row] = r[c * 3 + row];
      m.m_elements[c * 4 + 3] = 0.0f;
    }
    m.m_elements[12] = t.x, m.m_elements[13] = t.y, m.m_elements[14] = t.z, m.m_elements[15] = 1.0f;
  }
};

// A null world matrix counts as the identity, so an instance without one sits at the world origin
// along its object's own axes.
Affine FromWorldMatrix(const PWorldMatrix* w) {
  Affine a{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
  if (!w) return a;
  PMatrix4 m;
  w->toMatrix4(m);
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) a.r[c * 3 + row] = m.m_elements[c * 4 + row];
  a.t = FromElements(m.m_elements + 12);
  return a;
}

// The inverse by cofactors; false when the 3x3 part is singular or not
// finite (no occluder region can be built from such a placement).
bool Invert(const Affine& a, Affine& out) {
  // m(row, col) = r[col * 3 + row]
  auto m = [&](int row, int col) { return a.r[col * 3 + row]; };
  const float c00 = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
  const float c01 = m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2);
  const float c02 = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
  const float det = m(0, 0) * c00 + m(0, 1) * c01 + m(0, 2) * c02;
  // A scale of 0 on one axis makes the determinant 0. On false nothing has been written to out, so
  // callers must drop the instance without reading it.
  if (det == 0.0f || !std::isfinite(det)) return false;
  const float s = 1.0f / det;
  float inv[3][3];  // inv[row][col]
  inv[0][0] = c00 * s;
  inv[1][0] = c01 * s;
  inv[2][0] = c02 * s;
  inv[0][1] = (m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2)) * s;
  inv[1][1] = (m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0)) * s;
  inv[2][1] = (m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1)) * s;
  inv[0][2] = (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1)) * s;
  inv[1][2] = (m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2)) * s;
  inv[2][2] = (m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)) * s;
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) out.r[c * 3 + row] = inv[row][c];
  out.t = {0, 0, 0};
  // The 3x3 part must be filled first because vector reads it: q = R p + t is undone by p = R^-1 q
  // - R^-1 t. A plain shift of z by -10 gives a shift of +10.
  out.t = -1.0f * out.vector(a.t);
  return true;
}

V3 CameraPosition(const PCamera& camera) {
  if (!camera.m_localToWorldMatrix) return {0, 0, 0};
  PMatrix4 m;
  camera.m_localToWorldMatrix->toMatrix4(m);
  return FromElements(m.m_elements + 12);
}

// Four planes share a matrix by component: elements 0-3 hold the normals' x, 4-7 their y, 8-11
// their z and 12-15 the distances. A point p is tested as n.p - d, so d is stored without a change
// of sign.
void SetPlane(PMatrix4& group, int lane, V3 n, float d) {
  group.m_elements[lane] = n.x;
  group.m_elements[4 + lane] = n.y;
  group.m_elements[8 + lane] = n.z;
  group.m_elements[12 + lane] = d;
}

// Count and capacity are in vertices of four floats. Only the count is atomic, so the buffer must
// not be exchanged while planes are being built.
struct DebugLines {
  float* m_vertices = nullptr;
  std::atomic<uint32_t> m_count{0};
  uint32_t m_capacity = 0;
};
DebugLines s_debug;

void ReportDebugLines(V3 a, V3 b, V3 n) {
  if (!s_debug.m_vertices) return;
  // Room is reserved by compare-and-swap, so concurrent reports get separate ranges; a failed
  // exchange reloads c and the room is tested again. With capacity 8 the first report takes
  // vertices 0-3 and the next is dropped, as 4 + 4 is not below 8.
  uint32_t c = s_debug.m_count.load();
  do {
    if (c + 4 >= s_debug.m_capacity) return;
  } while (!s_debug.m_count.compare_exchange_weak(c, c + 4));
  const V3 mid = 0.5f * (a + b);
  const V3 points[4] = {a, b, mid, mid + n};
  float* out = s_debug.m_vertices + 4 * static_cast<size_t>(c);
  for (const V3& p : points) {
    out[0] = p.x, out[1] = p.y, out[2] = p.z, out[3] = 1.0f;
    out += 4;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Objects and instances

uint32_t POccluderGeometryObject::DataSize(uint32_t planeCount, uint32_t vertexCount, uint32_t edgeCount) {
  // Planes take 16 bytes each in whole groups of four; an edge takes two plane and two vertex
  // indices of one byte. For 5 planes, 2 vertices and 1 edge that is 128 + 32 + 4 = 164 bytes.
  return 16 * ((planeCount + 3) & ~3u) + 16 * vertexCount + 4 * edgeCount;
}

POccluderGeometryObject* POccluderGeometryObject::CreateInCluster(PCluster& cluster, uint32_t planeCount,
                                                                  uint32_t vertexCount, uint32_t edgeCount) {
  // Edges name planes and vertices by single bytes, hence the caps. They also keep the DataSize
  // call in the next check from wrapping, so this test has to come first.
  if (planeCount > kMaxPlanes || vertexCount > kMaxVertices) return nullptr;
  // Dividing the room that is left avoids a product that could wrap. With 4 planes and 4 vertices
  // 128 bytes are taken, which leaves room for 1073741791 edges, so 0x3FFFFFF0 is refused.
  if (edgeCount > (UINT32_MAX - DataSize(planeCount, vertexCount, 0)) / 4) return nullptr;
  PBase* base = cluster.create(1, GetClassDescriptor(), DataSize(planeCount, vertexCount, edgeCount));
  if (!base) return nullptr;
  auto* o = static_cast<POccluderGeometryObject*>(base);
  // The vertex and edge arrays are located from these counts, so set them before using those
  // accessors. Filling the bounds and the arrays is left to the caller.
  o->m_planeCount = planeCount;
  o->m_vertexCount = vertexCount;
  o->m_edgeCount = edgeCount;
  return o;
}

void POccluderGeometryObject::VisitChildren(POccluderGeometryObject* o, PIChildClassVisitor& visitor) {
  visitor.visitChildArray(o->planeGroups(), o->planeGroupCount(), PReflectedClass<Matrix4>::Get(), 0);
  visitor.visitChildArray(o->vertices(), o->m_vertexCount, PReflectedClass<Point3>::Get(), 0);
  // Bytes: the core's basic types have no class descriptor, so the element
  // class is null (visitors skip such arrays' elements).
  visitor.visitChildArray(o->edgePlanes(), 4 * o->m_edgeCount, nullptr, 0);
}

namespace {
class PObjectDescriptor : public PClassDescriptorHeader<POccluderGeometryObject> {
 public:
  PObjectDescriptor() : PClassDescriptorHeader("POccluderGeometryObject", PBase::GetClassDescriptor()) {
    this->m_flags &= ~(PClassDescriptor::FlagAbstract | PClassDescriptor::FlagNoDefaultConstructor);
  }
  void markRepacked() { this->m_flags |= PClassDescriptor::FlagHeaderRepacked; }
};
}  // namespace

PClassDescriptor* POccluderGeometryObject::GetClassDescriptor() {
  static PObjectDescriptor descriptor;
  return &descriptor;
}

void POccluderGeometryObject::BindClassDescriptor() {
  auto* d = static_cast<PObjectDescriptor*>(GetClassDescriptor());
  PType::registerType(d);
  d->markRepacked();
  PType* u32 = PTypeDefault<PUInt32>::GetType();
  PType* v3 = PReflectedClass<Vector3>::Get();
  // Static, so that the member records outlive this call and are built once however often binding
  // runs. The offsets are literals and must agree with the header layout asserted above.
  static PClassDataMember planes(d, u32, "m_planeCount", 0, 0);
  static PClassDataMember vertices(d, u32, "m_vertexCount", 4, 0);
  static PClassDataMember edges(d, u32, "m_edgeCount", 8, 0);
  static PClassDataMember min(d, v3, "m_minBounds", 16, 0);
  static PClassDataMember max(d, v3, "m_maxBounds", 32, 0);
  d->setBound();
}

bool POccluderGeometryInstance::ConstructDefaultInstance(void* memory) {
  // Without a fallback object the call fails before the memory is touched, so a constructed
  // instance always names an occluder.
  PBase* fallback = POccluderGeometryObject::GetClassDescriptor()->getFallbackObject();
  if (!fallback) return false;
  auto* i = new (memory) POccluderGeometryInstance();
  i->m_occluder = static_cast<POccluderGeometryObject*>(fallback);
  return true;
}

PClassDescriptor* POccluderGeometryInstance::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<POccluderGeometryInstance> descriptor(
      "POccluderGeometryInstance", PBase::GetClassDescriptor());
  return &descriptor;
}

void POccluderGeometryInstance::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember occluder(d, POccluderGeometryObject::GetClassDescriptor(), "m_occluder",
                                   KX_OFFSETOF(POccluderGeometryInstance, m_occluder), PClassMember::FlagPointer);
  static PClassDataMember world(d, PWorldMatrix::GetClassDescriptor(), "m_localToWorldMatrix",
                                KX_OFFSETOF(POccluderGeometryInstance, m_localToWorldMatrix),
                                PClassMember::FlagPointer);
  d->setBound();
}

// ---------------------------------------------------------------------------
// View planes

void SetDebugLineBuffer(float* vertices, uint32_t capacity) {
  // The buffer stays the caller's, must hold 4 * capacity floats and has to live until it is
  // replaced here. A null pointer or zero capacity turns recording off.
  if (vertices && capacity) {
    s_debug.m_vertices = vertices;
    s_debug.m_capacity = capacity;
  } else {
    s_debug.m_vertices = nullptr;
    s_debug.m_capacity = 0;
  }
  s_debug.m_count.store(0);
}

uint32_t GetDebugLineVertexCount() { return s_debug.m_count.load(); }

// Finds the outline of the occluder as the camera sees it and lays one plane through the camera
// and each outline edge, then adds three planes for the box's far sides. The result is the end of
// the groups written. When it equals planeOut there is no hidden region, and farPlanesOut has not
// been touched.
PMatrix4* BuildOcclusionPlanes(const POccluderGeometryInstance& instance, const PCamera& camera, PMatrix4* planeOut,
                               PMatrix4* farPlanesOut) {
  const POccluderGeometryObject* o = instance.m_occluder;
  if (!o) return planeOut;
  const Affine w = FromWorldMatrix(instance.m_localToWorldMatrix);
  Affine inv;
  if (!Invert(w, inv)) return planeOut;
  const V3 c = CameraPosition(camera);
  // In object space the stored planes can be tested as they are, so the camera is moved once
  // instead of every plane.
  const V3 l = inv.point(c);

  // Facing flags, four planes a step: 1 when the camera is behind the face.
  uint8_t flags[256];
  // At most 255 planes round up to 64 groups, exactly the 256 entries of flags. A zero plane in a
  // padding lane gives 0 and gets flag 0.
  const uint32_t groups = o->planeGroupCount();
  const PMatrix4* g = o->planeGroups();
  for (uint32_t k = 0; k < groups; ++k) {
    const float* e = g[k].m_elements;
    for (int lane = 0; lane < 4; ++lane)
      flags[4 * k + lane] = (e[lane] * l.x + e[4 + lane] * l.y + e[8 + lane] * l.z - e[12 + lane]) < 0.0f ? 1 : 0;
  }

  V3 planes[kMaxSilhouettePlanes];
  float distances[kMaxSilhouettePlanes];
  uint32_t count = 0;
  V3 sum{0, 0, 0};
  float points = 0.0f;
  const uint8_t* edgePlanes = o->edgePlanes();
  const uint8_t* edgeVertices = o->edgeVertices();
  const Point3* vertices = o->vertices();
  for (uint32_t j = 0; j < o->m_edgeCount; ++j) {
    const uint8_t p0 = edgePlanes[2 * j], p1 = edgePlanes[2 * j + 1];
    const uint8_t v0 = edgeVertices[2 * j], v1 = edgeVertices[2 * j + 1];
    // Indices past the object's data (a damaged cluster) name no edge.
    if (p0 >= 4 * groups || p1 >= 4 * groups || v0 >= o->m_vertexCount || v1 >= o->m_vertexCount) continue;
    // An edge is on the outline only where one of its faces is turned to the camera and the other
    // away. With the camera inside a closed convex object all flags are 1, and no edge is left.
    if (flags[p0] == flags[p1]) continue;
    const V3 a = w.point(FromElements(vertices[v0].m_elements));
    const V3 b = w.point(FromElements(vertices[v1].m_elements));
    sum = sum + a + b;
    points += 2.0f;
    // The edge runs v0 to v1 as in the loop of face p0, so the flag of p0 decides which cross
    // order points into the shadow. For a box of half size 1 at z = -10 seen from the origin, the
    // edge (1, 1, -9) to (1, -1, -9) gives (-18, 0, -2) before scaling: (0, 0, -30) yields +60,
    // inside, and (5, 0, -30) yields -30, outside.
    const V3 n = flags[p0] ? Normalize(Cross(a - c, b - c)) : Normalize(Cross(b - c, a - c));
    planes[count] = n;
    distances[count] = Dot(n, c);
    // Ends the loop when both arrays are full; the plane that fills them is kept but gets no debug
    // lines.
    if (++count == kMaxSilhouettePlanes) break;
    ReportDebugLines(a, b, n);
  }
  if (count == 0) return planeOut;

  const V3 centroid = (1.0f / points) * sum;
  Affine rotation = inv;
  rotation.t = {0, 0, 0};
  const V3 dir = rotation.vector(centroid - c);
  const float da[3] = {dir.x, dir.y, dir.z};
  float k[3];
  // Picks the box corner farthest along the view direction; the three far planes all pass through
  // it. A component of exactly 0 takes the minimum side.
  for (int a = 0; a < 3; ++a) k[a] = da[a] > 0.0f ? o->m_maxBounds.m_elements[a] : o->m_minBounds.m_elements[a];
  const V3 kw = w.point({k[0], k[1], k[2]});

  // A zero plane gives 0 for every point and so rejects none. Six outline edges make two groups,
  // whose last two lanes are filled this way.
  for (uint32_t i = count; i < kMaxSilhouettePlanes; ++i) planes[i] = {0, 0, 0}, distances[i] = 0.0f;
  const uint32_t written = (count + 3) / 4;
  for (uint32_t i = 0; i < 4 * written; ++i) SetPlane(planeOut[i / 4], static_cast<int>(i % 4), planes[i], distances[i]);

  PMatrix4& far = *farPlanesOut;
  for (int a = 0; a < 3; ++a) {
    // The sign turns each normal back against the view direction, so one negative lane means a
    // point is past the box. The axis is not normalized, but normal and distance carry the same
    // factor, which leaves the sign as it is.
    const float s = da[a] > 0.0f ? -1.0f : 1.0f;
    const V3 axis = w.column(a);
    SetPlane(far, a, s * axis, s * Dot(axis, kw));
  }
  SetPlane(far, 3, {0, 0, 0}, 0.0f);
  return planeOut + written;
}

// ---------------------------------------------------------------------------
// Selection

PResult SelectOccluders(POccluderCandidates& out, const PBase* instances, uint32_t count, uint32_t stride,
                        const PCamera& camera, void* segment) {
  // Every path returns PE_NOERROR, even a failed allocation, so the result says nothing about
  // whether candidates were refreshed. A stride of 0 leaves them as they were.
  if (stride == 0) return PE_NOERROR;
  if (count == 0) {
    // Emptied: the count word keeps only the not-owned bit.
    if (out.isOwned()) {
      out.destroy();
    } else {
      out.m_count &= 0x80000000u;
    }
    return PE_NOERROR;
  }
  if (!instances) return PE_NOERROR;
  // Room for every instance of the run: owned storage when the array holds
  // fewer records (the array as it was when that cannot be had).
  if (out.getCount() < count && out.resize(count) != PE_NOERROR) return PE_NOERROR;
  s_debug.m_count.store(0);  // the debug lines restart with each pass
  const V3 c = CameraPosition(camera);
  const auto* seg = static_cast<const Vector3*>(segment);
  uint32_t appended = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(instances);
  for (uint32_t i = 0; i < count; ++i) {
    // Steps by stride bytes, so records may be larger than the instance type; the product is taken
    // in size_t to keep it from wrapping at 32 bits.
    const auto* instance =
        static_cast<const POccluderGeometryInstance*>(reinterpret_cast<const PBase*>(bytes + size_t(i) * stride));
    const POccluderGeometryObject* o = instance->m_occluder;
    if (!o) continue;
    const Affine w = FromWorldMatrix(instance->m_localToWorldMatrix);
    Affine inv;
    if (!Invert(w, inv)) continue;
    const float* mn = o->m_minBounds.m_elements;
    const float* mx = o->m_maxBounds.m_elements;
    const V3 l = inv.point(c);
    const float la[3] = {l.x, l.y, l.z};
    bool inside = true;
    // The comparison includes the faces, so a camera exactly on the surface counts as inside.
    for (int a = 0; a < 3; ++a) inside = inside && mn[a] <= la[a] && la[a] <= mx[a];
    if (inside) continue;

    PMatrix4 world, m, worldToObject;
    w.toMatrix4(world);
    inv.toMatrix4(worldToObject);
    PMultiplyMatrix4(camera.m_viewProjectionMatrix, world, m);
    const float* e = m.m_elements;
    const float ext[3] = {mx[0] - mn[0], mx[1] - mn[1], mx[2] - mn[2]};
    Vector4 corners[8];
    // Transforms only the minimum corner in full; the others add scaled matrix columns. Corner
    // bits 0, 1 and 2 stand for x, y and z, and each sum needs the lower corners of the same row
    // first.
    for (int r = 0; r < 4; ++r) corners[0].m_elements[r] = e[r] * mn[0] + e[4 + r] * mn[1] + e[8 + r] * mn[2] + e[12 + r];
    for (int r = 0; r < 4; ++r) {
      corners[1].m_elements[r] = corners[0].m_elements[r] + ext[0] * e[r];
      corners[2].m_elements[r] = corners[0].m_elements[r] + ext[1] * e[4 + r];
      corners[3].m_elements[r] = corners[1].m_elements[r] + ext[1] * e[4 + r];
      for (int q = 0; q < 4; ++q) corners[4 + q].m_elements[r] = corners[q].m_elements[r] + ext[2] * e[8 + r];
    }
    if (KavexClip8Fast(corners) != 0) continue;

    // An occluder that the segment passes right through is dropped; one that holds either end of
    // it stays.
    if (seg) {
      const V3 start = FromElements(seg[0].m_elements), end = FromElements(seg[1].m_elements);
      const float len = std::sqrt(Dot(end - start, end - start));
      if (len > 0.0f) {
        const V3 s = inv.point(start);
        Affine rotation = inv;
        rotation.t = {0, 0, 0};
        // The direction has length 1 in the world and is not normalized again after the transform,
        // so the slab distances stay in world units and can be compared with len even for a scaled
        // box.
        const V3 u = rotation.vector((1.0f / len) * (end - start));
        const float sa[3] = {s.x, s.y, s.z}, ua[3] = {u.x, u.y, u.z};
        float tmin = -3.4028235e38f, tmax = 3.4028235e38f;
        bool misses = false;
        for (int a = 0; a < 3 && !misses; ++a) {
          // A direction component of 0 gives infinities: of opposite sign when the start is
          // between the two faces, which sets no limit, and of equal sign when it is outside,
          // which ends as a miss.
          const float t1 = (mn[a] - sa[a]) / ua[a], t2 = (mx[a] - sa[a]) / ua[a];
          tmin = std::max(tmin, std::min(t1, t2));
          tmax = std::min(tmax, std::max(t1, t2));
          misses = tmin > tmax || tmax < 0.0f;
        }
        // For a box from z = -9 to -11 and a segment from the origin to z = -20, tmin is 9 and
        // tmax 11, below 20, so it is skipped. A segment ending at z = -10 has length 10, and the
        // occluder stays.
        if (!misses && tmin > 0.0f && tmax < len) continue;
      }
    }
    const float rating = PLODCalculation::CalculateLODValueWithClipping(o->m_minBounds, o->m_maxBounds, camera, world,
                                                                        worldToObject);
    // The slot index moves only on acceptance, so it cannot pass i and the records stay dense.
    out.m_els[appended++] = {instance, rating};
  }
  out.m_count = appended | (out.m_count & 0x80000000u);
  if (out.m_count == 0) out.destroy();  // owned storage and no candidate
  return PE_NOERROR;
}

// Takes the candidates in the order given, so they must already be sorted by preference. Up to
// four are kept, their plane groups packed one after another with the group count of each beside
// them.
void BuildSelectionData(POccluderSelectionData& data, const PSortedOccluder* first, const PSortedOccluder* last,
                        const PCamera& camera) {
  uint32_t selected = 0, position = 0;
  for (const PSortedOccluder* c = first; c < last && selected < 4; ++c) {
    const auto* instance = static_cast<const POccluderGeometryInstance*>(c->m_instance);
    if (!instance || !instance->m_occluder) continue;
    const POccluderGeometryObject* o = instance->m_occluder;
    PMatrix4 world;
    FromWorldMatrix(instance->m_localToWorldMatrix).toMatrix4(world);
    const Vector3 size(o->m_maxBounds.m_elements[0] - o->m_minBounds.m_elements[0],
                       o->m_maxBounds.m_elements[1] - o->m_minBounds.m_elements[1],
                       o->m_maxBounds.m_elements[2] - o->m_minBounds.m_elements[2]);
    bool hidden = false;
    // The start of set k is the sum of the counts before it: counts 1 and 2 put the sets at groups
    // 0, 1 and 3. A candidate already hidden by a chosen occluder would take a slot for little
    // gain.
    for (uint32_t k = 0, start = 0; k < selected && !hidden; start += data.m_planeSetCounts[k++])
      hidden = POccluderSelectionData::Clip(data.m_planeSets + start, data.m_planeSets + start + data.m_planeSetCounts[k],
                                            data.m_occluderPlanes[k], o->m_minBounds, size, world) == 0;
    if (hidden) continue;
    PMatrix4* begin = data.m_planeSets + position;
    PMatrix4* end = BuildOcclusionPlanes(*instance, camera, begin, &data.m_occluderPlanes[selected]);
    const auto written = static_cast<uint32_t>(end - begin);
    // Nothing was written for this candidate, so the same slot and position serve the next one.
    if (written == 0) continue;
    data.m_planeSetCounts[selected++] = written;
    position += written;
  }
  for (uint32_t k = selected; k < 4; ++k) data.m_planeSetCounts[k] = 0;
}

void RegisterWithVisibility() {
  POccluderHooks hooks;
  hooks.m_instanceClass = POccluderGeometryInstance::GetClassDescriptor();
  hooks.m_select = &SelectOccluders;
  hooks.m_build = &BuildSelectionData;
  PRendering::SetOccluderHooks(hooks);
}

namespace {
template <class T>
void BindOnce() {
  // The bound flag makes a second run of the binder do nothing.
  if (!T::GetClassDescriptor()->isBound()) T::BindClassDescriptor();
}
}  // namespace

void Install() {
  PEngine::RegisterClassBinder("POccluderGeometryObject", &BindOnce<POccluderGeometryObject>);
  PEngine::RegisterClassBinder("POccluderGeometryInstance", &BindOnce<POccluderGeometryInstance>);
  RegisterWithVisibility();
}

}  // namespace POccluderGeometry
