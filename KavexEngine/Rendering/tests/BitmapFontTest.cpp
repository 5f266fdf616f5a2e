// Bitmap fonts: character and kerning lookup (bounded by the kerning table),
// UTF-8 decoding and the glyph layout of text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Rendering/PBitmapFont.h"

namespace {

using PText::PBitmapFont;
using PText::PBitmapFontCharInfo;

// Collects log lines while installed.
class LogCapture : public PTTYCallback {
 public:
  LogCapture() { m_previous = PTTYCallback::SetCurrent(this); }
  ~LogCapture() override { PTTYCallback::SetCurrent(m_previous); }
  int output(int level, const char* text) override {
    m_lines.push_back(std::to_string(level) + ":" + text);
    return 0;
  }
  std::vector<std::string> m_lines;

 private:
  PTTYCallback* m_previous;
};

// A font with 'A' (8 x 10 at texel (0, 0), advance 9, kerning 'A' 'B' -64),
// 'B' (8 x 12 at texel (16, 0), advance 10, offset y 2) and a rotated 'R'
// of the same rectangle as 'A'. Line spacing 20, a 64 x 32 texture.
struct TestFont {
  TestFont() {
    font.m_lineSpacing = 20;
    font.m_characterInfo.resize(3);
    Set(0, 'A', 0, 0, 8, 10, 0, 0, 9);
    Set(1, 'B', 16, 0, 8, 12, 0, 2, 10);
    Set(2, 'R', 0, 0, 8, 10, 0, 0, 9);
    font.m_characterInfo[2].m_rotated = true;
    font.m_kerningInfo.resize(6);
    const PInt32 kerning[6] = {'A', 999, 0, 'B', -64, 0};
    for (int i = 0; i < 6; ++i) font.m_kerningInfo[i] = kerning[i];
    font.m_characterInfo[0].m_kernPairs = 2;
    font.m_characterInfo[0].m_kernOffset = 0;
  }
  void Set(int i, int code, float u, float v, float w, float h, float ox, float oy, float advance) {
    PBitmapFontCharInfo& c = font.m_characterInfo[i];
    c.m_characterCode = code, c.m_uv[0] = u, c.m_uv[1] = v, c.m_width = w, c.m_height = h;
    c.m_offset[0] = ox, c.m_offset[1] = oy, c.m_advance[0] = advance;
  }
  PText::PTextExtent layOut(const std::string& text, uint32_t length = ~0u) {
    const uint32_t n = length == ~0u ? static_cast<uint32_t>(text.size()) : length;
    positions.assign(8 * n + 8, -1);
    uvs.assign(8 * n + 8, -1);
    return PText::LayOutText(font, text.c_str(), n, 0.65f, 64, 32, {positions.data(), uvs.data(), n});
  }
  PBitmapFont font;
  std::vector<float> positions, uvs;
};

TEST(BitmapFont, LookupAndKerning) {
  TestFont t;
  // The first record of a code point wins.
  t.font.m_characterInfo.resizeWithPreserve(4);
  t.font.m_characterInfo[3].m_characterCode = 'A';
  EXPECT_EQ(t.font.findCharacter('A'), &t.font.m_characterInfo[0]);
  EXPECT_EQ(t.font.findCharacter('Z'), nullptr);
  // A grown record is all zeros: code point 0, no kerning, no size.
  EXPECT_EQ(t.font.m_characterInfo[3].m_kernPairs, 0);
  EXPECT_EQ(t.font.m_characterInfo[3].m_width, 0.0f);

  PBitmapFontCharInfo c = t.font.m_characterInfo[0];
  struct Row {
    PInt32 pairs, offset, second;
    float expected;
  };
  const Row rows[] = {
      {2, 0, 'B', -1.0f},        // -64 / 64: one unit to the left
      {2, 0, 'A', 999 / 64.0f},  // the first matching triple
      {0, 3, 'B', 0.0f},         // no pairs: the offset is never read
      {1, 3, 'B', -1.0f},
      {5, 3, 'C', 0.0f},        // triples past the table are not read
      {1, 5, 'B', 0.0f},        // a triple cut by the table's end
      {1, -3, 'B', 0.0f},       // an offset before the table
      {0x7FFFFFFF, 0x7FFFFFF0, 'B', 0.0f},
  };
  for (const Row& row : rows) {
    c.m_kernPairs = row.pairs, c.m_kernOffset = row.offset;
    EXPECT_EQ(t.font.getKerning(c, row.second), row.expected) << row.pairs << " at " << row.offset;
  }
}

TEST(BitmapFont, Utf8Decoding) {
  struct Row {
    std::string bytes;
    uint32_t length;
    std::vector<uint32_t> codes;
  };
  const Row rows[] = {
      {"\xC3\xA9", 2, {0xE9}},
      {"a\xE2\x82\xAC", 4, {'a', 0x20AC}},
      {"\xF0\x9F\x98\x80", 4, {0x1F600}},
      {"\x80z", 2, {0x80, 'z'}},             // a lone continuation byte stands for itself
      {"\xC3(", 2, {(0x3u << 6) | ('(' & 0x3F)}},  // following bytes are not checked
      {"ab\xE2\x82", 4, {'a', 'b'}},          // a cut sequence ends the text
      {"\xC3\xA9", 1, {}},                    // cut by the byte length
      {std::string("a\0b", 3), 3, {'a'}},     // the terminator ends it
      {std::string("\xC3\0", 2), 2, {}},      // a sequence cut by the terminator
  };
  for (const Row& row : rows) {
    uint32_t at = 0;
    std::vector<uint32_t> got;
    while (uint32_t code = PText::DecodeUTF8(row.bytes.data(), row.length, &at)) got.push_back(code);
    EXPECT_EQ(got, row.codes) << testing::PrintToString(row.bytes);
    EXPECT_LE(at, row.length);
  }
}

TEST(BitmapFont, TwoLinesKerningAndExtent) {
  TestFont t;
  const PText::PTextExtent e = t.layOut("AB\nB");
  ASSERT_EQ(e.m_glyphCount, 3u);
  const float step = 20 * 0.65f;
  // 'A' at pen 0; 'B' at 9 - 1 (kerning); the second line's 'B' at x 0, one scaled line lower.
  const float expected[3][8] = {
      {0, 0, 8, 0, 8, -10, 0, -10},
      {8, 2, 16, 2, 16, -10, 8, -10},
      {0, 2 - step, 8, 2 - step, 8, -10 - step, 0, -10 - step},
  };
  for (int g = 0; g < 3; ++g)
    for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(t.positions[g * 8 + k], expected[g][k]) << g << "," << k;
  EXPECT_FLOAT_EQ(e.m_width, 18);  // 9 - 1 + 10
  EXPECT_FLOAT_EQ(e.m_height, 12 + step + 12);
  EXPECT_EQ(t.positions[24], -1.0f);  // nothing written past the glyphs
}

TEST(BitmapFont, TextureCoordinatesOfRotatedGlyphsSwapExtents) {
  TestFont t;
  ASSERT_EQ(t.layOut("AR").m_glyphCount, 2u);
  const float plain[8] = {0, 0, 8 / 64.f, 0, 8 / 64.f, 10 / 32.f, 0, 10 / 32.f};
  const float rotated[8] = {0, 0, 0, 8 / 32.f, 10 / 64.f, 8 / 32.f, 10 / 64.f, 0};
  for (int k = 0; k < 8; ++k) {
    EXPECT_FLOAT_EQ(t.uvs[k], plain[k]) << k;
    EXPECT_FLOAT_EQ(t.uvs[8 + k], rotated[k]) << k;
  }
}

TEST(BitmapFont, TextsWithoutGlyphs) {
  TestFont t;
  LogCapture log;
  struct Row {
    const char* text;
    uint32_t glyphs;
    float width;
    float height;
    size_t warnings;
  };
  const float step = 20 * 0.65f;
  const Row rows[] = {
      {"\n\n", 0, 0, 2 * step, 0},
      {"zz", 0, step, 0, 2},   // each missing character leaves half a scaled line
      {"zA", 1, step / 2 + 9, 10, 1},
      {"", 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    log.m_lines.clear();
    const PText::PTextExtent e = t.layOut(row.text);
    EXPECT_EQ(e.m_glyphCount, row.glyphs) << row.text;
    EXPECT_FLOAT_EQ(e.m_width, row.width) << row.text;
    EXPECT_FLOAT_EQ(e.m_height, row.height) << row.text;
    EXPECT_EQ(log.m_lines.size(), row.warnings) << row.text;
  }
  t.layOut("z");
  ASSERT_EQ(log.m_lines.size(), 1u);
  EXPECT_EQ(log.m_lines[0],
            "2:PBitmapFontText::createMeshGeometry: Warning - skipping unrenderable character with code '122'. Check "
            "if this character is included in the bitmap font data\n");
}

}  // namespace
