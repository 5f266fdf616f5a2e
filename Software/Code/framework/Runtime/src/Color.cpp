/*
 * Converts colours between byte, packed-integer, HSV and floating-point forms, and does arithmetic
 * on them. Channels are doubles where 1.0 stands for byte 255, and the arithmetic does not clamp
 * them. Values outside 0 to 1 therefore survive until Pack reduces each channel to one byte.
 */
#include "vrt/Color.h"

#include <cmath>

#include "vrt/Value.h"

namespace vrt {

ColorValue ColorValue::FromBytes(int32_t r, int32_t g, int32_t b) { return ColorValue(r / 255.0, g / 255.0, b / 255.0); }

ColorValue ColorValue::FromPacked(uint32_t packed) {
    return ColorValue((packed & 0xFF) / 255.0, ((packed >> 8) & 0xFF) / 255.0, ((packed >> 16) & 0xFF) / 255.0);
}

namespace {
uint32_t ComponentByte(double c) {
    const double scaled = 255.0 * c;
    // Rejects NaN as well as huge values, since NaN fails both comparisons; converting either to
    // int64_t would be undefined.
    if (!(scaled > -9.2e18 && scaled < 9.2e18)) return 0;
    // Truncates, then wraps instead of clamping: 1.5 gives 382.5, then 382, then 126.
    return static_cast<uint32_t>(static_cast<int64_t>(scaled)) & 0xFF;
}
}  // namespace

uint32_t ColorValue::Pack() const {
    // Red takes the lowest byte and blue the third, matching FromPacked.
    return ComponentByte(blue) * 65536u + ComponentByte(green) * 256u + ComponentByte(red);
}

ColorValue& ColorValue::AddScalar(double s) {
    red += s;
    green += s;
    blue += s;
    return *this;
}

ColorValue& ColorValue::Scale(double s) {
    red *= s;
    green *= s;
    blue *= s;
    return *this;
}

ColorValue& ColorValue::Add(const ColorValue& o) {
    red += o.red;
    green += o.green;
    blue += o.blue;
    return *this;
}

ColorValue& ColorValue::Subtract(const ColorValue& o) {
    red -= o.red;
    green -= o.green;
    blue -= o.blue;
    return *this;
}

ColorValue ColorValue::Lerp(const ColorValue& o, double t) const {
    return ColorValue(red * (1 - t) + o.red * t, green * (1 - t) + o.green * t, blue * (1 - t) + o.blue * t);
}

bool ColorValue::Equals(const ColorValue& o) const { return red == o.red && green == o.green && blue == o.blue; }

ColorValue ColorAddValue(const ColorValue& color, ScriptValueInterface& value) {
    ColorValue added;
    switch (value.GetType()) {
        case kColor: {
            const ColorValue* c = value.GetColor();
            if (c == nullptr) return ColorValue();
            added = *c;
            break;
        }
        case kReal: {
            const double r = value.ToReal();
            added = ColorValue(r, r, r);
            break;
        }
        case kUndefined:
        case kInteger: {
            // Integers count in byte units, so 51 adds 0.2 to each channel, while a real is added
            // unscaled.
            const double c = value.ToInt() / 255.0;
            added = ColorValue(c, c, c);
            break;
        }
        default: return ColorValue();
    }
    ColorValue result = color;
    result.Add(added);
    return result;
}

bool IsNotANumber(double value) { return std::isnan(value); }

ColorValue HsvToColor(double h, double s, double v) {
    if (s <= 0.0) return ColorValue(v, v, v);
    if (h >= 360.0) h = 0.0;
    const double hp = h / 60.0;
    const double kReal = std::trunc(hp);
    // The range check keeps the cast defined for huge or NaN hues; those get -1 and take the
    // default branch, which also serves sector 5.
    const int k = (kReal > -10.0 && kReal < 10.0) ? static_cast<int>(kReal) : -1;
    const double f = hp - kReal;
    const double p = (1 - s) * v;
    const double q = (1 - s * f) * v;
    const double t = (1 - s * (1 - f)) * v;
    switch (k) {
        case 0: return ColorValue(v, t, p);
        case 1: return ColorValue(q, v, p);
        case 2: return ColorValue(p, v, t);
        case 3: return ColorValue(p, q, v);
        case 4: return ColorValue(t, p, v);
        default: return ColorValue(v, p, q);
    }
}

ColorValue MakeColorHsv(int32_t hue, int32_t saturation, int32_t value) {
    // Hue 85 becomes 120 degrees, sector 2 with f = 0; at full saturation and value that yields
    // (0, 1, 0).
    return HsvToColor(hue * 360.0 / 255.0, saturation / 255.0, value / 255.0);
}

}  // namespace vrt
