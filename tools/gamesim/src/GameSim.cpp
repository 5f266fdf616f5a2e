// gamesim: runs a scenario file on the compiled game's test world, headless,
// and prints the trace. See tools/gamesim/README.md for the commands.
//
//   gamesim [--pack WAD] SCENARIO
//   gamesim [--pack WAD] [--content-check] --keys SCRIPT [--trace]
//                        plays a key script on the content pack (the build's
//                        pack unless --pack names one), frame by frame;
//                        --content-check then prints what the content lacked
//                        (vgame/ContentCheck.h), also after --room-tour
//   On a pack the game reads the pack's texts in English; --french takes its
//   French texts, --kit-texts the test kit's "T<id>" (scenarios written on
//   them).
//   gamesim --bench      times frames of the soak room (878 instances, draws
//                        recorded): the room held over 300 frames, then its
//                        first frames after entry, the room built afresh
//   gamesim --bench-level  times one level frame (room 131, 200 actors)
//   gamesim [--pack WAD] --bench-room N
//                        times frames of room N as the runtime enters it, on
//                        the build's pack unless --pack names one
//   gamesim [--pack WAD] [--content-check] --room-tour [--seed N]
//                        enters every room once, 120 frames of seeded random
//                        input in each (vgame/RoomTour.h), on the build's pack
//                        unless --pack names one
//
// Exit status: 0 done, 1 a malformed scenario line (FILE:LINE: message on
// stderr; what ran before it is printed), 2 wrong arguments or an unreadable
// file.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "vgame/FrameTrace.h"
#include "vgame/ContentCheck.h"
#include "vgame/KeyScript.h"
#include "vgame/RoomTour.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/Host.h"
#include "vrt/Neighbours.h"
#include "vrt/Rooms.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/EngineLog.h"
#include "kxtool/Input.h"
#include "kxtool/TextInput.h"
#include "kxtool/Usage.h"

namespace {

// A scenario or key script is a few thousand lines; a larger file is refused
// before it is read.
constexpr size_t kMaxInputBytes = size_t{16} << 20;

// The window the pointer lies in, in pixels.
constexpr double kWindowWidth = 1280, kWindowHeight = 720;
// A day of play at 60 frames a second: a longer run is a mistyped count,
// refused instead of running silently for days.
constexpr int kMaxFrames = 60 * 60 * 60 * 24;
constexpr const char* kFrameRange = "frame counts lie in [0, 5184000] (a day of play)";
constexpr const char* kNoKey = "keys are the game's key codes of the keyboard (65 for A, 37-40 the arrows, ...)";

// A word of the user's line as a message quotes it.
std::string Quoted(const std::string& word) { return kxplat::QuotedInput(word); }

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

// A slot "N", or an element "N[I]" (I from 0; `index` stays -1 for a slot).
bool ToSlot(const std::string& text, int& slot, int& index) {
    const size_t open = text.find('[');
    if (open == std::string::npos) return ToInt(text, slot);
    return text.back() == ']' && ToInt(text.substr(0, open), slot) &&
           ToInt(text.substr(open + 1, text.size() - open - 2), index) && index >= 0;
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
        int a = 0, b = -1, h = 0, f = 0;
        double x = 0, y = 0;
        if (c == "room" && (w.size() == 2 || (w.size() == 3 && w[2] == "bare")) && ToInt(w[1], a)) {
            if (!world_.EnterRoom(a, w.size() == 2)) return Fail(error, "no room " + w[1]);
        } else if (c == "create" && w.size() == 5 && ToInt(w[2], a) && ToReal(w[3], x) && ToReal(w[4], y)) {
            if (!std::isfinite(x) || !std::isfinite(y)) return Fail(error, "positions are finite numbers");
            if (vrt::Host().GetObjectVariableTable(a) == nullptr) return Fail(error, "no object " + w[2]);
            if (world_.Create(w[1], a, x, y) == nullptr)
                return Fail(error, "no instance of object " + w[2] + " made: the instances are exhausted");
        } else if (c == "sprite" && w.size() == 5 && ToInt(w[1], a) && ToInt(w[2], b) && ToInt(w[3], h) &&
                   ToInt(w[4], f)) {
            if (!world_.DefineSprite(a, b, h, f))
                return Fail(error, "sprites are 0-1507, sizes and frame counts 1 or more");
        } else if (c == "set" && w.size() >= 4 && ToSlot(w[2], a, b)) {
            if (const std::string fault = vgame::TestWorld::ValueFault(ValueFrom(w, 3)); !fault.empty())
                return Fail(error, fault);
            std::string kept;
            const bool set = b < 0 ? world_.SetVariable(w[1], a, ValueFrom(w, 3), &kept)
                                   : world_.SetElement(w[1], a, static_cast<uint32_t>(b), ValueFrom(w, 3), &kept);
            if (!set) return Fail(error, "cannot set that");
            NoteKept("var " + w[1] + " " + w[2], kept, ValueFrom(w, 3));
        } else if (c == "global" && w.size() >= 3 && ToSlot(w[1], a, b)) {
            if (const std::string fault = vgame::TestWorld::ValueFault(ValueFrom(w, 2)); !fault.empty())
                return Fail(error, fault);
            std::string kept;
            const bool set = b < 0 ? world_.SetGlobal(a, ValueFrom(w, 2), &kept)
                                   : world_.SetGlobalElement(a, static_cast<uint32_t>(b), ValueFrom(w, 2), &kept);
            if (!set) return Fail(error, "cannot set that");
            NoteKept("global " + w[1], kept, ValueFrom(w, 2));
        } else if (c == "random" && w.size() >= 2) {
            std::vector<double> fractions;
            for (size_t k = 1; k < w.size(); ++k) {
                if (!ToReal(w[k], x) || !(x >= 0 && x < 1)) return Fail(error, "fractions lie in [0, 1)");
                fractions.push_back(x);
            }
            world_.QueueRandom(fractions);
        } else if (c == "key" && w.size() == 3 && ToInt(w[1], a) && (w[2] == "down" || w[2] == "up")) {
            if (!vgame::TestWorld::HasKey(a)) return Fail(error, kNoKey);
            if (w[2] == "down") world_.KeyDown(a);
            else world_.KeyUp(a);
        } else if (c == "press" && w.size() == 2 && ToInt(w[1], a)) {
            if (!vgame::TestWorld::HasKey(a)) return Fail(error, kNoKey);
            world_.Press(a);
        } else if (c == "mouse" && w.size() == 3 && ToReal(w[1], x) && ToReal(w[2], y)) {
            // NaN fails every comparison: it never passes.
            if (!(x >= 0 && x < kWindowWidth && y >= 0 && y < kWindowHeight))
                return Fail(error, "the pointer lies in the window: X in [0, 1280), Y in [0, 720)");
            world_.Mouse(x, y);
        } else if (c == "button" && w.size() == 3 && ToInt(w[1], a) && (w[2] == "down" || w[2] == "up")) {
            if (a < 0 || a > 2) return Fail(error, "buttons are 0 (left), 1 (right), 2 (middle)");
            world_.Button(a, w[2] == "down");
        } else if (c == "pad" && w.size() == 3 && ToInt(w[1], a) && (w[2] == "down" || w[2] == "up")) {
            if (!vgame::TestWorld::HasPadButton(a))
                return Fail(error, "pad buttons are the masks 1, 2, 4, ... 512 and 4096 ... 32768");
            world_.Pad(a, w[2] == "down");
        } else if (c == "axis" && w.size() == 3 && ToReal(w[2], x)) {
            const bool trigger = w[1] == "lt" || w[1] == "rt";
            const bool stick = w[1] == "lx" || w[1] == "ly" || w[1] == "rx" || w[1] == "ry";
            if (!trigger && !stick) return Fail(error, "axes are lx, ly, rx, ry, lt, rt");
            if (!(x >= (trigger ? 0 : -1) && x <= 1))
                return Fail(error, "sticks lie in [-1, 1], triggers in [0, 1]");
            world_.Axis(w[1], x);
        } else if (c == "draws" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
            world_.TraceDraws(w[1] == "on");
        } else if (c == "frames" && w.size() == 2 && ToInt(w[1], a)) {
            if (a < 0 || a > kMaxFrames) return Fail(error, kFrameRange);
            world_.Frames(a);
        } else if (c == "skip" && w.size() == 2 && ToInt(w[1], a)) {
            if (a < 0 || a > kMaxFrames) return Fail(error, kFrameRange);
            // Frames whose lines nobody reads (a long scene's middle): the
            // lines so far are printed, the frames' own are dropped unread.
            // Frame by frame, so that a long skip holds no more than a frame's
            // draws.
            Flush();
            for (int i = 0; i < a; ++i) {
                world_.Frames(1);
                world_.ClearTrace();
            }
            world_.Trace().push_back("skipped " + std::to_string(a) + " frames");
        } else if (c == "focus" && w.size() == 2 && w[1] == "lost") {
            // As the program's focus-lost hook: only in a room that runs and
            // is not a purge room does the game's service pause.
            const int room = world_.CurrentRoom();
            if (room >= 0 && !vrt::RoomManager::IsPurgeRoom(room)) vrt::Game().PauseGameOnFocusLost();
        } else if (c == "destroy" && w.size() == 2) {
            vgame::Self instance = world_.Named(w[1]);
            if (instance == nullptr) return Fail(error, "no instance " + Quoted(w[1]));
            vgame::Tmp me = vgame::InstanceRef(instance);
            vrt::Builtin_instance_destroy(me.handle());
        } else if (c == "event" && w.size() == 4 && ToInt(w[2], a) && ToInt(w[3], b)) {
            if (world_.Named(w[1]) == nullptr) return Fail(error, "no instance " + Quoted(w[1]));
            world_.FireEvent(w[1], a, b);
        } else if (c == "stub" && w.size() >= 4 && w[2] == "returns") {
            // A result set for a written script would change nothing: the
            // line would test nothing while reading as if it did.
            if (IsWrittenScript(w[1])) return Fail(error, Quoted(w[1]) + " is written, not a stub");
            if (const std::string fault = vgame::TestWorld::ValueFault(ValueFrom(w, 3)); !fault.empty())
                return Fail(error, fault);
            if (!world_.StubReturns(w[1], ValueFrom(w, 3))) return Fail(error, "no value script stub " + Quoted(w[1]));
        } else if (c == "call" && w.size() >= 3) {
            return Call(w, error);
        } else if (c == "count" && w.size() == 2 && ToInt(w[1], a)) {
            const int n = world_.CountInstances(a);
            if (n < 0) return Fail(error, "no object " + w[1]);
            world_.Trace().push_back("count " + w[1] + " = " + std::to_string(n));
        } else if (c == "name" && w.size() == 4 && w[2] == "object" && ToInt(w[3], a)) {
            if (!world_.NameFirstInstance(w[1], a)) return Fail(error, "no instance of object " + w[3]);
        } else if (c == "name" && w.size() == 4 && ToInt(w[3], a)) {
            if (world_.Named(w[2]) == nullptr) return Fail(error, "no instance " + Quoted(w[2]));
            if (!world_.NameHeldInstance(w[1], w[2], a))
                return Fail(error, "variable " + w[3] + " of " + Quoted(w[2]) + " holds no instance");
        } else if (c == "print" && w.size() == 2 && w[1] == "room") {
            world_.Trace().push_back("room = " + std::to_string(world_.CurrentRoom()) + " pending " +
                                     std::to_string(world_.PendingRoom()));
        } else if (c == "print" && (w.size() == 3 || (w.size() == 4 && w[3] == "size")) && w[1] == "file") {
            // A name with spaces comes in quotes.
            const bool quoted = w[2].size() >= 2 && w[2].front() == '"' && w[2].back() == '"';
            const std::string name = quoted ? w[2].substr(1, w[2].size() - 2) : w[2];
            world_.Trace().push_back("file " + name + " = " +
                                     (w.size() == 4 ? world_.ShowFileSize(name) : world_.ShowFile(name)));
        } else if (c == "print" && w.size() >= 3) {
            return Print(w, error);
        } else {
            return Fail(error, "malformed line");
        }
        return true;
    }

    void Flush() {
        for (const std::string& line : world_.Trace()) std::printf("%s\n", line.c_str());
        world_.Trace().clear();
        std::fflush(stdout);
    }

private:
    // call NAME SCRIPT [ARG...]: an argument is one word, or "sprite N",
    // "object N", "room N".
    bool Call(const std::vector<std::string>& w, std::string& error) {
        std::vector<std::string> args;
        for (size_t k = 3; k < w.size(); ++k) {
            int index = 0;
            const bool kind = w[k] == "sprite" || w[k] == "object" || w[k] == "room";
            if (kind && k + 1 < w.size() && ToInt(w[k + 1], index)) {
                args.push_back(w[k] + " " + w[k + 1]);
                ++k;
            } else {
                args.push_back(w[k]);
            }
        }
        for (const std::string& arg : args)
            if (const std::string fault = vgame::TestWorld::ValueFault(arg); !fault.empty()) return Fail(error, fault);
        std::string shown;
        if (!world_.CallScript(w[1], w[2], args, shown, error)) return false;
        if (!shown.empty()) world_.Trace().push_back("result " + w[2] + " = " + shown);
        return true;
    }

    // print NAME|global SLOT... : each SLOT a number or SLOT[I], an element.
    bool Print(const std::vector<std::string>& w, std::string& error) {
        const bool global = w[1] == "global";
        if (!global && world_.Named(w[1]) == nullptr) return Fail(error, "no instance " + Quoted(w[1]));
        for (size_t k = 2; k < w.size(); ++k) {
            int slot = 0, index = -1;
            if (!ToSlot(w[k], slot, index)) return Fail(error, "slots are numbers, elements SLOT[I]");
            std::string shown;
            if (index < 0) shown = global ? world_.ShowGlobal(slot) : world_.ShowVariable(w[1], slot);
            else if (global) shown = world_.ShowGlobalElement(slot, static_cast<uint32_t>(index));
            else shown = world_.ShowElement(w[1], slot, static_cast<uint32_t>(index));
            world_.Trace().push_back((global ? "global " : "var " + w[1] + " ") + w[k] + " = " + shown);
        }
        return true;
    }

    // A slot the runtime's assignment left as it was (its kind takes no such
    // value): one line naming it, what it kept and the value not taken.
    void NoteKept(const std::string& slot, const std::string& kept, const std::string& value) {
        if (!kept.empty()) world_.Trace().push_back(slot + " kept " + kept + ", not " + Quoted(value));
    }

    static bool IsWrittenScript(const std::string& name) {
        for (int i = 0; i < vgame::kScriptInfoCount; ++i)
            if (name == vgame::kScriptInfo[i].name) return !vgame::kScriptInfo[i].stub;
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

// The time one call of `run` takes, in milliseconds.
template <typename Run>
double TimeMs(Run run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Frames 1, 2 and 3 after the soak room's entry, each through a function of
// its own, so that a profiler can take them alone (docs/benchmarks.md:
// `valgrind --tool=callgrind --toggle-collect='FirstFrameAfterEntry*'`).
[[gnu::noinline]] void FirstFrameAfterEntry(vgame::TestWorld& world) { world.Frames(1); }
[[gnu::noinline]] void SecondFrameAfterEntry(vgame::TestWorld& world) { world.Frames(1); }
[[gnu::noinline]] void ThirdFrameAfterEntry(vgame::TestWorld& world) { world.Frames(1); }
[[gnu::noinline]] void LaterFrameAfterEntry(vgame::TestWorld& world) { world.Frames(1); }

// The soak room as it is built: its 878 placed instances and what their
// creates make, before the steps fill the instance table. Each of 20 entries
// is a world of its own (the same room, the same input, so the same frames):
// the soak room entered, untimed, then its first 10 frames timed one by one
// under random input, room changes, restarts and ends held as in the steady
// bench. Printed: the mean instance count over the timed frames, the median
// and mean frame, the median of each of the first three frames (the ones the
// creates' alarms and saves make heavy) and of frames 4-10, and the median
// entry (the room built, with its creates).
int BenchEntered(int room, unsigned seed) {
    constexpr int kEntries = 20;
    constexpr int kFramesAfter = 10;
    std::vector<double> all, entries, steady, first[3];
    double instances = 0;
    int left = 0;
    for (int e = 0; e < kEntries; ++e) {
        vgame::TestWorld world;
        world.HoldRestartAndEnd();
        bool entered = false;
        entries.push_back(TimeMs([&] { entered = world.EnterSoakRoom(room, seed); }));
        if (!entered) return 2;
        world.HoldRoomChange();
        unsigned input = 777u;
        for (int f = 0; f < kFramesAfter; ++f) {
            world.RandomInput(input);
            instances += world.InstanceCount();
            const double ms = TimeMs([&] {
                if (f == 0) FirstFrameAfterEntry(world);
                else if (f == 1) SecondFrameAfterEntry(world);
                else if (f == 2) ThirdFrameAfterEntry(world);
                else LaterFrameAfterEntry(world);
            });
            all.push_back(ms);
            (f < 3 ? first[f] : steady).push_back(ms);
            world.ClearTrace();
            world.HoldRoomChange();
            if (world.CurrentRoom() != room || world.PendingRoom() >= 0) {
                ++left;  // a saved game loaded: the rest of this entry is not the soak room's
                break;
            }
        }
    }
    double total = 0;
    for (double ms : all) total += ms;
    std::printf("soak room entered: 878 placed, %.0f instances, frames 1-%d after entry: median %.3f ms, "
                "mean %.3f ms; frame 1 %.3f ms, frame 2 %.3f ms, frame 3 %.3f ms, frames 4-%d %.3f ms "
                "(medians of %d entries), entry %.3f ms, entries left %d\n",
                all.empty() ? 0.0 : instances / static_cast<double>(all.size()), kFramesAfter, Median(all),
                all.empty() ? 0.0 : total / static_cast<double>(all.size()), Median(first[0]), Median(first[1]),
                Median(first[2]), kFramesAfter, Median(steady), kEntries, Median(entries), left);
    return 0;
}

// Frames of the soak room under random input, the game held in the room.
// Left alone it leaves the room in its first frames: object 375's create asks
// for room 1 whenever the room is entered, object 778's draw (the weapon
// unlock screen) calls `room_goto_next` in every frame once it has faded out,
// handlers assign `room` (the pause road asks for room 68), and the random
// input confirms menus and restarts the game. Every timed frame was then the
// first after a rebuild of the room. So the room changes asked for are held
// (forgotten after each frame and after each entry), and so are restarts and
// ends: a served restart releases every instance of the room at once and
// resets the globals, which holding its request for room 1 cannot undo (the
// room ran on empty). Both are counted, the game unchanged. A frame that left
// the room anyway (a saved game loaded) enters it again, untimed, and is
// counted as rebuilt; most frames must be steady ones. The instance count
// printed is the mean over the timed frames.
int Bench() {
    constexpr int kRoom = 175;
    constexpr unsigned kSeed = 12345u;
    vgame::TestWorld world;
    world.HoldRestartAndEnd();
    int rebuilt = 0, held = 0;
    auto keepRoom = [&] {
        if (world.CurrentRoom() == kRoom && world.HoldRoomChange()) ++held;
        if (world.CurrentRoom() == kRoom && world.PendingRoom() < 0) return true;
        ++rebuilt;
        if (!world.EnterSoakRoom(kRoom, kSeed)) return false;
        if (world.HoldRoomChange()) ++held;
        return true;
    };
    if (!world.EnterSoakRoom(kRoom, kSeed)) return 2;
    if (world.HoldRoomChange()) ++held;
    unsigned input = 777u;
    for (int i = 0; i < 20; ++i) {  // warm-up
        world.RandomInput(input);
        world.Frames(1);
        world.ClearTrace();
        if (!keepRoom()) return 2;
    }
    rebuilt = held = 0;
    const int restartsBefore = world.HeldRestarts();
    constexpr int kFrames = 300;
    double total = 0, best = 1e9, instances = 0;
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i) {
        world.RandomInput(input);
        instances += world.InstanceCount();
        const double ms = TimeMs([&] { world.Frames(1); });
        times.push_back(ms);
        total += ms;
        best = ms < best ? ms : best;
        world.ClearTrace();
        if (!keepRoom()) return 2;
    }
    std::printf("soak room: %.0f instances, %.3f ms a frame (mean of %d frames), best %.3f ms, "
                "room changes held %d, restarts and ends held %d, frames rebuilt %d\n",
                instances / kFrames, total / kFrames, kFrames, best, held, world.HeldRestarts() - restartsBefore,
                rebuilt);
    std::printf("soak room: median %.3f ms a frame\n", Median(times));
    std::fflush(stdout);
    return 0;
}

// Plays a key script: each line acts before the frame of its step, then the
// frame runs; the run ends after the last line's frame, or before the frame
// of a "quit". With `summary`, one frame summary line per frame in which the
// road changed; else the world's trace.
int PlayKeys(const char* file, const std::string& text, std::unique_ptr<vgame::TestWorld> world, bool summary) {
    std::vector<vgame::KeyScriptLine> lines;
    std::string error;
    if (!vgame::ParseKeyScript(text, lines, error)) {
        std::fprintf(stderr, "gamesim: %s: %s\n", kxplat::QuotedName(file).c_str(), error.c_str());
        return 1;
    }
    const int64_t last = lines.empty() ? 0 : lines.back().step;
    if (last > kMaxFrames) {
        std::fprintf(stderr, "gamesim: %s: step %lld: %s\n", kxplat::QuotedName(file).c_str(),
                     static_cast<long long>(last), kFrameRange);
        return 1;
    }
    vgame::FrameTrace trace;
    vgame::PlayKeyScript(*world, lines, [&](int64_t step) {
        if (summary) {
            const std::string line = trace.Next(static_cast<int>(step));
            if (!line.empty()) std::printf("%s\n", line.c_str());
        } else {
            for (const std::string& l : world->Trace()) std::printf("%s\n", l.c_str());
        }
        world->ClearTrace();
    });
    std::fflush(stdout);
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
    world.ClearTrace();
    constexpr int kFrames = 300;
    double total = 0, best = 1e9;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        world.Frames(1);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        total += ms;
        best = ms < best ? ms : best;
        world.ClearTrace();
    }
    std::printf("level frame: %d instances, %.3f ms a frame (mean of %d frames), best %.3f ms\n",
                world.InstanceCount(), total / kFrames, kFrames, best);
    return 0;
}

// Frames of one room as the runtime enters it (placed instances, creation
// code, creates, room code, room start) under random input, held in the room
// as the soak bench holds it: the entry and each of its first three frames
// timed once, then 20 frames untimed and 300 timed. Printed: the room, its
// mean instance count, the median, mean and worst of the 300 frames, the
// first three frames and the entry, and the room changes and restarts held.
int BenchRoom(vgame::TestWorld& world, int room) {
    world.HoldRestartAndEnd();
    bool entered = false;
    const double entry = TimeMs([&] { entered = world.EnterRoom(room); });
    if (!entered) {
        std::fprintf(stderr, "gamesim: no room %d\n", room);
        return 2;
    }
    int held = world.HoldRoomChange() ? 1 : 0;
    unsigned input = 777u;
    double first[3] = {0, 0, 0};
    auto frame = [&] {
        world.RandomInput(input);
        const double ms = TimeMs([&] { world.Frames(1); });
        world.ClearTrace();
        held += world.HoldRoomChange() ? 1 : 0;
        return ms;
    };
    for (int i = 0; i < 3; ++i) first[i] = frame();
    for (int i = 0; i < 20; ++i) frame();  // warm-up
    constexpr int kFrames = 300;
    std::vector<double> times;
    double total = 0, worst = 0, instances = 0;
    for (int i = 0; i < kFrames && world.CurrentRoom() == room; ++i) {
        instances += world.InstanceCount();
        const double ms = frame();
        times.push_back(ms);
        total += ms;
        worst = std::max(worst, ms);
    }
    const double n = static_cast<double>(times.size());
    std::printf("room %d: %.0f instances, median %.3f ms a frame, mean %.3f ms, worst %.3f ms (%zu frames); "
                "frame 1 %.3f ms, frame 2 %.3f ms, frame 3 %.3f ms, entry %.3f ms; room changes held %d, "
                "restarts and ends held %d\n",
                room, n > 0 ? instances / n : 0.0, Median(times), n > 0 ? total / n : 0.0, worst, times.size(),
                first[0], first[1], first[2], entry, held, world.HeldRestarts());
    return world.CurrentRoom() == room ? 0 : 1;
}

constexpr const char* kUsage =
    "usage: gamesim [--pack WAD] [--french | --kit-texts] SCENARIO\n"
    "       gamesim [--pack WAD] [--french | --kit-texts] [--content-check] --keys SCRIPT [--trace] | --bench |\n"
    "       --bench-level\n"
    "       gamesim [--pack WAD] [--french | --kit-texts] [--content-check] --room-tour [--seed N] | --bench-room N\n";

int main(int argc, char** argv) {
    kxtool::Arguments arguments(argc, argv);
    if (arguments.Help(kUsage)) return 0;
    std::vector<std::string> args = arguments.Strings();
    // The arguments are taken from the front; those from `literal` on (after
    // "--") stand as they are, switches or not.
    size_t taken = 0;
    const size_t literal = static_cast<size_t>(arguments.Literal() - 1);
    auto is = [&](size_t k, const char* name) { return k < args.size() && taken + k < literal && args[k] == name; };
    auto take = [&](size_t n) {
        args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(n));
        taken += n;
    };
    auto isSwitch = [&](size_t k) { return k < args.size() && taken + k < literal && !args[k].empty() && args[k][0] == '-'; };
    // The held room's world is gone before the entered room's worlds begin.
    if (args.size() == 1 && is(0, "--bench")) return Bench() != 0 ? 2 : BenchEntered(175, 12345u);
    if (args.size() == 1 && is(0, "--bench-level")) return BenchLevel();
    std::string pack, keys;
    bool summary = false, kitTexts = false, french = false, contentCheck = false;
    for (;;) {
        if (args.size() >= 2 && (is(0, "--pack") || is(0, "--keys"))) {
            if (isSwitch(1)) return kxtool::WrongCall(kUsage);
            (args[0] == "--pack" ? pack : keys) = args[1];
            take(2);
        } else if (is(0, "--kit-texts") || is(0, "--french")) {
            (args[0] == "--french" ? french : kitTexts) = true;
            take(1);
        } else if (is(0, "--content-check")) {
            contentCheck = true;
            take(1);
        } else {
            break;
        }
    }
    if (kitTexts && french) return kxtool::WrongCall(kUsage);
    if (!keys.empty() && args.size() == 1 && is(0, "--trace")) {
        summary = true;
        take(1);
    }
    bool tour = false, benchRoom = false;
    int seed = 1, room = -1;
    if (keys.empty() && args.size() == 2 && is(0, "--bench-room")) {
        if (!ToInt(args[1], room) || room < 0) return kxtool::WrongCall(kUsage);
        benchRoom = true;
        take(2);
    }
    if (keys.empty() && is(0, "--room-tour")) {
        if (!(args.size() == 1 || (args.size() == 3 && is(1, "--seed") && ToInt(args[2], seed) && seed >= 0)))
            return kxtool::WrongCall(kUsage);
        tour = true;
        take(args.size());
    }
    if (tour || benchRoom ? !args.empty() : keys.empty() ? args.size() != 1 || isSwitch(0) : !args.empty())
        return kxtool::WrongCall(kUsage);
    // The content check watches a tour or a key script.
    if (contentCheck && !tour && keys.empty()) return kxtool::WrongCall(kUsage);
#ifdef GAMESIM_DEFAULT_PACK
    if ((tour || benchRoom || !keys.empty()) && pack.empty()) pack = GAMESIM_DEFAULT_PACK;
#endif
    // The texts are a pack's: without one the switches choose nothing.
    if (pack.empty() && (kitTexts || french)) return kxtool::WrongCall(kUsage);
    // The archive is read piece by piece: a FIFO, a device or a folder is
    // refused before it is opened.
    if (!pack.empty() && !kxtool::CheckInput("gamesim", pack)) return kxtool::kUnreadableStatus;
    // The scenario or key script is read before any world is built; a FIFO,
    // a device, a folder or a file over the bound is refused at once.
    std::string text;
    const std::string& input = keys.empty() ? (tour || benchRoom ? std::string() : args[0]) : keys;
    if (!input.empty())
        if (const int status = kxtool::ReadTextInput("gamesim", input, text, kMaxInputBytes)) return status;
    std::unique_ptr<vgame::TestWorld> world;
    if (!pack.empty()) {
        std::string error;
        using Texts = vgame::TestWorld::PackTexts;
        // What the archive and the loaders log on the way: on a refusal the
        // tool's one line on standard error stands for it; else it goes
        // where it went.
        kxtool::KeptLog kept;
        world = vgame::TestWorld::OnPack(pack, error, kitTexts ? Texts::Kit : french ? Texts::French : Texts::English);
        if (world == nullptr) {
            kept.Take();
            std::fprintf(stderr, "gamesim: %s\n", error.c_str());
            return 2;
        }
        kept.PassOn();
    } else {
        world = std::make_unique<vgame::TestWorld>();
    }
    // Nothing here reads the kit's own records: a long run holds a flat size.
    world->DropKitRecordsEveryFrame();
    // The program's sizes, so that the road starts as the program's does
    // (the player's first facing aims where the program's aims).
    world->UseProgramSizes();
    if (tour || !keys.empty()) {
        std::unique_ptr<vgame::ContentCheck> check;
        if (contentCheck) check = std::make_unique<vgame::ContentCheck>();
        const int status = tour ? vgame::RoomTour(*world, static_cast<unsigned>(seed), stdout)
                                : PlayKeys(keys.c_str(), text, std::move(world), summary);
        if (check != nullptr) {
            for (const auto& [key, finding] : check->Findings()) std::printf("content: %s\n", finding.Text().c_str());
            std::printf("content check: %zu findings\n", check->Findings().size());
        }
        return status;
    }
    if (benchRoom) return BenchRoom(*world, room);

    const char* scenario = args[0].c_str();
    std::istringstream in(text);
    text = std::string();
    Runner runner(scenario, std::move(world));
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        std::string error;
        if (!runner.Line(w, error)) {
            runner.Flush();
            std::fprintf(stderr, "gamesim: %s:%d: %s\n", kxplat::QuotedName(scenario).c_str(), n, error.c_str());
            return 1;
        }
        runner.Flush();
    }
    return 0;
}
