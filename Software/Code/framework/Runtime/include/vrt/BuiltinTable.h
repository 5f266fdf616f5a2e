// The list of entry points the compiled game may call, with the kinds of
// their parameters and result. The kinds are read from the declarations
// themselves (src/BuiltinKinds.h), so the list cannot drift from the code.
#pragma once

#include <string>
#include <vector>

namespace vrt {

struct BuiltinEntry {
    const char* name;
    // Parameter kinds in order: number, integer, truth, text, colour, value,
    // sprite, surface, file, sound, font, room, object, instance, list, ...
    std::vector<const char*> parameters;
    // real, integer, truth, text, colour, value (filled result handle), none,
    // argument (designates an argument), new file / surface / sprite / ...
    const char* result;
    // Calls the built-in with arguments given as text when every parameter
    // has a kind that text can give (number, integer, truth, text, colour,
    // value); null otherwise. Writes the result line ("integer N",
    // "real X", "string TEXT", "colour R G B", ...) or an error; false on error.
    bool (*callFromText)(const std::vector<std::string>& arguments, std::string& output);
};

// Every entry point, family by family.
const std::vector<BuiltinEntry>& BuiltinEntries();
// null when no entry has that name.
const BuiltinEntry* FindBuiltin(const std::string& name);
// "name(kind, kind) -> kind", the line of the golden list.
std::string BuiltinLine(const BuiltinEntry& entry);

}  // namespace vrt
