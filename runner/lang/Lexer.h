#pragma once
// Phase 1 of compilation: source text to raw tokens.
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo {

class CCODE;

struct RTOKEN1 {
    int32_t kind = -1;
    std::string text;
    int32_t position = 0;  // 1-based byte position of the first character
};

struct RTOKENLIST1 {
    std::vector<RTOKEN1> tokens;  // the last token of a finished list is the end token
    int32_t count() const { return static_cast<int32_t>(tokens.size()); }
};

RTOKEN1 TOKEN_CREATE(int32_t kind, const std::string& text, int32_t position);
RTOKEN1 TOKEN_EMPTY();

// The next token at or after `pos` (1-based) of `text`; advances `pos`.
RTOKEN1 NEXT_TOKEN(const std::string& text, int32_t& pos);

// Splits a plain text into raw tokens (the scanned text is `text` + three
// blanks). False with `errorPosition` set at the first byte that starts no token.
bool LEX_TEXT(const std::string& text, RTOKENLIST1& list, int32_t& errorPosition);

// The phase entry: clears the code-error flag, lexes the code's text and
// reports "Unexpected symbol." on failure.
bool CODE_CONVERT1(const CCODE* code, RTOKENLIST1& list);

}  // namespace tarvo
