// Colour makers and colour blending of the drawing built-ins.
#pragma once

#include <cstdint>

#include "vrt/Color.h"

namespace vrt {

// Components 0..255 each.
ColorValue Builtin_make_color_rgb(int32_t red, int32_t green, int32_t blue);
// Hue 0..255 spread over 0..360 degrees (255 wraps to 0), saturation and value 0..255.
ColorValue Builtin_make_color_hsv(int32_t hue, int32_t saturation, int32_t value);
// The amount is brought into range first: above 1 and below 2 gives 1; 2 or
// more, and -2 or less, keep their fraction (truncated toward zero); anything
// else (above -2, at most 1) is used as it is, so -1.5 extrapolates.
ColorValue Builtin_merge_color(const ColorValue& first, const ColorValue& second, double amount);
// Components as reals in 0..1.
double Builtin_color_get_red(const ColorValue& color);
double Builtin_color_get_green(const ColorValue& color);
double Builtin_color_get_blue(const ColorValue& color);

}  // namespace vrt
