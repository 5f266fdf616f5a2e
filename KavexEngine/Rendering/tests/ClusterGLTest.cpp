// The GL part of cluster loading on the recording GL table: buffers made
// and mapped before the objects, the data section read straight into them,
// texture levels through the upload buffer, leftovers released on failure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Rendering/PClusterGL.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"

namespace {

using Kavex::PSerialization::PStreamReaderMemory;
using Kavex::PSerialization::PBinary::PClusterHeader;
using Kavex::PSerialization::PBinary::PClusterLoadStateGL;

class ClusterGL : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.install();
    // The render interface is a singleton shared by the tests, so state left by an earlier one is
    // dropped first.
    ri.resetForTesting();
    ASSERT_EQ(RegisterTextureFormats(), PE_NOERROR);
    // Clearing last keeps calls made during the setup out of the counts and of the checks for an
    // empty call list.
    gl.clear();
  }
  void TearDown() override { UnregisterTextureFormats(); }
  static const PTextureFormatBase* F(const char* name) { return PTextureFormatBase::FindByName(name); }
  // Bytes of the stream left after a load.
  static uint32_t Left(PStreamReaderMemory& stream) {
    // Reading the rest also consumes it, so this can be asked once per stream. The answer stops at
    // 256, which is why the sections in these tests are shorter than that.
    unsigned char rest[256];
    return stream.read(rest, sizeof rest);
  }
  PGLRecorder gl;
  PRenderInterface& ri = PRenderInterface::GetInstance();
};

TEST_F(ClusterGL, AClusterWithoutGLDataTouchesNoGLState) {
  PClusterHeader header;
  PClusterLoadStateGL state;
  PCluster cluster;
  // C++ has no arrays of length zero, so one unused byte gives the stream an address while its
  // length is 0.
  const unsigned char none[1] = {};
  PStreamReaderMemory stream(none, 0);
  EXPECT_EQ(PClusterGL::CreateClusterGLBuffers(state, cluster, header), PE_NOERROR);
  EXPECT_EQ(PClusterGL::LoadClusterGLData(state, stream, cluster), PE_NOERROR);
  PClusterGL::UnmapClusterGLBuffers(state);
  EXPECT_TRUE(gl.calls().empty());
}

TEST_F(ClusterGL, IndexAndVertexDataGoStraightIntoTheMappedBuffers) {
  PClusterHeader header;
  header.m_indexBufferSize = 4;
  header.m_vertexBufferSize = 8;
  PClusterLoadStateGL state;
  PCluster cluster;
  ASSERT_EQ(PClusterGL::CreateClusterGLBuffers(state, cluster, header), PE_NOERROR);
  EXPECT_NE(cluster.getIndexBuffer(), 0u);
  EXPECT_NE(cluster.getVertexBuffer(), 0u);
  EXPECT_EQ(gl.count("MapBuffer("), 2u);

  // The section holds the index bytes first and the vertex bytes after them with no gap: 4 + 8 =
  // 12.
  const unsigned char section[12] = {1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17};
  PStreamReaderMemory stream(section, sizeof section);
  ASSERT_EQ(PClusterGL::LoadClusterGLData(state, stream, cluster), PE_NOERROR);
  EXPECT_EQ(gl.count("UnmapBuffer("), 2u);
  // Loading clears each pointer once its buffer is unmapped. The unmap call below relies on that
  // to avoid releasing a buffer twice.
  EXPECT_EQ(state.buffers[0], nullptr);
  EXPECT_EQ(state.buffers[1], nullptr);
  gl.clear();
  PClusterGL::UnmapClusterGLBuffers(state);  // nothing left to release
  EXPECT_TRUE(gl.calls().empty());
}

// Returns null, as glMapBuffer does on failure. The signature and calling convention must match
// the table entry it replaces.
void* GLAPIENTRY RefusedMapBuffer(GLenum, GLenum) { return nullptr; }

// A buffer that cannot be mapped fails the hook with 13 before the cluster or
// the load state is given it.
TEST_F(ClusterGL, ABufferThatCannotBeMappedIsNotGivenToTheCluster) {
  const PGLDispatch* recorder = &PGL::Get();
  // One entry of a copied table is replaced, so the other GL calls still reach the recorder.
  // Install is given the address of the copy, which therefore has to live until the recorder is
  // put back.
  PGLDispatch refusing = *recorder;
  refusing.MapBuffer = RefusedMapBuffer;
  // Each pass gives a size to one buffer only, so the index and the vertex mapping are both
  // refused in turn; with both sizes set, the first failure could hide the second.
  for (const bool index : {true, false}) {
    SCOPED_TRACE(index);
    PClusterHeader header;
    (index ? header.m_indexBufferSize : header.m_vertexBufferSize) = 16;
    PClusterLoadStateGL state;
    PCluster cluster;
    PGL::Install(&refusing);
    const PResult result = PClusterGL::CreateClusterGLBuffers(state, cluster, header);
    PGL::Install(recorder);
    EXPECT_EQ(result, PE_OUT_OF_MEMORY);
    EXPECT_EQ(cluster.getIndexBuffer(), 0u);
    EXPECT_EQ(cluster.getVertexBuffer(), 0u);
    EXPECT_EQ(state.words[0], 0u);
    EXPECT_EQ(state.words[1], 0u);
    PClusterGL::UnmapClusterGLBuffers(state);
  }
}

TEST_F(ClusterGL, AShortVertexPieceFailsAndTheHookUnmapsItsBuffer) {
  PClusterHeader header;
  header.m_indexBufferSize = 4;
  header.m_vertexBufferSize = 64;
  header.m_maxTextureBufferSize = 16;
  PClusterLoadStateGL state;
  PCluster cluster;
  ASSERT_EQ(PClusterGL::CreateClusterGLBuffers(state, cluster, header), PE_NOERROR);
  // The index piece takes 4 of the 10 bytes, which leaves 6 of the 64 the vertex piece needs.
  const unsigned char section[10] = {};
  PStreamReaderMemory stream(section, sizeof section);
  EXPECT_EQ(PClusterGL::LoadClusterGLData(state, stream, cluster), PE_UNKNOWN);
  // 34963 is GL_ELEMENT_ARRAY_BUFFER: the index data was complete and its buffer is unmapped by
  // the load. The vertex buffer, GL_ARRAY_BUFFER or 34962, stays mapped until the cleanup hook
  // runs, so a caller must run the hook after a failure too.
  EXPECT_EQ(gl.callsStartingWith("UnmapBuffer"), (std::vector<std::string>{"UnmapBuffer(34963)"}));
  EXPECT_EQ(gl.count("DeleteBuffers("), 1u);  // the upload buffer, also on failure
  gl.clear();
  PClusterGL::UnmapClusterGLBuffers(state);
  EXPECT_EQ(gl.callsStartingWith("UnmapBuffer"), (std::vector<std::string>{"UnmapBuffer(34962)"}));
}

TEST_F(ClusterGL, TextureLevelsReadTheirExactSizes) {
  struct Case {
    const char* what;
    const char* format;
    uint32_t width, height, mips, uploadSize;
    PResult result;
    uint32_t consumed;
  };
  // mips counts the levels below the base, so 2 means three levels. RGBA8 takes 4 bytes a pixel:
  // 8, 2 and 1 pixels make 32 + 8 + 4. The 8x8 level needs 256 bytes against a buffer of 64 and is
  // refused before a byte is read.
  const Case cases[] = {
      {"1x1", "RGBA8", 1, 1, 0, 64, PE_NOERROR, 4},
      {"block-compressed 2x2 reads a 4x4 block", "DXT1", 2, 2, 0, 64, PE_NOERROR, 8},
      {"a chain of 4x2, 2x1, 1x1", "RGBA8", 4, 2, 2, 64, PE_NOERROR, 32 + 8 + 4},
      {"a level larger than the upload buffer", "RGBA8", 8, 8, 0, 64, PE_CORRUPT_DATA, 0},
      {"UNKNOWN", "UNKNOWN", 1, 1, 0, 64, PE_INSUFFICIENT_INFORMATION, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(c.width, c.height, F(c.format), c.mips), PE_NOERROR);
    std::vector<unsigned char> section(200, 7);
    PStreamReaderMemory stream(section.data(), static_cast<uint32_t>(section.size()));
    EXPECT_EQ(PClusterGL::LoadTextureLevels(texture, stream, 3, c.uploadSize), c.result);
    EXPECT_EQ(200u - Left(stream), c.consumed);
  }
  // A short piece.
  PTexture2D texture;
  ASSERT_EQ(texture.setDimensions(4, 4, F("RGBA8"), 0), PE_NOERROR);
  const unsigned char shortPiece[10] = {};
  PStreamReaderMemory stream(shortPiece, sizeof shortPiece);
  // A 4x4 RGBA8 level is 64 bytes and just fits the upload buffer, so the failure comes from the
  // 10 bytes available and has a different code from a level that is too large.
  EXPECT_EQ(PClusterGL::LoadTextureLevels(texture, stream, 3, 64), PE_UNKNOWN);
}

// A damaged side or level count is refused before any GL texture is made
// for it: a level whose byte size passes 32 bits used to wrap to a small
// number and pass the upload-buffer check.
TEST_F(ClusterGL, DamagedSidesAndLevelCountsMakeNoGLTexture) {
  struct Case {
    const char* what;
    uint32_t width, height, mips;
  };
  const Case cases[] = {
      {"a side of 0", 0, 4, 0},
      {"a side past the largest texture", 1u << 20, 1, 0},
      {"65536 x 65536 RGBA8 (16 GiB, 0 in 32 bits)", 65536, 65536, 0},
      {"more levels than halvings to 1 x 1", 4, 4, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(1, 1, F("RGBA8"), 0), PE_NOERROR);
    // The fields are written directly, after a valid setDimensions, so that the values reach the
    // loader without passing through the setter.
    texture.m_width = c.width;  // as a damaged cluster holds them
    texture.m_height = c.height;
    texture.m_mipmapCount = c.mips;
    gl.clear();
    std::vector<unsigned char> section(200, 7);
    PStreamReaderMemory stream(section.data(), static_cast<uint32_t>(section.size()));
    // The upload limit of 1 GiB is generous on purpose. A side of 1 << 20 needs just 4 MiB, so it
    // has to be refused for its length, and the 4x4 chain for having 40 levels where two halvings
    // reach 1x1.
    EXPECT_EQ(PClusterGL::LoadTextureLevels(texture, stream, 3, 1u << 30), PE_CORRUPT_DATA);
    EXPECT_EQ(gl.count("GenTextures("), 0u);
    EXPECT_EQ(200u - Left(stream), 0u);
  }
  // A volume whose depth times its level size passes the upload buffer.
  PTexture3D volume;
  ASSERT_EQ(volume.setDimensions(4, 4, 1, F("RGBA8"), 0), PE_NOERROR);
  volume.m_depth = 1u << 14;  // 64 bytes a slice: 1 MiB
  gl.clear();
  std::vector<unsigned char> section(200, 7);
  PStreamReaderMemory stream(section.data(), static_cast<uint32_t>(section.size()));
  // One slice of 64 bytes fits the 4096-byte buffer, but 16384 slices do not, so the check has to
  // include the depth.
  EXPECT_EQ(PClusterGL::LoadTextureLevels(volume, stream, 3, 4096), PE_CORRUPT_DATA);
  EXPECT_EQ(gl.count("GenTextures("), 0u);
}

TEST_F(ClusterGL, CubeMapDataIsFaceMajor) {
  PTextureCubeMap cube;
  ASSERT_EQ(cube.setDimensions(2, F("RGBA8"), 1), PE_NOERROR);
  // Each face has a 2x2 level of 16 bytes and a 1x1 level of 4. The 5 extra bytes must be left
  // over, which shows that the loader reads no further than the sixth face.
  std::vector<unsigned char> section(6 * (16 + 4) + 5, 1);
  PStreamReaderMemory stream(section.data(), static_cast<uint32_t>(section.size()));
  gl.clear();
  // 16 bytes hold the largest single level but not the 20 of a whole face, so levels have to pass
  // through the upload buffer one at a time.
  ASSERT_EQ(PClusterGL::LoadTextureLevels(cube, stream, 3, 16), PE_NOERROR);
  EXPECT_EQ(Left(stream), 5u);
  const auto uploads = gl.callsStartingWith("TexSubImage2D");
  ASSERT_EQ(uploads.size(), 12u);
  // Face 0 level 0, face 0 level 1, then face 1.
  EXPECT_EQ(uploads[0].rfind("TexSubImage2D(34069,0,0,0,2,2,", 0), 0u);
  // rfind with position 0 tests for a prefix, which leaves the remaining arguments unchecked. The
  // second upload is still face 34069 at level 1; level-major data would go on to face 34070 here.
  EXPECT_EQ(uploads[1].rfind("TexSubImage2D(34069,1,0,0,1,1,", 0), 0u);
  EXPECT_EQ(uploads[2].rfind("TexSubImage2D(34070,0,0,0,2,2,", 0), 0u);
}

}  // namespace
