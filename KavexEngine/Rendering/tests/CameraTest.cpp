// Camera defaults and derived projections.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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
  // 2.4142137 is 1 / tan(22.5 degrees), a field of view of 45 degrees at aspect 1. Near 0.1 and
  // far 10000 give (f + n) / (n - f) = -1.00002 and 2fn / (n - f) = -0.200002.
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
  // A region of zero width, one of zero height and the full -1..1 range must each give the stored
  // projection. The first two would otherwise divide by zero.
  for (const Case& c : {Case{0, 0, 0, 1}, Case{0, 0, 1, 0}, Case{-1, -1, 1, 1}}) {
    // The qualified name calls the base version, which works from the stored matrix, rather than
    // the one reached through PCameraPerspective.
    camera.PCamera::calculateSubRegionProjection(out, c.l, c.b, c.r, c.t);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(out.m_elements[i], camera.m_projectionMatrix.m_elements[i], 1e-4f) << i;
  }
  // The region 0..1 is half the -1..1 range on both axes, so the scales double. Its centre offset,
  // (0 + 1) / (1 - 0) = 1, lands in elements 8 and 9, where the perspective divide applies it.
  camera.calculateSubRegionProjection(out, 0, 0, 1, 1);
  ExpectMatrix(out,
               {{0, 2 * 2.4142137f}, {5, 2 * 2.4142137f}, {8, 1}, {9, 1}, {10, -1.00002f}, {11, -1}, {14, -0.200002f}});

  PCameraOrthographic ortho;
  ortho.PCamera::calculateSubRegionProjection(out, 0, 0, 1, 1);  // the stored matrix is orthographic
  EXPECT_NEAR(out.m_elements[0], 2.0f, 1e-6f);
  // An orthographic matrix has no divide by depth, so the same offset appears as a translation of
  // -1 in element 12.
  EXPECT_NEAR(out.m_elements[12], -1.0f, 1e-6f);
  // The first factor divides the y scale and the second the x scale. With height and aspect at 1
  // that is 2 / 8 = 0.25 in element 0 and 2 / 4 = 0.5 in element 5.
  ortho.calculateScaledProjection(out, 4, 8);
  EXPECT_NEAR(out.m_elements[0], 0.25f, 1e-6f);
  EXPECT_NEAR(out.m_elements[5], 0.5f, 1e-6f);

  PMatrix4 before;
  before = ortho.m_projectionMatrix;
  ortho.setOrthoAttributesFromAnimation(nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ortho.m_projectionMatrix.m_elements[i], before.m_elements[i]);
  const qmt::Vectormath::Scalar::Aos::Vector4 attributes(2.0f, 1.5f, 0, 0);
  // The 7 is a marker: if the call below recomputed the view-projection matrix, it would be lost.
  ortho.m_viewProjectionMatrix.m_elements[3] = 7.0f;
  ortho.setOrthoAttributesFromAnimation(&attributes);
  EXPECT_EQ(ortho.m_height, 2.0f);
  EXPECT_EQ(ortho.m_aspect, 1.0f) << "the animated vector sets the height only";
  EXPECT_NEAR(ortho.m_projectionMatrix.m_elements[0], 0.5f, 1e-6f);
  EXPECT_NEAR(ortho.m_projectionMatrix.m_elements[5], 0.5f, 1e-6f);
  EXPECT_EQ(ortho.m_viewProjectionMatrix.m_elements[3], 7.0f) << "view-projection untouched";

  PCameraPerspective::BindClassDescriptor();
  PCamera::BindClassDescriptor();
  EXPECT_NE(PCamera::GetClassDescriptor()->findOwnDataMember("m_nearPlane"), nullptr);
  EXPECT_TRUE(PCameraPerspective::GetClassDescriptor()->isTypeOf(PCamera::GetClassDescriptor()));
}

// Every element of each projection for cameras away from the defaults.
TEST(CameraTest, ProjectionsElementByElement) {
  const float n = 2.0f, f = 50.0f;
  PCameraPerspective p;
  p.m_nearPlane = n, p.m_farPlane = f, p.m_FOV = 1.2f, p.m_aspect = 1.6f;
  // Setting the fields does not refresh the stored matrix. It is rebuilt here because the base
  // sub-region row reads that matrix and not the fields.
  p.perspectiveProjection(p.m_projectionMatrix);
  const float c = 1 / std::tan(0.6f), e = std::tan(0.6f);
  PCameraOrthographic o;
  o.m_nearPlane = n, o.m_farPlane = f, o.m_height = 3.0f, o.m_aspect = 2.0f;
  o.orthographicProjection(o.m_projectionMatrix);

  // Copying an initializer_list does not copy its elements. The lists stay valid because rows is
  // an aggregate initialised in place; a container filled with copies of such rows would be left
  // with dangling lists.
  struct Row {
    const char* what;
    std::function<void(PMatrix4&)> make;
    std::initializer_list<std::pair<int, float>> nonZero;
  };
  // With n = 2 and f = 50, (f + n) / (n - f) is -52 / 48 and 2fn / (n - f) is -200 / 48. The left
  // half spans -1..0, so x is scaled by 2 and its offset is (-1 + 0) / 1 = -1, while y is
  // unchanged.
  const Row rows[] = {
      {"perspective", [&](PMatrix4& m) { m = p.m_projectionMatrix; },
       {{0, c / 1.6f}, {5, c}, {10, (f + n) / (n - f)}, {11, -1}, {14, 2 * f * n / (n - f)}}},
      {"perspective sub-region left half",
       [&](PMatrix4& m) { p.calculateSubRegionProjection(m, -1, -1, 0, 1); },
       {{0, 2 / (e * 1.6f)}, {5, 1 / e}, {8, -1}, {10, (f + n) / (n - f)}, {11, -1}, {14, 2 * f * n / (n - f)}}},
      {"base sub-region of a perspective matrix",
       [&](PMatrix4& m) { p.PCamera::calculateSubRegionProjection(m, -1, -1, 0, 1); },
       {{0, 2 * c / 1.6f}, {5, c}, {8, -1}, {10, (f + n) / (n - f)}, {11, -1}, {14, 2 * f * n / (n - f)}}},
      {"orthographic", [&](PMatrix4& m) { m = o.m_projectionMatrix; },
       {{0, 1 / 6.0f}, {5, 1 / 3.0f}, {10, 2 / (n - f)}, {14, (n + f) / (n - f)}, {15, 1}}},
      {"orthographic sub-region top right quarter",
       [&](PMatrix4& m) { o.PCamera::calculateSubRegionProjection(m, 0, 0, 1, 1); },
       {{0, 2 / 6.0f}, {5, 2 / 3.0f}, {10, 2 / (n - f)}, {12, -1}, {13, -1}, {14, (n + f) / (n - f)}, {15, 1}}},
      {"orthographic scaled", [&](PMatrix4& m) { o.calculateScaledProjection(m, 10, 20); },
       {{0, 2 / (6.0f * 20)}, {5, 2 / (3.0f * 10)}, {10, 2 / (n - f)}, {14, (n + f) / (n - f)}, {15, 1}}},
      {"orthographic scaled by zero keeps the stored matrix",
       [&](PMatrix4& m) { o.calculateScaledProjection(m, 0, 20); },
       {{0, 1 / 6.0f}, {5, 1 / 3.0f}, {10, 2 / (n - f)}, {14, (n + f) / (n - f)}, {15, 1}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PMatrix4 m;
    // Filling the matrix with 123 first exposes an element that the projection fails to write,
    // including those that must be 0.
    for (float& x : m.m_elements) x = 123.0f;
    r.make(m);
    ExpectMatrix(m, r.nonZero);
  }
}

TEST(CameraTest, ReflectsTheWorldMatrixPointerAndTheScriptMethod) {
  PCamera::BindClassDescriptor();
  PCameraOrthographic::BindClassDescriptor();
  const PClassDataMember* world = PCamera::GetClassDescriptor()->findOwnDataMember("m_localToWorldMatrix");
  ASSERT_NE(world, nullptr);
  // Both bits of 0x12 must be set; comparing the masked value with 0 would accept just one of
  // them.
  EXPECT_EQ(world->getFlags() & 0x12u, 0x12u);
  EXPECT_NE(PCameraOrthographic::GetClassDescriptor()->findMethod("setOrthoAttributesFromAnimation"), nullptr);
}

}  // namespace
