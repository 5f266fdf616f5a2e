/*
 * Turns script drawing calls into calls on two shared services, Fonts() for text and Shapes() for
 * colour, blending and figures. Script numbers are doubles and are narrowed to float on the way.
 * Colour, alpha, font, alignment and blend mode are state held by those services, so a setter
 * affects the drawing calls that come after it. Figures with their own corner colours take only
 * the alpha from that state.
 */
#include "vrt/BuiltinsDrawing.h"

#include <cmath>

#include "vrt/DrawingServices.h"
#include "vrt/Handles.h"
#include "vrt/Host.h"

namespace vrt {

namespace {
float F(double v) { return static_cast<float>(v); }

// A colour argument as a corner colour with the current alpha.
Rgba WithCurrentAlpha(const ColorValue& c) {
    // A script colour has no alpha of its own, so the one in force at the moment of the call is
    // used. Builtin_draw_set_alpha therefore has to run before the figure is drawn.
    return Rgba{F(c.red), F(c.green), F(c.blue), Shapes().GetColor().alpha};
}
}  // namespace

void Builtin_draw_text(double x, double y, const ScriptString& text) {
    if (text.empty()) return;
    Fonts().DrawText(F(x), F(y), text);
}

void Builtin_draw_text_transformed(double x, double y, const ScriptString& text, double xscale, double yscale,
                                   double angle) {
    // A negative scale draws nothing rather than a mirrored text. A scale of zero is still passed
    // on.
    if (text.empty() || xscale < 0 || yscale < 0) return;
    Fonts().DrawTextTransformed(F(x), F(y), text, F(xscale), F(yscale), F(angle));
}

void Builtin_draw_text_color(double x, double y, const ScriptString& text, const ColorValue& colour) {
    if (text.empty()) return;
    // The drawing colour is shared state, so it is saved here and put back after the text, or
    // later drawing would take on this text's colour.
    const Rgba previous = Shapes().GetColor();
    Builtin_draw_set_color(colour);
    Host().Log(kLogWarning, "TODO: draw_text_color\n");
    Builtin_draw_text(x, y, text);
    Shapes().SetColor(previous.red, previous.green, previous.blue);
}

void Builtin_draw_set_halign(int32_t align) { Fonts().SetHAlign(align); }
void Builtin_draw_set_valign(int32_t align) { Fonts().SetVAlign(align); }

void Builtin_draw_set_font(FontHandle* font) {
    // A null font is ignored and the font chosen before stays active.
    if (font != nullptr) Fonts().SetFont(font->Get());
}

// Empty text measures 0 in both directions without the font service being asked, so an empty
// string reserves no line height.
double Builtin_string_width(const ScriptString& text) { return text.empty() ? 0.0 : Fonts().GetStringWidth(text); }
double Builtin_string_height(const ScriptString& text) {
    return text.empty() ? 0.0 : Fonts().GetStringHeight(text);
}

void Builtin_draw_set_color(const ColorValue& colour) {
    Shapes().SetColor(F(colour.red), F(colour.green), F(colour.blue));
}

void Builtin_draw_set_alpha(double alpha) { Shapes().SetAlpha(F(alpha)); }

void Builtin_draw_set_blend_mode(int32_t mode) {
    switch (mode) {
        case 0: Shapes().SetBlendNormal(); break;
        case 1: Shapes().SetBlendAdditive(); break;
        case 2: Shapes().SetBlendSubtractive(); break;
        default: break;  // mode 3 and others: the blend stays as it was
    }
}

void Builtin_draw_rectangle(double x1, double y1, double x2, double y2, bool) {
    // The service wants a top-left corner and a size, while scripts may give any two opposite
    // corners. From (30, 20) and (10, 50) this makes x 10, y 20, width 20 and height 30.
    Shapes().DrawRectangle(F(std::fmin(x1, x2)), F(std::fmin(y1, y2)), F(std::fabs(x1 - x2)), F(std::fabs(y1 - y2)));
}

void Builtin_draw_rectangle_color(double x1, double y1, double x2, double y2, const ColorValue& c1,
                                  const ColorValue& c2, const ColorValue& c3, const ColorValue& c4, bool) {
    const Rgba corners[4] = {WithCurrentAlpha(c1), WithCurrentAlpha(c2), WithCurrentAlpha(c3), WithCurrentAlpha(c4)};
    // Only the geometry is put in order. The corner colours go on in argument order, c1 to c4.
    Shapes().DrawRectangleColored(F(std::fmin(x1, x2)), F(std::fmin(y1, y2)), F(std::fabs(x1 - x2)),
                                  F(std::fabs(y1 - y2)), corners);
}

void Builtin_draw_circle(double x, double y, double radius, bool) { Shapes().DrawCircle(F(x), F(y), F(radius)); }

void Builtin_draw_circle_color(double x, double y, double radius, const ColorValue& centre, const ColorValue& edge,
                               bool) {
    Shapes().DrawCircleColored(F(x), F(y), F(radius), WithCurrentAlpha(centre), WithCurrentAlpha(edge));
}

void Builtin_draw_triangle_color(double x1, double y1, double x2, double y2, double x3, double y3,
                                 const ColorValue& c1, const ColorValue& c2, const ColorValue& c3) {
    const Rgba corners[3] = {WithCurrentAlpha(c1), WithCurrentAlpha(c2), WithCurrentAlpha(c3)};
    Shapes().DrawTriangle(F(x1), F(y1), F(x2), F(y2), F(x3), F(y3), corners);
}

void Builtin_draw_line_color(double x1, double y1, double x2, double y2, const ColorValue& c1, const ColorValue& c2) {
    Shapes().DrawLineColored(F(x1), F(y1), F(x2), F(y2), WithCurrentAlpha(c1), WithCurrentAlpha(c2));
}

void Builtin_draw_line_width_color(double x1, double y1, double x2, double y2, double width, const ColorValue& c1,
                                   const ColorValue& c2) {
    Shapes().DrawLineWidthColored(F(x1), F(y1), F(x2), F(y2), F(width), WithCurrentAlpha(c1), WithCurrentAlpha(c2));
}

}  // namespace vrt
