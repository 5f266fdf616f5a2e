#pragma once
// The program's calls into the units it starts and runs that live in other
// folders (built-in variables, input, the run loop), kept in one file so the
// start-up order stays readable in Program.cpp.
namespace tarvo {

void PROGRAM_BUILTIN_VARIABLES_START();
void PROGRAM_INPUT_START();
void PROGRAM_INPUT_END();
// Input state prepared for a loaded game (IO_INIT).
void PROGRAM_INPUT_INIT();
// The run of a prepared game (RUN_START).
void PROGRAM_RUN_GAME();

}  // namespace tarvo
