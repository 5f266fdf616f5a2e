#pragma once
// A built-in library's registration table: one row per built-in, in the
// order that fixes the ids, registered with FUNCTION_ADD_FIXED (the table
// refers to the rows' names).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "lang/NameTables.h"

namespace tarvo {

struct FunctionRow {
    const char* name;
    TROUTINE routine;
    int32_t arguments;  // -1: any number
};

// The results the built-ins give; a built-in without one gives real 0.
inline RVALUE none() { return RVALUE{}; }
inline RVALUE real(double v) { return RVALUE::Real(v); }
inline RVALUE truth(bool v) { return RVALUE::Real(v ? 1 : 0); }
inline RVALUE text(std::string s) { return RVALUE::String(std::move(s)); }

template <size_t N>
void FUNCTION_ADD_ROWS(const FunctionRow (&rows)[N]) {
    for (const FunctionRow& row : rows) FUNCTION_ADD_FIXED(row.name, row.routine, row.arguments);
}

}  // namespace tarvo
