// Camera defaults and derived projections.
#include <gtest/gtest.h>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Rendering/PCamera.h"

namespace {

void ExpectMatrix(const PMatrix4& m, std::initializer_list<std::pair<int, float>> nonZero) {
  float expected[16] = {};
  for (auto [i, v] : nonZero) expected[i] = v;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m_elements[i], expected[i], 1e-5f * (1 + std::abs(expected[i]))) << i;
}

TEST(CameraTest, DefaultProjections) {
  PCameraPerspective perspective;
  ExpectMatrix(perspective.m_projectionMatrix,
               {{0, 2.4142137f}, {5, 2.4142137f}, {10, -1.00002f}, {11, -1.0f}, {14, -0.200002f}});
  PCameraOrthographic ortho;
  ExpectMatrix(ortho.m_projectionMatrix, {{0, 1.0f}, {5, 1.0f}, {10, -0.000200002f}, {14, -1.00002f}, {15, 1.0f}});
  const PMatrix4x3 view = PCamera().m_viewMatrix;
  const float identity[12] = {0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(view.m_elements[i], identity[i]) << i;
  EXPECT_EQ(PCamera().m_localToWorldMatrix, nullptr);
}

TEST(CameraTest, SubRegionsAndScaledProjections) {
  PCameraPerspective camera;
  PMatrix4 out;
  struct Case {
    float l, b, r, t;
  };
  for (const Case& c : {Case{0, 0, 0, 1}, Case{0, 0, 1, 0}, Case{-1, -1, 1, 1}}) {
    camera.PCamera::calculateSubRegionProjection(out, c.l, c.b, c.r, c.t);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(out.m_elements[i], camera.m_projectionMatrix.m_elements[i], 1e-4f) << i;
  }
  camera.calculateSubRegionProjection(out, 0, 0, 1, 1);
  ExpectMatrix(out,
               {{0, 2 * 2.4142137f}, {5, 2 * 2.4142137f}, {8, 1}, {9, 1}, {10, -1.00002f}, {11, -1}, {14, -0.200002f}});

  PCameraOrthographic ortho;
  ortho.PCamera::calculateSubRegionProjection(out, 0, 0, 1, 1);  // the stored matrix is orthographic
  EXPECT_NEAR(out.m_elements[0], 2.0f, 1e-6f);
  EXPECT_NEAR(out.m_elements[12], -1.0f, 1e-6f);
  ortho.calculateScaledProjection(out, 4, 8);
  EXPECT_NEAR(out.m_elements[0], 0.25f, 1e-6f);
  EXPECT_NEAR(out.m_elements[5], 0.5f, 1e-6f);

  PMatrix4 before;
  before = ortho.m_projectionMatrix;
  ortho.setOrthoAttributesFromAnimation(nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ortho.m_projectionMatrix.m_elements[i], before.m_elements[i]);
  const qmt::Vectormath::Scalar::Aos::Vector4 attributes(2.0f, 1.5f, 0, 0);
  ortho.setOrthoAttributesFromAnimation(&attributes);
  EXPECT_NEAR(ortho.m_projectionMatrix.m_elements[0], 1 / 3.0f, 1e-6f);
  EXPECT_NEAR(ortho.m_projectionMatrix.m_elements[5], 0.5f, 1e-6f);

  PCameraPerspective::BindClassDescriptor();
  PCamera::BindClassDescriptor();
  EXPECT_NE(PCamera::GetClassDescriptor()->findOwnDataMember("m_nearPlane"), nullptr);
  EXPECT_TRUE(PCameraPerspective::GetClassDescriptor()->isTypeOf(PCamera::GetClassDescriptor()));
}

}  // namespace
