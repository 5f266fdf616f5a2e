// Every level the level select opens, played on the content pack in both
// play modes as a player plays it: started from the level select (room 76,
// with the levels up to it unlocked), through the title card in "Full
// level", each room's actors cleared, the player walked into the door that
// leads on (or into the exit car), the results clicked away, on through the
// car room and the timed screen into the next level's room. Every room on
// the way holds walls, the player and a way on (a door or the car), each
// door whose creation code stretches it met something solid, and no
// creation-code stretch loop ran into its bound. The control: a room the
// pack does not lay out (room 15) fails the same checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vgame/CreationCode.h"
#include "vgame/Support.h"
#include "vgame/TestWalk.h"
#include "vgame/TestWorld.h"
#include "vrt/ObjectManager.h"
#include "vrt/Services.h"

namespace packlevels {

using namespace vgame;

constexpr int kLevelSelect = 76, kTitleCard = 18, kResults = 30, kTitle = 1;
constexpr int kPlayers = 44, kActor = 6, kWall = 9, kDoor = 164, kCar = 95;
constexpr int kKeyReturn = 13, kKeyRight = 39;

std::vector<Self> All(int object) {
    vrt::FlushPendingDestroys();
    return LiveInstances(object);
}

// What is wrong with the room as entered: no walls, no player, no way on,
// a key whose code stretches it that is not a door (a door's loop that met
// no wall is in the log). Empty when nothing is.
std::string Faults(int room) {
    std::string faults;
    if (All(kWall).empty()) faults += " no walls;";
    if (All(kPlayers).empty()) faults += " no player;";
    if (All(kDoor).empty() && All(kCar).empty()) faults += " no way on;";
    std::set<int> doors;
    for (Self door : All(kDoor)) doors.insert(door->GetId());
    for (int i = 0; i < kCreationEntryCount; ++i) {
        const CreationEntry& e = kCreationEntries[i];
        if (e.room != room) continue;
        for (int k = e.first; k < e.first + e.count; ++k) {
            const CreationStatement::Stretch stretch = kCreationStatements[k].stretch;
            if (stretch == CreationStatement::Stretch::None) continue;
            if (doors.count(e.id) == 0) faults += " key " + std::to_string(e.id) + " is no door;";
        }
    }
    return faults;
}

// The rooms on the way that are screens, not rooms a player walks in.
bool Screen(int room) {
    static const std::set<int> screens = {kLevelSelect, kTitleCard, kResults, 85, 44, 43, 96,
                                          81, 82, 83, 89, 86, 87, 88, 84, 98, 99, 127, 143};
    return screens.count(room) != 0;
}

struct Level {
    int entry, own, second, next;
};

// The levels the level select opens, their own room (global 574), their
// second room (global 94, where the title card leads) and the next level's
// own room, where the results lead on.
const Level kLevels[] = {
    {0, 12, 14, 24},  {1, 24, 16, 25},  {2, 25, 19, 26},   {3, 26, 21, 37},
    {4, 37, 51, 38},  {5, 38, 31, 69},  {6, 69, 118, 71},  {7, 71, 66, 103},
    {8, 103, 33, 104}, {9, 104, 141, 105}, {10, 105, 59, 75}, {11, 75, 45, 111},
    {12, 111, 116, 109},
};

struct Case {
    Level level;
    bool single;
};

std::string Name(const testing::TestParamInfo<Case>& info) {
    return "Entry" + std::to_string(info.param.level.entry) + (info.param.single ? "SingleRoom" : "FullLevel");
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Level& l : kLevels)
        for (bool single : {false, true}) cases.push_back({l, single});
    return cases;
}

class PackLevels : public testing::TestWithParam<Case> {};

TEST_P(PackLevels, PlaysFromTheLevelSelectToTheResultsAndOnToTheNextLevel) {
    const Level level = GetParam().level;
    const bool single = GetParam().single;
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error, TestWorld::PackTexts::English);
    ASSERT_NE(world, nullptr) << error;
    TestWorld& w = *world;
    ASSERT_TRUE(w.SetGlobal(19, "0"));
    for (uint32_t i = 0; i < 22; ++i)
        ASSERT_TRUE(w.SetGlobalElement(197, i, static_cast<int>(i) <= level.entry ? "1" : "0"));
    ASSERT_TRUE(w.EnterRoom(kLevelSelect));
    w.Frames(4);
    w.Press(kKeyReturn);  // the play-mode page
    w.Frames(2);
    if (single) {
        w.Press(kKeyRight);  // "Single room"
        w.Frames(2);
    }
    w.Press(kKeyReturn);  // the level starts
    std::vector<int> entered = {kLevelSelect};
    std::set<int> left;  // rooms a door was taken from
    bool resultsSeen = false;
    int frame = 0;
    for (; frame < 9000 && w.CurrentRoom() != level.next; ++frame) {
        w.Frames(1);
        const int room = w.CurrentRoom();
        if (room != entered.back()) {
            entered.push_back(room);
            if (!Screen(room)) {
                const std::string faults = Faults(room);
                EXPECT_EQ(faults, "") << "room " << room;
                if (!faults.empty()) break;
            }
            if (room == kResults) resultsSeen = true;
            continue;
        }
        if (Screen(room)) {
            if (room == kResults) w.Button(0, frame % 20 == 0);
            continue;
        }
        // A level's room: its actors cleared, then the player into the door
        // that leads on (to a room not taken yet, never the title), or into
        // the car.
        if (!All(kActor).empty()) {
            for (Self actor : All(kActor)) {
                Tmp a = InstanceRef(actor);
                vrt::Builtin_instance_destroy(a.handle());
            }
            vrt::FlushPendingDestroys();
            continue;
        }
        if (frame % 30 != 0) continue;  // a door draws the player in over some frames
        const std::vector<Self> cars = All(kCar);
        if (!cars.empty()) {
            PutThePlayersOn(cars[0]);
            continue;
        }
        Self way = nullptr;
        for (Self door : All(kDoor)) {
            const std::string to = TestWorld::Show(Var(door, 78));
            if (to == "room " + std::to_string(kTitle)) continue;
            const int dest = to.rfind("room ", 0) == 0 ? std::stoi(to.substr(5)) : -1;
            if (way == nullptr || (left.count(dest) == 0 && std::find(entered.begin(), entered.end(), dest) == entered.end()))
                way = door;
        }
        ASSERT_NE(way, nullptr) << "room " << room << " has no door on";
        left.insert(room);
        PutThePlayersOn(way);
    }
    std::string road;
    for (int r : entered) road += " " + std::to_string(r);
    SCOPED_TRACE("rooms entered:" + road);
    RecordProperty("rooms", road);
    ASSERT_GE(entered.size(), 2u);
    if (single && level.entry != 12) {  // the thirteenth level starts in room 116 in both modes
        EXPECT_EQ(entered[1], level.own);
    } else {
        ASSERT_GE(entered.size(), 3u);
        if (level.second != 116) {
            EXPECT_EQ(entered[1], kTitleCard);
        }  // the thirteenth level starts at once
        EXPECT_EQ(entered[level.second != 116 ? 2 : 1], level.second);
    }
    EXPECT_TRUE(resultsSeen);
    EXPECT_EQ(w.CurrentRoom(), level.next);
    EXPECT_EQ(Faults(w.CurrentRoom()), "");
    EXPECT_EQ(w.ShowGlobalElement(197, static_cast<uint32_t>(level.entry + 1)), "int 1") << "the next level is open";
    for (const std::string& line : w.LogLines()) EXPECT_EQ(line.find("stretch loop stopped"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, PackLevels, testing::ValuesIn(Cases()), Name);

// The control: room 15, which the pack does not lay out (its door back to
// room 14 is the grid's placed object), has no walls, no player and a key
// whose stretch loop meets nothing.
TEST(PackLevelsControl, ARoomLeftWithoutItsLayoutFailsTheChecks) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error, TestWorld::PackTexts::English);
    ASSERT_NE(world, nullptr) << error;
    ASSERT_TRUE(world->EnterRoom(15));
    world->Frames(1);
    const std::string faults = Faults(15);
    EXPECT_NE(faults.find("no walls"), std::string::npos) << faults;
    EXPECT_NE(faults.find("no player"), std::string::npos) << faults;
    EXPECT_NE(faults.find("key 101797 is no door"), std::string::npos) << faults;
}

}  // namespace packlevels

namespace packlevels {

// Room 19, where the title card leads for the third level, pauses on Escape
// as every level does (the pause room, 68) and comes back on a second
// Escape; the control: room 20, which the pack does not lay out (no player,
// so no level control), stays where it is.
TEST(PackLevelsPause, EscapeInTheThirdLevelsSecondRoomPauses) {
    for (const int room : {19, 20}) {
        SCOPED_TRACE("room " + std::to_string(room));
        std::string error;
        std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error, TestWorld::PackTexts::English);
        ASSERT_NE(world, nullptr) << error;
        ASSERT_TRUE(world->EnterRoom(room));
        world->Frames(60);  // the level control's fade-in
        world->Press(27);
        world->Frames(3);
        EXPECT_EQ(world->CurrentRoom(), room == 19 ? 68 : 20);
        if (room != 19) continue;
        world->Frames(30);
        world->Press(27);
        world->Frames(25);  // the bars go back down
        EXPECT_EQ(world->CurrentRoom(), 19);
    }
}

}  // namespace packlevels
