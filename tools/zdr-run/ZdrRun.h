#pragma once
// zdr-run's engine: compiles a ZDR text the way the runner compiles a piece
// of code and runs it in a headless runner (one instance of an empty object in
// an empty room, no window, no resources or scripts, default game options).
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

// The runner's end: flushes and closes the files the code left open.
void FinishHeadlessRunner();

}  // namespace zdrrun
