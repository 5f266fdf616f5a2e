// The room lookups: each table row against the current room or argument,
// the rooms not listed, the globals a finished level resets and the title
// menu's room choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/Simulation.h"

namespace {

using namespace vgame;

// Shows the room built-in itself, in a form such as "room 76". The menu test reads it right after
// the script, with no simulation step between, so a room the script assigns has to be visible
// there at once.
std::string CurrentRoom() { return TestWorld::Show(*vrt::Builtins().room.value); }

TEST(RoomLookups, StartAngleFollowsTheCurrentRoomAndKeepsItElsewhere) {
    struct Case {
        int room;
        std::string angle;
    };
    // The last two rooms are not listed, so the 7 put into variable 43 before the call has to
    // survive. Room 21 expects 0 rather than 7, which separates an angle written as 0 from one
    // left alone.
    const std::vector<Case> cases = {
        {14, "int 90"},  {16, "int -90"}, {19, "int 180"}, {21, "int 0"},   {141, "int 90"}, {59, "int 90"},
        {116, "int 0"},  {52, "int 0"},   {3, "int -90"},  {132, "int 90"}, {65, "int 180"}, {148, "int 0"},
        {147, "int 7"},  {12, "int 7"},
    };
    for (const Case& c : cases) {
        // A new world per row keeps the room and the angle of one case from reaching the next.
        TestWorld world;
        ASSERT_TRUE(world.EnterRoom(c.room)) << c.room;
        Self self = world.Create("p", 2, 0, 0);
        ASSERT_NE(self, nullptr);
        ASSERT_TRUE(world.SetVariable("p", 43, "7"));
        RunScript(scripts::SetAngleForCurrentRoom, self, self);
        EXPECT_EQ(world.ShowVariable("p", 43), c.angle) << "room " << c.room;
    }
}

TEST(RoomLookups, ExitOfAnArgumentRoomDefaultsToRoom30) {
    TestWorld world;
    struct Case {
        std::string argument, result;
    };
    // The kind of the argument counts as well as its number: room 14 leads to room 23, while
    // sprite 14 and a plain string fall to the default, room 30.
    const std::vector<Case> cases = {
        {"room 14", "room 23"}, {"room 66", "room 80"}, {"room 132", "room 134"},
        {"room 12", "room 30"}, {"\"room\"", "room 30"}, {"sprite 14", "room 30"},
    };
    for (const Case& c : cases) {
        Tmp argument;
        ASSERT_TRUE(world.MakeValue(c.argument, argument.handle())) << c.argument;
        // Self and other are null, so the answer has to come from the argument alone; no room has
        // been entered either.
        Tmp result = CallScript(scripts::ExitDestinationForRoom, nullptr, nullptr, argument);
        EXPECT_EQ(TestWorld::Show(result), c.result) << c.argument;
    }
}

TEST(RoomLookups, LinkedRoomOfALevelOrBackToTheLevelPlayed) {
    struct Case {
        int room;
        std::string global574;  // empty: undefined
        std::string result, variable165;
    };
    // The rows fall into three groups. Rooms 13, 108 and 95 give their linked room whatever global
    // 574 holds, and leave variable 165 at 0. Rooms 81 and 143 hand back global 574, even when it
    // is undefined, and set variable 165 to 1. Room 12 is in neither group: the result is
    // undefined although global 574 holds room 13.
    const std::vector<Case> cases = {
        {13, "room 12", "room 81", "int 0"},  {108, "room 12", "room 143", "int 0"},
        {95, "room 12", "room 99", "int 0"},  {81, "room 13", "room 13", "int 1"},
        {81, "", "undefined", "int 1"},       {143, "room 108", "room 108", "int 1"},
        {12, "room 13", "undefined", "int 0"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        ASSERT_TRUE(world.EnterRoom(c.room)) << c.room;
        Self self = world.Create("exit", 2, 0, 0);
        // Starting from 0 means that a 1 read back later was written by the script.
        ASSERT_TRUE(world.SetVariable("exit", 165, "0"));
        if (c.global574.empty()) {
            Tmp none = Undefined();
            Set(Global(574), none);
        } else {
            ASSERT_TRUE(world.SetGlobal(574, c.global574));
        }
        Tmp result = CallScript(scripts::LinkedRoomForCurrentRoom, self, self);
        EXPECT_EQ(TestWorld::Show(result), c.result) << c.room;
        EXPECT_EQ(world.ShowVariable("exit", 165), c.variable165) << c.room;
    }
}

TEST(RoomLookups, LevelExitOfTheCurrentRoom) {
    struct Case {
        int room;
        std::string result;
    };
    // Here an unlisted room leads to itself, as room 12 shows, whereas the lookup by argument
    // sends the same room to room 30.
    const std::vector<Case> cases = {
        {3, "room 30"},    {139, "room 156"}, {130, "room 30"}, {140, "room 156"},
        {132, "room 134"}, {135, "room 156"}, {145, "room 158"}, {12, "room 12"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        ASSERT_TRUE(world.EnterRoom(c.room)) << c.room;
        Tmp result = CallScript(scripts::ExitDestinationForCurrentRoom, nullptr, nullptr);
        EXPECT_EQ(TestWorld::Show(result), c.result) << c.room;
    }
}

TEST(RoomLookups, LevelExitOfRoom146ResetsEightGlobalsEvenWhenTheResultIsDropped) {
    TestWorld world;
    ASSERT_TRUE(world.EnterRoom(146));
    // The 9 is none of the values expected below, so a global the script skipped would show up.
    for (int slot : {69, 588, 597, 94, 577, 100, 574, 165}) ASSERT_TRUE(world.SetGlobal(slot, "9"));
    { Tmp dropped = CallScript(scripts::ExitDestinationForCurrentRoom, nullptr, nullptr); }
    // Not all eight become 0: global 94 becomes room 3, 577 and 100 become strings, and 574 takes
    // the room just finished, the value that LinkedRoomForCurrentRoom later hands back.
    const std::vector<std::pair<int, std::string>> expected = {
        {69, "int 0"},  {588, "int 0"},  {597, "int 0"},  {94, "room 3"},
        {577, "string \"T1329\""}, {100, "string \"T1286\""}, {574, "room 146"}, {165, "int 0"},
    };
    for (const auto& [slot, shown] : expected) EXPECT_EQ(world.ShowGlobal(slot), shown) << slot;
    // The second call runs with the globals already reset and still gives room 156, so the result
    // does not depend on their earlier values.
    Tmp result = CallScript(scripts::ExitDestinationForCurrentRoom, nullptr, nullptr);
    EXPECT_EQ(TestWorld::Show(result), "room 156");
}

TEST(RoomLookups, MenuChoiceAssignsTheRoomOfEveryMatchingActionInOrder) {
    struct Case {
        std::string page;
        std::vector<int> rows;  // variable 140: the row of actions 0..4
        int cursor;             // variable 62
        std::string room;       // the current room afterwards
    };
    // The actions are tested in turn without stopping at the first match. With rows 9, 5, 9, 9, 5
    // and cursor 5, action 1 assigns room 76 and action 4 then replaces it with room 125. The same
    // action can differ by page: action 1 has a room on page 0 but none on page 1.
    const std::vector<Case> cases = {
        {"0", {0, 1, 2, 3, 4}, 1, "room 76"},
        {"0", {0, 1, 2, 3, 4}, 2, "room 169"},
        {"0", {0, 1, 2, 3, 4}, 4, "room 125"},
        {"0", {0, 1, 2, 3, 4}, 0, "room 12"},      // action 0 has no room on page 0
        {"0", {9, 5, 9, 9, 5}, 5, "room 125"},     // actions 1 and 4 match: the later room stays
        {"0", {9, 5, 5, 9, 9}, 5, "room 169"},
        {"1", {0, 1, 2, 3, 4}, 0, "room 79"},
        {"1", {0, 1, 2, 3, 4}, 3, "room 125"},
        {"1", {0, 1, 2, 3, 4}, 1, "room 12"},
        {"2", {0, 1, 2, 3, 4}, 1, "room 12"},      // another page: nothing happens
        {"0.0", {0, 1, 2, 3, 4}, 1, "room 76"},    // a real page 0 is page 0
    };
    for (const Case& c : cases) {
        TestWorld world;
        // Room 12 is the starting point, so a row that expects room 12 says that nothing was
        // assigned.
        ASSERT_TRUE(world.EnterRoom(12));
        Self menu = world.Create("menu", 20, 0, 0);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(world.SetVariable("menu", 94, c.page));
        ASSERT_TRUE(world.SetVariable("menu", 62, std::to_string(c.cursor)));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            // Writing through the element fills variable 140 in place, where the script reads it.
            Tmp element = Element(Var(menu, 140), static_cast<uint32_t>(i));
            SetInt(element, c.rows[i]);
        }
        RunScript(scripts::ApplyMenuRoomChoice, menu, menu);
        EXPECT_EQ(CurrentRoom(), c.room) << "page " << c.page << " cursor " << c.cursor;
    }
}

}  // namespace
