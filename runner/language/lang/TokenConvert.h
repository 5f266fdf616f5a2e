#pragma once
// Phase 2 of compilation: raw tokens to typed tokens. Names are resolved here
// once: function names to function ids, constant and resource names to
// constant values, every other name to a variable id.
#include <cstdint>
#include <string>
#include <vector>

#include "lang/Lexer.h"
#include "lang/Value.h"

namespace tarvo {

struct RTOKEN2 {
    int32_t kind = -1;  // 5 constant, 6 function, 7 variable, -1 unknown function, else the raw kind
    int32_t id = 0;
    RVALUE value;
    int32_t position = 0;
};

struct RTOKENLIST2 {
    std::vector<RTOKEN2> tokens;
    int32_t count() const { return static_cast<int32_t>(tokens.size()); }
};

// The number a number token's text spells, built digit by digit.
double NUMBER_FROM_TEXT(const std::string& text);

struct CompileState;

// Typed tokens of one raw token whose text is `text`.
RTOKEN2 CREATEFUNCTIONTOKEN(CompileState& state, const RTOKEN1& raw, const std::string& text);
RTOKEN2 CREATENAMETOKEN(const RTOKEN1& raw, const std::string& text);
RTOKEN2 CREATEVALUETOKEN(const RTOKEN1& raw, const std::string& text);
RTOKEN2 CREATESTRINGTOKEN(const RTOKEN1& raw, std::string text);
RTOKEN2 CREATENORMALTOKEN(const RTOKEN1& raw);

}  // namespace tarvo
