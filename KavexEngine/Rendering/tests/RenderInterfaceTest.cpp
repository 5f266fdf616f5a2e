// GL call sequences of the render interface, seen through the recording GL
// table: binding caches, viewport and scissor caches, clears, render-state
// commands and pass-state groups.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"

namespace {

using Calls = std::vector<std::string>;

class GLCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.install();
    ri.resetForTesting();
    s_currentStateGL = PShaderPassStateGL();
    PRenderInterface::s_pointSizeRange[0] = 1.0f;
    PRenderInterface::s_pointSizeRange[1] = 64.0f;
    PRenderInterface::s_lineWidthRange[0] = 1.0f;
    PRenderInterface::s_lineWidthRange[1] = 8.0f;
    gl.clear();
  }
  PGLRecorder gl;
  PRenderInterface& ri = PRenderInterface::GetInstance();
};

TEST_F(GLCalls, BufferBindsGoThroughTheirCaches) {
  ri.bindVertexBuffer(7);
  ri.bindVertexBuffer(7);
  ri.bindIndexBuffer(7);
  ri.bindTextureUploadBuffer(9);
  ri.deleteTextureUploadBuffer(9);
  ri.bindTextureUploadBuffer(9);  // a recycled name is bound again
  EXPECT_EQ(gl.callsStartingWith("BindBuffer"),
            (Calls{"BindBuffer(34962,7)", "BindBuffer(34963,7)", "BindBuffer(35052,9)", "BindBuffer(35052,9)"}));
}

// The recording table's mappings are as large as the mapped buffer's store
// (a cluster's texture level or a long vertex block may pass 64 KB) and keep
// the store's bytes; a store of 0 bytes is refused, as GL refuses it. A
// buffer never given a store (tests that map names of their own) maps the
// one shared block of 64 KB.
TEST_F(GLCalls, MappingsHoldTheWholeStoreOfTheBoundBuffer) {
  const PGLDispatch& g = PGL::Get();
  const GLenum kArray = GL_ARRAY_BUFFER, kUnpack = GL_PIXEL_UNPACK_BUFFER;
  GLuint names[2] = {0, 0};
  g.GenBuffers(2, names);
  void* shared = g.MapBuffer(kArray, GL_WRITE_ONLY);  // nothing bound
  ASSERT_NE(shared, nullptr);
  g.BindBuffer(kArray, names[0]);
  EXPECT_EQ(g.MapBuffer(kArray, GL_WRITE_ONLY), shared) << "no store yet";
  g.BufferData(kArray, 0, nullptr, GL_STREAM_DRAW);
  EXPECT_EQ(g.MapBuffer(kArray, GL_WRITE_ONLY), nullptr) << "a store of 0 bytes";

  struct Store {
    GLenum target;
    GLuint name;
    size_t size;
  };
  for (const Store& store : {Store{kArray, names[0], 16}, Store{kArray, names[0], 300000},
                             Store{kUnpack, names[1], 65537}}) {
    g.BindBuffer(store.target, store.name);
    g.BufferData(store.target, GLsizeiptr(store.size), nullptr, GL_STREAM_DRAW);
    auto* bytes = static_cast<unsigned char*>(g.MapBuffer(store.target, GL_WRITE_ONLY));
    ASSERT_NE(bytes, nullptr) << store.size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 16, 0u);
    std::memset(bytes, 0x5A, store.size);  // every byte of the store is writable
    EXPECT_EQ(g.UnmapBuffer(store.target), GL_TRUE);
    // The store keeps what was written, as a later mapping sees it.
    bytes = static_cast<unsigned char*>(g.MapBuffer(store.target, GL_READ_ONLY));
    EXPECT_EQ(bytes[store.size - 1], 0x5A);
    g.UnmapBuffer(store.target);
  }
  // Each buffer its own store; data given with the store is mapped back.
  const unsigned char data[5] = {1, 2, 3, 4, 5};
  g.BindBuffer(kArray, names[0]);
  g.BufferData(kArray, sizeof data, data, GL_STATIC_DRAW);
  auto* mapped = static_cast<unsigned char*>(g.MapBuffer(kArray, GL_READ_ONLY));
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(std::memcmp(mapped, data, sizeof data), 0);
  EXPECT_NE(mapped, g.MapBuffer(kUnpack, GL_READ_ONLY));
  EXPECT_NE(mapped, shared);
  // A deleted buffer is unbound and its store gone.
  g.DeleteBuffers(1, &names[0]);
  EXPECT_EQ(g.MapBuffer(kArray, GL_WRITE_ONLY), shared);
  g.BindBuffer(kArray, names[0]);
  EXPECT_EQ(g.MapBuffer(kArray, GL_WRITE_ONLY), shared);
  g.DeleteBuffers(1, &names[1]);
}

TEST_F(GLCalls, ViewportAndScissorCaches) {
  ri.setViewport(0, 0, 64, 64);
  ri.setViewport(0, 0, 64, 64);
  EXPECT_EQ(gl.calls(), (Calls{"Viewport(0,0,64,64)", "Enable(3089)", "Scissor(0,0,64,64)"}));
  gl.clear();
  ri.setScissor(8, 8, 16, 16);
  ri.setScissor(8, 8, 16, 16);
  EXPECT_EQ(gl.calls(), (Calls{"Scissor(8,8,16,16)"}));  // the scissor test is not switched here
  gl.clear();
  ri.setViewport(8, 8, 16, 16);  // equals the cached scissor: no scissor call
  EXPECT_EQ(gl.calls(), (Calls{"Viewport(8,8,16,16)"}));
}

TEST_F(GLCalls, BackBufferSizeAnswersTheViewportWithAPaddedPitch) {
  struct Case {
    int32_t width;
    uint32_t pitch;
  };
  for (const Case& c : {Case{1, 4}, Case{4, 12}, Case{5, 16}, Case{64, 192}}) {
    ri.setViewport(0, 0, c.width, 2);
    uint32_t width, height, pitch;
    ri.getBackBufferSize(width, height, pitch);
    EXPECT_EQ(width, static_cast<uint32_t>(c.width));
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(pitch, c.pitch) << c.width;
  }
}

// The window's buffers are described as colour "RGBA8" and depth
// "DEPTH24S8" of the size set last; before that their format is "UNKNOWN".
TEST_F(GLCalls, BackBufferDescriptorsCarryTheirFormats) {
  ASSERT_EQ(RegisterTextureFormats(), PE_NOERROR);
  EXPECT_EQ(ri.getBackBufferColorDescriptor().getFormat(), PTextureFormatBase::FindByName("UNKNOWN"));
  EXPECT_EQ(ri.getBackBufferDepthDescriptor().m_width, 0u);
  ri.setBackBufferSize(640, 360);
  const PBackBufferDescriptor& color = ri.getBackBufferColorDescriptor();
  const PBackBufferDescriptor& depth = ri.getBackBufferDepthDescriptor();
  EXPECT_EQ(color.m_width, 640u);
  EXPECT_EQ(color.m_height, 360u);
  ASSERT_NE(color.getFormat(), nullptr);
  EXPECT_STREQ(color.getFormat()->m_name, "RGBA8");
  EXPECT_EQ(depth.m_width, 640u);
  EXPECT_EQ(depth.m_height, 360u);
  ASSERT_NE(depth.getFormat(), nullptr);
  EXPECT_STREQ(depth.getFormat()->m_name, "DEPTH24S8");
  EXPECT_EQ(ri.getBackBufferWidth(), 640u);
  UnregisterTextureFormats();
}

// Range mappings bind through the caches and go to the installed entry
// point with the caller's access bits; without one they answer null. The
// upload range orphans the buffer first and asks for 0x2A.
TEST_F(GLCalls, RangeMappingsUseTheInstalledEntryPoint) {
  EXPECT_EQ(ri.mapVertexBufferRange(3, 16, 32, 0x2A), nullptr);
  EXPECT_EQ(gl.callsStartingWith("BindBuffer"), (Calls{"BindBuffer(34962,3)"}));
  static std::vector<std::string> s_ranges;
  static unsigned char s_block[64];
  s_ranges.clear();
  ri.setMapBufferRangeEntry([](uint32_t target, intptr_t offset, intptr_t length, uint32_t access) -> void* {
    s_ranges.push_back(std::to_string(target) + "," + std::to_string(offset) + "," + std::to_string(length) + "," +
                       std::to_string(access));
    return s_block;
  });
  EXPECT_EQ(ri.mapVertexBufferRange(3, 16, 32, 0x29), s_block);
  EXPECT_EQ(ri.mapIndexBufferRange(4, 0, 8, 0x2B), s_block);
  gl.clear();
  EXPECT_EQ(ri.mapTextureUploadBufferRange(5, 64, 128), s_block);
  EXPECT_EQ(gl.calls(), (Calls{"BindBuffer(35052,5)", "BufferData(35052,128,null,35040)"}));
  EXPECT_EQ(s_ranges, (std::vector<std::string>{"34962,16,32,41", "34963,0,8,43", "35052,64,128,42"}));
  ri.setMapBufferRangeEntry(nullptr);

  // Ending a read mapping binds the pack buffer without the caches.
  gl.clear();
  uint32_t name = 6;
  ri.releaseTextureReadBuffer(name);
  EXPECT_EQ(name, 0u);
  EXPECT_EQ(gl.calls(), (Calls{"BindBuffer(35051,6)", "UnmapBuffer(35051)", "DeleteBuffers(1,ptr)"}));
}

TEST_F(GLCalls, ClearsForceAndRestoreTheWriteMasks) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool depthWrites;
    Calls expected;
  };
  const Case cases[] = {
      {"flag 4 alone clears nothing", 4, true, {"ClearColor(0.5,0.5,0.5,0.5)", "ClearDepth(1)", "Clear(0)"}},
      {"colour", kClearColor, true,
       {"ClearColor(0.5,0.5,0.5,0.5)", "ClearDepth(1)", "ColorMask(1,1,1,1)", "Clear(16384)", "ColorMask(1,1,1,1)"}},
      {"depth with depth writes off stays off", kClearDepth, false,
       {"ClearColor(0.5,0.5,0.5,0.5)", "ClearDepth(1)", "DepthMask(1)", "Clear(256)", "DepthMask(0)"}},
      {"stencil", kClearStencil, true, {"ClearColor(0.5,0.5,0.5,0.5)", "ClearDepth(1)", "Clear(1024)"}},
  };
  for (const Case& c : cases) {
    s_currentStateGL.m_flags = c.depthWrites ? 0x18F : 0x08F;
    gl.clear();
    ri.clear(c.flags);
    EXPECT_EQ(gl.calls(), c.expected) << c.name;
  }
}

TEST_F(GLCalls, RenderStateCommandsSendAndRecord) {
  struct Case {
    const char* name;
    PResult (*run)(PRenderInterface&);
    PResult result;
    Calls expected;
  };
  const Case cases[] = {
      {"blend on", [](PRenderInterface& r) { return r.setBlendFunc(true, 6, 7); }, 0,
       {"Enable(3042)", "BlendFunc(770,771)"}},
      {"blend separate", [](PRenderInterface& r) { return r.setBlendFuncSeparate(true, 6, 7, 1, 0); }, 0,
       {"Enable(3042)", "BlendFuncSeparate(770,771,1,0)"}},
      {"blend separate with equal colour and alpha factors",
       [](PRenderInterface& r) { return r.setBlendFuncSeparate(true, 6, 7, 6, 7); }, 0,
       {"Enable(3042)", "BlendFuncSeparate(770,771,770,771)"}},
      {"blend factor outside the table", [](PRenderInterface& r) { return r.setBlendFunc(true, 15, 0); }, 5, {}},
      {"cull mode 2: back faces, clockwise", [](PRenderInterface& r) { return r.setCullMode(2); }, 0,
       {"Enable(2884)", "CullFace(1029)", "FrontFace(2304)"}},
      {"cull mode 0", [](PRenderInterface& r) { return r.setCullMode(0); }, 0, {"Disable(2884)"}},
      {"depth test uses the engine's comparison order", [](PRenderInterface& r) { return r.setDepthTest(true, 2); },
       0, {"Enable(2929)", "DepthFunc(515)"}},
      {"point size 0 clamps to the range minimum", [](PRenderInterface& r) { return r.setPointSize(0.0f); }, 0,
       {"Disable(34370)", "PointSize(1)"}},
      {"line width clamps", [](PRenderInterface& r) { return r.setLineWidth(100.0f); }, 0, {"LineWidth(8)"}},
  };
  for (const Case& c : cases) {
    gl.clear();
    EXPECT_EQ(c.run(ri), c.result) << c.name;
    EXPECT_EQ(gl.calls(), c.expected) << c.name;
  }
}

TEST_F(GLCalls, BlendOffStillRecordsTheFactorsAndCullModeZeroKeepsTheFace) {
  ri.setCullMode(2);
  ri.setCullMode(0);
  EXPECT_EQ(s_currentStateGL.m_faceMode, 0);  // clockwise, from mode 2
  EXPECT_EQ(s_currentStateGL.m_flags & kFlagCull, 0u);
  ri.setBlendFunc(false, 6, 7);
  EXPECT_EQ(s_currentStateGL.m_blendSourceColor, GL_SRC_ALPHA);
  gl.clear();
  s_currentStateGL.apply(kStateBlend);
  EXPECT_EQ(gl.calls(), Calls{"Disable(3042)"});
}

TEST_F(GLCalls, StencilCommandsAreTwoSidedAndKeepTheSignOfTheReference) {
  PRenderCommandLayout::StencilSide front{2, static_cast<uint32_t>(-1), 0xF0, 0, 1, 2, 0x0F};
  PRenderCommandLayout::StencilSide back{7, 3, 0xFF, 3, 4, 5, 0xFF};
  ASSERT_EQ(ri.setStencil(true, front, back), PE_NOERROR);
  EXPECT_EQ(s_currentStateGL.m_stencilMode, 2);
  EXPECT_EQ(gl.calls(), (Calls{"Enable(2960)", "Enable(35088)", "ActiveStencilFaceEXT(1029)", "StencilOp(7682,7683,34055)",
                               "StencilMask(255)", "StencilFunc(519,3,255)", "ActiveStencilFaceEXT(1028)",
                               "StencilOp(7680,0,7681)", "StencilMask(15)", "StencilFunc(515,-1,240)"}));
}

TEST_F(GLCalls, DepthBoundsAreRecordedAndSentOnlyWhenTheDriverHasThem) {
  for (bool present : {false, true}) {
    PRenderInterface::s_depthBoundsTest = present;
    gl.clear();
    ri.setDepthBounds(true, 0.25f, 0.75f);
    EXPECT_EQ(gl.count("DepthBoundsEXT(0.25,0.75)"), present ? 1u : 0u);
    EXPECT_FLOAT_EQ(s_depthBoundsGL.m_maximum, 0.75f);
  }
  PRenderInterface::s_depthBoundsTest = false;
}

TEST_F(GLCalls, PassGroupsAreSentWithoutComparingAndRestoredFromTheCommandedState) {
  PShaderPassBindingState binding;
  PShaderPassStateGL blendAndOffset;
  blendAndOffset.m_importantState = kStateBlend | kStatePolygonOffset;
  blendAndOffset.m_flags |= kFlagBlend | kFlagPolygonOffset;
  PShaderPassStateGL nothing;

  bindPassState(binding, blendAndOffset);
  bindPassState(binding, blendAndOffset);  // the same pass again: sent again
  EXPECT_EQ(gl.calls(), (Calls{"Enable(3042)", "BlendFunc(1,0)", "Enable(32823)", "PolygonOffset(0,0)", "Enable(3042)",
                               "BlendFunc(1,0)", "Enable(32823)", "PolygonOffset(0,0)"}));
  gl.clear();
  bindPassState(binding, nothing);  // restores both groups, sends none of its own
  EXPECT_EQ(gl.calls(), (Calls{"Disable(3042)", "Disable(32823)"}));
  EXPECT_EQ(binding.m_overrideMask, 0u);
  gl.clear();
  restorePassState(binding);
  EXPECT_TRUE(gl.calls().empty());
}

TEST_F(GLCalls, InitializeWithoutAWindowMakesNoContextCurrent) {
  gl.setExtensions("GL_ARB_x GL_ATI_texture_float");
  ASSERT_EQ(ri.initialize(nullptr), PE_NOERROR);
  EXPECT_TRUE(PRenderInterface::s_floatTextures);
  EXPECT_EQ(gl.count("GenFramebuffersEXT"), 3u);
  EXPECT_EQ(gl.count("BufferData(34962,1048576,null,35040)"), 2u);
  EXPECT_EQ(gl.count("BufferData(34962,262160,null,35040)"), 2u);  // index storage through the array target
  EXPECT_EQ(gl.count("PixelStorei(3333,1)"), 1u);
  EXPECT_EQ(ri.getWindow().m_view, nullptr);
  { PRenderInterfaceLock lock; }  // nothing to make current: no crash, no GL
  EXPECT_FLOAT_EQ(ri.getClearColor()[2], 0.8f);
  EXPECT_NE(ri.getCgContext(), nullptr);
  gl.clear();
  ri.terminate();
  EXPECT_EQ(gl.count("DeleteBuffers(2"), 2u);
  EXPECT_EQ(ri.getCgContext(), nullptr);  // a later initialize makes a new context
  ASSERT_EQ(ri.initialize(nullptr), PE_NOERROR);
  EXPECT_NE(ri.getCgContext(), nullptr);
  ri.terminate();
}

}  // namespace
