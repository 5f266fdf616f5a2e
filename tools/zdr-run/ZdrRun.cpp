#include "ZdrRun.h"

#include <cstdio>
#include <memory>

#include "core/RunGlobals.h"
#include "functions/FunctionFile.h"
#include "functions/Registration.h"
#include "input/Input.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "lang/Zdr.h"
#include "objects/GameModelUnit.h"
#include "objects/Object.h"
#include "run/RunClock.h"
#include "variables/BuiltinVariables.h"
#include "world/Room.h"
#include "world/RunRoom.h"

namespace zdrrun {

using namespace tarvo;

namespace {

// The instance ids of a room start after the highest id given so far; an
// empty game has given 100000, so the one instance is 100001.
constexpr int32_t kMaxIdOfEmptyGame = 100000;

std::string formatValue(const RVALUE& v) {
    if (v.kind == VALUE_STRING) return "string " + v.str + "\n";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v.real);
    return std::string("real ") + buffer + "\n";
}

}  // namespace

void PrepareHeadlessRunner() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // The runner's start-up order: language, function libraries, built-in
    // variables, input. Every game option stays at its default.
    LANG_UNIT_START();
    REGISTER_RUNNER_FUNCTIONS();
    VARIABLE_BUILTIN_INIT();
    IO_UNIT_START();
    IO_INIT();
    GAME_MODEL_UNIT_START();
}

RunOutcome RunZdr(const std::string& text, bool expression) {
    PrepareHeadlessRunner();
    LANG_RESET_RUN();
    // Fresh run-time globals, but secure mode as the settings store gave it.
    const bool secure = SECURE_MODE;
    ResetRunGlobals();
    SECURE_MODE = secure;
    IO_CLEAR();
    ARGUMENT = {};
    ARGUMENT_RELATIVE = false;
    NEW_ROOM = NEW_ROOM_NONE;

    // A game of one empty object and no rooms, running a room of its own
    // with one instance of that object: the room's list is the current one,
    // as while the runner runs a room.
    OBJECT_INIT();
    OBJECT_ADD();
    RUN_ROOM_RESET();
    ROOM_MAXID = kMaxIdOfEmptyGame;
    RUN_ROOM_LIST.push_back(std::make_unique<CROOM>());
    RUN_ROOM = RUN_ROOM_LIST.back().get();
    CINSTANCE* instance = RUN_ROOM->ADDINSTANCE(0.0, 0.0, 0);
    SET_CURRENT_INSTANCES(&RUN_ROOM->INSTANCES());
    RUN_CLOCK().Init();

    RunOutcome outcome;
    {
        CCODE code(text, expression);
        RVALUE result;
        if (code.COMPILE() && EXECUTEIT(instance, instance, &code, result)) {
            outcome.exitCode = 0;
            outcome.output = formatValue(result);
        } else {
            outcome.exitCode = 1;
            outcome.output = CODE_ERROR_STRING + "\n";
        }
    }
    SET_CURRENT_INSTANCES(nullptr);
    RUN_ROOM_RESET();
    OBJECT_INIT();
    return outcome;
}

void FinishHeadlessRunner() { FILE_FUNCTIONS_FINISH(); }

}  // namespace zdrrun
