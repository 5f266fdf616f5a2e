#include "resources/FontRaster.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdlib>

#include "core/RunnerLog.h"

namespace tarvo {

namespace {

// The entry points of fontconfig and FreeType this file calls. The two
// libraries (and the image and compression libraries they load) are opened
// with the first system font made, so that a run that makes none (a tool's
// script, an empty program) never loads them.
#define TARVO_FONTCONFIG_CALLS(X)                                                                            \
    X(FcInit) X(FcPatternCreate) X(FcPatternAddString) X(FcPatternAddInteger) X(FcPatternAddBool)             \
    X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontMatch) X(FcPatternDestroy) X(FcPatternGetString)     \
    X(FcPatternGetInteger)
#define TARVO_FREETYPE_CALLS(X)                                                                              \
    X(FT_Init_FreeType) X(FT_New_Face) X(FT_Select_Charmap) X(FT_Set_Pixel_Sizes) X(FT_Done_Face)             \
    X(FT_Get_Char_Index) X(FT_Load_Glyph) X(FT_GlyphSlot_Embolden) X(FT_GlyphSlot_Oblique) X(FT_Render_Glyph)

struct FontCalls {
#define TARVO_FONT_CALL_MEMBER(name) decltype(&::name) name = nullptr;
    TARVO_FONTCONFIG_CALLS(TARVO_FONT_CALL_MEMBER)
    TARVO_FREETYPE_CALLS(TARVO_FONT_CALL_MEMBER)
#undef TARVO_FONT_CALL_MEMBER
    bool ok = false;
};

// The libraries by the names they are linked by (their ABIs have kept these
// names for many years); never closed.
constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";
constexpr const char* kFreeTypeLibrary = "libfreetype.so.6";

template <typename Function>
bool findCall(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Without the libraries no face can be had (every TSYSTEMFONT is not Ok, as
// when no face matches), and the log says why once.
FontCalls loadFontCalls() {
    FontCalls calls;
    void* fontconfig = dlopen(kFontconfigLibrary, RTLD_NOW | RTLD_LOCAL);
    void* freetype = fontconfig ? dlopen(kFreeTypeLibrary, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!fontconfig || !freetype) {
        const char* error = dlerror();
        LOG_WARNING(std::string("The font libraries could not be loaded (") +
                        (error ? error : fontconfig ? kFreeTypeLibrary : kFontconfigLibrary) +
                        "): system fonts are not drawn.",
                    "TSYSTEMFONT");
        return calls;
    }
    bool found = true;
#define TARVO_FONT_CALL_FIND_IN(library, name) found = findCall(library, #name, calls.name) && found;
#define TARVO_FONTCONFIG_CALL_FIND(name) TARVO_FONT_CALL_FIND_IN(fontconfig, name)
#define TARVO_FREETYPE_CALL_FIND(name) TARVO_FONT_CALL_FIND_IN(freetype, name)
    TARVO_FONTCONFIG_CALLS(TARVO_FONTCONFIG_CALL_FIND)
    TARVO_FREETYPE_CALLS(TARVO_FREETYPE_CALL_FIND)
#undef TARVO_FREETYPE_CALL_FIND
#undef TARVO_FONTCONFIG_CALL_FIND
#undef TARVO_FONT_CALL_FIND_IN
    if (!found) {
        LOG_WARNING("The font libraries lack an entry point: system fonts are not drawn.", "TSYSTEMFONT");
        return FontCalls{};
    }
    calls.ok = true;
    return calls;
}

// Loaded on the first use (once, whatever the thread).
const FontCalls& Fonts() {
    static const FontCalls calls = loadFontCalls();
    return calls;
}

// One FreeType library for the process (the runner has one thread).
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (!Fonts().ok || Fonts().FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// The file and face index fontconfig gives for the name and style, with the
// style the matched face really has.
struct TMatch {
    std::string file;
    int index = 0;
    bool bold = false, italic = false;
};

bool MatchFace(const std::string& name, bool bold, bool italic, TMatch& out) {
    if (Fonts().FcInit() == FcFalse) return false;
    FcPattern* pat = Fonts().FcPatternCreate();
    if (pat == nullptr) return false;
    if (!name.empty()) Fonts().FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    Fonts().FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    Fonts().FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    Fonts().FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    Fonts().FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    Fonts().FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = Fonts().FcFontMatch(nullptr, pat, &result);
    Fonts().FcPatternDestroy(pat);
    if (match == nullptr) return false;
    FcChar8* file = nullptr;
    bool ok = Fonts().FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
    if (ok) {
        out.file = reinterpret_cast<const char*>(file);
        if (Fonts().FcPatternGetInteger(match, FC_INDEX, 0, &out.index) != FcResultMatch) out.index = 0;
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        Fonts().FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        Fonts().FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        out.bold = weight >= FC_WEIGHT_DEMIBOLD;
        out.italic = slant != FC_SLANT_ROMAN;
    }
    Fonts().FcPatternDestroy(match);
    return ok;
}

int32_t CeilPixels(FT_Pos v) { return static_cast<int32_t>((v + 63) >> 6); }

}  // namespace

struct TSYSTEMFONT::Impl {
    FT_Face face = nullptr;
    std::string file;
    bool embolden = false, slant = false;
    int32_t ascender = 0, lineHeight = 0;

    // Loads (and synthesises the style of) the glyph of a character; false
    // when the face lacks it.
    bool Load(uint8_t c) {
        const FT_UInt glyph = Fonts().FT_Get_Char_Index(face, c);
        if (glyph == 0) return false;
        if (Fonts().FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_MONO) != 0) return false;
        if (embolden) Fonts().FT_GlyphSlot_Embolden(face->glyph);
        if (slant) Fonts().FT_GlyphSlot_Oblique(face->glyph);
        return true;
    }
};

TSYSTEMFONT::TSYSTEMFONT(const std::string& name, int32_t size, bool bold, bool italic) : impl_(new Impl) {
    TMatch m;
    if (Library() == nullptr || !MatchFace(name, bold, italic, m)) return;
    if (Fonts().FT_New_Face(Library(), m.file.c_str(), m.index, &impl_->face) != 0) {
        impl_->face = nullptr;
        return;
    }
    Fonts().FT_Select_Charmap(impl_->face, FT_ENCODING_UNICODE);
    // FreeType takes ems of 1 to 65535 pixels; a size outside that has no face.
    const int64_t em = std::llabs(static_cast<long long>(size));
    if (em < 1 || em > 0xFFFF || Fonts().FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(em)) != 0) {
        Fonts().FT_Done_Face(impl_->face);
        impl_->face = nullptr;
        return;
    }
    impl_->file = m.file;
    impl_->embolden = bold && !m.bold && !(impl_->face->style_flags & FT_STYLE_FLAG_BOLD);
    impl_->slant = italic && !m.italic && !(impl_->face->style_flags & FT_STYLE_FLAG_ITALIC);
    const FT_Size_Metrics& sm = impl_->face->size->metrics;
    impl_->ascender = CeilPixels(sm.ascender);
    impl_->lineHeight = CeilPixels(sm.ascender - sm.descender);
}

TSYSTEMFONT::~TSYSTEMFONT() {
    if (impl_->face != nullptr) Fonts().FT_Done_Face(impl_->face);
}

bool TSYSTEMFONT::Ok() const { return impl_->face != nullptr; }
const std::string& TSYSTEMFONT::File() const { return impl_->file; }
int32_t TSYSTEMFONT::LineHeight() const { return impl_->lineHeight; }
int32_t TSYSTEMFONT::Ascender() const { return impl_->ascender; }

int32_t TSYSTEMFONT::Advance(uint8_t c) {
    if (!Ok() || !impl_->Load(c)) return 0;
    return static_cast<int32_t>((impl_->face->glyph->advance.x + 32) >> 6);
}

void TSYSTEMFONT::Render(uint8_t c, int32_t x, int32_t baseline, uint8_t* atlas, int32_t width, int32_t height) {
    if (!Ok() || !impl_->Load(c)) return;
    FT_GlyphSlot slot = impl_->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && Fonts().FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
    const FT_Bitmap& b = slot->bitmap;
    const int64_t left = int64_t(x) + slot->bitmap_left, top = int64_t(baseline) - slot->bitmap_top;
    for (unsigned row = 0; row < b.rows; ++row) {
        const int64_t ay = top + row;
        if (ay < 0 || ay >= height) continue;
        const unsigned char* src = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
        for (unsigned col = 0; col < b.width; ++col) {
            const int64_t ax = left + col;
            if (ax < 0 || ax >= width) continue;
            const bool on = b.pixel_mode == FT_PIXEL_MODE_MONO ? (src[col >> 3] & (0x80 >> (col & 7))) != 0
                                                               : src[col] >= 128;
            if (on) atlas[static_cast<size_t>(ay) * static_cast<size_t>(width) + static_cast<size_t>(ax)] = 255;
        }
    }
}

}  // namespace tarvo
