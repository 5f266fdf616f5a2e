#pragma once
// The demo's own bitmap font: 5 x 7 glyphs for the printable ASCII range.
// Lower-case letters are drawn as small capitals by the generator.
#include <cstdint>

namespace demogen {

// The rows of a glyph, top first; bit 4 is the leftmost column. Characters
// without a glyph of their own are blank.
const uint8_t* GlyphRows(char c);

}  // namespace demogen
