// The program as a subprocess on the smoke package, headless (no display),
// with the test switches.
#include "ProgramProcess.h"

#include <sys/stat.h>

#include <csignal>

#include <sstream>

using namespace programtest;

namespace {

class ProgramProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(std::getenv("HOME")) / ("run_" + std::to_string(counter_++));
        fs::create_directories(folder_);
    }
    std::map<std::string, std::string> headless() const {
        return {{"KX_DIALOG_MODE", "headless"}, {"KXRUN_TEST_PACKAGE", kSmoke}, {"KXRUN_HEADLESS", "1"},
                {"KXLOG_TRACE", "1"},           {"KXRUN_TEST_CLOCK", "fake"}};
    }
    fs::path script(const std::string& text) const {
        const fs::path p = folder_ / "script.txt";
        std::ofstream(p) << text;
        return p;
    }
    fs::path pack(const std::string& name, const std::string& manifest) const { return packGame(folder_, name, manifest); }
    // The smoke package with `code` as its room's creation code, packed as
    // NAME.qrb in the test's folder; empty when it could not be made.
    fs::path smokeWithRoomCode(const std::string& name, const std::string& code) const {
        const fs::path source = folder_ / name;
        fs::create_directories(source);
        std::string manifest = readFile(KX_SOURCE_DIR "/runner/program/smoke/manifest.xml");
        const std::string room = "<instance object=\"obj_counter\" x=\"16\" y=\"16\"/>";
        const size_t at = manifest.find(room);
        if (at == std::string::npos) return {};
        manifest.insert(at + room.size(), "\n    <code>" + code + "</code>");
        std::ofstream(source / "manifest.xml") << manifest;
        fs::copy_file(KX_BINARY_DIR "/runner/program/smoke-src/loading.bmp", source / "loading.bmp");
        const fs::path package = folder_ / (name + ".qrb");
        const int status = kxtest::RunCommand({KX_QRBPACK, source.string(), package.string()}, {"/dev/null", ""});
        return status == 0 ? package : fs::path();
    }
    fs::path folder_;
    static inline int counter_ = 0;
};

TEST_F(ProgramProcessTest, StepLimitRunsFromFirstToLastLogLine) {
    auto env = headless();
    env["KXRUN_TEST_STEPS"] = "60";
    const Outcome o = runProgram(env, {}, folder_);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.rfind("Logging filename - ", 0), 0u) << o.out;
    const auto lines = logMessages(o.out);
    ASSERT_GE(lines.size(), 2u) << o.out;
    EXPECT_EQ(lines.front(), "Starting Application IN : Initialization");
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
    EXPECT_EQ(countOf(lines, "Loading Game File : " + kSmoke), 1u) << o.out;
    EXPECT_EQ(countOf(lines, "Test step limit of 60 steps reached"), 1u) << o.out;
    EXPECT_EQ(countOf(lines, "About to call EndGame"), 1u);
    EXPECT_EQ(errorLines(o.out), std::vector<std::string> {});
    // The configuration folder's lines: "configHome = " once from the
    // program's start, the other two from it and again from the sound
    // library's KXSound_SetConfigDir at the start of the main program.
    const std::pair<const char*, size_t> said[] = {{"configHome = ", 1}, {"XDG_CONFIG_HOME=", 2}, {"temp=", 2}};
    for (const auto& [start, times] : said) {
        size_t count = 0;
        std::stringstream err(o.err);
        for (std::string line; std::getline(err, line);) count += line.rfind(start, 0) == 0;
        EXPECT_EQ(count, times) << start << "\n" << o.err;
    }
}

TEST_F(ProgramProcessTest, ScriptedKeyTakesTheRealRoad) {
    // Relative names, as a reviewer types them, from the folder the program starts in.
    fs::copy_file(kSmoke, folder_ / "smoke.qrb");
    script("# a press of A at step 5\n5 keydown a 0 a\n6 keyup a\n");
    auto env = headless();
    env["KXRUN_TEST_PACKAGE"] = "smoke.qrb";
    env["KXRUN_TEST_STEPS"] = "30";
    env["KXRUN_TEST_SCRIPT"] = "script.txt";
    const Outcome o = runProgram(env, {}, folder_);
    EXPECT_EQ(o.status, 0);
    // The key press event's code reads a variable that does not exist; the
    // headless error window answers Abort, which ends the game at once.
    const std::string all = o.out + o.err;
    EXPECT_NE(all.find("of Key Press Event for A-key"), std::string::npos) << all;
    EXPECT_NE(all.find("Unknown variable key_a_was_pressed_here"), std::string::npos) << all;
    EXPECT_EQ(countOf(logMessages(o.out), "Test step limit"), 0u);

    // Without the key nothing goes wrong.
    env.erase("KXRUN_TEST_SCRIPT");
    const Outcome quiet = runProgram(env, {}, folder_);
    EXPECT_EQ((quiet.out + quiet.err).find("key_a_was_pressed_here"), std::string::npos);
}

TEST_F(ProgramProcessTest, QuitEventEndsTheGameBeforeTheStepLimit) {
    auto env = headless();
    env["KXRUN_TEST_STEPS"] = "200";
    env["KXRUN_TEST_SCRIPT"] = script("3 quit\n").string();
    const Outcome o = runProgram(env, {}, folder_);
    EXPECT_EQ(o.status, 0);
    const auto lines = logMessages(o.out);
    EXPECT_EQ(countOf(lines, "Test step limit"), 0u) << o.out;
    EXPECT_EQ(countOf(lines, "About to call EndGame"), 1u) << o.out;
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
}

TEST_F(ProgramProcessTest, BadScriptLineStopsTheRunWithItsNumber) {
    auto env = headless();
    env["KXRUN_TEST_STEPS"] = "5";
    env["KXRUN_TEST_SCRIPT"] = script("1 keydown a\n\n3 keydown nosuchkey\n").string();
    const Outcome o = runProgram(env, {}, folder_);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("line 3: unknown key \"nosuchkey\""), std::string::npos) << o.err;
    const auto lines = logMessages(o.out);
    EXPECT_EQ(countOf(lines, "Test step limit"), 0u);
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
}

// A test script that is not a regular file, or is over its bound, is
// refused at once (never waited on, nor read without end): one clear line,
// the game not run, status 1.
TEST_F(ProgramProcessTest, AScriptThatIsNoRegularFileIsRefusedAtOnce) {
    const fs::path fifo = folder_ / "script.fifo", big = folder_ / "big.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(folder_ / "folder");
    std::ofstream(big).close();
    fs::resize_file(big, (size_t{64} << 20) + 1);  // sparse
    struct Case {
        fs::path path;
        const char* why;
    };
    const Case cases[] = {{fifo, "not a regular file"},
                          {"/dev/zero", "not a regular file"},
                          {folder_ / "folder", "not a regular file"},
                          {big, "larger than 67108864 bytes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        auto env = headless();
        env["KXRUN_TEST_STEPS"] = "5";
        env["KXRUN_TEST_SCRIPT"] = c.path.string();
        // A hang would be ended here, after 30 s, as a failure.
        const Outcome o = runProgram(env, {"-k", "5", "30", kProgram}, folder_, "/usr/bin/timeout");
        EXPECT_EQ(o.status, 1) << o.err;
        const std::string line = "KXRUN_TEST_SCRIPT: cannot be read (" + c.path.string() + ": " + c.why + ")";
        EXPECT_NE(o.err.find(line), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find(line, o.err.find(line) + 1), std::string::npos) << "said twice: " << o.err;
        const auto lines = logMessages(o.out);
        EXPECT_EQ(countOf(lines, "Test step limit"), 0u) << o.out;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
    }
}

TEST_F(ProgramProcessTest, NoPackageAndNoAnswerEndsWithCodeOne) {
    auto env = headless();
    // The bundle is skipped (it holds the demo) and the dialog is cancelled.
    env["KXRUN_TEST_PACKAGE"] = "dialog";
    env["KX_DIALOG_OPEN_FILE"] = "";
    const Outcome o = runProgram(env, {}, folder_);
    EXPECT_EQ(o.status, 1);
    const auto lines = logMessages(o.out);
    EXPECT_EQ(countOf(lines, "Error: Game File does not exist. IN : DoTheWork"), 1u) << o.out;
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
}

// A run that cannot start its game ends with status 1, its error on standard
// error and its log kept (where, the message says); a game that ends as
// games do ends with 0.
TEST_F(ProgramProcessTest, StatusTellsWhetherTheGameCouldStart) {
    const std::string smoke = readFile(kSmoke);
    std::ofstream(folder_ / "damaged.qrb", std::ios::binary) << smoke.substr(0, smoke.size() / 2);
    // A game that ends itself: game_end at its third step.
    const fs::path ending = folder_ / "ending";
    fs::create_directories(ending);
    std::ofstream(ending / "manifest.xml")
        << "<game id=\"7\"><object name=\"o\"><event type=\"create\">n = 0;</event>"
           "<event type=\"step\">n += 1; if (n == 3) game_end();</event></object>"
           "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>"
           "<roomorder><room name=\"r\"/></roomorder></game>";
    const std::string qrbpack = KX_BINARY_DIR "/tools/qrbpack/qrbpack";
    ASSERT_EQ(kxtest::RunCommand({qrbpack, ending.string(), (folder_ / "ending.qrb").string()}), 0);

    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        int status;
        const char* error;  // on standard error and in the kept log
        const char* logged = nullptr;  // in the kept log, when it is not `error`
        bool sdlText = false;  // `error` is followed directly by SDL's own text
    };
    const Case cases[] = {
        // A cancelled open dialog: the player is told no game was chosen;
        // the log keeps the runner's own line.
        {"no package chosen", {{"KXRUN_TEST_PACKAGE", "dialog"}, {"KX_DIALOG_OPEN_FILE", ""}}, 1,
         "Error: no game chosen", "Error: Game File does not exist."},
        {"missing package", {{"KXRUN_TEST_PACKAGE", (folder_ / "none.qrb").string()}}, 1, "none.qrb"},
        {"damaged package", {{"KXRUN_TEST_PACKAGE", (folder_ / "damaged.qrb").string()}}, 1, "game"},
        // The loader's line, with SDL's text straight behind its full stop,
        // after one prefix (it once read "Error: Error: Failed ...").
        {"a display that cannot be opened",
         {{"KXRUN_HEADLESS", ""}, {"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, 1,
         "Error: Failed to initialize SDL.", nullptr, true},
        // No display: the start of SDL's video is told in SDL's own words
        // (its X11 driver's), as the loader's line is.
        {"no display",
         {{"KXRUN_HEADLESS", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, 1,
         "Error: Failed to initialize SDL.", "Unable to Initialise SDL : No available video device", true},
        {"game_end", {{"KXRUN_TEST_PACKAGE", (folder_ / "ending.qrb").string()}, {"KXRUN_TEST_STEPS", "100"}}, 0,
         nullptr},
        {"Esc", {{"KXRUN_TEST_STEPS", "100"}, {"KXRUN_TEST_SCRIPT", script("3 keydown escape\n").string()}}, 0,
         nullptr},
        {"step limit", {{"KXRUN_TEST_STEPS", "5"}}, 0, nullptr},
    };
    const fs::path keptLog = fs::path(std::getenv("XDG_DATA_HOME")) / "Tarvo70_Original" / "Tarvo70_Original.log";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(keptLog);
        auto env = headless();
        for (const auto& [name, value] : c.env) env[name] = value;
        const Outcome o = runProgram(env, {}, folder_);
        EXPECT_EQ(o.status, c.status) << o.err;
        const auto lines = logMessages(o.out);
        ASSERT_FALSE(lines.empty()) << o.out;
        EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
        if (c.status == 0) {
            EXPECT_EQ(countOf(lines, "Test step limit"), std::string(c.name) == "step limit" ? 1u : 0u) << o.out;
            EXPECT_EQ(o.err.find("The log of this run"), std::string::npos) << o.err;
            EXPECT_FALSE(fs::exists(keptLog));
            continue;
        }
        if (c.sdlText) {
            // SDL's text: what the start of SDL's video logged as SDL's error.
            const std::string said = "Unable to Initialise SDL : ";
            std::string sdl;
            for (const std::string& l : lines)
                if (l.starts_with(said)) sdl = l.substr(said.size(), l.rfind(" IN : ") - said.size());
            ASSERT_FALSE(sdl.empty()) << o.out;
            const std::string loader = std::string(c.error) + sdl;
            EXPECT_EQ(countOf(lines, loader + " IN : Tarvo70.LoadGameData"), 1u) << o.out;
            EXPECT_NE(o.err.find("Tarvo70_Original: " + loader + "\n"), std::string::npos) << o.err;
        }
        const std::string where = "The log of this run is kept in " + keptLog.string();
        EXPECT_NE(o.err.find("Tarvo70_Original: "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(where), std::string::npos) << o.err;
        const std::string kept = readFile(keptLog);
        EXPECT_NE(kept.find("*** ERROR ***"), std::string::npos) << kept;
        EXPECT_NE(kept.find(c.logged != nullptr ? c.logged : c.error), std::string::npos) << kept;
        EXPECT_NE(kept.find("Terminating Application"), std::string::npos) << kept;
        const size_t errorLine = o.err.find("Tarvo70_Original: ");
        ASSERT_NE(errorLine, std::string::npos);
        EXPECT_NE(o.err.find(c.error, errorLine), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("Error: Error:"), std::string::npos) << o.err;
        // Said once: without a desktop no dialog repeats it.
        const std::string_view prefix = "Error: ";
        if (std::string_view(c.error).starts_with(prefix)) {
            const std::string reason = std::string(c.error).substr(prefix.size());
            EXPECT_EQ(o.err.find(reason, o.err.find(reason) + 1), std::string::npos) << o.err;
        }
        EXPECT_EQ(o.err.find("[dialog error]"), std::string::npos) << o.err;
    }
}

// Without a sound device the game runs silent and nothing is said of it:
// the library reports no sound-system failure (it only traces one), the
// sound system's own complaints stay off standard error, and the log has no
// line of its own for it.
TEST_F(ProgramProcessTest, NoSoundDeviceRunsSilentlyAndSaysNothing) {
    for (const bool device : {true, false}) {
        SCOPED_TRACE(device ? "null device" : "no device");
        auto env = headless();
        env["KXRUN_TEST_STEPS"] = "5";
        env["ALSOFT_DRIVERS"] = device ? "null" : "no-such-driver";
        const Outcome o = runProgram(env, {}, folder_);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err.find("sound device"), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("AL lib"), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("ALSA lib"), std::string::npos) << o.err;
        const auto lines = logMessages(o.out);
        EXPECT_EQ(countOf(lines, "sound device"), 0u) << o.out;
        EXPECT_EQ(countOf(lines, "Test step limit of 5 steps reached"), 1u) << o.out;
    }
}

// An endless loop in room creation code ends on SIGTERM as a close request
// does: the game ends its normal way, with status 0.
TEST_F(ProgramProcessTest, TerminationSignalEndsAnEndlessLoopInRoomCreationCode) {
    const fs::path package = smokeWithRoomCode("endless", "looped = 0; while (true) { looped += 1 }");
    ASSERT_FALSE(package.empty());

    auto env = headless();
    env["KXRUN_TEST_PACKAGE"] = package.string();
    // The signal comes while the loop runs (the program itself starts in well
    // under a second here); --preserve-status passes the program's own status on.
    const Outcome o = runProgram(env, {"--preserve-status", "-s", "TERM", "3", kProgram}, folder_, "/usr/bin/timeout");
    EXPECT_EQ(o.status, 0) << o.err;
    const auto lines = logMessages(o.out);
    ASSERT_FALSE(lines.empty()) << o.out;
    EXPECT_EQ(countOf(lines, "About to call EndGame"), 1u) << o.out;
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
}

// F1 opens the package's game information with the desktop's opener (a
// recording stand-in here): once per press, the document the package holds.
TEST_F(ProgramProcessTest, ScriptedF1OpensTheGameInformation) {
    const std::string info = "{\\rtf1 How to play: press nothing.}";
    const fs::path package = pack("info", "<game id=\"9\"><options helpkey=\"true\"/>"
                                          "<gameinfo caption=\"About\">" + info + "</gameinfo>"
                                          "<object name=\"o\"/><room name=\"r\" width=\"64\" height=\"64\">"
                                          "<instance object=\"o\" x=\"0\" y=\"0\"/></room>"
                                          "<roomorder><room name=\"r\"/></roomorder></game>");
    const fs::path opener = folder_ / "opener.sh";
    const std::string opened = kxtest::ShellQuoted((folder_ / "opened.txt").string());
    std::ofstream(opener) << "#!/bin/sh\ncat \"$1\" >> " << opened << "\necho >> " << opened << "\n";
    fs::permissions(opener, fs::perms::owner_all);
    auto env = headless();
    env["KXRUN_TEST_PACKAGE"] = package.string();
    env["KXRUN_TEST_STEPS"] = "12";
    env["KX_OPEN_COMMAND"] = opener.string();
    env["KXRUN_TEST_SCRIPT"] = script("3 keydown f1\n4 keyup f1\n7 keydown f1\n8 keyup f1\n").string();
    const Outcome o = runProgram(env, {}, folder_);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(countOf(errorLines(o.out), "Help"), 0u) << o.out;
    EXPECT_EQ(readFile(folder_ / "opened.txt"), "{\\rtf1 How to play: press nothing.}\n"
                                                "{\\rtf1 How to play: press nothing.}\n");
    EXPECT_EQ(countOf(logMessages(o.out), "Test step limit of 12 steps reached"), 1u) << o.out;
}

// An error shown while the game is in full screen switches the window to a
// window first, and it stays one: the game, which ignores the error, reads
// the state before and after (through the debug messages of -KXDebug).
TEST_F(ProgramProcessTest, AnErrorInFullScreenLeavesFullScreen) {
    const fs::path package = pack(
        "fullscreen",
        "<game id=\"11\"><options displayerrors=\"true\"/><object name=\"o\">"
        "<event type=\"create\">n = 0; window_set_fullscreen(true);</event>"
        "<event type=\"step\">n += 1;"
        " if (n == 2) { show_debug_message(\"before \" + string(window_get_fullscreen())); n = no_such_variable; n = 2; }"
        " if (n == 3) show_debug_message(\"after \" + string(window_get_fullscreen()));</event></object>"
        "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>"
        "<roomorder><room name=\"r\"/></roomorder></game>");
    auto env = headless();
    env["KXRUN_TEST_PACKAGE"] = package.string();
    env["KXRUN_TEST_STEPS"] = "6";
    env["KX_DIALOG_ANSWER"] = "1";  // Ignore
    const Outcome o = runProgram(env, {"-KXDebug"}, folder_);
    EXPECT_EQ(o.status, 0) << o.err;
    const auto lines = logMessages(o.out);
    EXPECT_EQ(countOf(lines, "before 1 IN : show_debug_message"), 1u) << o.out;
    EXPECT_NE(o.out.find("Unknown variable no_such_variable"), std::string::npos) << o.out;
    EXPECT_EQ(countOf(lines, "after 0 IN : show_debug_message"), 1u) << o.out;
    EXPECT_EQ(countOf(lines, "Test step limit of 6 steps reached"), 1u) << o.out;
}

// Game code that deletes or frees what is in use at that moment: the time
// line or moment whose code runs, a path being followed, a sprite, font or
// background about to be drawn, the surface that is the drawing target, a
// particle type with live particles and its system, data structures copied
// onto themselves, instances destroyed inside their own with, a room left
// from its own creation code. Each package runs its steps to the step limit
// without an error, and its debug messages say what the code saw afterwards.
TEST_F(ProgramProcessTest, CodeThatDeletesWhatIsInUseRunsOn) {
    struct Case {
        const char* name;
        const char* game;  // the elements of the game, between its options and its end
        std::vector<std::string> messages;  // the debug messages, in order
    };
    const Case cases[] = {
        {"moment-clears-itself",
         "<timeline name=\"tl\"><moment step=\"1\">timeline_moment_clear(timeline_index, 1);"
         " show_debug_message(\"cleared \" + string(timeline_exists(tl)));"
         "<action>show_debug_message(\"second action\");</action></moment>"
         "<moment step=\"2\">show_debug_message(\"next moment\");</moment></timeline>"
         "<object name=\"o\"><event type=\"create\">timeline_index = tl; timeline_speed = 1;</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>",
         {"cleared 1", "second action", "next moment"}},
        {"moment-deletes-its-time-line",
         "<timeline name=\"tl\"><moment step=\"1\">timeline_delete(timeline_index);"
         " show_debug_message(\"deleted \" + string(timeline_exists(tl)));"
         "<action>show_debug_message(\"second action\");</action></moment>"
         "<moment step=\"2\">show_debug_message(\"next moment\");</moment></timeline>"
         "<object name=\"o\"><event type=\"create\">timeline_index = tl; timeline_speed = 1;</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>",
         {"deleted 0", "second action"}},
        {"moment-deletes-a-time-line-made-at-run-time",
         "<object name=\"o\"><event type=\"create\">t = timeline_add();"
         " timeline_moment_add(t, 1, \"timeline_delete(timeline_index); show_debug_message('made ' + "
         "string(timeline_exists(t)))\");"
         " timeline_moment_add(t, 1, \"show_debug_message('second action')\");"
         " timeline_index = t; timeline_speed = 1;</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>",
         {"made 0", "second action"}},
        // Speed 3 runs the moments at steps 0 to 2 in one step; the one at 1
        // deletes the one before it and itself, and the one at step 2 still
        // runs; step 3 waits for the next step.
        {"moments-deleted-while-their-step-runs",
         "<timeline name=\"tl\"><moment step=\"0\">show_debug_message(\"m0\");</moment>"
         "<moment step=\"1\">timeline_moment_clear(timeline_index, 0); timeline_moment_clear(timeline_index, 1);"
         " show_debug_message(\"m1\");</moment><moment step=\"2\">show_debug_message(\"m2\");</moment>"
         "<moment step=\"3\">show_debug_message(\"m3\");</moment></timeline>"
         "<object name=\"o\"><event type=\"create\">timeline_index = tl; timeline_speed = 3;</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>",
         {"m0", "m1", "m2", "m3"}},
        // A moment added before the running one, in the step's range: the
        // running moment does not run again and the next one is not passed over.
        {"moment-added-before-the-running-one",
         "<timeline name=\"tl\"><moment step=\"1\">timeline_moment_add(timeline_index, 0, \"show_debug_message('m0')\");"
         " show_debug_message(\"m1\");</moment><moment step=\"2\">show_debug_message(\"m2\");</moment></timeline>"
         "<object name=\"o\"><event type=\"create\">timeline_index = tl; timeline_speed = 3;</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>",
         {"m1", "m2"}},
        // A moment that gives the instance another time line: the old one's
        // later moments in the step's range do not run; the new one runs on
        // from the position in the next step.
        {"moment-switches-the-time-line",
         "<timeline name=\"tl\"><moment step=\"1\">timeline_index = tl2; show_debug_message(\"m1\");</moment>"
         "<moment step=\"2\">show_debug_message(\"m2\");</moment></timeline>"
         "<timeline name=\"tl2\"><moment step=\"4\">show_debug_message(\"other 4\");</moment></timeline>"
         "<object name=\"o\"><event type=\"create\">timeline_index = tl; timeline_speed = 3;</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>",
         {"m1", "other 4"}},
        {"path-being-followed",
         "<path name=\"p\" closed=\"false\"><point x=\"0\" y=\"0\"/><point x=\"64\" y=\"0\"/></path>"
         "<object name=\"o\"><event type=\"create\">n = 0; path_start(p, 1, 0, 0);</event>"
         "<event type=\"step\">n += 1; if (n == 2) { path_delete(path_index);"
         " show_debug_message(\"path \" + string(path_exists(p))); }"
         " if (n == 4) show_debug_message(\"step 4\");</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>",
         {"path 0", "step 4"}},
        {"sprite-drawn-by-its-instance",
         "<sprite name=\"s\" image=\"img.bmp\"/>"
         "<object name=\"o\" sprite=\"s\"><event type=\"create\">done = false;</event>"
         "<event type=\"draw\">if (!done) { done = true; sprite_delete(sprite_index);"
         " show_debug_message(\"sprite \" + string(sprite_exists(s))); }</event></object>"
         "<object name=\"shown\" sprite=\"s\" depth=\"-10\"/>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/>"
         "<instance object=\"shown\" x=\"8\" y=\"8\"/></room>",
         {"sprite 0"}},
        {"font-set-for-drawing",
         "<font name=\"f\" fontname=\"Plain\" size=\"8\" first=\"32\" last=\"35\" atlas=\"img.bmp\""
         " cellwidth=\"8\" cellheight=\"8\" shift=\"8\"/>"
         "<object name=\"o\"><event type=\"create\">done = false;</event>"
         "<event type=\"draw\">draw_set_font(f); if (!done) { done = true; font_delete(f); draw_text(0, 0, \"!!\");"
         " show_debug_message(\"font \" + string(font_exists(f))); }</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>",
         {"font 0"}},
        {"room-background",
         "<background name=\"bg\" image=\"img.bmp\"/>"
         "<object name=\"o\"><event type=\"create\">n = 0;</event>"
         "<event type=\"step\">n += 1; if (n == 2) { background_delete(bg);"
         " show_debug_message(\"background \" + string(background_exists(bg))); }</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><background index=\"bg\" visible=\"true\"/>"
         "<instance object=\"o\" x=\"0\" y=\"0\"/></room>",
         {"background 0"}},
        {"surface-that-is-the-target",
         "<object name=\"o\"><event type=\"create\">done = false;</event>"
         "<event type=\"draw\">if (!done) { done = true; s = surface_create(8, 8); surface_set_target(s);"
         " surface_free(s); draw_rectangle(0, 0, 4, 4, false); surface_reset_target();"
         " show_debug_message(\"surface \" + string(surface_exists(s))); }</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>",
         {"surface 0"}},
        {"particle-type-and-system",
         "<object name=\"o\"><event type=\"create\">n = 0; ps = part_system_create(); pt = part_type_create();"
         " part_type_life(pt, 5, 5); part_particles_create(ps, 10, 10, pt, 4);</event>"
         "<event type=\"step\">n += 1; if (n == 2) { part_type_destroy(pt);"
         " show_debug_message(\"type \" + string(part_type_exists(pt))); }"
         " if (n == 4) { part_system_destroy(ps); show_debug_message(\"system \" + string(part_system_exists(ps)));"
         " }</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>",
         {"type 0", "system 0"}},
        {"data-structures-copied-onto-themselves",
         "<object name=\"o\"><event type=\"create\">l = ds_list_create(); ds_list_add(l, 1); ds_list_add(l, 2);"
         " ds_list_copy(l, l); m = ds_map_create(); ds_map_add(m, \"a\", 1); ds_map_copy(m, m);"
         " g = ds_grid_create(2, 2); ds_grid_set(g, 1, 1, 5); ds_grid_copy(g, g);"
         " show_debug_message(\"copies \" + string(ds_list_size(l)) + string(ds_map_size(m))"
         " + string(ds_grid_get(g, 1, 1)));</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>",
         {"copies 215"}},
        {"instances-destroyed-in-their-own-with",
         "<object name=\"o\"/>"
         "<object name=\"judge\"><event type=\"create\">with (o) { instance_destroy(); x += 1;"
         " with (o) instance_destroy(); } show_debug_message(\"left \" + string(instance_number(o)));</event></object>"
         "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/>"
         "<instance object=\"o\" x=\"8\" y=\"0\"/><instance object=\"judge\" x=\"0\" y=\"0\"/></room>",
         {"left 0"}},
        {"room-left-from-its-creation-code",
         "<object name=\"o\"/>"
         "<room name=\"r1\" width=\"64\" height=\"64\"><code>room_goto(r2); show_debug_message(\"first room\");</code>"
         "<instance object=\"o\" x=\"0\" y=\"0\"/></room>"
         "<room name=\"r2\" width=\"64\" height=\"64\"><code>show_debug_message(\"room \" + string(room));</code></room>",
         {"first room", "room 1"}},
    };
    // A 16 x 16 white picture (24-bit BMP) for the sprite, font, background and loading image.
    std::string bmp = "BM";
    const auto le = [&bmp](uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) bmp += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    le(54 + 16 * 16 * 3, 4), le(0, 4), le(54, 4), le(40, 4), le(16, 4), le(16, 4), le(1, 2), le(24, 2);
    le(0, 4), le(16 * 16 * 3, 4), le(2835, 4), le(2835, 4), le(0, 4), le(0, 4);
    bmp += std::string(16 * 16 * 3, '\xFF');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = folder_ / (std::string(c.name) + "-src");  // where pack() reads
        fs::create_directories(source);
        std::ofstream(source / "img.bmp", std::ios::binary) << bmp;
        const fs::path package = pack(c.name, std::string("<game id=\"21\"><options displayerrors=\"true\" showprogress=\"false\""
                                                          " loadimage=\"img.bmp\"/>") + c.game + "</game>");
        auto env = headless();
        env["KXRUN_TEST_PACKAGE"] = package.string();
        env["KXRUN_TEST_STEPS"] = "8";
        const Outcome o = runProgram(env, {"-KXDebug"}, folder_);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(errorLines(o.out), std::vector<std::string> {}) << o.out;
        std::vector<std::string> messages;
        const std::string from = " IN : show_debug_message";
        for (const std::string& line : logMessages(o.out))
            if (line.size() > from.size() && line.compare(line.size() - from.size(), from.size(), from) == 0)
                messages.push_back(line.substr(0, line.size() - from.size()));
        EXPECT_EQ(messages, c.messages) << o.out;
        EXPECT_EQ(countOf(logMessages(o.out), "Test step limit of 8 steps reached"), 1u) << o.out;
    }
}

// The game's constants are defined before the scripts are compiled: a
// constant whose value calls a script meets code not compiled, so its value
// is not valid and it is not defined; the script itself runs once compiled.
TEST_F(ProgramProcessTest, AConstantThatCallsAScriptIsDefinedBeforeScriptsCompile) {
    const fs::path package =
        pack("early-script",
             "<game id=\"22\"><options displayerrors=\"true\" showprogress=\"false\">"
             "<constant name=\"k\" value=\"scr_five()\"/></options>"
             "<script name=\"scr_five\">return 5;</script>"
             "<object name=\"o\"><event type=\"create\">show_debug_message(\"five \" + string(scr_five()));"
             "</event></object>"
             "<room name=\"r\" width=\"64\" height=\"64\"><instance object=\"o\" x=\"0\" y=\"0\"/></room></game>");
    auto env = headless();
    env["KXRUN_TEST_PACKAGE"] = package.string();
    env["KXRUN_TEST_STEPS"] = "3";
    const Outcome o = runProgram(env, {"-KXDebug"}, folder_);
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string all = o.out + o.err;
    EXPECT_NE(all.find("Internal Error: Executing non-compiled code."), std::string::npos) << all;
    EXPECT_NE(all.find("Value for constant k  is not valid."), std::string::npos) << all;
    EXPECT_EQ(countOf(logMessages(o.out), "five 5 IN : show_debug_message"), 1u) << o.out;
}

// SIGTERM while game code waits on a file (a FIFO without a writer, in its
// open) ends the program at once, by the signal: the wait would never end.
TEST_F(ProgramProcessTest, TerminationSignalEndsAWaitOnAFifo) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer runs a handler only once the call the signal came in
    // has returned (or in a call it knows to block, such as read); open is
    // not one, and the handler's SA_RESTART restarts it: a wait on a FIFO
    // never ends there (docs/testing.md).
    GTEST_SKIP() << "ThreadSanitizer holds the signal back until the open returns";
#endif
    const fs::path fifo = folder_ / "wait.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path package = smokeWithRoomCode("waiting", "h = file_text_open_read('" + fifo.string() + "')");
    ASSERT_FALSE(package.empty());

    auto env = headless();
    env["KXRUN_TEST_PACKAGE"] = package.string();
    // SIGTERM after 3 s; a program that goes on waiting is killed 10 s later.
    const Outcome o =
        runProgram(env, {"--preserve-status", "-k", "10", "-s", "TERM", "3", kProgram}, folder_, "/usr/bin/timeout");
    EXPECT_EQ(o.status, 128 + SIGTERM) << o.err;
    EXPECT_NE(o.err.find("ended by a signal while waiting on a file"), std::string::npos) << o.err;
}

}  // namespace
