/*
 * Turns each raw token into one typed token at the same index, so the two lists stay parallel.
 * CODE_CONVERT2 picks a converter by raw kind, looking one token ahead for names, and stops at the
 * first one that raises G_CODE_ERROR_OCCURED. Numbers, strings and known constants all come out as
 * TK_CONSTANT carrying a value, so the parser needs a single case for them.
 */
#include "lang/TokenConvert.h"

#include "core/RunGlobals.h"
#include "lang/Constants.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "lang/Tokens.h"

namespace tarvo {

// Accumulates in a double, so long digit strings lose precision instead of wrapping. A $ switches
// to base 16: "$1F" goes 1, then 1 * 16 + 15 = 31. After a point each digit is weighted by a
// shrinking scale: "2.5" is 2 + 5 * 0.1.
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

RTOKEN2 CREATEFUNCTIONTOKEN(const CCODE* code, const RTOKEN1& raw) {
    RTOKEN2 t;
    t.position = raw.position;
    int32_t id = -1;
    if (CODE_FUNCTION_FIND(raw.text, id)) {
        t.kind = TK_FUNCTION;
        t.id = id;
    } else {
        CODE_REPORT_ERROR(code, raw.position, "Unknown function or script: " + raw.text + " :: CreateFunctionToken");
        G_CODE_ERROR_OCCURED = true;
        t.kind = -1;
    }
    return t;
}

RTOKEN2 CREATENAMETOKEN(const CCODE*, const RTOKEN1& raw) {
    RTOKEN2 t;
    t.position = raw.position;
    RVALUE value;
    // Constants are looked up first, so a constant hides a variable of the same name.
    if (CODE_CONSTANT_FIND(raw.text, value)) {
        t.kind = TK_CONSTANT;
        t.id = 0;
        t.value = value;
    } else {
        t.kind = TK_VARIABLE;
        t.id = CODE_VARIABLE_FIND(raw.text);
    }
    return t;
}

RTOKEN2 CREATEVALUETOKEN(const CCODE*, const RTOKEN1& raw) {
    RTOKEN2 t;
    t.kind = TK_CONSTANT;
    t.position = raw.position;
    t.value = RVALUE::Real(NUMBER_FROM_TEXT(raw.text));
    return t;
}

RTOKEN2 CREATESTRINGTOKEN(const CCODE*, const RTOKEN1& raw) {
    RTOKEN2 t;
    t.kind = TK_CONSTANT;
    t.position = raw.position;
    t.value = RVALUE::String(raw.text);
    return t;
}

RTOKEN2 CREATENORMALTOKEN(const CCODE*, const RTOKEN1& raw) {
    RTOKEN2 t;
    t.kind = raw.kind;
    t.position = raw.position;
    return t;
}

bool CODE_CONVERT2(const CCODE* code, const RTOKENLIST1& list1, RTOKENLIST2& list2) {
    G_CODE_ERROR_OCCURED = false;
    list2.tokens.assign(list1.tokens.size(), RTOKEN2{});
    const size_t n = list1.tokens.size();
    for (size_t i = 0; i < n; ++i) {
        const RTOKEN1& raw = list1.tokens[i];
        RTOKEN2 t;
        switch (raw.kind) {
        case TK_NAME:
            // A name directly followed by an opening parenthesis is a function call; that token
            // alone decides it.
            if (i + 1 < n && list1.tokens[i + 1].kind == TK_LPAREN)
                t = CREATEFUNCTIONTOKEN(code, raw);
            else
                t = CREATENAMETOKEN(code, raw);
            break;
        case TK_NUMBER: t = CREATEVALUETOKEN(code, raw); break;
        case TK_STRING: t = CREATESTRINGTOKEN(code, raw); break;
        default: t = CREATENORMALTOKEN(code, raw); break;
        }
        // The token is stored before the flag is tested, so a failed name stays in the list with
        // kind -1, as do the entries after it.
        list2.tokens[i] = std::move(t);
        if (G_CODE_ERROR_OCCURED) return false;
    }
    return true;
}

}  // namespace tarvo
