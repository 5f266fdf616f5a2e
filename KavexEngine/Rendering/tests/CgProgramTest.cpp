// Shader programs on the recording layer: compiler arguments, profiles, the
// slot table, errors and copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../Core/tests/TestSink.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PCgProgramGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PShaderParameter.h"

namespace {

// The tests look parameters up by the names declared here, whether or not main uses them. The
// names missing and absent, which describe() adds, are deliberately not declared.
const char* kVertex = R"(
attribute vec4 position;
attribute vec4 color;
uniform mat4 worldViewProjection;
uniform vec4 tint;
uniform float fade;
uniform sampler2D heightMap;
uniform sampler2D noise;
void main() { gl_Position = worldViewProjection * position; }
)";

// The count includes the closing null pointer that ends the list for the Cg compiler. It is turned
// into the text NULL so that a comparison also checks that it is there and comes last.
std::vector<std::string> Arguments(uint32_t profile) {
  const uint32_t count = countCgCompilerArguments(profile);
  std::vector<const char*> slots(count);
  EXPECT_EQ(buildCgCompilerArguments(profile, slots.data(), count), PE_NOERROR);
  std::vector<std::string> out;
  for (const char* s : slots) out.push_back(s ? s : "NULL");
  return out;
}

// Keeps the Cg recorder, a context and a source ready for each test. Compiler options are
// registered by address in a list that outlasts the fixture, so TearDown has to take them out
// before the members holding them are destroyed.
class CgPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    context = cgCreateContext();
    code = kVertex;
    // The source refers to the fixture's string by pointer, so code has to outlive the use of
    // source.
    source.m_code = &code;
    source.m_entry = "main";
    addCgCompilerOption(CG_PROFILE_ARBVP1, &maxLocalParams);
  }
  void TearDown() override {
    removeCgCompilerOption(CG_PROFILE_ARBVP1, &maxLocalParams);
    // A single test adds this option, but removing it here for every test keeps it from reaching
    // the next one even when that test stops early.
    removeCgCompilerOption(CG_PROFILE_ARBVP1, &plain);
    cgDestroyContext(context);
  }
  // 2 streams; parameters texture, uniform, uniform, texture, uniform.
  void describe(PShaderProgramParamsAndStreamsGL& names) {
    names.m_streamDefinitions.add("position");
    names.m_streamDefinitions.add("missing");
    // Textures and uniforms are interleaved on purpose, so that sorting them by kind in the slot
    // table shows. Types 66 and 17 end up among the textures, 7 and 9 among the uniforms.
    const struct {
      uint8_t type;
      const char* name;
    } definitions[] = {{66, "heightMap"}, {7, "tint"}, {7, "absent"}, {17, "noise"}, {9, "fade"}};
    for (const auto& d : definitions) {
      PShaderParameterDefinitionGL definition;
      definition.m_parameterType = d.type;
      definition.m_name = d.name;
      names.m_parameterDefinitions.add(definition);
    }
  }
  kxcg::CgRecorder recorder;
  CGcontext context = nullptr;
  PString code;
  PShaderSource source;
  // The third value decides where an option goes: with 1 the text follows -profileopts, with 0 it
  // is passed as an argument of its own, as the option below.
  PCgCompilerOption maxLocalParams{nullptr, "MaxLocalParams=256", 1, 1};
  PCgCompilerOption plain{nullptr, "-O3", 0, 1};
};

TEST_F(CgPrograms, CompilerArgumentsPutProfileOptionsFirstAndTheDefinesLast) {
  EXPECT_EQ(addCgCompilerOption(6151, &plain), PE_NOT_FOUND);
  EXPECT_EQ(addCgCompilerOption(CG_PROFILE_ARBVP1, &maxLocalParams), PE_NOERROR);  // already there: once
  // Seven is two for -profileopts and its value, four for the defines and one for the closing
  // null. A profile without options needs the last five only.
  EXPECT_EQ(countCgCompilerArguments(CG_PROFILE_ARBVP1), 7u);
  EXPECT_EQ(Arguments(CG_PROFILE_ARBVP1),
            (std::vector<std::string>{"-profileopts", "MaxLocalParams=256", "-DtexDepth2Dproj_precise=tex2Dproj",
                                      "-DtexDepth2D_precise=tex2D", "-DtexDepth2Dproj=tex2Dproj",
                                      "-DtexDepth2D=tex2D", "NULL"}));
  EXPECT_EQ(countCgCompilerArguments(CG_PROFILE_ARBFP1), 5u);
  EXPECT_EQ(Arguments(CG_PROFILE_ARBFP1).front(), "-DtexDepth2Dproj_precise=tex2Dproj");
  ASSERT_EQ(addCgCompilerOption(CG_PROFILE_ARBVP1, &plain), PE_NOERROR);
  // A plain option goes after the profile options, which take positions 0 and 1, and before the
  // defines.
  EXPECT_EQ(Arguments(CG_PROFILE_ARBVP1)[2], "-O3");
  // Disabling hides the options of the profile without unregistering them: the count falls to the
  // five fixed arguments, and enabling brings them back without a new add.
  EXPECT_EQ(enableCgCompilerOptions(CG_PROFILE_ARBVP1, false), PE_NOERROR);
  EXPECT_EQ(countCgCompilerArguments(CG_PROFILE_ARBVP1), 5u);
  enableCgCompilerOptions(CG_PROFILE_ARBVP1, true);
  const char* tooFew[4];
  // With -O3 added the list needs more than the seven slots counted earlier, so arrays of 4 and 6
  // are both too small. The call reports this rather than passing on a shortened list.
  EXPECT_EQ(buildCgCompilerArguments(CG_PROFILE_ARBVP1, tooFew, 4), PE_INSUFFICIENT_DATA);
  const char* short6[6];
  EXPECT_EQ(buildCgCompilerArguments(CG_PROFILE_ARBVP1, short6, 6), PE_INSUFFICIENT_DATA);
}

TEST_F(CgPrograms, CreationResultsAndDefaultProfiles) {
  // Starting from a non-null dummy makes it visible that a failed creation resets the output
  // pointer; a null start would prove nothing.
  CGprogram program = reinterpret_cast<CGprogram>(1);
  PShaderSource empty;
  EXPECT_EQ(createCgProgram(empty, context, &program, 1, nullptr), PE_NULL_POINTER);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(createCgProgram(source, context, &program, 3, nullptr), PE_INSUFFICIENT_INFORMATION);
  // The argument lists live on the stack: options past their 64 arguments
  // refuse the program instead of leaving some options out.
  for (const uint32_t options : {59u, 60u}) {
    SCOPED_TRACE(options);
    PShaderSource many;
    many.m_code = &code;
    ASSERT_EQ(many.m_compileOptions.resize(options), PE_NOERROR);
    for (PString& option : many.m_compileOptions) option.assign("-DX=1");
    program = reinterpret_cast<CGprogram>(1);
    // 59 options, the four defines and the closing null make exactly 64 arguments and fit. One
    // more option makes 65, and the program is refused.
    EXPECT_EQ(createCgProgram(many, context, &program, 2, nullptr), options == 59 ? PE_NOERROR : PE_INSUFFICIENT_DATA);
    EXPECT_EQ(program == nullptr, options != 59);
    // A program made by the free function belongs to the caller, so it is destroyed here.
    if (program) cgDestroyProgram(program);
  }

  PShaderProgramParamsAndStreamsGL names;
  PCgBindingVpGL binding;
  // No streams or parameters are described, so an empty slot table is enough for create to
  // succeed.
  binding.m_streamsAndParameters.resize(0);
  ASSERT_EQ(binding.create(context, names, source, 1), PE_NOERROR);
  EXPECT_EQ(binding.m_profile, static_cast<uint32_t>(cgGLGetLatestProfile(CG_GL_VERTEX)));
  EXPECT_EQ(recorder.count("cgCreateProgram(6150,main,[-profileopts MaxLocalParams=256 -DtexDepth2Dproj_precise"),
            1u);

  source.m_profile = 6151;  // not supported: falls back, and stays changed
  PCgBindingVpGL second;
  ASSERT_EQ(second.create(context, names, source, 1), PE_NOERROR);
  // create writes the fallback into the caller's source. The fixture's source is changed for the
  // rest of the test, and a later create starts from the unknown profile.
  EXPECT_EQ(source.m_profile, static_cast<uint32_t>(CG_PROFILE_UNKNOWN));
  EXPECT_EQ(second.create(nullptr, names, source, 1), PE_NOT_SUPPORTED);
}

TEST_F(CgPrograms, LocatedSlotsKeepDefinitionOrderPerKind) {
  PShaderProgramParamsAndStreamsGL names;
  describe(names);
  PCgBindingVpGL binding;
  // The table is sized by the caller before create. RequiredSlots takes the stream and parameter
  // counts and also leaves room for the words that follow the slots.
  ASSERT_EQ(binding.m_streamsAndParameters.resize(PCgBindingGL::RequiredSlots(2, 5)), PE_NOERROR);
  ASSERT_EQ(binding.create(context, names, source, 1), PE_NOERROR);
  const PCgParameterGL* slots = binding.m_streamsAndParameters.m_els;
  // Two streams fill slots 0 and 1, three uniforms 2 to 4 and two textures 5 and 6. The cursors
  // mark where the uniforms and textures begin and where the slots end.
  EXPECT_EQ(binding.m_uniformCursor, slots + 2);
  EXPECT_EQ(binding.m_textureCursor, slots + 5);
  EXPECT_EQ(binding.m_endCursor, slots + 7);
  struct Expect {
    const char* name;  // null: no parameter found
    uint32_t reg;
    uint8_t type;
  };
  // A name not found still keeps its slot, so later entries do not shift. Its register is
  // 0xFFFFFFFF for a stream and 0 for a uniform. Textures get consecutive GL units, from
  // GL_TEXTURE0 (0x84C0) in definition order.
  const Expect expected[] = {{"position", 0, 70},       {nullptr, 0xFFFFFFFFu, 70}, {"tint", 0, 7},
                             {nullptr, 0, 7},           {"fade", 0, 9},             {"heightMap", 0x84C0, 66},
                             {"noise", 0x84C1, 17}};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(slots[i].m_parameter,
              expected[i].name ? cgGetNamedParameter(binding.m_program, expected[i].name) : nullptr);
    EXPECT_EQ(slots[i].m_register, expected[i].reg);
    EXPECT_EQ(slots[i].m_shaderParameterType, expected[i].type);
  }
  // One 32-bit word per parameter definition lies directly behind the seven slots, and create sets
  // the five of them to -1.
  const auto* words = reinterpret_cast<const int32_t*>(slots + 7);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(words[i], -1);
}

TEST_F(CgPrograms, AShortSlotTableIsRefusedOnceAndNeverWritten) {
  RecordingSink log;
  PShaderProgramParamsAndStreamsGL names;
  describe(names);
  PCgBindingVpGL binding;
  // One slot fewer than required is the tightest failing size: the seven slots alone could still
  // fit, but not the words behind them.
  ASSERT_EQ(binding.m_streamsAndParameters.resize(PCgBindingGL::RequiredSlots(2, 5) - 1), PE_NOERROR);
  EXPECT_EQ(binding.create(context, names, source, 1), PE_INVALID_ARGUMENT);
  EXPECT_EQ(binding.create(context, names, source, 1), PE_INVALID_ARGUMENT);
  EXPECT_EQ(binding.m_program, nullptr);
  // The size is checked before anything is compiled, so a refusal leaves no program to release.
  // The second attempt returns the same error without logging it again.
  EXPECT_EQ(recorder.count("cgCreateProgram"), 0u);
  EXPECT_EQ(log.count("Shader parameter table"), 1u);
}

TEST_F(CgPrograms, PendingErrorsAndFailedCompilesGiveNineAndRetryLater) {
  RecordingSink log;
  PShaderProgramParamsAndStreamsGL names;
  PCgBindingVpGL binding;
  cgGLBindProgram(nullptr);  // an unrelated error is pending
  // create looks for a pending Cg error first and gives up before compiling. That also uses the
  // error up, since the next attempt does reach the compiler.
  EXPECT_EQ(binding.create(context, names, source, 1), PE_UNKNOWN);
  EXPECT_EQ(recorder.count("cgCreateProgram"), 0u);
  recorder.failNextCompile("line 3: error");
  EXPECT_EQ(binding.create(context, names, source, 1), PE_UNKNOWN);
  // The recorder fails one compile per request, so the failure has to be asked for again.
  recorder.failNextCompile("line 3: error");
  EXPECT_EQ(binding.create(context, names, source, 1), PE_UNKNOWN);
  EXPECT_EQ(log.count("line 3: error"), 1u);  // the listing once per program
  EXPECT_EQ(getLastCgError(), CG_COMPILER_ERROR);
  // A failed create leaves the binding reusable. The success also resets the last error, which had
  // kept its value since the failed compile.
  EXPECT_EQ(binding.create(context, names, source, 1), PE_NOERROR);
  EXPECT_NE(binding.m_program, nullptr);
  EXPECT_EQ(getLastCgError(), CG_NO_ERROR);
  EXPECT_EQ(binding.bindProgram(), PE_NOERROR);
}

// A stream record at an offset not aligned to a record, or of a location
// past the slot table, is not read; the same record at an aligned offset is
// (its block without GL buffers stops the loop). A slot whose word names no
// parameter (a damaged cluster's, written over) is not used either.
TEST_F(CgPrograms, StreamRecordsAtMisalignedOffsetsAreNotRead) {
  PCgBindingGL binding;
  ASSERT_EQ(binding.m_streamsAndParameters.resize(1), PE_NOERROR);
  CGprogram program = cgCreateProgram(context, CG_SOURCE, kVertex, CG_PROFILE_ARBVP1, "main", nullptr);
  ASSERT_NE(program, nullptr);
  const CGparameter position = cgGetNamedParameter(program, "position");
  ASSERT_NE(position, nullptr);
  binding.m_streamsAndParameters[0].m_parameter = position;
  // This block makes the outcome readable: enableStreams returns false once it reaches the record,
  // because the block has no GL buffers, and true when the record was skipped.
  PDataBlockGL block;  // not created
  PShaderParameterCaptureBufferStream record;
  record.m_dataBlock = &block;
  record.m_vertexStream = reinterpret_cast<PVertexStream*>(&block);
  record.m_bufferIndex = 0;
  // The buffer itself is aligned to 16, so the offset alone decides whether a record in it is
  // aligned.
  alignas(16) unsigned char set3[64] = {};
  PShaderParameterCaptureBufferLocation location;
  for (uint16_t offset : {uint16_t{4}, uint16_t{alignof(PShaderParameterCaptureBufferStream)}}) {
    std::memset(set3, 0, sizeof set3);
    // memcpy may write to any address, whereas storing through a typed pointer at offset 4 could
    // be a misaligned access.
    std::memcpy(set3 + offset, &record, sizeof record);
    location.m_offset = offset;
    // Whether 4 is misaligned depends on the pointer size of the platform, so the expectation is
    // computed: with an alignment of 8, offset 4 is skipped and offset 8 is read.
    const bool aligned = offset % alignof(PShaderParameterCaptureBufferStream) == 0;
    EXPECT_EQ(binding.enableStreams(PRenderInterface::GetInstance(), &location, 1, set3), !aligned) << offset;
  }
  // A second location has no slot in a table of one: it is not read either.
  PShaderParameterCaptureBufferLocation two[2];
  two[0].m_offset = 4;
  two[1].m_offset = uint16_t{alignof(PShaderParameterCaptureBufferStream)};
  // The aligned record is still in the buffer from the last pass, so reading it for the second
  // location would return false. True shows that the location was rejected by its index.
  EXPECT_TRUE(binding.enableStreams(PRenderInterface::GetInstance(), two, 2, set3));
  // The aligned record again, its slot's word written over: not used.
  location.m_offset = uint16_t{alignof(PShaderParameterCaptureBufferStream)};
  for (const uintptr_t word : {uintptr_t{0x10}, ~uintptr_t{0}}) {
    binding.m_streamsAndParameters[0].m_parameter = reinterpret_cast<CGparameter>(word);
    EXPECT_TRUE(binding.enableStreams(PRenderInterface::GetInstance(), &location, 1, set3)) << word;
  }
  binding.m_streamsAndParameters[0].m_parameter = nullptr;
  // The program was created directly and not by the binding, so the test has to release it.
  cgDestroyProgram(program);
}

TEST_F(CgPrograms, ACopiedBindingSharesNeitherProgramNorSlots) {
  PShaderProgramParamsAndStreamsGL names;
  describe(names);
  PCgBindingVpGL original;
  original.m_streamsAndParameters.resize(PCgBindingGL::RequiredSlots(2, 5));
  ASSERT_EQ(original.create(context, names, source, 1), PE_NOERROR);
  {
    PCgBindingVpGL copy(original);
    // The cursors point into the original's table, so a copy that kept them would refer to memory
    // it does not own. The copy gets a table of equal size and has to be created before use.
    EXPECT_EQ(copy.m_program, nullptr);
    EXPECT_EQ(copy.m_uniformCursor, nullptr);
    EXPECT_NE(copy.m_streamsAndParameters.m_els, original.m_streamsAndParameters.m_els);
    EXPECT_EQ(copy.m_streamsAndParameters.getCount(), original.m_streamsAndParameters.getCount());
  }
  EXPECT_EQ(recorder.count("cgDestroyProgram"), 0u);  // the copy's end left the original alone
  EXPECT_EQ(original.bindProgram(), PE_NOERROR);
}

}  // namespace
