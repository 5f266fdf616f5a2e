#include "program/Program.h"

#include "SoundHelpers.h"
#include "TarvoSound.h"
#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "core/RunnerLog.h"
#include "core/Support.h"
#include "functions/FileSystem.h"
#include "functions/FunctionFile.h"
#include "functions/Registration.h"
#include "gl/DisplayLoss.h"
#include "gl/GlGraphics.h"
#include "gl/GraphicsFactory.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/BundlePaths.h"
#include "kxplat/Dialogs.h"
#include "kxplat/EndRequests.h"
#include "kxplat/UserPaths.h"
#include "lang/Errors.h"
#include "lang/Zdr.h"
#include "run/GameModelUnit.h"
#include "program/ProgramUnits.h"
#include "program/TestSwitches.h"
#include "sound/SoundUnit.h"
#include "sound/TarvoSoundBinding.h"
#include "run/ExtensionCalls.h"
#include "world/Loader.h"
#include "resources/Particle.h"
#include "run/ParticleUnit.h"
#include "run/RoomDraw.h"

#include <SDL.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include "kxplat/QuotedInput.h"

namespace tarvo {

namespace {

const char* const kDoTheWork = "DoTheWork";

// The language, game model and function tables are process-wide and keep
// what was registered; a second start in the same process (tests) only
// records its place in the order.
void startOnce(bool& started, void (*start)()) {
    if (started) return;
    started = true;
    start();
}

std::string absolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
    return std::string(buffer) + "/" + path;
}

// A folder that cannot be entered leaves the current folder as it is, and
// nothing is said.
void changeFolder(const std::string& folder) { (void)::chdir(folder.c_str()); }

void reportUnexpected(const std::exception& e) {
    LOG_ERROR(std::string("Unexpected error occured when running the game. Error : ") + e.what(), kDoTheWork);
}

// The package read; an exception of no standard kind means damaged data, a
// standard one is reported as unexpected (as anywhere in the run).
bool loadGame(const std::string& package) {
    try {
        return TARVO70_LOADGAME(package);
    } catch (const std::exception& e) {
        reportUnexpected(e);
    } catch (...) {
        LOG_ERROR("Failed to load the game data. File seems corrupted.", kDoTheWork);
    }
    return false;
}

// A run that ended in an error keeps its log: the log unit's end copies it
// out of the temporary folder (which goes next) and notes where.
struct KeptLog {
    bool wanted = false;
    std::string path;
};
KeptLog& keptLog() {
    static KeptLog kept;
    return kept;
}

// The program's own folder in the user library (its settings live there too).
std::string keepLog(const std::string& logPath) {
    const std::string executable = kxplat::ExecutablePath();
    const std::string folder = kxplat::BundleConfigFolder(tarvosound::ProgramIdentifier(executable));
    if (folder.empty() || logPath.empty() || !kxplat::EnsureFolder(folder, 0700)) return {};
    std::ifstream in(logPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) return {};
    const std::string kept = folder + "/" + RunnerLog::FileNameFor(executable);
    return kxplat::WriteFileAtomically(kept, text.str()) ? kept : std::string();
}

// What a player is told when the run could not start, in place of the log's
// last error (a cancelled open dialog: "no game chosen"); empty for the
// log's own.
std::string& failedRunReason() {
    static std::string reason;
    return reason;
}

// The end of a run that could not start or broke off: the error on standard
// error, with where the log was kept, and in a window; without a desktop
// (the dialogs' headless form would print it on standard error again) the
// standard error line alone.
void reportFailedRun(const std::string& error) {
    std::string text = error.empty() ? std::string("The game could not be run.") : error;
    text += keptLog().path.empty() ? "\nThe log of this run could not be kept."
                                   : "\nThe log of this run is kept in " + kxplat::QuotedName(keptLog().path);
    std::fprintf(stderr, "%s: %s\n", kxplat::QuotedName(FILENAME_NAME(kxplat::ExecutablePath())).c_str(), text.c_str());
    std::fflush(stderr);
    if (kxplat::DialogsAreHeadless()) return;
    // The dialog's title says "Error" already (its text began "Error: Error: ").
    const std::string_view prefix = "Error: ";
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
    kxplat::ShowMessageDialog("Error", text, kxplat::DialogKind::Error, {"OK"});
}

}  // namespace

void PROGRAM_REFUSE_RUN(const std::string& reason) { failedRunReason() = reason; }

ProgramArguments PROGRAM_ARGUMENTS(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return PROGRAM_ARGUMENTS(args);
}

ProgramArguments PROGRAM_ARGUMENTS(const std::vector<std::string>& args) {
    ProgramArguments out;
    if (args.size() >= 2 && args[1].compare(0, 4, "-psn") == 0) {
        out.args.push_back(args[0]);
        out.finderLaunch = true;
        return out;
    }
    out.args = args;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-KXDir") {
            if (i + 1 < args.size() && !args[i + 1].empty()) out.folders.push_back(args[i + 1]);
        } else if (arg == "-KXDebug") {
            out.debug = true;
        }
    }
    return out;
}

void PROGRAM_SET_ENVIRONMENT() {
    // The same rule as the sound library's KXSound_SetConfigDir, which runs
    // again at the start of the main program.
    const std::string configHome =
        kxplat::BundleConfigFolder(tarvosound::ProgramIdentifier(kxplat::ExecutablePath()));
    const std::string temp = tarvosound::TemporaryFolder(std::getenv("TMPDIR"));
    if (!configHome.empty()) {
        std::fprintf(stderr, "configHome = %s\n", kxplat::QuotedName(configHome).c_str());
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    }
    ::setenv("temp", temp.c_str(), 1);
    ::setenv("tmp", temp.c_str(), 1);
    const char* shown = std::getenv("XDG_CONFIG_HOME");
    std::fprintf(stderr, "XDG_CONFIG_HOME=%s\n", kxplat::QuotedName(shown != nullptr ? shown : "").c_str());
    std::fprintf(stderr, "temp=%s\n", kxplat::QuotedName(temp).c_str());
}

std::vector<std::string>& PROGRAM_UNIT_TRACE() {
    static std::vector<std::string> trace;
    return trace;
}

const std::vector<ProgramUnit>& PROGRAM_UNITS() {
    static bool langStarted = false, modelStarted = false, functionsStarted = false;
    static const std::vector<ProgramUnit> units = {
        {"temporary folder", [] { MAKETEMPDIR(); }, [] { DESTROYTEMPDIR(); }},
        {"log",
         [] {
             const std::string& folder = FILE_TEMPDIR();
             const std::string name = RunnerLog::FileNameFor(kxplat::ExecutablePath());
             RunnerLog::Instance().Open(folder.empty() ? name : folder + "/" + name);
             kxplat::SetDialogLogSink([](const std::string& text) { LOG_STATUS(text, "Dialog"); });
         },
         [] {
             kxplat::SetDialogLogSink(nullptr);
             const bool open = RunnerLog::Instance().IsOpen();
             RunnerLog::Instance().Close();
             if (open && keptLog().wanted) keptLog().path = keepLog(RunnerLog::Instance().Path());
         }},
        {"sound",
         [] {
             // The runner's sounds play through the support library.
             SOUND_USE_TARVOSOUND();
             SOUND_UNIT_START();
         },
         SOUND_UNIT_END},
        {"language", [] { startOnce(langStarted, LANG_UNIT_START); }, nullptr},
        {"game model",
         [] {
             startOnce(modelStarted, GAME_MODEL_UNIT_START);
             GAME_INFORMATION_UNIT_START();
         },
         // The run state's end: the loading screen's surfaces, if present.
         FreeLoadingSurfaces},
        {"room drawing", ROOM_DRAW_UNIT_START, nullptr},
        {"particles", PARTICLE_UNIT_START, nullptr},
        {"extensions", EXTENSION_UNIT_START, EXTENSION_UNIT_FINISH},
        {"function libraries", [] { startOnce(functionsStarted, REGISTER_RUNNER_FUNCTIONS); },
         [] { FILE_FUNCTIONS_FINISH(); }},
        {"built-in variables", PROGRAM_BUILTIN_VARIABLES_START, nullptr},
        {"input", PROGRAM_INPUT_START, PROGRAM_INPUT_END},
    };
    return units;
}

void PROGRAM_UNITS_START() {
    for (const ProgramUnit& unit : PROGRAM_UNITS()) {
        PROGRAM_UNIT_TRACE().push_back(std::string("start ") + unit.name);
        if (unit.start) unit.start();
    }
}

void PROGRAM_UNITS_END() {
    const std::vector<ProgramUnit>& units = PROGRAM_UNITS();
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        PROGRAM_UNIT_TRACE().push_back(std::string("end ") + it->name);
        if (it->end) it->end();
    }
}

std::function<void()>& PROGRAM_RUN_HOOK() {
    static std::function<void()> hook = PROGRAM_RUN_GAME;
    return hook;
}

std::string PROGRAM_FIRST_PACKAGE(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return {};
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".qrb") == 0) names.push_back(name);
    }
    ::closedir(dir);
    if (names.empty()) return {};
    // Several packages: the first by name in byte order, whatever order the
    // file system lists them in.
    return *std::min_element(names.begin(), names.end());
}

std::string PROGRAM_FIND_PACKAGE() {
    // Tests of the program name their own package: the bundle holds the demo.
    const TestPackage test = TEST_SWITCHES_PACKAGE();
    if (test.kind == TestPackage::Kind::File) return absolutePath(test.path);
    if (test.kind == TestPackage::Kind::None) {
        const std::string resources = FILENAME_PATH(FILE_GETEMBEDDEDRESOURCE("0.bmp"));
        const std::string bundled = PROGRAM_FIRST_PACKAGE(resources);
        if (!bundled.empty()) return FILE_GETEMBEDDEDRESOURCE(bundled);
    }

    std::string chosen = kxplat::ShowOpenFileDialog("Open", "Ludomat Game Files|*.qrb");
    if (chosen.empty()) return {};
    // The current folder changes before the package is read: a relative
    // answer (the headless dialog's) is taken from where the program started.
    chosen = absolutePath(chosen);
    if (FILENAME_EXT(chosen) == ".app") {
        const std::string inner = chosen + "/Contents/Resources/";
        const std::string entry = PROGRAM_FIRST_PACKAGE(inner);
        if (!entry.empty()) chosen = inner + entry;
    }
    return chosen;
}

bool DOTHEWORK(const std::vector<std::string>& args) { return DOTHEWORK(PROGRAM_ARGUMENTS(args)); }

bool DOTHEWORK(const ProgramArguments& arguments) {
    try {
        const std::string package = PROGRAM_FIND_PACKAGE();
        if (package.empty()) {
            LOG_ERROR("Error: Game File does not exist.", kDoTheWork);
            failedRunReason() = "Error: no game chosen";
            return false;
        }
        // The current folder is the executable's folder (where saved games
        // and screenshots go), unless -KXDir names another.
        changeFolder(kxplat::ExecutableFolder());
        for (const std::string& folder : arguments.folders) changeFolder(folder);

        if (!loadGame(package)) return false;
        if (!PREPAREGAME()) return false;

        const bool showDebug = arguments.debug || DEBUGMODE;
        if (RUN_HOOKS().debugForm) RUN_HOOKS().debugForm(showDebug);

        LOG_STATUS("About to call Run_Start", kDoTheWork);
        failedRunReason().clear();
        if (PROGRAM_RUN_HOOK()) PROGRAM_RUN_HOOK()();
        LOG_STATUS("About to call EndGame", kDoTheWork);
        TARVO70_ENDGAME();
        return failedRunReason().empty();
    } catch (const std::exception& e) {
        reportUnexpected(e);
        return false;
    }
}

int MAINPROGRAM(const std::vector<std::string>& args) { return MAINPROGRAM(PROGRAM_ARGUMENTS(args)); }

int MAINPROGRAM(const ProgramArguments& arguments) {
    FILE_SET_PARAMETERS(arguments.args);
    PROGRAM_UNITS_START();
    KXSound_SetConfigDir();
    keptLog() = KeptLog {};
    failedRunReason().clear();
    const bool ran = DOTHEWORK(arguments);
    keptLog().wanted = !ran;
    const std::string error =
        ran ? std::string() : !failedRunReason().empty() ? failedRunReason() : RunnerLog::Instance().LastError();
    PROGRAM_UNITS_END();
    if (ran) return 0;
    reportFailedRun(error);
    return 1;
}

void PROGRAM_USE_SDL_TICKS() { TIMING_SET_MILLISECOND_SOURCE(SDL_GetTicks); }

namespace {

// Says on standard error, as Xlib said it, and in the log that the display
// is gone. The desktop toolkit cannot go on when that happens while it
// works on a dialog (and the game waits on the dialog): the program then
// ends here, at once (no exit handlers run beside the threads still live),
// status 1.
void reportDisplayLost(const char* name) {
    const std::string display = kxplat::QuotedName(name != nullptr ? name : "");
    const bool atOnce = kxplat::DesktopToolkitAtWork();
    const std::string line =
        atOnce ? "The display " + display +
                     " was lost while a dialog was being made or closed; the game ends at once, without its end."
               : "The display " + display + " was lost; the game ends as when its window is closed.";
    std::fprintf(stderr, "%s: %s\n", kxplat::QuotedName(FILENAME_NAME(kxplat::ExecutablePath())).c_str(),
                 line.c_str());
    std::fflush(stderr);
    RunnerLog::Instance().Write(atOnce ? LogLevel::Error : LogLevel::Warning, line, "DisplayLost");
    if (atOnce) ::_exit(1);
}

// The display under the window ended: the game ends as on a close request.
// A desktop dialog that waits is left at once (its toolkit cannot go on):
// it answers as closed.
void onDisplayLost(const char* name) {
    kxplat::NoteDesktopDisplayLost();
    reportDisplayLost(name);
    REQUEST_TERMINATION();
    kxplat::LeaveWaitingDialog();
}

}  // namespace

int PROGRAM_MAIN(int argc, const char* const* argv) {
    // From the start a signal ends the run as a close request does (the game
    // ends once it runs), and nothing waits on a dialog once it came.
    INSTALL_TERMINATION_SIGNALS();
    // A write to a connection whose other end is gone (the display's, once
    // its server ended, or a reader of the output) fails with EPIPE, and one
    // past the file size limit with EFBIG, instead of ending the process.
    kxplat::KeepFailedWritesFromEndingTheRun();
    kxplat::SetDisplayLossHandler(onDisplayLost);
    kxplat::SetDesktopDisplayHook(kxplat::WatchDisplayConnection);
    kxplat::SetDialogEndCheck(ENDING_FROM_OUTSIDE);
    PROGRAM_USE_SDL_TICKS();
    const ProgramArguments arguments = PROGRAM_ARGUMENTS(argc, argv);
    TEST_SWITCHES_NOTE_START_FOLDER();
    PROGRAM_SET_ENVIRONMENT();
    std::unique_ptr<GraphicsLayer> layer = MakeGraphicsLayer(false);
    SetGraphicsLayer(layer.get());
    const int status = MAINPROGRAM(arguments);
    SetGraphicsLayer(nullptr);
    return status;
}

}  // namespace tarvo
