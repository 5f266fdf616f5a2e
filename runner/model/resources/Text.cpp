/*
 * Splits text into lines, measures them and places each one, leaving the glyphs to the callbacks
 * in TEXT_HOOKS. The GR_TEXT calls that measure or draw take their font from GETFONT, which falls
 * back on a default font made on demand; the GR_FONT_TEXT ones are given theirs. Both measuring
 * and drawing go through SPLIT_FONT_TEXTBLOCK, so they agree on the line breaks. Fonts and
 * alignments are global state that lasts between calls, and splitting for a measure or a draw also
 * records the font used in THEFONTID.
 */
#include "resources/Text.h"

#include "core/Support.h"
#include "graphics/Primitives.h"
#include "resources/Font.h"

#include <cmath>
#include <numbers>

namespace tarvo {

// FONTID is the chosen font, DEFFONTID the default one, THEFONTID the one last put to use, which
// GR_CURRENT_FONT reports; -1 means none.
int32_t FONTID = -1, DEFFONTID = -1, THEFONTID = -1;
// 0 keeps the text at its start point, 1 centres it, 2 ends it there.
int32_t HALIGN = 0, VALIGN = 0;

TextHooks& TEXT_HOOKS() {
    static TextHooks hooks;
    return hooks;
}

// Forgets the indices only. The font list and the hooks stay, so the next need for a default font
// calls addDefaultFont again.
void TEXT_STATE_RESET() {
    FONTID = DEFFONTID = THEFONTID = -1;
    HALIGN = VALIGN = 0;
}

// A live default font is left alone, and FONTID with it. Making a new one also selects it; if that
// fails both indices become -1 and the next call tries again.
void MAKEDEFAULTFONT() {
    if (DEFFONTID >= 0 && FONT_EXISTS(DEFFONTID)) return;
    DEFFONTID = TEXT_HOOKS().addDefaultFont ? TEXT_HOOKS().addDefaultFont() : -1;
    FONTID = DEFFONTID;
}

CFONT* GETFONT() {
    if (FONTID >= 0 && FONT_EXISTS(FONTID)) return FONT_DATA(FONTID);
    MAKEDEFAULTFONT();
    return DEFFONTID >= 0 ? FONT_DATA(DEFFONTID) : nullptr;
}

namespace {
// Searches by address, so a font object that is not in the list gives -1 and GR_CURRENT_FONT then
// answers null.
int32_t indexOf(const CFONT* font) {
    if (font == nullptr) return -1;
    for (int32_t i = 0; i < FONT_LIST.NUMBER; ++i)
        if (FONT_EXISTS(i) && FONT_DATA(i) == font) return i;
    return -1;
}
// THEFONT := the font (held as its index).
void useFont(const CFONT* font) { THEFONTID = indexOf(font); }
int32_t fontHeight(const CFONT& font) { return font.TEXTHEIGHT("W"); }
// Only a negative sep asks for the font's own spacing. For a height of 15, sep -1 gives 16, while
// sep 0 stays 0 and puts all lines at one height.
int32_t separation(const CFONT& font, int32_t sep) { return sep < 0 ? fontHeight(font) + 1 : sep; }
int32_t alignOf(int32_t a) { return a >= 0 && a <= 2 ? a : 0; }
}  // namespace

void SETFONT() { useFont(GETFONT()); }

CFONT* GR_DEFAULT_FONT() {
    MAKEDEFAULTFONT();
    return DEFFONTID >= 0 ? FONT_DATA(DEFFONTID) : nullptr;
}

// Checked again on each call, because the font may have left the list since its index was stored.
CFONT* GR_CURRENT_FONT() { return THEFONTID >= 0 && FONT_EXISTS(THEFONTID) ? FONT_DATA(THEFONTID) : nullptr; }

void GR_SET_FONT(const CFONT* font) { useFont(font); }

void GR_TEXT_SET_FONT(int32_t fontIndex) {
    if (FONT_EXISTS(fontIndex)) {
        FONTID = fontIndex;
        return;
    }
    MAKEDEFAULTFONT();
    // Must follow MAKEDEFAULTFONT, which may set FONTID itself. With -1 GETFONT goes to the
    // default font.
    FONTID = -1;
}

void GR_TEXT_SET_HALIGN(int32_t align) { HALIGN = alignOf(align); }
void GR_TEXT_SET_VALIGN(int32_t align) { VALIGN = alignOf(align); }

std::vector<std::string> SPLIT_PHYSICAL_LINES(const std::string& text) {
    const std::string t = STRING_REPLACE_HASH(text);
    std::vector<std::string> lines;
    std::string cur;
    for (char c : t) {
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    // Empty text therefore gives no lines at all, and "a" with one break after it gives one line,
    // with two breaks two.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

// A negative maxWidth turns wrapping off; 0 is a real limit and puts each word on its own line.
std::vector<std::string> SPLIT_FONT_TEXTBLOCK(const CFONT& font, const std::string& text, int32_t maxWidth) {
    std::vector<std::string> physical = SPLIT_PHYSICAL_LINES(text);
    if (maxWidth < 0) return physical;
    std::vector<std::string> out;
    // A word runs up to and including the first space or hyphen.
    auto takeWord = [](std::string& rest) {
        const size_t end = rest.find_first_of(" -");
        const size_t n = end == std::string::npos ? rest.size() : end + 1;
        std::string w = rest.substr(0, n);
        rest.erase(0, n);
        return w;
    };
    for (std::string rest : physical) {
        // An empty physical line adds nothing here, so blank lines survive only when wrapping is
        // off.
        while (!rest.empty()) {
            // The first word is taken without measuring. One wider than maxWidth gets a line to
            // itself, and each pass shortens rest, so the loop ends.
            std::string line = takeWord(rest);
            while (font.TEXTWIDTH(line) < maxWidth && !rest.empty()) {
                // The next word is cut from a copy, so rest still holds it if it does not fit.
                std::string probe = rest;
                const std::string next = takeWord(probe);
                // Exactly full is allowed: 60 + 40 fits in 100. A word's closing space counts in
                // its width and stays on the line.
                if (font.TEXTWIDTH(line) + font.TEXTWIDTH(next) > maxWidth) break;
                line += next;
                rest = std::move(probe);
            }
            out.push_back(std::move(line));
        }
    }
    return out;
}

std::vector<std::string> SPLIT_TEXTBLOCK(const std::string& text, int32_t maxWidth) {
    CFONT* font = GETFONT();
    useFont(font);
    return font != nullptr ? SPLIT_FONT_TEXTBLOCK(*font, text, maxWidth) : std::vector<std::string> {};
}

// The separation is ignored, as it moves lines only vertically. The result is at least 1, even for
// empty text.
int32_t GR_FONT_TEXT_WIDTH(const CFONT& font, const std::string& text, int32_t, int32_t maxWidth) {
    useFont(&font);
    int32_t w = 1;
    for (const std::string& line : SPLIT_FONT_TEXTBLOCK(font, text, maxWidth)) w = std::max(w, font.TEXTWIDTH(line));
    return w;
}

int32_t GR_FONT_TEXT_HEIGHT(const CFONT& font, const std::string& text, int32_t sep, int32_t maxWidth) {
    useFont(&font);
    const auto n = static_cast<int32_t>(SPLIT_FONT_TEXTBLOCK(font, text, maxWidth).size());
    if (n == 0) return 1;
    // The last line counts its own height, not the separation: three lines of height 15 with sep
    // 20 give 16 + 2 * 20 = 56.
    return fontHeight(font) + 1 + (n - 1) * separation(font, sep);
}

int32_t GR_TEXT_WIDTH(const std::string& text, int32_t sep, int32_t maxWidth) {
    CFONT* font = GETFONT();
    return font != nullptr ? GR_FONT_TEXT_WIDTH(*font, text, sep, maxWidth) : 1;
}

int32_t GR_TEXT_HEIGHT(const std::string& text, int32_t sep, int32_t maxWidth) {
    CFONT* font = GETFONT();
    return font != nullptr ? GR_FONT_TEXT_HEIGHT(*font, text, sep, maxWidth) : 1;
}

namespace {
// Plain placement: each line at (x + offset, y), y growing by s.
template <typename Draw>
void placePlain(CFONT& font, double x, double y, const std::string& text, int32_t sep, int32_t maxWidth, Draw draw) {
    useFont(&font);
    const std::vector<std::string> lines = SPLIT_FONT_TEXTBLOCK(font, text, maxWidth);
    const int32_t s = separation(font, sep);
    const auto n = static_cast<int32_t>(lines.size());
    // The block counts as n * s high, not as GR_FONT_TEXT_HEIGHT has it. Halves are whole-number
    // divisions: 3 lines of 15 move up by 22.
    if (VALIGN == 1) y -= (n * s) / 2;
    if (VALIGN == 2) y -= n * s;
    for (const std::string& line : lines) {
        const int32_t w = font.TEXTWIDTH(line);
        // Worked out per line, so each line is centred or right-aligned by its own width.
        const int32_t offset = HALIGN == 1 ? -(w / 2) : HALIGN == 2 ? -w : 0;
        draw(x + offset, y, line);
        y += s;
    }
}

template <typename Draw>
void placeTransformed(CFONT& font, double x, double y, const std::string& text, int32_t sep, int32_t maxWidth,
                      double xscale, double yscale, double angle, Draw draw) {
    useFont(&font);
    const std::vector<std::string> lines = SPLIT_FONT_TEXTBLOCK(font, text, maxWidth);
    const double a = angle * std::numbers::pi / 180;
    const double sn = std::sin(a), cs = std::cos(a);
    const int32_t s = separation(font, sep);
    const auto n = static_cast<int32_t>(lines.size());
    // The way from one line to the next, turned with the text. At 90 degrees sn is 1 and cs about
    // 0, so lines follow each other to the right.
    const double stepX = yscale * sn * s, stepY = yscale * cs * s;
    // Nearest whole numbers, halves to even, of any size: the offsets stay
    // reals, so none is held to the 32-bit range.
    const auto nearest = [](double v) { return std::nearbyint(v); };
    // Moves the start back along the line step, not straight up, so the block stays aligned when
    // turned.
    if (VALIGN == 1) {
        x -= nearest(n * stepX / 2);
        y -= nearest(n * stepY / 2);
    } else if (VALIGN == 2) {
        x -= nearest(n * stepX);
        y -= nearest(n * stepY);
    }
    for (const std::string& line : lines) {
        const double w = font.TEXTWIDTH(line) * xscale;
        // Rounded before the turn, as a distance along the line: a width of 25 at scale 1 gives
        // -12 when centred.
        const double d = HALIGN == 1 ? -nearest(w / 2) : HALIGN == 2 ? -nearest(w) : 0;
        draw(x + d * cs, y - d * sn, line);
        x += stepX;
        y += stepY;
    }
}
}  // namespace

void GR_FONT_TEXT_DRAW(CFONT& font, double x, double y, const std::string& text, int32_t sep, int32_t maxWidth) {
    // Colour and alpha are read once, so all lines of a text share them.
    const TGRAPHICSCOLOR color = GR_DRAW_GET_COLOR();
    const double alpha = GR_DRAW_GET_ALPHA();
    placePlain(font, x, y, text, sep, maxWidth, [&](double lx, double ly, const std::string& line) {
        if (TEXT_HOOKS().drawString) TEXT_HOOKS().drawString(font, lx, ly, line, color, alpha);
    });
}

void GR_TEXT_DRAW(double x, double y, const std::string& text, int32_t sep, int32_t maxWidth) {
    if (CFONT* font = GETFONT()) GR_FONT_TEXT_DRAW(*font, x, y, text, sep, maxWidth);
}

// Colours and alpha come from the arguments; the drawing state is not read.
void GR_TEXT_DRAW_COLOR(double x, double y, const std::string& text, int32_t sep, int32_t maxWidth,
                        TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) {
    CFONT* font = GETFONT();
    if (font == nullptr) return;
    placePlain(*font, x, y, text, sep, maxWidth, [&](double lx, double ly, const std::string& line) {
        if (TEXT_HOOKS().drawStringColor) TEXT_HOOKS().drawStringColor(*font, lx, ly, line, c1, c2, c3, c4, alpha);
    });
}

void GR_TEXT_DRAW_TRANSFORMED(double x, double y, const std::string& text, int32_t sep, int32_t maxWidth,
                              double xscale, double yscale, double angle) {
    CFONT* font = GETFONT();
    if (font == nullptr) return;
    const TGRAPHICSCOLOR color = GR_DRAW_GET_COLOR();
    const double alpha = GR_DRAW_GET_ALPHA();
    placeTransformed(*font, x, y, text, sep, maxWidth, xscale, yscale, angle,
                     [&](double lx, double ly, const std::string& line) {
                         // Scales and angle are passed on too, since placement has moved only the
                         // line's start point.
                         if (TEXT_HOOKS().drawStringTransformed)
                             TEXT_HOOKS().drawStringTransformed(*font, lx, ly, line, xscale, yscale, angle, color,
                                                                alpha);
                     });
}

void GR_TEXT_DRAW_TRANSFORMED_COLOR(double x, double y, const std::string& text, int32_t sep, int32_t maxWidth,
                                    double xscale, double yscale, double angle, TGRAPHICSCOLOR c1,
                                    TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) {
    // With no font to be had nothing is drawn, as in the other GR_TEXT drawing calls.
    CFONT* font = GETFONT();
    if (font == nullptr) return;
    placeTransformed(*font, x, y, text, sep, maxWidth, xscale, yscale, angle,
                     [&](double lx, double ly, const std::string& line) {
                         if (TEXT_HOOKS().drawStringTransformedColor)
                             TEXT_HOOKS().drawStringTransformedColor(*font, lx, ly, line, xscale, yscale, angle, c1,
                                                                     c2, c3, c4, alpha);
                     });
}

}  // namespace tarvo
