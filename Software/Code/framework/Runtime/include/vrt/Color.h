// Colour values: three reals in 0..1; packed form 0x00BBGGRR.
#pragma once

#include <cstdint>

namespace vrt {

class ScriptValueInterface;

struct ColorValue {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;

    ColorValue() = default;
    ColorValue(double r, double g, double b) : red(r), green(g), blue(b) {}
    static ColorValue FromBytes(int32_t r, int32_t g, int32_t b);
    static ColorValue FromPacked(uint32_t packed);

    double GetRed() const { return red; }
    double GetGreen() const { return green; }
    double GetBlue() const { return blue; }
    uint32_t Pack() const;
    ColorValue& AddScalar(double s);
    ColorValue& Scale(double s);
    ColorValue& Add(const ColorValue& other);
    ColorValue& Subtract(const ColorValue& other);
    ColorValue Lerp(const ColorValue& other, double t) const;
    bool Equals(const ColorValue& other) const;
};

// The colour plus a colour made from the value (see the colour notes).
ColorValue ColorAddValue(const ColorValue& color, ScriptValueInterface& value);
bool IsNotANumber(double value);
ColorValue HsvToColor(double hueDegrees, double saturation, double value);
ColorValue MakeColorHsv(int32_t hue, int32_t saturation, int32_t value);

}  // namespace vrt
