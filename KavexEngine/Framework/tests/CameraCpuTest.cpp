/*
 * Checks two separate pieces of code: the worker count worked out from CPUID register values, and
 * the matrices of an orthographic camera. The first test feeds hand-built registers, then those of
 * the running machine. The second sets the projection once and updates view and view-projection
 * twice, without and then with a world matrix; the projection must come first because the update
 * combines it with the view.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Kavex/Framework/PFrameCamera.h"
#include "Kavex/Rendering/PWorldMatrix.h"
#include "Kavex/Framework/PCpuInfo.h"

namespace {

PCpuidRegisters registers(const char* vendor, uint32_t highestLeaf, uint32_t logical, bool hyperThreading) {
  PCpuidRegisters r{};
  // Each leaf array is ordered eax, ebx, ecx, edx, but the vendor text runs ebx, edx, ecx, so its
  // middle four characters go to index 3.
  r.leaf0[0] = highestLeaf;
  std::memcpy(&r.leaf0[1], vendor, 4);      // ebx
  std::memcpy(&r.leaf0[3], vendor + 4, 4);  // edx
  std::memcpy(&r.leaf0[2], vendor + 8, 4);  // ecx
  r.leaf1[1] = logical << 16;
  r.leaf1[3] = hyperThreading ? (1u << 28) : 0;
  return r;
}

TEST(WorkerCount, FromProcessorRegisters) {
  // A count of 1 is the fallback: it is expected when the hyper-threading bit is clear, leaf 1 is
  // unavailable, the vendor is neither Intel nor AMD, or the logical count is 0.
  const struct {
    const char* vendor;
    uint32_t highest, logical;
    bool ht;
    uint32_t expected;
  } rows[] = {
      {"GenuineIntel", 22, 16, true, 16}, {"AuthenticAMD", 16, 12, true, 12}, {"GenuineIntel", 22, 16, false, 1},
      {"GenuineIntel", 0, 16, true, 1},   {"HygonGenuine", 13, 8, true, 1},   {"AuthenticAMD", 16, 0, true, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.vendor);
    EXPECT_EQ(WorkerCountFromCpuid(registers(row.vendor, row.highest, row.logical, row.ht)), row.expected);
  }
  // The real count depends on the machine, so only the lower bound can be checked.
  EXPECT_GE(WorkerCountFromCpuid(ReadCpuid()), 1u);
}

TEST(Camera, OrthographicProjectionAndViewProjection) {
  PCameraOrthographic camera;
  camera.m_nearPlane = 1.0f;
  camera.m_farPlane = 4000.0f;
  SetOrthographicProjection(camera, 1280.0f, 720.0f);
  // m_height holds half the viewport height: 720 / 2 = 360.
  EXPECT_FLOAT_EQ(camera.m_height, 360.0f);
  EXPECT_FLOAT_EQ(camera.m_aspect, 1280.0f / 720.0f);
  const float* p = camera.m_projectionMatrix.m_elements;
  EXPECT_FLOAT_EQ(p[0], 2.0f / 1280.0f);
  EXPECT_FLOAT_EQ(p[5], 2.0f / 720.0f);
  // Depth scale is 2 / (near - far) = 2 / (1 - 4000), and the offset below is (near + far) / (near
  // - far).
  EXPECT_FLOAT_EQ(p[10], 2.0f / -3999.0f);
  EXPECT_FLOAT_EQ(p[14], 4001.0f / -3999.0f);
  EXPECT_FLOAT_EQ(p[15], 1.0f);

  // Without a world matrix the view is the identity.
  UpdateCameraViewProjection(camera);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(camera.m_viewMatrix.m_elements[i], PackedAffineIdentity().m_elements[i]);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(camera.m_viewProjectionMatrix.m_elements[i], p[i]);

  // A camera moved to (100, 50, 0) and scaled by 2: the view undoes both.
  PMatrix4 world;
  world.m_elements[0] = world.m_elements[5] = world.m_elements[10] = 2.0f;
  world.m_elements[12] = 100.0f;
  world.m_elements[13] = 50.0f;
  world.m_elements[15] = 1.0f;
  PWorldMatrix placement;
  placement.setMatrix(world);
  // The camera keeps a pointer, so placement has to outlive the update.
  camera.m_localToWorldMatrix = &placement;
  UpdateCameraViewProjection(camera);
  PWorldMatrix view;
  view.m_matrix = camera.m_viewMatrix;
  PMatrix4 v;
  view.toMatrix4(v);
  EXPECT_FLOAT_EQ(v.m_elements[0], 0.5f);
  // The translation is divided by the scale as well as negated: -100 / 2 = -50.
  EXPECT_FLOAT_EQ(v.m_elements[12], -50.0f);
  EXPECT_FLOAT_EQ(v.m_elements[13], -25.0f);
  // The world point (100, 50) lands on the screen centre, (1380, 50) on the
  // right edge.
  const float* vp = camera.m_viewProjectionMatrix.m_elements;
  EXPECT_NEAR(vp[0] * 100 + vp[4] * 50 + vp[12], 0.0f, 1e-5);
  EXPECT_NEAR(vp[1] * 100 + vp[5] * 50 + vp[13], 0.0f, 1e-5);
  // Scale 2 widens the half-width from 640 to 1280 world units, so the right edge is at 100 + 1280
  // = 1380.
  EXPECT_NEAR(vp[0] * 1380 + vp[4] * 50 + vp[12], 1.0f, 1e-5);
}

}  // namespace
