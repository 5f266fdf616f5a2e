// The game's effects on a real window: every pass of every effect compiles
// and links, and the shape effect draws a half-transparent quad through its
// instance transform with the normal blend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../../KavexEngine/Rendering/tests/RenderTestSupport.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PGLContextHelper.h"
#include "Kavex/Rendering/PShaderPassUpload.h"
#include "gameeffects/GameEffects.h"

namespace {

// Draws built effects through the renderer into a small window and checks the outcome by counting
// passes or reading pixels. A test fills a DrawContext with passes, Frame records a scene that
// calls BindEach with it, and run() carries the recording out. BindEach then reports back through
// the context's compiled count. The effects stay in the fixture's m_effects, because the draws
// hold bare pointers into them.
constexpr int kSize = 64;

// Handed to the callback as a bare pointer, so it has to outlive the run() inside Frame.
struct DrawContext {
  std::vector<PShaderPassDraw> draws;
  int compiled = 0;  // passes whose two programs compiled
  bool fan = false;  // draw a fan of four vertices with each pass
};

void BindEach(PRenderCallbackArgs* args) {
  auto* context = static_cast<DrawContext*>(args->m_argument);
  for (const PShaderPassDraw& draw : context->draws) {
    PShaderPassBindingState state;
    state.m_renderInterface = args->m_renderInterface;
    bindPassForDraw(state, draw, nullptr);
    // A missing binding and a program of 0 both count as not compiled. Such a pass is neither
    // counted nor drawn, but endPassAfterDraw still runs for it.
    auto compiled = [](void* binding) { return binding && static_cast<PCgBindingGL*>(binding)->m_program; };
    if (compiled(state.m_vertexBinding) && compiled(state.m_fragmentBinding)) {
      ++context->compiled;
      if (context->fan) PGL::Get().DrawArrays(6 /* GL_TRIANGLE_FAN */, 0, 4);
    }
    endPassAfterDraw(state, draw);
  }
}

class GameEffectPixels : public RendererFixture {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(PGLContextHelper::OpenWindow("effects", kSize, kSize, false, &m_window, &error), PE_NOERROR) << error;
    // The GL functions are loaded from the context that OpenWindow made, so the window comes
    // first, and the table is installed before the render interface is initialized.
    const PGLDispatch* live = PGL::LoadFromCurrentContext(&error);
    ASSERT_NE(live, nullptr) << error;
    PGL::Install(live);
    PGLContextHelper::MakeCurrent(m_window.m_view, nullptr);
    RendererFixture::SetUp();
    PRenderInterfaceLock lock;
    ASSERT_EQ(PRenderInterface::GetInstance().initialize(&m_window), PE_NOERROR);
    PRenderInterface::GetInstance().setBackBufferSize(kSize, kSize);
  }
  void TearDown() override {
    RendererFixture::TearDown();
    // The effects go while the render interface and the GL table are still in place; the window
    // closes last.
    m_effects.clear();
    {
      PRenderInterfaceLock lock;
      PRenderInterface::GetInstance().terminate();
    }
    PRenderInterface::GetInstance().resetForTesting();
    PGL::Install(nullptr);
    PGLContextHelper::CloseWindow(&m_window);
  }

  // The fixture keeps ownership and the caller gets a bare pointer, valid until TearDown. A failed
  // build yields null, as EXPECT does not stop the test, so callers assert on the result.
  kxcw::BuiltEffect* Build(const std::string& name) {
    kxcw::EffectDesc desc;
    std::string error;
    EXPECT_TRUE(gamefx::DescribeEffect(name, desc, error)) << error;
    m_effects.push_back(kxcw::BuildEffect(desc, error));
    EXPECT_NE(m_effects.back(), nullptr) << name << ": " << error;
    return m_effects.back().get();
  }

  // Records the callback in a scene and reads the frame back.
  std::vector<unsigned char> Frame(DrawContext& context) {
    // The fill 0xEE is neither the clear colour 0x20 nor a blended value the probes expect, so a
    // frame that was never read back cannot pass them.
    std::vector<unsigned char> rgb(kSize * kSize * 3, 0xEE);
    PRenderer& r = *m_renderer;
    EXPECT_EQ(r.setViewport(0, 0, kSize, kSize), PE_NOERROR);
    EXPECT_EQ(r.setClearColorPacked(0xFF202020u), PE_NOERROR);
    EXPECT_EQ(r.beginScene(kClearColor | kClearDepth), PE_NOERROR);
    EXPECT_EQ(r.addCallback(&BindEach, &context), PE_NOERROR);
    EXPECT_EQ(r.readPixels(rgb.data()), PE_NOERROR);
    EXPECT_EQ(r.endScene(), PE_NOERROR);
    run();
    return rgb;
  }

  PGLWindowRecord m_window{};
  std::vector<std::unique_ptr<kxcw::BuiltEffect>> m_effects;
};

TEST_F(GameEffectPixels, EveryPassOfEveryEffectCompiles) {
  DrawContext context;
  std::vector<std::vector<unsigned char>> buffers;
  for (const std::string& name : gamefx::EffectNames()) {
    kxcw::BuiltEffect* built = Build(name);
    ASSERT_NE(built, nullptr);
    for (PSceneRenderPass& pass : built->variants[0]->m_sceneRenderPasses) {
      PShaderPassDraw draw;
      draw.m_pass = &pass.m_shaders[0].m_passes[0];
      context.draws.push_back(draw);
    }
  }
  Frame(context);
  // Four scene passes for each effect, so eight effects must give 32. No fan is asked for here:
  // the passes are bound and counted without drawing.
  EXPECT_EQ(context.compiled, int(gamefx::EffectNames().size() * 4));
}

TEST_F(GameEffectPixels, TheShapeEffectBlendsItsVertexColourThroughTheInstanceTransform) {
  kxcw::BuiltEffect* built = Build("Quad");
  ASSERT_NE(built, nullptr);
  PEffectVariant& variant = *built->variants[0];
  PShader& shader = variant.m_sceneRenderPasses[0].m_shaders[0];  // "KV_BlendNormal"

  // Corners at +-1 and half-transparent green; the transform halves them.
  PDataBlockGL positions, colours;
  ASSERT_EQ(positions.setLayout(12, 4, 1), PE_NOERROR);
  positions.m_streams[0].m_type = PTYPEID_FLOAT32X3;
  // Four vertices of three floats: 4 * 12 = 48 bytes, the size of corners. The colours take 4 * 16
  // = 64.
  positions.m_dataSize = 48;
  ASSERT_EQ(colours.setLayout(16, 4, 1), PE_NOERROR);
  colours.m_streams[0].m_type = PTYPEID_FLOAT32X4;
  colours.m_dataSize = 64;
  const float corners[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  const float green[16] = {0, 1, 0, 0.5f, 0, 1, 0, 0.5f, 0, 1, 0, 0.5f, 0, 1, 0, 0.5f};
  for (auto [block, data, bytes] : {std::tuple{&positions, static_cast<const void*>(corners), sizeof corners},
                                    std::tuple{&colours, static_cast<const void*>(green), sizeof green}}) {
    ASSERT_EQ(block->setBufferCount(1), PE_NOERROR);
    ASSERT_EQ(m_renderer->createVertexBuffers(block), PE_NOERROR);
    ASSERT_EQ(m_renderer->uploadVertexData(block, data, uint32_t(bytes)), PE_NOERROR);
  }
  run();

  std::vector<unsigned char> own(shader.m_parameterBufferSize, 0);
  const PDataBlockGL* blocks[2] = {&positions, &colours};
  // Definition 0 must be the position stream and definition 1 the colour stream, the order in
  // which the Quad effect declares Vertex and Color.
  for (uint32_t i = 0; i < 2; ++i) {
    auto* stream = reinterpret_cast<PShaderParameterCaptureBufferStream*>(
        own.data() + shader.m_streamDefinitionsForPasses[i].m_bufferLoc.m_offset);
    stream->m_dataBlock = const_cast<PDataBlockGL*>(blocks[i]);
    stream->m_vertexStream = &blocks[i]->m_streams[0];
    stream->m_bufferIndex = blocks[i]->m_currentBufferIndex;
  }
  std::vector<unsigned char> instance(variant.m_untweakableParameterBufferSize, 0);
  // Purely diagonal, so it reads the same by rows or by columns. A corner at -1 lands at -0.5,
  // which is pixel (-0.5 + 1) / 2 * 64 = 16, and one at 1 lands at 48.
  const float half[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(instance.data() + variant.m_untweakableShaderParameterDefinitions[0].m_bufferLoc.m_offset, half,
              sizeof half);
  std::vector<unsigned char> material(16, 0);

  DrawContext context;
  context.fan = true;
  PShaderPassDraw draw;
  draw.m_pass = &shader.m_passes[0];
  draw.m_sets[1] = material.data();
  draw.m_sets[2] = instance.data();
  draw.m_sets[3] = own.data();
  context.draws.push_back(draw);
  const std::vector<unsigned char> rgb = Frame(context);
  // Without this check a pass that failed to compile would show up only as clear colour in the
  // probes.
  ASSERT_EQ(context.compiled, 1);

  // The quad covers pixels 16 to 47 both ways, so 17 and 46 lie just inside it while 8 and 56 lie
  // outside. An untransformed quad would fill the window and fail the outer probes. The expected
  // colours hold whichever row comes first in the buffer.
  struct Probe {
    int x, y;
    int r, g, b;
  };
  // 0x20 under half green: 0x10, 0x8F or 0x90, 0x10.
  for (const Probe& p : {Probe{32, 32, 0x10, 0x8F, 0x10}, Probe{17, 17, 0x10, 0x8F, 0x10},
                         Probe{46, 46, 0x10, 0x8F, 0x10}, Probe{8, 8, 0x20, 0x20, 0x20},
                         Probe{56, 32, 0x20, 0x20, 0x20}}) {
    const unsigned char* got = &rgb[(p.y * kSize + p.x) * 3];
    // Half of 255 plus half of 32 is 143.5, so a tolerance of one step accepts either rounding.
    EXPECT_LE(std::abs(got[0] - p.r), 1) << p.x << "," << p.y;
    EXPECT_LE(std::abs(got[1] - p.g), 1) << p.x << "," << p.y << " " << int(got[1]);
    EXPECT_LE(std::abs(got[2] - p.b), 1) << p.x << "," << p.y;
  }
  // Released here because TearDown, which runs after the body, takes the render interface and the
  // window away.
  positions.releaseBuffers();
  colours.releaseBuffers();
}

}  // namespace
