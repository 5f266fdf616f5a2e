/*
 * Text functions for scripts, working on strings of 32-bit characters, and the conversions between
 * those and byte strings. Script positions count from 1 while the code counts from 0. Bad
 * positions and counts are clamped or give an empty string instead of failing.
 */
#include "vrt/BuiltinsStrings.h"

#include <cstdio>
#include <cstdlib>

#include "vrt/CaseMapping.h"

namespace vrt {

// Keeps only the low 8 bits of each character, so 0x141 becomes 0x41; wider text is not preserved.
std::string NarrowToBytes(const ScriptString& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out.push_back(static_cast<char>(static_cast<uint32_t>(c) & 0xFF));
    return out;
}

// Sign-extends each byte: 0xE9 becomes 0xFFFFFFE9. NarrowToBytes masks it back to 0xE9, so bytes
// survive the round trip. Widen below is unsigned instead and gives 0xE9.
ScriptString WidenSignedBytes(const std::string& bytes) {
    ScriptString out;
    out.reserve(bytes.size());
    for (char b : bytes) out.push_back(static_cast<char32_t>(static_cast<int32_t>(static_cast<signed char>(b))));
    return out;
}

std::string NarrowFileName(const ScriptString& name) {
    if (!name.empty() && name[0] == U'\\') return NarrowToBytes(name.substr(1));
    return NarrowToBytes(name);
}

namespace {
ScriptString Widen(const char* text) {
    ScriptString out;
    for (; *text != 0; ++text) out.push_back(static_cast<unsigned char>(*text));
    return out;
}
}  // namespace

ScriptString Builtin_string(ValueHandle* value) {
    if (value == nullptr || value->value == nullptr) return U"0";
    ScriptValueInterface& v = *value->value;
    char buffer[64];
    switch (v.GetType()) {
        // An undefined value that is present prints its ToInt() result, while a missing one has
        // already returned "0".
        case kUndefined:
        case kInteger:
            std::snprintf(buffer, sizeof buffer, "%d", v.ToInt());
            return Widen(buffer);
        case kReal:
            // The default format of a stream: "%g" with six digits.
            std::snprintf(buffer, sizeof buffer, "%g", v.ToReal());
            return Widen(buffer);
        case kString: return StringOf(v);
        default: return ScriptString();
    }
}

// atof reads the leading number and ignores the rest: 12abc gives 12, and text without a number
// gives 0.
double Builtin_real(const ScriptString& text) { return std::atof(NarrowToBytes(text).c_str()); }

bool Builtin_is_real(ValueHandle* value) {
    if (value == nullptr || value->value == nullptr) return false;
    const int32_t type = value->value->GetType();
    return type == kInteger || type == kReal;
}

ScriptString Builtin_chr(int32_t code) {
    // Code 0 gives an empty string, not a string holding a 0 character; Builtin_ord maps empty
    // text back to 0.
    if (code == 0) return ScriptString();
    return ScriptString(1, static_cast<char32_t>(code));
}

int32_t Builtin_ord(const ScriptString& text) { return text.empty() ? 0 : static_cast<int32_t>(text[0]); }

int32_t Builtin_string_length(const ScriptString& text) { return static_cast<int32_t>(text.size()); }

int32_t Builtin_string_count(const ScriptString& sub, const ScriptString& text) {
    int32_t count = 0;
    // The search moves on by one character, so overlapping matches count: aa occurs 3 times in
    // aaaa.
    for (size_t at = text.find(sub, 0); at != ScriptString::npos; at = text.find(sub, at + 1)) ++count;
    return count;
}

ScriptString Builtin_string_replace_all(const ScriptString& text, const ScriptString& sub,
                                        const ScriptString& replacement) {
    if (sub.empty()) return text;  // would otherwise insert forever
    ScriptString out;
    size_t from = 0;
    for (size_t at = text.find(sub, from); at != ScriptString::npos; at = text.find(sub, from)) {
        out.append(text, from, at - from);
        out.append(replacement);
        // Skips the whole match, so matches never overlap and inserted text is not searched again.
        // Replacing a with aa therefore ends.
        from = at + sub.size();
    }
    out.append(text, from, ScriptString::npos);
    return out;
}

ScriptString Builtin_string_copy(const ScriptString& text, int32_t index, int32_t count) {
    // The sums are done in 64 bits, so a very large count cannot overflow before it is clamped.
    const int64_t n = static_cast<int64_t>(text.size());
    int64_t p = static_cast<int64_t>(index) - 1;
    // An index of 0 or less counts as 1. For hello with index 2 and count 3, p is 1 and the result
    // is ell.
    if (p < 0) p = 0;
    if (p > n) return ScriptString();
    int64_t c = count;
    if (p + c > n) c = n - p;
    // A negative count means everything from p to the end.
    if (c < 0) return text.substr(static_cast<size_t>(p));
    return text.substr(static_cast<size_t>(p), static_cast<size_t>(c));
}

ScriptString Builtin_string_digits(const ScriptString& text) {
    ScriptString out;
    for (char32_t c : text)
        if (c >= U'0' && c <= U'9') out.push_back(c);
    return out;
}

// Case mapping works on 16-bit units: a code above 0xFFFF keeps only its low
// 16 bits, and the mapped unit comes back unsigned.
ScriptString Builtin_string_lower(const ScriptString& text) {
    ScriptString out(text);
    for (char32_t& c : out) c = CharToLower(static_cast<uint16_t>(c));
    return out;
}

ScriptString Builtin_string_upper(const ScriptString& text) {
    ScriptString out(text);
    for (char32_t& c : out) c = CharToUpper(static_cast<uint16_t>(c));
    return out;
}

}  // namespace vrt
