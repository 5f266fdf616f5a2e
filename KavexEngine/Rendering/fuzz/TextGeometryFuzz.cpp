// Text geometry from random bytes: the input gives a small font (its
// characters and a kerning table whose offsets and counts point anywhere)
// and then the text. Every layout must stay inside its quad buffers and
// the kerning table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Kavex/Rendering/PBitmapFont.h"

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint8_t take() { return m_at < m_size ? m_data[m_at++] : 0; }
  int8_t takeSigned() { return static_cast<int8_t>(take()); }
  const char* rest(uint32_t* length) const {
    *length = static_cast<uint32_t>(m_size - m_at);
    return reinterpret_cast<const char*>(m_data + m_at);
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

class QuietLog : public PTTYCallback {
 public:
  int output(int, const char*) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietLog quiet;
  PTTYCallback::SetCurrent(&quiet);
  Bytes in(data, size);
  PText::PBitmapFont font;
  font.m_lineSpacing = in.take();
  const uint32_t characters = in.take() % 8;
  const uint32_t kerning = in.take() % 16;
  if (font.m_characterInfo.resize(characters) != PE_NOERROR) return 0;
  for (PText::PBitmapFontCharInfo& c : font.m_characterInfo) {
    c.m_characterCode = in.take();
    c.m_kernPairs = in.takeSigned();
    c.m_kernOffset = in.takeSigned();
    c.m_width = in.take();
    c.m_height = in.take();
    c.m_advance[0] = in.take();
    c.m_rotated = in.take() & 1;
  }
  if (font.m_kerningInfo.resize(kerning) != PE_NOERROR) return 0;
  for (PInt32& k : font.m_kerningInfo) k = in.takeSigned();

  // The text is copied into a buffer of exactly its length: nothing past it
  // may be read.
  uint32_t length = 0;
  const char* rest = in.rest(&length);
  std::vector<char> text(rest, rest + length);
  std::vector<float> positions(8 * static_cast<size_t>(length) + 1), uvs(8 * static_cast<size_t>(length) + 1);
  PText::PGlyphQuadWriter out{positions.data(), uvs.data(), length};
  const PText::PTextExtent extent = PText::LayOutText(font, text.data(), length, 0.65f, 64.0f, 64.0f, out);
  if (extent.m_glyphCount > length) __builtin_trap();
  return 0;
}
