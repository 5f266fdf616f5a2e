#pragma once
// The file unit's built-ins. Built so far: the registry built-ins over the
// settings store and the ini-file built-ins. The binary-file, text-file,
// file-system, included-file, program, parameter and environment groups take
// their places before them in INITFILEFUNCTIONS when they are added.
#include <cstdint>

namespace tarvo {

// Sets secure mode from the settings store (GETSECURE), then registers the
// unit's built-ins in their fixed order: the 11 registry built-ins, then the
// 10 ini-file built-ins.
void INITFILEFUNCTIONS();

// Back to the start state: no ini file open, the "_ext" root
// HKEY_CURRENT_USER (tests).
void FILE_FUNCTIONS_RESET();

}  // namespace tarvo
