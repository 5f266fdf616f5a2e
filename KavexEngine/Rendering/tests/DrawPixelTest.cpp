// Draw records executed by the render thread on a real window (Xvfb, Mesa):
// a quad from GL vertex and index blocks through a GLSL program pair, its
// colour a uniform of the material set; read back before presenting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PCgProgramGL.h"
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "kxrendertest/WindowFixture.h"

namespace {

// The viewport and the read-back buffer both use this size, the latter 64 * 64 * 3 = 12288 bytes.
// The pixel coordinates checked in the test are worked out for 64 and have to be recomputed if it
// changes.
constexpr int kSize = 64;

const char* kVertex = R"(
attribute vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";
const char* kFragment = R"(
uniform vec4 materialColor;
void main() { gl_FragColor = materialColor; }
)";

// One pass: a vertex program with one stream, a fragment program with one
// colour uniform read from the material set (set 1).
struct QuadPass {
  // Fills in texts, names and slot counts but creates no Cg program; that waits for the first
  // bind, where a Cg context is at hand. The sources point at this object's own string members, so
  // a QuadPass must stay where it was built.
  QuadPass() {
    vertexCode = kVertex;
    fragmentCode = kFragment;
    vertexSource.m_code = &vertexCode;
    fragmentSource.m_code = &fragmentCode;
    vertexNames.m_streamDefinitions.add("position");
    PShaderParameterDefinitionGL colour;
    colour.m_parameterType = 7;
    colour.m_name = "materialColor";
    fragmentNames.m_parameterDefinitions.add(colour);
    // The slot counts repeat what was named above: one stream for the vertex program, one
    // parameter for the fragment program. Adding a name means raising the count as well.
    vertex.m_streamsAndParameters.resize(PCgBindingGL::RequiredSlots(1, 0));
    fragment.m_streamsAndParameters.resize(PCgBindingGL::RequiredSlots(0, 1));
    // Offset 0 puts the stream record at the very start of its parameter set, which lets the test
    // pass a bare record as set 3.
    streamLocation.m_offset = 0;
  }
  PString vertexCode, fragmentCode;
  PShaderSource vertexSource, fragmentSource;
  PShaderProgramParamsAndStreamsGL vertexNames, fragmentNames;
  PCgBindingVpGL vertex;
  PCgBindingFpGL fragment;
  PShaderParameterCaptureBufferLocation streamLocation;
};
// The pass operations capture nothing, so they reach the current pass through this pointer. It has
// to be set for as long as kQuadPasses is installed.
QuadPass* g_pass = nullptr;

// The entries are positional and must keep the order of PDrawPassOperations; steps this pass has
// no use for are empty functions rather than gaps.
const PDrawPassOperations kQuadPasses = {
    [](const PShaderPassGL*, PShaderPassBindingState& state) {
      CGcontext context = state.m_renderInterface->getCgContext();
      // The first bind creates each program and later binds find m_program set and reuse it.
      if (!g_pass->vertex.m_program) g_pass->vertex.create(context, g_pass->vertexNames, g_pass->vertexSource, 1);
      if (!g_pass->fragment.m_program)
        g_pass->fragment.create(context, g_pass->fragmentNames, g_pass->fragmentSource, 2);
      g_pass->vertex.bindProgram();
      g_pass->fragment.bindProgram();
    },
    [](const PShaderPassGL*, PShaderPassBindingState&) {
      // Both bindings are handled through their base class, as unbinding needs only the profile.
      for (PCgBindingGL* binding : {static_cast<PCgBindingGL*>(&g_pass->vertex), static_cast<PCgBindingGL*>(&g_pass->fragment)}) {
        cgGLUnbindProgram(binding->m_profile);
        cgGLDisableProfile(binding->m_profile);
      }
    },
    [](const PShaderPassGL*, PShaderPassBindingState& state) { bindPassState(state, PShaderPassStateGL()); },
    [](const PShaderPassGL*, PShaderPassBindingState&, void* const* sets, uint32_t set) {
      // Sets other than 1 are ignored, and a missing material set leaves the uniform as it was.
      if (set != 1 || !sets[1]) return;
      cgGLSetParameter4fv(g_pass->fragment.m_uniformCursor->m_parameter, static_cast<const float*>(sets[1]));
      // Sends values Cg may still be holding back, so that the draw sees the new colour.
      cgUpdateProgramParameters(g_pass->fragment.m_program);
    },
    [](const PShaderPassGL*, PShaderPassBindingState&, void* const*, uint32_t) {},
    [](const PShaderPassGL*, PShaderPassBindingState&, void* const*, uint32_t) {},
    [](const PShaderPassGL*, PShaderPassBindingState& state, void* const* sets) {
      // The stream count of 1 must match the one given to disableStreams below.
      g_pass->vertex.enableStreams(*state.m_renderInterface, &g_pass->streamLocation, 1, sets[3]);
    },
    [](const PShaderPassGL*, PShaderPassBindingState& state, void* const*) {
      g_pass->vertex.disableStreams(*state.m_renderInterface, 1);
    },
    nullptr,
};

class DrawPixels : public WindowFixture {
 protected:
  DrawPixels() : WindowFixture("draws", kSize) {}
  void SetUp() override {
    WindowFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is checked here
    // before a pass is installed on a window that did not come up.
    if (HasFatalFailure()) return;
    m_pass = std::make_unique<QuadPass>();
    g_pass = m_pass.get();
    SetDrawPassOperations(&kQuadPasses);
  }
  // The operations are removed first so that no draw can enter them, then the pass is destroyed
  // under the render interface lock, and only then is the global cleared.
  void releaseGLObjects() override {
    SetDrawPassOperations(nullptr);
    {
      PRenderInterfaceLock lock;
      m_pass.reset();
    }
    g_pass = nullptr;
  }
  std::unique_ptr<QuadPass> m_pass;
};

TEST_F(DrawPixels, AnIndexedQuadFromGLBlocksReachesTheWindow) {
  // Pixels 16-47 of 64: -0.5 to 0.5 in clip space.
  const float vertices[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  // Two triangles sharing the edge between vertices 1 and 2.
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  PDataBlockGL vertexBlock;
  // 8 bytes for each of 4 vertices in one stream make 32 bytes, the size of the array above.
  ASSERT_EQ(vertexBlock.setLayout(8, 4, 1), PE_NOERROR);
  vertexBlock.m_dataSize = sizeof vertices;
  vertexBlock.m_streams[0].m_type = 1;  // two floats
  PIndexDataBlockGL indexBlock;
  indexBlock.m_dataSize = sizeof indices;
  indexBlock.m_elementCount = 6;
  // These bounds must cover the values in the index array, here 0 to 3, because indexed draws hand
  // them on as the vertex range.
  indexBlock.m_minimumIndex = 0;
  indexBlock.m_maximumIndex = 3;
  indexBlock.m_type = 12;  // 16-bit
  PShaderParameterCaptureBufferStream segment{};
  segment.m_dataBlock = &vertexBlock;
  segment.m_vertexStream = &vertexBlock.m_streams[0];
  alignas(16) float material[4] = {1.0f, 0.5f, 1.0f, 1.0f};

  PRenderer& r = *m_renderer;
  ASSERT_EQ(r.createVertexBuffers(&vertexBlock), PE_NOERROR);
  ASSERT_EQ(r.createIndexBuffers(&indexBlock), PE_NOERROR);
  ASSERT_EQ(r.uploadVertexData(&vertexBlock, vertices, sizeof vertices), PE_NOERROR);
  ASSERT_EQ(r.uploadIndexData(&indexBlock, indices, sizeof indices), PE_NOERROR);
  ASSERT_EQ(r.setViewport(0, 0, kSize, kSize), PE_NOERROR);
  ASSERT_EQ(r.setClearColorPacked(0xFF202020u), PE_NOERROR);
  ASSERT_EQ(r.beginScene(kClearColor | kClearDepth), PE_NOERROR);
  PRenderCommand* record = nullptr;
  ASSERT_EQ(r.allocateRawCommand(&record), PE_NOERROR);
  auto& draw = record->as<PRenderCommandLayout::Draw>();
  // Resets the whole record first, so that fields not set below hold defaults; the type has to be
  // written after this, or it would be overwritten.
  draw = PRenderCommandLayout::Draw{};
  draw.m_type = CMD_DRAW;
  draw.m_primitiveType = 2;
  draw.m_indexBlock = &indexBlock;
  draw.m_elementCount = 6;
  // The set numbers are a contract with kQuadPasses: it reads the colour from set 1 and the vertex
  // stream from set 3. Both objects are locals and must live until run() has returned.
  draw.m_parameterSets[1] = material;
  draw.m_parameterSets[3] = &segment;
  // The record is filled by hand, so the busy count is raised by hand too; the check for 0 at the
  // end shows that executing the draw gave it back.
  indexBlock.m_buffers[0].addBusy(1);
  // The fill value differs from the background and from the quad, so a read-back that never
  // happened cannot pass.
  std::vector<unsigned char> rgb(kSize * kSize * 3, 0xEE);
  ASSERT_EQ(r.readPixels(rgb.data()), PE_NOERROR);
  ASSERT_EQ(r.endScene(), PE_NOERROR);
  ASSERT_EQ(r.swapBuffers(), PE_NOERROR);
  run();

  // The quad's upper edge falls at (0.5 + 1) * 32 = 48, so pixel 48 is the first one outside it.
  EXPECT_EQ(At(rgb, 4, 4), 0x202020u);
  EXPECT_EQ(At(rgb, 48, 48), 0x202020u);
  // Two opposite corner pixels of the quad and one point inside it with unequal coordinates.
  for (const auto& [x, y] : {std::pair{16, 16}, std::pair{47, 47}, std::pair{30, 40}}) {
    SCOPED_TRACE(x);
    const uint32_t pixel = At(rgb, x, y);
    EXPECT_EQ(pixel >> 16, 0xFFu);
    // 0.5 * 255 is 127.5, which may be stored as 127 or 128.
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 128, 1);
    EXPECT_EQ(pixel & 0xFF, 0xFFu);
  }
  EXPECT_EQ(indexBlock.m_buffers[0].m_busyCount, 0);
  // The buffers are released on this thread under the lock, while the fixture's window still
  // exists.
  PRenderInterfaceLock lock;
  vertexBlock.releaseBuffers();
  indexBlock.releaseBuffers();
}

}  // namespace
