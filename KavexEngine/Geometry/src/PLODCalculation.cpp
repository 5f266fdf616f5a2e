// Screen coverage of boxes, with and without clipping to the screen.
#include <array>

#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PWorldMatrix.h"

namespace {

// Estimates how much of the screen a box covers, as a share from 0 to 1. A region code, two bits
// per axis, picks a row in a table built at compile time, and that row lists the box corners on
// the outline seen from that region. The corners are projected, divided by w and measured as a
// polygon by a contour sum. The clipped variant first cuts the polygon at the screen edges it
// crosses, swapping between two buffers. When no outline can be projected, both variants answer 1.
struct Silhouette {
  uint8_t count;
  uint8_t corners[7];
};

constexpr std::array<Silhouette, 64> MakeSilhouettes() {
  std::array<Silhouette, 64> t{};
  auto set4 = [&t](int code, uint8_t a, uint8_t b, uint8_t c, uint8_t d) { t[code] = {4, {a, b, c, d, 0, 0, 0}}; };
  auto set6 = [&t](int code, uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f) {
    t[code] = {6, {a, b, c, d, e, f, 0}};
  };
  // Code bits 0 and 1 mean below and above the box in x, 2 and 3 in y, 4 and 5 in z; corner bits
  // 0, 1 and 2 pick the high x, y and z. Code 1 sees only the low x face, so corners 0, 4, 6, 2
  // all have bit 0 clear. Code 21 is low on each axis and leaves out the nearest corner, 0, and
  // the farthest, 7. Winding must agree between rows because the area is signed. Contradictory
  // codes such as 3 keep count 0.
  set4(1, 0, 4, 6, 2);
  set4(2, 1, 3, 7, 5);
  set4(4, 0, 1, 5, 4);
  set6(5, 0, 1, 5, 4, 6, 2);
  set6(6, 0, 1, 3, 7, 5, 4);
  set4(8, 3, 2, 6, 7);
  set6(9, 4, 6, 7, 3, 2, 0);
  set6(10, 3, 2, 6, 7, 5, 1);
  set4(16, 0, 2, 3, 1);
  set6(17, 0, 4, 6, 2, 3, 1);
  set6(18, 0, 2, 3, 7, 5, 1);
  set6(20, 0, 2, 3, 1, 5, 4);
  set6(21, 3, 1, 5, 4, 6, 2);
  set6(22, 0, 2, 3, 7, 5, 4);
  set6(24, 0, 2, 6, 7, 3, 1);
  set6(25, 0, 4, 6, 7, 3, 1);
  set6(26, 0, 2, 6, 7, 5, 1);
  set4(32, 4, 5, 7, 6);
  set6(33, 4, 5, 7, 6, 2, 0);
  set6(34, 1, 3, 7, 6, 4, 5);
  set6(36, 0, 1, 5, 7, 6, 4);
  set6(37, 0, 1, 5, 7, 6, 2);
  set6(38, 0, 1, 3, 7, 6, 4);
  set6(40, 3, 2, 6, 4, 5, 7);
  set6(41, 0, 4, 5, 7, 3, 2);
  set6(42, 1, 3, 2, 6, 4, 5);
  return t;
}
constexpr std::array<Silhouette, 64> kSilhouettes = MakeSilhouettes();

// Column-major product a * b. out is written while a and b are still being read, so it must not be
// either of them.
void Multiply(PMatrix4& out, const PMatrix4& a, const PMatrix4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m_elements[4 * k + r] * b.m_elements[4 * c + k];
      out.m_elements[4 * c + r] = sum;
    }
}

void Transform(float out[4], const PMatrix4& m, float x, float y, float z) {
  for (int r = 0; r < 4; ++r)
    out[r] = m.m_elements[r] * x + m.m_elements[4 + r] * y + m.m_elements[8 + r] * z + m.m_elements[12 + r];
}

// The projected silhouette of the box; false when the camera is inside it,
// no silhouette exists or a corner lies behind the camera (full coverage).
bool ProjectSilhouette(const Vector3& min, const Vector3& max, const PCamera& camera, const PMatrix4& objectToWorld,
                       const PMatrix4& worldToObject, Vector4* points, uint32_t& count, float bounds[4]) {
  float p[3] = {0, 0, 0};
  if (camera.m_localToWorldMatrix) {
    const float* m = camera.m_localToWorldMatrix->getMatrix().m_elements;
    p[0] = m[8];
    p[1] = m[9];
    p[2] = m[10];
  }
  // The camera in the box's own space decides both the inside test and the
  // region (with a transformed box the world position would answer wrongly).
  float q[4];
  Transform(q, worldToObject, p[0], p[1], p[2]);
  const float* lo = min.m_elements;
  const float* hi = max.m_elements;
  if (lo[0] <= q[0] && q[0] <= hi[0] && lo[1] <= q[1] && q[1] <= hi[1] && lo[2] <= q[2] && q[2] <= hi[2])
    return false;
  // Below in x and above in z gives 1 | 32 = 33, a row with six corners.
  uint32_t code = 0;
  for (int a = 0; a < 3; ++a) {
    if (q[a] < lo[a]) code |= 1u << (2 * a);
    if (q[a] > hi[a]) code |= 2u << (2 * a);
  }
  const uint8_t* corners = nullptr;
  count = PLODCalculation::GetSilhouette(code, &corners);
  if (count == 0) return false;
  PMatrix4 mvp;
  Multiply(mvp, camera.m_viewProjectionMatrix, objectToWorld);
  bool behind = false;
  // Order is min x, min y, max x, max y. The inverted start values make the first projected point
  // replace them.
  bounds[0] = bounds[1] = 3.4028235e38f;
  bounds[2] = bounds[3] = -3.4028235e38f;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t c = corners[i];
    float v[4];
    Transform(v, mvp, (c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1], (c & 4) ? hi[2] : lo[2]);
    const float s = 1.0f / v[3];
    // Written as a negation so that a NaN is caught too. A corner with w = -2 gives s = -0.5;
    // dividing by it would mirror the corner and spoil the outline.
    if (!(s >= 0.00001f)) behind = true;
    points[i] = Vector4(v[0] * s, v[1] * s, v[2] * s, v[3] * s);
    bounds[0] = points[i].m_elements[0] < bounds[0] ? points[i].m_elements[0] : bounds[0];
    bounds[1] = points[i].m_elements[1] < bounds[1] ? points[i].m_elements[1] : bounds[1];
    bounds[2] = points[i].m_elements[0] > bounds[2] ? points[i].m_elements[0] : bounds[2];
    bounds[3] = points[i].m_elements[1] > bounds[3] ? points[i].m_elements[1] : bounds[3];
  }
  return !behind;
}

float AreaShare(const Vector4* points, uint32_t count) {
  // The contour sum is twice the area, and the screen square from -1 to 1 has area 4. A polygon
  // filling it sums to 8, and 8 * 0.5 * 0.25 = 1. An outline wound the other way is negative and
  // clamps to 0.
  const float a = PLODCalculation::CalculateContourIntegral(points, count) * 0.5f * 0.25f;
  return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
}

}  // namespace

uint32_t PLODCalculation::GetSilhouette(uint32_t regionCode, const uint8_t** corners) {
  // *corners is left untouched here, so the caller must test the count before using it.
  if (regionCode >= 64) return 0;
  *corners = kSilhouettes[regionCode].corners;
  return kSilhouettes[regionCode].count;
}

float PLODCalculation::CalculateContourIntegral(const Vector4* points, uint32_t count) {
  if (count == 0) return 0.0f;
  float sum = 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    // The first point pairs with the last, which closes the polygon without repeating a point.
    const Vector4& prev = points[i == 0 ? count - 1 : i - 1];
    const Vector4& cur = points[i];
    sum += (prev.m_elements[1] + cur.m_elements[1]) * (prev.m_elements[0] - cur.m_elements[0]);
  }
  return sum;
}

// Expects a on the inner side and b outside. With distances -1 and 3, d is 4 and t is 0.75, so the
// result lies three quarters of the way from b to a.
Vector4 PLODCalculation::ClipLine(const Vector4& a, const Vector4& b, DistanceFn distance) {
  const float db = distance(b);
  const float d = db - distance(a);
  // Ends that are nearly equally far from the edge would make the division blow up; the inner end
  // is used instead.
  if (d < 1.1920929e-7f) return a;
  const float t = db / d;
  Vector4 out;
  for (int i = 0; i < 4; ++i) out.m_elements[i] = b.m_elements[i] + (a.m_elements[i] - b.m_elements[i]) * t;
  return out;
}

void PLODCalculation::ClipPoints(const Vector4* points, uint32_t count, Vector4* out, uint32_t& outCount,
                                 DistanceFn distance) {
  // out must not overlap points, and the caller provides the room. A convex outline gains at most
  // one point per pass, so six corners become at most ten after four passes.
  outCount = 0;
  if (count == 0) return;
  const Vector4* prev = &points[count - 1];
  // A point exactly on the edge counts as inside. Starting from the last point covers the closing
  // side.
  bool prevInside = !(distance(*prev) > 0.0f);
  for (uint32_t i = 0; i < count; ++i) {
    const Vector4& cur = points[i];
    const bool curInside = !(distance(cur) > 0.0f);
    if (prevInside && curInside) {
      out[outCount++] = cur;
    } else if (prevInside) {
      out[outCount++] = ClipLine(*prev, cur, distance);
    } else if (curInside) {
      // The outline comes back in: the crossing goes first, then the point itself, to keep the
      // winding. ClipLine gets the inner point first in both branches.
      out[outCount++] = ClipLine(cur, *prev, distance);
      out[outCount++] = cur;
    }
    prev = &cur;
    prevInside = curInside;
  }
}

float PLODCalculation::CalculateLODValue(const Vector3& min, const Vector3& max, const PCamera& camera,
                                         const PMatrix4& objectToWorld, const PMatrix4& worldToObject) {
  Vector4 points[kClipBufferSize];
  uint32_t count = 0;
  float bounds[4];
  if (!ProjectSilhouette(min, max, camera, objectToWorld, worldToObject, points, count, bounds)) return 1.0f;
  return AreaShare(points, count);
}

float PLODCalculation::CalculateLODValueWithClipping(const Vector3& min, const Vector3& max, const PCamera& camera,
                                                     const PMatrix4& objectToWorld, const PMatrix4& worldToObject) {
  Vector4 buffers[2][kClipBufferSize];
  uint32_t count = 0;
  float bounds[4];
  if (!ProjectSilhouette(min, max, camera, objectToWorld, worldToObject, buffers[0], count, bounds)) return 1.0f;
  int current = 0;
  const struct {
    bool crosses;
    DistanceFn distance;
  } passes[4] = {{bounds[2] - 1.0f > 0.0f, &DistanceFromPositiveX},
                 {bounds[3] - 1.0f > 0.0f, &DistanceFromPositiveY},
                 {-(bounds[0] + 1.0f) > 0.0f, &DistanceFromNegativeX},
                 {-(bounds[1] + 1.0f) > 0.0f, &DistanceFromNegativeY}};
  for (const auto& pass : passes) {
    // The bounds predate the clipping, but cutting only shrinks the outline, so an edge not
    // crossed at the start needs no pass later. If a pass removes all points, the count stays 0
    // and the share is 0.
    if (!pass.crosses) continue;
    uint32_t outCount = 0;
    ClipPoints(buffers[current], count, buffers[current ^ 1], outCount, pass.distance);
    current ^= 1;
    count = outCount;
  }
  return AreaShare(buffers[current], count);
}
