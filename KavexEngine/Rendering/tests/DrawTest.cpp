// Draw operations of the render interface and vertex-stream binding, seen
// through the recording GL table and the recording program layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PCgProgramGL.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PShaderParameter.h"

namespace {

using Calls = std::vector<std::string>;

// Streams whose render data type is this marker count as per-instance.
const PRenderDataType* const kInstanceType = reinterpret_cast<const PRenderDataType*>(0x1000);
// Compares the address only, so the marker never has to be a real object.
bool MarkedPerInstance(const PVertexStream& stream) { return stream.m_renderDataType == kInstanceType; }

// Each attribute enters the sum, so none of them is unreferenced in the program.
const char* kProgram = R"(
attribute vec4 position;
attribute vec4 colour;
attribute vec4 offsetA;
attribute vec4 offsetB;
void main() { gl_Position = position + offsetA + offsetB + colour; }
)";

// The render interface is a singleton and the cached GL state a global, so both are put back to
// their start before each test; otherwise values left by one test could suppress calls that the
// next one expects to see.
class Draws : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.install();
    ri.resetForTesting();
    s_currentStateGL = PShaderPassStateGL();
    PRenderInterface::SetPerInstanceTest(MarkedPerInstance);
    context = cgCreateContext();
    program = cgCreateProgram(context, CG_SOURCE, kProgram, CG_PROFILE_ARBVP1, "main", nullptr);
    ASSERT_NE(program, nullptr);
    // Drops the calls made while setting up, so that the tests count only their own.
    gl.clear();
    cg.clear();
  }
  // The program goes before its context, because destroying a Cg context also destroys the
  // programs in it.
  void TearDown() override {
    PRenderInterface::SetPerInstanceTest(nullptr);
    cgDestroyProgram(program);
    cgDestroyContext(context);
  }
  // An index block with one created ring entry named 5.
  static void MakeIndexBlock(PIndexDataBlockGL& block, uint32_t minimum, uint32_t maximum, uint8_t type) {
    block.m_buffers[0].m_glBuffer = 5;
    // Together with the buffer name this makes the block count as created; a block without them is
    // refused by drawIndexed.
    block.m_stateFlags = 1;
    block.m_minimumIndex = minimum;
    block.m_maximumIndex = maximum;
    block.m_type = type;
    // The recorder prints pointers as "ptr", so this offset does not show up in the expected call
    // texts.
    block.offsetInIndexBuffer() = 32;
  }
  CGparameter parameter(const char* name) { return cgGetNamedParameter(program, name); }

  PGLRecorder gl;
  kxcg::CgRecorder cg;
  PRenderInterface& ri = PRenderInterface::GetInstance();
  CGcontext context = nullptr;
  CGprogram program = nullptr;
};

TEST_F(Draws, IndexedDrawsPickTheirCallAndIndexType) {
  struct Case {
    uint32_t minimum, maximum;
    uint8_t type;
    const char* call;
  };
  // Each row draws 6 elements of primitive type 2, recorded as mode 4. The block's bounds 0 and 3
  // reappear as the second and third arguments of the range call.
  const Case cases[] = {
      {3, 3, 8, "DrawElements(4,6,5125,ptr)"},                 // equal bounds: no range
      {0, 3, 16, "DrawRangeElements(4,0,3,6,5121,ptr)"},       // 8-bit indices
      {0, 3, 12, "DrawRangeElements(4,0,3,6,5123,ptr)"},       // any other code: 16-bit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    PIndexDataBlockGL block;
    MakeIndexBlock(block, c.minimum, c.maximum, c.type);
    gl.clear();
    EXPECT_TRUE(ri.drawIndexed(2, 6, block, 0));
    // The whole list is compared, so an extra or reordered GL call fails too.
    EXPECT_EQ(gl.calls(), (Calls{"BindBuffer(34963,5)", c.call, "GetError()"}));
    // Every case uses buffer name 5. Without this unbind the cached binding would still match and
    // the next case would record no BindBuffer.
    ri.bindIndexBuffer(0);
  }
  // No GL buffers yet, or a primitive type above 5: nothing at all.
  PIndexDataBlockGL uncreated;
  PIndexDataBlockGL block;
  MakeIndexBlock(block, 0, 3, 8);
  gl.clear();
  EXPECT_FALSE(ri.drawIndexed(2, 6, uncreated, 0));
  // The block is a valid one here, so only the primitive type can be the reason for the refusal.
  EXPECT_FALSE(ri.drawIndexed(6, 6, block, 0));
  EXPECT_FALSE(ri.drawArrays(7, 0, 3));
  EXPECT_TRUE(gl.calls().empty());
}

// Two per-instance streams are read from one buffer: the first to be enabled maps it, the second
// borrows that mapping, and each instance then gets its values as program constants before its own
// draw call.
TEST_F(Draws, PerInstanceStreamsShareOneMappingAndFeedEachInstance) {
  PDataBlockGL block;
  block.m_buffers[0].m_glBuffer = 9;
  block.m_stateFlags = 1;
  block.m_stride = 32;
  block.offsetInVertexBuffer() = 64;
  PVertexStream first, second;
  first.m_renderDataType = second.m_renderDataType = kInstanceType;
  first.m_type = second.m_type = 3;
  // With the block's offset of 64 the second stream starts at byte 64 + 16 = 80 of the mapping.
  second.m_offset = 16;
  PShaderParameterCaptureBufferStream a{};
  a.m_dataBlock = &block;
  a.m_vertexStream = &first;
  // The copy keeps the same data block, which is what lets the two records share a mapping.
  PShaderParameterCaptureBufferStream b = a;
  b.m_vertexStream = &second;

  ri.enableCgStream(parameter("offsetA"), a);
  ri.enableCgStream(parameter("offsetB"), b);
  EXPECT_EQ(gl.count("MapBuffer("), 1u);
  EXPECT_EQ(cg.count("cgGLEnableClientState"), 0u);  // constants, not arrays
  ASSERT_EQ(ri.getInstancingList().usedCount(), 2u);
  // The list hands out the newest record first, so this is offsetB and its m_next is offsetA.
  const PCgInstancingInfoGL* newest = ri.getInstancingList().used();
  EXPECT_EQ(newest->m_ownedBuffer, 0u);  // shares the first record's mapping
  EXPECT_EQ(newest->m_offset, 80u);
  EXPECT_EQ(newest->m_next->m_ownedBuffer, 9u);

  PIndexDataBlockGL indices;
  MakeIndexBlock(indices, 0, 3, 8);
  gl.clear();
  cg.clear();
  EXPECT_TRUE(ri.drawIndexedInstanced(2, 6, indices, 0, 3));
  // 2 streams times 3 instances give 6 constants, against one draw call for each instance.
  EXPECT_EQ(cg.count("cgGLSetParameter4fv"), 6u);
  EXPECT_EQ(gl.count("DrawRangeElements("), 3u);
  // Each record advanced by its stride per instance.
  EXPECT_EQ(newest->m_cursor, newest->m_mappedBase + 80 + 3 * 32);

  gl.clear();
  EXPECT_TRUE(ri.drawArraysInstanced(2, 0, 3, 0));  // no instances: nothing drawn
  EXPECT_EQ(gl.count("DrawArrays("), 0u);

  // The owner of the mapping is disabled first while the borrower is still listed; over both calls
  // the buffer must be unmapped exactly once.
  ri.disableCgStream(parameter("offsetA"));
  ri.disableCgStream(parameter("offsetB"));
  EXPECT_EQ(gl.count("UnmapBuffer("), 1u);
  EXPECT_EQ(ri.getInstancingList().usedCount(), 0u);
  // No client state was enabled for these streams, so none may be disabled.
  EXPECT_EQ(cg.count("cgGLDisableClientState"), 0u);
}

TEST_F(Draws, TheSeventeenthPerInstanceStreamIsRefused) {
  PDataBlockGL block;
  block.m_stateFlags = 1;
  PVertexStream stream;
  stream.m_renderDataType = kInstanceType;
  PShaderParameterCaptureBufferStream record{};
  record.m_dataBlock = &block;
  record.m_vertexStream = &stream;
  // The records come from a fixed number of slots. Once they are used up a further request is
  // dropped, and the count stays at kRecordCount.
  for (int i = 0; i < 17; ++i) ri.enableCgStream(parameter("offsetA"), record);
  EXPECT_EQ(ri.getInstancingList().usedCount(), PCgInstancingInfoGLList::kRecordCount);
  // All the records belong to the same parameter, so a single disable frees every one of them.
  ri.disableCgStream(parameter("offsetA"));
  EXPECT_EQ(ri.getInstancingList().usedCount(), 0u);
}

TEST_F(Draws, VertexStreamsBindThroughTheCacheWithTheirFormat) {
  PDataBlockGL block;
  block.m_buffers[0].m_glBuffer = 4;
  block.m_stateFlags = 1;
  block.m_stride = 24;
  block.offsetInVertexBuffer() = 256;
  struct Case {
    uint8_t type;
    uint32_t offset;
    const char* pointer;  // components, GL type, stride
  };
  // The stride is 24 in every row because it comes from the block and not from the stream's type.
  // The stream offset is not part of the recorded text.
  const Case cases[] = {{2, 0, "cgGLSetParameterPointer(position,3,5126,24)"},
                        {19, 12, "cgGLSetParameterPointer(position,4,5121,24)"},
                        {41, 16, "cgGLSetParameterPointer(position,2,5122,24)"},
                        {9, 0, "cgGLSetParameterPointer(position,2,5124,24)"},    // 8-11: int
                        {21, 0, "cgGLSetParameterPointer(position,2,5122,24)"},   // 20-23: short
                        {45, 0, "cgGLSetParameterPointer(position,2,5121,24)"},   // 44-47: unsigned byte
                        {50, 0, "cgGLSetParameterPointer(position,1,5124,24)"},   // 50: one int
                        {49, 0, "cgGLSetParameterPointer(position,16,5126,24)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    PVertexStream stream;
    stream.m_type = c.type;
    stream.m_offset = c.offset;
    PShaderParameterCaptureBufferStream record{};
    record.m_dataBlock = &block;
    record.m_vertexStream = &stream;
    // Only the Cg calls are cleared in each round; the GL calls pile up for the check after the
    // loop.
    cg.clear();
    ri.enableCgStream(parameter("position"), record);
    EXPECT_EQ(cg.count(c.pointer), 1u);
    EXPECT_EQ(cg.count("cgGLEnableClientState(position)"), 1u);
  }
  // Eight streams from buffer 4 lead to a single bind, as the cache skips the other seven.
  EXPECT_EQ(gl.callsStartingWith("BindBuffer"), (Calls{"BindBuffer(34962,4)"}));
  cg.clear();
  ri.disableCgStream(parameter("position"));
  EXPECT_EQ(cg.count("cgGLDisableClientState(position)"), 1u);
}

TEST_F(Draws, SolidImmediateDrawsBlendOnlyTranslucentColours) {
  const float vertices[12] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1};
  // Indices 0 to 2 with a count of 3 reappear in the range call expected below.
  const uint32_t indices[3] = {0, 2, 1};
  // Blending on with separate factors, depth writes on.
  ri.setBlendFuncSeparate(true, 4, 5, 1, 0);
  ri.setDepthWrite(true);
  // Kept for comparison, since a solid draw may change the state only for its own duration.
  const uint32_t flags = s_currentStateGL.m_flags;

  gl.clear();
  const float opaque[4] = {1, 0, 0, 1};
  // With alpha 1 neither blending nor depth writes are touched, and without indices the vertices
  // are drawn in order.
  EXPECT_EQ(ri.drawImmediateSolid(2, vertices, opaque, nullptr, 3, nullptr), PE_NOERROR);
  EXPECT_EQ(gl.count("BlendFunc"), 0u);
  EXPECT_EQ(gl.count("DepthMask"), 0u);
  EXPECT_EQ(gl.count("DrawArrays(4,0,3)"), 1u);

  gl.clear();
  const float translucent[4] = {1, 0, 0, 0.5f};
  EXPECT_EQ(ri.drawImmediateSolid(2, vertices, translucent, indices, 3, nullptr), PE_NOERROR);
  // The exact list shows both halves: the draw sets its own blend function, then puts back the
  // separate factors chosen above.
  EXPECT_EQ(gl.callsStartingWith("Blend"),
            (Calls{"BlendFunc(770,771)", "BlendFuncSeparate(774,775,1,0)"}));  // as set before
  // Depth writes are off during the translucent draw and come back because they were on before it.
  EXPECT_EQ(gl.callsStartingWith("DepthMask"), (Calls{"DepthMask(0)", "DepthMask(1)"}));
  EXPECT_EQ(gl.count("DrawRangeElements(4,0,2,3,5125,ptr)"), 1u);
  EXPECT_EQ(gl.count("Enable(3042)"), 0u);  // blending was already on
  EXPECT_EQ(s_currentStateGL.m_flags, flags);

  // Missing vertices are reported as an error.
  EXPECT_EQ(ri.drawImmediate(2, nullptr, nullptr, nullptr, 3, nullptr), PE_NULL_POINTER);
}

TEST_F(Draws, DebugTextureDrawsRestoreDepthTestAndCulling) {
  // State is set on purpose before the draw, so that a draw which fails to put it back is noticed.
  ri.setDepthTest(true, 3);
  ri.setCullMode(2);  // clockwise front faces
  const uint32_t flags = s_currentStateGL.m_flags;
  PTexture2D texture;  // no format: no GL texture is created
  gl.clear();
  EXPECT_EQ(ri.drawDebugTexture(&texture, 0.5f, 0.5f, 1.0f, 1.0f, nullptr), PE_NOERROR);
  EXPECT_EQ(gl.count("DrawArrays(5,0,4)"), 1u);
  EXPECT_EQ(gl.count("GenTextures"), 0u);
  EXPECT_EQ(s_currentStateGL.m_flags, flags);
  EXPECT_EQ(s_currentStateGL.m_depthTestFunc, 3u);
  // The front face is the last state to be put back.
  EXPECT_EQ(gl.calls().back(), "FrontFace(2304)");

  PTextureCubeMap cube;
  gl.clear();
  EXPECT_EQ(ri.drawDebugCubeMap(&cube, 0, 0, 1, 1, nullptr), PE_NOERROR);
  // 24 vertices are four for each of the six faces of the cube.
  EXPECT_EQ(gl.count("DrawArrays(7,0,24)"), 1u);
  EXPECT_EQ(s_currentStateGL.m_flags, flags);
}

}  // namespace
