#pragma once
// Fonts: a texture font whose glyphs are packed in one 8-bit alpha atlas, or
// a sprite font; the list unit FONT_MAIN.
#include "core/Support.h"
#include "graphics/Colour.h"
#include "core/ResourceList.h"

#include <array>

namespace tarvo {

inline constexpr int32_t FONT_LIST_VERSION = 540;
inline constexpr int32_t FONT_ITEM_VERSION = 540;

class CFONT {
public:
    CFONT() = default;
    ~CFONT();
    CFONT(const CFONT&) = delete;
    CFONT& operator=(const CFONT&) = delete;

    void CLEAR();
    void ASSIGN(const CFONT& source);
    // The package record (version 540). False for a wrong version or an
    // atlas size that is negative or larger than the inflated bytes. The
    // range first..last is kept inside 0..255.
    bool LOADFROMSTREAM(CSTREAM& stream);
    // The advance of a character inside first..last; outside it the space's
    // advance when the space is inside, else the first character's.
    int32_t GETSHIFT(uint8_t character) const;
    int32_t TEXTWIDTH(const std::string& text) const;
    int32_t TEXTHEIGHT(const std::string& text) const;
    void INITTEXTURE();
    void FREETEXTURE();

    // A texture font from a system font: the range is kept inside 0..255,
    // the atlas rendered (CREATEIT) and the texture made.
    void CREATEFONT(const std::string& fontName, int32_t pointSize, bool isBold, bool isItalic, int32_t firstChar,
                    int32_t lastChar);
    // Lays the glyphs out and renders the atlas from name, size, style and
    // range. The atlas width is the first power of two from 128 up whose
    // rows fit; an atlas beyond the largest texture or the pixel limit is
    // not made (the metrics stay, nothing is drawn, a warning is logged),
    // and without any face the glyphs are empty.
    void CREATEIT();
    // A sprite font of the frames of sprite `spriteIndex` (an empty font
    // when it does not exist). A fully transparent frame of a proportional
    // font advances by the sprite's width plus the separation, offset 0.
    void CREATEFROMSPRITE(int32_t spriteIndex, int32_t firstChar, bool proportional, int32_t separation);
    // The platform font object's description: name, size, bold and italic.
    TFONTDESC GETFONT() const;

    // The drawing state around every string: blending with source alpha
    // and one minus source alpha and the layer's texture interpolation again;
    // the end restores the stored blend factors (blending stays on, as the
    // sprites and shapes expect it).
    void BEGINTEXPARAMS() const;
    void ENDTEXPARAMS() const;
    // One line with its pen starting at (x, y); angles in degrees; the four
    // gradient colours are the string's corners top-left, top-right,
    // bottom-right and bottom-left.
    void DRAW_STRING(double x, double y, const std::string& text, TGRAPHICSCOLOR color, double alpha) const;
    void DRAW_STRING_TRANSFORMED(double x, double y, const std::string& text, double xscale, double yscale,
                                 double angle, TGRAPHICSCOLOR color, double alpha) const;
    void DRAW_STRING_COLOR(double x, double y, const std::string& text, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                           TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) const;
    void DRAW_STRING_TRANSFORMED_COLOR(double x, double y, const std::string& text, double xscale, double yscale,
                                       double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3,
                                       TGRAPHICSCOLOR c4, double alpha) const;

    std::string name;
    int32_t size = 12;
    bool bold = false;
    bool italic = false;
    int32_t first = 32;
    int32_t last = 128;
    int32_t sprite = -1;
    std::array<int32_t, 256> glyph_x {};
    std::array<int32_t, 256> glyph_y {};
    std::array<int32_t, 256> glyph_w {};
    std::array<int32_t, 256> glyph_h {};
    std::array<int32_t, 256> shift {};
    std::array<int32_t, 256> offset {};
    int32_t atlas_width = 0;
    int32_t atlas_height = 0;
    std::vector<uint8_t> atlas;
    int32_t texture = -1;

private:
    void zeroTables();
    void drawText(double x, double y, const std::string& text, double xscale, double yscale, double angle,
                  bool gradient, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4,
                  double alpha) const;
};

extern TResourceList<CFONT> FONT_LIST;

void FONT_INIT();
bool FONT_LOAD(CSTREAM& stream);
bool FONT_EXISTS(int32_t index);
std::string FONT_NAME(int32_t index);
int32_t FONT_FIND(const std::string& name);
CFONT* FONT_DATA(int32_t index);
bool FONT_DELETE(int32_t index);
void FONT_INITTEXTURES();
void FONT_FREETEXTURES();
// Always a new slot holding the font built from the arguments.
int32_t FONT_ADD(const std::string& name, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
int32_t FONT_ADDSPRITE(int32_t sprite, int32_t first, bool proportional, int32_t separation);
// False outside 0..NUMBER - 1; otherwise the slot holds the new font.
bool FONT_REPLACE(int32_t index, const std::string& name, int32_t size, bool bold, bool italic, int32_t first,
                  int32_t last);
bool FONT_REPLACESPRITE(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
// The text layer's hooks: the default font ("Arial", 12, 32 to 127) and the
// four string drawings.
void FONT_INSTALL_TEXT_HOOKS();

}  // namespace tarvo
