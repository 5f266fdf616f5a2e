#include "program/ProgramUnits.h"

#include "core/RunnerLog.h"
#include "input/Input.h"

namespace tarvo {

void PROGRAM_INPUT_START() { IO_UNIT_START(); }
void PROGRAM_INPUT_END() { IO_UNIT_END(); }
void PROGRAM_INPUT_INIT() { IO_INIT(); }

// Not built yet in this runner: the built-in variables and the run loop.
// Each becomes one call here when its unit arrives.
void PROGRAM_BUILTIN_VARIABLES_START() {}
void PROGRAM_RUN_GAME() { LOG_WARNING("This runner has no run loop yet: the game ends at once.", "DoTheWork"); }

}  // namespace tarvo
