// The soak: every object of the game in one room, 600 frames of seeded
// random input, for five seeds, in the keyboard-and-mouse scheme and in the
// controller scheme (global 19 0 and 1), on the kit's tables and on the
// content pack. A watchdog fails a frame that runs over 2 s of CPU time
// (naming the last call the trace saw); no recording stub is reached; the
// instance count stays bounded; the process's resident size stays flat over
// the last 400 frames and, after the room ends, the pools' live counts are back where they were.
// Every entry of the event tables is a written handler the tables describe.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include "vgame/EventTables.h"
#include "vgame/TestWorld.h"
#include "vrt/Events.h"
#include "vrt/Globals.h"
#include "vrt/Simulation.h"
#include "vrtkit/FakeGame.h"

namespace {

using vgame::TestWorld;

// Sanitized builds: a sanitizer's quarantine and shadow memory hold memory
// for a while, so the resident size says nothing there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Aborts the process, naming the frame and the last traced call, when a
// frame does not finish within the limit (a handler that never returns). The
// limit is CPU time of the thread that runs the frame, so a loaded machine
// does not stretch it; a sanitizer's checks slow the code down tenfold.
constexpr std::chrono::seconds kFrameLimit(kSanitized ? 20 : 2);

class Watchdog {
public:
    Watchdog() : thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // On the thread that runs the frame.
    void Start(int frame, const std::string& last) {
        std::lock_guard<std::mutex> lock(mutex_);
        frame_ = frame;
        last_ = last;
        if (!running_ && ::pthread_getcpuclockid(::pthread_self(), &clock_) != 0) clock_ = CLOCK_MONOTONIC;
        running_ = true;
        started_ = Now();
        wake_.notify_all();
    }
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }

private:
    std::chrono::nanoseconds Now() const {
        timespec now{};
        ::clock_gettime(clock_, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            wake_.wait_for(lock, std::chrono::milliseconds(100));
            if (running_ && Now() - started_ > kFrameLimit) {
                std::fprintf(stderr, "soak: frame %d did not finish within %lld s of CPU time (last call: %s)\n",
                             frame_, static_cast<long long>(kFrameLimit.count()), last_.c_str());
                std::abort();
            }
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false, running_ = false;
    int frame_ = 0;
    std::string last_;
    clockid_t clock_ = CLOCK_MONOTONIC;
    std::chrono::nanoseconds started_{0};
    std::thread thread_;
};

// The process's resident size in KB, 0 when unknown.
long ResidentKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    long pages = 0, resident = 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Every entry of the event tables, as the runtime's lookup finds it (the
// create, step and draw tables and every event number of the dispatchers),
// is a handler the tables describe, and none is a recording stub.
TEST(SoakTables, EveryEntryIsAWrittenHandler) {
    TestWorld world;  // installs the tables the lookup reads
    int entries = 0;
    for (int object = 0; object < vgame::kTableSize; ++object)
        for (int kind = 0; kind < vgame::kEventKinds; ++kind)
            for (int number = 0; number < std::max(1, vgame::kEventSpan[kind]); ++number) {
                const vrt::EventHandler h = vrt::FindEventHandler(object, kind, number);
                if (!h) continue;
                ++entries;
                const vgame::HandlerInfo* info = vgame::DescribeHandler(h);
                ASSERT_NE(info, nullptr) << "object " << object << " event " << kind << " " << number;
                EXPECT_FALSE(info->stub) << info->name << " (object " << object << " event " << kind << " "
                                         << number << ") is a recording stub";
            }
    RecordProperty("table_entries", entries);
    EXPECT_GT(entries, vgame::kTableSize);  // the lookup was reached at all
}

// A generator of the soak's own, so the runs repeat on every platform.
unsigned Next(unsigned& state) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) & 0xFFFFFFu;
}

// One frame of keyboard-and-mouse input: a key held, released or pressed,
// the pointer moved, a mouse button down or up; never the pad.
void KeyboardAndMouseInput(TestWorld& world, unsigned& state) {
    static const int kKeys[] = {13, 27, 32, 37, 38, 39, 40, 65, 68, 69, 80, 82, 83, 87, 49, 67};
    const int key = kKeys[Next(state) % (sizeof kKeys / sizeof kKeys[0])];
    switch (Next(state) % 4) {
        case 0: world.KeyDown(key); break;
        case 1: world.KeyUp(key); break;
        case 2: world.Press(key); break;
        default: break;
    }
    world.Mouse(Next(state) % 1280, Next(state) % 720);
    world.Button(static_cast<int>(Next(state) % 3), Next(state) % 2 == 0);
}

// One frame of controller input: a button of pad 0 down or up, a stick or a
// trigger moved; never a key or a mouse button (which would switch the game
// to the keyboard scheme).
void ControllerInput(TestWorld& world, unsigned& state) {
    static const int kMasks[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 4096, 8192, 16384, 32768};
    world.Pad(kMasks[Next(state) % (sizeof kMasks / sizeof kMasks[0])], Next(state) % 2 == 0);
    static const char* const kAxes[] = {"lx", "ly", "rx", "ry", "lt", "rt"};
    world.Axis(kAxes[Next(state) % 6], static_cast<double>(Next(state) % 201) / 100.0 - 1.0);
}

// The placed instance of every object still alive (the soak room names it
// "oN").
int ObjectsStillPlaced(const TestWorld& world) {
    int alive = 0;
    for (int object = 0; object < vgame::kTableSize; ++object)
        alive += world.Named("o" + std::to_string(object)) != nullptr ? 1 : 0;
    return alive;
}

constexpr int kSoakRoom = 175;
constexpr int kEmptyRoom = 174;  // a room without instances or creation code
constexpr int kFrames = 600;
// The room is built again when the game left it or emptied it (a restart
// served), when it has lost a tenth of the objects that outlived its first
// frame, and when the game has asked for another room once it has run this many frames:
// the game's requests for another room are held otherwise (object 375's
// create asks for room 1 whenever the room is built, so serving every
// request ran each instance for one frame only).
constexpr int kFramesBeforeAServedRequest = 100;

// Fresh builds, each left after a frame, once the run is over.
constexpr int kFreshEntries = 2;

// Tables (false kit, true pack), input scheme (0 keyboard and mouse, 1
// controller), seed.
using SoakRun = std::tuple<bool, int, unsigned>;
class Soak : public ::testing::TestWithParam<SoakRun> {};

TEST_P(Soak, EveryObjectUnderRandomInputForSixHundredFrames) {
    const auto [pack, scheme, seed] = GetParam();
    std::string error;
    std::unique_ptr<TestWorld> owned =
        pack ? TestWorld::OnPack(VGAME_CONTENT_WAD, error) : std::make_unique<TestWorld>();
    ASSERT_NE(owned, nullptr) << error;
    TestWorld& world = *owned;
    // The controller scheme as the game keeps it between runs: the input
    // manager's marker file, which the title menu's create reads.
    if (scheme == 1) {
        ASSERT_TRUE(world.WriteFile("xbox", ""));
    }
    const unsigned roomSeed = 12345u + seed;
    // A first visit makes what lives on after a room (object tables, cached
    // handles, the globals the creates write); the baseline is taken after it.
    ASSERT_TRUE(world.EnterSoakRoom(kSoakRoom, roomSeed));
    world.Frames(1);
    ASSERT_TRUE(world.EnterRoom(kEmptyRoom));
    world.Frames(1);
    world.Trace().clear();
    world.DropUnreadRecords();
    // The game's globals keep what the handlers store in them (and the input
    // reaches more handlers in one run than in another): they are emptied
    // before both counts, so what is compared is every value held elsewhere.
    vrt::ResetGlobalVariableTable(vrt::Globals());
    const vrtkit::PoolLevels baseline = vrtkit::PoolLevels::Now();
    Watchdog watchdog;
    unsigned input = seed;
    long residentAt200 = 0;
    int entries = 0, heldRequests = 0, framesInScheme = 0, sinceEntry = 0, placedAfterFirstFrame = 0;
    bool enter = true;
    for (int frame = 1; frame <= kFrames; ++frame) {
        if (enter) {
            ++entries;
            sinceEntry = 0;
            // From another room: the soak room built again over itself would
            // need new instance tables while the old room still holds its
            // own. A handler may have made the room persistent (the pause
            // screens do, to come back to it): the soak builds it afresh.
            if (world.CurrentRoom() == kSoakRoom) {
                vrt::Builtins().room_persistent.value->AssignInt(0);
                ASSERT_TRUE(world.EnterRoom(kEmptyRoom)) << "frame " << frame;
            }
            ASSERT_TRUE(world.EnterSoakRoom(kSoakRoom, roomSeed)) << "frame " << frame;
            if (world.HoldRoomChange()) ++heldRequests;
            ASSERT_GE(world.InstanceCount(), vgame::kTableSize) << "frame " << frame;
        }
        if (scheme == 1) ControllerInput(world, input);
        else KeyboardAndMouseInput(world, input);
        watchdog.Start(frame, world.Trace().empty() ? std::string("none") : world.Trace().back());
        world.Frames(1);
        watchdog.Stop();
        ASSERT_EQ(world.StubCallsSeen(), 0) << "frame " << frame << ": a recording stub was reached: "
                                            << world.FirstStubCall();
        framesInScheme += world.ShowGlobal(19) == "int " + std::to_string(scheme) ? 1 : 0;
        if (frame == 200) residentAt200 = ResidentKb();
        ASSERT_LE(world.InstanceCount(), 4 * vgame::kTableSize) << "frame " << frame;
        // The placed instances are counted after the first frame and every
        // tenth (each is looked up by its id among up to 2,048).
        ++sinceEntry;
        int placed = placedAfterFirstFrame;
        if (sinceEntry == 1 || sinceEntry % 10 == 0) placed = ObjectsStillPlaced(world);
        if (sinceEntry == 1) placedAfterFirstFrame = placed;
        enter = world.CurrentRoom() != kSoakRoom || world.InstanceCount() == 0 ||
                placed * 10 < placedAfterFirstFrame * 9 ||
                (world.PendingRoom() >= 0 && sinceEntry >= kFramesBeforeAServedRequest);
        if (!enter && world.HoldRoomChange()) ++heldRequests;
    }
    RecordProperty("soak_room_entries", entries);
    RecordProperty("soak_frames_in_scheme", framesInScheme);
    // The game switches the scheme itself too (the options screen writes the
    // controller marker), but the run's input keeps it in its scheme.
    EXPECT_GE(framesInScheme, kFrames / 2);
    RecordProperty("soak_room_requests_held", heldRequests);
    // The records nobody reads are dropped each frame, so what the process
    // holds stays flat over the last 400 frames (a leak of a couple of KB a
    // frame shows as most of a megabyte). Without a leak the pages first
    // touched after frame 200 still move with the program's layout: 252 to
    // 276 KB on the pack's keyboard run of seed 777 across builds of the same
    // records.
    const long residentAt600 = ResidentKb();
    if (!kSanitized && residentAt200 > 0 && residentAt600 > 0) {
        RecordProperty("soak_resident_growth_kb", static_cast<int>(residentAt600 - residentAt200));
        EXPECT_LE(residentAt600 - residentAt200, 320) << "resident size " << residentAt200 << " KB at frame 200, "
                                                      << residentAt600 << " KB at frame 600";
    }
    // The room ends: its instances go, and with them their instance tables,
    // holders and every value they held (a room change drops the draws still
    // queued for a later depth, which held values of the old room).
    vrt::Builtins().room_persistent.value->AssignInt(0);
    ASSERT_TRUE(world.EnterRoom(kEmptyRoom));
    world.Frames(1);
    EXPECT_EQ(world.InstanceCount(), 0);
    EXPECT_EQ(world.StubCallsSeen(), 0) << world.FirstStubCall();
    vrt::ResetGlobalVariableTable(vrt::Globals());
    const vrtkit::PoolLevels after = vrtkit::PoolLevels::Now();
    EXPECT_EQ(after.tables, baseline.tables);
    EXPECT_EQ(after.holders, baseline.holders);
    RecordProperty("soak_values_kept_after_the_room", after.values - baseline.values);
    EXPECT_EQ(after.values, baseline.values) << "values kept after the room ended";
    // Fresh builds of the room, each left after a frame, keep nothing either.
    for (int i = 0; i < kFreshEntries; ++i) {
        ASSERT_TRUE(world.EnterSoakRoom(kSoakRoom, roomSeed));
        if (scheme == 1) ControllerInput(world, input);
        else KeyboardAndMouseInput(world, input);
        world.Frames(1);
        vrt::Builtins().room_persistent.value->AssignInt(0);
        ASSERT_TRUE(world.EnterRoom(kEmptyRoom));
        world.Frames(1);
    }
    EXPECT_EQ(world.StubCallsSeen(), 0) << world.FirstStubCall();
    vrt::ResetGlobalVariableTable(vrt::Globals());
    EXPECT_EQ(vrtkit::PoolLevels::Now(), baseline);
}

INSTANTIATE_TEST_SUITE_P(KitAndPack, Soak,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(0, 1),
                                            ::testing::Values(777u, 1u, 2u, 3u, 4u)),
                         [](const ::testing::TestParamInfo<SoakRun>& info) {
                             return std::string(std::get<0>(info.param) ? "Pack" : "Kit") +
                                    (std::get<1>(info.param) == 1 ? "_Controller" : "_KeyboardAndMouse") +
                                    "_Seed" + std::to_string(std::get<2>(info.param));
                         });

}  // namespace
