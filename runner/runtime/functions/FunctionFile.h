#pragma once
// The file unit's built-ins: binary and text files (functions/FileHandles.h),
// the file system, included files, programs, the command line and the
// environment (functions/FileSystem.h), the registry built-ins over the
// settings store and the ini-file built-ins.
#include <cstdint>

namespace tarvo {

// Sets secure mode from the settings store (GETSECURE), marks every file
// closed, then registers the unit's built-ins in their fixed order: 8 binary,
// 11 numbered and 11 unnumbered text-file built-ins, 16 file-system
// built-ins, 3 included-file, 2 program and 2 command-line built-ins,
// "environment_get_variable", 11 registry and 10 ini built-ins (75).
void INITFILEFUNCTIONS();

// Flushes and closes every file a game left open and ends the search (at
// the runner's end).
void FILE_FUNCTIONS_FINISH();

// Back to the start state: every file closed, no ini file open, the "_ext"
// root HKEY_CURRENT_USER (tests).
void FILE_FUNCTIONS_RESET();

}  // namespace tarvo
