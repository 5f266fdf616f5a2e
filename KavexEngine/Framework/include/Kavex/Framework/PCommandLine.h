#pragma once
// The program's command line. An argument is an option only when its first
// character is '-' or '/'; the rest is compared case-sensitively with the
// options in this order (the first that matches wins):
//
//   h | help | ?         help flag
//   script=<path>        test-script path (the argument's own text, not copied)
//   resolution=<name>    a row of the resolution table (name without regard to case)
//   msaa=<n>             multisample count (leading decimal digits, else 0)
//   vsync=<n>            vertical sync := (n != 1): 1 turns it off
//
// Messages go to the engine log at level 2. Anything else is ignored.
#include <string>

#include "Kavex/Framework/PDisplayInfo.h"

// Examines one argument.
void ParseCommandLineArgument(bool& help, const char* argument, PDisplayInfo& display);

// Every argument from index 0 (the program path included) in order; answers
// the help flag.
bool ParseCommandLine(int argc, char** argv, PDisplayInfo& display);

// The usage text, with the program name taken from argv[0] after its last
// '/' or '\', to the engine log.
void PrintUsage(const char* argv0);

// The path behind the last "script=" option, or null.
const char* GetTestScriptPath();
void SetTestScriptPath(const char* path);
