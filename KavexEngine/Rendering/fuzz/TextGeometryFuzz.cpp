// Text geometry from random bytes: the input gives a small font (its
// characters and a kerning table whose offsets and counts point anywhere)
// and then the text, laid out alone and built into a text's vertex rings
// on the recording GL table. Every layout must stay inside its quad
// buffers, the text and the kerning table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Rendering/PBitmapFontText.h"
#include "Kavex/Rendering/PGL.h"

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

  // The same text through a text's buffers (the recorder maps one 64 KiB
  // block: 32 bytes per glyph and block, so up to 2,000 bytes of text).
  static PGLRecorder* recorder = [] {
    auto* r = new PGLRecorder();
    r->install();
    return r;
  }();
  recorder->clear();
  std::string bounded(text.begin(), text.begin() + (length < 2000 ? length : 2000));
  PText::PBitmapTextMaterial material(&font);
  PText::PBitmapFontText built(&material);
  built.setText(bounded.c_str());
  if (built.getSegment().m_indexData.m_elementCount > 6 * bounded.size()) __builtin_trap();
  built.setText("");
  return 0;
}
