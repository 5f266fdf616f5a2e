#include "vrt/Maths.h"

#include <cmath>
#include <cstdint>

#include "vrt/Host.h"

namespace vrt {

void InitSineTable(double* table) {
    for (int i = 0; i < kSineTableSize; ++i) table[i] = std::sin(2.0 * i * M_PI / kSineTableSize);
}

const double* SineTable() { return Host().GetSineTable(); }

int SineTableIndex(double radians) {
    const double scaled = radians * 4096.0 * 0.15915494309189535;
    if (scaled > -9.2e18 && scaled < 9.2e18) return static_cast<int>(static_cast<int64_t>(scaled) & 4095);
    // Beyond 64 bits every real is a whole number: its low 12 bits are its
    // remainder by 4096 (taken upward for negatives). Not a number, or
    // infinite, has none: index 0.
    if (!std::isfinite(scaled)) return 0;
    double low = std::fmod(scaled, 4096.0);
    if (low < 0) low += 4096.0;
    return static_cast<int>(low);
}

double Builtin_lengthdir_x(double length, double direction) {
    return length * SineTable()[SineTableIndex(direction * 0.017453292519943295 + 1.5707963267948966)];
}

double Builtin_lengthdir_y(double length, double direction) {
    return -length * SineTable()[SineTableIndex(direction * 0.017453292519943295)];
}

double Builtin_point_distance(double x1, double y1, double x2, double y2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double Builtin_point_direction(double x1, double y1, double x2, double y2) {
    double d = std::atan2(y1 - y2, x2 - x1) * 57.29577951308232;
    if (d < 0) d += 360.0;
    return d;
}

}  // namespace vrt
