#pragma once
// Fonts: a texture font whose glyphs are packed in one 8-bit alpha atlas, or
// a sprite font; the list unit FONT_MAIN.
#include "world/ResourceList.h"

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

}  // namespace tarvo
