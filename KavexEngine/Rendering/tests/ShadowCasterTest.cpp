// Shadow-caster types, attaching to lights, and split fitting.
#include <gtest/gtest.h>

#include <cmath>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PShadowCaster.h"

namespace {

// Each test starts with the recorder installed, so GL calls land in it. Only two of the three
// lights get a type here; the point light keeps whatever PLight starts with, and its refusal in
// the table below rests on that.
class ShadowCasters : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.install();
    directional.m_lightType = &PLightType::s_directionalLight;
    spot.m_lightType = &PLightType::s_spotLight;
  }
  PGLRecorder gl;
  PLight directional, spot, point;
};

// Clip-space position of a world point under a column-major matrix.
void Transform(const PMatrix4& m, float x, float y, float z, float out[3]) {
  // Column-major storage puts row r, column c at e[4 * c + r], so the bottom row that yields w is
  // elements 3, 7, 11 and 15. The point must not lie where w is zero, because the result is
  // divided by it.
  const float* e = m.m_elements;
  const float w = e[3] * x + e[7] * y + e[11] * z + e[15];
  for (int r = 0; r < 3; ++r) out[r] = (e[r] * x + e[4 + r] * y + e[8 + r] * z + e[12 + r]) / w;
}

// A new caster compares depths with linear filtering. Only the S and T wraps are clamped to the
// edge; R stays at Repeat.
TEST_F(ShadowCasters, NewCasterSamplerAndTypePairings) {
  PShadowCaster caster;
  EXPECT_EQ(caster.m_shadowCasterType, &PShadowCasterType::s_noShadow);
  EXPECT_EQ(caster.m_shadowSampler.m_minFilter, PSamplerStateBase::Linear);
  EXPECT_EQ(caster.m_shadowSampler.m_magFilter, PSamplerStateBase::Linear);
  EXPECT_EQ(caster.m_shadowSampler.m_wrapS, PSamplerStateBase::ClampToEdge);
  EXPECT_EQ(caster.m_shadowSampler.m_wrapT, PSamplerStateBase::ClampToEdge);
  EXPECT_EQ(caster.m_shadowSampler.m_wrapR, PSamplerStateBase::Repeat);
  EXPECT_TRUE(caster.m_shadowSampler.m_flags & PSamplerStateBase::kFlagCompare);
  EXPECT_EQ(PShadowCasterType::GetSemanticFromID(2), &PShadowCasterType::s_cascadedShadowMap);
  EXPECT_EQ(PShadowCasterType::s_combinedCascadedShadowMap.m_mask, 0x8u);
}

// Split i gets a default far plane of 50 * (i + 1), so four splits end at 50, 100, 150 and 200. A
// spot light gets a single split even when four are asked for, and a directional light asked for
// none still gets one.
TEST_F(ShadowCasters, SetLightSizesSplits) {
  struct Case {
    const char* what;
    PLight* light;
    PShadowCasterType* type;
    uint32_t count;
    PResult result;
    // The length of this list is also the expected split count; an empty list means no splits at
    // all.
    std::vector<float> farPlanes;
  };
  const Case cases[] = {
      {"spot with cascades is refused", &spot, &PShadowCasterType::s_cascadedShadowMap, 4, PE_INVALID_ARGUMENT, {}},
      {"spot with PCF takes one split", &spot, &PShadowCasterType::s_pcfShadowMap, 4, PE_NOERROR, {50}},
      {"directional with count 0 takes one",
       &directional,
       &PShadowCasterType::s_cascadedShadowMap,
       0,
       PE_NOERROR,
       {50}},
      {"directional with count 4",
       &directional,
       &PShadowCasterType::s_combinedCascadedShadowMap,
       4,
       PE_NOERROR,
       {50, 100, 150, 200}},
      {"point lights take no shadow", &point, &PShadowCasterType::s_pcfShadowMap, 1, PE_INVALID_ARGUMENT, {}},
      {"a null type changes nothing", &directional, nullptr, 4, PE_NOERROR, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PShadowCaster caster;
    EXPECT_EQ(caster.setLight(c.light, c.type, c.count), c.result);
    // This stops the test on a mismatch because the next loop indexes m_splits by the expected
    // count.
    ASSERT_EQ(caster.m_splits.getCount(), c.farPlanes.size());
    for (uint32_t i = 0; i < c.farPlanes.size(); ++i) EXPECT_EQ(caster.m_splits[i].m_farPlane, c.farPlanes[i]);
    // Success alone does not mean attached: the null type returns PE_NOERROR yet leaves both
    // pointers null.
    const bool attached = c.result == PE_NOERROR && c.type;
    EXPECT_EQ(caster.m_light, attached ? c.light : nullptr);
    EXPECT_EQ(c.light->m_shadowCaster, attached ? &caster : nullptr);
    // The lights outlive the caster of this row. Without the reset, the last row, which expects
    // null on the directional light, could still see the pointer left by the cascade rows.
    c.light->m_shadowCaster = nullptr;
  }
}

TEST_F(ShadowCasters, ReattachingKeepsOrResetsSplitsAndOtherLightsAreRefused) {
  PShadowCaster caster;
  ASSERT_EQ(caster.setLight(&directional, &PShadowCasterType::s_cascadedShadowMap, 2), PE_NOERROR);
  // 77 is no default value, so it tells kept splits from rebuilt ones. It survives a reattach with
  // the same count of 2, while a count of 3 rebuilds the splits and puts 50 * 2 = 100 back.
  caster.m_splits[1].m_farPlane = 77;
  ASSERT_EQ(caster.setLight(&directional, &PShadowCasterType::s_cascadedShadowMap, 2), PE_NOERROR);
  EXPECT_EQ(caster.m_splits[1].m_farPlane, 77);
  ASSERT_EQ(caster.setLight(&directional, &PShadowCasterType::s_cascadedShadowMap, 3), PE_NOERROR);
  EXPECT_EQ(caster.m_splits[1].m_farPlane, 100);
  // New splits read as identity transforms until an update reaches them.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(caster.m_splits[2].m_shadowTransform.m_elements[i], i % 5 == 0 ? 1.f : 0.f);

  // A caster that already has a light refuses a different one and keeps its three splits. A null
  // light detaches it: the call succeeds, the splits go and the type returns to s_noShadow.
  PLight other;
  other.m_lightType = &PLightType::s_directionalLight;
  EXPECT_EQ(caster.setLight(&other, &PShadowCasterType::s_cascadedShadowMap, 1), PE_INVALID_ARGUMENT);
  EXPECT_EQ(caster.m_splits.getCount(), 3u);
  EXPECT_EQ(caster.setLight(nullptr, nullptr, 0), PE_NOERROR);
  EXPECT_EQ(caster.m_splits.getCount(), 0u);
  EXPECT_EQ(caster.m_shadowCasterType, &PShadowCasterType::s_noShadow);
  EXPECT_EQ(directional.m_shadowCaster, &caster);  // the former light keeps its pointer
}

// The split count can be changed after setLight has approved it, so update checks again: it needs
// a light, at least one split, and exactly one for a spot light.
TEST_F(ShadowCasters, UpdateRefusesUnreadyCasters) {
  PCameraPerspective camera;
  PShadowCaster detached;
  EXPECT_EQ(detached.update(camera), PE_NOT_INITIALIZED);
  PShadowCaster noSplits;
  ASSERT_EQ(noSplits.setLight(&directional, &PShadowCasterType::s_cascadedShadowMap, 1), PE_NOERROR);
  noSplits.setSplitCount(0);
  EXPECT_EQ(noSplits.update(camera), PE_NOT_INITIALIZED);
  PShadowCaster spotTwo;
  ASSERT_EQ(spotTwo.setLight(&spot, &PShadowCasterType::s_pcfShadowMap, 1), PE_NOERROR);
  spotTwo.setSplitCount(2);
  EXPECT_EQ(spotTwo.update(camera), PE_NOT_INITIALIZED);
  // The refusal comes before the sampler is created, so a failed update leaves no GL sampler
  // behind.
  EXPECT_FALSE(spotTwo.m_shadowSampler.isCreated());
}

TEST_F(ShadowCasters, DirectionalSplitsCoverTheirSlices) {
  struct Case {
    const char* what;
    bool orthographic;
  };
  for (const Case& c : {Case{"perspective", false}, Case{"orthographic", true}}) {
    SCOPED_TRACE(c.what);
    PCameraPerspective perspective;
    PCameraOrthographic orthographic;
    // The cast gives both branches the common type PCamera as an lvalue, so the reference binds to
    // the chosen camera itself and not to a sliced copy.
    PCamera& camera = c.orthographic ? static_cast<PCamera&>(orthographic) : perspective;
    // The near plane is where the first slice starts, hence the range of 1 to 50 below; the second
    // slice starts where the first one ends.
    camera.m_nearPlane = 1;
    PShadowCaster caster;
    ASSERT_EQ(caster.setLight(&directional, &PShadowCasterType::s_cascadedShadowMap, 2), PE_NOERROR);
    ASSERT_EQ(caster.update(camera), PE_NOERROR);
    EXPECT_TRUE(caster.m_shadowSampler.isCreated());
    const float* p = camera.m_projectionMatrix.m_elements;
    const float ranges[2][2] = {{1, 50}, {50, 100}};
    for (int s = 0; s < 2; ++s) {
      const PMatrix4& vp = caster.m_splits[s].m_viewProjection;
      float ext[2] = {};
      for (int end = 0; end < 2; ++end) {
        const float d = ranges[s][end];
        // The half extent of the view at distance d is d / p[0] for a perspective camera, which
        // widens with depth, but 1 / p[0] at every depth for an orthographic one. The same holds
        // for y with p[5].
        const float hx = c.orthographic ? 1 / p[0] : d / p[0], hy = c.orthographic ? 1 / p[5] : d / p[5];
        float clip[3];
        Transform(vp, hx, hy, -d, clip);
        // Opposite corners are tried at both ends of the slice. The limit is exactly 1 with no
        // tolerance, so the fitted box may not cut even slightly into the slice.
        for (float v : clip) EXPECT_LE(std::abs(v), 1.0f) << "split " << s << " end " << end;
        Transform(vp, -hx, -hy, -d, clip);
        ext[end] = clip[0];
      }
      if (c.orthographic) {
        EXPECT_NEAR(ext[0], ext[1], 1e-4f);  // same width at both ends
      }
      float beyond[3];
      // One unit past the slice, at z = -51 for split 0 and z = -101 for split 1, must already be
      // outside the clip depth, so the box ends close behind its slice.
      Transform(vp, 0, 0, -(ranges[s][1] + 1), beyond);
      EXPECT_GT(beyond[2], 1.0f) << "split " << s;
      // The shadow transform maps the clip box into [0, 1].
      Transform(caster.m_splits[s].m_shadowTransform, 0, 0, -ranges[s][1], beyond);
      // Going from [-1, 1] to [0, 1] is 0.5 * z + 0.5, which leaves depth 1 at 1, so the far end
      // of the slice must land there.
      EXPECT_NEAR(beyond[2], 1.0f, 1e-3f);
    }
  }
}

TEST_F(ShadowCasters, DegenerateSliceTakesAngleZeroAndSpotUsesItsCone) {
  PCameraOrthographic camera;
  // The half extents become 1e-30, and the near plane of 50 meets the default far plane of split
  // 0, so the slice shrinks to practically a point with no direction to fit an angle to.
  camera.m_projectionMatrix.m_elements[0] = camera.m_projectionMatrix.m_elements[5] = 1e30f;  // no extent
  camera.m_nearPlane = 50;
  PShadowCaster caster;
  ASSERT_EQ(caster.setLight(&directional, &PShadowCasterType::s_cascadedShadowMap, 1), PE_NOERROR);
  ASSERT_EQ(caster.update(camera), PE_NOERROR);
  const PMatrix4& projection = caster.m_splits[0].m_projection;
  // A division by the vanished extent would show up here as an infinity or a NaN.
  for (float e : projection.m_elements) EXPECT_TRUE(std::isfinite(e));
  EXPECT_EQ(projection.m_elements[4], 0.0f);  // row 0, column 1: -sin 0
  EXPECT_EQ(projection.m_elements[1], 0.0f);

  spot.m_outerRange = 20;
  spot.m_outerConeAngle = 0.5f;
  PWorldMatrix placement;
  placement.m_matrix = PackedAffineIdentity();
  placement.m_matrix.m_elements[10] = 5;  // 5 units up z
  spot.m_localToWorldMatrix = &placement;
  PShadowCaster spotCaster;
  ASSERT_EQ(spotCaster.setLight(&spot, &PShadowCasterType::s_pcfShadowMap, 1), PE_NOERROR);
  ASSERT_EQ(spotCaster.update(PCameraPerspective()), PE_NOERROR);
  const float* sp = spotCaster.m_splits[0].m_projection.m_elements;
  // The outer cone angle acts as half the field of view: the scale is the cotangent of 0.5, about
  // 1.83.
  EXPECT_NEAR(sp[0], std::tan(1.5707964f - 0.5f), 1e-5f);
  // The far plane is twice the outer range, 2 * 20 = 40, and the near plane is 0.1, which gives
  // 40.1 / -39.9, about -1.005.
  EXPECT_NEAR(sp[10], (40 + 0.1f) / (0.1f - 40), 1e-5f);
  EXPECT_EQ(sp[11], -1.0f);
  EXPECT_NEAR(spotCaster.m_lightView.m_elements[10], -5.0f, 1e-6f);  // the inverse placement
  float clip[3];
  // The light sits at z = 5 and looks down -z, so its far plane, 40 units away, is at z = -35.
  Transform(spotCaster.m_splits[0].m_viewProjection, 0, 0, 5 - 40, clip);  // on the far plane
  EXPECT_NEAR(clip[2], 1.0f, 1e-4f);
}

TEST_F(ShadowCasters, ReflectionResizesSplitsKeepingThem) {
  PShadowCaster::BindClassDescriptor();
  PClassDescriptor* d = PShadowCaster::GetClassDescriptor();
  PClassDataMember* member = d->findOwnDataMember("m_splits");
  ASSERT_NE(member, nullptr);
  ASSERT_NE(member->asArray(), nullptr);
  PShadowCaster caster;
  ASSERT_EQ(caster.setLight(&directional, &PShadowCasterType::s_cascadedShadowMap, 2), PE_NOERROR);
  // Resizing through reflection bypasses setLight: the existing splits stay, and the new one has a
  // far plane of 10 instead of the 150 that setLight would give a third split.
  ASSERT_EQ(member->asArray()->setCount(&caster, 3), PE_NOERROR);
  ASSERT_EQ(caster.m_splits.getCount(), 3u);
  EXPECT_EQ(caster.m_splits[1].m_farPlane, 100.0f);
  EXPECT_EQ(caster.m_splits[2].m_farPlane, 10.0f);
  EXPECT_NE(d->findOwnDataMember("m_light"), nullptr);
}

TEST_F(ShadowCasters, CopiesOwnTheirSplitsAndNameTheSameSamplerObject) {
  PShadowCaster caster;
  ASSERT_EQ(caster.setLight(&directional, &PShadowCasterType::s_cascadedShadowMap, 2), PE_NOERROR);
  ASSERT_EQ(caster.update(PCameraPerspective()), PE_NOERROR);
  ASSERT_NE(caster.m_shadowSampler.m_samplerObject, 0u);
  {
    // The inner scope ends the copy before the last checks, which look at the source after the
    // copy's destructor has run.
    PShadowCaster copy(caster);
    EXPECT_EQ(copy.m_light, &directional);
    ASSERT_EQ(copy.m_splits.getCount(), 2u);
    // The splits are copied into separate storage, whereas the sampler object name is the same
    // number in both casters.
    EXPECT_NE(&copy.m_splits[0], &caster.m_splits[0]);
    EXPECT_EQ(copy.m_splits[1].m_farPlane, 100.0f);
    EXPECT_EQ(copy.m_shadowSampler.m_samplerObject, caster.m_shadowSampler.m_samplerObject);
    EXPECT_TRUE(copy.m_shadowSampler.isCreated());
    EXPECT_TRUE(copy.m_shadowSampler.m_flags & PSamplerStateBase::kFlagCompare);
  }
  // The copy's end gives up its own name only.
  EXPECT_TRUE(caster.m_shadowSampler.isCreated());
  EXPECT_NE(caster.m_shadowSampler.m_samplerObject, 0u);
}

}  // namespace
