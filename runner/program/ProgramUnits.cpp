#include "program/ProgramUnits.h"

#include "core/RunnerLog.h"

namespace tarvo {

// Not built yet in this runner: the built-in variables, the input state and
// the run loop. Each becomes one call here when its unit arrives.
void PROGRAM_BUILTIN_VARIABLES_START() {}
void PROGRAM_INPUT_START() {}
void PROGRAM_INPUT_END() {}
void PROGRAM_INPUT_INIT() {}
void PROGRAM_RUN_GAME() { LOG_WARNING("This runner has no run loop yet: the game ends at once.", "DoTheWork"); }

}  // namespace tarvo
