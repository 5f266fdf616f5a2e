/*
 * Rounds to ten significant digits before choosing the form, so 9999999999.6 becomes 1e10 and is
 * written "1.000000000E+10".
 */
#include "support/RealText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarvo {

std::string REAL_FIXED_TEXT(double v, int decimals) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.9e", v);
    const double rounded = std::strtod(buffer, nullptr);
    if (std::fabs(rounded) >= 1e10) {
        std::snprintf(buffer, sizeof buffer, "%.9E", v);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    std::string text = buffer;
    // With two decimals -0.001 prints as "-0.00", which becomes "0.00"; "-0.01" keeps its sign.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

}  // namespace tarvo
