/*
 * Turns source text into a flat list of raw tokens in one forward pass. LEX_TEXT calls NEXT_TOKEN
 * until the end or the first invalid byte, and NEXT_TOKEN skips blanks and comments, then picks a
 * reader by the first character. They share a 1-based position, which a reader leaves just past
 * what it consumed. Tokens hold offsets and no text, so they can be read only together with the
 * scanned copy in their list.
 */
#include "lang/Lexer.h"

#include <cstring>

#include "lang/Code.h"
#include "lang/Compile.h"
#include "lang/Tokens.h"

namespace tarvo {

namespace {

struct Keyword {
    const char* text;
    int32_t kind;
};

// Matched by exact case and whole length, so End and ending are both plain names.
constexpr Keyword kKeywords[] = {
    {"begin", TK_BEGIN},   {"end", TK_ENDBLOCK},    {"if", TK_IF},         {"then", TK_THEN},
    {"else", TK_ELSE},     {"while", TK_WHILE},     {"do", TK_DO},         {"for", TK_FOR},
    {"until", TK_UNTIL},   {"repeat", TK_REPEAT},   {"exit", TK_EXIT},     {"break", TK_BREAK},
    {"continue", TK_CONTINUE}, {"with", TK_WITH},   {"return", TK_RETURN}, {"switch", TK_SWITCH},
    {"case", TK_CASE},     {"default", TK_DEFAULT}, {"var", TK_VAR},       {"globalvar", TK_GLOBALVAR},
    {"and", TK_AND},       {"or", TK_OR},           {"not", TK_NOT},       {"div", TK_DIV},
    {"mod", TK_MOD},       {"xor", TK_XOR},
};

// Several spellings share one kind, as && with and, or <> with !=, so the kind alone does not tell
// which was written.
constexpr Keyword kDoubles[] = {
    {":=", TK_ASSIGN},      {"+=", TK_ADDASSIGN},  {"-=", TK_SUBASSIGN}, {"*=", TK_MULASSIGN},
    {"/=", TK_DIVASSIGN},   {"&&", TK_AND},        {"||", TK_OR},        {"<=", TK_LESSEQUAL},
    {"==", TK_EQUAL},       {"!=", TK_NOTEQUAL},   {"<>", TK_NOTEQUAL},  {">=", TK_GREATEREQUAL},
    {"|=", TK_ORASSIGN},    {"&=", TK_ANDASSIGN},  {"^=", TK_XORASSIGN}, {"<<", TK_SHIFTLEFT},
    {">>", TK_SHIFTRIGHT},  {"^^", TK_XOR},
};

// A lone = gets the same kind as :=, so the lexer does not decide whether it stores or compares.
int32_t singleKind(char c) {
    switch (c) {
    case '{': return TK_BEGIN;
    case '}': return TK_ENDBLOCK;
    case '=': return TK_ASSIGN;
    case '(': return TK_LPAREN;
    case ')': return TK_RPAREN;
    case '[': return TK_LBRACKET;
    case ']': return TK_RBRACKET;
    case ';': return TK_SEMICOLON;
    case ':': return TK_COLON;
    case ',': return TK_COMMA;
    case '<': return TK_LESS;
    case '>': return TK_GREATER;
    case '+': return TK_PLUS;
    case '-': return TK_MINUS;
    case '*': return TK_TIMES;
    case '/': return TK_DIVIDE;
    case '!': return TK_NOT;
    case '.': return TK_DOT;
    case '|': return TK_BITOR;
    case '&': return TK_BITAND;
    case '^': return TK_BITXOR;
    case '~': return TK_BITNOT;
    default: return TK_INVALID;
    }
}

// ASCII only: a byte above 127 outside strings and comments starts no token and fails the scan.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexLetter(char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// 1-based access; positions are checked by the callers.
char at(const std::string& t, int32_t pos) { return t[static_cast<size_t>(pos - 1)]; }

RTOKEN1 nextName(const std::string& t, int32_t& pos) {
    const int32_t start = pos;
    const int32_t length = static_cast<int32_t>(t.size());
    ++pos;
    while (pos <= length && (isLetter(at(t, pos)) || isDigit(at(t, pos)) || at(t, pos) == '_')) ++pos;
    const size_t size = static_cast<size_t>(pos - start);
    for (const Keyword& k : kKeywords)
        if (std::strlen(k.text) == size && t.compare(static_cast<size_t>(start - 1), size, k.text) == 0)
            return TOKEN_CREATE(k.kind, start, start - 1, pos - start);
    return TOKEN_CREATE(TK_NAME, start, start - 1, pos - start);
}

RTOKEN1 nextValue(const std::string& t, int32_t& pos) {
    const int32_t start = pos;
    const int32_t length = static_cast<int32_t>(t.size());
    // A leading $ allows hex letters and rules out the dot, so $1F.5 becomes $1F followed by a
    // second number, .5.
    bool hex = false;
    if (at(t, pos) == '$') {
        hex = true;
        ++pos;
    }
    while (pos <= length) {
        char c = at(t, pos);
        if (isDigit(c) || (hex && isHexLetter(c)) || (!hex && c == '.'))
            ++pos;
        else
            break;
    }
    return TOKEN_CREATE(TK_NUMBER, start, start - 1, pos - start);
}

RTOKEN1 nextString(const std::string& t, int32_t& pos) {
    const int32_t start = pos;
    const int32_t length = static_cast<int32_t>(t.size());
    // No escapes are recognised: the body ends at the next quote of the same sort, and the other
    // sort may appear inside. For 'ab' at position 1 the token gets position 1, start 1 and length
    // 2, and pos ends at 5.
    const char quote = at(t, pos);
    ++pos;
    const int32_t first = pos;
    while (pos <= length && at(t, pos) != quote) ++pos;
    RTOKEN1 token = TOKEN_CREATE(TK_STRING, start, first - 1, pos - first);
    if (pos <= length) ++pos;  // the closing quote
    return token;
}

}  // namespace

RTOKEN1 TOKEN_CREATE(int32_t kind, int32_t position, int32_t start, int32_t length) {
    RTOKEN1 t;
    t.kind = kind;
    t.position = position;
    t.start = start;
    t.length = length;
    return t;
}

RTOKEN1 TOKEN_EMPTY() { return TOKEN_CREATE(TK_INVALID, 0, 0, 0); }

RTOKEN1 NEXT_TOKEN(const std::string& t, int32_t& pos) {
    const int32_t length = static_cast<int32_t>(t.size());
    // Loops because blanks and comments can follow one another in any order. The unsigned cast
    // keeps bytes above 127 from counting as blanks where char is signed.
    for (;;) {
        while (pos <= length && static_cast<unsigned char>(at(t, pos)) <= 32) ++pos;
        if (pos > length) return TOKEN_CREATE(TK_END, pos, 0, 0);
        if (pos < length && at(t, pos) == '/' && at(t, pos + 1) == '/') {
            while (pos <= length && at(t, pos) != '\r' && at(t, pos) != '\n') ++pos;
            ++pos;
            continue;
        }
        if (pos < length && at(t, pos) == '/' && at(t, pos + 1) == '*') {
            // The search starts at the opener itself, so "/*/" is a whole comment.
            while (!(pos >= length || (at(t, pos) == '*' && at(t, pos + 1) == '/'))) ++pos;
            pos += 2;
            continue;
        }
        break;
    }
    const char c = at(t, pos);
    if (c == '_' || isLetter(c)) return nextName(t, pos);
    // A dot starts a number only before a digit, so .5 is a number while the dot in a.b falls
    // through to singleKind.
    if (isDigit(c) || c == '$' || (c == '.' && pos < length && isDigit(at(t, pos + 1)))) return nextValue(t, pos);
    if (c == '\'' || c == '"') return nextString(t, pos);
    // Pairs go before single characters, or <= would split into < and =. Two is the longest match:
    // <<= gives << and then =.
    if (pos < length) {
        for (const Keyword& k : kDoubles) {
            if (c == k.text[0] && at(t, pos + 1) == k.text[1]) {
                RTOKEN1 tok = TOKEN_CREATE(k.kind, pos, pos - 1, 2);
                pos += 2;
                return tok;
            }
        }
    }
    int32_t kind = singleKind(c);
    if (kind != TK_INVALID) {
        RTOKEN1 tok = TOKEN_CREATE(kind, pos, pos - 1, 1);
        pos += 1;
        return tok;
    }
    // The bad token has no text but keeps its position, and pos still advances, so repeated calls
    // cannot stall.
    RTOKEN1 bad = TOKEN_CREATE(TK_INVALID, pos, 0, 0);
    pos += 1;
    return bad;
}

bool LEX_TEXT(const std::string& text, RTOKENLIST1& list, int32_t& errorPosition) {
    list.tokens.clear();
    list.scanned = text + "   ";
    const std::string& scanned = list.scanned;
    int32_t pos = 1;
    for (;;) {
        RTOKEN1 tok = NEXT_TOKEN(scanned, pos);
        const int32_t kind = tok.kind;
        // Set for every token, so after success it holds the end token's position.
        errorPosition = tok.position;
        list.tokens.push_back(std::move(tok));
        if (kind == TK_INVALID) return false;
        if (kind == TK_END) return true;
    }
}

bool CODE_CONVERT1(CompileState& state) {
    state.BeginPhase();
    int32_t errorPosition = 0;
    // On failure tokens1 still holds the tokens read so far, with the invalid one last.
    if (!LEX_TEXT(state.code->GETTEXT(), state.tokens1, errorPosition)) state.report(errorPosition, "Unexpected symbol.");
    return !state.failed;
}

}  // namespace tarvo
