#include <gtest/gtest.h>

#include <cstring>

#include "Kavex/Framework/PFrameCamera.h"
#include "Kavex/Framework/PCpuInfo.h"

namespace {

PCpuidRegisters registers(const char* vendor, uint32_t highestLeaf, uint32_t logical, bool hyperThreading) {
  PCpuidRegisters r{};
  r.leaf0[0] = highestLeaf;
  std::memcpy(&r.leaf0[1], vendor, 4);      // ebx
  std::memcpy(&r.leaf0[3], vendor + 4, 4);  // edx
  std::memcpy(&r.leaf0[2], vendor + 8, 4);  // ecx
  r.leaf1[1] = logical << 16;
  r.leaf1[3] = hyperThreading ? (1u << 28) : 0;
  return r;
}

TEST(WorkerCount, FromProcessorRegisters) {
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
  EXPECT_GE(WorkerCountFromCpuid(ReadCpuid()), 1u);
}

TEST(Camera, OrthographicProjectionAndViewProjection) {
  PFrameCamera camera;
  camera.m_near = 1.0f;
  camera.m_far = 4000.0f;
  SetOrthographicProjection(camera, 1280.0f, 720.0f);
  EXPECT_FLOAT_EQ(camera.m_halfHeight, 360.0f);
  EXPECT_FLOAT_EQ(camera.m_aspect, 1280.0f / 720.0f);
  EXPECT_FLOAT_EQ(camera.m_projection[0], 2.0f / 1280.0f);
  EXPECT_FLOAT_EQ(camera.m_projection[5], 2.0f / 720.0f);
  EXPECT_FLOAT_EQ(camera.m_projection[10], 2.0f / -3999.0f);
  EXPECT_FLOAT_EQ(camera.m_projection[14], 4001.0f / -3999.0f);
  EXPECT_FLOAT_EQ(camera.m_projection[15], 1.0f);

  // A camera moved to (100, 50, 0) and scaled by 2: the inverse undoes both.
  const float world[12] = {2, 0, 0, 100, 0, 2, 0, 50, 0, 0, 2, 0};
  camera.m_worldTransform = world;
  UpdateCameraViewProjection(camera);
  EXPECT_FLOAT_EQ(camera.m_inverseView[0], 0.5f);
  EXPECT_FLOAT_EQ(camera.m_inverseView[3], -50.0f);
  EXPECT_FLOAT_EQ(camera.m_inverseView[7], -25.0f);
  // The world point (100, 50) lands on the screen centre.
  const float* vp = camera.m_viewProjection;
  EXPECT_NEAR(vp[0] * 100 + vp[4] * 50 + vp[12], 0.0f, 1e-5);
  EXPECT_NEAR(vp[1] * 100 + vp[5] * 50 + vp[13], 0.0f, 1e-5);
  // The world point (100 + 1280, 50) lands on the right edge.
  EXPECT_NEAR(vp[0] * 1380 + vp[4] * 50 + vp[12], 1.0f, 1e-5);
}

}  // namespace
