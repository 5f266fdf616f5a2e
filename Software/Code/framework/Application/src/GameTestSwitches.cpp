/*
 * Turns environment variables into a scripted run of the game. InstallGameTestSwitches reads and
 * checks them, applies the seed, the controller scheme and the video driver, and hands the rest to
 * a main loop observer if some switch needs one. On each turn the observer pushes that frame's
 * scripted input before events are handled, and afterwards takes shots, writes the trace, lets the
 * walker ask for a click and decides whether the run goes on. The trace source, the walker and the
 * frame gate are callbacks in function statics, looked up anew on each turn, so they can be set
 * before or after the install.
 */
#include "velmora/GameTestSwitches.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "Kavex/Core/PResult.h"
#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PFrameClock.h"
#include "Kavex/Framework/PWindow.h"
#include "kxplat/QuotedInput.h"
#include "kxplat/RegularFile.h"
#include "kxplat/UserPaths.h"
#include "velmora/InputManager.h"

namespace {

// Resolves a relative name: "a.txt" in "/work" gives "/work/a.txt". An absolute or empty name
// comes back unchanged, and so does every name when the folder is empty, which leaves it relative
// to the process's current folder.
std::string FromFolder(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/' || folder.empty()) return name;
    return folder + "/" + name;
}

}  // namespace

// Stops at the first bad switch with the message in error. By then out has been reset and may be
// partly filled, so use it only after true. An unset variable and an empty one count the same.
bool ReadGameTestSwitches(const std::function<const char*(const char*)>& lookup, const std::string& folder,
                          GameTestSwitches& out, std::string& error) {
    auto get = [&](const char* name) -> std::string {
        const char* v = lookup(name);
        return v != nullptr ? std::string(v) : std::string();
    };
    out = GameTestSwitches{};
    const std::string script = get("KXGAME_TEST_SCRIPT");
    if (!script.empty()) {
        std::string text, reason;
        const std::string path = FromFolder(folder, script);
        // Never waits on a FIFO, reads regular files only, and within a bound.
        if (!kxplat::ReadRegularFile(path, text, kxplat::kMaxRegularFileBytes, &reason)) {
            error = "KXGAME_TEST_SCRIPT: " + kxplat::QuotedName(script) + ": cannot be read (" + reason + ")";
            return false;
        }
        if (!kxtest::ParseTestScript(text, GameTestKeySpace(), out.script, reason)) {
            error = "KXGAME_TEST_SCRIPT: " + kxplat::QuotedName(script) + ": " + reason;
            return false;
        }
    }
    const std::string frames = get("KXGAME_TEST_FRAMES");
    if (!frames.empty() && (!kxtest::ParseNumber(frames, out.frames) || out.frames < 0)) {
        error = "KXGAME_TEST_FRAMES: \"" + frames + "\" is not a whole number of 0 or more";
        return false;
    }
    const std::string seed = get("KXGAME_TEST_SEED");
    if (!seed.empty()) {
        int64_t n = 0;
        // The upper bound keeps the later cast to unsigned from wrapping: 4294967296 is refused
        // where unsigned has 32 bits, instead of becoming seed 0.
        if (!kxtest::ParseNumber(seed, n) || n < 0 || n > UINT_MAX) {
            error = "KXGAME_TEST_SEED: \"" + seed + "\" is not a whole number of 0 or more";
            return false;
        }
        out.seeded = true;
        out.seed = static_cast<unsigned>(n);
    }
    const std::string clock = get("KXGAME_TEST_CLOCK");
    if (!clock.empty() && clock != "fake") {
        error = "KXGAME_TEST_CLOCK: only \"fake\" is known";
        return false;
    }
    out.fakeClock = clock == "fake";
    const std::string scheme = get("KXGAME_TEST_SCHEME");
    if (!scheme.empty() && scheme != "controller") {
        error = "KXGAME_TEST_SCHEME: only \"controller\" is known";
        return false;
    }
    out.controllerScheme = scheme == "controller";
    const std::string walk = get("KXGAME_TEST_WALK");
    if (!walk.empty() && walk != "1") {
        error = "KXGAME_TEST_WALK: only \"1\" is known";
        return false;
    }
    out.walk = walk == "1";
    // Unlike the walk switch, a value other than "1" is no error here; it just means not headless.
    out.headless = get("KXGAME_HEADLESS") == "1";
    const std::string shots = get("KXGAME_TEST_SHOTS");
    out.shots = FromFolder(folder, shots.empty() ? "." : shots);
    const std::string trace = get("KXGAME_TEST_TRACE");
    if (!trace.empty()) {
        out.trace = FromFolder(folder, trace);
        struct stat st {};
        // A path that doesn't exist yet passes, since opening the trace for writing creates it. An
        // existing folder, FIFO or device is refused here, before the observer opens it; opening a
        // FIFO for writing could block until a reader came.
        if (::stat(out.trace.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            error = "KXGAME_TEST_TRACE: " + kxplat::QuotedName(trace) + ": " + (S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file");
            return false;
        }
    }
    return true;
}

// Queues one script line as SDL events, returning false if SDL reports an error. An event dropped
// by an SDL filter gives 0 from SDL_PushEvent and still counts as success.
bool PushGameTestLine(const kxtest::ScriptLine& line) {
    using Kind = kxtest::ScriptLine::Kind;
    SDL_Event e{};
    switch (line.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp:
            e.type = line.kind == Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = line.kind == Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = static_cast<SDL_Keycode>(line.sym);
            e.key.keysym.scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(line.sym));
            e.key.keysym.mod = static_cast<Uint16>(line.mod);
            break;
        case Kind::MouseDown:
        case Kind::MouseUp: {
            // The pointer is moved to the spot first, so code that follows motion events has the
            // position before the button changes. A mouse line therefore queues two events.
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.x = line.x;
            motion.motion.y = line.y;
            if (SDL_PushEvent(&motion) < 0) return false;
            e.type = line.kind == Kind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.state = line.kind == Kind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.button = static_cast<Uint8>(line.button);
            e.button.clicks = 1;
            e.button.x = line.x;
            e.button.y = line.y;
            break;
        }
        case Kind::Quit:
            e.type = SDL_QUIT;
            break;
        // A shot is no input event; the observer takes it after the frame and never passes it
        // here.
        case Kind::Shot:
            return false;
    }
    return SDL_PushEvent(&e) >= 0;
}

namespace {

// The callback holders are function statics, so they exist from first use whatever the order in
// which other statics are built. Each may be empty and is tested before it is called.
GameTestTraceSource& TraceSource() {
    static GameTestTraceSource source;
    return source;
}

GameTestFrameGate& Gate() {
    static GameTestFrameGate gate;
    return gate;
}

GameTestWalker& Walker() {
    static GameTestWalker walker;
    return walker;
}

// A left click at the middle of the window: pressed and released (the
// window takes one event a turn, so the game sees the press, then the
// release).
void PushClick() {
    for (const kxtest::ScriptLine::Kind kind : {kxtest::ScriptLine::Kind::MouseDown, kxtest::ScriptLine::Kind::MouseUp}) {
        kxtest::ScriptLine line{};
        line.kind = kind;
        line.button = 1;
        // These coordinates are the middle of a window 1280 wide and 720 high.
        line.x = 640;
        line.y = 360;
        if (!PushGameTestLine(line)) PTTYCallback::Printf(PLOG_ERROR, "KXGAME_TEST_WALK: SDL refused an event\n");
    }
}

// The frame clock of KXGAME_TEST_CLOCK=fake: time passes only by what is
// slept, a millisecond for each of the frame limiter's sleeps, so a run's
// frames follow each other at the same times whatever the machine does.
class SleptClock : public PFrameClock {
public:
    double now() override { return m_now.load(); }
    void sleepZero() override {
        double seen = m_now.load();
        // A failed exchange reloads seen with the current time, so the retry adds to the fresh
        // value and sleeps on two threads both count: from 0.0 they end at 0.002.
        while (!m_now.compare_exchange_weak(seen, seen + 0.001)) {
        }
    }

private:
    std::atomic<double> m_now{0.0};
};

class SwitchObserver : public PMainLoopObserver {
public:
    explicit SwitchObserver(GameTestSwitches switches) : m_switches(std::move(switches)) {
        // The frame clock in use becomes this object's own member, so the destructor has to put
        // the previous one back before the member is gone.
        if (m_switches.fakeClock) m_previousClock = SetFrameClock(&m_clock);
        if (!m_switches.trace.empty()) m_trace.reset(std::fopen(m_switches.trace.c_str(), "w"));
    }
    ~SwitchObserver() override {
        if (m_switches.fakeClock) SetFrameClock(m_previousClock);
    }
    bool beforeEvents(int64_t turn) override {
        // The frame this turn runs: the turn itself, or with a gate the next
        // game frame once the game runs (none before).
        int64_t frame = turn;
        if (Gate()) {
            if (m_frame == 0) return true;
            frame = m_frame + 1;
        }
        for (const kxtest::ScriptLine& line : m_switches.script) {
            // With a gate, step 1's lines go with step 2's: the first game
            // frame is known only once it has run.
            const int64_t step = Gate() && line.step == 1 ? 2 : line.step;
            // Shots are left to afterFrame, as the picture of this frame doesn't exist yet.
            if (step != frame || line.kind == kxtest::ScriptLine::Kind::Shot) continue;
            if (!PushGameTestLine(line))
                PTTYCallback::Printf(PLOG_ERROR, "KXGAME_TEST_SCRIPT: step %lld: SDL refused an event\n",
                                     static_cast<long long>(line.step));
        }
        return true;
    }
    bool afterFrame(int64_t turn, PApplication& application) override {
        int64_t frame = turn;
        if (Gate()) {
            // The gate is asked only until it first returns true; from then on m_frame is above 0
            // and each turn counts as a game frame. If it opens on turn 40, that turn is frame 1
            // and turn 41 is frame 2. Until then shots, trace, walker and frame limit are all
            // skipped.
            if (m_frame == 0 && !Gate()()) return true;
            frame = ++m_frame;
        }
        for (const kxtest::ScriptLine& line : m_switches.script) {
            if (line.step != frame || line.kind != kxtest::ScriptLine::Kind::Shot) continue;
            const std::string path = m_switches.shots + "/" + line.name + ".bmp";
            // The folder is made before the screenshot is tried. A failure is logged and the run
            // goes on.
            if (!kxplat::EnsureFolder(m_switches.shots) || application.screenshot(path.c_str()) != PE_NOERROR)
                PTTYCallback::Printf(PLOG_ERROR, "KXGAME_TEST_SHOTS: %s could not be written\n", kxplat::QuotedName(path).c_str());
        }
        std::string traced;
        if (m_trace != nullptr && TraceSource() && TraceSource()(frame, traced)) {
            std::fprintf(m_trace.get(), "%s\n", traced.c_str());
            // Flushed line by line, so the frames traced so far are in the file even if the
            // process dies.
            std::fflush(m_trace.get());
        }
        // The click is queued after this frame's events were handled, so the game meets it on a
        // later turn.
        if (m_switches.walk && Walker() && Walker()(frame)) PushClick();
        // Tested last, so the final frame still gets its shots and trace line. A negative limit
        // means no limit; 0 ends the run at the first frame that reaches this point.
        if (m_switches.frames >= 0 && frame >= m_switches.frames) {
            PTTYCallback::Printf(PLOG_INFO, "KXGAME_TEST_FRAMES: the run ends after frame %lld\n",
                                 static_cast<long long>(frame));
            return false;
        }
        return true;
    }

private:
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    GameTestSwitches m_switches;
    SleptClock m_clock;
    PFrameClock* m_previousClock = nullptr;
    int64_t m_frame = 0;  // game frames run (with a gate)
    std::unique_ptr<std::FILE, CloseFile> m_trace;
};

// Owns the observer, while the main loop is given only a raw pointer to it.
std::unique_ptr<SwitchObserver>& Installed() {
    static std::unique_ptr<SwitchObserver> observer;
    return observer;
}

}  // namespace

void SetGameTestTraceSource(GameTestTraceSource source) { TraceSource() = std::move(source); }

void SetGameTestWalker(GameTestWalker walker) { Walker() = std::move(walker); }

void SetGameTestFrameGate(GameTestFrameGate gate) { Gate() = std::move(gate); }

// Returns false only for a bad switch, which is reported on stderr as well as in the log. With no
// switch that needs the observer it still returns true and installs nothing.
bool InstallGameTestSwitches() {
    char buffer[4096];
    const std::string folder = getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
    GameTestSwitches switches;
    std::string error;
    if (!ReadGameTestSwitches([](const char* name) { return std::getenv(name); }, folder, switches, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        PTTYCallback::Printf(PLOG_ERROR, "%s\n", error.c_str());
        return false;
    }
    // Worked out before switches is moved into the observer. The seed and the controller scheme
    // are absent because they take full effect below without an observer.
    const bool any = !switches.script.empty() || switches.frames >= 0 || switches.fakeClock || switches.headless ||
                     !switches.trace.empty() || switches.walk;
    if (switches.seeded) std::srand(switches.seed);
    InputManager::HoldControllerScheme(switches.controllerScheme);
    // No window on a display: SDL's off-screen driver still renders (through
    // EGL), so the shots hold the picture.
    if (switches.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!any) return true;
    Installed() = std::make_unique<SwitchObserver>(std::move(switches));
    SetMainLoopObserver(Installed().get());
    return true;
}

void RemoveGameTestSwitches() {
    if (Installed() == nullptr) return;
    // The main loop lets go of the pointer before the observer is destroyed; the other way round
    // it would be left dangling. Calling this with nothing installed does nothing.
    SetMainLoopObserver(nullptr);
    Installed().reset();
}
