/*
 * Turns the text of a test script into a list of ScriptLine records, or into one error that names
 * the first bad line. ParseTestScript cuts the text into lines and words, and parseLine picks the
 * command and fills the record through the key, modifier and character readers. Those try a number
 * first or a literal form, and all numbers end in ParseNumber, which sets the accepted spelling. A
 * failure comes back as false with a reason, to which the line number is added at the top.
 */
#include "kxtest/TestScript.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "kxplat/QuotedInput.h"

namespace kxtest {

// Leaves `out` untouched on failure. The digits are checked before strtoll runs because strtoll
// would also take leading blanks, a "+" or trailing letters.
bool ParseNumber(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t j = i; j < text.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(text[j]))) return false;
    // Twelve characters give at most 999999999999, so strtoll cannot overflow. The limit counts
    // characters, so a 1 padded with zeros to 13 digits is refused too.
    if (text.size() > 12) return false;
    out = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

namespace {

// The range is tested on the 64-bit value before narrowing: 2147483648 passes ParseNumber but is
// refused here. `out` is written only on success.
bool parseInt(const std::string& text, int32_t& out) {
    int64_t v = 0;
    if (!ParseNumber(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool parseKey(const std::string& text, const KeySpace& keys, int32_t& sym) {
    // A word that reads as a number is settled by its range and never looked up as a name. With
    // lastNumber 256, "255" is accepted and "256" is not. Codes from the name table are not held
    // to that limit.
    if (parseInt(text, sym)) return sym > 0 && sym < keys.lastNumber;
    if (keys.names == nullptr) return false;
    std::string lower;
    // The word is lowered before the lookup, so the caller's table must hold lower-case names.
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto it = keys.names->find(lower);
    if (it == keys.names->end()) return false;
    sym = it->second;
    return true;
}

// Modifier bits: the same values in SDL 1.2 and SDL 2.
bool parseMod(const std::string& text, int32_t& mod) {
    if (parseInt(text, mod)) return mod >= 0 && mod <= 0xFFFF;
    static const std::map<std::string, int32_t> names = {
        {"lshift", 0x0001}, {"rshift", 0x0002}, {"shift", 0x0001}, {"lctrl", 0x0040}, {"rctrl", 0x0080},
        {"ctrl", 0x0040},   {"lalt", 0x0100},   {"ralt", 0x0200},  {"alt", 0x0100},   {"lmeta", 0x0400},
        {"rmeta", 0x0800},  {"meta", 0x0400},   {"num", 0x1000},   {"caps", 0x2000},  {"none", 0x0000},
    };
    mod = 0;
    std::stringstream parts(text);
    std::string part;
    // Each part adds its bits: "ctrl+lshift" gives 0x0040 | 0x0001 = 0x0041. One unknown part
    // refuses the whole word.
    while (std::getline(parts, part, '+')) {
        const auto it = names.find(part);
        if (it == names.end()) return false;
        mod |= it->second;
    }
    return true;
}

bool parseChar(const std::string& text, int32_t& character) {
    // A single byte stands for itself, so "7" is character 55, while "13" is the number 13. The
    // unsigned cast keeps bytes above 127 from turning negative.
    if (text.size() == 1) {
        character = static_cast<unsigned char>(text[0]);
        return true;
    }
    return parseInt(text, character) && character >= 0 && character <= 0xFFFF;
}

// Needs at least one word. On failure `line` may be partly filled, so the caller must not use it.
bool parseLine(const std::vector<std::string>& w, const KeySpace& keys, ScriptLine& line, std::string& reason) {
    if (!ParseNumber(w[0], line.step) || line.step < 1) {
        reason = "the step must be a whole number of 1 or more";
        return false;
    }
    if (w.size() < 2) {
        reason = "a command must follow the step";
        return false;
    }
    const std::string& command = w[1];
    // The number of words after the command; the size test above keeps the subtraction from
    // wrapping.
    const size_t n = w.size() - 2;
    if (command == "keydown" || command == "keyup") {
        line.kind = command == "keydown" ? ScriptLine::Kind::KeyDown : ScriptLine::Kind::KeyUp;
        const size_t most = command == "keydown" ? 3 : 2;
        if (n < 1 || n > most) {
            reason = command + " takes " + (most == 3 ? "SYM [MOD [CHAR]]" : "SYM [MOD]");
            return false;
        }
        if (!parseKey(w[2], keys, line.sym)) {
            reason = "unknown key \"" + kxplat::QuotedInput(w[2]) + "\"";
            return false;
        }
        // The count is tested first, so w[3] is read only when it exists; a modifier or character
        // left out stays 0.
        if (n >= 2 && !parseMod(w[3], line.mod)) {
            reason = "unknown modifier \"" + kxplat::QuotedInput(w[3]) + "\"";
            return false;
        }
        if (n >= 3 && !parseChar(w[4], line.character)) {
            reason = "bad character \"" + kxplat::QuotedInput(w[4]) + "\"";
            return false;
        }
        return true;
    }
    if (command == "mousedown" || command == "mouseup") {
        line.kind = command == "mousedown" ? ScriptLine::Kind::MouseDown : ScriptLine::Kind::MouseUp;
        // The count again guards the reads of w[2] to w[4], and parsing comes before the range
        // tests on the results.
        if (n != 3 || !parseInt(w[2], line.button) || !parseInt(w[3], line.x) || !parseInt(w[4], line.y) ||
            line.button < 1 || line.button > 255 || line.x < 0 || line.x > 0xFFFF || line.y < 0 || line.y > 0xFFFF) {
            reason = command + " takes BUTTON (1 to 255) X Y (0 to 65535)";
            return false;
        }
        return true;
    }
    if (command == "shot") {
        line.kind = ScriptLine::Kind::Shot;
        // The name must be a single path component, so "..", "." and anything with a slash are
        // refused.
        if (n != 1 || w[2].find('/') != std::string::npos || w[2] == "." || w[2] == "..") {
            reason = "shot takes one NAME without a slash";
            return false;
        }
        line.name = w[2];
        return true;
    }
    if (command == "quit") {
        line.kind = ScriptLine::Kind::Quit;
        if (n != 0) {
            reason = "quit takes nothing";
            return false;
        }
        return true;
    }
    reason = "unknown command \"" + kxplat::QuotedInput(command) + "\"";
    return false;
}

}  // namespace

// All or nothing: on failure `lines` is empty. On success `error` is not touched, and a text with
// no commands succeeds with no lines.
bool ParseTestScript(const std::string& text, const KeySpace& keys, std::vector<ScriptLine>& lines,
                     std::string& error) {
    lines.clear();
    std::stringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before any line is skipped, so blank and comment lines keep the numbers in step
        // with the text.
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::stringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Only a first word beginning with "#" makes a comment; "5 quit # end" is refused because
        // quit takes nothing.
        if (w.empty() || w[0][0] == '#') continue;
        // A new record for each line, so no field carries over from the line before.
        ScriptLine line;
        line.line = number;
        std::string reason;
        if (!parseLine(w, keys, line, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            lines.clear();
            return false;
        }
        lines.push_back(line);
    }
    return true;
}

}  // namespace kxtest
