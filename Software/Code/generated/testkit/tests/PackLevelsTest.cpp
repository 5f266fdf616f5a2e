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
constexpr int kKeyReturn = 13, kKeyRight = 39, kKeyA = 65;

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
    static const std::set<int> screens = {kTitle, kLevelSelect, kTitleCard, kResults, 85, 44, 43, 96, 156,
                                          81, 82, 83, 89, 86, 87, 88, 84, 98, 99, 127, 143};
    return screens.count(room) != 0;
}

struct Level {
    int entry, single, card, second, next, singleCard = -1;
};

// The levels the level select opens: the room "Single room" starts in
// (global 94 of the second mode: the level's own room, global 574, up to
// the twelfth level), the card "Full level" shows first (room 18; room 156
// for the seventeenth to the twentieth level; none for the thirteenth), the
// room the card leads to (global 94 of the first mode, the level's second
// room), the room the results lead on to (the next level's room; the title
// after the sixteenth, the twenty-first and the twenty-second level) and the
// card "Single room" shows first (room 18 for the sixteenth level, none for
// the others). The twenty-second level (entry 21) is shown only when the
// game's store holds "exposed.lvl".
const Level kLevels[] = {
    {0, 12, 18, 14, 24},    {1, 24, 18, 16, 25},     {2, 25, 18, 19, 26},     {3, 26, 18, 21, 37},
    {4, 37, 18, 51, 38},    {5, 38, 18, 31, 69},     {6, 69, 18, 118, 71},    {7, 71, 18, 66, 103},
    {8, 103, 18, 33, 104},  {9, 104, 18, 141, 105},  {10, 105, 18, 59, 75},   {11, 75, 18, 45, 111},
    {12, 116, -1, 116, 109}, {13, 109, 18, 52, 149},  {14, 149, 18, 144, 123},  {15, 123, 18, 123, kTitle, 18},
    {16, 151, 156, 3, 137}, {17, 137, 156, 130, 138}, {18, 138, 156, 132, 134}, {19, 134, 156, 145, 158},
    {20, 65, 18, 65, kTitle}, {21, 148, 18, 148, kTitle},
};
constexpr int kExposedEntry = 21;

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
    const bool exposed = level.entry == kExposedEntry;
    if (exposed) {
        ASSERT_TRUE(w.WriteFile("exposed.lvl", ""));
    }
    ASSERT_TRUE(w.EnterRoom(kLevelSelect));
    w.Frames(4);
    // The cursor starts on the last open entry of the first nineteen, on
    // the first when all of them are open: the twentieth, twenty-first and
    // (with "exposed.lvl") twenty-second are reached leftwards from it
    // (past the last entry).
    for (int step = level.entry >= 19 ? (exposed ? 22 : 21) - level.entry : 0; step > 0; --step) {
        w.Press(kKeyA);
        w.Frames(4);
    }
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
    const int card = single ? level.singleCard : level.card, first = single ? level.single : level.second;
    if (card < 0) {
        EXPECT_EQ(entered[1], first);
    } else {
        ASSERT_GE(entered.size(), 3u);
        EXPECT_EQ(entered[1], card);
        EXPECT_EQ(entered[2], first);
    }
    EXPECT_TRUE(resultsSeen);
    EXPECT_EQ(w.CurrentRoom(), level.next);
    if (level.next != kTitle) {
        EXPECT_EQ(Faults(w.CurrentRoom()), "");
    }
    // The next level is open (the fourteenth level's "Single room" as well:
    // from room 109, which has no level number, its door leads on into the
    // level's own room 113, whose code names it the level played).
    const std::string open = w.ShowGlobalElement(197, static_cast<uint32_t>(level.entry + 1));
    EXPECT_TRUE(open == "int 1" || open == "real 1") << "the next level is open: " << open;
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

namespace packlevels {

// A results screen whose level played names no room after it (room 109, the
// fourteenth level's first room in "Single room", as room 158, where the
// twentieth level's results lead) goes to the room after its own in the room
// order (room 144); a later results screen (the same
// instance of room 30, made anew) still leaves for the room its level names:
// room 137's results for room 138.
TEST(PackLevelsResults, AScreenThatFoundNoRoomLeavesTheNextScreenItsWayOn) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error, TestWorld::PackTexts::English);
    ASSERT_NE(world, nullptr) << error;
    TestWorld& w = *world;
    for (const auto& [played, next] : {std::pair{109, 144}, std::pair{137, 138}}) {
        SCOPED_TRACE("level room " + std::to_string(played));
        std::string kept;
        ASSERT_TRUE(w.SetGlobal(574, "room " + std::to_string(played), &kept)) << kept;
        ASSERT_TRUE(w.EnterRoom(kResults));
        for (int frame = 0; frame < 3000 && w.CurrentRoom() == kResults; ++frame) {
            w.Button(0, frame % 20 == 0);
            w.Frames(1);
        }
        EXPECT_EQ(w.CurrentRoom(), next);
    }
}

}  // namespace packlevels

namespace packlevels {

// A world on the pack for the unlock screens: the keyboard and mouse scheme,
// the level room played, the weapons to unlock (global 227) and the earned
// masks waiting (global 587) given, every mask locked; null (a failure
// said) when the pack or a global is refused.
std::unique_ptr<TestWorld> UnlockWorld(const std::string& levelRoom, int weapons, int earnedMasks) {
    std::string error;
    std::unique_ptr<TestWorld> w = TestWorld::OnPack(VGAME_CONTENT_WAD, error, TestWorld::PackTexts::English);
    EXPECT_NE(w, nullptr) << error;
    if (w == nullptr) return w;
    bool ok = w->SetGlobal(19, "0") && w->SetGlobal(574, levelRoom) && w->SetGlobal(227, std::to_string(weapons)) &&
              w->SetGlobal(587, std::to_string(earnedMasks));
    for (uint32_t i = 0; i < 27; ++i) ok = ok && w->SetGlobalElement(147, i, "0");
    EXPECT_TRUE(ok);
    if (!ok) w.reset();
    return w;
}

// The unlock screens on the pack: the first level's results (global 574
// room 12) lead to room 67, the mask unlock screen, when the score reached
// the level's target with a top grade, and to room 159, the weapon unlock
// screen, while global 227 counts weapons to unlock; room 67 goes on to room
// 159 while global 227 is set. Each screen is clicked through (its first
// click reveals, its last ends it) and its fade-out leaves for the room
// after the level played, room 81, as the results do: beside it the
// control, a low score with no weapons, from the results straight to room
// 81.
TEST(PackUnlocks, TheResultsLeadThroughTheUnlockScreensToTheNextLevel) {
    constexpr int kMaskScreen = 67, kWeaponScreen = 159, kNext = 81;
    struct Case {
        const char* what;
        const char* score;
        int weapons;
        std::vector<int> rooms;
    };
    const Case cases[] = {
        {"a low score, no weapon (the control)", "0", 0, {kResults, kNext}},
        {"a top grade", "1000000", 0, {kResults, kMaskScreen, kNext}},
        {"a weapon to unlock", "0", 1, {kResults, kWeaponScreen, kNext}},
        {"a top grade and two weapons", "1000000", 2, {kResults, kMaskScreen, kWeaponScreen, kNext}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TestWorld> world = UnlockWorld("room 12", c.weapons, 0);
        ASSERT_NE(world, nullptr);
        TestWorld& w = *world;
        ASSERT_TRUE(w.SetGlobal(105, c.score));
        ASSERT_TRUE(w.SetGlobal(146, "0"));
        for (uint32_t i = 0; i < 22; ++i) ASSERT_TRUE(w.SetGlobalElement(197, i, i == 0 ? "1" : "0"));
        ASSERT_TRUE(w.EnterRoom(kResults));
        std::vector<int> entered = {kResults};
        for (int frame = 0; frame < 4000 && w.CurrentRoom() != kNext; ++frame) {
            w.Button(0, frame % 20 == 0);
            w.Frames(1);
            const int room = w.CurrentRoom();
            if (room == entered.back()) continue;
            entered.push_back(room);
            // The screen the room holds, alone.
            if (room == kMaskScreen || room == kWeaponScreen) {
                EXPECT_EQ(w.CountInstances(room == kMaskScreen ? 163 : 778), 1) << "room " << room;
            }
        }
        EXPECT_EQ(entered, c.rooms);
        // The level is finished and the next one open; the mask shown, the
        // first level's (mask 1: the level's index from 1), is unlocked; the
        // weapons are counted down.
        EXPECT_EQ(w.ShowGlobalElement(197, 1), "int 1");
        const bool masked = std::count(c.rooms.begin(), c.rooms.end(), kMaskScreen) != 0;
        EXPECT_EQ(w.ShowGlobalElement(147, 1), masked ? "int 1" : "int 0");
        if (c.weapons > 0) {
            EXPECT_EQ(w.ShowGlobal(227), "int 0");
        }
        for (const std::string& line : w.LogLines()) EXPECT_EQ(line.find("no room follows"), std::string::npos) << line;
    }
}

// The end credits' way into room 67: an earned mask waiting (global 587 at
// 1, its entry 18 first in global 607's list, the ending's room 139 in
// global 574 and the grade cleared, as the credits leave them). The screen
// shows that mask, unlocks it on the reveal and ends with a restart of the
// game, no room after it.
TEST(PackUnlocks, TheCreditsMaskIsShownAndTheGameRestarts) {
    std::unique_ptr<TestWorld> world = UnlockWorld("room 139", 0, 1);
    ASSERT_NE(world, nullptr);
    TestWorld& w = *world;
    ASSERT_TRUE(w.SetGlobal(367, "0"));
    ASSERT_TRUE(w.SetGlobalElement(607, 0, "18"));
    w.HoldRestartAndEnd();
    ASSERT_TRUE(w.EnterRoom(67));
    ASSERT_EQ(w.CountInstances(163), 1);
    for (int frame = 0; frame < 2000 && w.HeldRestarts() == 0; ++frame) {
        w.Button(0, frame % 20 == 0);
        w.Frames(1);
    }
    EXPECT_EQ(w.HeldRestarts(), 1);
    EXPECT_EQ(w.CurrentRoom(), 67);
    EXPECT_EQ(w.ShowGlobal(146), "int 18");
    EXPECT_EQ(w.ShowGlobalElement(147, 18), "int 1");
    EXPECT_EQ(w.ShowGlobal(587), "int 0");
}

}  // namespace packlevels
