#include "program/ProgramUnits.h"

#include "core/RunnerLog.h"
#include "input/Input.h"
#include "program/TestSwitches.h"
#include "run/RunLoop.h"
#include "variables/BuiltinVariables.h"

namespace tarvo {

void PROGRAM_INPUT_START() { IO_UNIT_START(); }
void PROGRAM_INPUT_END() { IO_UNIT_END(); }
void PROGRAM_INPUT_INIT() { IO_INIT(); }

void PROGRAM_BUILTIN_VARIABLES_START() { VARIABLE_BUILTIN_INIT(); }

void PROGRAM_RUN_GAME() {
    // A bad test switch stops the run before its first step.
    if (!TEST_SWITCHES_INSTALL()) return;
    RUN_START();
    TEST_SWITCHES_REMOVE();
}

}  // namespace tarvo
