// Room changes with the instance pools nearly full: a room built again over
// itself, a persistent room left and entered again, and a full room left for
// a persistent one all come back with every instance, and a room the pools
// cannot hold says so in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/TestWorld.h"
#include "vrt/DataRecords.h"
#include "vrt/ObjectManager.h"
#include "vrt/Simulation.h"
#include "vrt/Value.h"
#include "vrtkit/FakeGame.h"

namespace {

using vgame::TestWorld;

constexpr int kRoomA = 175;      // no creation code
constexpr int kRoomB = 174;      // empty, no creation code
constexpr int kInertObject = 2;  // no events, no parent

void PlaceInert(TestWorld& world, int room, int count, int firstId) {
    vrt::RoomRecord& record = world.DefineRoom(room);
    record.instances.clear();
    for (int i = 0; i < count; ++i)
        record.instances.push_back(vrt::InstanceEntry{firstId + i, kInertObject, (i * 7) % 1280, (i * 3) % 720, 0});
}

bool LogHas(const TestWorld& world, const std::string& words) {
    for (const std::string& line : world.LogLines())
        if (line.find(words) != std::string::npos) return true;
    return false;
}

void SetPersistent(bool on) { vrt::Builtins().room_persistent.value->AssignInt(on ? 1 : 0); }

// A room of 800 placed instances fits the 261,120 bytes a stored room keeps;
// 500 more are created in it once it
// is entered (the game's creates do the same), so 1,300 live instances and
// another room's 800 need more than the pools' 2,048 instance tables and
// records.
constexpr int kPlaced = 600;
constexpr int kCreated = 900;

void EnterFull(TestWorld& world, int room) {
    ASSERT_TRUE(world.EnterRoom(room));
    for (int i = 0; i < kCreated; ++i) {
        ASSERT_NE(world.Create("c" + std::to_string(i), kInertObject, i * 5, 100), nullptr) << "room " << room;
    }
    ASSERT_EQ(world.InstanceCount(), kPlaced + kCreated) << "room " << room;
}

// Rooms A and B with their placed instances; room B, when stored, entered
// and made persistent first (the next room change stores it).
void PlaceBothRooms(TestWorld& world, bool storeB) {
    PlaceInert(world, kRoomA, kPlaced, 300000);
    PlaceInert(world, kRoomB, kPlaced, 310000);
    if (storeB) {
        ASSERT_TRUE(world.EnterRoom(kRoomB));
        SetPersistent(true);
    }
}

struct Visit {
    const char* what;
    bool fullA;        // room A gets its created instances too (else its placed ones only)
    bool persistentA;  // room A made persistent before it is left
    bool viaB;         // room A left for room B and entered again, else built again over itself
    bool persistentB;  // room B (its placed instances) stored as a persistent room before
};

class FullRoomChange : public ::testing::TestWithParam<Visit> {};

TEST_P(FullRoomChange, EveryInstanceComesBack) {
    const Visit v = GetParam();
    TestWorld world;
    PlaceBothRooms(world, v.persistentB);
    if (v.fullA) {
        EnterFull(world, kRoomA);
    } else {
        ASSERT_TRUE(world.EnterRoom(kRoomA));
    }
    world.Frames(1);
    SetPersistent(v.persistentA);
    if (v.viaB) {
        if (v.persistentB) {
            ASSERT_TRUE(world.EnterRoom(kRoomB));
            EXPECT_EQ(world.InstanceCount(), kPlaced) << "the stored room";
        } else {
            EnterFull(world, kRoomB);
        }
        world.Frames(1);
        SetPersistent(false);
    }
    ASSERT_TRUE(world.EnterRoom(kRoomA));
    EXPECT_EQ(world.InstanceCount(), kPlaced);
    EXPECT_EQ(world.CountInstances(kInertObject), kPlaced);
    for (const char* words : {"in use", "cannot be", "could not be", "lost", "do not fit"})
        EXPECT_FALSE(LogHas(world, words)) << words;
}

// A room built again over itself (a restart, persistent or not) starts
// afresh with its placed instances; a stored room entered from a full room
// gets back every instance it had.
INSTANTIATE_TEST_SUITE_P(
    Rooms, FullRoomChange,
    ::testing::Values(Visit{"RebuiltOverItself", true, false, false, false},
                      Visit{"PersistentRebuiltOverItself", true, true, false, false},
                      Visit{"StoredRoomEnteredFromAFullRoom", false, true, true, false},
                      Visit{"FullRoomLeftForAStoredOne", true, false, true, true}),
    [](const ::testing::TestParamInfo<Visit>& info) { return std::string(info.param.what); });

// The pools really full: every instance of the full room is persistent and
// comes along, so of room B's 600 only 2,048 - 1,500 = 548 fit. The room
// says how many it lost; a stored room that cannot be restored is built
// afresh (as far as the pools go) rather than entered empty.
class FullPools : public ::testing::TestWithParam<bool> {};

TEST_P(FullPools, TheRoomSaysWhatItCouldNotHold) {
    const bool stored = GetParam();
    TestWorld world;
    PlaceBothRooms(world, stored);
    EnterFull(world, kRoomA);
    vrt::ObjectManager* objects = vrt::Objects();
    ASSERT_NE(objects, nullptr);
    for (int32_t i = 0; i < objects->GetInstanceCount(); ++i) objects->GetInstanceAt(i)->persistent = 1;
    world.ClearLog();
    ASSERT_TRUE(world.EnterRoom(kRoomB));
    EXPECT_EQ(world.InstanceCount(), 2048);
    EXPECT_EQ(world.CountInstances(kInertObject), 2048);
    EXPECT_TRUE(LogHas(world, "Room 174: 52 of its 600 instances could not be created"));
    EXPECT_EQ(LogHas(world, "Room 174: its stored instances are lost; the room is built afresh"), stored);
}

INSTANTIATE_TEST_SUITE_P(Rooms, FullPools, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "StoredRoom" : "NewRoom");
                         });

// A sprite draw queued for the depth the room's next pass did not reach
// belongs to the room it was queued in: the room change drops it, and with
// it every value it held.
TEST(RoomChange, DropsTheOldRoomsQueuedSpriteDraws) {
    TestWorld world;
    PlaceInert(world, kRoomA, 1, 300000);
    // One visit first: what the visit leaves behind is in the baseline.
    auto visit = [&world](int queued) {
        ASSERT_TRUE(world.EnterRoom(kRoomA));
        world.Frames(1);
        vrt::ValueHandle v[9];
        for (int i = 0; i < 9; ++i) vrt::MakeRealValue(v[i], 1.5 * i);
        for (int n = 0; n < queued; ++n)
            vrt::Objects()->QueueSpriteDraw(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        for (int i = 8; i >= 0; --i) vrt::ReleaseHandle(v[i]);
        ASSERT_EQ(vrt::Objects()->QueuedDrawCount(), static_cast<size_t>(queued));
        ASSERT_TRUE(world.EnterRoom(kRoomB));
    };
    visit(0);
    const vrtkit::PoolLevels baseline = vrtkit::PoolLevels::Now();
    visit(2);
    EXPECT_EQ(vrt::Objects()->QueuedDrawCount(), 0u);
    EXPECT_EQ(vrtkit::PoolLevels::Now(), baseline);
}

}  // namespace
