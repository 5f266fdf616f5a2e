#include "ZdrRun.h"

#include <cstdio>

#include <cstring>
#include <memory>

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "core/Support.h"
#include "functions/FunctionFile.h"
#include "functions/Registration.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "lang/Zdr.h"
#include "objects/GameModelUnit.h"
#include "objects/Object.h"
#include "sound/SoundUnit.h"
#include "sound/TarvoSoundBinding.h"
#include "world/Loader.h"
#include "world/ResourceHooks.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "world/Script.h"
#include "world/Sound.h"

namespace zdrrun {

using namespace tarvo;

namespace {

// The instance ids of a room start after the highest id given so far; an
// empty game has given 100000.
constexpr int32_t kInstanceId = 100001;

std::string formatValue(const RVALUE& v) {
    if (v.kind == VALUE_STRING) return "string " + v.str + "\n";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v.real);
    return std::string("real ") + buffer + "\n";
}

// The running room of a loaded package (none without one).
std::unique_ptr<CROOM> g_room;
bool g_packageStarted = false;

}  // namespace

void PrepareHeadlessRunner() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    LANG_UNIT_START();  // every game option stays at its default
    // The sound built-ins reach the real support library; without a package
    // there is no sound, so its audio context is never opened.
    SOUND_USE_TARVOSOUND();
    REGISTER_RUNNER_FUNCTIONS();
}

RunOutcome RunZdr(const std::string& text, bool expression) {
    PrepareHeadlessRunner();
    LANG_RESET_RUN();

    NEW_ROOM = NEW_ROOM_NONE;  // a room runs: no room change is pending

    CINSTANCE instance(0.0, 0.0, kInstanceId, 0);
    CINSTANCELIST room;
    CINSTANCE* self = &instance;
    if (g_room) {
        SET_CURRENT_INSTANCES(&g_room->INSTANCES());
        if (g_room->INSTANCECOUNT() > 0) self = g_room->GETINSTANCE(0);
    } else {
        room.ADD(&instance);
        SET_CURRENT_INSTANCES(&room);
    }

    RunOutcome outcome;
    CCODE code(text, expression);
    RVALUE result;
    if (code.COMPILE() && EXECUTEIT(self, self, &code, result)) {
        outcome.exitCode = 0;
        outcome.output = formatValue(result);
    } else {
        outcome.exitCode = 1;
        outcome.output = CODE_ERROR_STRING + "\n";
    }
    SET_CURRENT_INSTANCES(nullptr);
    return outcome;
}

// The error lines the runner logged so far, on standard error (the loader
// reports through the log).
void copyLoggedErrors() {
    std::FILE* log = std::fopen(RunnerLog::Instance().Path().c_str(), "rb");
    if (log == nullptr) return;
    char line[4096];
    while (std::fgets(line, sizeof line, log) != nullptr)
        if (std::strstr(line, "*** ERROR ***") != nullptr) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            std::fprintf(stderr, "%s\n", text.c_str());
        }
    std::fclose(log);
}

bool LoadPackage(const std::string& path) {
    PrepareHeadlessRunner();
    GAME_MODEL_UNIT_START();
    CONNECT_RESOURCES_TO_LANGUAGE();
    g_packageStarted = true;
    MAKETEMPDIR();
    if (!RunnerLog::Instance().IsOpen() && !FILE_TEMPDIR().empty())
        RunnerLog::Instance().Open(FILE_TEMPDIR() + "/zdr-run.log", false);
    SOUND_UNIT_START();
    if (!TARVO70_LOADGAME(path) || !SCRIPT_PREPARE() || !OBJECT_PREPARE()) {
        copyLoggedErrors();
        return false;
    }
    SOUND_PREPARE();
    g_room = std::make_unique<CROOM>();
    // The room's instances as stored (the run loop's room start, with the
    // creation codes and create events, is not part of this tool).
    if (const CROOM* first = ROOM_DATA(ROOM_FIRST())) g_room->ASSIGN(*first);
    RUN_ROOM = g_room.get();
    return true;
}

void FinishHeadlessRunner() {
    FILE_FUNCTIONS_FINISH();
    if (g_packageStarted) {
        g_packageStarted = false;
        SET_CURRENT_INSTANCES(nullptr);
        RUN_ROOM = nullptr;
        g_room.reset();
        CLEAR_LOADED_GAME();
        SOUND_UNIT_END();
        RunnerLog::Instance().Close();
        DESTROYTEMPDIR();
    }
}

}  // namespace zdrrun
