/*
 * Builds, blends and splits script colours, handing the arithmetic to ColorValue and MakeColorHsv.
 */
#include "vrt/BuiltinsColours.h"

#include <cmath>

namespace vrt {

ColorValue Builtin_make_color_rgb(int32_t red, int32_t green, int32_t blue) {
    return ColorValue::FromBytes(red, green, blue);
}

ColorValue Builtin_make_color_hsv(int32_t hue, int32_t saturation, int32_t value) {
    return MakeColorHsv(hue, saturation, value);
}

ColorValue Builtin_merge_color(const ColorValue& first, const ColorValue& second, double amount) {
    double x = amount;
    // Amounts between 1 and 2 are held at 1, while larger ones keep only their fraction: 1.5 gives
    // 1 and 2.5 gives 0.5.
    if (x > 1 && x < 2) {
        x = 1;
    } else if (x >= 2 || x <= -2) {
        x -= std::trunc(x);
    }
    return first.Lerp(second, x);
}

double Builtin_color_get_red(const ColorValue& color) { return color.red; }
double Builtin_color_get_green(const ColorValue& color) { return color.green; }
double Builtin_color_get_blue(const ColorValue& color) { return color.blue; }

}  // namespace vrt
