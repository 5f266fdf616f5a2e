/*
 * Keeps the fonts in numbered slots, reads them from a package stream, measures text and turns
 * glyph atlases into textures. FONT_LOAD hands each present slot to LOADFROMSTREAM, which fills
 * the metrics and the atlas but makes no texture. FONT_INITTEXTURES does that in a separate pass,
 * and because the atlas stays in memory, textures can be freed and built again.
 */
#include "world/Font.h"

#include "core/RunnerLog.h"
#include "graphics/Bitmap32.h"
#include "graphics/GraphicsLayer.h"

#include <algorithm>
#include <cstring>

namespace tarvo {

TResourceList<CFONT> FONT_LIST(FONT_LIST_VERSION, "__newfont");

CFONT::~CFONT() { FREETEXTURE(); }

void CFONT::CLEAR() {
    FREETEXTURE();
    name.clear();
    size = 12;
    bold = italic = false;
    first = 32;
    last = 128;
    sprite = -1;
    atlas.clear();
}

// The self check matters because CLEAR would wipe the source too. The texture is not copied: the
// target is left with -1 until INITTEXTURE runs on it.
void CFONT::ASSIGN(const CFONT& source) {
    if (&source == this) return;
    CLEAR();
    name = source.name;
    size = source.size;
    bold = source.bold;
    italic = source.italic;
    first = source.first;
    last = source.last;
    sprite = source.sprite;
    glyph_x = source.glyph_x;
    glyph_y = source.glyph_y;
    glyph_w = source.glyph_w;
    glyph_h = source.glyph_h;
    shift = source.shift;
    offset = source.offset;
    atlas_width = source.atlas_width;
    atlas_height = source.atlas_height;
    atlas = source.atlas;
}

bool CFONT::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != FONT_ITEM_VERSION) return false;
    name = stream.READSTRING();
    size = stream.READINTEGER();
    bold = stream.READBOOLEAN();
    italic = stream.READBOOLEAN();
    first = std::clamp(stream.READINTEGER(), 0, 255);
    last = std::clamp(stream.READINTEGER(), 0, 255);
    for (int c = 0; c < 256; ++c) {
        glyph_x[c] = stream.READINTEGER();
        glyph_y[c] = stream.READINTEGER();
        glyph_w[c] = stream.READINTEGER();
        glyph_h[c] = stream.READINTEGER();
        shift[c] = stream.READINTEGER();
        offset[c] = stream.READINTEGER();
    }
    atlas_width = stream.READINTEGER();
    atlas_height = stream.READINTEGER();
    std::unique_ptr<CSTREAM> block = stream.READSTREAMC();
    // Negative sizes are refused first, since the casts to size_t below would make them huge. The
    // 64-bit product keeps 65536 x 65536 from wrapping to 0 in 32 bits.
    if (atlas_width < 0 || atlas_height < 0 ||
        static_cast<int64_t>(atlas_width) * atlas_height > kMaxBitmapPixels ||
        block->Size() < static_cast<size_t>(atlas_width) * static_cast<size_t>(atlas_height)) {
        CLEAR();
        // CLEAR leaves the atlas size alone, so it is zeroed here to match the emptied atlas.
        atlas_width = atlas_height = 0;
        return false;
    }
    atlas.assign(block->Memory(), block->Memory() + static_cast<size_t>(atlas_width) * atlas_height);
    return true;
}

int32_t CFONT::TEXTWIDTH(const std::string& text) const {
    int32_t w = 0;
    // The unsigned type keeps bytes from 128 up as indexes 128..255 instead of negative numbers. A
    // line break is added like any other character.
    for (unsigned char c : text) w += GETSHIFT(c);
    return w;
}

int32_t CFONT::GETSHIFT(uint8_t character) const {
    // The fields are public, so the range is clamped again before it indexes the tables. With
    // 48..57, 'A' (65) is outside and so is the space, which gives shift[48].
    const int32_t lo = std::clamp(first, 0, 255), hi = std::clamp(last, 0, 255);
    if (lo <= character && character <= hi) return shift[character];
    if (lo <= 32 && 32 <= hi) return shift[32];
    return shift[size_t(lo)];
}

int32_t CFONT::TEXTHEIGHT(const std::string&) const { return glyph_h[static_cast<size_t>(std::clamp(first, 0, 255))]; }

void CFONT::INITTEXTURE() {
    // Freeing first lets this be called repeatedly without losing a handle. Sprite fonts and empty
    // atlases then stay at -1.
    FREETEXTURE();
    if (sprite >= 0 || atlas.empty()) return;
    texture = GR_TEXTURE_CREATE_BYTES(atlas_width, atlas_height, atlas.data());
}

void CFONT::FREETEXTURE() {
    if (texture >= 0) GR_TEXTURE_FREE(texture);
    texture = -1;
}

void FONT_INIT() { FONT_LIST.Init(); }
bool FONT_LOAD(CSTREAM& stream) {
    return FONT_LIST.Load(stream, [](CFONT& f, CSTREAM& st) { return f.LOADFROMSTREAM(st); });
}
bool FONT_EXISTS(int32_t index) { return FONT_LIST.Exists(index); }
std::string FONT_NAME(int32_t index) { return FONT_LIST.Name(index); }
int32_t FONT_FIND(const std::string& name) { return FONT_LIST.Find(name); }
CFONT* FONT_DATA(int32_t index) { return FONT_LIST.Data(index); }
bool FONT_DELETE(int32_t index) { return FONT_LIST.Delete(index); }
void FONT_INITTEXTURES() { FONT_LIST.ForEach([](CFONT& f) { f.INITTEXTURE(); }); }
void FONT_FREETEXTURES() { FONT_LIST.ForEach([](CFONT& f) { f.FREETEXTURE(); }); }

}  // namespace tarvo
