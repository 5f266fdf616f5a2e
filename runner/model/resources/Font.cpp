/*
 * Builds, loads and draws fonts of up to 256 single-byte characters, whose glyphs come from a
 * one-byte-per-pixel atlas or from the frames of a sprite. Loading and CREATEIT fill the glyph
 * tables and the atlas in memory; INITTEXTURE then makes the texture that drawing needs. The DRAW_
 * methods all end in drawText, which moves a pen by GETSHIFT, the same step that TEXTWIDTH adds
 * up, so measured and drawn widths agree. The FONT_ functions apply this to the entries of
 * FONT_LIST, and the text hooks lead to the same drawing methods.
 */
#include "resources/Font.h"

#include "core/RunnerLog.h"
#include "graphics/Bitmap32.h"
#include "graphics/GraphicsLayer.h"
#include "resources/Text.h"
#include "resources/FontRaster.h"
#include "resources/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarvo {

TResourceList<CFONT> FONT_LIST(FONT_LIST_VERSION, "__newfont");

CFONT::~CFONT() { FREETEXTURE(); }

// Leaves the glyph tables and the atlas size as they are. Code that does not overwrite them
// completely must call zeroTables as well, as CREATEFONT and CREATEFROMSPRITE do.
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

// The texture is not taken over, because each font frees its own; the copy needs INITTEXTURE
// before it can draw from its atlas.
void CFONT::ASSIGN(const CFONT& source) {
    // Without this test CLEAR would wipe the source before it is copied.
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

// The reads follow the stored order and cannot be rearranged. No texture is made here;
// FONT_INITTEXTURES does that later.
bool CFONT::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != FONT_ITEM_VERSION) return false;
    name = stream.READSTRING();
    size = stream.READINTEGER();
    bold = stream.READBOOLEAN();
    italic = stream.READBOOLEAN();
    // Both ends are used as indexes into tables of 256 entries.
    first = std::clamp(stream.READINTEGER(), 0, 255);
    last = std::clamp(stream.READINTEGER(), 0, 255);
    // The stream holds all 256 entries, including those outside first to last.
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
    // The atlas size is checked before its bytes are inflated, and they may
    // inflate to little more than the atlas needs.
    const bool sized = atlas_width >= 0 && atlas_height >= 0 &&
                       static_cast<int64_t>(atlas_width) * atlas_height <= kMaxBitmapPixels;
    std::unique_ptr<CSTREAM> block;
    if (sized) block = stream.READSTREAMC(CSTREAM::DeclaredBlockLimit(int64_t{atlas_width} * atlas_height));
    // With a bad size the block was never read and is null, so !sized has to be tested first. A
    // 256 x 128 atlas needs at least 32768 bytes; surplus bytes are ignored.
    if (!sized || block->Size() < static_cast<size_t>(atlas_width) * static_cast<size_t>(atlas_height)) {
        CLEAR();
        atlas_width = atlas_height = 0;
        return false;
    }
    atlas.assign(block->Memory(), block->Memory() + static_cast<size_t>(atlas_width) * atlas_height);
    return true;
}

int32_t CFONT::TEXTWIDTH(const std::string& text) const {
    int32_t w = 0;
    for (unsigned char c : text) w += GETSHIFT(c);
    return w;
}

// A character outside the range steps like a space, or like the first character if the font has no
// space. In a font of 32 to 127, byte 233 uses shift[32]; in one of 48 to 57, 'A' uses shift[48].
int32_t CFONT::GETSHIFT(uint8_t character) const {
    const int32_t lo = std::clamp(first, 0, 255), hi = std::clamp(last, 0, 255);
    if (lo <= character && character <= hi) return shift[character];
    if (lo <= 32 && 32 <= hi) return shift[32];
    return shift[size_t(lo)];
}

// The text plays no part: CREATEIT and CREATEFROMSPRITE give their glyphs one common height, so
// the first stands for the rest.
int32_t CFONT::TEXTHEIGHT(const std::string&) const { return glyph_h[static_cast<size_t>(std::clamp(first, 0, 255))]; }

// Can be called again at any time, since it frees the old texture first. Sprite fonts, unnamed
// fonts and fonts with an empty atlas keep texture at -1, and drawText then has no texture to draw
// from.
void CFONT::INITTEXTURE() {
    FREETEXTURE();
    if (sprite >= 0 || name.empty() || atlas.empty()) return;
    texture = GR_TEXTURE_CREATE_BYTES(atlas_width, atlas_height, atlas.data());
}

void CFONT::FREETEXTURE() {
    if (texture >= 0) GR_TEXTURE_FREE(texture);
    // The -1 makes a second call do nothing, so CLEAR, INITTEXTURE and the destructor can all call
    // this freely.
    texture = -1;
}

// Needed when a font is rebuilt in place: the creating methods write only the characters in their
// range, and the others would keep the measures of the previous font.
void CFONT::zeroTables() {
    glyph_x.fill(0);
    glyph_y.fill(0);
    glyph_w.fill(0);
    glyph_h.fill(0);
    shift.fill(0);
    offset.fill(0);
    atlas_width = atlas_height = 0;
}

void CFONT::CREATEFONT(const std::string& fontName, int32_t pointSize, bool isBold, bool isItalic,
                       int32_t firstChar, int32_t lastChar) {
    CLEAR();
    zeroTables();
    name = fontName;
    size = pointSize;
    bold = isBold;
    italic = isItalic;
    // Bounds one side of each end; the methods that index the tables clamp again.
    first = std::max(firstChar, 0);
    last = std::min(lastChar, 255);
    // Reads the fields set above and produces the atlas that INITTEXTURE uploads, so the order of
    // these steps is fixed.
    CREATEIT();
    INITTEXTURE();
}

// Works in three passes: measure the characters, find an atlas width at which they pack into rows,
// then render them at the positions found.
void CFONT::CREATEIT() {
    atlas.clear();
    atlas_width = atlas_height = 0;
    TSYSTEMFONT face(name, size, bold, italic);
    if (!face.Ok())
        LOG_WARNING("No font face for \"" + name + "\" (size " + std::to_string(size) + "); its glyphs are empty",
                    "CFONT.CREATEIT");
    const int32_t h = face.LineHeight();
    const int32_t lo = std::clamp(first, 0, 255), hi = std::clamp(last, 0, 255);
    for (int32_t c = lo; c <= hi; ++c) {
        glyph_w[size_t(c)] = face.Advance(uint8_t(c)) + (italic ? h / 2 + 1 : 0);
        shift[size_t(c)] = glyph_w[size_t(c)];
        offset[size_t(c)] = 0;
        glyph_h[size_t(c)] = h;
    }
    // Doubling ends: once the width passes the widest row and the line
    // height, the glyphs fit one row. 64-bit so that no size can wrap.
    int64_t width = 64, height = 0;
    // Tries widths from 128 upwards until the atlas is no higher than wide. With 96 glyphs of 10 x
    // 16, width 128 holds 11 a row, giving 9 rows and a height of 144, which is too high. Width
    // 256 holds 23 a row, giving 5 rows and a height of 80, so the atlas is 256 x 80.
    do {
        width *= 2;
        int64_t x = 0, y = 0;
        for (int32_t c = lo; c <= hi; ++c) {
            const int32_t w = glyph_w[size_t(c)];
            // The x > 0 test lets a glyph wider than the atlas stay at the start of its row;
            // otherwise it would wrap once more and leave an empty row above it.
            if (x > 0 && x + w >= width) {
                x = 0;
                y += h;
            }
            glyph_x[size_t(c)] = int32_t(std::min<int64_t>(x, INT32_MAX));
            glyph_y[size_t(c)] = int32_t(std::min<int64_t>(y, INT32_MAX));
            // The extra 1 keeps an empty column between neighbouring glyphs.
            x += int64_t(w) + 1;
        }
        height = h + y;
    } while (height > width);
    const int64_t maxSide = GRAPHICS().TextureMaxSize();
    // On this path the atlas stays empty and its size 0, so no texture is made. The shifts are
    // already set, so text in this font can still be measured.
    if (width > maxSide || height > maxSide || width * height > kMaxBitmapPixels) {
        LOG_WARNING("The atlas of font \"" + name + "\" (size " + std::to_string(size) + ") would be " +
                        std::to_string(width) + " x " + std::to_string(height) +
                        " pixels, beyond the largest texture; the font draws nothing",
                    "CFONT.CREATEIT");
        return;
    }
    atlas_width = int32_t(width);
    atlas_height = int32_t(height);
    atlas.assign(size_t(width) * size_t(height), 0);
    // Without a face the zeroed atlas is kept, so the font exists but its glyphs are blank.
    if (!face.Ok()) return;
    // Moves down from the top of each cell by the ascender, which puts the baseline at the same
    // height in each cell of a row.
    for (int32_t c = lo; c <= hi; ++c)
        face.Render(uint8_t(c), glyph_x[size_t(c)], glyph_y[size_t(c)] + face.Ascender(), atlas.data(), atlas_width,
                    atlas_height);
}

namespace {
// Any alpha above 0 in the top byte counts, not just full opacity. A null or absent bitmap has no
// such pixel.
bool HasOpaquePixel(const CBITMAP32* b) {
    if (b == nullptr || !b->present) return false;
    return std::any_of(b->pixels.begin(), b->pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
}
}  // namespace

// Maps the sprite's frames to consecutive characters from firstChar on. There is no atlas: frames
// are drawn from the sprite itself, and only shift, offset and glyph_h are filled in.
void CFONT::CREATEFROMSPRITE(int32_t spriteIndex, int32_t firstChar, bool proportional, int32_t separation) {
    CLEAR();
    zeroTables();
    const CSPRITE* s = SPRITE_DATA(spriteIndex);
    // For a missing sprite the font stays cleared, with sprite at -1 and zero shifts, so it draws
    // nothing and has no width.
    if (s == nullptr) return;
    sprite = spriteIndex;
    first = std::clamp(firstChar, 0, 255);
    // Ten frames from 48 on cover 48 to 57. Frames that would pass 255 are dropped; the sum is
    // made in 64 bits so that a large frame count cannot overflow.
    last = int32_t(std::min<int64_t>(int64_t(first) + s->frame_count - 1, 255));
    for (int32_t c = first; c <= last; ++c) {
        const int32_t f = c - first;
        glyph_h[size_t(c)] = s->height;
        // The frame list can be shorter than frame_count; such characters are treated like blank
        // frames.
        const CBITMAP32* frame = f < int32_t(s->frames.size()) ? s->frames[size_t(f)].get() : nullptr;
        // A blank frame, for instance one used for the space, has no visible box to measure, so it
        // takes the full sprite width below even in a proportional font.
        if (proportional && HasOpaquePixel(frame)) {
            const TRECT r = s->GETBOUNDINGBOXIMG(f);
            // For a box from 3 to 11 and a separation of 2, the step is 11 - 3 + 2 = 10, and the
            // offset of -3 pulls the visible part back to the pen.
            shift[size_t(c)] = r.right - r.left + separation;
            offset[size_t(c)] = -r.left;
        } else {
            shift[size_t(c)] = s->width + separation;
            offset[size_t(c)] = 0;
        }
    }
}

TFONTDESC CFONT::GETFONT() const {
    TFONTDESC d;
    d.name = name;
    d.size = size;
    d.bold = bold;
    d.italic = italic;
    return d;
}

// Paired with ENDTEXPARAMS, which resets the blend mode; drawText puts the two around each string,
// so it must not return in between.
void CFONT::BEGINTEXPARAMS() const {
    GRAPHICS().D3DBlendNormalUnstored();
    GR_D3D_SET_TEXTURE_INTERPOLATION(GRAPHICS().D3DGetTextureInterpolation());
}

void CFONT::ENDTEXPARAMS() const { GR_D3D_RESET_BLENDMODE(); }

// Draws one line, glyph by glyph, along a baseline turned by angle, given in degrees. Without
// gradient only c1 is used; with it, c1 to c4 are the top left, top right, bottom right and bottom
// left corners of the whole string.
void CFONT::drawText(double x, double y, const std::string& text, double xscale, double yscale, double angle,
                     bool gradient, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4,
                     double alpha) const {
    BEGINTEXPARAMS();
    const double rad = angle * M_PI / 180;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const int32_t lo = std::clamp(first, 0, 255), hi = std::clamp(last, 0, 255);
    // An empty or zero-width string has no gradient to spread: amount 0.
    const double total = gradient ? TEXTWIDTH(text) : 0;
    const auto amount = [total](double v) { return total != 0 ? v / total : 0.0; };
    // Looked up for each string instead of being kept, so a sprite that is gone gives null: the
    // glyphs are skipped while the pen still moves.
    const CSPRITE* spr = sprite >= 0 ? SPRITE_DATA(sprite) : nullptr;
    // Here a is the distance covered before scaling, in the same unit as total, so xscale does not
    // affect the gradient.
    double penX = x, penY = y, a = 0;
    for (unsigned char c : text) {
        const int32_t d = GETSHIFT(c);
        // Characters outside the range draw nothing but still move the pen by their fallback step.
        if (lo <= c && c <= hi) {
            // The offset runs along the turned baseline and is scaled with it, so a proportional
            // sprite glyph stays aligned at any angle.
            const double gx = penX + offset[c] * cs * xscale, gy = penY - offset[c] * sn * xscale;
            TGRAPHICSCOLOR tl = c1, tr = c2, br = c3, bl = c4;
            if (gradient) {
                // Each glyph gets its own slice of the gradient. For two characters with shifts 10
                // and 30 the first spans 0 to 0.25 and the second 0.25 to 1, so neighbouring edges
                // have equal colours.
                tl = GR_COLOR_MERGE(c1, c2, amount(a));
                tr = GR_COLOR_MERGE(c1, c2, amount(a + d));
                br = GR_COLOR_MERGE(c4, c3, amount(a + d));
                bl = GR_COLOR_MERGE(c4, c3, amount(a));
            }
            if (sprite >= 0) {
                if (spr != nullptr) {
                    if (gradient)
                        spr->DRAWGENERAL(c - first, 0, 0, spr->width, spr->height, gx, gy, xscale, yscale, angle, tl,
                                         tr, br, bl, alpha);
                    else
                        spr->DRAW(c - first, gx, gy, xscale, yscale, angle, c1, alpha);
                }
            } else if (texture >= 0) {
                if (gradient)
                    GRAPHICS().TextureDrawPartColor(texture, glyph_x[c], glyph_y[c], glyph_w[c], glyph_h[c], gx, gy,
                                                    xscale, yscale, rad, tl, tr, br, bl, alpha);
                else
                    GR_TEXTURE_DRAW_PART(texture, glyph_x[c], glyph_y[c], glyph_w[c], glyph_h[c], gx, gy, xscale,
                                         yscale, rad, c1, alpha);
            }
        }
        // A positive angle lowers y: at 90 degrees, a shift of 10 with xscale 2 takes 20 off penY
        // and leaves penX practically unchanged.
        penX += d * cs * xscale;
        penY -= d * sn * xscale;
        a += d;
    }
    ENDTEXPARAMS();
}

void CFONT::DRAW_STRING(double x, double y, const std::string& text, TGRAPHICSCOLOR color, double alpha) const {
    drawText(x, y, text, 1, 1, 0, false, color, color, color, color, alpha);
}

void CFONT::DRAW_STRING_TRANSFORMED(double x, double y, const std::string& text, double xscale, double yscale,
                                    double angle, TGRAPHICSCOLOR color, double alpha) const {
    drawText(x, y, text, xscale, yscale, angle, false, color, color, color, color, alpha);
}

void CFONT::DRAW_STRING_COLOR(double x, double y, const std::string& text, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                              TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) const {
    drawText(x, y, text, 1, 1, 0, true, c1, c2, c3, c4, alpha);
}

void CFONT::DRAW_STRING_TRANSFORMED_COLOR(double x, double y, const std::string& text, double xscale,
                                          double yscale, double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                                          TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) const {
    drawText(x, y, text, xscale, yscale, angle, true, c1, c2, c3, c4, alpha);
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
// Reaches the existing textures too, which INITTEXTURE frees and makes anew. FONT_FREETEXTURES
// keeps the atlases in memory, so the two can be used in turn without reloading fonts.
void FONT_INITTEXTURES() { FONT_LIST.ForEach([](CFONT& f) { f.INITTEXTURE(); }); }
void FONT_FREETEXTURES() { FONT_LIST.ForEach([](CFONT& f) { f.FREETEXTURE(); }); }

// The callback reports success even when no face was found or the atlas was too large; such a font
// gets an index as usual, and the trouble shows only in the log.
int32_t FONT_ADD(const std::string& name, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
    return FONT_LIST.AddLoaded([&](CFONT& f) {
        f.CREATEFONT(name, size, bold, italic, first, last);
        return true;
    });
}

// A missing sprite does not fail here either; the new entry is then a font that draws nothing.
int32_t FONT_ADDSPRITE(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
    return FONT_LIST.AddLoaded([&](CFONT& f) {
        f.CREATEFROMSPRITE(sprite, first, proportional, separation);
        return true;
    });
}

// Rebuilds the font in place, so its index stays the same. CREATEFONT drops the previous texture,
// atlas and tables, and nothing of the old font is left. False means that Revive gave no entry for
// the index.
bool FONT_REPLACE(int32_t index, const std::string& name, int32_t size, bool bold, bool italic, int32_t first,
                  int32_t last) {
    CFONT* f = FONT_LIST.Revive(index);
    if (f == nullptr) return false;
    f->CREATEFONT(name, size, bold, italic, first, last);
    return true;
}

bool FONT_REPLACESPRITE(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation) {
    CFONT* f = FONT_LIST.Revive(index);
    if (f == nullptr) return false;
    f->CREATEFROMSPRITE(sprite, first, proportional, separation);
    return true;
}

// Connects the text code to this one through function hooks. It has to run before a hook is used;
// the four drawing hooks pass their arguments on unchanged.
void FONT_INSTALL_TEXT_HOOKS() {
    TextHooks& h = TEXT_HOOKS();
    // The range ends at 127, so bytes from 128 up draw nothing in the default font and step like a
    // space.
    h.addDefaultFont = [] { return FONT_ADD("Arial", 12, false, false, 32, 127); };
    h.drawString = [](CFONT& f, double x, double y, const std::string& line, TGRAPHICSCOLOR color, double alpha) {
        f.DRAW_STRING(x, y, line, color, alpha);
    };
    h.drawStringColor = [](CFONT& f, double x, double y, const std::string& line, TGRAPHICSCOLOR c1,
                           TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) {
        f.DRAW_STRING_COLOR(x, y, line, c1, c2, c3, c4, alpha);
    };
    h.drawStringTransformed = [](CFONT& f, double x, double y, const std::string& line, double xs, double ys,
                                 double angle, TGRAPHICSCOLOR color, double alpha) {
        f.DRAW_STRING_TRANSFORMED(x, y, line, xs, ys, angle, color, alpha);
    };
    h.drawStringTransformedColor = [](CFONT& f, double x, double y, const std::string& line, double xs, double ys,
                                      double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3,
                                      TGRAPHICSCOLOR c4, double alpha) {
        f.DRAW_STRING_TRANSFORMED_COLOR(x, y, line, xs, ys, angle, c1, c2, c3, c4, alpha);
    };
}

}  // namespace tarvo
