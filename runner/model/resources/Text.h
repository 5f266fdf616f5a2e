#pragma once
// Multi-line text: the current font (a font resource index), the default
// font, the alignments, the splitting of a text into lines (line separators
// and wrapping at a maximum width), measuring, and the placement of each
// line. The glyphs are the font's business: each placed line goes to the
// font's string drawing through TextHooks.
#include "graphics/Colour.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvo {

class CFONT;

struct TextHooks {
    // Adds the default font ("Arial", 12, not bold, not italic, 32 to 127) to
    // the font list and answers its index (-1 when none could be made).
    std::function<int32_t()> addDefaultFont;
    // The font's string drawing, per placed line.
    std::function<void(CFONT& font, double x, double y, const std::string& line, TGRAPHICSCOLOR color,
                       double alpha)>
        drawString;
    std::function<void(CFONT& font, double x, double y, const std::string& line, TGRAPHICSCOLOR c1,
                       TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha)>
        drawStringColor;
    std::function<void(CFONT& font, double x, double y, const std::string& line, double xscale, double yscale,
                       double angle, TGRAPHICSCOLOR color, double alpha)>
        drawStringTransformed;
    std::function<void(CFONT& font, double x, double y, const std::string& line, double xscale, double yscale,
                       double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4,
                       double alpha)>
        drawStringTransformedColor;
};
TextHooks& TEXT_HOOKS();

// Font indices rather than font objects: a font deleted or replaced in the
// list never leaves a dangling one here.
extern int32_t FONTID, DEFFONTID, THEFONTID;
extern int32_t HALIGN, VALIGN;

void TEXT_STATE_RESET();
void MAKEDEFAULTFONT();
// The font of FONTID, else the default font (re-made when its slot went);
// none when no font can be had.
CFONT* GETFONT();
void SETFONT();
CFONT* GR_DEFAULT_FONT();
CFONT* GR_CURRENT_FONT();
void GR_SET_FONT(const CFONT* font);
void GR_TEXT_SET_FONT(int32_t fontIndex);
void GR_TEXT_SET_HALIGN(int32_t align);
void GR_TEXT_SET_VALIGN(int32_t align);

// Physical lines: "#" is a line break ("\#" a literal "#"), then every CR
// and every LF ends a line; no empty last line after a final break.
std::vector<std::string> SPLIT_PHYSICAL_LINES(const std::string& text);
std::vector<std::string> SPLIT_FONT_TEXTBLOCK(const CFONT& font, const std::string& text, int32_t maxWidth);
std::vector<std::string> SPLIT_TEXTBLOCK(const std::string& text, int32_t maxWidth);

int32_t GR_FONT_TEXT_WIDTH(const CFONT& font, const std::string& text, int32_t sep, int32_t maxWidth);
int32_t GR_FONT_TEXT_HEIGHT(const CFONT& font, const std::string& text, int32_t sep, int32_t maxWidth);
int32_t GR_TEXT_WIDTH(const std::string& text, int32_t sep, int32_t maxWidth);
int32_t GR_TEXT_HEIGHT(const std::string& text, int32_t sep, int32_t maxWidth);

// The drawing colour and alpha the plain forms use (the primitives' state).
void GR_FONT_TEXT_DRAW(CFONT& font, double x, double y, const std::string& text, int32_t sep, int32_t maxWidth);
void GR_TEXT_DRAW(double x, double y, const std::string& text, int32_t sep, int32_t maxWidth);
void GR_TEXT_DRAW_COLOR(double x, double y, const std::string& text, int32_t sep, int32_t maxWidth,
                        TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha);
void GR_TEXT_DRAW_TRANSFORMED(double x, double y, const std::string& text, int32_t sep, int32_t maxWidth,
                              double xscale, double yscale, double angle);
void GR_TEXT_DRAW_TRANSFORMED_COLOR(double x, double y, const std::string& text, int32_t sep, int32_t maxWidth,
                                    double xscale, double yscale, double angle, TGRAPHICSCOLOR c1,
                                    TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha);

}  // namespace tarvo
