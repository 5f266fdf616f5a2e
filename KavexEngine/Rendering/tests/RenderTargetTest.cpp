// Render targets: the renderer's target setters and viewport rule, target
// validation, and the framebuffer set-up on the recording GL table.
#include <gtest/gtest.h>

#include <memory>

#include "../../Core/tests/TestSink.h"
#include "Kavex/Rendering/PGL.h"
#include "RenderTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// Bundles a texture with the render target that draws into it. Members are destroyed in reverse
// order, so the target goes before the texture it points to. The target keeps the address of the
// texture member, so a Target has to stay where it was built.
struct Target {
  PTexture2D texture;
  std::unique_ptr<PRenderTarget> target;
  Target(uint32_t w, uint32_t h, const char* format, uint8_t msaa = 0) {
    texture.setDimensions(w, h, PTextureFormatBase::FindByName(format), 0);
    target = std::make_unique<PRenderTarget>(&texture);
    target->m_msaaType = msaa;
  }
  // The attachment holds the bare target pointer, so it must not be used after this Target is
  // gone.
  PRenderTargetAttachment at(uint32_t mip = 0) { return PRenderTargetAttachment(target.get(), mip); }
};

class Targets : public RendererFixture {
 protected:
  // The recording table is installed before the base SetUp starts the render thread, so the
  // thread's calls land in it. The back buffer size comes last because the base SetUp resets the
  // render interface.
  void SetUp() override {
    ASSERT_EQ(RegisterTextureFormats(), PE_NOERROR);
    gl.install();
    RendererFixture::SetUp();
    PRenderInterface::GetInstance().setBackBufferSize(640, 480);
  }
  // The base goes first: it submits what is left and waits for the render thread, so no command
  // runs after the formats are unregistered.
  void TearDown() override {
    RendererFixture::TearDown();
    UnregisterTextureFormats();
  }
  // Elements 2 and 3 are width and height. The value comes from the recording side, so the checks
  // hold without running any commands.
  void viewportIs(int32_t w, int32_t h) {
    int32_t v[4];
    m_renderer->getViewport(v);
    EXPECT_EQ(v[2], w);
    EXPECT_EQ(v[3], h);
  }
  PGLRecorder gl;
};

TEST_F(Targets, SettersFollowTheSceneRuleAndTheViewportRule) {
  Target a(64, 32, "RGBA8"), b(64, 32, "RGBA8");
  PRenderTargetAttachment att = a.at();
  EXPECT_EQ(m_renderer->setColorTarget(&att, 4), PE_OUT_OF_RANGE);
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  EXPECT_EQ(m_renderer->setColorTarget(&att, 4), PE_SET_ONCE);  // the scene is checked first
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  // Counted after the scene's own records, so the difference below covers the setters alone.
  const size_t before = recordedCount();

  // The first bound target gives the viewport its size, 64x32. That size stays while any slot is
  // still bound, and clearing the last one brings back the 640x480 back buffer.
  ASSERT_EQ(m_renderer->setColorTarget(&att, 0), PE_NOERROR);
  viewportIs(64, 32);
  PRenderTargetAttachment second = b.at();
  ASSERT_EQ(m_renderer->setColorTarget(&second, 1), PE_NOERROR);
  ASSERT_EQ(m_renderer->setColorTarget(nullptr, 0), PE_NOERROR);
  viewportIs(64, 32);  // target 1 is still bound
  ASSERT_EQ(m_renderer->setColorTarget(nullptr, 1), PE_NOERROR);
  viewportIs(640, 480);
  // One record for each of the four accepted calls, the two null ones included; following the
  // viewport adds none.
  EXPECT_EQ(recordedCount(), before + 4);
  EXPECT_EQ(lastRecord().as<PRenderCommandLayout::Target>().m_attachment, nullptr);

  PTexture3D volumeTexture;
  PRenderTarget volume(&volumeTexture);
  PRenderTargetAttachment volumeAt(&volume, 0);
  EXPECT_EQ(m_renderer->setDepthTarget(&volumeAt), PE_WRONG_TYPE);
  // Runs the records while a and b still exist. TearDown would submit them only after these locals
  // are destroyed.
  run();
}

TEST_F(Targets, ValidationComparesSampleCountsAndSizes) {
  RecordingSink log;
  Target c0(64, 64, "RGBA8"), c1(32, 32, "RGBA8"), msaa(64, 64, "RGBA8", 4), depth(32, 32, "DEPTH24S8");
  struct Case {
    const char* name;
    PRenderTargetConfig config;
    PResult result;
    const char* message;
  };
  // Fills the colour slots from 0 upwards and sets one mask bit for each, so two colours give mask
  // 3. Depth is passed by pointer so that null can mean no depth target.
  auto config = [](std::initializer_list<PRenderTargetAttachment> colors, const PRenderTargetAttachment* d) {
    PRenderTargetConfig c;
    int i = 0;
    for (const auto& a : colors) {
      c.m_color[i] = a;
      c.m_colorEnableMask |= 1 << i++;
    }
    if (d) {
      c.m_depth = *d;
      c.m_depthEnabled = 1;
    }
    return c;
  };
  PRenderTargetAttachment depthAt = depth.at();
  // Sizes are compared at the targeted mip level: level 1 of the 64x64 c0 is 32x32 and matches c1
  // at level 0, while level 0 of both gives 64 against 32 and is refused.
  const Case cases[] = {
      {"one target", config({c0.at()}, nullptr), PE_NOERROR, nullptr},
      {"sample counts differ", config({c0.at(), msaa.at()}, nullptr), PE_NOT_INITIALIZED, "MSAA types"},
      {"widths differ", config({c0.at(), c1.at()}, nullptr), PE_NOT_INITIALIZED, "Width of targeted mip of textures"},
      {"the mip level counts", config({c0.at(1), c1.at()}, nullptr), PE_NOERROR, nullptr},
      {"depth smaller than colour", config({c0.at()}, &depthAt), PE_NOT_INITIALIZED, "depth/stencil target"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a message left by the previous one cannot satisfy the count.
    log.clear();
    EXPECT_EQ(c.config.validate(), c.result) << c.name;
    if (c.message) {
      EXPECT_GE(log.count(c.message), 1u) << c.name;
    }
  }
  // Same size and sample type as c0, so the format is the only difference left to refuse.
  Target other(64, 64, "RGBA16F");
  EXPECT_EQ(config({c0.at(), other.at()}, nullptr).checkColorFormats(), PE_NOT_INITIALIZED);
}

TEST_F(Targets, SetUpAttachesDepthAndStencilByFormat) {
  PRenderInterface& ri = PRenderInterface::GetInstance();
  ri.setViewport(0, 0, 64, 64);
  struct Case {
    const char* format;
    bool stencilTexture;
  };
  // DEPTH24S8 packs stencil with depth, so its texture is also attached at the stencil point
  // (36128). DEPTH24 has no stencil, so renderbuffer 0 is attached there instead, which detaches
  // the texture left by the case before.
  for (const Case& c : {Case{"DEPTH24S8", true}, Case{"DEPTH24", false}}) {
    Target color(64, 64, "RGBA8"), depth(64, 64, c.format);
    PRenderTargetAttachment ca = color.at(), da = depth.at();
    ri.bindColorTarget(&ca, 0);
    ri.bindDepthTarget(&da);
    // Drops the calls made by the binds, so the counts see the set-up alone.
    gl.clear();
    ASSERT_EQ(ri.setUpTargets(), PE_NOERROR) << c.format;
    const std::string stencilTexture = "FramebufferTexture2DEXT(36160,36128,3553,";
    EXPECT_EQ(gl.count(stencilTexture), c.stencilTexture ? 1u : 0u) << c.format;
    EXPECT_EQ(gl.count("FramebufferRenderbufferEXT(36160,36128,36161,0)"), c.stencilTexture ? 0u : 1u) << c.format;
    // Set-up marks the target as drawn into; the next bind of this slot relies on that mark to
    // decide about mip generation.
    EXPECT_TRUE(ri.boundTarget(0).m_rendered);
    // Unbound before the loop body ends, because color and depth are destroyed there.
    ri.bindColorTarget(nullptr, 0);
    ri.bindDepthTarget(nullptr);
  }
}

TEST_F(Targets, SetUpRefusesMismatchesAndShrinksTheViewport) {
  PRenderInterface& ri = PRenderInterface::GetInstance();
  ri.setViewport(0, 0, 64, 64);
  Target small(32, 16, "RGBA8"), other(16, 16, "RGBA8"), depthInColour(64, 64, "DEPTH24");
  PRenderTargetAttachment s = small.at(), o = other.at(), d = depthInColour.at();
  ri.bindColorTarget(&s, 0);
  gl.clear();
  ASSERT_EQ(ri.setUpTargets(), PE_NOERROR);
  // The 64x64 viewport is larger than the 32x16 target and is cut down to it during set-up.
  EXPECT_EQ(gl.count("Viewport(0,0,32,16)"), 1u);
  // 16x16 beside 32x16: set-up itself refuses unequal colour sizes, without a scene or validate()
  // being involved.
  ri.bindColorTarget(&o, 1);
  EXPECT_EQ(ri.setUpTargets(), PE_INVALID_ARGUMENT);
  ri.bindColorTarget(nullptr, 1);
  ri.bindColorTarget(&d, 1);
  EXPECT_EQ(ri.setUpTargets(), PE_INVALID_ARGUMENT);  // a depth format in colour slot 1
  ri.bindColorTarget(nullptr, 0);
  ri.bindColorTarget(nullptr, 1);
}

TEST_F(Targets, MultisampledTargetsKeepTheirRenderbufferUntilTheyEnd) {
  PRenderInterface& ri = PRenderInterface::GetInstance();
  ri.setViewport(0, 0, 64, 64);
  struct Case {
    uint8_t msaa;
    const char* storage;
  };
  // The type is not the sample count as such: type 5 asks for 4 samples, type 2 for 2.
  for (const Case& c : {Case{5, "RenderbufferStorageMultisampleEXT(36161,4,"},
                        Case{2, "RenderbufferStorageMultisampleEXT(36161,2,"}}) {
    gl.clear();
    {
      // The inner scope ends the target's life before the delete count is read.
      Target t(64, 64, "RGBA8", c.msaa);
      PRenderTargetAttachment a = t.at();
      ri.bindColorTarget(&a, 0);
      ASSERT_EQ(ri.setUpTargets(), PE_NOERROR);
      EXPECT_EQ(gl.count(c.storage), 1u);
      EXPECT_EQ(ri.resolveRenderbuffer(t.target.get(), t.target.get()), PE_NOERROR);  // into itself
      // A different target is refused as a partner even in the second case, where both have type 2
      // and the same size.
      Target another(64, 64, "RGBA8", 2);
      EXPECT_EQ(ri.resolveRenderbuffer(another.target.get(), t.target.get()), PE_INVALID_ARGUMENT);
      ri.bindColorTarget(nullptr, 0);
    }
    // One delete in the whole life of t: neither the resolve nor the unbinding gave the
    // renderbuffer up early. The other target was never set up, so it adds none.
    EXPECT_EQ(gl.count("DeleteRenderbuffersEXT"), 1u);
  }
}

TEST_F(Targets, AReplacedTargetGetsItsMipsOnceAfterAScene) {
  PRenderInterface& ri = PRenderInterface::GetInstance();
  ri.setViewport(0, 0, 64, 64);
  Target t(64, 64, "RGBA8");  // automatic mip chain by default
  PRenderTargetAttachment a = t.at();
  ri.bindColorTarget(&a, 0);
  // Marks the target as drawn into, which is what makes the next bind build its mips.
  ASSERT_EQ(ri.setUpTargets(), PE_NOERROR);
  gl.clear();
  // Binding the same target again counts as replacing it. The first bind generates the mip chain;
  // the second finds nothing drawn since, so the count stays at 1.
  ri.bindColorTarget(&a, 0);
  ri.bindColorTarget(&a, 0);
  EXPECT_EQ(gl.count("GenerateMipmapEXT"), 1u);
  ri.bindColorTarget(nullptr, 0);
}

// A surface freed while its target is still bound and drawn into (a room
// change freeing its layers): the slots forget it, so the next bind neither
// resolves nor mip-maps freed memory (under AddressSanitizer a read of it
// fails the run).
TEST_F(Targets, ADestroyedTargetLeavesItsSlots) {
  PRenderInterface& ri = PRenderInterface::GetInstance();
  ri.setViewport(0, 0, 64, 64);
  // Held by pointer so that they can be destroyed in the middle of the test while still bound;
  // kept outlives them to show that its slot is untouched.
  auto color = std::make_unique<Target>(64, 64, "RGBA8");
  auto depth = std::make_unique<Target>(64, 64, "DEPTH24");
  Target kept(64, 64, "RGBA8");
  PRenderTargetAttachment a = color->at(), d = depth->at(), k = kept.at();
  ri.bindColorTarget(&a, 0);
  ri.bindColorTarget(&k, 1);
  ri.bindDepthTarget(&d);
  ASSERT_EQ(ri.setUpTargets(), PE_NOERROR);
  ASSERT_TRUE(ri.boundTarget(0).m_rendered);
  color.reset();
  depth.reset();
  EXPECT_EQ(ri.boundTarget(0).m_target, nullptr);
  // Slot 4 is the depth slot, behind the colour slots 0 to 3.
  EXPECT_EQ(ri.boundTarget(4).m_target, nullptr);
  EXPECT_EQ(ri.boundTarget(1).m_target, kept.target.get());  // the others stay
  gl.clear();
  Target next(64, 64, "RGBA8");
  PRenderTargetAttachment n = next.at();
  // Slot 0 was drawn into, so a remembered target would get its mips here. The forgotten one
  // causes no GenerateMipmapEXT call.
  EXPECT_EQ(ri.bindColorTarget(&n, 0), PE_NOERROR);
  EXPECT_EQ(gl.count("GenerateMipmapEXT"), 0u);
  ri.bindColorTarget(nullptr, 0);
  ri.bindColorTarget(nullptr, 1);

  // The render thread's configuration (validated when a scene begins) forgets
  // it as well; the other slot stays.
  auto gone = std::make_unique<Target>(64, 64, "RGBA8");
  PRenderTargetAttachment g = gone->at();
  ASSERT_EQ(m_renderer->setColorTarget(&g, 0), PE_NOERROR);
  ASSERT_EQ(m_renderer->setColorTarget(&k, 1), PE_NOERROR);
  ASSERT_EQ(m_renderer->beginScene(kClearColor), PE_NOERROR);
  run();
  ASSERT_EQ(ri.currentTargetConfig().m_colorEnableMask, 3);
  // The scene is ended and run before the target goes, so no queued command still names it.
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();
  gone.reset();
  EXPECT_EQ(ri.currentTargetConfig().m_color[0].m_renderTarget, nullptr);
  // Mask 3 loses bit 0 and becomes 2, so the configuration no longer counts the destroyed target
  // as enabled.
  EXPECT_EQ(ri.currentTargetConfig().m_colorEnableMask, 2);
  EXPECT_EQ(ri.currentTargetConfig().m_color[1].m_renderTarget, kept.target.get());
  ASSERT_EQ(m_renderer->setColorTarget(nullptr, 0), PE_NOERROR);
  ASSERT_EQ(m_renderer->setColorTarget(nullptr, 1), PE_NOERROR);
}

TEST_F(Targets, TheRenderThreadKeepsItsOwnConfigurationAndValidatesAtSceneBegin) {
  RecordingSink log;
  PRenderInterface& ri = PRenderInterface::GetInstance();
  Target big(64, 64, "RGBA8"), small(32, 32, "RGBA8");
  PRenderTargetAttachment a = big.at(), b = small.at();
  // The setters accept targets of unequal size; sizes are compared only when the render thread
  // begins the scene.
  ASSERT_EQ(m_renderer->setColorTarget(&a, 0), PE_NOERROR);
  ASSERT_EQ(m_renderer->setColorTarget(&b, 1), PE_NOERROR);
  // Success here means only that the command was recorded. The refusal shows later, in the log and
  // in isSceneOpen().
  ASSERT_EQ(m_renderer->beginScene(kClearColor), PE_NOERROR);
  run();
  EXPECT_EQ(ri.currentTargetConfig().m_colorEnableMask, 3);
  EXPECT_FALSE(ri.isSceneOpen());  // sizes differ: the scene did not begin
  EXPECT_GE(log.count("Width of targeted mip"), 1u);
  // Still needed although the render thread opened no scene: the recording side counts one as open
  // and would answer the next setter with PE_SET_ONCE.
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);

  ASSERT_EQ(m_renderer->setColorTarget(nullptr, 1), PE_NOERROR);  // a null attachment disables the slot
  gl.clear();
  ASSERT_EQ(m_renderer->beginScene(kClearColor), PE_NOERROR);
  run();
  EXPECT_EQ(ri.currentTargetConfig().m_colorEnableMask, 1);
  EXPECT_EQ(ri.boundTarget(1).m_target, nullptr);
  EXPECT_TRUE(ri.isSceneOpen());
  // 36064 is colour attachment 0 and 3553 a 2D texture. With one slot enabled, one draw buffer is
  // set and the colour clear reaches it.
  EXPECT_EQ(gl.count("FramebufferTexture2DEXT(36160,36064,3553,"), 1u);  // drawn into the target
  EXPECT_EQ(gl.count("DrawBuffersARB(1,"), 1u);
  EXPECT_EQ(gl.count("Clear(16384)"), 1u);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  ASSERT_EQ(m_renderer->setColorTarget(nullptr, 0), PE_NOERROR);
  // Runs the unbinding while big and small are still alive.
  run();
  EXPECT_FALSE(ri.isSceneOpen());
}

}  // namespace

namespace {

// A texture that goes before its target detaches it: the target names no
// texture afterwards (it would otherwise write into the freed texture when
// it goes itself). A copy of the texture carries the target pointer but does
// not detach the original's target.
TEST_F(Targets, ADestroyedTextureLeavesItsTarget) {
  auto texture = std::make_unique<PTexture2D>();
  texture->setDimensions(16, 16, PTextureFormatBase::FindByName("RGBA8"), 0);
  PRenderTarget target(texture.get());
  // Building the target links both ways: the texture points back at it and is flagged as a render
  // target.
  ASSERT_EQ(texture->m_renderTarget, &target);
  ASSERT_NE(texture->m_textureFlags & kTextureRenderTarget, 0);
  {
    // The copy dies at the end of this scope. Its destructor sees the same target pointer, yet
    // target.m_texture must still name the original afterwards.
    PTexture2D copy(*texture);
    EXPECT_EQ(copy.m_renderTarget, &target);
  }
  EXPECT_EQ(target.m_texture, texture.get());
  EXPECT_EQ(texture->m_renderTarget, &target);
  texture.reset();
  EXPECT_EQ(target.m_texture, nullptr);
  uint32_t w = 0, h = 0;
  // Without a texture there is no size to answer, so the call reports an error instead of reading
  // the freed one.
  EXPECT_EQ(target.getSize(w, h), PE_NOT_INITIALIZED);
}

}  // namespace
