/*
 * Reads the test switches from the environment and applies them through the run loop's observer.
 * Installing builds and checks a private state first, then publishes it and hooks two callbacks:
 * one queues scripted input before a step's events, the other takes screenshots and ends the game
 * after a step. The start folder must be noted before the program changes its current folder,
 * since relative switch paths are resolved against it. Removal unhooks the callbacks before the
 * state goes.
 */
#include "program/TestSwitches.h"

#include "core/RunnerLog.h"
#include "program/Program.h"
#include "run/RoomCommands.h"
#include "run/RunClock.h"
#include "run/RunLoop.h"

#include <SDL.h>
#include <kxplat/QuotedInput.h>
#include <kxplat/RegularFile.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace tarvo {

namespace {

const char* const kSource = "TestSwitches";

// A script of a million steps' events fits many times over.
constexpr size_t kMaxTestScriptBytes = size_t{64} << 20;

// A stepLimit of 0 means no limit, and an empty shots folder means the start folder is used.
struct SwitchState {
    int64_t stepLimit = 0;
    std::vector<TestScriptLine> script;
    std::string shots;
    bool limitReached = false;
};
std::unique_ptr<SwitchState> g_state;
std::string g_startFolder;

// With a start folder of "/home/u", "a.txt" becomes "/home/u/a.txt" and "/tmp/a.txt" stays as it
// is. When no start folder is known, a relative path is left to the current folder.
std::string fromStartFolder(const std::string& path) {
    if (path.empty() || path[0] == '/' || g_startFolder.empty()) return path;
    return g_startFolder + "/" + path;
}

// Scans the whole script at every step, so lines need not be sorted by step; those sharing a step
// are pushed in script order. g_state is not tested because the observer is set only while it
// exists.
void beforeEvents(int64_t step) {
    for (const TestScriptLine& line : g_state->script)
        if (line.step == step && line.kind != TestScriptLine::Kind::Shot) TEST_SCRIPT_PUSH(line);
}

void afterStep(int64_t step) {
    for (const TestScriptLine& line : g_state->script) {
        if (line.step != step || line.kind != TestScriptLine::Kind::Shot) continue;
        const std::string folder =
            !g_state->shots.empty() ? g_state->shots : !g_startFolder.empty() ? g_startFolder : std::string(".");
        COMMAND_SCREENSHOT(folder + "/" + line.name + ".bmp");
    }
    // Comes after the screenshots, so with a limit of 5 a shot at step 5 is still taken. The flag
    // keeps the end from being requested again if more steps follow.
    if (g_state->stepLimit > 0 && step >= g_state->stepLimit && !g_state->limitReached) {
        g_state->limitReached = true;
        LOG_STATUS("Test step limit of " + std::to_string(g_state->stepLimit) + " steps reached: ending the game",
                   kSource);
        COMMAND_ENDGAME();
    }
}

// A variable set to an empty value counts as unset.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : nullptr;
}

// The run is refused: the message goes to the log, and to standard error
// with the program's status 1 at its end.
bool fail(const std::string& message) {
    LOG_ERROR(message, kSource);
    PROGRAM_REFUSE_RUN(message);
    return false;
}

}  // namespace

bool TEST_SWITCHES_INSTALL() {
    auto state = std::make_unique<SwitchState>();
    if (const char* steps = env("KXRUN_TEST_STEPS")) {
        // "0" is a readable number but is refused here, which keeps 0 free to mean that no limit
        // was asked for.
        if (!PARSE_TEST_NUMBER(steps, state->stepLimit) || state->stepLimit < 1)
            return fail(std::string("KXRUN_TEST_STEPS: \"") + steps + "\" is not a whole number of 1 or more");
    }
    if (const char* named = env("KXRUN_TEST_SCRIPT")) {
        const std::string path = fromStartFolder(named);
        // Never waits on a FIFO, reads regular files only, and within a bound.
        std::string text, error;
        if (!kxplat::ReadRegularFile(path, text, kMaxTestScriptBytes, &error))
            return fail("KXRUN_TEST_SCRIPT: cannot be read (" + error + ")");
        if (!PARSE_TEST_SCRIPT(text, state->script, error))
            return fail("KXRUN_TEST_SCRIPT: " + kxplat::QuotedName(path) + ": " + error);
    }
    if (const char* shots = env("KXRUN_TEST_SHOTS")) state->shots = fromStartFolder(shots);
    if (RUN_CLOCK_FROM_ENVIRONMENT()) LOG_STATUS("Test clock: time advances only by what is slept", kSource);

    // With neither a limit nor script lines there is nothing to observe, so the run loop is left
    // unhooked.
    if (state->stepLimit == 0 && state->script.empty()) return true;
    g_state = std::move(state);
    RUN_LOOP_OBSERVER().beforeEvents = beforeEvents;
    RUN_LOOP_OBSERVER().afterStep = afterStep;
    return true;
}

void TEST_SWITCHES_NOTE_START_FOLDER() {
    char buffer[4096];
    // If getcwd fails, the earlier value stays, which is empty at first.
    if (::getcwd(buffer, sizeof buffer) != nullptr) g_startFolder = buffer;
}

TestPackage TEST_SWITCHES_PACKAGE() {
    TestPackage out;
    const char* named = env("KXRUN_TEST_PACKAGE");
    if (named == nullptr) return out;
    if (std::string(named) == "dialog") {
        out.kind = TestPackage::Kind::Dialog;
        return out;
    }
    out.kind = TestPackage::Kind::File;
    out.path = fromStartFolder(named);
    return out;
}

void TEST_SWITCHES_REMOVE() {
    if (!g_state) return;
    RUN_LOOP_OBSERVER().beforeEvents = nullptr;
    RUN_LOOP_OBSERVER().afterStep = nullptr;
    g_state.reset();
}

}  // namespace tarvo
