#pragma once
// Quoting a piece of the user's input in a message (a key name, a script
// line, a word of a scenario): only its start is shown, and only printable
// characters, so that a huge or binary token neither floods the log nor
// writes control bytes to a terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace kxplat {

// How many bytes of the input a quote shows at most.
constexpr size_t kQuotedInputBytes = 48;

// The mark a cut quote ends with.
constexpr const char* kQuotedInputCut = "...";

// `text`'s first `most` bytes, each byte outside printable ASCII (and the
// backslash) written as a C escape (\n, \r, \t, \\, \xNN with lower-case hex
// digits), followed by the cut mark when `text` is longer.
std::string QuotedInput(std::string_view text, size_t most = kQuotedInputBytes);

// A file name in a message: the whole name, its bytes escaped as QuotedInput
// escapes them (an escape byte or a line break in a name neither reaches the
// terminal nor splits the line).
inline std::string QuotedName(std::string_view name) { return QuotedInput(name, name.size()); }

}  // namespace kxplat
