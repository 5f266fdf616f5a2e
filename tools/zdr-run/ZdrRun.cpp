#include "ZdrRun.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include <kxplat/QuotedInput.h>

#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "core/RunnerLog.h"
#include "core/Support.h"
#include "debug/DebugModel.h"
#include "functions/FunctionFile.h"
#include "functions/Registration.h"
#include "input/Input.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "lang/Errors.h"
#include "lang/Zdr.h"
#include "run/GameCode.h"
#include "run/GameModelUnit.h"
#include "run/GamePrepare.h"
#include "objects/Object.h"
#include "run/RunClock.h"
#include "run/RoomDraw.h"
#include "run/RunLoop.h"
#include "sound/SoundLibrary.h"
#include "sound/SoundUnit.h"
#include "sound/TarvoSoundBinding.h"
#include "variables/BuiltinVariables.h"
#include "run/ExtensionCalls.h"
#include "world/Loader.h"
#include "run/ResourceHooks.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Picture.h"
#include "resources/Script.h"
#include "resources/Sound.h"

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

// A package was loaded: its game runs, started in its first room.
bool g_packageStarted = false;

// The support library's calls as the binding gives them. The audio opens with
// the game's first sound call instead of at the package's start (the unit's
// start only asks for it), so a package whose game makes no sound call never
// loads the audio libraries nor opens a device: most of a short run's start.
// Every call but stopping all sounds opens it first, so each sees the library
// as it would have been; stopping all before any sound was made stops nothing.
KXSOUNDCALLS g_sound{};
bool g_soundWanted = false;
bool g_soundOpen = false;

void openSound() {
    if (g_soundWanted && !g_soundOpen) {
        g_soundOpen = true;
        g_sound.Init();
    }
}

void openSoundOnFirstCall() {
    KXSOUNDCALLS& c = KXSOUND();
    g_sound = c;
    c.Init = [] { g_soundWanted = true; };
    c.Quit = [] {
        if (g_soundOpen) g_sound.Quit();
        g_soundOpen = g_soundWanted = false;
    };
    c.Create = [](const char* path) { return openSound(), g_sound.Create(path); };
    c.Discard = [](int32_t slot) { openSound(), g_sound.Discard(slot); };
    c.Play = [](int32_t slot, int32_t loop) { openSound(), g_sound.Play(slot, loop); };
    c.Stop = [](int32_t slot) { openSound(), g_sound.Stop(slot); };
    c.StopAll = [] {
        if (g_soundOpen || !g_soundWanted) g_sound.StopAll();
    };
    c.IsPlaying = [](int32_t slot) { return openSound(), g_sound.IsPlaying(slot); };
    c.setVolume = [](int32_t slot, int32_t volume) { return openSound(), g_sound.setVolume(slot, volume); };
    c.setPanning = [](int32_t slot, int32_t pan) { return openSound(), g_sound.setPanning(slot, pan); };
    c.setGlobalVolume = [](int32_t volume) { return openSound(), g_sound.setGlobalVolume(volume); };
}

}  // namespace

void PrepareHeadlessRunner() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // The runner's start-up order: language, function libraries, built-in
    // variables, input. Every game option stays at its default.
    LANG_UNIT_START();
    // The sound built-ins reach the real support library; its audio opens
    // with the first sound call (without a package there is none).
    SOUND_USE_TARVOSOUND();
    openSoundOnFirstCall();
    REGISTER_RUNNER_FUNCTIONS();
    VARIABLE_BUILTIN_INIT();
    IO_UNIT_START();
    IO_INIT();
    GAME_MODEL_UNIT_START();
    EXTENSION_UNIT_START();
    // User transition kinds are defined by a function's name, as in the
    // runner (nothing draws them here: there is no window).
    TRANSITION_USER_KINDS_START();
    // show_debug_message: its text and a newline on standard error.
    DEBUG_MESSAGE_FALLBACK() = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
    };
    // A picture file a sprite or background call refuses (the call answers
    // -1 or false): the runner logs why; here, with no log, standard error
    // says it.
    PICTURE_REFUSED_NOTE() = [](const std::string& path, const std::string& reason) {
        std::fprintf(stderr, "zdr-run: %s: %s\n", kxplat::QuotedName(path).c_str(),
                     kxplat::QuotedInput(reason, reason.size()).c_str());
        std::fflush(stderr);
    };
}

RunOutcome RunZdr(const std::string& text, bool expression) {
    PrepareHeadlessRunner();
    // A started game keeps the globals its start code set; without one each
    // run starts from fresh globals.
    if (g_packageStarted)
        RESET_ERROR_STATE();
    else
        LANG_RESET_RUN();
    NEW_ROOM = NEW_ROOM_NONE;  // a room runs: no room change is pending

    // With a package its running room is the current one, and the code runs
    // for the room's first instance (a free instance of object 0 when the
    // room is empty). Without one: a game of one empty object, running a
    // room of its own with one instance of that object, from fresh run-time
    // globals (secure mode as the settings store gave it).
    CINSTANCE freeInstance(0.0, 0.0, kMaxIdOfEmptyGame + 1, 0);
    CINSTANCE* self = &freeInstance;
    if (g_packageStarted && RUN_ROOM != nullptr) {
        SET_CURRENT_INSTANCES(&RUN_ROOM->INSTANCES());
        if (RUN_ROOM->INSTANCECOUNT() > 0) self = RUN_ROOM->GETINSTANCE(0);
    } else if (!g_packageStarted) {
        const bool secure = SECURE_MODE;
        ResetRunGlobals();
        SECURE_MODE = secure;
        IO_CLEAR();
        ARGUMENT = {};
        ARGUMENT_RELATIVE = false;
        NEW_ROOM = NEW_ROOM_NONE;
        OBJECT_INIT();
        OBJECT_ADD();
        RUN_ROOM_RESET();
        ROOM_MAXID = kMaxIdOfEmptyGame;
        RUN_ROOM_LIST.push_back(std::make_unique<CROOM>());
        RUN_ROOM = RUN_ROOM_LIST.back().get();
        self = RUN_ROOM->ADDINSTANCE(0.0, 0.0, 0);
        SET_CURRENT_INSTANCES(&RUN_ROOM->INSTANCES());
        RUN_CLOCK().Init();
    }

    RunOutcome outcome;
    {
        CCODE code(text, expression);
        RVALUE result;
        if (code.COMPILE() && EXECUTEIT(self, self, &code, result)) {
            outcome.exitCode = 0;
            outcome.output = formatValue(result);
        } else {
            outcome.exitCode = 1;
            outcome.output = CODE_ERROR_STRING + "\n";
        }
    }
    SET_CURRENT_INSTANCES(nullptr);
    if (!g_packageStarted) {
        RUN_ROOM_RESET();
        OBJECT_INIT();
    }
    return outcome;
}

// The error lines the runner logged so far, on standard error (the loader
// reports through the log).
void copyLoggedErrors() {
    auto copy = [](std::string text) {
        if (text.find("*** ERROR ***") == std::string::npos) return;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        std::fprintf(stderr, "%s\n", text.c_str());
    };
    const std::string kept = RunnerLog::Instance().Text();
    if (!kept.empty()) {
        for (size_t from = 0; from < kept.size();) {
            const size_t end = kept.find('\n', from);
            const size_t next = end == std::string::npos ? kept.size() : end + 1;
            copy(kept.substr(from, next - from));
            from = next;
        }
        return;
    }
    std::FILE* log = std::fopen(RunnerLog::Instance().Path().c_str(), "rb");
    if (log == nullptr) return;
    char line[4096];
    while (std::fgets(line, sizeof line, log) != nullptr) copy(line);
    std::fclose(log);
}

bool LoadPackage(const std::string& path) {
    PrepareHeadlessRunner();
    GAME_MODEL_UNIT_START();
    g_packageStarted = true;
    // The temporary folder is made when the game first needs it (its help
    // text, included files, extensions and sounds are written there then):
    // a game that needs none makes none. The log is read back only for the
    // errors of a load that fails, so it stays in memory, and only for the
    // load: nothing reads what a long run would pile up there after it.
    MAKETEMPDIR_ON_FIRST_USE();
    const bool logInMemory = !RunnerLog::Instance().IsOpen();
    if (logInMemory) RunnerLog::Instance().OpenInMemory();
    SOUND_UNIT_START();
    // The runner's own preparation (included files, extensions, constants,
    // scripts, time lines, objects, sounds), without its window and input.
    bool loaded = false;
    try {
        loaded = TARVO70_LOADGAME(path) && GAME_PREPARE(GamePrepareSteps {});
    } catch (const std::exception& e) {
        // As in the runner's work routine: an error that escapes the
        // preparation (a script whose text cannot be read) ends the load.
        LOG_ERROR(std::string("Unexpected error occured when running the game. Error : ") + e.what(), "DoTheWork");
    }
    if (!loaded) copyLoggedErrors();
    if (logInMemory) RunnerLog::Instance().Close();
    if (!loaded) return false;
    // The game starts as in the runner: its first room, with the instances'
    // creation codes, create events, game start and room start events.
    NEW_ROOM = NEW_ROOM_NONE;
    STARTGAME();
    return true;
}

void FinishHeadlessRunner() {
    FILE_FUNCTIONS_FINISH();
    EXTENSION_UNIT_FINISH();
    if (g_packageStarted) {
        g_packageStarted = false;
        RUN_RESET();
        RUN_ROOM_RESET();
        CLEAR_LOADED_GAME();
        SOUND_UNIT_END();
        RunnerLog::Instance().Close();
        DESTROYTEMPDIR();
    }
}

}  // namespace zdrrun
