/*
 * Converts colours between the packed integer, RGB and HSV records, and merges them. The
 * packed-colour functions unpack, work on the TRGB record and pack again, so the rounding rules
 * sit in a few byte helpers: HSV conversion truncates, while merging and alpha round halves to
 * even. Two merges exist because they unpack differently, which shows only for colours with bits
 * above 23 set.
 */
#include "graphics/Colour.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {
// Going through an unsigned type makes a negative value wrap in a defined way, so -3 gives 253.
uint8_t lowByte(int64_t v) { return static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFF); }
// A product with 255 truncated into a byte: exact in extended precision.
uint8_t truncByte(double v) { return lowByte(static_cast<int64_t>(std::trunc(255.0L * static_cast<long double>(v)))); }
// The low byte of round(v), halves to even, for any size of v: the remainder
// by 256 of a whole double is exact. A value that is not finite gives 0.
uint8_t lowByteOfRounded(double v) {
    // The remainder keeps the sign and lowByte wraps it: 300.4 becomes 300, then 44. An infinity
    // gives not-a-number here, which the next line catches.
    const double m = std::fmod(std::nearbyint(v), 256.0);
    return std::isfinite(m) ? lowByte(static_cast<int64_t>(m)) : 0;
}
}  // namespace

// Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4) under the default rounding mode.
// Values out of range stop at the nearest limit, since casting them would be undefined.
int32_t RoundEven(double v) {
    const double r = std::nearbyint(v);
    if (!(r >= -2147483648.0)) return INT32_MIN;  // also not-a-number
    if (r > 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(r);
}

TRGB COLOR_RGB(int32_t red, int32_t green, int32_t blue) {
    TRGB c;
    c.r = lowByte(red);
    c.g = lowByte(green);
    c.b = lowByte(blue);
    return c;
}

THSV COLOR_HSV(int32_t hue, int32_t saturation, int32_t value) {
    return THSV {lowByte(hue), lowByte(saturation), lowByte(value)};
}

TRGB COLOR_COLORTORGB(TGRAPHICSCOLOR color) {
    const int32_t k = color;
    // With a negative colour the channels differ from its bits: -1 gives red 255 but green 0 and
    // blue 0, as -1 / 256 is 0.
    return COLOR_RGB(k % 256, (k % 65536) / 256, (k % 16777216) / 65536);
}

TGRAPHICSCOLOR COLOR_RGBTOCOLOR(TRGB rgb) { return rgb.b * 65536 + rgb.g * 256 + rgb.r; }

THSV COLOR_RGBTOHSV(TRGB rgb) {
    const double r = rgb.r / 255.0, g = rgb.g / 255.0, b = rgb.b / 255.0;
    const double mn = std::min({r, g, b}), mx = std::max({r, g, b});
    const double delta = mx - mn;
    // Black has no maximum to divide by. A grey gets saturation 0 too, which skips the hue
    // division by a zero delta.
    const double s = mx == 0 ? 0 : delta / mx;
    double h = 0;
    if (s != 0) {
        if (r == mx)
            h = (g - b) * 60 / delta;
        else if (g == mx)
            h = (b - r) * 60 / delta + 120;
        else
            h = (r - g) * 60 / delta + 240;
    }
    // Hue is negative when red is largest and blue exceeds green: (255, 0, 128) gives about -30.1,
    // then 329.9, stored as 233.
    if (h < 0) h += 360;
    THSV out;
    out.v = truncByte(mx);
    out.s = truncByte(s);
    out.h = lowByte(static_cast<int64_t>(std::trunc(255.0L * static_cast<long double>(h) / 360.0L)));
    return out;
}

TRGB COLOR_HSVTORGB(THSV hsv) {
    double h = static_cast<double>(hsv.h * 360) / 255;
    // Hue 255 maps to 360 and is folded to 0, which keeps the sector below at 0 to 5.
    if (h == 360) h = 0;
    const double s = hsv.s / 255.0, v = hsv.v / 255.0;
    double r = v, g = v, b = v;
    if (s != 0) {
        h = h / 60;
        const int i = static_cast<int>(std::trunc(h));
        const double f = h - i;
        // p is the lowest channel, q falls and t rises across a sector. Hue 85 is 120 degrees,
        // sector 2 with f = 0; at full saturation p and t are 0, leaving pure green.
        const double p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
        switch (i) {
            case 0: r = v, g = t, b = p; break;
            case 1: r = q, g = v, b = p; break;
            case 2: r = p, g = v, b = t; break;
            case 3: r = p, g = q, b = v; break;
            case 4: r = t, g = p, b = v; break;
            default: r = v, g = p, b = q; break;
        }
    }
    TRGB out;
    out.r = truncByte(r);
    out.g = truncByte(g);
    out.b = truncByte(b);
    return out;
}

THSV COLOR_COLORTOHSV(TGRAPHICSCOLOR color) { return COLOR_RGBTOHSV(COLOR_COLORTORGB(color)); }

TGRAPHICSCOLOR COLOR_HSVTOCOLOR(THSV hsv) { return COLOR_RGBTOCOLOR(COLOR_HSVTORGB(hsv)); }

TRGB COLOR_MERGERGB(TRGB a, TRGB b, double amount) {
    // An amount outside 0 to 1 wraps instead of saturating: 100 and 200 merged by 2 give 300,
    // stored as 44.
    auto mix = [amount](uint8_t x, uint8_t y) { return lowByteOfRounded((1 - amount) * x + amount * y); };
    TRGB out;
    out.r = mix(a.r, b.r);
    out.g = mix(a.g, b.g);
    out.b = mix(a.b, b.b);
    return out;
}

TGRAPHICSCOLOR COLOR_MERGE(TGRAPHICSCOLOR a, TGRAPHICSCOLOR b, double amount) {
    return COLOR_RGBTOCOLOR(COLOR_MERGERGB(COLOR_COLORTORGB(a), COLOR_COLORTORGB(b), amount));
}

// Channels are taken by shifting bits, so -1 reads as white here, unlike in COLOR_MERGE.
TGRAPHICSCOLOR GR_COLOR_MERGE(TGRAPHICSCOLOR a, TGRAPHICSCOLOR b, double amount) {
    auto channel = [](TGRAPHICSCOLOR c, int shift) { return static_cast<uint8_t>((static_cast<uint32_t>(c) >> shift) & 0xFF); };
    TRGB x, y;
    x.r = channel(a, 0), x.g = channel(a, 8), x.b = channel(a, 16);
    y.r = channel(b, 0), y.g = channel(b, 8), y.b = channel(b, 16);
    return COLOR_RGBTOCOLOR(COLOR_MERGERGB(x, y, amount));
}

TVERTEXCOLOR GR_COLOR_TO_D3DCOLOR(TGRAPHICSCOLOR color, double alpha) {
    const double scaled = alpha * 255;
    // Clamped before rounding: alpha 0.5 gives 127.5, rounded to 128, and 1.5 gives 255.
    const uint32_t a = scaled >= 0 ? static_cast<uint32_t>(RoundEven(std::min(scaled, 255.0))) : 0;  // NaN gives 0
    return (a << 24) | (static_cast<uint32_t>(color) & 0xFFFFFFu);
}

TVERTEXCOLOR GR_D3DCOLOR_CHANGE_ALPHA(TVERTEXCOLOR color, double alpha) {
    // The old alpha is masked off first, so the new one replaces it and isn't combined with it.
    return GR_COLOR_TO_D3DCOLOR(static_cast<TGRAPHICSCOLOR>(color & 0xFFFFFFu), alpha);
}

}  // namespace tarvo
