#pragma once
// The file unit's built-ins. Built so far: binary and text files
// (functions/FileHandles.h), the file system and environment
// (functions/FileSystem.h), the registry built-ins over the settings store
// and the ini-file built-ins. The included-file, program and parameter
// built-ins take their places (after "filename_change_ext", around
// "environment_get_variable") when they are added.
#include <cstdint>

namespace tarvo {

// Sets secure mode from the settings store (GETSECURE), marks every file
// closed, then registers the unit's built-ins in their fixed order: 8 binary,
// 11 numbered and 11 unnumbered text-file built-ins, 16 file-system
// built-ins, "environment_get_variable", 11 registry and 10 ini built-ins.
void INITFILEFUNCTIONS();

// Flushes and closes every file a game left open and ends the search (at
// the runner's end).
void FILE_FUNCTIONS_FINISH();

// Back to the start state: every file closed, no ini file open, the "_ext"
// root HKEY_CURRENT_USER (tests).
void FILE_FUNCTIONS_RESET();

}  // namespace tarvo
