// gamesim: runs a scenario file on the compiled game's test world, headless,
// and prints the trace. See tools/gamesim/README.md for the commands.
//
//   gamesim SCENARIO
//   gamesim --keys FILE [--trace] [SCENARIO]
//                        the scenario (if any) sets the world up, then the
//                        key script (the programs' test-script lines) runs
//                        frame by frame; --trace prints only the frame lines
//                        of the test trace
//   gamesim --bench      times frames of the soak room (878 instances, draws
//                        recorded)
//   gamesim --bench-level  times one level frame (room 131, 200 actors)
//
// Exit status: 0 done, 1 a malformed scenario line (FILE:LINE: message on
// stderr; what ran before it is printed), 2 wrong arguments or an unreadable
// file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "kxtest/TestScript.h"
#include "vgame/TestTrace.h"
#include "vgame/TestWorld.h"

namespace {

bool ToInt(const std::string& text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < -2147483647L || v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}

bool ToReal(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

// The words of a line; a quoted text stays one word with its quotes.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        size_t j = i;
        if (line[i] == '"') {
            j = line.find('"', i + 1);
            j = j == std::string::npos ? line.size() : j + 1;
        } else {
            while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        }
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// "sprite 3", "room 12" and "object 5" are two words: joined back into one
// value from word `from` on.
std::string ValueFrom(const std::vector<std::string>& w, size_t from) {
    std::string v;
    for (size_t k = from; k < w.size(); ++k) v += (k > from ? " " : "") + w[k];
    return v;
}

class Runner {
public:
    Runner(const std::string& file, std::unique_ptr<vgame::TestWorld> world) : file_(file), owned_(std::move(world)) {}

    // One line; false with a message when it is malformed.
    bool Line(const std::vector<std::string>& w, std::string& error) {
        const std::string& c = w[0];
        int a = 0, b = 0;
        double x = 0, y = 0;
        if (c == "room" && w.size() == 2 && ToInt(w[1], a)) {
            if (!world_.EnterRoom(a)) return Fail(error, "no room " + w[1]);
        } else if (c == "create" && w.size() == 5 && ToInt(w[2], a) && ToReal(w[3], x) && ToReal(w[4], y)) {
            if (world_.Create(w[1], a, x, y) == nullptr) return Fail(error, "no object " + w[2]);
        } else if (c == "set" && w.size() >= 4 && ToInt(w[2], a)) {
            if (!world_.SetVariable(w[1], a, ValueFrom(w, 3))) return Fail(error, "cannot set that");
        } else if (c == "global" && w.size() >= 3 && ToInt(w[1], a)) {
            if (!world_.SetGlobal(a, ValueFrom(w, 2))) return Fail(error, "cannot set that");
        } else if (c == "random" && w.size() >= 2) {
            std::vector<double> fractions;
            for (size_t k = 1; k < w.size(); ++k) {
                if (!ToReal(w[k], x) || x < 0 || x >= 1) return Fail(error, "fractions lie in [0, 1)");
                fractions.push_back(x);
            }
            world_.QueueRandom(fractions);
        } else if (c == "key" && w.size() == 3 && ToInt(w[1], a) && (w[2] == "down" || w[2] == "up")) {
            if (w[2] == "down") world_.KeyDown(a);
            else world_.KeyUp(a);
        } else if (c == "press" && w.size() == 2 && ToInt(w[1], a)) {
            world_.Press(a);
        } else if (c == "mouse" && w.size() == 3 && ToReal(w[1], x) && ToReal(w[2], y)) {
            world_.Mouse(x, y);
        } else if (c == "button" && w.size() == 3 && ToInt(w[1], a) && (w[2] == "down" || w[2] == "up")) {
            world_.Button(a, w[2] == "down");
        } else if (c == "pad" && w.size() == 3 && ToInt(w[1], a) && (w[2] == "down" || w[2] == "up")) {
            world_.Pad(a, w[2] == "down");
        } else if (c == "axis" && w.size() == 3 && ToReal(w[2], x)) {
            if (!world_.Axis(w[1], x)) return Fail(error, "axes are lx, ly, rx, ry, lt, rt");
        } else if (c == "frames" && w.size() == 2 && ToInt(w[1], a) && a >= 0) {
            world_.Frames(a);
        } else if (c == "event" && w.size() == 4 && ToInt(w[2], a) && ToInt(w[3], b)) {
            if (world_.Named(w[1]) == nullptr) return Fail(error, "no instance " + w[1]);
            world_.FireEvent(w[1], a, b);
        } else if (c == "stub" && w.size() >= 4 && w[2] == "returns") {
            if (!world_.StubReturns(w[1], ValueFrom(w, 3))) return Fail(error, "no value script stub " + w[1]);
        } else if (c == "print" && w.size() >= 3) {
            for (size_t k = 2; k < w.size(); ++k) {
                if (!ToInt(w[k], a)) return Fail(error, "slots are numbers");
                if (w[1] == "global") world_.Trace().push_back("global " + w[k] + " = " + world_.ShowGlobal(a));
                else if (world_.Named(w[1]) == nullptr) return Fail(error, "no instance " + w[1]);
                else world_.Trace().push_back("var " + w[1] + " " + w[k] + " = " + world_.ShowVariable(w[1], a));
            }
        } else {
            return Fail(error, "malformed line");
        }
        return true;
    }

    // Plays a key script: the lines of step N act before frame N runs. With
    // `traceOnly` the world's own trace is dropped and the frame lines of the
    // test trace are printed instead.
    bool Keys(const std::vector<kxtest::ScriptLine>& lines, bool traceOnly) {
        int64_t last = 0;
        for (const kxtest::ScriptLine& line : lines) last = line.step > last ? line.step : last;
        vgame::FrameTracer tracer;
        size_t next = 0;
        for (int64_t step = 1; step <= last; ++step) {
            bool quit = false;
            for (; next < lines.size() && lines[next].step == step; ++next) quit |= Apply(lines[next]);
            if (quit) break;
            world_.Frames(1);
            if (!traceOnly) continue;
            world_.Trace().clear();
            std::string traced;
            if (tracer.Trace(world_.FrameCount(), traced)) std::printf("%s\n", traced.c_str());
        }
        if (!traceOnly) Flush();
        std::fflush(stdout);
        return true;
    }

    void Flush() {
        for (const std::string& line : world_.Trace()) std::printf("%s\n", line.c_str());
        world_.Trace().clear();
        std::fflush(stdout);
    }

private:
    // One line of a key script; true for quit. Keys are the game's key
    // codes; mouse buttons 1, 2 and 3 are the left, middle and right.
    bool Apply(const kxtest::ScriptLine& line) {
        switch (line.kind) {
            case kxtest::ScriptLine::Kind::KeyDown:
                world_.KeyDown(line.sym);
                world_.Press(line.sym);
                break;
            case kxtest::ScriptLine::Kind::KeyUp:
                world_.KeyUp(line.sym);
                break;
            case kxtest::ScriptLine::Kind::MouseDown:
            case kxtest::ScriptLine::Kind::MouseUp: {
                static const int kButton[4] = {0, 1, 3, 2};
                world_.Mouse(line.x, line.y);
                const int button = line.button <= 3 ? kButton[line.button] : line.button;
                world_.Button(button, line.kind == kxtest::ScriptLine::Kind::MouseDown);
                break;
            }
            case kxtest::ScriptLine::Kind::Shot:
                world_.Trace().push_back("shot " + line.name);
                break;
            case kxtest::ScriptLine::Kind::Quit:
                return true;
        }
        return false;
    }

    static bool Fail(std::string& error, const std::string& message) {
        error = message;
        return false;
    }
    std::string file_;
    std::unique_ptr<vgame::TestWorld> owned_;
    vgame::TestWorld& world_ = *owned_;
};

}  // namespace

// The game's key codes by name: letters are their capitals, the rest the
// game's virtual keys.
const std::map<std::string, int32_t>& GameKeyNames() {
    static const std::map<std::string, int32_t> names = [] {
        std::map<std::string, int32_t> m = {
            {"backspace", 8}, {"tab", 9},       {"return", 13},  {"enter", 13},   {"escape", 27},
            {"space", 32},    {"pageup", 33},   {"pagedown", 34}, {"end", 35},    {"home", 36},
            {"left", 37},     {"up", 38},       {"right", 39},   {"down", 40},    {"insert", 45},
            {"delete", 46},   {"lshift", 16},   {"rshift", 16},  {"lctrl", 17},   {"rctrl", 17},
            {"lalt", 18},     {"ralt", 18},     {"lmeta", 91},   {"rmeta", 92},
        };
        for (char c = 'a'; c <= 'z'; ++c) m[std::string(1, c)] = c - 'a' + 'A';
        for (int f = 1; f <= 15; ++f) m["f" + std::to_string(f)] = 111 + f;
        return m;
    }();
    return names;
}

bool ReadFile(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

int Bench() {
    vgame::TestWorld world;
    if (!world.EnterSoakRoom(175, 12345u)) return 2;
    unsigned input = 777u;
    for (int i = 0; i < 20; ++i) world.Frames(1);  // warm-up
    constexpr int kFrames = 300;
    double total = 0, best = 1e9;
    for (int i = 0; i < kFrames; ++i) {
        world.RandomInput(input);
        const auto start = std::chrono::steady_clock::now();
        world.Frames(1);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        total += ms;
        best = ms < best ? ms : best;
        world.Trace().clear();
    }
    std::printf("soak room: %d instances, %.3f ms a frame (mean of %d frames), best %.3f ms\n", world.InstanceCount(),
                total / kFrames, kFrames, best);
    return 0;
}

// One level frame: room 131 with the level control, the layer keeper, the
// backdrop, the player and 200 actors, step and draw on the recording back
// end.
int BenchLevel() {
    vgame::TestWorld world;
    if (!world.EnterRoom(131)) return 2;
    world.Create("control", 1, 0, 0);
    world.Create("keeper", 5, 0, 0);
    world.Create("backdrop", 23, 0, 0);
    world.Create("player", 0, 640, 360);
    for (int i = 0; i < 200; ++i) world.Create("actor" + std::to_string(i), 6, 40 + (i % 20) * 60, 40 + (i / 20) * 64);
    for (int i = 0; i < 20; ++i) world.Frames(1);  // warm-up
    world.Trace().clear();
    constexpr int kFrames = 300;
    double total = 0, best = 1e9;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        world.Frames(1);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        total += ms;
        best = ms < best ? ms : best;
        world.Trace().clear();
    }
    std::printf("level frame: %d instances, %.3f ms a frame (mean of %d frames), best %.3f ms\n",
                world.InstanceCount(), total / kFrames, kFrames, best);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--bench") return Bench();
    if (argc == 2 && std::string(argv[1]) == "--bench-level") return BenchLevel();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string pack, keys, scenarioArg;
    bool traceOnly = false, usage = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--pack" && i + 1 < args.size()) pack = args[++i];
        else if (args[i] == "--keys" && i + 1 < args.size()) keys = args[++i];
        else if (args[i] == "--trace") traceOnly = true;
        else if (scenarioArg.empty() && args[i].rfind("--", 0) != 0) scenarioArg = args[i];
        else usage = true;
    }
    if (usage || (scenarioArg.empty() && keys.empty()) || (traceOnly && keys.empty())) {
        std::fprintf(stderr, "usage: gamesim [--pack WAD] [--keys FILE [--trace]] SCENARIO | --bench\n");
        return 2;
    }
    std::vector<kxtest::ScriptLine> keyLines;
    if (!keys.empty()) {
        std::string text, error;
        if (!ReadFile(keys.c_str(), text)) {
            std::fprintf(stderr, "gamesim: %s: cannot be read\n", keys.c_str());
            return 2;
        }
        kxtest::KeySpace space;
        space.names = &GameKeyNames();
        space.lastNumber = 256;
        if (!kxtest::ParseTestScript(text, space, keyLines, error)) {
            std::fprintf(stderr, "gamesim: %s: %s\n", keys.c_str(), error.c_str());
            return 1;
        }
    }
    std::unique_ptr<vgame::TestWorld> world;
    if (!pack.empty()) {
        std::string error;
        world = vgame::TestWorld::OnPack(pack, error);
        if (world == nullptr) {
            std::fprintf(stderr, "gamesim: %s\n", error.c_str());
            return 2;
        }
    } else {
        world = std::make_unique<vgame::TestWorld>();
    }
    const char* scenario = scenarioArg.c_str();
    Runner runner(scenarioArg, std::move(world));
    if (!scenarioArg.empty()) {
        std::ifstream in(scenario);
        if (!in) {
            std::fprintf(stderr, "gamesim: %s: cannot be read\n", scenario);
            return 2;
        }
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            const std::vector<std::string> w = Words(line);
            if (w.empty()) continue;
            std::string error;
            if (!runner.Line(w, error)) {
                runner.Flush();
                std::fprintf(stderr, "gamesim: %s:%d: %s\n", scenario, n, error.c_str());
                return 1;
            }
            if (!traceOnly) runner.Flush();
        }
    }
    if (!keys.empty()) runner.Keys(keyLines, traceOnly);
    return 0;
}
