// Sprite and text geometry on a real GL context, read back from the
// buffers themselves.
#include <gtest/gtest.h>

#include <vector>

#include "Kavex/Rendering/PBitmapFontText.h"
#include "Kavex/Rendering/PSpriteCollection.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "LiveContextSupport.h"

namespace {

using PSprite::PSpriteAttributes;
using PSprite::PUtilitySprite;

// Builds the unit quad, a depth-sorted sprite collection and a short bitmap text, then compares
// the bytes held by the GL buffers with values worked out by hand. Data goes through the engine's
// own map, fill and unmap path or its mesh and text builders, and comes back through ReadBack.
// Data blocks can hold several GL buffers, so the tests pick the one at m_currentBufferIndex;
// reading another entry could show old or unwritten contents.
class LiveSprites : public LiveContextFixture {};

TEST_F(LiveSprites, UnitQuadIsAStripOfFourVerticesAndRebuildsTheSame) {
  PUtilitySprite& module = PUtilitySprite::GetModule();
  // The second round proves that ClearUnitQuadMesh leaves the module able to build again, in the
  // same mesh object and with the same contents.
  for (int round = 0; round < 2; ++round) {
    PMesh* mesh = module.BuildUnitQuadMesh();
    ASSERT_EQ(mesh, &module.getUnitQuadMesh());
    ASSERT_EQ(mesh->m_meshSegments.getCount(), 1u);
    const PMeshSegment& segment = mesh->m_meshSegments[0];
    EXPECT_EQ(segment.m_primitiveType, 3);
    ASSERT_EQ(segment.m_vertexData.getCount(), 1u);
    const PDataBlockGL& vertices = segment.m_vertexData[0];
    const PIndexDataBlockGL& indices = segment.m_indexData;
    // Two floats per vertex make the stride 8, and 4 vertices make 32 bytes. The four 16-bit
    // indices take 8 bytes, the highest being 3.
    EXPECT_EQ(vertices.m_stride, 8u);
    EXPECT_EQ(vertices.m_elementCount, 4u);
    EXPECT_EQ(vertices.m_dataSize, 32u);
    EXPECT_EQ(indices.m_dataSize, 8u);
    EXPECT_EQ(indices.m_elementCount, 4u);
    EXPECT_EQ(indices.m_maximumIndex, 3u);
    // The order zigzags from left to right, as a strip needs: vertices 0, 1, 2 form one triangle
    // and 1, 2, 3 the other, sharing the diagonal. Listing the corners around the edge would not
    // cover the square.
    EXPECT_EQ(ReadBack<float>(GL_ARRAY_BUFFER, vertices.m_buffers[vertices.m_currentBufferIndex].m_glBuffer, 8),
              (std::vector<float>{-0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f}));
    EXPECT_EQ(ReadBack<uint16_t>(GL_ELEMENT_ARRAY_BUFFER, indices.m_buffers[indices.m_currentBufferIndex].m_glBuffer, 4),
              (std::vector<uint16_t>{0, 1, 2, 3}));
    module.ClearUnitQuadMesh();
    EXPECT_EQ(module.getUnitQuadMesh().m_meshSegments.getCount(), 0u);
  }
}

TEST_F(LiveSprites, CollectionUploadsTheSortedRecordsIntoTheNextRingEntry) {
  PSprite::PSpriteCollection c;
  // The capacity is set first because the instance segment is created from it, and the storage and
  // both id tables are sized to the same 3. removeAllSprites comes after the resizes so that it
  // works on tables of full size.
  c.m_maxSpriteCount = 3;
  ASSERT_EQ(c.initializeInstanceSegment(), PE_NOERROR);
  ASSERT_EQ(c.m_spriteStorage.resize(3), PE_NOERROR);
  ASSERT_EQ(c.m_indexMap.resize(3), PE_NOERROR);
  ASSERT_EQ(c.m_slotToSpriteID.resize(3), PE_NOERROR);
  ASSERT_EQ(c.removeAllSprites(), PE_NOERROR);
  c.m_sortByDepth = true;
  ASSERT_EQ(c.setBufferCount(2), PE_NOERROR);
  // Sprites are added and changed between map and unmap; the GL buffer is checked only after
  // unmap.
  ASSERT_EQ(c.map(), PE_NOERROR);
  const float depths[3] = {5, -3, 0};
  for (float depth : depths) {
    const int id = c.addSpriteFromScript();
    // A failed add answers a negative id, which must be caught before the cast to unsigned turns
    // it into a huge one.
    ASSERT_GE(id, 0);
    ASSERT_EQ(c.setDepth(static_cast<PUInt32>(id), depth), PE_NOERROR);
  }
  ASSERT_EQ(c.unmap(), PE_NOERROR);
  const PDataBlockGL& block = *c.instanceBlock();
  // With two buffers the ring has moved from entry 0 to entry 1. The depths went in as 5, -3, 0
  // and come out ascending, so a sprite's id does not tell its place in the buffer.
  EXPECT_EQ(block.m_currentBufferIndex, 1u);
  const auto uploaded = ReadBack<PSpriteAttributes>(GL_ARRAY_BUFFER, block.m_buffers[1].m_glBuffer, 3);
  EXPECT_EQ(uploaded[0].m_depth, -3.0f);
  EXPECT_EQ(uploaded[1].m_depth, 0.0f);
  EXPECT_EQ(uploaded[2].m_depth, 5.0f);
  EXPECT_EQ(uploaded[2].m_spriteSizeX, 100.0f);
}

TEST_F(LiveSprites, TextGeometryReadBack) {
  // 'A' 8 x 10 at texel (0, 0) advancing 9, kerned -64 before 0xE9; 0xE9
  // (two UTF-8 bytes) 4 x 6 at texel (16, 8), rotated; a 32 x 16 texture.
  PText::PBitmapFont font;
  PTexture2D texture;
  texture.m_width = 32, texture.m_height = 16;
  font.m_bitmapFontTexture = &texture;
  font.m_lineSpacing = 20;
  font.m_characterInfo.resize(2);
  PText::PBitmapFontCharInfo& a = font.m_characterInfo[0];
  a.m_characterCode = 'A', a.m_width = 8, a.m_height = 10, a.m_advance[0] = 9;
  a.m_kernPairs = 1, a.m_kernOffset = 0;
  PText::PBitmapFontCharInfo& e = font.m_characterInfo[1];
  e.m_characterCode = 0xE9, e.m_uv[0] = 16, e.m_uv[1] = 8, e.m_width = 4, e.m_height = 6, e.m_rotated = true;
  font.m_kerningInfo.resize(3);
  // Kerning is stored as a pair of following character and amount. The amount is in 64ths: -64
  // moves the pen back by 1, from 9 to 8.
  font.m_kerningInfo[0] = 0xE9, font.m_kerningInfo[1] = -64;
  PText::PBitmapTextMaterial material(&font);
  PText::PBitmapFontText text(&material);
  ASSERT_EQ(text.setText("A\xC3\xA9\nA"), PE_NOERROR);
  const PMeshSegment& segment = text.getSegment();
  const PIndexDataBlockGL& indices = segment.m_indexData;
  // Three glyphs with six indices each; the line break adds no quad. The second quad's indices
  // start at 4, its first vertex.
  EXPECT_EQ(indices.m_elementCount, 18u);
  const auto index = ReadBack<uint16_t>(GL_ELEMENT_ARRAY_BUFFER, indices.m_buffers[indices.m_currentBufferIndex].m_glBuffer, 12);
  EXPECT_EQ(index, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  const PDataBlockGL& positions = segment.m_vertexData[0];
  const PDataBlockGL& coordinates = segment.m_vertexData[1];
  const auto p = ReadBack<float>(GL_ARRAY_BUFFER, positions.m_buffers[positions.m_currentBufferIndex].m_glBuffer, 24);
  const auto t = ReadBack<float>(GL_ARRAY_BUFFER, coordinates.m_buffers[coordinates.m_currentBufferIndex].m_glBuffer, 24);
  // A line break lowers the pen by 0.65 of the line spacing, here 13, so the last 'A' spans y from
  // -13 to -23.
  const float lower = -20 * 0.65f;
  const std::vector<float> expectedPositions = {
      0, 0, 8, 0, 8, -10, 0, -10,                          // 'A'
      8, 0, 12, 0, 12, -6, 8, -6,                          // 0xE9 after 9 - 1
      0, lower, 8, lower, 8, lower - 10, 0, lower - 10};  // 'A' on the next line
  for (size_t i = 0; i < expectedPositions.size(); ++i) EXPECT_FLOAT_EQ(p[i], expectedPositions[i]) << i;
  // The rotated glyph's extents are swapped: u spans its height, v its width.
  const std::vector<float> rotated = {0.5f, 0.5f, 0.5f, 0.75f, 0.6875f, 0.75f, 0.6875f, 0.5f};
  // Eight floats per quad, so the second glyph's coordinates begin at t[8].
  for (size_t i = 0; i < rotated.size(); ++i) EXPECT_FLOAT_EQ(t[8 + i], rotated[i]) << i;
  EXPECT_FLOAT_EQ(t[2], 0.25f);  // 'A': 8 / 32
  EXPECT_FLOAT_EQ(text.getWidth(), 9);  // the pen, not the glyphs: the second line ends at 9
  // This gives 33, while the lowest glyph edge is at -23: the height is not the extent of the
  // quads.
  EXPECT_FLOAT_EQ(text.getHeight(), 10 + 20 * 0.65f + 10);
}

}  // namespace
