// Frames on a real window (Xvfb, Mesa), read back: an instanced draw record
// through an effect-builder effect (a per-instance stream placing each
// copy), the debug draws (the bounds box, a texture in a screen rectangle)
// and a multisampled render target resolved into its texture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PGLContextHelper.h"
#include "Kavex/Rendering/PMeshInstanceBounds.h"
#include "Kavex/Rendering/PRenderTarget.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "clusterwriter/EffectBuilder.h"
#include "kxrendertest/WindowFixture.h"

namespace kx_rendering_test::debug_pixels {
namespace {

constexpr int kSize = 64;

class DebugPixels : public WindowFixture {
 protected:
  DebugPixels() : WindowFixture("debug", kSize, true) {}
  void releaseGLObjects() override {
    SetDrawPassOperations(nullptr);
    PRenderInterface::SetPerInstanceTest(nullptr);
    m_effect.reset();
  }
  std::unique_ptr<kxcw::BuiltEffect> m_effect;
};

struct Probe {
  int x, y;
  uint32_t rgb;
};

TEST_F(DebugPixels, AnInstancedDrawPlacesEachCopyFromThePerInstanceStream) {
  InstallGeometryDrawOperations();
  InstallShaderDrawOperations();
  kxcw::EffectPassDesc pass;
  pass.vertexSource = "attribute vec2 position; attribute vec4 pivot;\n"
                      "void main() { gl_Position = vec4(position + pivot.xy, 0.0, 1.0); }\n";
  pass.fragmentSource = "uniform vec4 tint; void main() { gl_FragColor = tint; }\n";
  pass.streams = {{"position", PTYPEID_FLOAT32X2}, {"pivot", PTYPEID_FLOAT32X4, "KV_InstancePivot"}};
  pass.parameters = {{"tint", PSPT_CONSTANT, PTYPEID_FLOAT32X4, 0, 3, kxcw::Stage::Fragment}};
  kxcw::EffectDesc desc;
  desc.variants.push_back({{}, {pass}});
  std::string error;
  m_effect = kxcw::BuildEffect(desc, error);
  ASSERT_NE(m_effect, nullptr) << error;
  const PShader& shader = m_effect->variants[0]->m_sceneRenderPasses[0].m_shaders[0];

  // A square 8 pixels wide around the origin; three pivots on the diagonal.
  const float h = 0.125f;
  const float square[12] = {-h, -h, h, -h, h, h, -h, -h, h, h, -h, h};
  const float pivots[12] = {-0.5f, -0.5f, 0, 1, 0, 0, 0, 1, 0.5f, 0.5f, 0, 1};
  PDataBlockGL corners, places;
  ASSERT_EQ(corners.setLayout(8, 6, 1), PE_NOERROR);
  corners.m_streams[0].m_type = PTYPEID_FLOAT32X2;
  corners.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
  corners.m_dataSize = sizeof square;
  ASSERT_EQ(places.setLayout(16, 3, 1), PE_NOERROR);
  places.m_streams[0].m_type = PTYPEID_FLOAT32X4;
  places.m_streams[0].m_renderDataType = &PRenderDataType::s_instancePivot;
  places.m_dataSize = sizeof pivots;
  PRenderer& r = *m_renderer;
  for (PDataBlockGL* block : {&corners, &places}) {
    ASSERT_EQ(block->setBufferCount(1), PE_NOERROR);
    ASSERT_EQ(r.createVertexBuffers(block), PE_NOERROR);
  }
  ASSERT_EQ(r.uploadVertexData(&corners, square, sizeof square), PE_NOERROR);
  ASSERT_EQ(r.uploadVertexData(&places, pivots, sizeof pivots), PE_NOERROR);
  run();

  std::vector<unsigned char> own(shader.m_parameterBufferSize, 0);
  const uint32_t ownSize = uint32_t(own.size());
  std::memcpy(own.data(), &ownSize, 4);  // a segment block holds its size in word 0
  const PDataBlockGL* blocks[2] = {&corners, &places};
  for (uint32_t i = 0; i < 2; ++i) {
    auto* stream = reinterpret_cast<PShaderParameterCaptureBufferStream*>(
        own.data() + shader.m_streamDefinitionsForPasses[i].m_bufferLoc.m_offset);
    stream->m_dataBlock = const_cast<PDataBlockGL*>(blocks[i]);
    stream->m_vertexStream = &blocks[i]->m_streams[0];
    stream->m_bufferIndex = blocks[i]->m_currentBufferIndex;
    blocks[i]->m_buffers[0].addBusy(1);  // as recording raises it
  }
  const float tint[4] = {0.0f, 1.0f, 1.0f, 1.0f};
  std::memcpy(own.data() + shader.m_parameterDefinitionsForPasses[0].m_bufferLoc.m_offset, tint, sizeof tint);

  std::vector<unsigned char> rgb(kSize * kSize * 3, 0xEE);
  ASSERT_EQ(r.setViewport(0, 0, kSize, kSize), PE_NOERROR);
  ASSERT_EQ(r.setClearColorPacked(0xFF202020u), PE_NOERROR);
  ASSERT_EQ(r.beginScene(kClearColor | kClearDepth), PE_NOERROR);
  PRenderCommand* record = nullptr;
  ASSERT_EQ(r.allocateRawCommand(&record), PE_NOERROR);
  auto& draw = record->as<PRenderCommandLayout::Draw>();
  draw = PRenderCommandLayout::Draw{};
  draw.m_type = CMD_DRAW_INSTANCED;
  draw.m_shader = &shader;
  draw.m_pass = &shader.m_passes[0];
  draw.m_primitiveType = 2;  // triangles
  draw.m_elementCount = 6;
  draw.m_parameterSets[3] = own.data();
  draw.m_instanceCount = 3;
  ASSERT_EQ(r.readPixels(rgb.data()), PE_NOERROR);
  ASSERT_EQ(r.endScene(), PE_NOERROR);
  run();

  for (const Probe& p : {Probe{16, 16, 0x00FFFF}, Probe{32, 32, 0x00FFFF}, Probe{48, 48, 0x00FFFF},
                         Probe{13, 18, 0x00FFFF}, Probe{16, 48, 0x202020}, Probe{48, 16, 0x202020},
                         Probe{24, 24, 0x202020}, Probe{4, 4, 0x202020}}) {
    EXPECT_EQ(At(rgb, p.x, p.y), p.rgb) << p.x << "," << p.y;
  }
  EXPECT_EQ(corners.m_buffers[0].m_busyCount, 0);
  EXPECT_EQ(places.m_buffers[0].m_busyCount, 0);
  PRenderInterfaceLock lock;
  corners.releaseBuffers();
  places.releaseBuffers();
}

// The bounds' debug box: twelve red lines under the camera's view and
// projection (identity here), drawn over what the scene holds.
TEST_F(DebugPixels, TheBoundsBoxIsDrawnAsRedLines) {
  PMeshInstanceBounds bounds;
  // Edges through the centres of pixels 16 and 47.
  const float edge = 16.5f / 32.0f - 1.0f;
  const float minimum[3] = {edge, edge, -0.5f}, size[3] = {-2 * edge, -2 * edge, 1.0f};
  bounds.setMinAndSize(minimum, size);
  PCameraOrthographic camera;
  std::vector<unsigned char> rgb(kSize * kSize * 3, 0xEE);
  PRenderer& r = *m_renderer;
  ASSERT_EQ(r.setViewport(0, 0, kSize, kSize), PE_NOERROR);
  ASSERT_EQ(r.setClearColorPacked(0xFF202020u), PE_NOERROR);
  ASSERT_EQ(r.beginScene(kClearColor | kClearDepth), PE_NOERROR);
  ASSERT_EQ(bounds.renderDebug(r, camera), PE_NOERROR);
  ASSERT_EQ(r.readPixels(rgb.data()), PE_NOERROR);
  ASSERT_EQ(r.endScene(), PE_NOERROR);
  run();
  for (const Probe& p : {Probe{16, 32, 0xFF0000}, Probe{47, 32, 0xFF0000}, Probe{32, 16, 0xFF0000},
                         Probe{32, 47, 0xFF0000}, Probe{16, 16, 0xFF0000}, Probe{32, 32, 0x202020},
                         Probe{8, 32, 0x202020}, Probe{55, 40, 0x202020}})
    EXPECT_EQ(At(rgb, p.x, p.y), p.rgb) << p.x << "," << p.y;
}

struct TextureArgs {
  PTexture2D* texture;
  PSamplerState* sampler;
};

void DrawTexture(PRenderCallbackArgs* args) {
  auto* t = static_cast<TextureArgs*>(args->m_argument);
  args->m_renderInterface->drawDebugTexture(t->texture, 0.5f, 0.5f, 1.0f, 1.0f, t->sampler);
}

// A texture shown in the upper right quarter: 4 x 4 texels in four 2 x 2
// colour blocks (bottom left red, bottom right green, top left blue, top
// right white), texel (0, 0) at the bottom left; the rest of the window
// keeps its clear. The probes lie where any filter gives the block's colour
// (sampler objects are not used on this back end).
TEST_F(DebugPixels, ADebugTextureFillsItsScreenRectangle) {
  PTexture2D blocks;
  blocks.m_textureFlags = 0;
  ASSERT_EQ(blocks.setDimensions(4, 4, PTextureFormatBase::FindByName("RGBA8"), 0), PE_NOERROR);
  ASSERT_EQ(blocks.createGLTextures(), PE_NOERROR);
  const uint32_t colours[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};  // RGBA bytes, little end first
  unsigned char texels[64];
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) std::memcpy(&texels[(y * 4 + x) * 4], &colours[(y / 2) * 2 + x / 2], 4);
  PTextureMapInfo write;
  ASSERT_EQ(blocks.map(0, write), PE_NOERROR);
  std::memcpy(write.m_levels[0].m_address, texels, sizeof texels);
  ASSERT_EQ(blocks.unmap(0, write), PE_NOERROR);
  TextureArgs args{&blocks, nullptr};
  const std::vector<unsigned char> rgb = frame(&DrawTexture, &args);
  for (const Probe& p : {Probe{38, 38, 0xFF0000}, Probe{58, 38, 0x00FF00}, Probe{38, 58, 0x0000FF},
                         Probe{58, 58, 0xFFFFFF}, Probe{20, 20, 0x202020}, Probe{20, 50, 0x202020},
                         Probe{50, 20, 0x202020}}) {
    EXPECT_EQ(At(rgb, p.x, p.y), p.rgb) << p.x << "," << p.y;
  }
  PRenderInterfaceLock lock;
  blocks.releaseGLTextures();
}

void DrawTriangle(PRenderCallbackArgs* args) {
  // The lower left half of the target; the diagonal crosses pixels.
  static const float corners[12] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1};
  static const uint32_t indices[3] = {0, 1, 2};
  static const float red[4] = {1, 0, 0, 1};
  args->m_renderInterface->drawImmediateSolid(2, corners, red, indices, 3, nullptr);
}

// A triangle drawn into a 32 x 32 target: a multisampled target resolves
// into its texture when it is replaced, the diagonal's pixels partly
// covered; a plain target has only whole pixels.
TEST_F(DebugPixels, AMultisampledTargetResolvesPartlyCoveredEdges) {
  struct Case {
    uint8_t msaa;
    bool partial;
  };
  for (const Case& c : {Case{0, false}, Case{4, true}}) {
    SCOPED_TRACE(int(c.msaa));
    PTexture2D texture;
    texture.m_textureFlags = 0;
    ASSERT_EQ(texture.setDimensions(32, 32, PTextureFormatBase::FindByName("RGBA8"), 0), PE_NOERROR);
    PRenderTarget target(&texture);
    target.m_msaaType = c.msaa;
    PRenderer& r = *m_renderer;
    PRenderTargetAttachment attachment(&target, 0);
    ASSERT_EQ(r.setColorTarget(&attachment, 0), PE_NOERROR);
    ASSERT_EQ(r.setViewport(0, 0, 32, 32), PE_NOERROR);
    ASSERT_EQ(r.setClearColorPacked(0xFF000000u), PE_NOERROR);
    ASSERT_EQ(r.beginScene(kClearColor), PE_NOERROR);
    ASSERT_EQ(r.addCallback(&DrawTriangle, nullptr), PE_NOERROR);
    ASSERT_EQ(r.endScene(), PE_NOERROR);
    ASSERT_EQ(r.setColorTarget(nullptr, 0), PE_NOERROR);
    ASSERT_EQ(r.setViewport(0, 0, kSize, kSize), PE_NOERROR);
    ASSERT_EQ(r.beginScene(kClearColor), PE_NOERROR);
    ASSERT_EQ(r.endScene(), PE_NOERROR);
    run();

    std::vector<unsigned char> rgba(32 * 32 * 4, 0);
    {
      PRenderInterfaceLock lock;
      const PGLDispatch& gl = PGL::Get();
      gl.BindTexture(GL_TEXTURE_2D, texture.currentGLTexture());
      gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      gl.BindTexture(GL_TEXTURE_2D, 0);
    }
    auto red = [&](int x, int y) { return int(rgba[(y * 32 + x) * 4]); };
    EXPECT_EQ(red(2, 2), 255);
    EXPECT_EQ(red(29, 29), 0);
    int partial = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) partial += red(x, y) > 0 && red(x, y) < 255;
    EXPECT_EQ(partial > 0, c.partial) << partial << " partly covered pixels";
    PRenderInterfaceLock lock;
    texture.releaseGLTextures();
  }
}

}  // namespace
}  // namespace kx_rendering_test::debug_pixels
