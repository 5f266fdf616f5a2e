// Scene-wide parameters: the definitions, buffer reuse by key, the values
// written, the ring's wrap and its bounded wait, and a ring that cannot be allocated.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PSceneWideParameters.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PWorldMatrix.h"
#include "kxtest/TimeLimits.h"

namespace {

class SceneWide : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(p.initialize(15), PE_NOERROR); }
  void TearDown() override { p.terminate(); }
  const float* value(PSceneWideParameterBuffer* b, uint8_t type) {
    return reinterpret_cast<const float*>(reinterpret_cast<unsigned char*>(b) +
                                          p.findParameter(type)->m_bufferLoc.m_offset);
  }
  PSceneWideParameters& p = PSceneWideParameters::Get();
  PCameraPerspective camera;
  PSceneWideRecord scene;
};

TEST_F(SceneWide, DefinitionsRingAndBufferReuse) {
  EXPECT_EQ(p.m_bufferCount, 16u);
  EXPECT_FALSE(p.m_parameterDefinitions.isOwned());
  ASSERT_EQ(p.m_parameterDefinitions.getCount(), 18u);
  EXPECT_STREQ(p.m_parameterDefinitions[0].m_name.c_str(), "EyeDirWS");
  EXPECT_STREQ(p.m_parameterDefinitions[17].m_name.c_str(), "DitherNoiseTexture");
  EXPECT_FALSE(p.m_parameterDefinitions[5].m_name.isOwned());
  EXPECT_EQ(p.findParameter(6)->m_dataType, PTYPEID_MATRIX4X4);
  EXPECT_EQ(p.findParameter(18), nullptr);
  EXPECT_EQ(p.m_parameterBufferSize % 16, 0);
  for (const PShaderParameterDefinition& d : p.m_parameterDefinitions) {
    EXPECT_GE(d.m_bufferLoc.m_offset, sizeof(PSceneWideParameterBuffer)) << d.m_name.c_str();
    EXPECT_LE(d.m_bufferLoc.m_offset + d.size(), p.m_parameterBufferSize) << d.m_name.c_str();
  }
  PArray<PShaderParameterDefinition> copy;
  ASSERT_EQ(p.getParameterDefinitions(PClassLayoutInterface::GetDefault(), copy), PE_NOERROR);
  EXPECT_TRUE(copy[3].m_name.isOwned());
  EXPECT_EQ(copy[3].m_bufferLoc.m_offset, p.m_parameterDefinitions[3].m_bufferLoc.m_offset);

  PSceneWideParameterBuffer* first = p.update(camera, &scene, 64, 32);
  EXPECT_EQ(first, p.getBuffer(1));  // both keys start zeroed: the first real view fills buffer 1
  EXPECT_EQ(first->m_parameterBufferSize, p.m_parameterBufferSize);
  unsigned char* near = reinterpret_cast<unsigned char*>(first) + p.findParameter(7)->m_bufferLoc.m_offset;
  near[0] ^= 0x55;  // a second update with the same key writes nothing
  EXPECT_EQ(p.update(camera, &scene, 64, 32), first);
  near[0] ^= 0x55;
  scene.m_ambientColor[1] = 0.25f;
  PSceneWideParameterBuffer* second = p.update(camera, &scene, 64, 32);
  EXPECT_EQ(second, p.getBuffer(2));
  EXPECT_EQ(value(second, 16)[1], 0.25f);
  EXPECT_EQ(p.update(camera, &scene, 64, 16), p.getBuffer(3));  // the viewport is part of the key
}

TEST_F(SceneWide, ValuesFromTheCameraAndTheScene) {
  camera.m_nearPlane = 2.0f;
  camera.m_farPlane = 10.0f;
  // A view turned a quarter about Z and moved: X = (0,1,0), Y = (-1,0,0), T = (3,4,5).
  PMatrix4x3& v = camera.m_viewMatrix;
  const float packed[12] = {-1, 0, 0, 0, 0, 0, 1, 1, 3, 4, 5, 0};
  std::memcpy(v.m_elements, packed, sizeof(packed));
  PSamplerState* sampler = reinterpret_cast<PSamplerState*>(0x40);
  scene.m_ditherNoiseSampler = sampler;
  PSceneWideParameterBuffer* b = p.update(camera, &scene, 64, 32);
  ASSERT_NE(b, nullptr);

  struct Case {
    uint8_t type;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {0, {0, 0, 1, 0}},  // no world matrix: the identity's Z axis
      {1, {0, 0, 0, 1}},
      {7, {2, 10}},
      {8, {20}},
      {9, {8}},
      {10, {0.125f}},
      {12, {64, 32}},
      {13, {1.0f / 64, 1.0f / 32}},
  };
  for (const Case& c : cases)
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_FLOAT_EQ(value(b, c.type)[i], c.expected[i]) << int(c.type) << "[" << i << "]";
  EXPECT_FLOAT_EQ(value(b, 11)[0], camera.m_projectionMatrix.m_elements[0] / camera.m_projectionMatrix.m_elements[5]);

  // View times its inverse is the identity; the transpose is the transpose.
  const float* view = value(b, 3);
  const float* inverse = value(b, 4);
  const float* transpose = value(b, 5);
  EXPECT_FLOAT_EQ(view[12], 3.0f);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += view[k * 4 + r] * inverse[c * 4 + k];
      EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-6f) << r << "," << c;
      EXPECT_EQ(transpose[c * 4 + r], inverse[r * 4 + c]);
    }

  const auto* dither = reinterpret_cast<const PShaderParameterCaptureBufferTexture2D*>(value(b, 17));
  EXPECT_EQ(dither->m_parameterType, 66u);
  EXPECT_EQ(dither->m_textureBufferIndex, 0u);
  EXPECT_EQ(dither->m_samplerState, sampler);
  EXPECT_EQ(dither->m_texture, nullptr);

  // With a world matrix: its Z axis and translation.
  PWorldMatrix world;
  world.m_matrix.m_elements[8] = 7.0f;
  camera.m_localToWorldMatrix = &world;
  b = p.update(camera, &scene, 64, 32);
  EXPECT_FLOAT_EQ(value(b, 1)[0], 7.0f);
  EXPECT_FLOAT_EQ(value(b, 1)[3], 1.0f);
}

TEST_F(SceneWide, PlacesInTheHeaderOrPastTheEndAreNotWritten) {
  PShaderParameterDefinition& nearFar = p.m_parameterDefinitions[7];
  PShaderParameterDefinition& aspect = p.m_parameterDefinitions[11];
  nearFar.m_bufferLoc.m_offset = 2;
  aspect.m_bufferLoc.m_offset = uint16_t(p.m_parameterBufferSize - 2);
  PSceneWideParameterBuffer* b = p.update(camera, &scene, 64, 32);
  const auto* bytes = reinterpret_cast<const unsigned char*>(b);
  EXPECT_EQ(b->m_parameterBufferSize, p.m_parameterBufferSize);  // bytes 2-9 untouched
  EXPECT_EQ(bytes[p.m_parameterBufferSize - 1], 0);
  EXPECT_EQ(b->m_inUseCount, 0u);
}

TEST_F(SceneWide, TheRingWrapsAndWaitsForABufferInUse) {
  p.getBuffer(0)->addInUse(1);
  std::atomic<bool> lowered{false};
  for (int i = 1; i < 16; ++i) {
    scene.m_ambientColor[0] = float(i);
    EXPECT_EQ(p.update(camera, &scene, 64, 32), p.getBuffer(uint32_t(i)));
  }
  std::thread renderThread([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lowered = true;
    p.getBuffer(0)->addInUse(-1);
  });
  scene.m_ambientColor[0] = 99.0f;
  PSceneWideParameterBuffer* wrapped = p.update(camera, &scene, 64, 32);
  EXPECT_TRUE(lowered.load());
  EXPECT_EQ(wrapped, p.getBuffer(0));
  EXPECT_EQ(value(wrapped, 16)[0], 99.0f);
  renderThread.join();
}

// The next buffer stays in use (its draws are in a list that nobody submits
// while the update waits): after its bounded wait the update answers null
// with 14 and leaves the ring as it was. The current view still gets its own
// buffer without waiting, and the refused view fills the next buffer once
// it is given back.
TEST_F(SceneWide, ABufferThatStaysInUseIsNotWaitedForWithoutEnd) {
  for (int i = 1; i < 16; ++i) {
    scene.m_ambientColor[0] = float(i);
    ASSERT_EQ(p.update(camera, &scene, 64, 32), p.getBuffer(uint32_t(i)));
  }
  p.getBuffer(0)->addInUse(3);
  scene.m_ambientColor[0] = 99.0f;
  PResult result = PE_NOERROR;
  auto refused = std::async(std::launch::async, [&] { return p.update(camera, &scene, 64, 32, &result); });
  if (refused.wait_for(kxtest::ScaledSeconds(std::chrono::seconds(30))) != std::future_status::ready) {
    std::fprintf(stderr, "the update waits for a buffer in use without end\n");
    std::abort();
  }
  EXPECT_EQ(refused.get(), nullptr);
  EXPECT_EQ(result, PE_RESOURCE_UNAVAILABLE);
  EXPECT_EQ(p.m_currentBuffer, 15u);
  EXPECT_EQ(value(p.getBuffer(0), 16)[0], 0.0f);  // not written

  scene.m_ambientColor[0] = 15.0f;  // the current view
  EXPECT_EQ(p.update(camera, &scene, 64, 32, &result), p.getBuffer(15));
  EXPECT_EQ(result, PE_NOERROR);
  p.getBuffer(0)->addInUse(-3);
  scene.m_ambientColor[0] = 99.0f;
  EXPECT_EQ(p.update(camera, &scene, 64, 32, &result), p.getBuffer(0));
  EXPECT_EQ(result, PE_NOERROR);
  EXPECT_EQ(value(p.getBuffer(0), 16)[0], 99.0f);
}

TEST(SceneWideRing, ARingThatCannotBeAllocatedGivesThirteen) {
  PSceneWideParameters& p = PSceneWideParameters::Get();
  EXPECT_EQ(p.initialize(0x7FFFFFFFu), PE_OUT_OF_MEMORY);
  PCamera camera;
  EXPECT_EQ(p.update(camera, nullptr, 1, 1), nullptr);
  {
    PFailingAllocations failing(0);
    EXPECT_EQ(p.initialize(16), PE_OUT_OF_MEMORY);
  }
  EXPECT_EQ(p.m_bufferCount, 0u);
  EXPECT_EQ(p.update(camera, nullptr, 1, 1), nullptr);
  // Copies of the definitions that cannot be had: 13, an empty array.
  PArray<PShaderParameterDefinition> copy;
  ASSERT_EQ(copy.resize(2), PE_NOERROR);
  {
    PFailingAllocations failing(0, 1);
    EXPECT_EQ(p.getParameterDefinitions(PClassLayoutInterface::GetDefault(), copy), PE_OUT_OF_MEMORY);
  }
  EXPECT_EQ(copy.getCount(), 0u);
  p.terminate();
  EXPECT_EQ(p.update(camera, nullptr, 1, 1), nullptr);
}

}  // namespace
