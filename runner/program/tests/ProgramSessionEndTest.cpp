// The runner as the desktop ends it: the X display it runs on ends under it
// (a server of the test's own, stopped), and the signals of a logout, a
// closed terminal or Ctrl-C. Each ends the game as the window's close button
// does: the close event and the game end event run whole, and the program
// ends by itself within a few seconds, with status 0.
#include "ProgramProcess.h"

#include <fcntl.h>
#include <poll.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <regex>
#include <thread>

using namespace programtest;

namespace {

using Clock = std::chrono::steady_clock;
// How long the program may take to end once its display or a signal asked.
constexpr auto kEndBound = std::chrono::seconds(10);

// An X server of the test's own, on a display number it picks itself; End
// stops it as a session's end does.
class OwnDisplay {
public:
    OwnDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            ::dup2(fds[1], 3);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The number comes once the server takes connections.
        std::string number;
        pollfd ready {fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, 60000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~OwnDisplay() { End(); }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
    const std::string& Name() const { return name_; }
    void End() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// A game to end: where it comes from, what says it runs, and what its close
// and game end events leave.
struct Game {
    std::string package;  // empty: the bundle's, the demo
    std::string script;   // test script lines
    std::string running;  // a file the game writes once it runs
    std::vector<std::pair<std::string, std::string>> written;  // file, its text (a pattern)
    // The desktop dialog the game shows (its title): the run waits until it
    // is up on the display, and a little more, for the dialog then waits on
    // the player. While the toolkit makes it (and while it starts, the first
    // time), a lost display ends the program at once instead.
    std::string dialog;
};

// The close event and the game end event each write a file in several
// calls: a request that still stopped game code would leave them empty or
// missing.
const std::string kEnds =
    "<event type=\"other\" number=\"30\">f = file_text_open_write(\"close.txt\"); file_text_write_string(f, "
    "\"close\"); file_text_write_string(f, \" whole\"); file_text_close(f);</event>"
    "<event type=\"other\" number=\"3\">f = file_text_open_write(\"end.txt\"); file_text_write_string(f, \"end\"); "
    "file_text_write_string(f, \" whole\"); file_text_close(f);</event>";
const std::string kRunning = "f = file_text_open_write(\"running.txt\"); file_text_close(f); ";

std::string manifest(const std::string& options, const std::string& create, const std::string& roomCode = "") {
    return "<game id=\"31\">" + options + "<object name=\"o\"><event type=\"create\">" + create + "</event>" +
           kEnds + "</object><room name=\"r\" width=\"320\" height=\"240\"><instance object=\"o\" x=\"0\" y=\"0\"/>" +
           (roomCode.empty() ? "" : "<code>" + roomCode + "</code>") +
           "</room><roomorder><room name=\"r\"/></roomorder></game>";
}

class ProgramSessionEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(std::getenv("HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder_);
    }

    fs::path pack(const std::string& name, const std::string& text) const { return packGame(folder_, name, text); }

    // The demo: Enter starts it, F5 in the play room writes demo_save.txt;
    // its game end writes the state line into demo_end.txt.
    static Game demo() {
        return {"", "5 keydown return\n6 keyup return\n10 keydown f5\n11 keyup f5\n", "demo_save.txt",
                {{"demo_end.txt", "-?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+\n"}},
                ""};
    }
    // A message box drawn in the game's window, waiting for the player.
    Game messageBox() {
        return {pack("box", manifest("", kRunning + "show_message(\"The display goes while this box waits.\")"))
                    .string(),
                "", "running.txt", {{"close.txt", "close whole"}, {"end.txt", "end whole"}}, ""};
    }
    // The error window, one of the desktop's dialogs (GTK), waiting.
    Game errorWindow() {
        return {pack("error", manifest("<options displayerrors=\"true\"/>",
                                       kRunning + "show_error(\"The display goes while this waits.\", false)"))
                    .string(),
                "", "running.txt", {{"close.txt", "close whole"}, {"end.txt", "end whole"}}, "Error Messages"};
    }
    // Room creation code in an endless loop.
    Game endlessLoop() {
        return {pack("endless", manifest("", "", kRunning + "while (true) { }")).string(), "", "running.txt",
                {{"close.txt", "close whole"}, {"end.txt", "end whole"}}, ""};
    }

    // The environment of a start of `game` on `display` (empty: headless), in
    // a fresh folder for the run `name` (run_).
    std::map<std::string, std::string> environment(const Game& game, const std::string& display,
                                                   const std::string& name) {
        run_ = folder_ / name;
        fs::remove_all(run_);
        fs::create_directories(run_);
        // Under AddressSanitizer: SDL_Quit unloads the GL driver, whose lasting
        // allocations then match no suppression (as for the window tests).
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::map<std::string, std::string> env = {
            {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"},
            {"KXLOG_TRACE", "1"},
            {"KXRUN_TEST_PACKAGE", game.package},
            {"KXRUN_HEADLESS", display.empty() ? "1" : ""},
            {"DISPLAY", display},
            {"KX_DIALOG_MODE", !game.dialog.empty() && !display.empty() ? "" : "headless"},
            {"LIBGL_ALWAYS_SOFTWARE", "1"},
            {"GALLIUM_DRIVER", "llvmpipe"},
        };
        if (!game.script.empty()) {
            std::ofstream(run_ / "script.txt") << game.script;
            env["KXRUN_TEST_SCRIPT"] = (run_ / "script.txt").string();
        }
        return env;
    }

    // Starts the game in a fresh folder, on `display` (empty: headless), and
    // waits until it runs; -1 when it ended or never got so far.
    pid_t start(const Game& game, const std::string& display, const std::string& name) {
        const auto env = environment(game, display, name);  // run_ first
        const pid_t pid = startProgram(env, {"-KXDir", run_.string()}, run_);
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!fs::exists(run_ / game.running)) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid || Clock::now() > deadline) {
                ADD_FAILURE() << name << ": the game never ran\n" << programOutcome(status, run_).err;
                ::kill(pid, SIGKILL);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The marker appears at its open: a signal while the program is
        // still inside that open or its close (a wait on a file, which may
        // never end) ends it at once, by design. The game is past both once
        // the program holds the file no more.
        while (holdsFile(pid, run_ / game.running) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!game.dialog.empty() && !display.empty()) {
            const std::vector<std::string> shown = {"xwininfo", "-display", display, "-name", game.dialog};
            while (kxtest::RunCommand(shown, {"/dev/null", kxtest::kToOutput}) != 0) {
                if (Clock::now() > deadline) {
                    ADD_FAILURE() << name << ": the dialog never came";
                    ::kill(pid, SIGKILL);
                    return -1;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return pid;
    }

    // True while one of the process's descriptors is open on `file`.
    static bool holdsFile(pid_t pid, const fs::path& file) {
        std::error_code error;
        const fs::path wanted = fs::weakly_canonical(file, error);
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            std::error_code linkError;
            if (fs::read_symlink(fd.path(), linkError) == wanted) return true;
        }
        return false;
    }

    // Waits for the program's end, at most kEndBound from now; a program
    // still running then is killed (status 1000 + SIGKILL).
    Outcome finish(pid_t pid, const std::string& name) {
        const auto deadline = Clock::now() + kEndBound;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) != pid) {
            if (Clock::now() > deadline) {
                ADD_FAILURE() << name << ": still running " << kEndBound.count() << " s after the end was asked";
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return programOutcome(status, run_);
    }

    // What a game ended as on the close button leaves: status 0 (no signal,
    // no abort), the close and game end events' files whole, the log to its
    // last line.
    void expectEndedAsClosed(const Outcome& o, const Game& game) const {
        EXPECT_EQ(o.status, 0) << o.err;
        for (const auto& [file, text] : game.written) {
            const std::string content = readFile(run_ / file);
            EXPECT_TRUE(std::regex_match(content, std::regex(text))) << file << ": \"" << content << "\"";
        }
        const auto lines = logMessages(o.out);
        ASSERT_FALSE(lines.empty()) << o.err;
        EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
    }

    fs::path folder_, run_;
};

// The server stopped under the game, five times on each: the demo in its
// play room, a message box drawn in the window, and the desktop's error
// window. Xlib's own end of the process died on a corrupted heap in most
// such runs (status 134 or 139) or ended it with status 1, its game end
// skipped.
TEST_F(ProgramSessionEndTest, TheDisplayEndingUnderTheGameEndsItAsTheCloseButtonDoes) {
    const std::pair<const char*, Game> games[] = {
        {"demo", demo()}, {"message box", messageBox()}, {"error window", errorWindow()}};
    for (const auto& [kind, game] : games) {
        for (int run = 1; run <= 5; ++run) {
            const std::string name = std::string(kind) + " " + std::to_string(run);
            SCOPED_TRACE(name);
            OwnDisplay display;
            ASSERT_FALSE(display.Name().empty()) << "no X server";
            const pid_t pid = start(game, display.Name(), name);
            if (pid < 0) continue;
            display.End();
            const Outcome o = finish(pid, name);
            expectEndedAsClosed(o, game);
            EXPECT_NE(o.err.find("The display " + display.Name() +
                                 " was lost; the game ends as when its window is closed."),
                      std::string::npos)
                << o.err;
        }
    }
}

// The display ended while the window and its video mode are made (the
// program waits before the mode until its X server is gone, a test switch),
// a few starts: the program ends at once with status 0 and the loss said,
// as at a later moment before the game runs, never by a crash in SDL or the
// GL driver (XStoreColors under the mode's making died by SIGSEGV).
TEST_F(ProgramSessionEndTest, TheDisplayEndingWhileTheWindowIsMadeEndsTheProgram) {
    for (int run = 1; run <= 3; ++run) {
        const std::string name = "making " + std::to_string(run);
        SCOPED_TRACE(name);
        OwnDisplay display;
        ASSERT_FALSE(display.Name().empty()) << "no X server";
        auto env = environment(demo(), display.Name(), name);
        env["KX_TEST_DISPLAY_END_BEFORE"] = "video mode";
        const pid_t pid = startProgram(env, {"-KXDir", run_.string()}, run_);
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        int status = 0;
        while (readFile(run_ / "stderr.txt").find("Waiting before the video mode for the display to end\n") ==
               std::string::npos) {
            if (::waitpid(pid, &status, WNOHANG) == pid || Clock::now() > deadline) {
                ADD_FAILURE() << "never came to the video mode\n" << programOutcome(status, run_).err;
                ::kill(pid, SIGKILL);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        display.End();
        const Outcome o = finish(pid, name);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.err.find("The display " + display.Name() + " was lost; the game ends as when its window is closed."),
                  std::string::npos)
            << o.err;
    }
}

// SIGINT, SIGTERM and SIGHUP end the game as the close button does, with a
// display or without, while the game waits on the player or loops without
// end, and after the display is gone.
TEST_F(ProgramSessionEndTest, TerminationSignalsEndTheGameAsTheCloseButtonDoes) {
    struct Case {
        const char* name;
        Game game;
        bool display;
        bool displayEndsFirst;
        int signal;
        const char* logged;  // the run loop's line for the request (null: not checked)
    };
    const Case cases[] = {
        {"Ctrl-C on the demo, headless", demo(), false, false, SIGINT,
         "The game ends as on a close request (SIGINT) IN : MainLoop"},
        {"a closed terminal, code in an endless loop", endlessLoop(), false, false, SIGHUP,
         "The game ends as on a close request (SIGHUP) IN : MainLoop"},
        {"a logout while a message box waits", messageBox(), true, false, SIGTERM,
         "The game ends as on a close request (SIGTERM) IN : MainLoop"},
        {"a closed terminal while the error window waits", errorWindow(), true, false, SIGHUP,
         "The game ends as on a close request (SIGHUP) IN : MainLoop"},
        {"SIGTERM once the display is gone", messageBox(), true, true, SIGTERM, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<OwnDisplay> display;
        if (c.display) {
            display.emplace();
            ASSERT_FALSE(display->Name().empty()) << "no X server";
        }
        const pid_t pid = start(c.game, display ? display->Name() : std::string(), c.name);
        if (pid < 0) continue;
        if (c.displayEndsFirst) display->End();
        ::kill(pid, c.signal);
        const Outcome o = finish(pid, c.name);
        expectEndedAsClosed(o, c.game);
        if (c.logged != nullptr) {
            EXPECT_EQ(countOf(logMessages(o.out), c.logged), 1u) << o.out;
        }
    }
}

}  // namespace
