// Small helpers the row-file generators share: an input read or the run
// stopped, faults on standard error counted, numbers and blanks of a row,
// and the outputs written whole or not at all.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "DialogueTable.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/Input.h"
#include "kxtool/TextInput.h"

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

// The text of an input, read as every tool reads one: an input that cannot
// be read (missing, a FIFO, a device, a folder, over the bound) stops the
// run at once, before anything is written, with "vgame-tablegen: FILE: why"
// and status 2; a NUL byte with its line and status 1. CR LF ends a line.
inline void OpenInput(const char* path, std::istringstream& in) {
    std::string text;
    if (const int status = kxtool::ReadTextInput("vgame-tablegen", path, text, kMaxTextBytes)) std::exit(status);
    in.str(std::move(text));
}

// Writes the outputs together: a failed run leaves every one as it was and
// no temporary behind ("vgame-tablegen: cannot write FILE: reason").
inline bool WriteOut(std::initializer_list<std::pair<const char*, const std::string*>> outputs) {
    kxplat::AtomicFileSet set;
    std::string error;
    for (const auto& [path, text] : outputs) {
        if (!set.Add(path, *text, &error)) {
            std::fprintf(stderr, "vgame-tablegen: %s\n", error.c_str());
            return false;
        }
    }
    if (!set.Commit(&error)) {
        std::fprintf(stderr, "vgame-tablegen: %s\n", error.c_str());
        return false;
    }
    return true;
}
inline bool WriteOut(const char* output, const std::string& text) { return WriteOut({{output, &text}}); }

}  // namespace rowfiles
