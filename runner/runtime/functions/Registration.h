#pragma once
// The runner's one fixed registration of its built-in function libraries.
// The program's start-up and zdr-run both call it, so the ids of the
// built-ins are the same everywhere.

namespace tarvo {

// Registers every built-in library in its fixed order. Call once, after
// LANG_UNIT_START.
void REGISTER_RUNNER_FUNCTIONS();

}  // namespace tarvo
