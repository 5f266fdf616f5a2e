// Drawing built-ins: text, colour, alpha and blend settings, filled
// primitives. They keep no state: every setting lives in the font and
// shape-drawing managers and lasts until it is changed again. Coordinates go
// to the managers in single precision.
#pragma once

#include <cstdint>

#include "vrt/Color.h"
#include "vrt/Value.h"

namespace vrt {

struct FontHandle;

void Builtin_draw_text(double x, double y, const ScriptString& text);
// Nothing for an empty text or a negative scale (a scale of 0 still draws).
void Builtin_draw_text_transformed(double x, double y, const ScriptString& text, double xscale, double yscale,
                                   double angle);
// Draws in the colour, then gives the shape manager its red, green and blue back.
void Builtin_draw_text_color(double x, double y, const ScriptString& text, const ColorValue& colour);
void Builtin_draw_set_halign(int32_t align);
void Builtin_draw_set_valign(int32_t align);
// Without a font handle nothing changes.
void Builtin_draw_set_font(FontHandle* font);
double Builtin_string_width(const ScriptString& text);
double Builtin_string_height(const ScriptString& text);

void Builtin_draw_set_color(const ColorValue& colour);
void Builtin_draw_set_alpha(double alpha);
// 0 normal, 1 additive, 2 subtractive; any other mode changes nothing.
void Builtin_draw_set_blend_mode(int32_t mode);

// Outline flags are not read: every shape is drawn filled.
void Builtin_draw_rectangle(double x1, double y1, double x2, double y2, bool outline);
void Builtin_draw_rectangle_color(double x1, double y1, double x2, double y2, const ColorValue& c1,
                                  const ColorValue& c2, const ColorValue& c3, const ColorValue& c4, bool outline);
void Builtin_draw_circle(double x, double y, double radius, bool outline);
void Builtin_draw_circle_color(double x, double y, double radius, const ColorValue& centre, const ColorValue& edge,
                               bool outline);
void Builtin_draw_triangle_color(double x1, double y1, double x2, double y2, double x3, double y3,
                                 const ColorValue& c1, const ColorValue& c2, const ColorValue& c3);
void Builtin_draw_line_color(double x1, double y1, double x2, double y2, const ColorValue& c1, const ColorValue& c2);
void Builtin_draw_line_width_color(double x1, double y1, double x2, double y2, double width, const ColorValue& c1,
                                   const ColorValue& c2);

}  // namespace vrt
