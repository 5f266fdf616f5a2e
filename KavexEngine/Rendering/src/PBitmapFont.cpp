// Bitmap fonts and the glyph layout of UTF-8 text.
#include "Kavex/Rendering/PBitmapFont.h"
#include "Kavex/Rendering/PTexture.h"

#include <new>

namespace PText {

// ---------------------------------------------------------------------------
// Fonts

const PBitmapFontCharInfo* PBitmapFont::findCharacter(int32_t code) const {
  // The scan is linear and needs no sorted table; if a code occurs twice the first entry wins. The
  // result points into m_characterInfo, so it holds only as long as that array is left unchanged.
  for (const PBitmapFontCharInfo& c : m_characterInfo)
    if (c.m_characterCode == code) return &c;
  // Null means the font has no such character; LayOutText then leaves a gap instead of a quad.
  return nullptr;
}

// The kerning table is a flat list of integer triples, and m_kernOffset is the index of the first
// triple that belongs to the first character. Word 0 of a triple is the second character's code
// and word 1 the amount in 64ths; word 2 is not read here. With m_kernOffset 6, pair 1 starts at
// word 9, and an amount of -32 there gives -0.5.
float PBitmapFont::getKerning(const PBitmapFontCharInfo& first, int32_t second) const {
  if (first.m_kernPairs <= 0 || first.m_kernOffset < 0) return 0.0f;
  const uint64_t count = m_kerningInfo.getCount();
  for (int32_t i = 0; i < first.m_kernPairs; ++i) {
    // The index is computed in 64 bits so that a large offset or pair count from the font data
    // cannot wrap round to a small one.
    const uint64_t at = static_cast<uint64_t>(first.m_kernOffset) + 3ull * static_cast<uint64_t>(i);
    if (at + 2 > count) break;  // the triple's first two words must lie inside the table
    if (m_kerningInfo[static_cast<uint32_t>(at)] == second)
      return static_cast<float>(m_kerningInfo[static_cast<uint32_t>(at + 1)]) * 0.015625f;
  }
  return 0.0f;
}

// Builds a font in memory supplied by the caller, with the fallback object of the PTexture2D class
// as its texture. When that class or its fallback is not available, or memory is null, it returns
// false and nothing has been constructed.
bool PBitmapFont::ConstructDefaultInstance(void* memory) {
  PType* type = PType::FindType("PTexture2D");
  PClassDescriptor* textureClass = type ? type->asClassDescriptor() : nullptr;
  PBase* fallback = textureClass ? textureClass->getFallbackObject() : nullptr;
  if (!fallback || !memory) return false;
  PBitmapFont* font = new (memory) PBitmapFont();
  font->m_bitmapFontTexture = reinterpret_cast<PTexture2D*>(fallback);
  return true;
}

// ---------------------------------------------------------------------------
// UTF-8 and layout

uint32_t DecodeUTF8(const char* text, uint32_t length, uint32_t* position) {
  // Returns the code at *position and moves the position past it. Code 0 means the end: at the end
  // of the text or at a zero byte the position stays put, so a further call gives 0 again.
  uint32_t at = *position;
  if (!text || at >= length) return 0;
  const uint32_t lead = static_cast<unsigned char>(text[at]);
  if (lead == 0) return 0;
  uint32_t extra = 0;
  uint32_t code = lead;
  // The lead byte tells how many bytes follow and which of its low bits belong to the code. A byte
  // below 0xC0 is returned as a code of its own, one byte long.
  if (lead >= 0xFC) {
    extra = 5, code = lead & 0x01;
  } else if (lead >= 0xF8) {
    extra = 4, code = lead & 0x03;
  } else if (lead >= 0xF0) {
    extra = 3, code = lead & 0x07;
  } else if (lead >= 0xE0) {
    extra = 2, code = lead & 0x0F;
  } else if (lead >= 0xC0) {
    extra = 1, code = lead & 0x1F;
  }
  for (uint32_t k = 1; k <= extra; ++k) {
    // A sequence cut by the end of the text or by its terminator ends it.
    if (at + k >= length || text[at + k] == 0) {
      *position = length;
      return 0;
    }
    // Each following byte adds six bits. For E2 82 AC the code goes from 0x02 to 0x82 to 0x20AC.
    code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  }
  *position = at + 1 + extra;
  return code;
}

namespace {

// Positions and texture coordinates both go through this helper, so pair k of either block
// describes the same corner. The index pattern written by PBitmapFontText::reserve counts on the
// order: top left, top right, bottom right, bottom left.
void WriteCorners(float* out, float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
  out[0] = x0, out[1] = y0, out[2] = x1, out[3] = y1, out[4] = x2, out[5] = y2, out[6] = x3, out[7] = y3;
}

}  // namespace

// Walks the text with a pen that starts at (0, 0), with y growing upwards, and writes one quad for
// each character found in the font. The returned extent holds the widest pen position, the summed
// height and the number of quads written. W and H divide the texel coordinates; passing 1 for both
// keeps them in texels.
PTextExtent LayOutText(const PBitmapFont& font, const char* text, uint32_t length, float lineSpacingScale,
                       float W, float H, const PGlyphQuadWriter& out) {
  PTextExtent extent;
  const float lineStep = font.m_lineSpacing * lineSpacingScale;
  float penX = 0, penY = 0, lineHeight = 0, lineSpacingSum = 0;
  uint32_t position = 0;
  uint32_t decoded = 0;
  auto next = [&]() -> uint32_t {
    if (decoded >= length) return 0;
    ++decoded;
    return DecodeUTF8(text, length, &position);
  };
  // One code is read ahead of the glyph being placed, because kerning depends on the pair.
  uint32_t code = next();
  while (code != 0) {
    const PBitmapFontCharInfo* c = font.findCharacter(static_cast<int32_t>(code));
    if (code == 10) {
      // A finished line adds its tallest glyph, and each line feed adds one line step at the end.
      // Two lines with tallest glyphs of 12 and 15 and a step of 20 give 12 + 20 + 15 = 47.
      extent.m_height += lineHeight;
      lineSpacingSum += lineStep;
      penY -= lineStep;
      penX = 0;
      lineHeight = 0;
      code = next();
      continue;
    }
    if (!c) {
      PTTYCallback::Printf(PLOG_INFO,
                           "PBitmapFontText::createMeshGeometry: Warning - skipping unrenderable character with code "
                           "'%d'. Check if this character is included in the bitmap font data\n",
                           static_cast<int32_t>(code));
      code = next();
      // A missing character moves the pen by half a line step and takes no quad.
      penX += lineStep * 0.5f;
      if (penX > extent.m_width) extent.m_width = penX;
      continue;
    }
    // Once the writer is full no more quads are written, but the pen keeps moving, so the extent
    // still covers the whole text.
    if (extent.m_glyphCount < out.m_capacity) {
      const float left = penX + c->m_offset[0];
      const float right = left + c->m_width;
      const float top = penY + c->m_offset[1];
      const float bottom = top - c->m_height;
      // A quad takes eight floats in each block, an x and y for four corners.
      float* p = out.m_positions + 8 * extent.m_glyphCount;
      WriteCorners(p, left, top, right, top, right, bottom, left, bottom);
      const float u0 = c->m_uv[0] / W, v0 = c->m_uv[1] / H;
      float* t = out.m_textureCoordinates + 8 * extent.m_glyphCount;
      if (!c->m_rotated) {
        const float u1 = (c->m_uv[0] + c->m_width) / W, v1 = (c->m_uv[1] + c->m_height) / H;
        WriteCorners(t, u0, v0, u1, v0, u1, v1, u0, v1);
      } else {
        // A rotated glyph lies on its side in the texture, its height running along u and its
        // width along v. A glyph 10 wide and 20 high at texel (100, 50) covers u 100 to 120 and v
        // 50 to 60, and the quad's top edge follows the v direction.
        const float u1 = (c->m_uv[0] + c->m_height) / W, v1 = (c->m_uv[1] + c->m_width) / H;
        WriteCorners(t, u0, v0, u0, v1, u1, v1, u1, v0);
      }
    }
    penY += c->m_advance[1];
    penX += c->m_advance[0];
    code = next();
    // Kerning is added only when the next character is in the font too, and before the width is
    // measured.
    if (code != 0 && font.findCharacter(static_cast<int32_t>(code)))
      penX += font.getKerning(*c, static_cast<int32_t>(code));
    if (penX > extent.m_width) extent.m_width = penX;
    if (c->m_height > lineHeight) lineHeight = c->m_height;
    // This repeats the test made before writing, so the count equals the number of quads really
    // written.
    if (extent.m_glyphCount < out.m_capacity) ++extent.m_glyphCount;
  }
  extent.m_height += lineSpacingSum + lineHeight;
  return extent;
}

// ---------------------------------------------------------------------------
// Reflection

PClassDescriptor* PBitmapFontCharInfo::GetClassDescriptor() {
  static PClassDescriptorConcrete<PBitmapFontCharInfo> descriptor("PBitmapFontCharInfo",
                                                                  PBase::GetClassDescriptor());
  return &descriptor;
}

// Registers the type first and marks it bound last, after its members exist. The members are
// statics because the descriptor goes on using them after this call. PUtilityText::initialize
// checks isBound() before calling.
void PBitmapFontCharInfo::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  constexpr uint32_t ro = PClassMember::FlagReadOnly;
  PType* i32 = PTypeDefault<PInt32>::GetType();
  PType* f32 = PTypeDefault<float>::GetType();
  static PClassDataMember code(d, i32, "m_characterCode", KX_OFFSETOF(PBitmapFontCharInfo, m_characterCode), ro);
  static PClassDataMember pairs(d, i32, "m_kernPairs", KX_OFFSETOF(PBitmapFontCharInfo, m_kernPairs), ro);
  static PClassDataMember offset(d, i32, "m_kernOffset", KX_OFFSETOF(PBitmapFontCharInfo, m_kernOffset), ro);
  static PClassDataMemberArrayFixedSize uv(d, f32, "m_uv", KX_OFFSETOF(PBitmapFontCharInfo, m_uv), ro, 2);
  static PClassDataMember width(d, f32, "m_width", KX_OFFSETOF(PBitmapFontCharInfo, m_width), ro);
  static PClassDataMember height(d, f32, "m_height", KX_OFFSETOF(PBitmapFontCharInfo, m_height), ro);
  static PClassDataMemberArrayFixedSize quadOffset(d, f32, "m_offset", KX_OFFSETOF(PBitmapFontCharInfo, m_offset), ro,
                                                   2);
  static PClassDataMemberArrayFixedSize advance(d, f32, "m_advance", KX_OFFSETOF(PBitmapFontCharInfo, m_advance), ro,
                                                2);
  static PClassDataMember rotated(d, PTypeDefault<bool>::GetType(), "m_rotated",
                                  KX_OFFSETOF(PBitmapFontCharInfo, m_rotated), ro);
  d->setBound();
}

PClassDescriptor* PBitmapFont::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PBitmapFont> descriptor("PBitmapFont",
                                                                           PBase::GetClassDescriptor());
  return &descriptor;
}

void PBitmapFont::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  constexpr uint32_t ro = PClassMember::FlagReadOnly;
  static PClassDataMember size(d, PTypeDefault<PUInt32>::GetType(), "m_fontSize", KX_OFFSETOF(PBitmapFont, m_fontSize),
                               ro);
  static PClassDataMember sdf(d, PTypeDefault<bool>::GetType(), "m_isSDF", KX_OFFSETOF(PBitmapFont, m_isSDF), ro);
  static PClassDataMember spacing(d, PTypeDefault<float>::GetType(), "m_lineSpacing",
                                  KX_OFFSETOF(PBitmapFont, m_lineSpacing), ro);
  static PClassDataMember baseline(d, PTypeDefault<float>::GetType(), "m_baselineOffset",
                                   KX_OFFSETOF(PBitmapFont, m_baselineOffset), ro);
  static PClassDataMemberKavexArray<PBitmapFontCharInfo> characters(
      d, "m_characterInfo", KX_OFFSETOF(PBitmapFont, m_characterInfo), ro, "PArray<PBitmapFontCharInfo>");
  static PClassDataMemberKavexArray<PInt32> kerning(d, "m_kerningInfo", KX_OFFSETOF(PBitmapFont, m_kerningInfo), ro,
                                                    "PArray<PInt32>");
  // The field holds a pointer to the texture, not the texture itself, hence the extra flag.
  static PClassDataMember texture(d, PTexture2D::GetClassDescriptor(), "m_bitmapFontTexture",
                                  KX_OFFSETOF(PBitmapFont, m_bitmapFontTexture), ro | PClassMember::FlagPointer);
  d->setBound();
}

}  // namespace PText
