#pragma once
// The miscellaneous unit's built-ins. Built so far: performing events on the
// calling instance, running code given as text or as a file, and reaching
// global and instance variables by name.
#include <string>

namespace tarvo {

// Registers the unit's built-ins in their fixed order: 4 event, 2 code
// execution and 14 variable built-ins.
void INITMISCFUNCTIONS();

// The program text of a file as "execute_file" runs it: every line (ended by
// LF, CR LF or CR) followed by a carriage return, the last one included.
std::string EXECUTE_FILE_TEXT(const std::string& bytes);

}  // namespace tarvo
