/*
 * Runs the preparation steps of a loaded game from one table, in table order, reporting progress
 * before each and stopping at the first failure that has an error text. The order carries
 * dependencies: extension packages and constants come before the scripts and actions that may name
 * them. Steps whose hook or callback is not installed count as successful, which lets a headless
 * tool use the same table.
 */
#include "run/GamePrepare.h"

#include "core/RunnerLog.h"
#include "lang/Constants.h"
#include "resources/DataFile.h"
#include "run/GameCode.h"
#include "run/RunHooks.h"

namespace tarvo {

namespace {

// One row of the table. A null error marks a step whose result cannot end the preparation.
struct Step {
    int32_t percent;
    const char* text;
    std::function<bool()> run;
    const char* error;
};

}  // namespace

bool GAME_PREPARE(const GamePrepareSteps& steps) {
    // The texts are the ones the log has always shown, misspelling included.
    const Step table[] = {
        {50, "Extracting included files", DATAFILE_PREPARE, "Failed to extract the included files."},
        {54, "Preparing extension pacakges",
         [] { return !RUN_HOOKS().extensionPrepare || RUN_HOOKS().extensionPrepare(); },
         "Failed to prepare extension packages."},
        {56, "Preparing constants", [] { return CODE_CONSTANT_PREPARE(); }, "Failed to define the constants."},
        {58, "Compiling scripts", SCRIPT_PREPARE, "Failed to compile the scripts."},
        {70, "Compiling time line actions", TIMELINE_PREPARE, "Failed to compile the actions in the time lines."},
        {72, "Compiling object actions", OBJECT_PREPARE, "Failed to compile the actions in the objects."},
        {80, "Preparing sounds",
         [&steps] {
             // Comes first so that whatever the caller starts here is running when the sound hook
             // prepares the sounds.
             if (steps.soundStart) steps.soundStart();
             return !RUN_HOOKS().soundPrepare || RUN_HOOKS().soundPrepare();
         },
         "Failed to prepare the sounds."},
        {90, "Preparing graphics", [&steps] { return !steps.graphics || steps.graphics(); },
         "Failed to prepare the graphics."},
        {95, "Initialise Input",
         [&steps] {
             if (steps.input) steps.input();
             return true;
         },
         nullptr},
    };
    for (const Step& s : table) {
        if (steps.progress) steps.progress(s.percent, s.text);
        // The step runs before its error text is looked at, so a step without one is still carried
        // out.
        if (!s.run() && s.error != nullptr) {
            LOG_ERROR(s.error, "PrepareGame");
            return false;
        }
    }
    return true;
}

}  // namespace tarvo
