// The soak: every object of the game in one room, 600 frames of seeded
// random input. A watchdog fails a frame that runs over 2 s (naming the last
// call the trace saw); the instance count stays bounded; the process's
// resident size stays flat over the last 400 frames and, after the room
// ends, the pools' live counts are back where they were; no table entry is a
// handler the tables cannot describe.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

#include "vgame/EventTables.h"
#include "vgame/TestWorld.h"
#include "vrt/Events.h"
#include "vrt/Globals.h"
#include "vrtkit/FakeGame.h"

namespace {

using vgame::TestWorld;

// Aborts the process, naming the frame and the last traced call, when a
// frame does not finish within the limit (a handler that never returns).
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
    void Start(int frame, const std::string& last) {
        std::lock_guard<std::mutex> lock(mutex_);
        frame_ = frame;
        last_ = last;
        running_ = true;
        started_ = std::chrono::steady_clock::now();
        wake_.notify_all();
    }
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            wake_.wait_for(lock, std::chrono::milliseconds(100));
            if (running_ && std::chrono::steady_clock::now() - started_ > std::chrono::seconds(2)) {
                std::fprintf(stderr, "soak: frame %d did not finish within 2 s (last call: %s)\n", frame_,
                             last_.c_str());
                std::abort();
            }
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false, running_ = false;
    int frame_ = 0;
    std::string last_;
    std::chrono::steady_clock::time_point started_;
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

// A sanitizer's quarantine and shadow memory hold memory for a while: the
// resident size says nothing there.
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

// The soak runs on the kit's stand-in tables and on the content pack.
class Soak : public ::testing::TestWithParam<bool> {};

TEST_P(Soak, EveryObjectUnderRandomInputForSixHundredFrames) {
    // No entry of the tables is a handler they cannot describe.
    for (int object = 0; object < vgame::kTableSize; ++object)
        for (int kind = 0; kind <= 10; ++kind)
            for (int number : {0, 1, 2, 4, 5, 7, 8, 13, 25, 27, 32, 50, 53, 65, 82}) {
                const vrt::EventHandler h = vrt::FindEventHandler(object, kind, number);
                if (h) {
                    ASSERT_NE(vgame::DescribeHandler(h), nullptr) << object << " " << kind << " " << number;
                }
            }

    std::string error;
    std::unique_ptr<TestWorld> owned =
        GetParam() ? TestWorld::OnPack(VGAME_CONTENT_WAD, error) : std::make_unique<TestWorld>();
    ASSERT_NE(owned, nullptr) << error;
    TestWorld& world = *owned;
    // A first visit makes what lives on after a room (object tables, cached
    // handles, the globals the creates write); the baseline is taken after it.
    ASSERT_TRUE(world.EnterSoakRoom(175, 12345u));
    world.Frames(1);
    ASSERT_TRUE(world.EnterRoom(174));  // a room without creation code
    world.Frames(1);
    world.Trace().clear();
    world.DropUnreadRecords();
    // The game's globals keep what the handlers store in them (and the input
    // reaches more handlers in one run than in another): they are emptied
    // before both counts, so what is compared is every value held elsewhere.
    vrt::ResetGlobalVariableTable(vrt::Globals());
    const vrtkit::PoolLevels baseline = vrtkit::PoolLevels::Now();
    ASSERT_TRUE(world.EnterSoakRoom(175, 12345u));
    ASSERT_GE(world.InstanceCount(), vgame::kTableSize);
    Watchdog watchdog;
    unsigned input = 777u;
    long residentAt200 = 0;
    int entries = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        world.RandomInput(input);
        watchdog.Start(frame, world.Trace().empty() ? std::string("none") : world.Trace().back());
        world.Frames(1);
        watchdog.Stop();
        if (frame == 200) residentAt200 = ResidentKb();
        ASSERT_LE(world.InstanceCount(), 4 * vgame::kTableSize) << "frame " << frame;
        if (world.Trace().size() > 100000) world.Trace().clear();
        // The input confirms menus and restarts too, and the game asks for
        // another room (the title's confirm goes to room 131): the soak room
        // is entered again, so every frame runs with every object in it.
        if (world.CurrentRoom() != 175 || world.PendingRoom() >= 0) {
            ++entries;
            ASSERT_TRUE(world.EnterSoakRoom(175, 12345u)) << "frame " << frame;
        }
        ASSERT_GE(world.InstanceCount(), vgame::kTableSize / 2) << "frame " << frame;
    }
    RecordProperty("soak_room_entries", entries);
    // The records nobody reads are dropped each frame, so what the process
    // holds stays flat over the last 400 frames (a leak of a couple of KB a
    // frame shows as most of a megabyte).
    const long residentAt600 = ResidentKb();
    if (!kSanitized && residentAt200 > 0 && residentAt600 > 0) {
        RecordProperty("soak_resident_growth_kb", static_cast<int>(residentAt600 - residentAt200));
        EXPECT_LE(residentAt600 - residentAt200, 256) << "resident size " << residentAt200 << " KB at frame 200, "
                                                      << residentAt600 << " KB at frame 600";
    }
    // The room ends: its instances go, and with them every value they held.
    ASSERT_TRUE(world.EnterRoom(174));
    world.Frames(1);
    EXPECT_EQ(world.InstanceCount(), 0);
    vrt::ResetGlobalVariableTable(vrt::Globals());
    EXPECT_EQ(vrtkit::PoolLevels::Now(), baseline);
}

INSTANTIATE_TEST_SUITE_P(KitAndPack, Soak, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Pack" : "Kit"; });

}  // namespace
