#pragma once
// Test-only switches of the program, read from the environment when the run
// starts (see docs/runner-test-switches.md; never meant for players):
//   KXRUN_TEST_STEPS=N       after step N the game ends as on game_end
//   KXRUN_TEST_SCRIPT=file   input events pushed into SDL's queue before
//                            the turn of their step, and screenshots
//   KXRUN_TEST_SHOTS=folder  where "shot NAME" writes NAME.bmp
//   KXRUN_TEST_CLOCK=fake    time advances only by what is slept
//   KXRUN_TEST_SEED=n        the game start seeds the random generator with n
//   KXRUN_TEST_PACKAGE=file  the package to run: the bundle and the open
//                            dialog are skipped ("dialog": only the bundle)
#include <cstdint>
#include <string>
#include <vector>

#include "kxtest/TestScript.h"

namespace tarvo {

// One line of a test script, in the format shared with the game program
// (kxtest/TestScript.h): SYM is an SDL 1.2 key number or key name ("a",
// "space", "left", "f5").
using TestScriptLine = kxtest::ScriptLine;

// A whole decimal number of at most 12 characters (an optional "-" first).
bool PARSE_TEST_NUMBER(const std::string& text, int64_t& out);

// Parses a whole script; false with "line N: reason" in `error` at the
// first bad line.
bool PARSE_TEST_SCRIPT(const std::string& text, std::vector<TestScriptLine>& lines, std::string& error);

// Reads the switches and installs them on the run loop (its observer and
// clock). False when the script cannot be read or has a bad line: the
// reason, with its line number, went to standard error and the log, and the
// game must not run.
bool TEST_SWITCHES_INSTALL();
// Relative file and folder names of the switches are taken from the folder
// the program started in (the program changes its current folder before the
// run): called once at start.
void TEST_SWITCHES_NOTE_START_FOLDER();
// What KXRUN_TEST_PACKAGE asks of the package search.
struct TestPackage {
    enum class Kind { None, Dialog, File };
    Kind kind = Kind::None;
    std::string path;  // Kind::File: taken from the folder the program started in
};
TestPackage TEST_SWITCHES_PACKAGE();

// Removes the observer the switches installed.
void TEST_SWITCHES_REMOVE();

// Pushes the events of one script line into SDL's queue (tests).
bool TEST_SCRIPT_PUSH(const TestScriptLine& line);

}  // namespace tarvo
