// How many "draw text X Y TEXT" lines of a trace draw exactly `text`.
#pragma once

#include <string>
#include <vector>

namespace vgame_test {

inline int DrawnTexts(const std::vector<std::string>& trace, const std::string& text) {
    int n = 0;
    for (const std::string& l : trace)
        n += l.rfind("draw text ", 0) == 0 && l.size() > text.size() &&
             l.compare(l.size() - text.size() - 1, std::string::npos, " " + text) == 0;
    return n;
}

}  // namespace vgame_test
