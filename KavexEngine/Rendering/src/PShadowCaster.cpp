// Shadow-caster types, splits and split fitting.
#include "Kavex/Rendering/PShadowCaster.h"

#include <cmath>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PTypes.h"
#include "Kavex/Rendering/PCamera.h"

// Ties a shadow caster to a light and computes the matrices that take world positions to shadow
// map coordinates. setLight checks the pairing of light and caster type and sizes the split array;
// update then derives the light view and a projection for each split, and updateSplitTransforms
// combines the two. Rigid and scaling transforms are worked out as Affine values and kept in the
// packed matrix form, while projections use full column-major matrices. The descriptors at the end
// expose some of the fields to reflection.
PShadowCasterType PShadowCasterType::s_noShadow("NoShadow", 0);
PShadowCasterType PShadowCasterType::s_pcfShadowMap("PCFShadowMap", 1);
PShadowCasterType PShadowCasterType::s_cascadedShadowMap("CascadedShadowMap", 2);
PShadowCasterType PShadowCasterType::s_combinedCascadedShadowMap("CombinedCascadedShadowMap", 3);

// No light accepts s_noShadow, so setLight refuses it for an actual light; passing a null light is
// what selects it.
bool PShadowCasterType::IsCompatibleWithLightType(const PLightType* lightType, const PShadowCasterType* shadowType) {
  if (lightType == &PLightType::s_spotLight) return shadowType == &s_pcfShadowMap;
  if (lightType == &PLightType::s_directionalLight)
    return shadowType == &s_cascadedShadowMap || shadowType == &s_combinedCascadedShadowMap;
  return false;
}

namespace {

// Affine transform: 3x3 part r[row][col] and translation t; p' = r p + t.
struct Affine {
  float r[3][3];
  float t[3];
};

Affine Identity() { return Affine{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}}; }

// Packed order: Y.x, Y.y, Y.z, X.x, Z.x, Z.y, Z.z, X.y, T.x, T.y, T.z, X.z.
Affine FromPacked(const PMatrix4x3& m) {
  const float* e = m.m_elements;
  // Gathers the three axes from their scattered places; they become the columns of r. ToPacked
  // writes the same places, so the two must change together.
  const float x[3] = {e[3], e[7], e[11]}, y[3] = {e[0], e[1], e[2]}, z[3] = {e[4], e[5], e[6]};
  Affine a;
  for (int row = 0; row < 3; ++row) {
    a.r[row][0] = x[row];
    a.r[row][1] = y[row];
    a.r[row][2] = z[row];
  }
  a.t[0] = e[8];
  a.t[1] = e[9];
  a.t[2] = e[10];
  return a;
}

PMatrix4x3 ToPacked(const Affine& a) {
  PMatrix4x3 m;
  float* e = m.m_elements;
  e[3] = a.r[0][0], e[7] = a.r[1][0], e[11] = a.r[2][0];
  e[0] = a.r[0][1], e[1] = a.r[1][1], e[2] = a.r[2][1];
  e[4] = a.r[0][2], e[5] = a.r[1][2], e[6] = a.r[2][2];
  e[8] = a.t[0], e[9] = a.t[1], e[10] = a.t[2];
  return m;
}

// The inverse; a singular part inverts to the identity.
Affine Inverse(const Affine& a) {
  const float(*m)[3] = a.r;
  const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                    m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                    m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  // Only an exactly zero or non-finite determinant counts as singular. The result is then the full
  // identity, and the translation is dropped too.
  if (det == 0.0f || !std::isfinite(det)) return Identity();
  const float k = 1.0f / det;
  Affine inv;
  inv.r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * k;
  inv.r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k;
  inv.r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k;
  inv.r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * k;
  inv.r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k;
  inv.r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k;
  inv.r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * k;
  inv.r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k;
  inv.r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k;
  // Undoes the translation in the inverted frame. For a scale of 2 and a translation of 4, the
  // inverse has scale 0.5 and translation -2, so 10 goes back to 3.
  for (int i = 0; i < 3; ++i) inv.t[i] = -(inv.r[i][0] * a.t[0] + inv.r[i][1] * a.t[1] + inv.r[i][2] * a.t[2]);
  return inv;
}

// The result applies b first and then a.
Affine Multiply(const Affine& a, const Affine& b) {
  Affine c;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) c.r[i][j] = a.r[i][0] * b.r[0][j] + a.r[i][1] * b.r[1][j] + a.r[i][2] * b.r[2][j];
    c.t[i] = a.r[i][0] * b.t[0] + a.r[i][1] * b.t[1] + a.r[i][2] * b.t[2] + a.t[i];
  }
  return c;
}

// `out` must not be the same array as `p`, since out[0] is written before p[0] is read for the
// other rows.
void Apply(const Affine& a, const float p[3], float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a.r[i][0] * p[0] + a.r[i][1] * p[1] + a.r[i][2] * p[2] + a.t[i];
}

// Column-major: element (row, col) at col * 4 + row.
float& At(PMatrix4& m, int row, int col) { return m.m_elements[col * 4 + row]; }
float At(const PMatrix4& m, int row, int col) { return m.m_elements[col * 4 + row]; }

void Multiply4(const PMatrix4& a, const PMatrix4& b, PMatrix4& out) {
  // The local result lets `out` be one of the inputs.
  PMatrix4 c;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += At(a, row, k) * At(b, k, col);
      At(c, row, col) = s;
    }
  out = c;
}

void ToMatrix4(const Affine& a, PMatrix4& out) {
  // Entries not written below keep the value PMatrix4() gives them, and this relies on that being
  // zero. The other matrices in this code built by setting single entries do the same.
  out = PMatrix4();
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) At(out, row, col) = a.r[row][col];
    At(out, row, 3) = a.t[row];
  }
  At(out, 3, 3) = 1;
}

// Takes the slice of the camera's view volume between two distances, moves its eight corners into
// light space and builds an orthographic projection around them.
void FitDirectionalSplit(PShadowSplit& split, float nearDistance, const PCamera& camera, const Affine& cameraToLight) {
  const PMatrix4& p = camera.m_projectionMatrix;
  // Element (3,3) is 0 in a perspective projection and 1 in an orthographic one.
  const bool perspective = At(p, 3, 3) < 0.01f;
  float corners[8][3];
  const float distances[2] = {nearDistance, split.m_farPlane};
  for (int end = 0; end < 2; ++end) {
    const float d = distances[end];
    // Half the slice's width at distance d. With a projection entry of 2, perspective gives 5 at d
    // = 10, while orthographic gives 0.5 at every distance. Off-centre terms are not read, so the
    // view volume is taken as symmetric.
    const float hx = perspective ? d / At(p, 0, 0) : 1 / At(p, 0, 0);
    const float hy = perspective ? d / At(p, 1, 1) : 1 / At(p, 1, 1);
    const float xy[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    for (int i = 0; i < 4; ++i) {
      // The camera looks along -Z, so a distance d in front of it lies at z = -d.
      const float viewCorner[3] = {xy[i][0], xy[i][1], -d};
      Apply(cameraToLight, viewCorner, corners[end * 4 + i]);
    }
  }
  // Corners 0 to 3 are the near end and 4 to 7 the far end; the last four pairs join the two.
  static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                    {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  int best = 0;
  float bestLength = 0;
  for (int e = 0; e < 12; ++e) {
    const float dx = corners[kEdges[e][1]][0] - corners[kEdges[e][0]][0];
    const float dy = corners[kEdges[e][1]][1] - corners[kEdges[e][0]][1];
    const float length = dx * dx + dy * dy;
    // Compares squared lengths in the light's XY plane. On a tie the earlier edge wins.
    if (length > bestLength) best = e, bestLength = length;
  }
  const float dx = corners[kEdges[best][1]][0] - corners[kEdges[best][0]][0];
  const float dy = corners[kEdges[best][1]][1] - corners[kEdges[best][0]][1];
  // A slice without extent (or with non-finite corners) has no direction.
  float theta = bestLength > 0 ? std::atan2(dy, dx) : 0.0f;
  if (!std::isfinite(theta)) theta = 0.0f;
  const float c = std::cos(theta), s = std::sin(theta);
  // Starting at the opposite float limits lets the first corner replace them. fmin and fmax pass
  // over a NaN when the other operand is a number.
  float lo[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
  float hi[3] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
  for (const float* corner : corners) {
    const float r[3] = {c * corner[0] - s * corner[1], s * corner[0] + c * corner[1], corner[2]};
    for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], r[k]), hi[k] = std::fmax(hi[k], r[k]);
  }
  // The margin keeps r - l and t - b above zero for a flat slice at ordinary coordinates, since
  // both are divisors below.
  const float l = lo[0] - 0.01f, r = hi[0] + 0.01f, b = lo[1] - 0.01f, t = hi[1] + 0.01f;
  // The light looks along -Z, so the largest z is the nearest. The near plane is moved 100 units
  // towards the light to take in casters outside the slice: z from -30 to -10 gives n = -90.01 and
  // f = 30.01.
  const float n = -(hi[2] + 0.01f) - 100.0f, f = -(lo[2] - 0.01f);
  PMatrix4 o;
  // Maps the box to -1..1. With l = -2 and r = 6 the scale is 0.25 and the offset -0.5, so -2 goes
  // to -1 and 6 goes to 1.
  At(o, 0, 0) = 2 / (r - l);
  At(o, 0, 3) = -(r + l) / (r - l);
  At(o, 1, 1) = 2 / (t - b);
  At(o, 1, 3) = -(t + b) / (t - b);
  At(o, 2, 2) = -2 / (f - n);
  At(o, 2, 3) = -(f + n) / (f - n);
  At(o, 3, 3) = 1;
  // Must repeat the rotation used for the bounds above, otherwise the box would not enclose the
  // corners. It is applied before the orthographic mapping.
  PMatrix4 rz;
  At(rz, 0, 0) = c;
  At(rz, 0, 1) = -s;
  At(rz, 1, 0) = s;
  At(rz, 1, 1) = c;
  At(rz, 2, 2) = 1;
  At(rz, 3, 3) = 1;
  Multiply4(o, rz, split.m_projection);
}

}  // namespace

PShadowSplit::PShadowSplit() {
  SetMatrix4Identity(m_projection);
  SetMatrix4Identity(m_viewProjection);
  SetMatrix4Identity(m_shadowTransform);
}

PShadowSplit& PShadowSplit::operator=(const PShadowSplit& other) {
  m_projection = other.m_projection;
  m_viewProjection = other.m_viewProjection;
  m_shadowTransform = other.m_shadowTransform;
  m_shadowMap = other.m_shadowMap;
  m_farPlane = other.m_farPlane;
  return *this;
}

PShadowCaster::PShadowCaster() : m_lightView(PackedAffineIdentity()) {
  m_shadowSampler.setMinFilter(PSamplerStateBase::Linear);
  m_shadowSampler.setMagFilter(PSamplerStateBase::Linear);
  m_shadowSampler.setWrapS(PSamplerStateBase::ClampToEdge);
  m_shadowSampler.setWrapT(PSamplerStateBase::ClampToEdge);
  // With comparison on, a lookup returns the result of a depth test instead of the stored depth.
  m_shadowSampler.setEnableCompare(true);
}

PShadowCaster& PShadowCaster::operator=(const PShadowCaster& other) {
  if (this == &other) return *this;
  // The copy refers to the same light, but the light's own m_shadowCaster is not redirected to the
  // copy.
  m_light = other.m_light;
  m_shadowCasterType = other.m_shadowCasterType;
  m_splits = other.m_splits;  // empty (and consistent) when no block can be had
  m_lightView = other.m_lightView;
  m_zbias = other.m_zbias;
  // The whole sampler state: both copies name the same sampler object.
  m_shadowSampler = other.m_shadowSampler;
  return *this;
}

void PShadowCaster::setSplitCount(uint32_t count) {
  // An unchanged count keeps far planes that were set by hand. A new count resets all of them, so
  // 3 splits end at 50, 100 and 150.
  if (count == m_splits.getCount()) return;
  if (m_splits.resize(count) != PE_NOERROR) return;  // the old splits stay, count and array agree
  for (uint32_t i = 0; i < count; ++i) m_splits[i].m_farPlane = 50.0f * static_cast<float>(i + 1);
}

PResult PShadowCaster::setLight(PLight* light, PShadowCasterType* type, uint32_t splitCount) {
  if (!light) {
    m_splits.destroy();
    m_shadowCasterType = &PShadowCasterType::s_noShadow;
    m_light = nullptr;
    return PE_NOERROR;
  }
  // A caster already tied to a light has to be released with a null light before it can take
  // another one.
  if (m_light && m_light != light) return PE_INVALID_ARGUMENT;
  // A null type returns success without attaching the light or changing the splits.
  if (!type) return PE_NOERROR;
  if (!PShadowCasterType::IsCompatibleWithLightType(light->m_lightType, type)) return PE_INVALID_ARGUMENT;
  m_shadowCasterType = type;
  const bool directional = light->m_lightType == &PLightType::s_directionalLight;
  // Directional lights get at least one split, so a request for 0 yields 1. A spot light gets one
  // whatever was asked for.
  setSplitCount(directional ? (splitCount > 1 ? splitCount : 1) : 1);
  m_light = light;
  light->m_shadowCaster = this;
  return PE_NOERROR;
}

// Recomputes the matrices from the light's and camera's present values, so it has to run again
// after either moves or a far plane changes. The early returns come before any matrix is touched.
PResult PShadowCaster::update(const PCamera& camera) {
  const uint32_t count = m_splits.getCount();
  if (!m_light || count == 0) return PE_NOT_INITIALIZED;
  const PLightType* type = m_light->m_lightType;
  if (count >= 2 && type != &PLightType::s_directionalLight) return PE_NOT_INITIALIZED;
  if (PResult r = m_shadowSampler.create()) return r;

  const Affine world = m_light->m_localToWorldMatrix ? FromPacked(m_light->m_localToWorldMatrix->m_matrix) : Identity();
  Affine view = Identity();
  if (type == &PLightType::s_directionalLight) {
    Affine rotation = world;
    // A directional light has no position, so only its orientation enters the view.
    rotation.t[0] = rotation.t[1] = rotation.t[2] = 0;
    view = Inverse(rotation);
    view.t[0] = view.t[1] = view.t[2] = 0;
    // Read from right to left: camera space to world, then world to light space.
    const Affine cameraToLight = Multiply(view, Inverse(FromPacked(camera.m_viewMatrix)));
    for (uint32_t i = 0; i < count; ++i) {
      // Each split starts where the one before it ends: with a near plane of 0.1 and far planes of
      // 50 and 100, the slices are 0.1..50 and 50..100. The far planes therefore have to increase.
      const float nearDistance = i == 0 ? camera.m_nearPlane : m_splits[i - 1].m_farPlane;
      FitDirectionalSplit(m_splits[i], nearDistance, camera, cameraToLight);
    }
  } else if (type == &PLightType::s_spotLight) {
    view = Inverse(world);
    // The far plane is twice the light's outer range, capped at 1000: a range of 30 gives 60, and
    // 800 gives 1000.
    const float n = 0.1f, f = std::fmin(2 * m_light->m_outerRange, 1000.0f);
    PMatrix4& p = m_splits[0].m_projection;
    p = PMatrix4();
    // tan(pi/2 - a) is the cotangent of a, so the cone angle is used as a half angle. At 45
    // degrees the scale is 1, the same for width and height.
    At(p, 0, 0) = At(p, 1, 1) = std::tan(1.5707964f - m_light->m_outerConeAngle);
    At(p, 2, 2) = (f + n) / (n - f);
    At(p, 2, 3) = 2 * f * n / (n - f);
    At(p, 3, 2) = -1;
  }
  // Stored before the loop, because updateSplitTransforms reads the view back from m_lightView.
  m_lightView = ToPacked(view);
  for (uint32_t i = 0; i < count; ++i) updateSplitTransforms(i);
  return PE_NOERROR;
}

void PShadowCaster::updateSplitTransforms(uint32_t splitIndex) {
  if (splitIndex >= m_splits.getCount()) return;
  PShadowSplit& split = m_splits[splitIndex];
  PMatrix4 view;
  ToMatrix4(FromPacked(m_lightView), view);
  Multiply4(split.m_projection, view, split.m_viewProjection);
  PMatrix4 bias;
  // Moves clip coordinates from -1..1 to the 0..1 range used for texture lookup and depth: -1
  // becomes 0, 0 becomes 0.5. Since the offset is multiplied by w, this also holds for the spot
  // light, where the division by w comes later.
  At(bias, 0, 0) = At(bias, 1, 1) = At(bias, 2, 2) = 0.5f;
  At(bias, 0, 3) = At(bias, 1, 3) = At(bias, 2, 3) = 0.5f;
  At(bias, 3, 3) = 1;
  Multiply4(bias, split.m_viewProjection, split.m_shadowTransform);
}

// ---------------------------------------------------------------------------
// Reflection

PClassDescriptor* PShadowSplit::GetClassDescriptor() {
  // A function-local static is built on the first call, so other code can ask for the descriptor
  // during static initialisation.
  static PClassDescriptorConcrete<PShadowSplit> descriptor("PShadowSplit", PBase::GetClassDescriptor());
  return &descriptor;
}

void PShadowSplit::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // Only the far plane is exposed; the matrices are results that update computes again. Being
  // static, the member is constructed once even if binding runs twice.
  static PClassDataMember farPlane(d, PTypeDefault<float>::GetType(), "m_farPlane",
                                   KX_OFFSETOF(PShadowSplit, m_farPlane), 0);
  d->setBound();
}

PClassDescriptor* PShadowCaster::GetClassDescriptor() {
  static PClassDescriptorConcrete<PShadowCaster> descriptor("PShadowCaster", PBase::GetClassDescriptor());
  return &descriptor;
}

void PShadowCaster::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // The array is marked read-only for reflection. Its size is set through setSplitCount, which
  // also fills in the far planes.
  static PClassDataMemberKavexArray<PShadowSplit> splits(d, "m_splits", KX_OFFSETOF(PShadowCaster, m_splits),
                                                         PClassMember::FlagReadOnly, "PArray<PShadowSplit>");
  static PClassDataMember members[] = {
      {d, PShadowCasterType::GetType(), "m_shadowCasterType", KX_OFFSETOF(PShadowCaster, m_shadowCasterType),
       PClassMember::FlagPointer},
      {d, PTypeDefault<float>::GetType(), "m_zbias", KX_OFFSETOF(PShadowCaster, m_zbias), 0},
      {d, PLight::GetClassDescriptor(), "m_light", KX_OFFSETOF(PShadowCaster, m_light), PClassMember::FlagPointer},
  };
  (void)members;
  d->setBound();
}
