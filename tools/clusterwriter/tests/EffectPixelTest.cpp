// A quad drawn on the render thread through an effect made by the effect
// builder: program compiled on first bind, material colour from parameter
// set 1, scale and vertex stream from the shader's own buffer (set 3).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PGLContextHelper.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PShaderPassUpload.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "clusterwriter/EffectBuilder.h"
#include "kxrendertest/WindowFixture.h"

namespace {

// Window, viewport and readback share this size, and the probe coordinates further down are worked
// out for 64, so changing it means recomputing them.
constexpr int kSize = 64;

// uv comes from the unscaled position, so the whole texture spans the quad however small scale
// makes it: corner -1 gives uv 0 and corner 1 gives uv 1.
const char* kVertex = R"(
attribute vec2 position;
uniform vec4 scale;
varying vec2 uv;
void main() {
  uv = position * 0.5 + 0.5;
  gl_Position = vec4(position * scale.xy, 0.0, 1.0);
}
)";
const char* kFragment = R"(
uniform vec4 tint;
uniform sampler2D checker;
varying vec2 uv;
void main() { gl_FragColor = tint * texture2D(checker, uv); }
)";

// Handed to the callback by pointer, so it, and the parameter buffers its draw points at, must
// stay alive until run() has executed the scene.
struct DrawContext {
  PShaderPassDraw draw;
  int drawn = 0;
};

void DrawQuad(PRenderCallbackArgs* args) {
  auto* context = static_cast<DrawContext*>(args->m_argument);
  PShaderPassBindingState state;
  state.m_renderInterface = args->m_renderInterface;
  bindPassForDraw(state, context->draw, nullptr);
  // Without a vertex binding or a program nothing is drawn and drawn stays 0, which the test
  // reports after run(); the pass is ended either way.
  if (state.m_vertexBinding && static_cast<PCgBindingGL*>(state.m_vertexBinding)->m_program) {
    PGL::Get().DrawArrays(6 /* GL_TRIANGLE_FAN */, 0, 4);
    ++context->drawn;
  }
  endPassAfterDraw(state, context->draw);
}

class EffectPixels : public WindowFixture {
 protected:
  EffectPixels() : WindowFixture("effect", kSize) {}
  void releaseGLObjects() override { m_effect.reset(); }
  // Held by the fixture rather than the test body, so the effect outlives the local cluster whose
  // material was created from its variant.
  std::unique_ptr<kxcw::BuiltEffect> m_effect;
};

TEST_F(EffectPixels, AQuadTakesTheMaterialTextureAndColourThroughTheEffect) {
  kxcw::EffectPassDesc pass;
  pass.vertexSource = kVertex;
  pass.fragmentSource = kFragment;
  pass.streams = {{"position", PTYPEID_FLOAT32X2}};
  // The fifth value is the parameter set: scale sits in set 3, which the test fills by hand, while
  // tint and checker sit in set 1, the material's buffer.
  pass.parameters = {{"scale", 64, PTYPEID_FLOAT32X4, 0, 3, kxcw::Stage::Vertex},
                     {"tint", 64, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Fragment},
                     {"checker", 66, PTYPEID_UNSET, 0, 1, kxcw::Stage::Fragment}};
  kxcw::EffectDesc desc;
  desc.variants.push_back({{}, {pass}});
  std::string error;
  m_effect = kxcw::BuildEffect(desc, error);
  ASSERT_NE(m_effect, nullptr) << error;
  PEffectVariant& variant = *m_effect->variants[0];
  PShader& shader = variant.m_sceneRenderPasses[0].m_shaders[0];

  PCluster cluster;
  PMaterial* material = PMaterial::CreateInCluster(&variant, &cluster);
  ASSERT_NE(material, nullptr);
  const float tint[4] = {1.0f, 0.5f, 1.0f, 1.0f};
  ASSERT_TRUE(kxcw::SetMaterialValue(*material, "tint", tint, 4));
  EXPECT_FALSE(kxcw::SetMaterialValue(*material, "scale", tint, 4));  // not a material value

  // A 2 x 2 checker, row 0 (bottom) red, green; row 1 blue, white; nearest.
  ASSERT_EQ(RegisterTextureFormats(), PE_NOERROR);
  PTexture2D checker;
  checker.m_textureFlags = 0;
  ASSERT_EQ(checker.setDimensions(2, 2, PTextureFormatBase::FindByName("RGBA8"), 0), PE_NOERROR);
  ASSERT_EQ(checker.createGLTextures(), PE_NOERROR);
  const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  PTextureMapInfo write;
  ASSERT_EQ(checker.map(0, write), PE_NOERROR);
  // A single copy relies on the mapped rows being contiguous: 2 rows of 2 four-byte texels make 16
  // bytes.
  std::memcpy(write.m_levels[0].m_address, texels, sizeof texels);
  ASSERT_EQ(checker.unmap(0, write), PE_NOERROR);
  // Linear filtering would break the probes: pixel 24 samples at u = 8.5 / 32 = 0.266, just past
  // the texel centre at 0.25, and would blend in about 3% of its neighbour, or 8 of 255.
  PSamplerState nearest;
  ASSERT_EQ(nearest.setMinFilter(PSamplerStateBase::Nearest), PE_NOERROR);
  ASSERT_EQ(nearest.setMagFilter(PSamplerStateBase::Nearest), PE_NOERROR);
  ASSERT_TRUE(kxcw::SetMaterialTexture(*material, "checker", &checker, &nearest));

  PDataBlockGL vertices;
  // 8 bytes for each of 4 vertices in one stream gives the 32 bytes of m_dataSize and of corners.
  ASSERT_EQ(vertices.setLayout(8, 4, 1), PE_NOERROR);
  vertices.m_streams[0].m_type = PTYPEID_FLOAT32X2;
  vertices.m_dataSize = 32;
  ASSERT_EQ(vertices.setBufferCount(1), PE_NOERROR);
  // Ordered around the quad, as a triangle fan needs.
  static const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
  ASSERT_EQ(m_renderer->createVertexBuffers(&vertices), PE_NOERROR);
  ASSERT_EQ(m_renderer->uploadVertexData(&vertices, corners, sizeof(corners)), PE_NOERROR);
  run();

  std::vector<unsigned char> own(shader.m_parameterBufferSize, 0);
  auto* stream = reinterpret_cast<PShaderParameterCaptureBufferStream*>(
      own.data() + shader.m_streamDefinitionsForPasses[0].m_bufferLoc.m_offset);
  stream->m_dataBlock = &vertices;
  stream->m_vertexStream = &vertices.m_streams[0];
  stream->m_bufferIndex = vertices.m_currentBufferIndex;
  const float scale[4] = {0.5f, 0.5f, 0.0f, 0.0f};
  // Definition 0 is taken to be scale, so the order of the pass's parameters matters here.
  std::memcpy(own.data() + shader.m_parameterDefinitionsForPasses[0].m_bufferLoc.m_offset, scale, sizeof(scale));

  DrawContext context;
  context.draw.m_pass = &shader.m_passes[0];
  context.draw.m_sets[1] = reinterpret_cast<const unsigned char*>(material->m_parameterBuffer);
  context.draw.m_sets[3] = own.data();

  // 0xEE is more than 1 away from every expected channel value, so a pixel the readback never
  // wrote fails its probe.
  std::vector<unsigned char> rgb(kSize * kSize * 3, 0xEE);
  PRenderer& r = *m_renderer;
  ASSERT_EQ(r.setViewport(0, 0, kSize, kSize), PE_NOERROR);
  ASSERT_EQ(r.setClearColorPacked(0xFF202020u), PE_NOERROR);
  ASSERT_EQ(r.beginScene(kClearColor | kClearDepth), PE_NOERROR);
  ASSERT_EQ(r.addCallback(&DrawQuad, &context), PE_NOERROR);
  ASSERT_EQ(r.readPixels(rgb.data()), PE_NOERROR);
  ASSERT_EQ(r.endScene(), PE_NOERROR);
  run();
  ASSERT_EQ(context.drawn, 1) << "the programs did not compile";

  auto at = [&](int x, int y) {
    const unsigned char* p = &rgb[(y * kSize + x) * 3];
    return uint32_t(p[0] << 16 | p[1] << 8 | p[2]);
  };
  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  // Scale 0.5 puts the quad on pixels 16 to 47 of 64, with each texel 16 pixels wide. Pixels 16
  // and 47 test the inner edges, and 48 is already background. Tint halves green, so white becomes
  // 0xFF80FF. Row 0 is the bottom, hence blue at (24, 40).
  for (const Probe& p : {Probe{4, 4, 0x202020}, Probe{24, 24, 0xFF0000}, Probe{40, 24, 0x008000},
                         Probe{24, 40, 0x0000FF}, Probe{40, 40, 0xFF80FF}, Probe{16, 16, 0xFF0000},
                         Probe{47, 47, 0xFF80FF}, Probe{48, 48, 0x202020}, Probe{60, 20, 0x202020}}) {
    const uint32_t got = at(p.x, p.y);
    // Half intensities may round either way.
    EXPECT_LE(std::abs(int(got >> 16) - int(p.rgb >> 16)), 1) << p.x << "," << p.y;
    EXPECT_LE(std::abs(int((got >> 8) & 0xFF) - int((p.rgb >> 8) & 0xFF)), 1) << p.x << "," << p.y << " " << std::hex << got;
    EXPECT_LE(std::abs(int(got & 0xFF) - int(p.rgb & 0xFF)), 1) << p.x << "," << p.y;
  }
  vertices.releaseBuffers();
  checker.releaseGLTextures();
  UnregisterTextureFormats();
}

}  // namespace
