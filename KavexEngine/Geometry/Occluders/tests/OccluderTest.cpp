// Occluders: object layout, silhouette and far planes, selection for a view,
// and the visibility pass hiding a box behind an occluder.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Geometry/PShape.h"
#include "Kavex/Occluders/POccluderGeometry.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PMeshInstanceBounds.h"
#include "Kavex/Rendering/PVisibility.h"
#include "Kavex/Rendering/PWorld.h"
#include "Kavex/Rendering/PWorldMatrix.h"

using namespace POccluderGeometry;
using qmt::Vectormath::Scalar::Aos::Point3;
using qmt::Vectormath::Scalar::Aos::Vector3;

namespace {

// A box occluder: six faces wound counter-clockwise seen from outside,
// vertex i at (x bit 0, y bit 1, z bit 2) of min/max, each shared edge once,
// running as in its first face.
POccluderGeometryObject* MakeBox(PCluster& cluster, Vector3 mn, Vector3 mx) {
  // Faces follow the order of normals below and must stay in step with it. Face 0 lists 1, 3, 7,
  // 5, the vertices with the x bit set, and going 1 to 3 to 7 turns about +x.
  static const int loops[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  static const float normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  POccluderGeometryObject* o = POccluderGeometryObject::CreateInCluster(cluster, 6, 8, 12);
  if (!o) return nullptr;
  o->m_minBounds = mn;
  o->m_maxBounds = mx;
  for (int f = 0; f < 6; ++f) {
    const float* n = normals[f];
    const int a = n[0] != 0 ? 0 : n[1] != 0 ? 1 : 2;
    // The distance is n.p for a point on the face. For minimum x = -1 the face with normal (-1, 0,
    // 0) has d = 1.
    const float d = n[a] > 0 ? mx.m_elements[a] : -mn.m_elements[a];
    PMatrix4& g = o->planeGroups()[f / 4];
    g.m_elements[f % 4] = n[0], g.m_elements[4 + f % 4] = n[1], g.m_elements[8 + f % 4] = n[2];
    g.m_elements[12 + f % 4] = d;
  }
  for (int v = 0; v < 8; ++v)
    o->vertices()[v] = Point3((v & 1) ? mx.m_elements[0] : mn.m_elements[0],
                              (v & 2) ? mx.m_elements[1] : mn.m_elements[1],
                              (v & 4) ? mx.m_elements[2] : mn.m_elements[2]);
  int e = 0;
  std::vector<std::array<int, 2>> seen;
  for (int f = 0; f < 6; ++f)
    for (int i = 0; i < 4; ++i) {
      // Two faces share each edge and run along it in opposite directions, so an edge already seen
      // as b to a is skipped. That leaves 12 of the 24 sides.
      const int a = loops[f][i], b = loops[f][(i + 1) % 4];
      bool done = false;
      for (auto& s : seen) done = done || (s[0] == b && s[1] == a);
      if (done) continue;
      int other = -1;
      // The neighbour is the face whose loop runs b to a.
      for (int g = 0; g < 6; ++g)
        for (int k = 0; k < 4; ++k)
          if (loops[g][k] == b && loops[g][(k + 1) % 4] == a) other = g;
      seen.push_back({a, b});
      // The plane of the face that runs a to b must come first, since BuildOcclusionPlanes takes
      // the direction of its normals from that order.
      o->edgePlanes()[2 * e] = uint8_t(f), o->edgePlanes()[2 * e + 1] = uint8_t(other);
      o->edgeVertices()[2 * e] = uint8_t(a), o->edgeVertices()[2 * e + 1] = uint8_t(b);
      ++e;
    }
  return o;
}

// The unit cube's faces as triangles, wound as in MakeBox; separate: each
// face with vertices of its own (24).
void CubeShape(PShape& shape, bool separate, float lift = 0.0f, bool cornerPastTheEnd = false) {
  static const int loops[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  std::vector<float> positions;
  std::vector<uint32_t> indices;
  auto corner = [&](int v) {
    positions.insert(positions.end(), {float(v & 1), float((v >> 1) & 1), float((v >> 2) & 1)});
  };
  if (!separate)
    for (int v = 0; v < 8; ++v) corner(v);
  for (int f = 0; f < 6; ++f) {
    uint32_t q[4];
    for (int i = 0; i < 4; ++i) {
      // The index is read before corner appends the position, so it names the vertex about to be
      // stored.
      q[i] = separate ? uint32_t(positions.size() / 3) : uint32_t(loops[f][i]);
      if (separate) corner(loops[f][i]);
    }
    // Each face is split along the diagonal from q[0] to q[2], an edge between two triangles of
    // one plane that a convex occluder has no need of.
    indices.insert(indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  }
  // With shared vertices the element is z of corner 7. With separate ones vertex 7 belongs to the
  // second face and is corner 2, so a lift makes sense only for the shared form.
  positions[7 * 3 + 2] += lift;  // moves corner 7 along z
  if (cornerPastTheEnd)  // corner 7 named by index 8, one past the stored positions
    for (uint32_t& i : indices) i = i == 7 ? 8 : i;
  // A failed ASSERT leaves only this helper, and the calling test runs on.
  ASSERT_EQ(shape.setIndices(indices.data(), uint32_t(indices.size())), PE_NOERROR);
  ASSERT_EQ(shape.setVertices(positions.data(), uint32_t(positions.size() / 3), 2), PE_NOERROR);
}

// The pointer returned aims into the vector, so the store must not grow past its reserved capacity
// while an instance or a camera still uses it.
PWorldMatrix* Translation(std::vector<PWorldMatrix>& store, float x, float y, float z) {
  PMatrix4 m;
  SetMatrix4Identity(m);
  m.m_elements[12] = x, m.m_elements[13] = y, m.m_elements[14] = z;
  store.emplace_back();
  store.back().setMatrix(m);
  return &store.back();
}

// n.p - d for lane i of a plane group.
float Side(const PMatrix4& g, int i, float x, float y, float z) {
  const float* e = g.m_elements;
  return e[i] * x + e[4 + i] * y + e[8 + i] * z - e[12 + i];
}
// Negative zero compares equal to 0, so a plane with d = -0 passes as well.
bool ZeroPlane(const PMatrix4& g, int i) {
  return g.m_elements[i] == 0 && g.m_elements[4 + i] == 0 && g.m_elements[8 + i] == 0 && g.m_elements[12 + i] == 0;
}

class OccluderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    POccluderGeometryObject::BindClassDescriptor();
    POccluderGeometryInstance::BindClassDescriptor();
    PMeshInstanceBounds::BindClassDescriptor();
    // Room for 64 matrices up front keeps the pointers from Translation valid for the whole test.
    matrices.reserve(64);
    camera.m_nearPlane = 0.5f;
    camera.m_farPlane = 1000.0f;
    camera.perspectiveProjection(camera.m_projectionMatrix);
    // The projection alone serves as view-projection because the camera sits at the origin with no
    // rotation.
    camera.m_viewProjectionMatrix = camera.m_projectionMatrix;  // at the origin looking down -Z
  }
  // The line buffer and the hooks are global, and the buffer is a local array of one test, so both
  // are cleared before the next test runs.
  void TearDown() override {
    SetDebugLineBuffer(nullptr, 0);
    PRendering::SetOccluderHooks({});
  }
  // Instances over boxes of half size h at the given centres.
  POccluderGeometryInstance* Instances(const std::vector<std::array<float, 4>>& boxes) {
    // No default constructor: a list of instances constructed through the class.
    PClassDescriptor* cls = POccluderGeometryInstance::GetClassDescriptor();
    PInstanceList* list = cluster.allocateInstanceList(static_cast<uint32_t>(boxes.size()), cls);
    if (!list) return nullptr;
    auto* first = static_cast<POccluderGeometryInstance*>(list->getFirstObject());
    for (size_t i = 0; i < boxes.size(); ++i) {
      // Construction sets the occluder to the class's fallback object, which the next check
      // confirms before it is replaced by a box of this instance's own.
      EXPECT_TRUE(cls->initializeInstance(&first[i]));
      EXPECT_EQ(first[i].m_occluder, static_cast<void*>(POccluderGeometryObject::GetClassDescriptor()->getFallbackObject()))
          << "constructed over the object class's fallback";
      const float h = boxes[i][3];
      first[i].m_occluder = MakeBox(cluster, Vector3(-h, -h, -h), Vector3(h, h, h));
      first[i].m_localToWorldMatrix = Translation(matrices, boxes[i][0], boxes[i][1], boxes[i][2]);
    }
    return first;
  }
  // Moves only the position matrix; the view-projection matrix keeps looking from the origin. That
  // is enough for BuildOcclusionPlanes, which reads just the position, but not for SelectOccluders
  // with a camera elsewhere.
  PCamera& CameraAt(float x, float y, float z) {
    camera.m_localToWorldMatrix = Translation(matrices, x, y, z);
    return camera;
  }

  PCluster cluster;
  std::vector<PWorldMatrix> matrices;
  PCameraPerspective camera;
};

TEST_F(OccluderTest, ObjectLayoutAndLimits) {
  struct Row {
    uint32_t planes, vertices, edges;
    bool made;
    uint32_t vertexOffset, size;
  };
  // Five planes need two groups, so the vertices start at 48 + 128 = 176 and the object ends at
  // 176 + 32 + 4 = 212. With 255 planes there are 64 groups of 64 bytes.
  const Row rows[] = {
      {0, 3, 2, true, 48, 48 + 48 + 8},
      {5, 2, 1, true, 48 + 128, 48 + 128 + 32 + 4},
      {255, 255, 70000, true, 48 + 64 * 64, 48 + 64 * 64 + 16 * 255 + 4 * 70000},
      {256, 3, 0, false, 0, 0},
      {4, 256, 0, false, 0, 0},
      // 4 x E would wrap the 32-bit size round to 0: a 48-byte block whose
      // edge bytes would lie past its end.
      {0, 0, 0x40000000u, false, 0, 0},
      {4, 4, 0x3FFFFFF0u, false, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.planes << " planes, " << r.vertices << " vertices, " << r.edges
                                    << " edges");
    POccluderGeometryObject* o = POccluderGeometryObject::CreateInCluster(cluster, r.planes, r.vertices, r.edges);
    ASSERT_EQ(o != nullptr, r.made);
    if (!o) continue;
    const auto* base = reinterpret_cast<const unsigned char*>(o);
    EXPECT_EQ(o->m_planeCount, r.planes);
    EXPECT_EQ(o->m_edgeCount, r.edges);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(o->vertices()) - base, r.vertexOffset);
    // The end of the edge vertex indices is the end of the whole object, so this checks the size
    // as well as the offset.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(o->edgeVertices() + 2 * r.edges) - base, r.size);
  }
  alignas(16) unsigned char memory[48];
  // The filler makes sure that the zeros checked below were written by the construction and were
  // not there before.
  std::memset(memory, 0xAB, sizeof memory);
  ASSERT_TRUE(POccluderGeometryObject::GetClassDescriptor()->constructInstance(memory));
  const auto* d = reinterpret_cast<const POccluderGeometryObject*>(memory);
  EXPECT_EQ(d->m_planeCount + d->m_vertexCount + d->m_edgeCount, 0u);
  for (int a = 0; a < 3; ++a) EXPECT_EQ(d->m_minBounds.m_elements[a] + d->m_maxBounds.m_elements[a], 0.0f);
  const uint32_t flags = POccluderGeometryObject::GetClassDescriptor()->getFlags();
  EXPECT_EQ(flags & (PClassDescriptor::FlagAbstract | PClassDescriptor::FlagNoDefaultConstructor), 0u);
  EXPECT_NE(flags & PClassDescriptor::FlagHeader, 0u);
}

TEST_F(OccluderTest, SilhouettePlanesBoundTheHiddenRegion) {
  POccluderGeometryInstance* box = Instances({{0, 0, -10, 1}});
  struct Row {
    const char* what;
    float camera[3];
    uint32_t groups, zeroLanes;
    float hidden[3], visible[3];  // a point behind the box and one beside its shadow
  };
  // From (0.2, 0.3, 0) only the +z face is turned to the camera, and its four edges fill one
  // group. From (5, 5, 0) three faces are, their outline has six edges, and two groups are left
  // with two zero lanes.
  const Row rows[] = {
      {"in front of one face", {0.2f, 0.3f, 0}, 1, 0, {0, 0, -30}, {5, 0, -30}},
      {"beyond a corner: three faces", {5, 5, 0}, 2, 2, {-5, -5, -20}, {-5, 5, -20}},
  };
  PMatrix4 planes[3], far;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Prefilled with bytes that do not read as zero, so a filler lane the builder failed to write
    // would be noticed.
    std::memset(static_cast<void*>(planes), 0x7F, sizeof planes);
    PMatrix4* end = BuildOcclusionPlanes(*box, CameraAt(r.camera[0], r.camera[1], r.camera[2]), planes, &far);
    ASSERT_EQ(end - planes, r.groups);
    uint32_t zero = 0;
    for (uint32_t i = 0; i < 4 * r.groups; ++i) zero += ZeroPlane(planes[i / 4], i % 4);
    EXPECT_EQ(zero, r.zeroLanes);
    // A point is in the shadow when no lane is negative; zero lanes give 0 and do not affect the
    // answer.
    auto inside = [&](const float* p) {
      for (uint32_t i = 0; i < 4 * r.groups; ++i)
        if (Side(planes[i / 4], i % 4, p[0], p[1], p[2]) < 0) return false;
      return true;
    };
    EXPECT_TRUE(inside(r.hidden));
    EXPECT_FALSE(inside(r.visible));
    // Far planes: the hidden point lies beyond the box, the camera does not.
    bool beyond = false, cameraBeyond = false;
    // The far planes are read the other way round from the side planes: one negative lane is
    // enough to place a point past the box.
    for (int i = 0; i < 4; ++i) {
      beyond = beyond || Side(far, i, r.hidden[0], r.hidden[1], r.hidden[2]) < 0;
      cameraBeyond = cameraBeyond || Side(far, i, r.camera[0], r.camera[1], r.camera[2]) < 0;
    }
    EXPECT_TRUE(beyond);
    EXPECT_FALSE(cameraBeyond);
    EXPECT_TRUE(ZeroPlane(far, 3));
  }
  // At z = -10.5 the camera is within the box, which spans -9 to -11. All faces then carry the
  // same flag, no edge is on the outline, and the pointer comes back unmoved.
  EXPECT_EQ(BuildOcclusionPlanes(*box, CameraAt(0, 0, -10.5f), planes, &far), planes) << "camera inside";
  POccluderGeometryInstance atOrigin = *box;
  // A null world matrix puts the box round the origin, and a null camera matrix puts the camera
  // there too.
  atOrigin.m_localToWorldMatrix = nullptr;
  camera.m_localToWorldMatrix = nullptr;
  EXPECT_EQ(BuildOcclusionPlanes(atOrigin, camera, planes, &far), planes) << "both at the origin: camera inside";
}

TEST_F(OccluderTest, FarPlaneOnAZeroDirectionTakesTheMinimumFace) {
  POccluderGeometryInstance* box = Instances({{0, 0, -10, 1}});
  PMatrix4 planes[3], far;
  // The outline runs round the near face at z = -9 and its x and y average out to 0, so both take
  // the branch for a direction that is not positive.
  ASSERT_EQ(BuildOcclusionPlanes(*box, CameraAt(0, 0, 0), planes, &far), planes + 1);
  // D = (0, 0, -10): x and y take the minimum face with sign +1, z the minimum with +1.
  const float want[3][4] = {{1, 0, 0, -1}, {0, 1, 0, -1}, {0, 0, 1, -11}};
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(far.m_elements[4 * k + a], want[a][k]) << a << "," << k;
}

TEST_F(OccluderTest, DebugLinesReserveFourVerticesPerPlane) {
  POccluderGeometryInstance* box = Instances({{0, 0, -10, 1}});
  // Eight vertices of four floats. The outline has four edges and so four reports, of which one
  // fits.
  float vertices[8 * 4] = {};
  SetDebugLineBuffer(vertices, 8);
  PMatrix4 planes[3], far;
  BuildOcclusionPlanes(*box, CameraAt(0, 0, 0), planes, &far);
  EXPECT_EQ(GetDebugLineVertexCount(), 4u) << "the second report does not fit (4 + 4 is not below 8)";
  EXPECT_EQ(vertices[3], 1.0f);
  EXPECT_FLOAT_EQ(vertices[8], 0.5f * (vertices[0] + vertices[4])) << "third vertex: the edge's midpoint";
  EXPECT_EQ(vertices[16], 0.0f) << "nothing past the reservation";
  POccluderCandidates none;
  // A count of 0 returns before the line count is reset, so the value from the build above
  // survives.
  SelectOccluders(none, box, 0, sizeof(POccluderGeometryInstance), camera, nullptr);
  EXPECT_EQ(GetDebugLineVertexCount(), 4u) << "an empty run resets nothing";
  PSortedOccluder slot;
  POccluderCandidates one;
  one.setToExternalArrayWrapper(&slot, 1);
  // Selection itself draws no lines, so the reset is all that shows here.
  SelectOccluders(one, box, 1, sizeof(POccluderGeometryInstance), camera, nullptr);
  EXPECT_EQ(GetDebugLineVertexCount(), 0u) << "each selection pass starts over";
}

TEST_F(OccluderTest, SelectionSkipsWhatCannotHide) {
  // 0 visible; 1 holds the camera (on its surface); 2 behind the camera; 3 far to the right.
  POccluderGeometryInstance* boxes = Instances({{0, 0, -10, 1}, {0, 0, 1, 1}, {0, 0, 10, 1}, {0, 500, -10, 1}});
  camera.m_localToWorldMatrix = nullptr;
  PSortedOccluder slots[4];
  POccluderCandidates out;
  out.setToExternalArrayWrapper(slots, 4);
  ASSERT_EQ(SelectOccluders(out, boxes, 4, sizeof(POccluderGeometryInstance), camera, nullptr), PE_NOERROR);
  // The top bit of the count word marks storage that is not owned and must survive the new count.
  ASSERT_EQ(out.m_count, 0x80000001u) << "one candidate, the storage still not owned";
  EXPECT_EQ(out.m_els, slots);
  EXPECT_EQ(slots[0].m_instance, &boxes[0]);
  EXPECT_GT(slots[0].m_score, 0.0f);

  struct Row {
    const char* what;
    Vector3 segment[2];
    bool candidate;
  };
  // Along z the box is entered at 9 and left at 11. Starting at z = -10 makes the entry -1, and
  // ending at z = -10 or z = -5 puts the exit past the end, so those rows keep the candidate. At x
  // = 5 the x slab is missed.
  const Row rows[] = {
      {"crosses the box between its ends", {{0, 0, 0}, {0, 0, -20}}, false},
      {"starts inside", {{0, 0, -10}, {0, 0, -20}}, true},
      {"ends inside", {{0, 0, 0}, {0, 0, -10}}, true},
      {"passes beside", {{5, 0, 0}, {5, 0, -20}}, true},
      {"stops short", {{0, 0, 0}, {0, 0, -5}}, true},
  };
  for (const Row& r : rows) {
    // The slots are wrapped again for each row, because a row without candidates leaves a count of
    // 0 and the next pass would then ask for owned storage.
    out.setToExternalArrayWrapper(slots, 4);
    // The cast only fits the untyped parameter; the segment is read and not written.
    SelectOccluders(out, boxes, 1, sizeof(POccluderGeometryInstance), camera, const_cast<Vector3*>(r.segment));
    EXPECT_EQ(out.getCount(), r.candidate ? 1u : 0u) << r.what;
  }
  out.setToExternalArrayWrapper(slots, 3);
  SelectOccluders(out, boxes, 0, sizeof(POccluderGeometryInstance), camera, nullptr);
  EXPECT_EQ(out.m_count, 0x80000000u) << "an empty run empties the candidates, keeping the not-owned bit";

  // Storage for fewer records than the run: owned storage for the whole run
  // replaces it (the caller's slots untouched); when none can be had, the
  // array stays as it was.
  POccluderGeometryInstance* visible = Instances({{0, 0, -10, 1}, {4, 0, -10, 1}, {-4, 0, -10, 1}});
  // The null instances and ratings of -1 are markers that show whether the caller's slots were
  // written to.
  PSortedOccluder two[2] = {{nullptr, -1.0f}, {nullptr, -1.0f}};
  POccluderCandidates small;
  small.setToExternalArrayWrapper(two, 2);
  {
    // Allocation fails only inside this block, so the same call after it can succeed with owned
    // storage. The failed pass still reports PE_NOERROR and is recognized by the untouched array.
    PFailingAllocations failing(0);
    EXPECT_EQ(SelectOccluders(small, visible, 3, sizeof(POccluderGeometryInstance), camera, nullptr), PE_NOERROR);
  }
  EXPECT_EQ(small.m_els, two);
  EXPECT_EQ(small.m_count, 0x80000002u);
  EXPECT_EQ(two[0].m_instance, nullptr);
  EXPECT_EQ(SelectOccluders(small, visible, 3, sizeof(POccluderGeometryInstance), camera, nullptr), PE_NOERROR);
  EXPECT_NE(small.m_els, two);
  EXPECT_EQ(small.m_count, 3u) << "owned, three candidates";
  EXPECT_EQ(two[0].m_instance, nullptr);
  // Owned storage and no candidate (the camera inside the only box): freed.
  EXPECT_EQ(SelectOccluders(small, boxes + 1, 1, sizeof(POccluderGeometryInstance), camera, nullptr), PE_NOERROR);
  // The owned array already had room for one record, so no allocation was needed. With no
  // not-owned bit to keep, the count word became 0 and the storage was released.
  EXPECT_EQ(small.m_count, 0u);
  EXPECT_EQ(small.m_els, nullptr);
}

// An instance whose world matrix has no inverse (flattened to a plane here)
// or that names no occluder object is never a candidate and takes no slot:
// its inverse, and so its rating and planes, would not be numbers, and a
// rating that is not a number leaves the candidates without an order to sort
// by.
TEST_F(OccluderTest, InstancesWithoutInverseOrObjectAreNeverCandidates) {
  camera.m_localToWorldMatrix = nullptr;
  // All three stand at the same visible place, so only the matrix and the missing object can tell
  // them apart.
  POccluderGeometryInstance* boxes = Instances({{0, 0, -10, 1}, {0, 0, -10, 1}, {0, 0, -10, 1}});
  PMatrix4 flat;
  SetMatrix4Identity(flat);
  // Element 10 is the z scale; with 0 there the determinant is 0 and Invert refuses the matrix.
  flat.m_elements[10] = 0.0f;  // z scaled by 0
  flat.m_elements[14] = -10.0f;
  matrices.emplace_back();
  matrices.back().setMatrix(flat);
  boxes[1].m_localToWorldMatrix = &matrices.back();
  boxes[2].m_occluder = nullptr;
  PSortedOccluder slots[3];
  POccluderCandidates out;
  out.setToExternalArrayWrapper(slots, 3);
  ASSERT_EQ(SelectOccluders(out, boxes, 3, sizeof(POccluderGeometryInstance), camera, nullptr), PE_NOERROR);
  ASSERT_EQ(out.getCount(), 1u);
  EXPECT_EQ(slots[0].m_instance, &boxes[0]);

  // These instances would not come out of SelectOccluders and are handed over directly, because
  // BuildSelectionData has to cope with them on its own: one stops at the null object, the other
  // at the missing inverse.
  const PSortedOccluder sorted[2] = {{&boxes[2], 2.0f}, {&boxes[1], 1.0f}};
  POccluderSelectionData data{};
  // A leftover count, to show that unused entries are cleared.
  data.m_planeSetCounts[0] = 7;
  BuildSelectionData(data, sorted, sorted + 2, camera);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(data.m_planeSetCounts[k], 0u) << k;
}

TEST_F(OccluderTest, BuildPicksFourUnhiddenOccludersInOrder) {
  camera.m_localToWorldMatrix = nullptr;
  // 0 a wall; 1 behind it (hidden); 2 holds the camera (no silhouette); 3-6 beside; 7 never examined.
  POccluderGeometryInstance* b = Instances({{0, 0, -10, 3},
                                            {0, 0, -40, 1},
                                            {0, 0, 0, 1},
                                            {-12, 0, -30, 1},
                                            {12, 0, -30, 1},
                                            {0, 12, -30, 1},
                                            {0, -12, -30, 1}});
  std::vector<PSortedOccluder> sorted;
  // The scores fall with the index so that the list is in sorted order; BuildSelectionData goes by
  // position and does not read them.
  for (int i = 0; i < 7; ++i) sorted.push_back({&b[i], float(10 - i)});
  POccluderSelectionData data{};
  BuildSelectionData(data, sorted.data(), sorted.data() + sorted.size(), camera);
  // Boxes 1 and 2 use up no slot. Boxes 0, 3, 4 and 5 fill all four, so the loop ends before box
  // 6.
  const POccluderGeometryInstance* want[4] = {&b[0], &b[3], &b[4], &b[5]};
  // Runs along the packed plane sets: each one starts where the groups of the one before end.
  uint32_t at = 0;
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    PMatrix4 planes[3], far;
    PMatrix4* end = BuildOcclusionPlanes(*want[k], camera, planes, &far);
    ASSERT_EQ(data.m_planeSetCounts[k], uint32_t(end - planes));
    EXPECT_EQ(std::memcmp(&data.m_occluderPlanes[k], &far, sizeof far), 0);
    EXPECT_EQ(std::memcmp(&data.m_planeSets[at], planes, sizeof(PMatrix4) * (end - planes)), 0);
    at += data.m_planeSetCounts[k];
  }
  POccluderSelectionData empty;
  std::memset(static_cast<void*>(&empty), 0xFF, sizeof empty);
  // Only box 2 is passed, which holds the camera, so all four counts must be turned from the
  // filler to 0.
  BuildSelectionData(empty, sorted.data() + 2, sorted.data() + 3, camera);
  for (uint32_t c : empty.m_planeSetCounts) EXPECT_EQ(c, 0u) << "no usable candidate hides nothing";
}

TEST_F(OccluderTest, AnOccluderHidesABoxInTheVisibilityPass) {
  std::vector<unsigned char> storage(64 * 1024 + 16);
  PPreprocessRingBuffer& ring = PPreprocessRingBuffer::GetInstance();
  // The address is rounded up to a multiple of 16, which can use up to 15 bytes; the 16 extra
  // bytes of storage cover that.
  ring.setStorage(reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(storage.data()) + 15) & ~uintptr_t(15)),
                  64 * 1024);
  PWorld world;
  ASSERT_EQ(world.initializeGroups(), PE_NOERROR);
  camera.m_localToWorldMatrix = nullptr;
  Instances({{0, 0, -10, 1}});  // its shadow at z = -30 reaches |x| = 10 / 3
  auto* bounds = static_cast<PMeshInstanceBounds*>(cluster.create(3, PMeshInstanceBounds::GetClassDescriptor()));
  // The first box spans 0.5 to each side, well within the shadow, and lies past the far plane at z
  // = -11. The second starts at x = 5.5, outside the shadow, and the third is nearer to the camera
  // than the occluder.
  const float centres[3][3] = {{0, 0, -30}, {6, 0, -30}, {0, 0, -5}};  // behind, beside the shadow, in front
  for (int i = 0; i < 3; ++i) {
    for (int a = 0; a < 3; ++a) bounds[i].m_min[a] = centres[i][a] - 0.5f, bounds[i].m_size[a] = 1.0f;
    // The addresses merely have to differ: the renderer below collects the pointers and does not
    // follow them.
    bounds[i].m_meshInstance = reinterpret_cast<PMeshInstance*>(uintptr_t(0x1000 + 16 * i));
  }
  world.addCluster(&cluster);
  struct Renderer {
    std::vector<PMeshInstance*> drawn;
    void renderMeshInstances(PMeshInstance* const* first, PMeshInstance* const* last, int*) {
      drawn.insert(drawn.end(), first, last);
    }
  };
  int contexts = 0;
  Renderer without, with;
  // No hooks are set at this point, so this pass gives the count without occlusion.
  PRendering::RenderWorldForView(without, world, camera, &contexts, 0, &PThreadPoolImmediate::GetInstance());
  RegisterWithVisibility();
  PRendering::RenderWorldForView(with, world, camera, &contexts, 0, &PThreadPoolImmediate::GetInstance());
  EXPECT_EQ(without.drawn.size(), 3u);
  // Compares the order too: the box at z = -5 comes before the one at z = -30.
  EXPECT_EQ(with.drawn, (std::vector<PMeshInstance*>{bounds[2].m_meshInstance, bounds[1].m_meshInstance}));
  world.removeCluster(&cluster);
  EXPECT_TRUE(ring.isEmpty());
  // The ring buffer is a shared instance that outlives this test, so it must let go of the local
  // storage before that is freed.
  ring.setStorage(nullptr, 0);
}

TEST_F(OccluderTest, FromShapeKeepsTheBentEdgesOfAConvexMesh) {
  struct Row {
    const char* what;
    bool separate;
    float lift, tolerance;
    bool pastTheEnd;
    bool made;
    uint32_t planes, vertices, edges;
  };
  // The cube's 12 triangles have 18 edges, and the 6 face diagonals are dropped as flat. With
  // tolerance 0 each triangle keeps a plane of its own, yet the diagonals still go. On separate
  // vertices a face's outer edges belong to one triangle only, so the mesh is open.
  const Row rows[] = {
      {"cube on shared vertices", false, 0, 1e-4f, false, true, 6, 8, 12},
      {"tolerance 0: no two triangles share a plane", false, 0, 0, false, true, 12, 8, 12},
      {"faces on separate vertices: not closed", true, 0, 1e-4f, false, false, 0, 0, 0},
      {"one corner pushed in: concave", false, -0.3f, 1e-4f, false, false, 0, 0, 0},
      {"an index naming no stored position", false, 0, 1e-4f, true, false, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PShape shape;
    CubeShape(shape, r.separate, r.lift, r.pastTheEnd);
    POccluderGeometryObject* o = POccluderGeometryObject::CreateFromShape(cluster, shape, r.tolerance);
    ASSERT_EQ(o != nullptr, r.made);
    if (!o) continue;
    EXPECT_EQ(o->m_planeCount, r.planes);
    EXPECT_EQ(o->m_vertexCount, r.vertices);
    EXPECT_EQ(o->m_edgeCount, r.edges);
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(o->m_minBounds.m_elements[a], 0.0f);
      EXPECT_EQ(o->m_maxBounds.m_elements[a], 1.0f);
    }
  }
  // The built cube behaves as the hand-made box: four silhouette edges from
  // in front of a face, and its unused plane lanes are zero planes with d = -0.
  PShape shape;
  CubeShape(shape, false);
  // Edge storage or an object that cannot be allocated: none, and nothing
  // left in the cluster.
  auto lists = [this] {
    // Counts the cluster's instance lists, which shows whether a failed build left an object
    // behind.
    uint32_t n = 0;
    for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) n += l != nullptr;
    return n;
  };
  const uint32_t before = lists();
  int64_t failures = 0;
  // Moves the failure one allocation further each round, and ends with the first run that needs
  // too few allocations to reach it.
  for (int64_t k = 0;; ++k) {
    PFailingAllocations failing(k, 1);
    POccluderGeometryObject* made = POccluderGeometryObject::CreateFromShape(cluster, shape, 1e-4f);
    // Must come before the checks, since a run without a failure does create an object and adds to
    // the cluster.
    if (failing.injected() == 0) break;
    ++failures;
    EXPECT_EQ(made, nullptr) << k;
    EXPECT_EQ(lists(), before) << k;
  }
  EXPECT_GE(failures, 3) << "the edge calculator's three blocks at least";
  POccluderGeometryObject* cube = POccluderGeometryObject::CreateFromShape(cluster, shape, 1e-4f);
  ASSERT_NE(cube, nullptr);
  // Lane 3 of group 1 is plane 7, past the cube's six, and element 15 is its distance. The sign
  // has to be asked for separately because -0 equals 0.
  EXPECT_TRUE(ZeroPlane(cube->planeGroups()[1], 3));
  EXPECT_TRUE(std::signbit(cube->planeGroups()[1].m_elements[15]));
  POccluderGeometryInstance instance{};
  instance.m_occluder = cube;
  // The cube spans 0 to 1, so this shift centres it on (0, 0, -10) with only its +z face turned to
  // the camera.
  instance.m_localToWorldMatrix = Translation(matrices, -0.5f, -0.5f, -10.5f);
  PMatrix4 planes[3], far;
  camera.m_localToWorldMatrix = nullptr;
  ASSERT_EQ(BuildOcclusionPlanes(instance, camera, planes, &far), planes + 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(Side(planes[0], i, 0, 0, -30), 0.0f) << "behind the cube";
    EXPECT_FALSE(ZeroPlane(planes[0], i));
  }
}

TEST(OccluderEdges, FlatDoubleSidedTriangleGivesAnEmptyOccluder) {
  PShape shape;
  // The same triangle in both windings: every edge has two neighbours and the mesh is closed, but
  // it encloses no volume.
  const uint32_t indices[6] = {0, 1, 2, 0, 2, 1};
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  ASSERT_EQ(shape.setIndices(indices, 6), PE_NOERROR);
  ASSERT_EQ(shape.setVertices(positions, 3, 2), PE_NOERROR);
  PCluster cluster;
  POccluderGeometryObject::BindClassDescriptor();
  POccluderGeometryObject* o = POccluderGeometryObject::CreateFromShape(cluster, shape, 1e-4f);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->m_planeCount + o->m_vertexCount + o->m_edgeCount, 0u);
  // The bounds stay inverted, minimum above maximum, because no vertex was kept to widen them.
  EXPECT_EQ(o->m_minBounds.m_elements[0], 3.4028235e38f);
  EXPECT_EQ(o->m_maxBounds.m_elements[2], -3.4028235e38f);

  // Edges are numbered bucket by bucket ((a + b) mod 16); each found twice.
  const PInternal::PTriangle tris[2] = {{0, 1, 2}, {0, 2, 1}};
  PInternal::PEdgeCalculator edges(tris, 2);
  ASSERT_TRUE(edges.isValid());
  ASSERT_EQ(edges.getEdgeCount(), 3u);
  PInternal::PEdge et[3], ev[3];
  PInternal::PTriangle te[2];
  edges.getEdgeData(et, ev, te, 2);
  // The sums of the vertex indices are 1, 2 and 3. Each edge keeps the direction it has in the
  // first triangle, so the second is 2 to 0 and not 0 to 2.
  const uint32_t wantVertices[3][2] = {{0, 1}, {2, 0}, {1, 2}};  // buckets 1, 2, 3
  for (int e = 0; e < 3; ++e) {
    EXPECT_EQ(ev[e].m_first, wantVertices[e][0]);
    EXPECT_EQ(ev[e].m_second, wantVertices[e][1]);
    EXPECT_EQ(et[e].m_first, 0u);
    EXPECT_EQ(et[e].m_second, 1u);
  }
  // Per triangle, the edge number of each side in order: 0 to 1 is edge 0, 1 to 2 is edge 2 and 2
  // to 0 is edge 1.
  EXPECT_EQ(te[0].m_i0, 0u);
  EXPECT_EQ(te[0].m_i1, 2u);
  EXPECT_EQ(te[0].m_i2, 1u);

  // More triangles than a 32-bit block of 768 bytes each can hold: refused
  // before anything is allocated or read.
  PInternal::PEdgeCalculator tooMany(tris, UINT32_MAX / 768 + 1);
  EXPECT_FALSE(tooMany.isValid());

  // A triangle with its corners on one line has no direction: the zero
  // normal, never a value that is not a number.
  const float line[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  float n[3], w;
  PInternal::PMeshPlaneHelper::GetPlane(tris[0], line, 3, n, w);
  EXPECT_EQ(n[0], 0.0f);
  EXPECT_EQ(n[1], 0.0f);
  EXPECT_EQ(n[2], 0.0f);
  EXPECT_EQ(w, 0.0f);
}

}  // namespace
