#pragma once
// A built-in library's registration table: one row per built-in, in the
// order that fixes the ids, registered with FUNCTION_ADD_ROW (the table
// refers to the rows, which are constant data at namespace scope).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "lang/NameTables.h"

namespace tarvo {

// { name, routine, arguments (-1: any number) }
using FunctionRow = RFUNCTION;

// The results the built-ins give; a built-in without one gives real 0.
inline RVALUE none() { return RVALUE{}; }
inline RVALUE real(double v) { return RVALUE::Real(v); }
inline RVALUE truth(bool v) { return RVALUE::Real(v ? 1 : 0); }
inline RVALUE text(std::string s) { return RVALUE::String(std::move(s)); }

template <size_t N>
void FUNCTION_ADD_ROWS(const FunctionRow (&rows)[N]) {
    for (const FunctionRow& row : rows) FUNCTION_ADD_ROW(row);
}

}  // namespace tarvo
