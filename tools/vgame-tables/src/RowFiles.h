// Small helpers the row-file generators share: faults on standard error
// counted, numbers and blanks of a row, and an output written whole or not
// at all.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

#include "kxplat/QuotedInput.h"

namespace rowfiles {

inline int& Faults() {
    static int faults = 0;
    return faults;
}
inline void Refuse(const std::string& where, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kxplat::QuotedName(where).c_str(), message.c_str());
    ++Faults();
}

// A non-negative number of at most six digits.
inline bool Number(const std::string& s, int& out) {
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// "A" or "A/B". A lone A gives `second` = A when `repeat`, else -1; a lone
// "-" (when `dash`) gives -1 for both.
inline bool NumberOrPair(const std::string& s, int& first, int& second, bool repeat, bool dash = false) {
    const size_t slash = s.find('/');
    if (slash != std::string::npos) return Number(s.substr(0, slash), first) && Number(s.substr(slash + 1), second);
    if (dash && s == "-") {
        first = second = -1;
        return true;
    }
    if (!Number(s, first)) return false;
    second = repeat ? first : -1;
    return true;
}

inline std::string Trim(const std::string& t) {
    size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// Writes beside the output and renames: a failed run leaves no output.
inline bool WriteOut(const char* output, const std::string& text) {
    const std::string partial = std::string(output) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", kxplat::QuotedName(partial).c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), output) != 0) {
        std::fprintf(stderr, "%s: cannot be written\n", kxplat::QuotedName(output).c_str());
        return false;
    }
    return true;
}

}  // namespace rowfiles
