#pragma once
// The runner program's body: process start-up, the units' start and end,
// the main program (find, load, prepare, run and end the game), the
// preparation of a loaded package and the start of its graphics. `main` only
// hands its arguments to PROGRAM_MAIN; the tests drive the rest in-process.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvo {

// The argument list after the start-up: a first argument beginning with
// "-psn" (a launch from the desktop's file manager on the original
// platform) leaves only the program path. The program's own switches are
// read here too (exact and case-sensitive; other arguments are ignored):
// "-KXDir FOLDER" names the current folder (where saved games and
// screenshots go; each one given, in order, a missing or empty FOLDER
// giving none), "-KXDebug" shows the debug form. A switch's FOLDER may
// itself be a switch, which then counts as one too.
struct ProgramArguments {
    std::vector<std::string> args;
    bool finderLaunch = false;
    std::vector<std::string> folders;
    bool debug = false;
};
ProgramArguments PROGRAM_ARGUMENTS(int argc, const char* const* argv);
ProgramArguments PROGRAM_ARGUMENTS(const std::vector<std::string>& args);

// XDG_CONFIG_HOME (the user library root + "/" + the executable's name),
// "temp" and "tmp" (TMPDIR when absolute, else "/tmp", without trailing
// slashes), overwriting earlier values; each is reported on standard error.
void PROGRAM_SET_ENVIRONMENT();

// The units' start-up code, run before the main program in this fixed
// order: temporary folder, log, sound (KXSound_Init), language, game model,
// function libraries, built-in variables, input. Their end code runs in the
// reverse order after it.
struct ProgramUnit {
    const char* name;
    std::function<void()> start;
    std::function<void()> end;
};
const std::vector<ProgramUnit>& PROGRAM_UNITS();
void PROGRAM_UNITS_START();
void PROGRAM_UNITS_END();
// "start NAME" / "end NAME" for every unit started or ended, in order (tests).
std::vector<std::string>& PROGRAM_UNIT_TRACE();

// Hands the clock SDL's millisecond count (SDL_GetTicks): the clock's
// frame time and "current_time" count from SDL's start.
void PROGRAM_USE_SDL_TICKS();

// The whole program: start-up (with PROGRAM_USE_SDL_TICKS), the graphics
// layer, the units, the main program; MAINPROGRAM's status.
int PROGRAM_MAIN(int argc, const char* const* argv);
// Units' start, KXSound_SetConfigDir, DOTHEWORK, units' end. 0 when the game
// ran to its end (its own end, game_end, Esc, the close box). Otherwise 1:
// the log is copied to the program's folder in the user library
// (BundleConfigFolder, "<executable name>.log") before the temporary folder
// goes, and the last error line, with where the log was kept, is written to
// standard error and shown in an error message.
int MAINPROGRAM(const ProgramArguments& arguments);
// The same for a list not read yet (PROGRAM_ARGUMENTS reads it).
int MAINPROGRAM(const std::vector<std::string>& args);

// Finds, loads, prepares, runs and ends the game; true when it ran to its
// end. Every failure is one log line (see the table in the program's notes).
bool DOTHEWORK(const ProgramArguments& arguments);
// The same for a list not read yet (PROGRAM_ARGUMENTS reads it).
bool DOTHEWORK(const std::vector<std::string>& args);
// Called by the run (the run hook) when it refuses to start the game (a test
// switch that cannot be read): the game ends, DOTHEWORK answers false and
// `reason` is what the player is told.
void PROGRAM_REFUSE_RUN(const std::string& reason);

// The package of the bundle: the first "*.qrb" entry of the resources
// folder (the folder of "0.bmp"), by name in byte order; else the one the
// open dialog gives ("NAME.app": the first package in its
// Contents/Resources, else the chosen path itself). Empty when the dialog
// was cancelled. The test switch KXRUN_TEST_PACKAGE comes first: a file
// name is taken as it is, "dialog" skips the bundle.
std::string PROGRAM_FIND_PACKAGE();
// The first entry named "*.qrb" in `folder` (ending in "/"), by name in byte
// order; empty when there is none.
std::string PROGRAM_FIRST_PACKAGE(const std::string& folder);

// Preparation of a loaded package, with the loading screen's percentages.
bool PREPAREGAME();
// Display mode, window, drawing start and the resources' textures.
bool INITGRAPHICS();
// Exported included files removed, sound library and SDL shut down.
void TARVO70_ENDGAME();

// The run of a prepared game. Replaceable by tests; by default the run
// loop's RUN_START.
std::function<void()>& PROGRAM_RUN_HOOK();

}  // namespace tarvo
