#pragma once
// A test's own time limits, grown by the factor CTest grows its limit by in
// this build (sanitizer builds run several times slower): the harness hands
// it over as KX_TEST_TIME_FACTOR (cmake/KxTesting.cmake). A test program run
// by hand, without the variable, keeps the plain limits.
#include <chrono>
#include <cstdlib>

namespace kxtest {

inline int TimeFactor() {
    const char* set = std::getenv("KX_TEST_TIME_FACTOR");
    if (set == nullptr) return 1;
    char* end = nullptr;
    const long factor = std::strtol(set, &end, 10);
    // Anything but a small whole number is ignored.
    return end != set && *end == '\0' && factor >= 1 && factor <= 100 ? static_cast<int>(factor) : 1;
}

inline int ScaledSeconds(int seconds) { return seconds * TimeFactor(); }

inline std::chrono::seconds ScaledSeconds(std::chrono::seconds seconds) {
    return seconds * TimeFactor();
}

}  // namespace kxtest
