#pragma once
// Phase 1 of compilation: source text to raw tokens.
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo {

// A raw token: its kind and where its text lies in the scanned text (a
// string token's text is its body, without the quotes).
struct RTOKEN1 {
    int32_t kind = -1;
    int32_t position = 0;  // 1-based byte position of the first character
    int32_t start = 0;     // 0-based offset of the text in the scanned text
    int32_t length = 0;    // bytes of text
};

struct RTOKENLIST1 {
    std::string scanned;          // the text the tokens were read from
    std::vector<RTOKEN1> tokens;  // the last token of a finished list is the end token
    int32_t count() const { return static_cast<int32_t>(tokens.size()); }
    std::string TEXT(const RTOKEN1& token) const {
        return scanned.substr(static_cast<size_t>(token.start), static_cast<size_t>(token.length));
    }
};

RTOKEN1 TOKEN_CREATE(int32_t kind, int32_t position, int32_t start, int32_t length);
RTOKEN1 TOKEN_EMPTY();

// The next token at or after `pos` (1-based) of `text`; advances `pos`.
RTOKEN1 NEXT_TOKEN(const std::string& text, int32_t& pos);

// Splits a plain text into raw tokens (the scanned text is `text` + three
// blanks). False with `errorPosition` set at the first byte that starts no token.
bool LEX_TEXT(const std::string& text, RTOKENLIST1& list, int32_t& errorPosition);

}  // namespace tarvo
