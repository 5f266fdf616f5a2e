#pragma once
// Bitmap fonts (one texture, a record per character, kerning pairs) and the
// layout of UTF-8 text into glyph quads.
//
// Kerning: the entries of character c are c.m_kernPairs triples of PInt32 in
// m_kerningInfo, starting at index c.m_kernOffset (an index in integers):
// [0] the second character's code point, [1] the pen adjustment in 1/64
// units, [2] unused. Triples that do not lie wholly inside m_kerningInfo
// are not read.
//
// Layout: y grows upwards; the first line starts at pen (0, 0); each glyph
// is placed by its own m_offset and not scaled. Only the line step and the
// gap left by a character missing from the font use the line spacing scale.
#include <cstdint>

#include "Kavex/Core/PArray.h"

class PTexture2D;

namespace PText {

class PBitmapFontCharInfo : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PInt32 m_characterCode = 0;  // Unicode code point
  PInt32 m_kernPairs = 0;      // kerning triples of this character
  PInt32 m_kernOffset = 0;     // index of its first triple in m_kerningInfo
  float m_uv[2] = {0, 0};      // top-left of the rectangle, in texels
  float m_width = 0;           // rectangle (and quad) width, in texels
  float m_height = 0;
  float m_offset[2] = {0, 0};   // quad's top-left corner from the pen
  float m_advance[2] = {0, 0};  // pen movement after the character
  bool m_rotated = false;       // rectangle stored a quarter turn round
};

class PBitmapFont : public PBase {
 public:
  PBitmapFont() = default;
  PBitmapFont(const PBitmapFont&) = delete;
  PBitmapFont& operator=(const PBitmapFont&) = delete;
  ~PBitmapFont() = default;

  // The first record, in array order, of code point `code`; null when none.
  const PBitmapFontCharInfo* findCharacter(int32_t code) const;
  // Pen adjustment between `first` and the next character `second`.
  float getKerning(const PBitmapFontCharInfo& first, int32_t second) const;

  // Built with the fallback texture of the texture class; false (nothing
  // built) while there is none.
  static bool ConstructDefaultInstance(void* memory);
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  bool m_isSDF = false;
  PUInt32 m_fontSize = 0;
  float m_lineSpacing = 0;
  float m_baselineOffset = 0;
  PArray<PBitmapFontCharInfo> m_characterInfo;
  PArray<PInt32> m_kerningInfo;
  PTexture2D* m_bitmapFontTexture = nullptr;
};

// Decodes the code point at `*position` of `text` (`length` bytes) and
// advances the position. A byte below 0xC0 stands alone; 0xC0-0xDF, 0xE0-0xEF,
// 0xF0-0xF7, 0xF8-0xFB, 0xFC-0xFF start 2 to 6 bytes whose low 6 bits follow
// the lead byte's low bits (continuation bytes are not checked). The end of
// the text, a NUL byte and a sequence cut by either answer 0.
uint32_t DecodeUTF8(const char* text, uint32_t length, uint32_t* position);

// Where the layout writes: 4 corners per glyph (top-left, top-right,
// bottom-right, bottom-left), two floats each, room for `capacity` glyphs.
struct PGlyphQuadWriter {
  float* m_positions = nullptr;
  float* m_textureCoordinates = nullptr;
  uint32_t m_capacity = 0;
};

struct PTextExtent {
  float m_width = 0;   // longest line
  float m_height = 0;  // all lines
  uint32_t m_glyphCount = 0;
};

// Lays out at most `length` bytes of UTF-8 text (and no more than `length`
// code points) with the font; textureWidth/Height turn texels into texture
// coordinates. Characters missing from the font are logged and leave a gap.
PTextExtent LayOutText(const PBitmapFont& font, const char* text, uint32_t length, float lineSpacingScale,
                       float textureWidth, float textureHeight, const PGlyphQuadWriter& out);

}  // namespace PText
