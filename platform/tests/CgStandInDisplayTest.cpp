// The shader-program layer on a real GL context (Xvfb, Mesa): a vertex and a
// fragment program linked at bind, a deferred colour, a sampled checker.
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "kxcg/CgStandIn.h"

namespace {

// Side of the window and viewport in pixels. The probes at 8 and 24 then fall in the middle of the
// four 16-pixel quadrants.
constexpr int kSize = 32;

const char* kVertex = R"(
attribute vec2 position;
attribute vec2 uv;
varying vec2 vUv;
void vs() { vUv = uv; gl_Position = vec4(position, 0.0, 1.0); }
)";
const char* kFragment = R"(
uniform sampler2D checker;
uniform vec4 materialColor;
varying vec2 vUv;
void fs() { gl_FragColor = texture2D(checker, vUv) * materialColor; }
)";

// Gives each test its own hidden window, GL context and Cg context. TearDown goes in reverse
// order, so the Cg context is destroyed while the GL context still exists.
class CgOnGL : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The shaders use attribute, varying and gl_FragColor, and the vertices come from client
    // memory, which a core profile refuses. SDL reads this attribute when the window and context
    // are created, so it has to be set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    window = SDL_CreateWindow("cg", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    gl = SDL_GL_CreateContext(window);
    ASSERT_NE(gl, nullptr) << SDL_GetError();
    // Has to come before glewInit, which reads it to decide whether to load entry points the
    // driver does not advertise.
    glewExperimental = GL_TRUE;
    glewInit();
    context = cgCreateContext();
    cgSetParameterSettingMode(context, CG_DEFERRED_PARAMETER_SETTING);
  }
  void TearDown() override {
    cgDestroyContext(context);
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    // The video subsystem stays up: quitting it would unload the GL driver.
  }
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  CGcontext context = nullptr;
};

TEST_F(CgOnGL, APairDrawsASampledCheckerTimesADeferredColour) {
  CGprogram vp = cgCreateProgram(context, CG_SOURCE, kVertex, CG_PROFILE_ARBVP1, "vs", nullptr);
  CGprogram fp = cgCreateProgram(context, CG_SOURCE, kFragment, CG_PROFILE_ARBFP1, "fs", nullptr);
  ASSERT_NE(vp, nullptr) << cgGetLastListing(context);
  ASSERT_NE(fp, nullptr) << cgGetLastListing(context);
  cgGLLoadProgram(vp);
  cgGLLoadProgram(fp);

  // 2 x 2 checker: row 0 red, green; row 1 blue, white (texel (0,0) bottom left).
  const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  GLuint texture;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The default minifying filter wants mipmaps, and with only level 0 uploaded the texture would
  // be incomplete and sample as black. Nearest filtering also gives each pixel the colour of
  // exactly one texel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  // Leaves nothing bound, so the checker can reach the draw only through the texture parameter
  // enabled below.
  glBindTexture(GL_TEXTURE_2D, 0);

  // Four vertices of x, y, u, v in strip order. One vertex is 4 floats, which gives the stride of
  // 16 bytes, and u, v begin 2 floats in. GL reads this array during the draw, so it must live
  // until then.
  const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
  glViewport(0, 0, kSize, kSize);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  cgGLEnableProfile(CG_PROFILE_ARBVP1);
  cgGLBindProgram(vp);
  cgGLEnableProfile(CG_PROFILE_ARBFP1);
  cgGLBindProgram(fp);
  const float color[4] = {1.0f, 0.5f, 1.0f, 1.0f};
  cgGLSetParameter4fv(cgGetNamedParameter(fp, "materialColor"), color);
  CGparameter checker = cgGetNamedParameter(fp, "checker");
  cgGLSetTextureParameter(checker, texture);
  cgGLEnableTextureParameter(checker);
  // The context is in deferred mode, so the colour set above has to be pushed to the program
  // before the draw.
  cgUpdateProgramParameters(fp);
  CGparameter position = cgGetNamedParameter(vp, "position");
  CGparameter uv = cgGetNamedParameter(vp, "uv");
  cgGLSetParameterPointer(position, 2, GL_FLOAT, 16, quad);
  cgGLSetParameterPointer(uv, 2, GL_FLOAT, 16, quad + 2);
  cgGLEnableClientState(position);
  cgGLEnableClientState(uv);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  cgGLDisableClientState(position);
  cgGLDisableClientState(uv);
  cgGLDisableTextureParameter(checker);
  cgGLUnbindProgram(CG_PROFILE_ARBFP1);
  cgGLUnbindProgram(CG_PROFILE_ARBVP1);
  // Errors queue up, so this one check after the draw covers the whole sequence of calls above.
  EXPECT_EQ(cgGetError(), CG_NO_ERROR);

  struct Probe {
    int x, y;
    unsigned char rgb[3];
  };
  // Each expected colour is a texel times (1, 0.5, 1). Pixel 8 samples at 8.5 / 32 = 0.27, which
  // is texel 0, and pixel 24 at 24.5 / 32 = 0.77, which is texel 1. Half of 255 is 127.5, which
  // may round either way, hence the tolerance of 1 below.
  const Probe probes[] = {{8, 8, {255, 0, 0}}, {24, 8, {0, 128, 0}}, {8, 24, {0, 0, 255}}, {24, 24, {255, 128, 255}}};
  for (const Probe& p : probes) {
    unsigned char pixel[4];
    glReadPixels(p.x, p.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[c], p.rgb[c], 1) << p.x << "," << p.y << " channel " << c;
  }
  glDeleteTextures(1, &texture);
  cgDestroyProgram(vp);
  cgDestroyProgram(fp);
}

// No array is enabled for offsetAndTint, so GL feeds its current value to all four vertices of a
// draw. The test sets that value anew before each draw and checks that both draws took their own.
TEST_F(CgOnGL, AnAttributeSetByValueFeedsEveryVertexOfTheNextDraw) {
  const char* vertex = R"(
attribute vec2 position;
attribute vec4 offsetAndTint;
varying vec4 tint;
void vs() { tint = vec4(offsetAndTint.zw, 0.0, 1.0); gl_Position = vec4(position + offsetAndTint.xy, 0.0, 1.0); }
)";
  const char* fragment = "varying vec4 tint;\nvoid fs() { gl_FragColor = tint; }\n";
  CGprogram vp = cgCreateProgram(context, CG_SOURCE, vertex, CG_PROFILE_ARBVP1, "vs", nullptr);
  CGprogram fp = cgCreateProgram(context, CG_SOURCE, fragment, CG_PROFILE_ARBFP1, "fs", nullptr);
  ASSERT_NE(vp, nullptr) << cgGetLastListing(context);
  ASSERT_NE(fp, nullptr) << cgGetLastListing(context);
  glViewport(0, 0, kSize, kSize);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  cgGLEnableProfile(CG_PROFILE_ARBVP1);
  cgGLBindProgram(vp);
  cgGLEnableProfile(CG_PROFILE_ARBFP1);
  cgGLBindProgram(fp);
  // The left half of the window, drawn twice: moved down-left in red, then
  // moved right in green (one value per draw, as instances take theirs).
  const float half[] = {-1, -1, 0, -1, -1, 1, 0, 1};
  CGparameter position = cgGetNamedParameter(vp, "position");
  CGparameter perDraw = cgGetNamedParameter(vp, "offsetAndTint");
  cgGLSetParameterPointer(position, 2, GL_FLOAT, 8, half);
  cgGLEnableClientState(position);
  // Each row is an x, y offset followed by red and green. The first moves the shape down by 1, to
  // y from -2 to 0, so only the lower left quadrant stays visible. The second moves it right by 1,
  // where it fills the whole right half.
  const float draws[2][4] = {{0.0f, -1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}};
  for (const auto& d : draws) {
    // No cgUpdateProgramParameters follows, so a value set on an attribute must take effect at the
    // next draw even in deferred mode.
    cgGLSetParameter4fv(perDraw, d);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  cgGLDisableClientState(position);
  cgGLUnbindProgram(CG_PROFILE_ARBFP1);
  cgGLUnbindProgram(CG_PROFILE_ARBVP1);
  EXPECT_EQ(cgGetError(), CG_NO_ERROR);
  struct Probe {
    int x, y;
    unsigned char rgb[3];
  };
  // The black probe is the upper left quadrant, which the first draw left by moving down. Had the
  // second draw kept the first offset, both probes at x 24 would be black too. Channels here are
  // only 0 or 1, so the comparison is exact.
  const Probe probes[] = {{8, 4, {255, 0, 0}}, {8, 24, {0, 0, 0}}, {24, 24, {0, 255, 0}}, {24, 4, {0, 255, 0}}};
  for (const Probe& p : probes) {
    unsigned char pixel[4];
    glReadPixels(p.x, p.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(pixel[c], p.rgb[c]) << p.x << "," << p.y << " channel " << c;
  }
  cgDestroyProgram(vp);
  cgDestroyProgram(fp);
}

TEST_F(CgOnGL, AGLSLErrorFailsTheCompileWithTheDriversListing) {
  EXPECT_EQ(cgCreateProgram(context, CG_SOURCE, "void main() { undeclared = 1.0; }", CG_PROFILE_ARBFP1, "main",
                            nullptr),
            nullptr);
  EXPECT_EQ(cgGetError(), CG_COMPILER_ERROR);
  // The listing can still be read after the error has been taken from the queue, and it names the
  // offending identifier.
  EXPECT_NE(std::string(cgGetLastListing(context)).find("undeclared"), std::string::npos) << cgGetLastListing(context);
}

}  // namespace
