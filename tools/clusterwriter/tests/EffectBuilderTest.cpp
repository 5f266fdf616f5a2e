// Effects made by the effect builder: layouts and tables, then the pass
// binding order of draws on the recording GL and program layers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PShaderPassUpload.h"
#include "clusterwriter/EffectBuilder.h"

namespace {

using Calls = std::vector<std::string>;

// The shader declares three elements of offsets but reads element 0 alone, while the tests expect
// the full array to be laid out and uploaded.
const char* kVertex = R"(
attribute vec2 position;
uniform vec4 offsets[3];
uniform vec4 scale;
void main() { gl_Position = vec4(position * scale.xy + offsets[0].xy, 0.0, 1.0); }
)";
const char* kFragment = R"(
uniform vec4 tint;
uniform sampler2D gradient;
void main() { gl_FragColor = tint * texture2D(gradient, vec2(0.5)); }
)";

// In a parameter the number after the data type is the element count, 0 for a plain value, and the
// one after it is the set. The list deliberately mixes the sets: scale (set 3) stands before
// offsets (set 1), so tests that find offsets first in the tables see an order by set, not by
// declaration. Tests that damage parameters[0] rely on scale staying first.
kxcw::EffectPassDesc QuadPass(const char* type) {
  kxcw::EffectPassDesc pass;
  pass.passType = type;
  pass.vertexSource = kVertex;
  pass.fragmentSource = kFragment;
  pass.streams = {{"position", 1}};
  pass.parameters = {
      {"scale", 64, 3, 0, 3, kxcw::Stage::Vertex},
      {"tint", 64, 3, 0, 1, kxcw::Stage::Fragment},
      {"gradient", 66, 52, 0, 1, kxcw::Stage::Fragment},
      {"offsets", 64, 3, 3, 1, kxcw::Stage::Vertex},
  };
  return pass;
}

// The example of tools/clusterwriter/README.md, line for line between the
// marks (tools_readme_examples_test compares the two): it builds an effect of
// one variant and one pass with the shader's parameter and the material's.
TEST(EffectBuilder, TheReadmeExampleBuildsItsEffect) {
  // README example: begin
  kxcw::EffectPassDesc pass;
  pass.passType = "KV_BlendNormal";
  pass.vertexSource = "attribute vec2 position; uniform vec4 scale;\n"
                      "void main() { gl_Position = vec4(position * scale.xy, 0.0, 1.0); }";
  pass.fragmentSource = "uniform vec4 tint; void main() { gl_FragColor = tint; }";
  pass.streams = {{"position", PTYPEID_FLOAT32X2}};
  pass.parameters = {{"scale", PSPT_CONSTANT, PTYPEID_FLOAT32X4, 0, 3, kxcw::Stage::Vertex},
                     {"tint", PSPT_CONSTANT, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Fragment}};
  kxcw::EffectDesc desc;
  desc.variants.push_back({{}, {pass}});
  std::string error;
  std::unique_ptr<kxcw::BuiltEffect> effect = kxcw::BuildEffect(desc, error);
  // README example: end
  ASSERT_NE(effect, nullptr) << error;
  // The sets decide the two lookups below: tint is in set 1 and so belongs to the material, scale
  // is in set 3 and is not found there.
  ASSERT_EQ(effect->variants.size(), 1u);
  EXPECT_NE(kxcw::FindMaterialParameter(*effect->variants[0], "tint"), nullptr);
  EXPECT_EQ(kxcw::FindMaterialParameter(*effect->variants[0], "scale"), nullptr);  // the shader's own
}

// Follows one built effect from the outside in: the variant's material buffer, the shader's own
// buffer, the location tables of the pass, then its vertex program. The second half feeds
// descriptions with one fault at a time and expects no effect back.
TEST(EffectBuilder, LaysOutBuffersAndFillsTheTables) {
  kxcw::EffectDesc desc;
  desc.file = "quad.fx";
  desc.variants.push_back({{{"Blend", "Normal"}}, {QuadPass("Opaque")}});
  std::string error;
  auto built = kxcw::BuildEffect(desc, error);
  ASSERT_NE(built, nullptr) << error;
  PEffectVariant& variant = *built->variants[0];
  // The effect's array holds the address of the variant that the built object keeps, so nothing
  // reached through the effect may be used after the built object is gone.
  EXPECT_EQ(built->effect.m_effectVariants[0], &variant);
  EXPECT_EQ(built->effect.findContextVariantIndex(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_STREQ(variant.m_switches[0].m_value.c_str(), "Normal");

  // Material: tint, gradient, offsets after the header; the size a multiple of 16.
  ASSERT_EQ(variant.m_tweakableShaderParameterDefinitions.getCount(), 3u);
  EXPECT_EQ(variant.m_tweakableParameterBufferSize % 16, 0);
  for (const PShaderParameterDefinition& d : variant.m_tweakableShaderParameterDefinitions) {
    // Offsets count from the start of the buffer, header included. One below the header's size
    // would let a value overwrite the header, and one whose end passes the buffer size would write
    // beyond the allocation.
    EXPECT_GE(d.m_bufferLoc.m_offset, sizeof(PParameterBuffer)) << d.m_name.c_str();
    EXPECT_LE(d.m_bufferLoc.m_offset + d.size(), variant.m_tweakableParameterBufferSize) << d.m_name.c_str();
  }
  // Three elements of four 4-byte floats: 3 * 16 = 48 bytes.
  EXPECT_EQ(kxcw::FindMaterialParameter(variant, "offsets")->size(), 48u);
  EXPECT_EQ(kxcw::FindMaterialParameter(variant, "scale"), nullptr);  // the shader's own

  // The pass type is looked up by name on the next line, so the built-in types are registered
  // first.
  PSceneRenderPassType::RegisterBuiltInTypes();
  const PSceneRenderPass* scenePass = variant.getSceneRenderPass(PSceneRenderPassType::Find("Opaque"));
  ASSERT_NE(scenePass, nullptr);
  const PShader& shader = scenePass->m_shaders[0];
  const PShaderPass& pass = shader.m_passes[0];
  // The shader's own buffer holds the header, then one capture record for the single stream, then
  // scale. The record therefore starts exactly at the header's size.
  EXPECT_EQ(pass.m_streamLocations[0].m_offset, sizeof(PParameterBuffer));
  EXPECT_EQ(shader.m_streamDefinitionsForPasses[0].m_renderType, &PRenderDataType::s_vertex);
  // Adding 15 and masking off the low four bits rounds up to the next multiple of 16: a sum of 40
  // would give 55 & ~15 = 48, and a sum of 48 would stay 48.
  EXPECT_EQ(shader.m_parameterDefinitionsForPasses[0].m_bufferLoc.m_offset,
            (sizeof(PParameterBuffer) + sizeof(PShaderParameterCaptureBufferStream) + 15) & ~size_t(15));

  // Vertex uniforms: set 1 (offsets) then set 3 (scale), each one range.
  const PShaderPassParameterLocationTypes& vu = pass.m_vertexParameterLocation;
  // Start and count are indexed by set and select a range of m_parameterLocations. Offsets takes
  // entry 0 for set 1, and scale takes entry 1 for set 3, so the start of set 3 equals the number
  // of entries before it.
  EXPECT_EQ(vu.m_parameterStart[1], 0);
  EXPECT_EQ(vu.m_parameterCount[1], 1);
  EXPECT_EQ(vu.m_parameterStart[3], 1);
  EXPECT_EQ(vu.m_parameterCount[3], 1);
  // Locations of different sets are offsets into different buffers: set 1 into the material's, set
  // 3 into the shader's own. The two numbers can't be compared with each other.
  EXPECT_EQ(vu.m_parameterLocations[0].m_offset, kxcw::FindMaterialParameter(variant, "offsets")->m_bufferLoc.m_offset);
  EXPECT_EQ(vu.m_parameterLocations[1].m_offset, shader.m_parameterDefinitionsForPasses[0].m_bufferLoc.m_offset);
  // Textures have a table of their own. That is why gradient is counted here, and tint is entry 0
  // of the plain fragment table although both are in set 1.
  EXPECT_EQ(pass.m_fragmentTexParameterLocation.m_parameterCount[1], 1);
  EXPECT_EQ(pass.m_fragmentParameterLocation.m_parameterLocations[0].m_type, PTYPEID_FLOAT32X4);
  const PShaderVertexProgram& vertex = *pass.m_vertexProgram;
  EXPECT_STREQ(vertex.m_paramsAndStreams.m_streamDefinitions[0].c_str(), "position");
  // One stream (position) and two vertex uniforms (offsets and scale) give the arguments 1 and 2;
  // the fragment parameters don't count towards the vertex program's binding.
  EXPECT_EQ(vertex.m_binding.m_streamsAndParameters.getCount(), PCgBindingGL::RequiredSlots(1, 2));
  EXPECT_STREQ(vertex.m_source.m_code->c_str(), kVertex);
  EXPECT_STREQ(vertex.m_source.m_entry.c_str(), "main");

  struct Bad {
    const char* what;
    kxcw::EffectDesc desc;
    // Null means that the wording is not checked, only that the build is refused.
    const char* message;
  };
  kxcw::EffectPassDesc noSource = QuadPass("Opaque");
  noSource.fragmentSource.clear();
  kxcw::EffectPassDesc setZero = QuadPass("Opaque");
  // Entry 0 is scale, the name the expected messages quote.
  setZero.parameters[0].set = 0;
  kxcw::EffectPassDesc setFour = QuadPass("Opaque");
  setFour.parameters[0].set = 4;
  kxcw::EffectPassDesc longType = QuadPass(std::string(64, 'x').c_str());
  kxcw::EffectPassDesc oddStream = QuadPass("Opaque");
  // Unlike position, the name weight leads to no render data type, and the entry gives none
  // itself, so the builder has nothing to store for it.
  oddStream.streams.push_back({"weight", 3});
  const Bad bad[] = {
      {"no variant", {}, "an effect needs a variant"},
      {"no fragment source", {"", {{{}, {noSource}}}}, "a pass needs a vertex and a fragment program"},
      {"set 0", {"", {{{}, {setZero}}}}, "parameter 'scale' is in set 0 (1, 2 or 3 only)"},
      {"set 4", {"", {{{}, {setFour}}}}, "parameter 'scale' is in set 4 (1, 2 or 3 only)"},
      {"long pass type", {"", {{{}, {longType}}}}, nullptr},
      {"stream without a type", {"", {{{}, {oddStream}}}}, "stream 'weight' has no render data type"},
  };
  // Each case gets a fresh message string, so text left by an earlier case can't satisfy a later
  // one.
  for (const Bad& b : bad) {
    std::string message;
    EXPECT_EQ(kxcw::BuildEffect(b.desc, message), nullptr) << b.what;
    if (b.message) {
      EXPECT_EQ(message, b.message) << b.what;
    }
  }
}

// Covers set 2, which QuadPass leaves empty: such a parameter goes to the variant's untweakable
// definitions and their separate buffer, not to the material's.
TEST(EffectBuilder, InstanceValuesAreUntweakableDefinitionsTheShaderAsksSetTwoFor) {
  kxcw::EffectPassDesc pass = QuadPass("Opaque");
  // The vertex source does not declare this uniform and the effect still builds: the tables
  // checked below follow the description.
  pass.parameters.push_back({"worldViewProjection", 132, PTYPEID_MATRIX4X4, 0, 2, kxcw::Stage::Vertex});
  kxcw::EffectDesc desc;
  desc.variants.push_back({{}, {pass}});
  std::string error;
  auto built = kxcw::BuildEffect(desc, error);
  ASSERT_NE(built, nullptr) << error;
  const PEffectVariant& variant = *built->variants[0];
  ASSERT_EQ(variant.m_untweakableShaderParameterDefinitions.getCount(), 1u);
  const PShaderParameterDefinition& matrix = variant.m_untweakableShaderParameterDefinitions[0];
  EXPECT_EQ(matrix.m_parameterType, 132);
  // Sixteen 4-byte floats make 64 bytes, the same size the upper bound below adds to the offset.
  EXPECT_EQ(matrix.size(), 64u);
  EXPECT_GE(matrix.m_bufferLoc.m_offset, sizeof(PParameterBuffer));
  EXPECT_LE(matrix.m_bufferLoc.m_offset + 64u, variant.m_untweakableParameterBufferSize);
  EXPECT_EQ(kxcw::FindMaterialParameter(variant, "worldViewProjection"), nullptr);  // not a material value

  const PShader& shader = variant.m_sceneRenderPasses[0].m_shaders[0];
  // 0xF is bits 0 to 3, so bit 2, for the set the matrix is in, is among those required.
  EXPECT_EQ(shader.m_parameterBufferFrequenciesRequired, 0xFu);
  // Vertex uniforms: set 1 (offsets), set 2 (the matrix), set 3 (scale).
  const PShaderPassParameterLocationTypes& vu = shader.m_passes[0].m_vertexParameterLocation;
  // The matrix slides in between the other two: offsets stays entry 0, the matrix becomes entry 1,
  // and scale moves to entry 2. Without a set 2 parameter the start of set 3 is 1, as the layout
  // test shows.
  EXPECT_EQ(vu.m_parameterStart[2], 1);
  EXPECT_EQ(vu.m_parameterCount[2], 1);
  EXPECT_EQ(vu.m_parameterLocations[1].m_offset, matrix.m_bufferLoc.m_offset);
  EXPECT_EQ(vu.m_parameterStart[3], 2);
}

// Gives the binding tests two passes built from the same sources, two material buffers for set 1
// and one shader buffer for set 3. The binding state carries over from call to call within a test,
// so the order of binds and ends in a test body matters.
class PassBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the render interface is touched, so that the GL calls of its start-up reach
    // the recorder too.
    gl.install();
    // The render interface is a singleton and s_currentStateGL is shared as well. Both outlive a
    // fixture object, so they are put back here, or what one test bound would be taken as current
    // by the next.
    PRenderInterface::GetInstance().resetForTesting();
    s_currentStateGL = PShaderPassStateGL();
    {
      // The lock covers the initialization alone and is released at the end of this block.
      PRenderInterfaceLock lock;
      ASSERT_EQ(PRenderInterface::GetInstance().initialize(nullptr), PE_NOERROR);
    }
    PSceneRenderPassType::RegisterBuiltInTypes();
    kxcw::EffectDesc desc;
    desc.variants.push_back({{}, {QuadPass("Opaque"), QuadPass("Transparent")}});
    std::string error;
    built = kxcw::BuildEffect(desc, error);
    ASSERT_NE(built, nullptr) << error;
    PEffectVariant& v = *built->variants[0];
    // Plain pointers into the built effect; they hold until TearDown frees it.
    passA = &v.m_sceneRenderPasses[0].m_shaders[0].m_passes[0];
    passB = &v.m_sceneRenderPasses[1].m_shaders[0].m_passes[0];
    // The sizes include the buffer header, since the offsets in the tables do. Zero filling leaves
    // the texture and stream records empty until a test fills one in.
    material.assign(v.m_tweakableParameterBufferSize, 0);
    material2.assign(v.m_tweakableParameterBufferSize, 0);
    // Sized after the first pass, yet used for draws of both. This holds because both passes come
    // from QuadPass and so have the same streams and set 3 parameters; a pass with a larger shader
    // buffer would need its own.
    own.assign(v.m_sceneRenderPasses[0].m_shaders[0].m_parameterBufferSize, 0);
    state.m_renderInterface = &PRenderInterface::GetInstance();
  }
  void TearDown() override {
    // The effect is freed while the render interface is still initialized; terminate comes last
    // and runs under the lock, as initialize does.
    built.reset();
    PRenderInterfaceLock lock;
    PRenderInterface::GetInstance().terminate();
  }
  // Fills sets 1 and 3 and leaves sets 0 and 2 as a new draw has them. The draw keeps raw
  // addresses, so the vectors must not be resized while it is in use.
  PShaderPassDraw Draw(PShaderPassGL* pass, std::vector<unsigned char>& set1) {
    PShaderPassDraw d;
    d.m_pass = pass;
    d.m_sets[1] = set1.data();
    d.m_sets[3] = own.data();
    return d;
  }
  // Leaves out name, resource, texture-unit and error queries, which change nothing, so two runs
  // can be compared by what they set, bind or undo. A match of rfind at position 0 means that the
  // call starts with the prefix.
  Calls cgCalls() const {
    Calls out;
    for (const std::string& c : cg.calls())
      if (c.rfind("cgGetNamed", 0) != 0 && c.rfind("cgGetParameterResource", 0) != 0 && c.rfind("cgGLGetTextureEnum", 0) != 0 &&
          c.rfind("cgGetError", 0) != 0)
        out.push_back(c);
    return out;
  }

  PGLRecorder gl;
  kxcg::CgRecorder cg;
  std::unique_ptr<kxcw::BuiltEffect> built;
  PShaderPassGL* passA = nullptr;
  PShaderPassGL* passB = nullptr;
  std::vector<unsigned char> material, material2, own;
  PShaderPassBindingState state;
};

TEST_F(PassBinding, OnlyChangedSetsAreUndoneAndUploaded) {
  PShaderPassDraw first = Draw(passA, material);
  // With no previous draw there is nothing to compare with, so the sets are uploaded in full. The
  // programs are also compiled here, at their first bind, one vertex and one fragment.
  bindPassForDraw(state, first, nullptr);
  EXPECT_EQ(cg.count("cgCreateProgram("), 2u);
  EXPECT_EQ(cg.count("cgGLBindProgram("), 2u);
  // The three elements go up in one array call, whereas scale and tint, which are no arrays, use
  // the single-vector call.
  EXPECT_EQ(cg.count("cgGLSetParameterArray4f(offsets)"), 1u);
  EXPECT_EQ(cg.count("cgGLSetParameter4fv(scale)"), 1u);
  EXPECT_EQ(cg.count("cgGLSetParameter4fv(tint)"), 1u);
  EXPECT_EQ(state.m_currentPass, passA);

  // Same pass, same sets: nothing at all.
  cg.clear();
  PShaderPassDraw same = first;
  // The third argument is the draw before this one; the sets of the two decide what has to be
  // uploaded again.
  bindPassForDraw(state, same, &first);
  EXPECT_EQ(cgCalls(), Calls{});

  // Only the material changed: its textures off, then its values and textures.
  PShaderPassDraw other = Draw(passA, material2);
  // Both material buffers hold nothing but zeros and yet set 1 is uploaded again: a set counts as
  // changed by its address, not by its contents. Offsets goes up along with tint as both are in
  // set 1, while scale in set 3 stays.
  bindPassForDraw(state, other, &same);
  EXPECT_EQ(cg.count("cgGLDisableTextureParameter(gradient)"), 1u);
  EXPECT_EQ(cg.count("cgGLSetParameter4fv(tint)"), 1u);
  EXPECT_EQ(cg.count("cgGLSetParameterArray4f(offsets)"), 1u);
  EXPECT_EQ(cg.count("cgGLSetParameter4fv(scale)"), 0u);
  EXPECT_EQ(cg.count("cgGLBindProgram("), 0u);

  // Another pass: the old one is undone, the new one compiled, bound and uploaded whole.
  cg.clear();
  PShaderPassDraw next = Draw(passB, material2);
  bindPassForDraw(state, next, &other);
  const Calls calls = cgCalls();
  // Gives the index of the first call that starts with the prefix, or -1 when there is none.
  auto at = [&](const std::string& prefix) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].rfind(prefix, 0) == 0) return int(i);
    return -1;
  };
  // This check carries the chain below. A missing call gives -1, which would pass as the left side
  // of a comparison; with the first index known to be 0 or more, each comparison also proves that
  // the later call was made.
  ASSERT_GE(at("cgGLDisableTextureParameter(gradient)"), 0);
  EXPECT_LT(at("cgGLDisableTextureParameter(gradient)"), at("cgGLUnbindProgram("));
  EXPECT_LT(at("cgGLUnbindProgram("), at("cgCreateProgram("));
  EXPECT_LT(at("cgCreateProgram("), at("cgGLBindProgram("));
  EXPECT_LT(at("cgGLBindProgram("), at("cgGLSetParameter4fv(scale)"));
  EXPECT_EQ(state.m_currentPass, passB);

  cg.clear();
  // Ending the pass switches off the texture, unbinds both programs and clears the state's pass
  // and binding, so the next bind starts from nothing.
  endPassAfterDraw(state, next);
  EXPECT_EQ(cg.count("cgGLDisableTextureParameter(gradient)"), 1u);  // set 1's range; 0 and 3 have none
  EXPECT_EQ(cg.count("cgGLUnbindProgram("), 2u);
  EXPECT_EQ(state.m_currentPass, nullptr);
  EXPECT_EQ(state.m_vertexBinding, nullptr);
}

// A program that does not compile is still bound through its binding (the
// program layer refuses the bind of a binding without a program, and nothing
// is bound), and it is compiled again when its pass is bound next.
TEST_F(PassBinding, AProgramThatFailsToCompileIsBoundAndCompiledAgainLater) {
  cg.failNextCompile("line 1: error");  // the vertex program, compiled first
  PShaderPassDraw draw = Draw(passA, material);
  bindPassForDraw(state, draw, nullptr);
  EXPECT_EQ(cg.count("cgCreateProgram("), 2u);
  EXPECT_EQ(cg.count("cgGLEnableProfile("), 2u);  // both bindings
  EXPECT_EQ(cg.count("cgGLBindProgram("), 1u);    // only the fragment program is there to bind
  // Without this the pass would still be current, and the bind below would not have to bind its
  // programs again.
  endPassAfterDraw(state, draw);
  cg.clear();
  // The fragment program compiled the first time and is kept, which leaves one create call; both
  // programs are there now, so two binds follow.
  bindPassForDraw(state, draw, nullptr);
  EXPECT_EQ(cg.count("cgCreateProgram("), 1u);  // the vertex program again
  EXPECT_EQ(cg.count("cgGLBindProgram("), 2u);
}

// Collects the engine's text output for as long as the object lives. The constructor takes the
// place of the current callback and the destructor puts that one back, so captures must end in the
// reverse order of their start.
class LogCapture : public PTTYCallback {
 public:
  LogCapture() { m_previous = PTTYCallback::SetCurrent(this); }
  ~LogCapture() override { PTTYCallback::SetCurrent(m_previous); }
  int output(int, const char* text) override {
    m_text += text;
    return 0;
  }
  std::string m_text;

 private:
  PTTYCallback* m_previous;
};

TEST_F(PassBinding, BadTypesAreLoggedMisplacedValuesAndRangesPastTheSlotsSkipped) {
  PShaderPassDraw draw = Draw(passA, material);
  // setPassParameters works on the bindings in the state, so the pass is bound first; the calls
  // this makes are cleared before counting starts.
  bindPassForDraw(state, draw, nullptr);
  cg.clear();
  // A data type without an upload: logged, the rest of the range still goes.
  passA->m_fragmentParameterLocation.m_parameterLocations[0].m_type = 50;
  {
    LogCapture log;
    setPassParameters(state, draw, 1);
    EXPECT_EQ(log.m_text, "Unhandled PTypeID (50) for setting Cg program parameter\n");
  }
  // The failure is limited to the one value: tint is left out, but offsets, in the vertex table of
  // the same set, is still uploaded.
  EXPECT_EQ(cg.count("cgGLSetParameter4fv(tint)"), 0u);
  EXPECT_EQ(cg.count("cgGLSetParameterArray4f(offsets)"), 1u);

  // A value or record at a place no value of its kind can have is not read.
  cg.clear();
  // The type is made valid again so that the offset, moved by one byte on the next line, is the
  // sole reason for the skip.
  passA->m_fragmentParameterLocation.m_parameterLocations[0].m_type = PTYPEID_FLOAT32X4;
  passA->m_fragmentParameterLocation.m_parameterLocations[0].m_offset += 1;
  setPassParameters(state, draw, 1);
  EXPECT_EQ(cg.count("cgGLSetParameter4fv(tint)"), 0u);
  EXPECT_EQ(cg.count("cgGLSetParameterArray4f(offsets)"), 1u);

  // A loaded table whose range runs past the program's slots uploads nothing.
  cg.clear();
  passA->m_vertexParameterLocation.m_parameterCount[1] = 2;
  // The table itself is grown to 40 entries, so the count of 40 set next stays within it. What the
  // range exceeds is the number of slots in the program's binding.
  ASSERT_EQ(passA->m_vertexParameterLocation.m_parameterLocations.resizeWithPreserve(40), PE_NOERROR);
  passA->m_vertexParameterLocation.m_parameterCount[1] = 40;
  setPassParameters(state, draw, 1);
  // Entry 0 is still valid, but the range is refused as a whole rather than cut to what fits.
  EXPECT_EQ(cg.count("cgGLSetParameterArray4f(offsets)"), 0u);
  endPassAfterDraw(state, draw);
}

TEST_F(PassBinding, StreamsPointAtTheBlocksRingEntryAndStopAtABlockWithoutBuffers) {
  PDataBlockGL vertices;
  // A stride of 12 bytes, 4 elements and 2 streams: two floats at offset 0, four bytes at offset
  // 8, and 12 * 4 = 48 bytes of data.
  ASSERT_EQ(vertices.setLayout(12, 4, 2), PE_NOERROR);
  vertices.m_streams[0].m_type = PTYPEID_FLOAT32X2;
  vertices.m_streams[1].m_offset = 8;
  vertices.m_streams[1].m_type = 19;  // UNorm8x4
  vertices.m_dataSize = 48;
  ASSERT_EQ(vertices.setBufferCount(2), PE_NOERROR);
  const PShader& shader = built->variants[0]->m_sceneRenderPasses[0].m_shaders[0];
  // The capture record lives inside the shader's own buffer, at the offset the stream definition
  // gives. Writing it here is therefore what the draw sees through set 3.
  auto* record = reinterpret_cast<PShaderParameterCaptureBufferStream*>(
      own.data() + shader.m_streamDefinitionsForPasses[0].m_bufferLoc.m_offset);
  *record = PShaderParameterCaptureBufferStream{};
  record->m_dataBlock = nullptr;  // an empty record binds nothing
  record->m_vertexStream = nullptr;
  PShaderPassDraw draw = Draw(passA, material);
  bindPassForDraw(state, draw, nullptr);
  EXPECT_EQ(cg.count("cgGLSetParameterPointer("), 0u);

  // A block whose buffers were never made stops the pass's streams.
  record->m_dataBlock = &vertices;
  record->m_vertexStream = &vertices.m_streams[0];
  // Picks the second of the two buffers in the ring, so the bind expected further down must name
  // m_buffers[1].
  record->m_bufferIndex = 1;
  auto* binding = static_cast<PCgBindingGL*>(state.m_vertexBinding);
  EXPECT_FALSE(enableCgStreams(*binding, draw));
  EXPECT_EQ(cg.count("cgGLSetParameterPointer("), 0u);

  ASSERT_EQ(vertices.createBuffers(), PE_NOERROR);
  // Clears the buffer binding after the creation, so that the bind recorded after gl.clear() has
  // to come from enabling the streams.
  PRenderInterface::GetInstance().bindVertexBuffer(0);
  gl.clear();
  EXPECT_TRUE(enableCgStreams(*binding, draw));
  Calls pointers;
  for (const std::string& c : cg.calls())
    if (c.rfind("cgGLSetParameterPointer(", 0) == 0) pointers.push_back(c);
  // Two components and the stride of 12 from the layout. The second stream gets no pointer, as the
  // program asks for position alone.
  EXPECT_EQ(pointers, (Calls{"cgGLSetParameterPointer(position,2,5126,12)"}));
  EXPECT_EQ(gl.callsStartingWith("BindBuffer(34962"),
            (Calls{"BindBuffer(34962," + std::to_string(vertices.m_buffers[1].m_glBuffer) + ")"}));
  EXPECT_EQ(cg.count("cgGLEnableClientState(position)"), 1u);
  EXPECT_TRUE(disableCgStreams(*binding, draw));
  EXPECT_EQ(cg.count("cgGLDisableClientState(position)"), 1u);

  // A per-instance stream is no vertex array: it takes an instancing record
  // (its buffer mapped for reading), which the disable gives back.
  PRenderInterface::SetPerInstanceTest(
      [](const PVertexStream& stream) { return stream.m_renderDataType && stream.m_renderDataType->m_perInstance; });
  // The same stream now counts as per-instance, so the enable below must take the other path with
  // block, record and binding unchanged.
  vertices.m_streams[0].m_renderDataType = &PRenderDataType::s_instanceColor0;
  PCgInstancingInfoGLList& instancing = PRenderInterface::GetInstance().getInstancingList();
  cg.clear();
  EXPECT_TRUE(enableCgStreams(*binding, draw));
  EXPECT_EQ(cg.count("cgGLSetParameterPointer("), 0u);
  EXPECT_EQ(cg.count("cgGLEnableClientState("), 0u);
  ASSERT_EQ(instancing.usedCount(), 1u);
  EXPECT_EQ(instancing.used()->m_ownedBuffer, vertices.m_buffers[1].m_glBuffer);
  EXPECT_EQ(instancing.used()->m_stride, 12u);
  // The disable has to find the record taken by the enable: the used count drops from 1 to 0, and
  // no client state is switched off since none was switched on.
  EXPECT_TRUE(disableCgStreams(*binding, draw));
  EXPECT_EQ(instancing.usedCount(), 0u);
  EXPECT_EQ(cg.count("cgGLDisableClientState("), 0u);
  // The test function is set on the class, not on this fixture, so it is removed here to keep it
  // from acting on later tests.
  PRenderInterface::SetPerInstanceTest(nullptr);
  vertices.m_streams[0].m_renderDataType = nullptr;
  // The pass is ended before the buffers it was reading from are released.
  endPassAfterDraw(state, draw);
  vertices.releaseBuffers();
}

TEST_F(PassBinding, GeometryAndComputeProgramsAreNeverBoundAndAnEmptyPassBindsNothing) {
  PShaderGeometryProgram geometry;
  PShaderComputeProgram compute;
  PShaderPassDraw draw = Draw(passA, material);
  // This first round takes the compile calls out of the way. The second round, recorded as plain,
  // and the third then differ in nothing but the two extra programs.
  bindPassForDraw(state, draw, nullptr);  // compiles both programs
  endPassAfterDraw(state, draw);
  cg.clear();
  bindPassForDraw(state, draw, nullptr);
  endPassAfterDraw(state, draw);
  const Calls plain = cgCalls();
  cg.clear();
  passA->setGeometryProgram(&geometry);
  passA->setComputeProgram(&compute);
  bindPassForDraw(state, draw, nullptr);
  endPassAfterDraw(state, draw);
  EXPECT_EQ(cgCalls(), plain);

  // A pass without programs: bind and end must cope with the missing bindings and make no call
  // that changes state.
  PShaderPass empty;
  cg.clear();
  PShaderPassDraw none = Draw(&empty, material);
  bindPassForDraw(state, none, nullptr);
  endPassAfterDraw(state, none);
  EXPECT_EQ(cgCalls(), Calls{});
}

}  // namespace
