// Fuzz target of the test-script line parser (a script is a user's file):
// any text is parsed with a small key space. An accepted script's lines have
// steps of 1 or more and come from lines of the text, in order; a refused one
// says which line and why.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "kxtest/TestScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::map<std::string, int32_t> names = {{"return", 13}, {"space", 32}, {"a", 97}, {"left", 1073741904}};
    kxtest::KeySpace keys;
    keys.names = &names;
    keys.lastNumber = 512;
    const std::string text(reinterpret_cast<const char*>(data), size);
    int32_t textLines = 1;
    for (char c : text) textLines += c == '\n' ? 1 : 0;
    std::vector<kxtest::ScriptLine> lines;
    std::string error;
    if (!kxtest::ParseTestScript(text, keys, lines, error)) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    int32_t previous = 0;
    for (const kxtest::ScriptLine& line : lines) {
        if (line.step < 1 || line.line <= previous || line.line > textLines) std::abort();
        previous = line.line;
    }
    return 0;
}
