#pragma once
// Colours: the runner's TGRAPHICSCOLOR (red in bits 0-7, green 8-15, blue
// 16-23), its red-green-blue and hue-saturation-value records and their
// conversions, and the vertex colours of the OpenGL layer (the colour with an
// alpha byte in bits 24-31; bytes in memory red, green, blue, alpha).
#include <cstdint>

namespace tarvo {

using TGRAPHICSCOLOR = int32_t;
using TVERTEXCOLOR = uint32_t;

// Memory order blue, green, red.
struct TRGB {
    uint8_t b = 0, g = 0, r = 0;
    bool operator==(const TRGB&) const = default;
};
// Each 0-255; hue 255 stands for 360 degrees, the same hue as 0.
struct THSV {
    uint8_t h = 0, s = 0, v = 0;
    bool operator==(const THSV&) const = default;
};

// Each channel is the low byte of its argument (-1 gives 255, 300 gives 44).
TRGB COLOR_RGB(int32_t red, int32_t green, int32_t blue);
THSV COLOR_HSV(int32_t hue, int32_t saturation, int32_t value);
// A negative colour goes through signed remainders and quotients.
TRGB COLOR_COLORTORGB(TGRAPHICSCOLOR color);
TGRAPHICSCOLOR COLOR_RGBTOCOLOR(TRGB rgb);
THSV COLOR_RGBTOHSV(TRGB rgb);
TRGB COLOR_HSVTORGB(THSV hsv);
THSV COLOR_COLORTOHSV(TGRAPHICSCOLOR color);
TGRAPHICSCOLOR COLOR_HSVTOCOLOR(THSV hsv);
// Per channel the low byte of round((1 - amount) x a + amount x b), halves to
// even; the amount is not clamped.
TRGB COLOR_MERGERGB(TRGB a, TRGB b, double amount);
TGRAPHICSCOLOR COLOR_MERGE(TGRAPHICSCOLOR a, TGRAPHICSCOLOR b, double amount);
// The drawing layer's merge: the same per-channel rule on bits 0-23.
TGRAPHICSCOLOR GR_COLOR_MERGE(TGRAPHICSCOLOR a, TGRAPHICSCOLOR b, double amount);

// (round(clamp(alpha x 255, 0, 255)) << 24) | (colour & 0xFFFFFF).
TVERTEXCOLOR GR_COLOR_TO_D3DCOLOR(TGRAPHICSCOLOR color, double alpha);
TVERTEXCOLOR GR_D3DCOLOR_CHANGE_ALPHA(TVERTEXCOLOR color, double alpha);

// Rounding of the graphics layer: nearest integer, halves to even.
int32_t RoundEven(double v);

}  // namespace tarvo
