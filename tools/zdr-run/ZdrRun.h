#pragma once
// zdr-run's engine: compiles a ZDR text the way the runner compiles a piece
// of code and runs it in a headless runner: one instance of an empty object
// in an empty room, no window, no resources or scripts, default game options;
// or, after LoadPackage, the first room of a game package.
#include <string>

namespace zdrrun {

struct RunOutcome {
    int exitCode = 0;    // 0 success, 1 compile or run-time error
    std::string output;  // the line printed to standard output, with its "\n"
};

// Prepares the headless runner once per process (constants, globals).
void PrepareHeadlessRunner();

// Compiles and runs `code` (a program, or with `expression` an expression).
// Success: "real " + %.17g or "string " + the bytes; failure: the recorded
// error text. Each call starts with fresh globals and a fresh instance.
RunOutcome RunZdr(const std::string& code, bool expression);

// Loads a game package without a window (sounds through the support library
// on OpenAL), prepares its scripts, objects and sounds, and makes the first
// room of the room order the running room: later runs take the room's first
// instance as self and other (a free instance of object 0 when the room is
// empty). False when the package cannot be loaded (the loader has shown its
// messages) or its code does not compile.
bool LoadPackage(const std::string& path);

// The runner's end: flushes and closes the files the code left open.
void FinishHeadlessRunner();

}  // namespace zdrrun
