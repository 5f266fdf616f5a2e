// Sampler states: defaults, the set-once rule, the mode tables, and what
// reaches a bound texture.
#include <gtest/gtest.h>

#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "kxtest/LogLines.h"

namespace {

// Casts with no range check, so that a test can hand a setter a number past its table, such as the
// 6 that setMinFilter() refuses.
PSamplerStateBase::PSamplerStateFilterFormatType Filter(uint32_t v) {
  return static_cast<PSamplerStateBase::PSamplerStateFilterFormatType>(v);
}
PSamplerStateBase::PSamplerStateWrapFormatType Wrap(uint32_t v) {
  return static_cast<PSamplerStateBase::PSamplerStateWrapFormatType>(v);
}

// Each test runs with the recorder installed, so that the GL calls can be read back as text, and
// with an anisotropy limit of 16.
class Samplers : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.install();
    PRenderInterface::s_maxAnisotropy = 16.0f;
  }
  // The limit is static and outlives the fixture, so it goes back to 0 for the next test; at 0 no
  // anisotropy parameter is sent.
  void TearDown() override { PRenderInterface::s_maxAnisotropy = 0.0f; }
  PGLRecorder gl;
};

TEST_F(Samplers, SettersRefuseOutOfTableModesAndAnythingOnceCreated) {
  PSamplerState state;
  EXPECT_EQ(state.m_minFilter, 5);
  EXPECT_EQ(state.m_maxLevel, 1024u);
  struct Case {
    const char* name;
    PResult (*set)(PSamplerState&);
    // The result while the state is not yet created; afterwards the same call must give
    // PE_SET_ONCE.
    PResult open;
  };
  const Case cases[] = {
      {"min filter 5", [](PSamplerState& s) { return s.setMinFilter(Filter(5)); }, PE_NOERROR},
      {"min filter 6", [](PSamplerState& s) { return s.setMinFilter(Filter(6)); }, PE_INVALID_ARGUMENT},
      {"mag filter 2", [](PSamplerState& s) { return s.setMagFilter(Filter(2)); }, PE_INVALID_ARGUMENT},
      {"wrap 4", [](PSamplerState& s) { return s.setWrapS(Wrap(4)); }, PE_NOERROR},
      {"wrap 5", [](PSamplerState& s) { return s.setWrapR(Wrap(5)); }, PE_INVALID_ARGUMENT},
      {"compare", [](PSamplerState& s) { return s.setEnableCompare(true); }, PE_NOERROR},
      {"bias", [](PSamplerState& s) { return s.setLodBias(2.0f); }, PE_NOERROR},
  };
  // The refused modes must not stick: create() checks modes for itself, as the loaded state below
  // shows, and has to succeed right after these calls.
  for (const Case& c : cases) EXPECT_EQ(c.set(state), c.open) << c.name;
  ASSERT_EQ(state.create(), PE_NOERROR);
  EXPECT_EQ(state.m_samplerObject, 1u);  // the fallback names every state 1
  // Out-of-table values now give PE_SET_ONCE as well, so a setter has to look for a created state
  // before it looks at its argument.
  for (const Case& c : cases) EXPECT_EQ(c.set(state), PE_SET_ONCE) << c.name;
  EXPECT_EQ(state.create(), PE_NOERROR);
  // Creating twice is no error, and releasing opens the setters again.
  state.release();
  EXPECT_EQ(state.setMinFilter(PSamplerStateBase::Nearest), PE_NOERROR);

  PSamplerState loaded;
  loaded.m_wrapT = 9;  // as a damaged cluster could hold it
  // The field was written directly, past the setter's check, so create() has to find the bad mode
  // itself and leave the state uncreated.
  EXPECT_EQ(loaded.create(), PE_INVALID_ARGUMENT);
  EXPECT_FALSE(loaded.isCreated());
}

// A loaded magnification filter may be any of the six filters: a mipmap
// filter magnifies as its base filter. Past them nothing is made.
TEST_F(Samplers, LoadedMagnificationFiltersMapAllSix) {
  struct Case {
    uint8_t filter;
    PResult created;
    const char* sent;  // the magnification filter a bound texture gets; null: nothing sent
  };
  // Even filters send 9728 and odd ones 9729: filter 4 magnifies like 0, and filter 5 like 1.
  const Case cases[] = {{0, PE_NOERROR, "TexParameteri(3553,10240,9728)"},
                        {1, PE_NOERROR, "TexParameteri(3553,10240,9729)"},
                        {2, PE_NOERROR, "TexParameteri(3553,10240,9728)"},
                        {3, PE_NOERROR, "TexParameteri(3553,10240,9729)"},
                        {4, PE_NOERROR, "TexParameteri(3553,10240,9728)"},
                        {5, PE_NOERROR, "TexParameteri(3553,10240,9729)"},
                        {6, PE_INVALID_ARGUMENT, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "magnification filter " << int(c.filter));
    PSamplerState loaded;
    loaded.m_magFilter = c.filter;
    gl.clear();
    EXPECT_EQ(loaded.applyToBoundTexture(GL_TEXTURE_2D), c.created);
    // The prefix leaves the value open, so a second magnification parameter with a different value
    // would fail here.
    EXPECT_EQ(gl.count("TexParameteri(3553,10240,"), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(gl.count(c.sent), 1u);
    }
    // The loaded filter is checked on both paths: create() refuses 6 too, and the sampler object
    // stays 0.
    EXPECT_EQ(loaded.create(), c.created);
    EXPECT_EQ(loaded.m_samplerObject, c.created == PE_NOERROR ? 1u : 0u);
  }
}

TEST_F(Samplers, ABoundTextureGetsTheSettingsInOrder) {
  PSamplerState state;
  state.setMinFilter(PSamplerStateBase::Nearest);
  state.setMagFilter(PSamplerStateBase::Nearest);
  state.setWrapS(PSamplerStateBase::ClampToEdge);
  state.setBaseLevel(3);
  state.setLodBias(2.0f);
  state.setMaxAnisotropy(32.0f);
  state.setEnableCompare(true);
  ASSERT_EQ(state.applyToBoundTexture(GL_TEXTURE_2D), PE_NOERROR);
  // Comparing the whole vector fixes order and number: an extra call or two swapped ones fail.
  // Only wrap S was set, hence 33071 once and 10497 for the two wraps left at their default. The
  // requested anisotropy of 32 goes out as the limit, 16.
  EXPECT_EQ(gl.calls(), (std::vector<std::string>{
                            "TexParameteri(3553,10242,33071)", "TexParameteri(3553,10243,10497)",
                            "TexParameteri(3553,32882,10497)", "TexParameteri(3553,10241,9728)",
                            "TexParameteri(3553,10240,9728)", "TexParameteri(3553,34892,34894)",
                            "TexParameterf(3553,33082,3)", "TexParameterf(3553,33083,1024)",
                            "TexParameterf(3553,34049,0)", "TexParameterf(3553,34046,16)",
                            "TexParameteri(3553,34893,513)"}));
  struct Case {
    float requested, limit;
    const char* sent;  // null: no anisotropy parameter
  };
  // The request is held between 1 and the limit: 0.5 is raised to 1 and 32 is cut to 16. With a
  // limit of 0 a request of 8 sends nothing.
  for (const Case& c : {Case{0.5f, 16, "TexParameterf(3553,34046,1)"}, Case{32, 16, "TexParameterf(3553,34046,16)"},
                        Case{8, 0, nullptr}}) {
    PRenderInterface::s_maxAnisotropy = c.limit;
    PSamplerState s;
    s.m_maxAnisotropy = c.requested;
    gl.clear();
    s.applyToBoundTexture(GL_TEXTURE_2D);
    EXPECT_EQ(gl.count("TexParameterf(3553,34046"), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(gl.count(c.sent), 1u);
    }
  }
}

// With no driver's sampler objects (this test has no GL context) the
// entry points fall back, and each fallback is announced once.
TEST_F(Samplers, MissingSamplerObjectsAreAnnounced) {
  // The messages and names below hold only on the fallback path, so the test stops here if real
  // sampler objects are present.
  ASSERT_FALSE(PGL::HasSamplerObjects());
  kxtest::LogLines log;
  SamplerEntryPoints table;
  ASSERT_EQ(PSamplerStateGL::InitializeEntryPoints(table), PE_NOERROR);
  EXPECT_EQ(log.LevelledLines(),
            (std::vector<std::string>{"1 GL_sampler_objects extension not found. Sampler states will not work "
                                      "correctly. Using fallback for glGenSamplers.\n",
                                      "1 GL_sampler_objects extension not found. Sampler states will not work "
                                      "correctly. Using fallback for glBindSampler.\n"}));
  ASSERT_NE(table.GenSamplers, nullptr);
  // The names start at 0, so the two ones must have been written by the fallback. They are equal:
  // fallback names do not tell samplers apart.
  uint32_t names[2] = {0, 0};
  table.GenSamplers(2, names);
  EXPECT_EQ(names[0], 1u);
  EXPECT_EQ(names[1], 1u);
}

}  // namespace
