#pragma once
// Checks on what a tool reads as text or turns into a file name.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

#include "kxplat/QuotedInput.h"

namespace kxplat {

// The reason given for a text that holds a NUL byte (a reader of C strings
// would stop at it and take the rest of the line for something else).
constexpr const char* kNulInText = "a NUL byte (a text holds none)";

// The number (from 1) of the first line of `text` that holds a NUL byte;
// 0 when none does.
inline size_t LineWithNul(std::string_view text) {
    const size_t at = text.find('\0');
    if (at == std::string_view::npos) return 0;
    size_t line = 1;
    for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
    return line;
}

// True when `text`, read from the file `path`, holds no NUL byte; else false
// and *error "FILE:LINE: a NUL byte (a text holds none)", the name escaped.
inline bool HoldsNoNul(std::string_view path, std::string_view text, std::string* error) {
    const size_t line = LineWithNul(text);
    if (line == 0) return true;
    if (error != nullptr) *error = QuotedName(path) + ":" + std::to_string(line) + ": " + kNulInText;
    return false;
}

// `text` with each CR LF line end made a LF, as a text written on another
// system is read (a CR elsewhere stays).
inline void TakeCrLfAsLf(std::string& text) {
    size_t to = 0;
    for (size_t from = 0; from < text.size(); ++from)
        if (!(text[from] == '\r' && from + 1 < text.size() && text[from + 1] == '\n')) text[to++] = text[from];
    text.resize(to);
}

// A name read from an input that becomes a file name in a folder: letters,
// digits, '_' and '-' only, at least one; never empty, a hidden name, nor a
// path that leaves the folder ("../x", "a/b").
inline bool IsPlainFileName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

}  // namespace kxplat
