/*
 * CODE_CONVERT2 walks the raw tokens once and appends one typed token for each, choosing a helper
 * by raw kind and, for names, by whether a left parenthesis follows. The helpers copy the raw
 * position, so a typed token can still be traced to its place in the source. The walk ends early
 * with false once state.failed is set.
 */
#include "lang/TokenConvert.h"

#include "lang/Compile.h"
#include "lang/Constants.h"
#include "lang/NameTables.h"
#include "lang/Tokens.h"

namespace tarvo {

// Does not validate: characters outside the handled cases are taken as digits, and empty text
// gives 0. "$1F" runs 0 * 16 + 1 = 1, then 1 * 16 + 10 + 5 = 31. "2.25" runs 2, then 2 + 2 * 0.1,
// then adds 5 * 0.01.
double NUMBER_FROM_TEXT(const std::string& text) {
    double number = 0.0, scale = 1.0;
    bool hex = false, fraction = false;
    for (char ch : text) {
        const int c = static_cast<unsigned char>(ch);
        if (c == '$') {
            hex = true;
        } else if (c == '.') {
            fraction = true;
        } else if (hex && c >= 'A' && c <= 'F') {
            number = number * 16 + 10 + (c - 65);
        } else if (hex && c >= 'a' && c <= 'f') {
            number = number * 16 + 10 + (c - 97);
        } else if (hex) {
            number = number * 16 + (c - 48);
        } else if (fraction) {
            scale = scale / 10;
            number = number + (c - 48) * scale;
        } else {
            number = number * 10 + (c - 48);
        }
    }
    return number;
}

RTOKEN2 CREATEFUNCTIONTOKEN(CompileState& state, const RTOKEN1& raw, const std::string& text) {
    RTOKEN2 t;
    t.position = raw.position;
    int32_t id = -1;
    if (CODE_FUNCTION_FIND(text, id)) {
        t.kind = TK_FUNCTION;
        t.id = id;
    } else {
        state.report(raw.position, "Unknown function or script: " + text + " :: CreateFunctionToken");
        t.kind = -1;
    }
    return t;
}

RTOKEN2 CREATENAMETOKEN(const RTOKEN1& raw, const std::string& text) {
    RTOKEN2 t;
    t.position = raw.position;
    RVALUE value;
    // Constants are looked up first, so a name known as a constant does not become a variable
    // here.
    if (CODE_CONSTANT_FIND(text, value)) {
        t.kind = TK_CONSTANT;
        t.id = 0;
        t.value = value;
    } else {
        t.kind = TK_VARIABLE;
        t.id = CODE_VARIABLE_FIND(text);
    }
    return t;
}

RTOKEN2 CREATEVALUETOKEN(const RTOKEN1& raw, const std::string& text) {
    RTOKEN2 t;
    t.kind = TK_CONSTANT;
    t.position = raw.position;
    t.value = RVALUE::Real(NUMBER_FROM_TEXT(text));
    return t;
}

RTOKEN2 CREATESTRINGTOKEN(const RTOKEN1& raw, std::string text) {
    RTOKEN2 t;
    t.kind = TK_CONSTANT;
    t.position = raw.position;
    t.value = RVALUE::String(std::move(text));
    return t;
}

RTOKEN2 CREATENORMALTOKEN(const RTOKEN1& raw) {
    RTOKEN2 t;
    t.kind = raw.kind;
    t.position = raw.position;
    return t;
}

bool CODE_CONVERT2(CompileState& state) {
    state.BeginPhase();
    const RTOKENLIST1& list1 = state.tokens1;
    RTOKENLIST2& list2 = state.tokens2;
    const size_t n = list1.tokens.size();
    list2.tokens.clear();
    list2.tokens.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const RTOKEN1& raw = list1.tokens[i];
        switch (raw.kind) {
        case TK_NAME:
            // The next token alone decides between function and plain name; the bound test keeps a
            // name at the end of the list from reading past it.
            if (i + 1 < n && list1.tokens[i + 1].kind == TK_LPAREN)
                list2.tokens.push_back(CREATEFUNCTIONTOKEN(state, raw, list1.TEXT(raw)));
            else
                list2.tokens.push_back(CREATENAMETOKEN(raw, list1.TEXT(raw)));
            break;
        case TK_NUMBER: list2.tokens.push_back(CREATEVALUETOKEN(raw, list1.TEXT(raw))); break;
        case TK_STRING: list2.tokens.push_back(CREATESTRINGTOKEN(raw, list1.TEXT(raw))); break;
        default: list2.tokens.push_back(CREATENORMALTOKEN(raw)); break;
        }
        // Tested after the push, so on failure tokens2 still holds the tokens up to and including
        // the failing one.
        if (state.failed) return false;
    }
    return true;
}

}  // namespace tarvo
