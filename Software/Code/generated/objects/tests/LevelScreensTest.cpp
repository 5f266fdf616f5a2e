// The level controls of objects 69 and 98, the title card (96), the score
// tally (138) and the mask reveal (163).
#include "LevelFlowWorld.h"
#include "vgame/Scripts.h"
#include "vrt/ValueList.h"

namespace vgame::handlers {
// Each test sets up globals and a room, makes an instance so that its create event runs, fires
// further events at it, and then compares variables, globals, trace lines or saved files with
// expected text such as "int 1". The order matters: whatever a create event reads has to be in
// place before the instance is made. The base fixture enters rooms and counts trace records, and
// two derived fixtures preset the globals that the score tally and the mask reveal start from. The
// three handlers declared here are called directly, while the other events go through the world by
// instance name.
void Object96_Alarm0(Self self, Self other);
void Object138_Mouse53(Self self, Self other);
void Object163_Mouse53(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// The clean trace left by the set-up matters to the counting helpers below, which scan the whole
// trace and would include earlier records.
class LevelScreens : public LevelFlowWorld {
protected:
    void SetUp() override {
        LevelFlowWorld::SetUp();
        world.Trace().clear();
    }
    // Enters a room and makes the named instance there.
    Self In(int room, const std::string& name, int object) {
        // EXPECT is used because ASSERT contains a bare return and so cannot stand in a function
        // that returns a value. The traces are cleared after the room is entered and before the
        // instance is made, so what they hold afterwards starts with the create event.
        EXPECT_TRUE(world.EnterRoom(room));
        StubTrace().clear();
        world.Trace().clear();
        return Make(name, object);
    }
    // How often the achievement service unlocked `key` (its trace records).
    int Unlocks(const std::string& key) {
        int n = 0;
        // The whole line has to be equal, so a key that merely begins with this one is not
        // counted. Each match adds 1 through the bool's conversion to int.
        for (const std::string& l : world.Trace()) n += l == "achievement unlock " + key;
        return n;
    }
    // Entries 0 .. count-1 of a collection array present.
    void Complete(int slot, uint32_t count) {
        // The end is exclusive: Complete(147, 26) sets entries 0 to 25 and leaves entry 26 as it
        // was, although the mask fixture clears 27 entries there.
        for (uint32_t i = 0; i < count; ++i) {
            Tmp e = Element(Global(slot), i);
            SetInt(e, 1);
        }
    }
    int StubCalls(const std::string& script) {
        int n = 0;
        // rfind with position 0 can match at the start of the line alone, which makes it a prefix
        // test. The " self=" after the name keeps a script whose longer name starts the same way
        // from being counted. The next loop does the same for the world's own trace, where the
        // line begins with "script ".
        for (const std::string& l : StubTrace()) n += l.rfind(script + " self=", 0) == 0;
        for (const std::string& l : world.Trace()) n += l.rfind("script " + script + " self=", 0) == 0;
        return n;
    }
};

// ---------------------------------------------------------- level controls

TEST_F(LevelScreens, ControlCreateRecordsTheLevelsResult) {
    struct Case {
        int room;
        bool records;
        const char* result;
        const char* card = "";  // the level card's text the results pick
    };
    // Rooms that record nothing leave the card at its default empty text, which is not compared
    // for them. Room 109 shows that variable 229 can be 1 although no result is recorded.
    const Case cases[] = {{12, true, "int 1", "T1392"}, {90, true, "int 1", "T1406"}, {134, true, "int 1", "T1410"},
                          {109, false, "int 1"},        {131, false, "int 0"},        {124, false, "int 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        Self control = In(c.room, "control", 69);
        // The level results ran: their done flag and the room's card text.
        EXPECT_EQ(Show(control, 322) == "int 1", c.records);
        if (c.records) {
            EXPECT_EQ(Show(control, 83), std::string("string \"") + c.card + "\"");
        }
        EXPECT_EQ(Show(control, 229), c.result);
        EXPECT_EQ(Show(control, 78), "room " + std::to_string(c.room + 1));  // the next room in order
        EXPECT_EQ(Show(control, 320), c.room == 124 ? "int 1" : "int 0");
        EXPECT_EQ(Show(control, 50), "sprite 172");
        EXPECT_EQ(Show(control, 104), "int 15");
        EXPECT_EQ(Show(control, 269), "int 240");
        EXPECT_EQ(G(20), "int -124123");
        EXPECT_EQ(G(584), "int 0");
    }
}

TEST_F(LevelScreens, ControlCaptionNeedsTheStationaryPlayer) {
    struct Case {
        int room;
        bool player;
        const char* caption;
    };
    // Both the room and the player count: room 3 has no caption without the player, and room 12
    // has none even with it.
    const Case cases[] = {{3, false, "string \"\""},
                          {3, true, "string \"T1615\""},
                          {130, true, "string \"T1616\""},
                          {145, true, "string \"T1618\""},
                          {12, true, "string \"\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        ASSERT_TRUE(world.EnterRoom(c.room));
        // The player has to exist before the control does, because the caption is read straight
        // after the control's create event.
        if (c.player) Make("stationary", 589);
        EXPECT_EQ(Show(Make("control", 69), 174), c.caption);
    }
}

TEST_F(LevelScreens, ControlMakesOneHelperOnly) {
    In(131, "a", 69);
    Make("b", 69);
    // Two controls were made, so a count of 1 shows that the second create found the first one's
    // helper and added none.
    EXPECT_EQ(Instances(874), 1);
}

TEST_F(LevelScreens, ControlRoomStart) {
    struct Case {
        int room;
        bool player;
        int made;
        bool grid;
    };
    // The grid is renewed in room 131 but not in 12, 103 or 104. An instance of object 67 is made
    // in rooms 12 and 103 when no player is there; the third row repeats room 12 with a player and
    // expects none.
    const Case cases[] = {{131, false, 0, true}, {12, false, 1, false}, {12, true, 0, false}, {103, false, 1, false},
                          {104, false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room) + (c.player ? " with a player" : ""));
        Self control = In(c.room, "control", 69);
        if (c.player) Make("player", 0, 500, 500);
        // Starts at 1 so that the 0 expected below can come only from the room start event, not
        // from a value left by the create.
        SetInt(Global(622), 1);
        const vrt::MotionGrid* before = Global(585).GetMotionGrid();
        Fire("control", kOther, 4);
        const vrt::MotionGrid* after = Global(585).GetMotionGrid();
        EXPECT_EQ(Show(control, 46), "int 0");
        EXPECT_EQ(G(622), "int 0");
        EXPECT_EQ(TestWorld::Show(*vrt::Builtins().room_persistent.value), "int 1");
        // Both halves are needed: the pointer has to be set, and it has to differ from the one
        // held before the event.
        EXPECT_EQ(after != nullptr && after != before, c.grid);  // a new grid made
        EXPECT_EQ(Instances(67), c.made);
        if (c.made == 1) {
            Self player = All(Object<67>())[0];
            EXPECT_EQ(X(player), 336);
            EXPECT_EQ(Y(player), 268);
        }
    }
}

TEST_F(LevelScreens, ControlPause) {
    struct Case {
        const char* name;
        int room, fade, leaving, persistent;
        bool pauses;
        const char* linked;  // LinkedRoomForCurrentRoom after the key, before the switch
    };
    // Pausing needs variable 64 to have reached 180 and variable 67 to be 0. The first row stops
    // one short, at 179, and the second has the full 180 but is already leaving. The last two rows
    // both pause, and differ in the room's linked room and in the player's persistence.
    const Case cases[] = {
        {"fading in", 131, 179, 0, 1, false, "undefined"},
        {"leaving", 131, 180, 1, 1, false, "undefined"},
        {"shown, persistent player", 131, 180, 0, 1, true, "undefined"},
        {"shown, player not persistent", 13, 180, 0, 0, true, "room 81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string here = "room " + std::to_string(c.room);
        Self control = In(c.room, "control", 69);
        Self player = Make("player", 0, 400, 400);
        SetInt(Var(player, vrt::kVarPersistent), c.persistent);
        SetInt(Var(control, 64), c.fade);
        SetInt(Var(control, 67), c.leaving);
        // Both globals start as the integer 0, so a case that must not pause can be told by global
        // 634 still reading "int 0" and global 50 not being a sprite.
        SetInt(Global(634), 0);
        SetInt(Global(50), 0);
        Fire("control", kKeyPress, 27);
        EXPECT_EQ(world.PendingRoom(), c.pauses ? 68 : -1);
        EXPECT_EQ(G(634), c.pauses ? here : "int 0");
        // The switch is asked for: the current room reads on until it is made.
        EXPECT_EQ(TestWorld::Show(*vrt::Builtins().room.value), here);
        Tmp linked = CallScript(scripts::LinkedRoomForCurrentRoom, control, control);
        EXPECT_EQ(TestWorld::Show(linked), c.linked);
        // Pausing clears the player's persistent flag; a refused key press leaves it as the case
        // set it, which is 1 in both refusing rows.
        EXPECT_EQ(Show(player, vrt::kVarPersistent), c.pauses ? "int 0" : "int " + std::to_string(c.persistent));
        EXPECT_EQ(Global(50).GetType() == vrt::kSprite, c.pauses);
        Destroy(player);  // a persistent player would follow into the next case's room
        Instances(0);
    }
}

TEST_F(LevelScreens, ControlRestartKeys) {
    // Object 69's own empty 'R' hides object 1's, which would leave.
    Self quiet = In(131, "quiet", 69);
    Fire("quiet", kKeyPress, 82);
    EXPECT_EQ(Show(quiet, 67), "int 0");
    // Object 98 does leave on 'R'. Variable 185 tells the two ways out apart: it stays 0 after 'R'
    // (key 82) and becomes 1 after Escape (key 27).
    Self other = Make("other", 98);
    Fire("other", kKeyPress, 82);
    EXPECT_EQ(Show(other, 67), "int 1");
    EXPECT_EQ(Show(other, 151), "int 0");
    EXPECT_EQ(Show(other, 185), "int 0");
    // A fresh instance is needed, since the 'R' press has already set variable 67 on the previous
    // one.
    Self back = Make("back", 98);
    Fire("back", kKeyPress, 27);
    EXPECT_EQ(Show(back, 67), "int 1");
    EXPECT_EQ(Show(back, 185), "int 1");
}

TEST_F(LevelScreens, ReturnLeavesOnceTheRoomIsClear) {
    struct Case {
        const char* name;
        int remaining;  // an object still in the room, or -1
        bool shift;
        const char* leaves;
    };
    // Each row leaves at most one object behind, so a wrong answer points at the kind that was
    // overlooked. The last row repeats the second with Shift held: object 6 is still there, yet
    // Return leaves.
    const Case cases[] = {
        {"room clear", -1, false, "int 1"},   {"an actor left", 6, false, "int 0"},
        {"a family child left", 166, false, "int 0"}, {"a finishing move left", 53, false, "int 0"},
        {"a body left", 22, false, "int 0"},  {"an actor left, Shift held", 6, true, "int 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self control = In(131, "control", 98);
        if (c.remaining >= 0) Make("left", c.remaining, 600, 600);
        if (c.shift) world.KeyDown(16);
        world.Frames(1);
        Fire("control", kKeyPress, 13);
        EXPECT_EQ(Show(control, 67), c.leaves);
        EXPECT_EQ(Show(control, 151), c.leaves);
        // Shift is released, and a frame run, so that the held key does not outlast its case.
        if (c.shift) world.KeyUp(16);
        world.Frames(1);
    }
}

TEST_F(LevelScreens, SecondControlCreateAndRoomStart) {
    // These two globals get values other than 0 first, so the zeros read after the create show
    // that it reset them.
    ASSERT_TRUE(world.SetGlobal(69, "1"));
    ASSERT_TRUE(world.SetGlobal(130, "4"));
    Self control = In(131, "control", 98);
    EXPECT_EQ(G(69), "int 0");
    EXPECT_EQ(G(130), "int 0");
    EXPECT_EQ(G(576), "int 0");
    EXPECT_EQ(Show(control, 130), "int 0");
    // The create of object 98 leaves variable 104 unset, where the create of object 69 gives it
    // 15.
    EXPECT_EQ(Show(control, 104), "undefined");
    EXPECT_EQ(Show(control, 142), "int -32");
    EXPECT_EQ(Show(control, 78), "room 132");
    const vrt::MotionGrid* before = Global(585).GetMotionGrid();
    Fire("control", kOther, 4);
    EXPECT_NE(Global(585).GetMotionGrid(), nullptr);
    EXPECT_NE(Global(585).GetMotionGrid(), before);
}

// -------------------------------------------------------------- title card

TEST_F(LevelScreens, TitleCard) {
    ASSERT_TRUE(world.SetGlobal(574, "room 131"));  // a room the level numbers do not list
    ASSERT_TRUE(world.SetGlobal(586, "0"));
    ASSERT_TRUE(world.SetGlobal(100, "\"ABC\""));
    SetGElem(197, 0, 0);
    // Each stripe's x, then the draw of its own create (object 97's scale).
    world.QueueRandom({0.1, 0.5, 0.2, 0.5, 0.3, 0.5, 0.4, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.99});
    Self card = Make("card", 96);
    EXPECT_EQ(GElem(197, 0), "int 1");
    EXPECT_NE(world.ShowFile("saves.dat"), "none");  // the progress saved
    // Global 586 is 0 here. With it at 1, as in the next test, the same create builds a list of
    // rooms.
    EXPECT_EQ(Global(614).GetList(), nullptr);       // no room run built
    EXPECT_EQ(Alarm0(card), "int 300");
    EXPECT_EQ(Show(card, 228), "int -192");
    // The name "ABC" has three characters, so entries 0 to 2 are filled and entry 3 stays
    // undefined.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Elem("card", 64, i), "int 1");
        EXPECT_EQ(Elem("card", 79, i), "int 0");
    }
    EXPECT_EQ(Elem("card", 64, 3), "undefined");
    EXPECT_EQ(Show(card, 46), "int 5");
    EXPECT_EQ(Instances(97), 5);
    const double w = View0Of(vrt::Builtins().view_wview);
    // The first stripe takes the first queued draw, 0.1, as its share of the view's width. Its own
    // create uses the next draw before the second stripe is placed, so a changed number or order
    // of draws shifts all later positions.
    EXPECT_DOUBLE_EQ(All(Object<97>())[0]->GetRecord()->x, 0.1 * w);
    for (uint32_t i = 0; i < 5; ++i) {
        // The five entries divide the view into four equal parts, so the first is 0 and the last
        // is the full width w.
        EXPECT_DOUBLE_EQ(std::stod(Number(Elem("card", 183, i))), w / 4 * i);
        EXPECT_EQ(Elem("card", 239, i), "int 3");
    }
    for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(Elem("card", 155, i), "string \"T" + std::to_string(1333 + i) + "\"");
    // 13 is the last valid index of the fourteen texts checked above.
    EXPECT_EQ(Show(card, 246), "int 13");
    EXPECT_DOUBLE_EQ(X(card), w / 2);
    // Return is an empty handler; alarm 0 ends the card.
    Fire("card", kKeyPress, 13);
    EXPECT_EQ(Show(card, 67), "int 0");
    // Calling the handler directly avoids running the 300 steps that the alarm was set to.
    Object96_Alarm0(card, card);
    EXPECT_EQ(Show(card, 67), "int 1");
}

TEST_F(LevelScreens, TitleCardInRoomSequenceModeRunsOn) {
    ASSERT_TRUE(world.SetGlobal(586, "1"));
    ASSERT_TRUE(world.SetGlobal(100, "\"\""));
    Self card = Make("card", 96);
    // The room run built (eight rooms, room 12 first) and the progress saved.
    ASSERT_NE(Global(614).GetList(), nullptr);
    EXPECT_EQ(vrt::ValueList::Size(Global(614).GetList()), 8);
    Tmp zero = Int(0);
    Tmp first(vrt::ValueList::Get(Global(614).GetList(), zero));
    EXPECT_EQ(TestWorld::Show(first), "room 12");
    EXPECT_NE(world.ShowFile("saves.dat"), "none");
    EXPECT_EQ(Alarm0(card), "int 300");
    EXPECT_EQ(Show(card, 64), "undefined");  // an empty name leaves the arrays untouched
    // The fourteen texts are filled even when the name is empty; the last of them is 1333 + 13 =
    // 1346.
    EXPECT_EQ(Elem("card", 155, 13), "string \"T1346\"");
}

// ------------------------------------------------------------- score tally

class ScoreTally : public LevelScreens {
protected:
    void SetUp() override {
        LevelScreens::SetUp();
        // With these at 0 and global 304 at 18000, which makes the time row 0, the total is 0
        // until a test sets a part of it. The threshold test relies on that when it expects
        // exactly before + scored.
        for (int slot : {648, 642, 582, 578, 643, 653, 654, 659, 76, 620}) SetInt(Global(slot), 0);
        SetInt(Global(304), 18000);
        for (uint32_t i = 0; i < 35; ++i) SetGElem(667, i, 0);
        for (uint32_t i = 0; i < 16; ++i) SetGElem(590, i, 0);
        ASSERT_TRUE(world.SetGlobal(574, "room 24"));
    }
    // The counter goes up before it is used, so the first instance is "tally1" and Name() gives
    // the instance made last. Name() therefore has to be called after Tally().
    Self Tally() { return Make("tally" + std::to_string(++made), 138); }
    std::string Name() { return "tally" + std::to_string(made); }
    int made = 0;
};

TEST_F(ScoreTally, RowsAndTheLevelTotal) {
    struct Case {
        int time;
        int row3;
    };
    // The expected row is half of what is left up to 18,000, with the fraction dropped and nothing
    // below 0. A time of 17,997 leaves 3, half of which is 1.5 and counts as 1; 18,001 and 30,000
    // both give 0.
    const Case cases[] = {{17000, 500}, {17997, 1}, {18000, 0}, {18001, 0}, {30000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("time " + std::to_string(c.time));
        SetInt(Global(304), c.time);
        SetInt(Global(582), 100);
        SetInt(Global(578), 20);
        SetInt(Global(659), 3);
        // Set again in each pass because the tally adds its total to this global; otherwise the
        // sums would build up from case to case.
        SetInt(Global(624), 1000);
        SetInt(Global(620), 2);
        Tally();
        EXPECT_EQ(Elem(Name(), 251, 3), "int " + std::to_string(c.row3));
        EXPECT_EQ(Elem(Name(), 251, 0), "int 100");
        EXPECT_EQ(Elem(Name(), 251, 6), "int 3");
        // The fixed rows give 100 + 20 + 3 = 123. With a time of 17,000 the total is 623 and
        // global 624 goes from 1000 to 1623.
        const int total = 123 + c.row3;
        EXPECT_EQ(G(105), "int " + std::to_string(total));
        // The index 2 is the value given to global 620 above, which selects the entry that
        // receives the level's total.
        EXPECT_EQ(GElem(690, 2), "int " + std::to_string(total));
        EXPECT_EQ(G(624), "int " + std::to_string(1000 + total));
        EXPECT_EQ(Elem(Name(), 275, 6), "int 0");
        EXPECT_EQ(Elem(Name(), 64, 6), "int 0");
    }
}

TEST_F(ScoreTally, ThresholdsCountFromTheFirstLockedFlag) {
    struct Case {
        const char* name;
        int before, scored, flags;
        // These are the texts expected in global 227, variable 528 and variable 477. When
        // thresholds were passed, `next` is the last of them: 45,000 + 60,000 passes 50,000 and
        // 100,000 and expects 100,000.
        const char *crossed, *next, *all;
    };
    // Thresholds lie 50,000 apart, and with n flags set the check starts at (n + 1) x 50,000. In
    // the first row that is 50,000, which 140,000 had already passed, so going over 150,000 counts
    // nothing. With 15 flags the score passes 800,000 and 850,000, but only one of the 16 flags is
    // left, so the count is 1.
    const Case cases[] = {
        {"140,000 + 20,000, nothing unlocked", 140000, 20000, 0, "int 0", "int 50000", "int 0"},
        {"45,000 + 60,000: both thresholds", 45000, 60000, 0, "int 2", "int 100000", "int 0"},
        {"45,000 + 10,000: the first", 45000, 10000, 0, "int 1", "int 50000", "int 0"},
        {"15 flags, both crossed: one left", 790000, 70000, 15, "int 1", "int 850000", "int 0"},
        {"all 16 flags", 790000, 70000, 16, "int 0", "int 850000", "int 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All 16 flags are written for each case, the unset ones too, so no flag remains from the
        // case before.
        for (uint32_t i = 0; i < 16; ++i) SetGElem(590, i, i < static_cast<uint32_t>(c.flags) ? 1 : 0);
        SetInt(Global(624), c.before);
        SetInt(Global(582), c.scored);
        Self tally = Tally();
        EXPECT_EQ(G(227), c.crossed);
        EXPECT_EQ(Show(tally, 528), c.next);
        EXPECT_EQ(Show(tally, 477), c.all);
        EXPECT_EQ(Show(tally, 529), "int " + std::to_string(c.before + c.scored));
    }
}

TEST_F(ScoreTally, SavedIndexOutOfRangeWritesNothing) {
    world.ClearLog();
    // One index is negative and the other is not a whole number. The level's total is still worked
    // out for both, and global 690 stays undefined because no entry is written.
    for (const char* index : {"-1", "2.5"}) {
        ASSERT_TRUE(world.SetGlobal(620, index));
        SetInt(Global(582), 7);
        Tally();
        EXPECT_EQ(G(105), "int 7");
        EXPECT_EQ(G(690), "undefined") << index;
    }
    int warnings = 0;
    for (const std::string& l : world.LogLines()) warnings += l.find("Score tally") != std::string::npos;
    // Two tallies met an unusable index, yet one warning is expected: the message is logged once,
    // not once per tally.
    EXPECT_EQ(warnings, 1);
}

TEST_F(ScoreTally, CaptionsTargetLevelIndexAndAchievements) {
    ASSERT_TRUE(world.SetGlobal(648, "1"));
    ASSERT_TRUE(world.SetGlobal(642, "1"));
    ASSERT_TRUE(world.SetGlobal(574, "room 37"));  // level 5
    // Complete collections, so that each check that runs unlocks its key.
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    Complete(123, 16);
    Complete(590, 16);
    Complete(650, 26);
    Complete(147, 26);
    Self tally = Tally();
    EXPECT_EQ(Unlocks("ACH_THESE_ARE_MY_GUNS"), 1);
    EXPECT_EQ(Unlocks("ACH_EYE_FOR_DETAILS"), 1);
    // The create uses up this request: the global was 1 before the tally was made and is 0 after
    // it.
    EXPECT_EQ(G(642), "int 0");
    for (const char* key : {"ACH_I_GOT_NEW_FRIENDS", "ACH_SOUNDS_OF_ANIMALS_FIGHTING", "ACH_ZOO_KEEPER"})
        EXPECT_EQ(Unlocks(key), 1) << key;
    EXPECT_NE(world.ShowFile("achievements.dat"), "none");  // the flags saved
    // The level's target score by its name (text 1270: 28,000):
    // round(28,000 x 0.4667 x 0.002) = 26, times 500.
    EXPECT_EQ(Show(tally, 386), "string \"/13000T1474\"");
    // The numbers are listed one by one because the fourth, 1648, falls outside the run from 1570
    // to 1576.
    const int captions[] = {1570, 1571, 1572, 1648, 1574, 1575, 1576};
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(Elem(Name(), 119, i), "string \"T" + std::to_string(captions[i]) + "\"");
    EXPECT_EQ(Show(tally, 114), "string \"\\Track17.mp3\"");
    EXPECT_EQ(G(146), "int 5");
    EXPECT_EQ(G(618), "room 1");
    EXPECT_EQ(Instances(139), 5);
    EXPECT_EQ(Global(75).GetType(), vrt::kSurface);
    // Another level's room, and one that is none.
    ASSERT_TRUE(world.SetGlobal(574, "room 138"));
    Tally();
    EXPECT_EQ(G(146), "int 17");
    ASSERT_TRUE(world.SetGlobal(574, "room 131"));
    Tally();
    EXPECT_EQ(G(146), "int 0");
}

TEST_F(ScoreTally, LeftPressEndsOnlyAFinishedTally) {
    Self tally = Tally();
    Object138_Mouse53(tally, tally);
    EXPECT_EQ(Show(tally, 67), "int 0");
    // Variable 48 at 1 is what makes the tally count as finished. The same press was ignored just
    // above, before it was set.
    SetReal(Var(tally, 48), 1.0);
    // While global 19 is 1 the mouse press is ignored even on a finished tally; back at 0, the
    // same press ends it.
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    Object138_Mouse53(tally, tally);
    EXPECT_EQ(Show(tally, 67), "int 0");
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Object138_Mouse53(tally, tally);
    EXPECT_EQ(Show(tally, 67), "int 1");
}

// ------------------------------------------------------------- mask reveal

class MaskReveal : public LevelScreens {
protected:
    void SetUp() override {
        LevelScreens::SetUp();
        for (uint32_t i = 0; i < 27; ++i) SetGElem(147, i, 0);
        ASSERT_TRUE(world.SetGlobal(367, "7"));
        // Global 587 is the length of the list in global 607, whose two entries are masks 20 and
        // 21.
        ASSERT_TRUE(world.SetGlobal(587, "2"));
        SetGElem(607, 0, 20);
        SetGElem(607, 1, 21);
    }
    std::string Name() { return "reveal" + std::to_string(made); }
    int made = 0;
};

TEST_F(MaskReveal, FirstMaskByLevelOrList) {
    struct Case {
        const char* name;
        const char* level;
        int count367;
        int owned;  // a mask flag set before, or -1
        const char *shown, *position;
    };
    // The level's own mask is shown first if global 367 is at least 7 and that mask is not yet
    // owned; otherwise the list's first entry, 20, comes up. Room 131 belongs to no level and
    // gives mask 0.
    const Case cases[] = {
        {"level 2's mask", "room 24", 7, -1, "int 2", "int 0"},
        {"not a level room", "room 131", 7, -1, "int 0", "int 0"},
        {"mask already owned", "room 24", 7, 2, "int 20", "int 1"},
        {"fewer than 7", "room 24", 6, -1, "int 20", "int 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 0; i < 27; ++i) SetGElem(147, i, 0);
        // The flag has to be set before the instance is made, since the create chooses the first
        // mask.
        if (c.owned >= 0) SetGElem(147, static_cast<uint32_t>(c.owned), 1);
        ASSERT_TRUE(world.SetGlobal(574, c.level));
        SetInt(Global(367), c.count367);
        Self reveal = Make("reveal" + std::to_string(++made), 163);
        EXPECT_EQ(G(146), c.shown);
        // The instance's variable 146 is not the global of the same number: the global holds the
        // mask shown, the variable how many list entries have been taken. It is 0 while the
        // level's mask is up and 1 once mask 20 is.
        EXPECT_EQ(Show(reveal, 146), c.position);
        EXPECT_EQ(Show(reveal, 64), "int 180");
        EXPECT_EQ(Show(reveal, 211), "int 180");
        EXPECT_EQ(Alarm0(reveal), "int 100");
        EXPECT_EQ(Elem(Name(), 144, 26), "string \"T1883\"");
        EXPECT_EQ(StubCalls("ResetCommonInstanceVariables"), 0);  // written: no stub line
    }
}

TEST_F(MaskReveal, PressesMarkThenAdvanceThenEnd) {
    ASSERT_TRUE(world.SetGlobal(574, "room 24"));
    Self reveal = Make("reveal" + std::to_string(++made), 163);
    // Setting the countdown to 0 stands in for the 180 steps the reveal would take.
    SetInt(Var(reveal, 211), 0);
    Object163_Mouse53(reveal, reveal);  // the first press only marks the mask owned
    EXPECT_EQ(GElem(147, 2), "int 1");
    EXPECT_EQ(Show(reveal, 79), "int 1");
    EXPECT_EQ(G(146), "int 2");
    SetInt(Var(reveal, 211), 5);
    Object163_Mouse53(reveal, reveal);  // the reveal still runs
    EXPECT_EQ(G(146), "int 2");
    SetInt(Var(reveal, 211), 0);
    Object163_Mouse53(reveal, reveal);
    EXPECT_EQ(G(146), "int 20");
    EXPECT_EQ(Show(reveal, 258), "int 1");
    // The countdown is not set to 0 again before this press, so moving from one list entry to the
    // next does not wait for another reveal.
    Object163_Mouse53(reveal, reveal);
    EXPECT_EQ(G(146), "int 21");
    EXPECT_EQ(Show(reveal, 67), "int 0");
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    Complete(147, 26);  // a complete collection: the check unlocks when it runs
    Object163_Mouse53(reveal, reveal);  // the list is done
    EXPECT_EQ(Show(reveal, 67), "int 1");
    EXPECT_EQ(Unlocks("ACH_ZOO_KEEPER"), 1);
}

TEST_F(MaskReveal, EmptyListEndsAfterTheRevealAndThePadChangesNothing) {
    // The entries 20 and 21 are still in global 607; the length of 0 alone makes the list empty.
    ASSERT_TRUE(world.SetGlobal(587, "0"));
    ASSERT_TRUE(world.SetGlobal(574, "room 24"));
    Self reveal = Make("reveal" + std::to_string(++made), 163);
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    Object163_Mouse53(reveal, reveal);
    EXPECT_EQ(Show(reveal, 79), "int 0");
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    // This press marks the level's mask although variable 211 still holds the 180 from the create.
    // That leaves the press after the countdown to end the screen, as there is no list entry to
    // move on to.
    Object163_Mouse53(reveal, reveal);
    SetInt(Var(reveal, 211), 0);
    Object163_Mouse53(reveal, reveal);
    EXPECT_EQ(Show(reveal, 67), "int 1");
    // Alarm 0 is an empty handler.
    Fire(Name(), kAlarm, 0);
    EXPECT_EQ(Show(reveal, 67), "int 1");
}

}  // namespace
}  // namespace vgame_test
