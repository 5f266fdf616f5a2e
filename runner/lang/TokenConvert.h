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

RTOKEN2 CREATEFUNCTIONTOKEN(const CCODE* code, const RTOKEN1& raw);
RTOKEN2 CREATENAMETOKEN(const CCODE* code, const RTOKEN1& raw);
RTOKEN2 CREATEVALUETOKEN(const CCODE* code, const RTOKEN1& raw);
RTOKEN2 CREATESTRINGTOKEN(const CCODE* code, const RTOKEN1& raw);
RTOKEN2 CREATENORMALTOKEN(const CCODE* code, const RTOKEN1& raw);

bool CODE_CONVERT2(const CCODE* code, const RTOKENLIST1& list1, RTOKENLIST2& list2);

}  // namespace tarvo
