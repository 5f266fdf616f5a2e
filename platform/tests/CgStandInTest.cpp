// The shader-program layer on its recording double: names, indices, options,
// errors and call order, without a GL context.
#include <gtest/gtest.h>

#include "kxcg/CgStandIn.h"

namespace {

// The order of declaration matters: position gets attribute slot 0 and uv slot 1 in the cases
// below. The array of three tints serves the bounds test.
const char* kVertex = R"(
attribute vec4 position;
attribute vec2 uv;
uniform mat4 worldViewProjection;
uniform vec4 tint[3];
varying vec2 vUv;
void vertexMain() { vUv = uv; gl_Position = worldViewProjection * position; }
)";

// The environment sampler is declared but never sampled, and is still expected to be found. The
// version line is there to be replaced when options are applied.
const char* kFragment = R"(#version 110
uniform sampler2D diffuse;
uniform samplerCube environment;
uniform vec4 materialColor;
varying vec2 vUv;
void fragmentMain() { gl_FragColor = texture2D(diffuse, vUv) * materialColor; }
)";

class CgLayer : public ::testing::Test {
 protected:
  void SetUp() override { context = cgCreateContext(); }
  void TearDown() override { cgDestroyContext(context); }
  // As a member it is constructed before SetUp and destroyed after TearDown, so it is in place for
  // the whole life of the context.
  kxcg::CgRecorder recorder;
  CGcontext context = nullptr;
};

TEST_F(CgLayer, ParametersAreFoundByNameWithTheirSlots) {
  CGprogram vp = cgCreateProgram(context, CG_SOURCE, kVertex, CG_PROFILE_ARBVP1, "vertexMain", nullptr);
  CGprogram fp = cgCreateProgram(context, CG_SOURCE, kFragment, CG_PROFILE_ARBFP1, "fragmentMain", nullptr);
  ASSERT_NE(vp, nullptr);
  ASSERT_NE(fp, nullptr);
  struct Case {
    CGprogram program;
    const char* name;
    bool found;
    int resourceIndex;
    CGresource resource;
    unsigned textureEnum;
  };
  // Samplers take consecutive texture enums in order of declaration, while their resource index
  // stays 0 for both. A name not found gives a null parameter, and the queries in the loop must
  // answer it with 0, CG_UNDEFINED and CG_FALSE. The last row shows that a program does not see
  // the names of another.
  const Case cases[] = {
      {vp, "position", true, 0, CG_ATTR0, 0},
      {vp, "uv", true, 1, CG_ATTR0 + 1, 0},
      {vp, "worldViewProjection", true, 0, CG_UNDEFINED, 0},
      {vp, "missing", false, 0, CG_UNDEFINED, 0},
      {fp, "diffuse", true, 0, CG_UNDEFINED, 0x84C0},
      {fp, "environment", true, 0, CG_UNDEFINED, 0x84C1},
      {fp, "position", false, 0, CG_UNDEFINED, 0},
  };
  for (const Case& c : cases) {
    CGparameter p = cgGetNamedParameter(c.program, c.name);
    EXPECT_EQ(p != nullptr, c.found) << c.name;
    EXPECT_EQ(cgGetParameterResourceIndex(p), c.resourceIndex) << c.name;
    EXPECT_EQ(cgGetParameterResource(p), c.resource) << c.name;
    EXPECT_EQ(cgGLGetTextureEnum(p), c.textureEnum) << c.name;
    EXPECT_EQ(cgIsParameter(p), c.found ? CG_TRUE : CG_FALSE) << c.name;
  }
  // A word written over a slot is no parameter, nor is one of a program
  // that is gone.
  EXPECT_EQ(cgIsParameter(reinterpret_cast<CGparameter>(~uintptr_t{0})), CG_FALSE);
  // Taken before its program is destroyed, so that the stale handle can be asked about afterwards.
  // The parameter of fp must stay valid all the while.
  CGparameter uv = cgGetNamedParameter(vp, "uv");
  cgDestroyProgram(vp);
  EXPECT_EQ(cgIsParameter(uv), CG_FALSE);
  EXPECT_EQ(cgIsParameter(cgGetNamedParameter(fp, "diffuse")), CG_TRUE);
  cgDestroyProgram(fp);
}

TEST_F(CgLayer, OptionsBecomeDefinesAndTheEntryBecomesMain) {
  // A -D option becomes a #define line, with its = turned into a space, and -profileopts is
  // dropped together with the value after it. The null pointer ends the list.
  const char* args[] = {"-profileopts", "MaxLocalParams=256", "-DtexDepth2D=tex2D", "-DSHADOWS", nullptr};
  CGprogram fp = cgCreateProgram(context, CG_SOURCE, kFragment, CG_PROFILE_ARBFP1, "fragmentMain", args);
  ASSERT_NE(fp, nullptr);
  const std::string text = kxcg::CompiledSource(fp);
  // Searching backwards from position 0 makes this a prefix test. GLSL wants #version ahead of the
  // defines, and the last define renames the entry point to main.
  EXPECT_EQ(text.rfind("#version 120\n#define texDepth2D tex2D\n#define SHADOWS\n#define fragmentMain main\n", 0), 0u)
      << text;
  EXPECT_EQ(text.find("#version 110"), std::string::npos);  // the source's own version line is replaced
  EXPECT_EQ(text.find("MaxLocalParams"), std::string::npos);
  cgDestroyProgram(fp);
}

TEST_F(CgLayer, ErrorsQueueUntilDrainedAndAFailedCompileLeavesItsListing) {
  recorder.failNextCompile("0:3(1): error: syntax error");
  EXPECT_EQ(cgCreateProgram(context, CG_SOURCE, kVertex, CG_PROFILE_ARBVP1, "main", nullptr), nullptr);
  EXPECT_STREQ(cgGetLastListing(context), "0:3(1): error: syntax error");
  // Queues a second error behind the compile error. The reads below must return the older one
  // first, and then report that none is left.
  cgGLBindProgram(nullptr);
  EXPECT_EQ(cgGetError(), CG_COMPILER_ERROR);
  EXPECT_EQ(cgGetError(), CG_INVALID_PROGRAM_HANDLE_ERROR);
  EXPECT_EQ(cgGetError(), CG_NO_ERROR);
  EXPECT_EQ(cgCreateProgram(context, CG_SOURCE, kVertex, CG_PROFILE_UNKNOWN, "main", nullptr), nullptr);
  EXPECT_EQ(cgGetError(), CG_INVALID_PARAMETER_ERROR);
}

TEST_F(CgLayer, ArrayUploadsOutsideTheArrayAreRefused) {
  CGprogram vp = cgCreateProgram(context, CG_SOURCE, kVertex, CG_PROFILE_ARBVP1, "vertexMain", nullptr);
  CGparameter tint = cgGetNamedParameter(vp, "tint");
  // Twelve floats are three elements of four, enough for the largest upload that is accepted.
  const float values[12] = {};
  struct Case {
    long offset, count;
    CGerror error;
  };
  // Offset plus count may reach 3 but not pass it: 2 + 1 is taken and 2 + 2 refused. An offset of
  // -1 with count 1 ends at 0, which an upper bound alone would let through, so it has its own
  // case.
  for (const Case& c : {Case{0, 3, CG_NO_ERROR}, Case{2, 1, CG_NO_ERROR}, Case{2, 2, CG_INVALID_PARAMETER_ERROR},
                        Case{-1, 1, CG_INVALID_PARAMETER_ERROR}}) {
    cgGLSetParameterArray4f(tint, c.offset, c.count, values);
    // Reading the error also removes it, so the next case starts with an empty queue.
    EXPECT_EQ(cgGetError(), c.error) << c.offset << "+" << c.count;
  }
  cgGLSetParameter4fv(nullptr, values);
  EXPECT_EQ(cgGetError(), CG_INVALID_PARAMETER_ERROR);
  cgDestroyProgram(vp);
}

TEST_F(CgLayer, TheRecorderLogsCallsInOrder) {
  CGprogram vp = cgCreateProgram(context, CG_SOURCE, kVertex, CG_PROFILE_ARBVP1, "vertexMain", nullptr);
  // Drops what creating the program logged, so the list below starts at the profile call.
  recorder.clear();
  cgGLEnableProfile(CG_PROFILE_ARBVP1);
  cgGLBindProgram(vp);
  const float color[4] = {1, 0.5f, 1, 1};
  cgGLSetParameter4fv(cgGetNamedParameter(vp, "tint"), color);
  cgUpdateProgramParameters(vp);
  cgGLUnbindProgram(CG_PROFILE_ARBVP1);
  // Profiles and programs are logged as numbers, parameters by name. The cgGetNamedParameter call
  // above leaves no entry.
  EXPECT_EQ(recorder.calls(),
            (std::vector<std::string>{"cgGLEnableProfile(6150)", "cgGLBindProgram(1)", "cgGLSetParameter4fv(tint)",
                                      "cgUpdateProgramParameters(1)", "cgGLUnbindProgram(6150)"}));
  cgDestroyProgram(vp);
}

}  // namespace
