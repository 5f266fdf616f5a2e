/*
 * Turns text into printable ASCII by escaping backslashes and all other bytes, and marks the end
 * when input was left out.
 */
#include "kxplat/QuotedInput.h"

namespace kxplat {

std::string QuotedInput(std::string_view text, size_t most) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // The limit counts input bytes, so the escaped result can be longer.
    const size_t shown = text.size() < most ? text.size() : most;
    out.reserve(shown + 8);
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c >= 0x20 && c < 0x7f) out += static_cast<char>(c);
        else {
            out += "\\x";
            // Byte 0x1b gives "\x1b": its high half is 1, its low half 11, 'b'.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (shown < text.size()) out += kQuotedInputCut;
    return out;
}

}  // namespace kxplat
