// Texture formats, texture dimensions and mip rules, and the GL rings seen
// through the recording GL table.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../../Core/tests/TestSink.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PTexture.h"

namespace {

using Calls = std::vector<std::string>;
using namespace std::chrono_literals;

// Registers the formats before each test and removes them after it. The registry is shared by the
// whole process and refuses a name it already has, so formats left behind would make the next
// test's set-up fail.
class Formats : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RegisterTextureFormats(), PE_NOERROR); }
  void TearDown() override { UnregisterTextureFormats(); }
  // Gives null for an unknown name, which some tests rely on.
  static const PTextureFormatBase* F(const char* name) { return PTextureFormatBase::FindByName(name); }
};

TEST_F(Formats, TheSetDerivesBitsAndFlagsFromTheId) {
  struct Row {
    const char* name;
    uint32_t id, bits, flags, glFormat, glInternal, glType;
  };
  // A sample across the id range: plain, block-compressed, float and depth formats, and the
  // "UNKNOWN" entry, whose values are all zero apart from its id.
  const Row rows[] = {
      {"L8", 0, 8, 0x0E78, GL_LUMINANCE, GL_INTENSITY, GL_UNSIGNED_BYTE},
      {"A8", 1, 8, 0x1078, GL_LUMINANCE, GL_INTENSITY, GL_UNSIGNED_BYTE},
      {"RGBA8", 11, 32, 0x1E78, GL_RGBA, GL_RGBA8, GL_UNSIGNED_BYTE},
      {"DXT1", 15, 4, 0x1E79, 0x83F1, 0x83F1, GL_UNSIGNED_BYTE},
      {"R16F", 24, 16, 0x027C, GL_LUMINANCE, GL_LUMINANCE16F_ARB, GL_HALF_FLOAT},
      {"DEPTH24S8", 34, 32, 0x604A, GL_DEPTH_STENCIL, GL_DEPTH24_STENCIL8, GL_UNSIGNED_INT_24_8},
      {"UNKNOWN", 41, 0, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    const PTextureFormatBase* f = F(r.name);
    ASSERT_NE(f, nullptr) << r.name;
    // Both lookups must lead to the same object, not to two equal ones, since formats are compared
    // by address.
    EXPECT_EQ(f, PTextureFormatBase::GetById(r.id)) << r.name;
    EXPECT_EQ(f->m_bitsPerPixel, r.bits) << r.name;
    EXPECT_EQ(f->m_flags, r.flags) << r.name;
    EXPECT_EQ(GLFormatOf(f).m_glFormat, r.glFormat) << r.name;
    EXPECT_EQ(GLFormatOf(f).m_glInternalFormat, r.glInternal) << r.name;
    EXPECT_EQ(GLFormatOf(f).m_glType, r.glType) << r.name;
  }
  uint32_t count = 0;
  GetTextureFormatTable(&count);
  // There are 33 formats but ids reach 41, so the id range has gaps. Id 18 below is one of them,
  // and looking it up gives null.
  EXPECT_EQ(count, 33u);
  EXPECT_EQ(F("rgba8"), nullptr);  // names compare case-sensitively
  EXPECT_EQ(PTextureFormatBase::GetById(18), nullptr);
}

TEST_F(Formats, ADuplicateNameIsRefusedButTakesTheIdEntry) {
  // Takes the name of a registered format together with a free id, so the two effects of
  // registering can be told apart.
  PTextureFormatGL second("DXT5", 40, 0x78, 0, 0, 0, 0);
  const PTextureFormatBase* head = PTextureFormatBase::GetFirstRegistered();
  EXPECT_EQ(second.registerFormat(), PE_NAME_EXISTS);
  EXPECT_EQ(PTextureFormatBase::GetFirstRegistered(), head);
  // The id entry is written even though the name was refused. It now points at a local object,
  // which is why unregisterFormat is called after a failed registration too.
  EXPECT_EQ(PTextureFormatBase::GetById(40), &second);
  second.unregisterFormat();
  // A missing name has its own code, different from that of a duplicate.
  PTextureFormatGL nameless(nullptr, 39, 0, 0, 0, 0, 0);
  EXPECT_EQ(nameless.registerFormat(), PE_INSUFFICIENT_DATA);
  nameless.unregisterFormat();
}

TEST_F(Formats, ClusterNamesResolveAndListsComeNewestFirst) {
  // A non-null marker that is never followed. It makes sure the resolver really writes its result.
  void* out = reinterpret_cast<void*>(1);
  PTypeFixupContext context{};
  // The length counts the terminating zero: 5 for "DXT3" and 4 for "BC7".
  EXPECT_EQ(PNamedSemantic<PTextureFormatBase>::ResolveFixupForNamedSemanticPointer(&out, "DXT3", 5, context),
            PE_NOERROR);
  EXPECT_EQ(out, F("DXT3"));
  EXPECT_EQ(PNamedSemantic<PTextureFormatBase>::ResolveFixupForNamedSemanticPointer(&out, "BC7", 4, context),
            PE_NOT_FOUND);
  // A failed lookup overwrites the pointer resolved just before, so no stale format is left in the
  // slot.
  EXPECT_EQ(out, nullptr);
  PArray<PTextureFormatBase*> all;
  ASSERT_EQ(PTextureFormatBase::GetSemanticDescriptor()->getAllSemantics(all), PE_NOERROR);
  ASSERT_EQ(all.getCount(), 33u);
  // "UNKNOWN" is registered last and "L8" first, so newest first puts them at index 0 and index
  // 32.
  EXPECT_STREQ(all[0]->m_name, "UNKNOWN");
  EXPECT_STREQ(all[32]->m_name, "L8");
  // An array that already holds 33 entries keeps its storage (also one it
  // does not own) and has them rewritten.
  PTextureFormatBase* external[33] = {};
  PArray<PTextureFormatBase*> borrowed;
  // The wrapper already has the count that is needed, so no allocation is called for and the
  // results land directly in the local array.
  borrowed.setToExternalArrayWrapper(external, 33);
  ASSERT_EQ(PTextureFormatBase::GetSemanticDescriptor()->getAllSemantics(borrowed), PE_NOERROR);
  EXPECT_EQ(borrowed.m_els, external);
  EXPECT_FALSE(borrowed.isOwned());
  // The array started out all null, so this shows it was rewritten. It also guards the name reads
  // that follow.
  ASSERT_NE(external[0], nullptr);
  EXPECT_STREQ(external[0]->m_name, "UNKNOWN");
  EXPECT_STREQ(external[32]->m_name, "L8");
  PArray<PTextureFormatBase*> none;
  {
    // An empty array has to allocate room for its entries, so here the failure is met.
    PFailingAllocations failing(0);
    EXPECT_EQ(PTextureFormatBase::GetSemanticDescriptor()->getAllSemantics(none), PE_OUT_OF_MEMORY);
  }
  EXPECT_EQ(none.getCount(), 0u);  // as it was
}

TEST_F(Formats, DimensionsAndMipRules) {
  struct Case {
    uint32_t width, height, mips;
    PResult result;
  };
  // The larger side sets the limit: 256 is 2^8, so 8 levels below the base are accepted and 9 are
  // not. A 1x1 texture has none below its base, and 0x0 with no mips is accepted.
  for (const Case& c : {Case{256, 64, 8, PE_NOERROR}, Case{256, 64, 9, PE_OUT_OF_RANGE}, Case{0, 0, 0, PE_NOERROR},
                        Case{1, 1, 40, PE_OUT_OF_RANGE}}) {
    PTexture2D texture;
    // Cleared first, because with the default flags the mip count is worked out from the size
    // instead of being taken from the argument.
    texture.m_textureFlags = 0;
    EXPECT_EQ(texture.setDimensions(c.width, c.height, F("RGBA8"), c.mips), c.result) << c.width << "x" << c.height;
    if (c.result != PE_NOERROR) {
      // A refused call leaves the size as it was, here the zero of a new texture.
      EXPECT_EQ(texture.m_width, 0u);
    }
  }
  PTexture3D volume;
  // The 4x4 face allows 2 levels below the base. Counting the depth of 64 would allow 6 and let
  // the 3 through.
  EXPECT_EQ(volume.setDimensions(4, 4, 64, F("RGBA8"), 3), PE_OUT_OF_RANGE);  // the depth does not count

  PTexture2D automatic;
  ASSERT_EQ(automatic.setDimensions(640, 360, F("RGBA8"), 0), PE_NOERROR);
  // The larger side, 640, lies between 2^9 = 512 and 2^10 = 1024, which gives 9 even though 0 was
  // asked for.
  EXPECT_EQ(automatic.m_maxMipLevel, 9u);
  automatic.m_textureFlags = 0;
  ASSERT_EQ(automatic.setDimensions(640, 360, F("RGBA8"), 0), PE_NOERROR);
  EXPECT_EQ(automatic.m_maxMipLevel, 9u);  // same values: not recomputed
  // Changing the flag takes effect here. With automatic mips off, the requested count of 0
  // applies.
  automatic.updateMaxMipLevel();
  EXPECT_EQ(automatic.m_maxMipLevel, 0u);
  PTextureCubeMap cube;
  ASSERT_EQ(cube.setDimensions(1, F("RGBA8"), 0), PE_NOERROR);
  EXPECT_EQ(cube.m_maxMipLevel, 0u);

  PTexture2D dxt;
  ASSERT_EQ(dxt.setDimensions(5, 3, F("DXT1"), 0), PE_NOERROR);
  // A DXT1 block covers 4x4 texels in 8 bytes. Level 0 needs two blocks and levels 1 and 2 need
  // one each: 16 + 8 + 8 = 32.
  EXPECT_EQ(dxt.getDataSize(3), 32u);  // 8x4, 4x4, 4x4 blocks
  // Five texels need two blocks across, at 8 bytes each.
  EXPECT_EQ(F("DXT1")->rowPitch(5), 16u);
}

// Adds the recording GL table to the registered formats. The render interface's settings are
// static and outlive a test, so they are put into a known state before each one.
class GLTextures : public Formats {
 protected:
  void SetUp() override {
    Formats::SetUp();
    gl.install();
    PRenderInterface::s_floatTextures = false;
    PRenderInterface::s_maxAnisotropy = 0.0f;
  }
  void TearDown() override {
    // One test turns this on, and it must not reach tests that use other fixtures.
    PRenderInterface::s_floatTextures = false;
    Formats::TearDown();
  }
  PGLRecorder gl;
};

TEST_F(GLTextures, TargetsAndFiltersFollowTheFormat) {
  struct Case {
    const char* format;
    bool atiFloat;
    uint32_t target;
    const char* magFilter;
  };
  // Without the float texture setting, the float formats here go to the rectangle target; with it,
  // "RGBA16F" uses the ordinary 2D target. The 32-bit float format also magnifies with nearest
  // filtering (9728) where the others use linear (9729).
  const Case cases[] = {
      {"RGBA16F", false, GL_TEXTURE_RECTANGLE, "TexParameteri(34037,10240,9729)"},
      {"RGBA16F", true, GL_TEXTURE_2D, "TexParameteri(3553,10240,9729)"},
      {"RGBA32F", false, GL_TEXTURE_RECTANGLE, "TexParameteri(34037,10240,9728)"},
      {"RGBA8", false, GL_TEXTURE_2D, "TexParameteri(3553,10240,9729)"},
  };
  for (const Case& c : cases) {
    // Set before the texture exists, so that it is in force whenever the target is chosen.
    PRenderInterface::s_floatTextures = c.atiFloat;
    PTexture2D texture;
    texture.m_textureFlags = 0;
    ASSERT_EQ(texture.setDimensions(4, 4, F(c.format), 0), PE_NOERROR);
    gl.clear();
    ASSERT_EQ(texture.createGLTextures(), PE_NOERROR);
    EXPECT_EQ(texture.m_glTarget, c.target) << c.format;
    EXPECT_EQ(gl.count(c.magFilter), 1u) << c.format;
  }
}

TEST_F(GLTextures, LevelAllocation) {
  PTexture2D automatic;
  ASSERT_EQ(automatic.setDimensions(8, 8, F("RGBA8"), 3), PE_NOERROR);
  gl.clear();
  automatic.createGLTextures();
  // With automatic mips, storage is given for level 0 alone. The levels below come from the
  // generate-mipmap parameter, up to the maximum level of 3.
  EXPECT_EQ(gl.callsStartingWith("TexImage2D"), Calls{"TexImage2D(3553,0,32856,8,8,0,6408,5121,null)"});
  EXPECT_EQ(gl.count("TexParameteri(3553,33169,1)"), 1u);  // GL_GENERATE_MIPMAP
  EXPECT_EQ(gl.count("TexParameteri(3553,33085,3)"), 1u);  // GL_TEXTURE_MAX_LEVEL

  PTexture2D dxt;
  // Automatic mips are turned off so that the levels are allocated one by one.
  dxt.m_textureFlags = 0;
  ASSERT_EQ(dxt.setDimensions(6, 6, F("DXT1"), 2), PE_NOERROR);
  gl.clear();
  dxt.createGLTextures();
  // Sizes are rounded up to whole blocks: 6x6 becomes 8x8 with four blocks of 8 bytes, and 3x3
  // becomes 4x4 with one. The last level is passed as 1x1 but still takes a whole block of 8
  // bytes.
  EXPECT_EQ(gl.callsStartingWith("CompressedTexImage2D"),
            (Calls{"CompressedTexImage2D(3553,0,33777,8,8,0,32,null)", "CompressedTexImage2D(3553,1,33777,4,4,0,8,null)",
                   "CompressedTexImage2D(3553,2,33777,1,1,0,8,null)"}));

  // With no size and no format, a GL texture is still made and its parameters set, but no storage
  // is asked for.
  PTexture2D unknown;
  gl.clear();
  unknown.createGLTextures();
  EXPECT_EQ(gl.count("GenTextures"), 1u);
  EXPECT_EQ(gl.count("TexParameteri"), 9u);
  EXPECT_EQ(gl.count("TexImage2D"), 0u);
}

TEST_F(GLTextures, ReleaseWaitsForTheRenderThreadsBusyCounts) {
  PTexture2D texture;
  texture.setDimensions(2, 2, F("RGBA8"), 0);
  texture.setBufferCount(2);
  // The second entry is the busy one, so a release that looked at the first entry alone would not
  // wait.
  texture.m_buffers[1].addBusy(2);
  std::atomic<bool> released{false};
  // The thread works on the local texture by reference and must be joined before the test returns.
  // The checks up to the join are therefore EXPECTs: a failing ASSERT would leave the function
  // with the thread still running.
  std::thread releaser([&] {
    texture.releaseGLTextures();
    released = true;
  });
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(released.load());
  // The count goes from 2 to 1, which is still busy, so the release must keep waiting. The second
  // decrement brings it to 0 and lets it go on.
  texture.m_buffers[1].addBusy(-1);
  std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(released.load());
  texture.m_buffers[1].addBusy(-1);
  releaser.join();
  EXPECT_TRUE(released.load());
  EXPECT_FALSE(texture.hasGLTexture());
}

TEST_F(GLTextures, ABiggerRingKeepsTheCurrentImageInEntryZero) {
  PTexture2D texture;
  texture.setDimensions(2, 2, F("RGBA8"), 0);
  texture.createGLTextures();
  // Remembered so that the checks can tell a kept GL texture from a newly made one.
  const uint32_t image = texture.m_buffers[0].m_glTexture;
  gl.clear();
  ASSERT_EQ(texture.setBufferCount(3), PE_NOERROR);
  ASSERT_EQ(texture.m_buffers.getCount(), 3u);
  EXPECT_EQ(texture.m_buffers[0].m_glTexture, image);
  EXPECT_NE(texture.m_buffers[1].m_glTexture, 0u);
  EXPECT_NE(texture.m_buffers[2].m_glTexture, texture.m_buffers[1].m_glTexture);
  EXPECT_EQ(texture.m_currentBuffer, 0u);
  // Two allocations for three entries: entry 0 keeps its texture and contents, and just the two
  // new ones get storage.
  EXPECT_EQ(gl.count("TexImage2D"), 2u);
  // An oversized count is refused before the ring is touched.
  EXPECT_EQ(texture.setBufferCount(0x80000001u), PE_INVALID_ARGUMENT);
  EXPECT_EQ(texture.m_buffers.getCount(), 3u);
  // A ring that cannot be allocated: 13, and the texture keeps its ring and
  // its GL objects.
  gl.clear();
  {
    PFailingAllocations failing(0);
    EXPECT_EQ(texture.setBufferCount(5), PE_OUT_OF_MEMORY);
  }
  ASSERT_EQ(texture.m_buffers.getCount(), 3u);
  EXPECT_EQ(texture.m_buffers[0].m_glTexture, image);
  EXPECT_TRUE(texture.hasGLTexture());
  // The GL textures may be deleted only once the new ring's storage has been obtained, so a failed
  // allocation must not have deleted any.
  EXPECT_EQ(gl.count("DeleteTextures"), 0u);
}

TEST_F(GLTextures, SetGLTargetWaitsForTheRenderInterfaceLock) {
  PTexture2D texture;
  texture.setDimensions(2, 2, F("RGBA8"), 0);
  texture.createGLTextures();
  std::atomic<bool> done{false};
  // Declared outside the block so that the join comes after the lock is released. Joining while
  // the lock is held would wait forever, as the other thread needs that lock to finish.
  std::thread other;
  {
    PRenderInterfaceLock lock;
    other = std::thread([&] {
      texture.setGLTarget(GL_TEXTURE_RECTANGLE);
      done = true;
    });
    // Gives the other thread time to reach the lock. The target must not have been set by then.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(done.load());
  }
  other.join();
  EXPECT_EQ(texture.m_glTarget, static_cast<uint32_t>(GL_TEXTURE_RECTANGLE));
}

TEST_F(GLTextures, TheFloatCubeWarningComesOnce) {
  // Created before the loop, so it collects the messages of both cubes.
  RecordingSink log;
  for (int i = 0; i < 2; ++i) {
    PTextureCubeMap cube;
    cube.setDimensions(4, F("RGBA16F"), 0);
    cube.createGLTextures();
    // The message is a warning, not a refusal: both cubes still get their GL texture, the second
    // one without a message.
    EXPECT_TRUE(cube.hasGLTexture());
  }
  EXPECT_EQ(log.count("does not support floating point cubemap"), 1u);
}

}  // namespace
