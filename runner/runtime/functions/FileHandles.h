#pragma once
// The file handles of the file unit: 32 unbuffered binary files, and 32
// numbered text files plus the unnumbered one. Handles are the lowest free
// index from 1; binary and text handles are counted apart.
#include <cstdint>
#include <vector>

#include "functions/FunctionRows.h"
#include "lang/NameTables.h"

namespace tarvo {

using FileFunctionRow = FunctionRow;

// The 8 binary-file built-ins, then the 11 numbered and the 11 unnumbered
// text-file built-ins, in their registration order.
const std::vector<FileFunctionRow>& FILE_HANDLE_ROWS();

// Marks every binary and text file closed (closing what is open: a runner
// that ends, or a test).
void INITBINFILES();
void INITTEXTFILES();

}  // namespace tarvo
