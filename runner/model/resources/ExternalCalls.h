#pragma once
// Functions of shared libraries outside the runner that a game calls: each
// is defined once (library, symbol, convention, argument count and types,
// result type) and gets an id; calls go by id with runner values. Libraries
// are named as on the game's platform (Foo.dll) and opened as this system
// names them (libFoo.so, in the same folder).
//
// The signatures that can be called are a fixed set: 0 to 4 arguments, each
// a real (double) or a string (const char*), or 5 to 16 reals, with a real
// or string result. Each is a direct call of the entry point with exactly
// that signature. There is one calling convention on this target: "stdcall"
// definitions are called as C functions.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "values/Value.h"

namespace tarvo {

inline constexpr int32_t DLL_ARGUMENT_SLOTS = 17;

struct RDLLFUNCTION {
    std::string dll_name;  // the mapped name
    void* handle = nullptr;
    std::string function_name;
    void* address = nullptr;
    int32_t call_type = 0;
    int32_t argument_count = 0;
    std::array<int32_t, DLL_ARGUMENT_SLOTS> argument_types {};
    int32_t result_type = 0;
};

extern std::vector<RDLLFUNCTION> FUNCTION_LOADED;
extern int32_t FUNCTION_NUMBER;

// Folder part kept, "lib" put before the file part, its extension replaced
// by ".so" ("C:\x\Foo.dll" -> "C:\x\libFoo.so", "a.b.dll" -> "liba.b.so").
std::string DLL_MAP_NAME(const std::string& name);

// The new id, or -1 (more than 16 arguments, a string among more than 4,
// a library that does not open, a symbol it does not export).
int32_t DLL_DEFINE(const std::string& dll_name, const std::string& function_name, int32_t call_type,
                   int32_t argument_count, const int32_t* argument_types, int32_t result_type);
// The real 0 without a call for an unknown id, another argument count or a
// closed library.
RVALUE DLL_CALL(int32_t id, int32_t argument_count, const RVALUE* arguments);
// Closes the library of that name, given as defined or already mapped
// (letter case of a to z ignored); its ids refuse calls from then on.
void DLL_FREE(const std::string& dll_name);
void DLL_FREE_ALL();
// Closes everything and forgets every definition (runner end, tests).
void DLL_RESET();

}  // namespace tarvo
