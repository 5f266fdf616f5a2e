// The localised dialogue script: the hand-over to the literal twin, the box
// and object 1's scales, the rows by room and speaker, room 131's hand-over
// to the line tables, and the rows' generator.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vgame/CreationCode.h"
#include "vgame/DialogueTable.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/Simulation.h"
#include "vrtkit/FakeGame.h"
#include "kxtest/Commands.h"

namespace {

using namespace vgame;

// Shared fixture for both dialogue scripts. A test enters a room, which also makes object 84 as
// the calling instance, then speaks through Say and reads the resulting box by the name "box". The
// checks compare the shown form, such as "int 2", so they cover a value's kind as well as its
// number.
class Dialogue : public ::testing::Test {
protected:
    // The ASSERTs here return from this helper only; the test itself runs on after a failure. The
    // trace is cleared last, so that Recorded sees just the calls a test makes after entering.
    void Enter(int room) {
        ASSERT_TRUE(world.EnterRoom(room));
        talker = world.Create("talker", 84, 120, 80);
        ASSERT_NE(talker, nullptr);
        world.ClearTrace();
    }
    // The speaker is given as script text: "0" is a number, "object 84" an object, "\"text\"" a
    // string, and a name such as "friend" stands for the instance created under it.
    void Say(const std::string& speaker, const char* script = "ShowDialogueLocalized") {
        std::string shown, error;
        ASSERT_TRUE(world.CallScript("talker", script, {speaker}, shown, error)) << error;
        // Variable 42 of the talker holds the box just made, so the name "box" moves to the newest
        // box after each call. If 42 holds no instance, both the name and the pointer keep what
        // they had before.
        if (world.NameHeldInstance("box", "talker", 42)) box = world.Named("box");
    }
    // Object 1's first instance and a child's (object 69): both in its list.
    void Portraits() {
        // The order of creation matters: the tests that expect a single portrait to be reset or
        // scaled take this one to be the first in object 1's list.
        ASSERT_NE(world.Create("first", 1, 0, 0), nullptr);
        ASSERT_NE(world.Create("child", 69, 0, 0), nullptr);
    }
    std::string BoxVar(int slot) { return world.ShowVariable("box", slot); }
    // Pages 0..last of the box: "T<upper> T<lower>" each, by shape.
    std::vector<std::string> Pages(int count) {
        // Reads exactly `count` pages and doesn't notice further ones. An element that was not
        // written shows as "undefined", so a box with too few pages fails the comparison instead
        // of ending the read early.
        std::vector<std::string> pages;
        for (int p = 0; p < count; ++p)
            pages.push_back(world.ShowElement("box", 44, p) + " / " + world.ShowElement("box", 45, p));
        return pages;
    }
    // Text ids run in pairs, upper line then lower line. Expected(13, 3) gives T13/T14, T15/T16
    // and T17/T18, because page p starts at first + 2 * p.
    static std::vector<std::string> Expected(int first, int count) {
        std::vector<std::string> pages;
        for (int p = 0; p < count; ++p)
            pages.push_back("string \"T" + std::to_string(first + 2 * p) + "\" / string \"T" +
                            std::to_string(first + 2 * p + 1) + "\"");
        return pages;
    }
    // The stub record of a script, "" when it was not called.
    std::string Recorded(const std::string& script) {
        // The test is for a prefix, and the blank after the name is part of it, so a script whose
        // longer name merely begins with this one is not taken for it.
        for (const std::string& line : world.Trace())
            if (line.rfind("script " + script + " ", 0) == 0) return line;
        return "";
    }

    TestWorld world;
    Self talker = nullptr;
    // Enter does not clear this pointer; it changes when Say finds a box in the talker's variable
    // 42, or when a test assigns it.
    Self box = nullptr;
};

// Both globals are compared as numbers: 19.0 and 1.0 count as 19 and 1, while 19.5 and the string
// "19" do not.
TEST_F(Dialogue, HandsOverOnlyWhenMaskIs19AndFlagIs1) {
    struct Case {
        const char* mask;
        const char* flag;
        bool handsOver;
    } cases[] = {{"19", "1", true}, {"19.0", "1", true}, {"19", "1.0", true}, {"19.5", "1", false},
                 {"19", "0", false}, {"18", "1", false}, {"\"19\"", "1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.flag);
        Enter(12);
        // Both globals are written for each case, so that no case depends on what the one before
        // it left behind.
        ASSERT_TRUE(world.SetGlobal(58, c.mask));
        ASSERT_TRUE(world.SetGlobal(72, c.flag));
        Say("object 84");
        // One box either way; the literal twin's texts are its own, not "T<id>".
        EXPECT_EQ(world.CountInstances(68), 1);
        EXPECT_EQ(BoxVar(73), "int 2");
        EXPECT_EQ(BoxVar(50), "sprite 200");
        // One check serves both outcomes: without the hand-over the first line must be T13, and
        // with it the line must be something else.
        EXPECT_EQ(world.ShowElement("box", 44, 0) == "string \"T13\"", !c.handsOver);
        // The row for object 84 sets this global in either script, so it has to be 1 whichever one
        // ran.
        EXPECT_EQ(world.ShowGlobal(597), "int 1");
    }
}

TEST_F(Dialogue, RoomWithoutBlockMakesTheBoxAndResetsOnlyTheFirstPortrait) {
    Enter(5);
    Portraits();
    // Scales 3 and 2 both differ from the reset value 1. A reset therefore shows on "first", and a
    // reset that wrongly reached the child would show as well.
    SetReal(Var(world.Named("first"), 11), 3.0);
    SetReal(Var(world.Named("child"), 11), 2.0);
    Say("0");
    ASSERT_NE(box, nullptr);
    // Variables 36 and 37 hold the talker's position, 120 and 80 as given in Enter, not the
    // position of any portrait.
    EXPECT_EQ(Var(box, 36).ToReal(), 120.0);
    EXPECT_EQ(Var(box, 37).ToReal(), 80.0);
    EXPECT_EQ(world.ShowVariable("first", 11), "real 1");
    EXPECT_EQ(world.ShowVariable("first", 12), "real 1");
    EXPECT_EQ(world.ShowVariable("child", 11), "real 2");
    EXPECT_EQ(BoxVar(73), "undefined");
    EXPECT_EQ(BoxVar(44), "undefined");
    // An empty record means that the line tables were not called for a room without a block.
    EXPECT_EQ(Recorded("FillTextBoxLines"), "");
}

TEST_F(Dialogue, Room12SpeakersFillPagesSpriteAndGlobal) {
    Enter(12);
    Portraits();
    Say("object 84");
    EXPECT_EQ(Pages(3), Expected(13, 3));
    // Variable 73 is the index of the last page, not a count: three pages give 2, and element 3
    // must not exist.
    EXPECT_EQ(world.ShowElement("box", 44, 3), "undefined");
    EXPECT_EQ(BoxVar(73), "int 2");
    EXPECT_EQ(BoxVar(50), "sprite 200");
    EXPECT_EQ(world.ShowVariable("first", 50), "sprite 200");
    EXPECT_EQ(world.ShowVariable("child", 50), "sprite 200");
    EXPECT_EQ(world.ShowGlobal(597), "int 1");
    // Read before the next call, because the row for object 66 turns this global to 1.
    EXPECT_EQ(world.ShowGlobal(588), "int 0");

    // An instance of object 66 passed as the speaker matches the object-66 row.
    ASSERT_NE(world.Create("friend", 66, 0, 0), nullptr);
    Say("friend");
    EXPECT_EQ(Pages(6), Expected(1, 6));
    EXPECT_EQ(BoxVar(50), "sprite 172");
    EXPECT_EQ(world.ShowGlobal(588), "int 1");
    EXPECT_EQ(world.CountInstances(68), 2);  // two calls, two boxes

    // The integer 66 matches no row of an object-tested block.
    Say("66");
    // The name "box" now stands for a third, new box. Undefined here means that this call wrote no
    // row, since the earlier boxes hold sprites 200 and 172.
    EXPECT_EQ(BoxVar(50), "undefined");
    EXPECT_EQ(BoxVar(73), "undefined");
}

TEST_F(Dialogue, SpeakerKindsInRoom65) {
    struct Case {
        const char* speaker;
        int first;
        int pages;
    } cases[] = {{"0", 105, 1}, {"\"text\"", 105, 1}, {"1", 107, 2}, {"1.0", 107, 2}, {"2", 111, 1}, {"object 66", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speaker);
        Enter(65);
        Self first = world.Create("first", 1, 0, 0);
        Self later = world.Create("later", 69, 0, 0);
        ASSERT_NE(later, nullptr);
        // The value 2 is neither the header's 1 nor the row's 1.5, so any write to the second
        // portrait would be seen.
        SetReal(Var(later, 11), 2.0);
        Say(c.speaker);
        if (c.pages == 0) {
            EXPECT_EQ(BoxVar(73), "undefined");
            // With no row matched, the header's reset to 1 is what remains; the 1.5 in the other
            // cases therefore comes from the row.
            EXPECT_EQ(world.ShowVariable("first", 11), "real 1");
            continue;
        }
        EXPECT_EQ(Pages(c.pages), Expected(c.first, c.pages));
        EXPECT_EQ(BoxVar(73), "int " + std::to_string(c.pages - 1));
        // The object-form scale reaches the first instance only.
        EXPECT_EQ(Var(first, 11).ToReal(), 1.5);
        EXPECT_EQ(Var(first, 12).ToReal(), 1.5);
        EXPECT_EQ(world.ShowVariable("later", 11), "real 2");
    }
}

TEST_F(Dialogue, SpeakerUndefinedMatchesZero) {
    Enter(65);
    Tmp none = Undefined();
    // The script is run directly in order to pass an undefined argument. Say is bypassed by this,
    // so the next line has to bind the name "box" itself before Pages can read it.
    RunScript(scripts::ShowDialogueLocalized, talker, talker, none);
    ASSERT_TRUE(world.NameHeldInstance("box", "talker", 42));
    EXPECT_EQ(Pages(1), Expected(105, 1));
}

TEST_F(Dialogue, PageCountsAndSpritesByRoom) {
    struct Case {
        int room;
        const char* speaker;
        int first;
        int pages;
        // Box and portraits have separate sprites because some rows differ: room 81 gives the box
        // 506 and the portraits 1265.
        const char* boxSprite;
        const char* portraitSprite;
    } cases[] = {
        {92, "0", 875, 1, "sprite 557", "sprite 557"},   {92, "1", 877, 1, "sprite 558", "sprite 558"},
        {92, "2", 879, 2, "sprite 557", "sprite 557"},   {92, "3", 883, 3, "sprite 558", "sprite 558"},
        {92, "4", 889, 4, "sprite 557", "sprite 557"},   {92, "5", 897, 1, "sprite 558", "sprite 558"},
        {81, "0", 589, 9, "sprite 506", "sprite 1265"},  {56, "2", 801, 9, "sprite 665", "sprite 1276"},
        {90, "1", 871, 2, "sprite 557", "sprite 557"},   {91, "0", 867, 2, "sprite 558", "sprite 558"},
        {45, "0", 411, 1, "sprite 850", "sprite 850"},   {21, "3", 1049, 2, "sprite 1269", "sprite 1269"},
        {138, "object 84", 65, 7, "sprite 172", "sprite 172"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + c.speaker);
        Enter(c.room);
        Portraits();
        Say(c.speaker);
        // Room 81, speaker 0 as an example: nine pages from 589 cover T589 to T606, and the last
        // page is 8. Room 21, speaker 3 ends at T1052, the last id of the dialogue texts.
        EXPECT_EQ(Pages(c.pages), Expected(c.first, c.pages));
        EXPECT_EQ(BoxVar(73), "int " + std::to_string(c.pages - 1));
        EXPECT_EQ(BoxVar(50), c.boxSprite);
        EXPECT_EQ(world.ShowVariable("first", 50), c.portraitSprite);
        EXPECT_EQ(world.ShowVariable("child", 50), c.portraitSprite);
    }
}

// The counterpart of room 65: here the row's scale goes to every instance in object 1's list, the
// child included. The second half shows that the pages don't depend on a portrait being there.
TEST_F(Dialogue, EachFormScaleReachesEveryPortraitAndFillsWithoutObject1) {
    Enter(81);
    Portraits();
    Say("0");
    EXPECT_EQ(world.ShowVariable("first", 11), "real 1.5");
    EXPECT_EQ(world.ShowVariable("child", 12), "real 1.5");
    EXPECT_EQ(BoxVar(65), "int 0");

    Enter(12);
    // Confirms the premise of this half: if the room brought an instance of object 1 with it, the
    // call below would prove nothing.
    ASSERT_EQ(world.CountInstances(1), 0);
    Say("object 84");
    EXPECT_EQ(Pages(3), Expected(13, 3));
}

TEST_F(Dialogue, LampsLightByColourAndRoomRowSetsFrameAdvance) {
    // The order is shared with the lamps and with `lit`: 0 is aqua, 1 yellow, 2 red. For room 43,
    // speaker 2, lamp 2 must show 1 and the other two 0.
    ScriptValueInterface* colours[] = {vrt::Builtins().c_aqua.value, vrt::Builtins().c_yellow.value,
                                       vrt::Builtins().c_red.value};
    struct Case {
        int room;
        const char* speaker;
        int lit;  // index of the colour lit, -1 none
    } cases[] = {{42, "0", 0}, {42, "1", 1}, {42, "2", 2}, {42, "3", 0}, {42, "4", 1}, {43, "2", 2},
                 {96, "1", 2}, {96, "2", 1}, {42, "7", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + c.speaker);
        Enter(c.room);
        Self lamps[3];
        for (int k = 0; k < 3; ++k) {
            lamps[k] = world.Create("lamp" + std::to_string(k), 153, 0, 0);
            ASSERT_NE(lamps[k], nullptr);
            Set(Var(lamps[k], 102), *colours[k]);
            // Seeded with 7, a value no row writes. Lamps that were switched off show 0, and lamps
            // that were not touched still show 7, which is what speaker 7 in room 42 must leave.
            SetInt(Var(lamps[k], 125), 7);
        }
        Say(c.speaker);
        // This holds for speaker 7 too, who matches no row, so the write belongs to the room and
        // not to a speaker.
        EXPECT_EQ(BoxVar(248), "real 0");  // the box's create made it a real (0.15)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(world.ShowVariable("lamp" + std::to_string(k), 125),
                      c.lit < 0 ? "int 7" : (k == c.lit ? "int 1" : "int 0"));
    }
}

// In room 127 the sprite and variable 65 are set for any speaker, but the lines and the last page
// only by the row for 0.
TEST_F(Dialogue, Room127GivesPagesOnlyToSpeakerZero) {
    Enter(127);
    Say("3");
    EXPECT_EQ(BoxVar(50), "sprite 695");
    EXPECT_EQ(BoxVar(65), "int 0");
    EXPECT_EQ(BoxVar(73), "undefined");
    Say("0");
    EXPECT_EQ(BoxVar(50), "sprite 695");
    EXPECT_EQ(Pages(3), Expected(971, 3));
    EXPECT_EQ(BoxVar(73), "int 2");
}

TEST_F(Dialogue, Room56MarksObject260) {
    Enter(56);
    ASSERT_NE(world.Create("mark", 260, 0, 0), nullptr);
    Say("1");
    // Speaker 1 goes first, while the instance is unmarked; after speaker 3 the same instance
    // would already carry the 1. The check is for "not 1" because the value it starts with is of
    // no interest here.
    EXPECT_NE(world.ShowVariable("mark", 79), "int 1");
    Say("3");
    EXPECT_EQ(world.ShowVariable("mark", 79), "int 1");
    EXPECT_EQ(BoxVar(65), "int 2");
}

TEST_F(Dialogue, Room131HandsSpeakerAndBoxToLineTables) {
    for (const char* speaker : {"7", "1"}) {
        SCOPED_TRACE(speaker);
        Enter(131);
        // Global 19 chooses which set of line tables is used. Under 0, case 7 has nine pages,
        // hence the last page 8 below, and case 1 has no table at all.
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        Say(speaker);
        ASSERT_NE(box, nullptr);
        // The line tables fill the box for the speaker 7 only.
        EXPECT_EQ(BoxVar(73), std::string(speaker) == "7" ? "int 8" : "undefined");
        EXPECT_EQ(BoxVar(50), std::string(speaker) == "7" ? "sprite 548" : "undefined");
    }
}

// Called without an instance, the scripts have no created_instance to keep
// the box in: every write meant for the box goes to a temporary that is
// released, the box made stays empty, no other instance is written, and the
// pools are back at their levels once the room is left.
TEST_F(Dialogue, WithoutSelfTheBoxWritesAreLostAndLeakNothing) {
    struct Case {
        int room;
        const char* speaker;
        const char* script;
        bool handOver;  // globals 58 = 19 and 72 = 1
    } cases[] = {
        {12, "object 84", "ShowDialogueLocalized", false}, {65, "1", "ShowDialogueLocalized", false},
        {81, "0", "ShowDialogueLocalized", false},         {127, "0", "ShowDialogueLocalized", false},
        {131, "7", "ShowDialogueLocalized", false},        {12, "object 84", "ShowDialogueLocalized", true},
        {42, "2", "ShowDialogueLiteral", false},           {84, "0", "ShowDialogueLiteral", false},
    };
    // One complete round: enter, call, check, put the globals back, leave. It ends in room 5, so
    // the pool levels can be compared after each round. A failed ASSERT ends the round only, not
    // the test.
    auto run = [&](const Case& c) {
        Enter(c.room);
        Self player = world.Create("player", 0, 40, 40);
        ASSERT_NE(player, nullptr);
        if (c.handOver) {
            ASSERT_TRUE(world.SetGlobal(58, "19"));
            ASSERT_TRUE(world.SetGlobal(72, "1"));
        }
        std::string shown, error;
        // The caller "none" is what makes this a call without an instance.
        ASSERT_TRUE(world.CallScript("none", c.script, {c.speaker}, shown, error)) << error;
        ASSERT_EQ(world.CountInstances(68), 1);
        // Nothing holds the new box, so it can't be reached by name as in the other tests; it is
        // found by walking object 68, of which exactly one instance was just counted.
        WithObject(Object<68>(), nullptr, [&](Self made, Self) {
            for (int slot : {44, 45, 50, 73}) EXPECT_EQ(TestWorld::Show(Var(made, slot)), "undefined") << slot;
            // Only the box's own create wrote these.
            EXPECT_EQ(TestWorld::Show(Var(made, 65)), "int 0");
            EXPECT_EQ(Var(made, 248).ToReal(), 0.15);
        });
        // The two other instances are searched for strays: a box reference in 42, or lines, pages
        // and variable 65 written to the wrong instance.
        for (Self s : {player, talker})
            for (int slot : {42, 44, 45, 65, 73}) EXPECT_EQ(TestWorld::Show(Var(s, slot)), "undefined") << slot;
        // Without this the hand-over would stay switched on for the cases that follow, including
        // the plain room 12 case when the list is run a second time.
        if (c.handOver) {
            ASSERT_TRUE(world.SetGlobal(58, "0"));
            ASSERT_TRUE(world.SetGlobal(72, "0"));
        }
        ASSERT_TRUE(world.EnterRoom(5));
    };
    for (const Case& c : cases) run(c);  // the globals the rows set exist from now on
    // Taken after a full first pass, because creating the globals raises the levels for good. From
    // here on each round must return to exactly these numbers.
    const vrtkit::PoolLevels baseline = vrtkit::PoolLevels::Now();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + c.speaker + " " + c.script);
        run(c);
        EXPECT_EQ(vrtkit::PoolLevels::Now(), baseline);
    }
}

// The literal twin: the same header, its own rows and texts.
class Literal : public Dialogue {
protected:
    // Calls the twin directly, so globals 58 and 72 need not be set as they are for the hand-over.
    void SayLiteral(const std::string& speaker) { Say(speaker, "ShowDialogueLiteral"); }
    // Every page of the box up to `count`: both lines strings; past it undefined.
    void ExpectStringPages(int count) {
        for (int p = 0; p < count; ++p) {
            // Only the opening of a shown string is compared, so any text passes, the empty one
            // included; an element that was never written shows "undefined" and fails.
            EXPECT_EQ(world.ShowElement("box", 44, p).rfind("string \"", 0), 0u) << p;
            EXPECT_EQ(world.ShowElement("box", 45, p).rfind("string \"", 0), 0u) << p;
        }
        // Rules out a page too many. With the last page checked as count - 1, the length is pinned
        // from both sides.
        EXPECT_EQ(world.ShowElement("box", 44, count), "undefined");
        EXPECT_EQ(BoxVar(73), "int " + std::to_string(count - 1));
    }
};

TEST_F(Literal, HandOverRunsTheLiteralRows) {
    Enter(12);
    ASSERT_TRUE(world.SetGlobal(58, "19"));
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    ASSERT_NE(world.Create("friend", 66, 0, 0), nullptr);
    Say("friend");
    // The twin's box is the only one: the localised script must hand over before it makes a box of
    // its own.
    EXPECT_EQ(world.CountInstances(68), 1);
    ExpectStringPages(6);
    // A literal text proves which script ran; the localised row for object 66 has six pages as
    // well, but begins with T1.
    EXPECT_EQ(world.ShowElement("box", 44, 0), "string \"YOU HAVE ONE NEW MESSAGE!\"");
    EXPECT_EQ(world.ShowElement("box", 45, 0), "string \"*BEEP*\"");
    EXPECT_EQ(world.ShowElement("box", 44, 5), "string \"...\"");
    EXPECT_EQ(world.ShowElement("box", 45, 5), "string \"*CLICK*\"");
    EXPECT_EQ(world.ShowGlobal(588), "int 1");
    EXPECT_EQ(world.ShowGlobal(597), "int 0");  // row 1b did not run
}

// The kind of speaker counts by room: the integer 66 picks nothing in room 12, whose rows test
// objects, while "object 2" does pick a row in room 92. No pages does not mean no row either: room
// 99, speaker 1 still sets the sprite 695.
TEST_F(Literal, RowsBySpeakerAndRoom) {
    struct Case {
        int room;
        const char* speaker;
        int pages;  // 0: no lines and no last page
        const char* sprite;
        const char* loopSprite;
        const char* frame;
    } cases[] = {
        {12, "object 84", 3, "sprite 200", "sprite 200", "int 0"}, {12, "66", 0, "undefined", "undefined", "int 0"},
        {65, "7", 2, "sprite 1176", "sprite 1176", "int 0"},       {92, "object 2", 2, "sprite 557", "sprite 557", "int 0"},
        {92, "5", 1, "sprite 558", "sprite 558", "int 0"},         {92, "6", 0, "undefined", "undefined", "int 0"},
        {84, "0", 9, "sprite 506", "sprite 1268", "int 0"},        {99, "1", 0, "sprite 695", "sprite 695", "int 0"},
        {124, "4", 7, "sprite 172", "sprite 172", "int 0"},        {131, "1", 0, "undefined", "undefined", "int 0"},
        {131, "4", 11, "sprite 548", "sprite 548", "int 0"},       {90, "1", 2, "sprite 557", "sprite 557", "int 0"},
        {45, "\"text\"", 1, "sprite 850", "sprite 850", "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + c.speaker);
        Enter(c.room);
        Portraits();
        SayLiteral(c.speaker);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(BoxVar(50), c.sprite);
        // Where no row sets a sprite, the child keeps whatever its own creation gave it, so there
        // is nothing to compare.
        if (std::string(c.loopSprite) != "undefined") {
            EXPECT_EQ(world.ShowVariable("child", 50), c.loopSprite);
        }
        if (c.pages > 0) {
            ExpectStringPages(c.pages);
        } else {
            EXPECT_EQ(BoxVar(44), "undefined");
            EXPECT_EQ(BoxVar(73), "undefined");
        }
    }
}

TEST_F(Literal, Room42SpeakerTwoLightsRedLampsWithEmptyLowerLines) {
    Enter(42);
    Portraits();
    ScriptValueInterface* colours[] = {vrt::Builtins().c_aqua.value, vrt::Builtins().c_red.value};
    for (int k = 0; k < 2; ++k) {
        Self lamp = world.Create("lamp" + std::to_string(k), 153, 0, 0);
        ASSERT_NE(lamp, nullptr);
        Set(Var(lamp, 102), *colours[k]);
    }
    SayLiteral("2");
    // The frame speed by number: its kind is the box's create handler's.
    EXPECT_NE(world.ShowVariable("box", 248), "undefined");
    EXPECT_EQ(Var(box, 248).ToReal(), 0.0);
    EXPECT_EQ(BoxVar(50), "sprite 300");
    EXPECT_EQ(BoxVar(65), "int 2");
    // The speaker's row lights the red lamp and puts the aqua one out. Both are written, not just
    // the matching one.
    EXPECT_EQ(world.ShowVariable("lamp0", 125), "int 0");
    EXPECT_EQ(world.ShowVariable("lamp1", 125), "int 1");
    for (const char* name : {"first", "child"}) {
        EXPECT_EQ(world.ShowVariable(name, 11), "real 1.5");
        EXPECT_EQ(world.ShowVariable(name, 50), "sprite 300");
    }
    ExpectStringPages(3);
    // An empty lower line is a stored empty string and not a gap: it shows as string "" where a
    // missing element would show "undefined".
    EXPECT_EQ(world.ShowElement("box", 45, 0), "string \"\"");
    EXPECT_EQ(world.ShowElement("box", 45, 1), "string \"\"");

    // A speaker no row tests: the block's frame speed only.
    Say("7", "ShowDialogueLiteral");
    EXPECT_NE(world.ShowVariable("box", 248), "undefined");
    EXPECT_EQ(Var(box, 248).ToReal(), 0.0);
    EXPECT_EQ(BoxVar(50), "undefined");
    EXPECT_EQ(BoxVar(73), "undefined");
}

TEST_F(Literal, Room56RowsShareTheirPagesAndFlagObject260) {
    std::vector<std::string> pages[2];
    for (int k = 0; k < 2; ++k) {
        // The room is entered anew for each speaker, so the second one meets an unmarked instance
        // and can't pass on the mark left by the first.
        Enter(56);
        ASSERT_NE(world.Create("flagged", 260, 0, 0), nullptr);
        SayLiteral(k == 0 ? "2" : "3");
        EXPECT_EQ(world.ShowVariable("flagged", 79), "int 1");
        EXPECT_EQ(BoxVar(65), k == 0 ? "int 1" : "int 2");
        // The pages are copied out as text here, because the next round binds the name "box" to
        // another box. The two speakers then differ in variable 65 only, 1 against 2, not in their
        // texts.
        pages[k] = Pages(9);
        ExpectStringPages(9);
    }
    EXPECT_EQ(pages[0], pages[1]);
}

TEST_F(Literal, HeaderResetsOnlyTheFirstPortraitInARoomWithoutBlock) {
    Enter(5);
    ASSERT_NE(world.Create("first", 1, 0, 0), nullptr);
    Self later = world.Create("later", 69, 0, 0);
    ASSERT_NE(later, nullptr);
    SetReal(Var(later, 11), 2.0);
    SayLiteral("0");
    // The second call goes through the header again: it makes a second box, and the other portrait
    // must still be at 2 after both.
    SayLiteral("0");
    EXPECT_EQ(world.CountInstances(68), 2);
    EXPECT_EQ(world.ShowVariable("first", 11), "real 1");
    EXPECT_EQ(world.ShowVariable("later", 11), "real 2");
    EXPECT_EQ(BoxVar(50), "undefined");
    EXPECT_EQ(Var(box, 36).ToReal(), 120.0);
}

TEST(LiteralRows, TextsByShape) {
    EXPECT_EQ(kLiteralRowCount, 79u);
    EXPECT_EQ(kLiteralPageCount, 362u);
    EXPECT_EQ(kLiteralTextCount, 618u);
    int blocks = 0;
    // A block is a run of neighbouring rows with the same room, so the first row and each change
    // of room count one. Rows of a room split into two runs would raise the number.
    for (size_t i = 0; i < kLiteralRowCount; ++i)
        if (i == 0 || kLiteralRows[i].room != kLiteralRows[i - 1].room) ++blocks;
    EXPECT_EQ(blocks, 42);
    int empty = 0, clicks = 0;
    for (size_t p = 0; p < kLiteralPageCount; ++p) {
        // Pages hold indexes into the text table and may share a text: 362 pages have 724 lines
        // but there are only 618 texts. The empty lines and clicks below are therefore counted per
        // line, not per distinct text.
        for (uint16_t t : {kLiteralPages[p].upper, kLiteralPages[p].lower}) {
            const std::u32string text = kLiteralTexts[t];
            // The length is in characters, as the texts are UTF-32. The literal generator refuses
            // a line of 35.
            EXPECT_LE(text.size(), 34u);
            empty += text.empty();
            clicks += text == U"*CLICK*";
        }
    }
    EXPECT_EQ(empty, 30);
    EXPECT_EQ(clicks, 15);
}

// The control texts the placeholder script puts in (by globals 581, 627 and
// 759) stay "T<id>"; every other text ends in the lock placeholder, so a line
// that went through the placeholder script ends in "T1888" (581 and 627
// unset) or "T1886" (581 set), and one stored as looked up keeps the
// placeholder.
bool IsControlText(int32_t id) {
    for (int32_t control : {1698, 1842, 1843, 1844, 1847, 1886, 1888, 1891})
        if (id == control) return true;
    return false;
}

void MarkedText(ValueHandle& out, int32_t id) {
    const std::string t = "T" + std::to_string(id) + (IsControlText(id) ? "" : "%LOCK_CONTROL%");
    vrt::MakeStringValueFromChars(out, std::u32string(t.begin(), t.end()).c_str());
}

// The line tables on marked texts: `mark_` is what a line's text ends in.
class Lines : public Dialogue {
protected:
    // Run by the test framework before each test, and called again by tests with several cases to
    // get a new room and an empty box.
    void SetUp() override {
        Enter(131);
        SetTextSource(MarkedText);
        // The box is made directly and not by a dialogue script, so the line tables are the only
        // source of its lines, sprite and last page.
        ASSERT_NE(world.Create("box", 68, 0, 0), nullptr);
        box = world.Named("box");
        // A case may have changed the ending it expects, so each start goes back to the one for
        // globals 581 and 627 unset.
        mark_ = "T1888";
    }
    // The target is script text too: the name of an instance, or a number such as 999999 that
    // designates none.
    void FillCase(const std::string& number, const std::string& target = "box") {
        std::string shown, error;
        ASSERT_TRUE(world.CallScript("talker", "FillTextBoxLines", {number, target}, shown, error)) << error;
    }
    // The box's lines that went through the placeholder script.
    int Replacements() {
        // Counts over 700 elements, more than the 614 pages of the longest listing. The six
        // characters compared include the closing quote of the shown form. With global 581 set the
        // lines end in T1886, so the count only makes sense while it is unset.
        int n = 0;
        for (int slot : {44, 45})
            for (uint32_t p = 0; p < 700; ++p) {
                const std::string line = world.ShowElement("box", slot, p);
                n += line.size() >= 6 && line.compare(line.size() - 6, 6, "T1888\"") == 0;
            }
        return n;
    }
    // The shown form of a line, with the ending currently expected: T(645) is "T645T1888" inside
    // the quotes. Changing `mark_` alters what is expected, never what the box holds.
    std::string T(int id) const { return "string \"T" + std::to_string(id) + mark_ + "\""; }
    std::string Page(int p) { return world.ShowElement("box", 44, p) + " / " + world.ShowElement("box", 45, p); }
    std::string Ids(int a, int b) const { return T(a) + " / " + T(b); }
    std::string mark_ = "T1888";
};

// Global 19, the case number and global 778 together choose the table. Case 0 with 1 in global 778
// gives the long listing, and a string that is no number counts as 0; case 2 keeps its usual table
// whatever 778 says. 2.0 is case 2, but 2.5 is none.
TEST_F(Lines, SetSelection) {
    struct Case {
        const char* scheme;  // global 19
        const char* number;
        const char* listing;  // global 778, nullptr: never set
        int first;            // 0: nothing written
        int pages;
    } cases[] = {
        {"1", "0", nullptr, 645, 7}, {"1.0", "2", nullptr, 659, 7}, {"1", "7", "0", 695, 9},  {"0", "2", nullptr, 727, 7},
        {"2", "4", nullptr, 741, 11}, {"0", "7", "1", 763, 9},      {"1", "2.0", "1", 659, 7}, {"1", "2.5", nullptr, 0, 0},
        {"0", "1", nullptr, 0, 0},    {"1", "3", nullptr, 0, 0},    {"0", "5", nullptr, 0, 0},  {"1", "6", "1", 0, 0},
        {"1", "0", "1", 1, 614},     {"0", "\"text\"", "1", 1, 614},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + " " + c.number + " " + (c.listing ? c.listing : "-"));
        SetUp();
        ASSERT_NE(world.Create("portrait", 69, 0, 0), nullptr);
        ASSERT_TRUE(world.SetGlobal(19, c.scheme));
        if (c.listing != nullptr) {
            ASSERT_TRUE(world.SetGlobal(778, c.listing));
        }
        FillCase(c.number);
        if (c.pages == 614) mark_ = "%LOCK_CONTROL%";  // the listing stores its rows as looked up
        // A case without a table must leave everything alone: no lines, sprite or last page in the
        // box, and the portrait doesn't get its sprite.
        if (c.first == 0) {
            EXPECT_EQ(BoxVar(44), "undefined");
            EXPECT_EQ(BoxVar(50), "undefined");
            EXPECT_EQ(BoxVar(73), "undefined");
            EXPECT_NE(world.ShowVariable("portrait", 50), "sprite 548");
            continue;
        }
        EXPECT_EQ(BoxVar(73), "int " + std::to_string(c.pages - 1));
        EXPECT_EQ(BoxVar(50), "sprite 548");
        EXPECT_EQ(BoxVar(65), "int 0");
        EXPECT_EQ(world.ShowVariable("portrait", 11), "real 1.5");
        EXPECT_EQ(world.ShowVariable("portrait", 50), "sprite 548");
        EXPECT_EQ(Page(0), Ids(c.first, c.first + 1));
        // Within a usual table the ids are consecutive. Seven pages from 645 end with 645 + 14 - 2
        // = 657 and 658. The listing is not consecutive, so only its first page is checked this
        // way.
        if (c.pages < 614) {
            EXPECT_EQ(Page(c.pages - 1), Ids(c.first + 2 * c.pages - 2, c.first + 2 * c.pages - 1));
            EXPECT_EQ(world.ShowElement("box", 44, c.pages), "undefined");
            // Two lines per page, and each of them must have gone through the placeholder script.
            EXPECT_EQ(Replacements(), 2 * c.pages);
        } else {
            EXPECT_EQ(Replacements(), 0);
        }
    }
}

TEST_F(Lines, UndefinedCaseIsCaseZero) {
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    Tmp number = Undefined();
    Tmp target = InstanceRef(box);
    RunScript(scripts::FillTextBoxLines, talker, talker, number, target);
    // Under global 19 = 1, case 0 runs from 645 over seven pages, so page 6 holding 657 and 658
    // shows that undefined was taken as 0.
    EXPECT_EQ(Page(6), Ids(657, 658));
}

TEST_F(Lines, ControllerCase4TestsGlobal581) {
    for (const char* flag : {"0", "1"}) {
        SCOPED_TRACE(flag);
        SetUp();
        ASSERT_TRUE(world.SetGlobal(19, "1"));
        ASSERT_TRUE(world.SetGlobal(581, flag));
        FillCase("4");
        const bool alternative = std::string(flag) == "1";
        mark_ = alternative ? "T1886" : "T1888";
        // With global 581 set, pages 4, 6, 7, 8 and 9 come from the ids 1848 to 1857 and the other
        // six stay the same. The ending changes on all eleven pages, as the placeholder script
        // reads the same global.
        const int expected[] = {673, 675, 677, 679, alternative ? 1848 : 681, 683, alternative ? 1850 : 685,
                                alternative ? 1852 : 687, alternative ? 1854 : 689, alternative ? 1856 : 691, 693};
        for (int p = 0; p <= 10; ++p) EXPECT_EQ(Page(p), Ids(expected[p], expected[p] + 1)) << p;
        EXPECT_EQ(BoxVar(73), "int 10");
    }
    // The keyboard-and-mouse wording ignores it.
    SetUp();
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    ASSERT_TRUE(world.SetGlobal(581, "1"));
    FillCase("4");
    // Only the ending follows the global here; the ids still run straight from 741 to 762.
    mark_ = "T1886";
    for (int p = 0; p <= 10; ++p) EXPECT_EQ(Page(p), Ids(741 + 2 * p, 742 + 2 * p)) << p;
}

// Replaces two texts and leaves the rest to MarkedText. Text 716 names the movement keys twice, to
// show that both places are filled. Text 1623 has %, ' and ( scattered through it, to show that
// these are removed from the inserted word as well.
void MovementTexts(ValueHandle& out, int32_t id) {
    const char32_t* text = id == 716 ? U"Move %MOVEMENT_KEYS% %MOVEMENT_KEYS%" : id == 1623 ? U"AR%R'OW(" : nullptr;
    if (text != nullptr) {
        vrt::MakeStringValueFromChars(out, text);
        return;
    }
    MarkedText(out, id);
}

TEST_F(Lines, MovementKeyRow) {
    struct Case {
        const char* keys[4];  // globals 14-17: up, down, left, right
        const char* row;
        const char* cleaned[4];
    } cases[] = {
        {{"W", "S", "A", "D"}, "Move WASD WASD", {"W", "S", "A", "D"}},
        {{"&", "(", "%", "'"}, "Move ARROW ARROW", {"ARROW", "", "", ""}},
        {{"&", "S", "A", "D"}, "Move ARROWASD ARROWASD", {"ARROW", "S", "A", "D"}},
        {{"8", "(", "%", "K"}, "Move 8K 8K", {"8", "", "", "K"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SetUp();
        // Must follow SetUp, which installs MarkedText as the source.
        SetTextSource(MovementTexts);  // the world's own source comes back with the next world
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(world.SetGlobal(14 + k, std::string("\"") + c.keys[k] + "\""));
        FillCase("0");
        // Upper key & is replaced by text 1623, and then %, ' and ( are dropped from all four. The
        // keys 8, (, % and K thus join to "8K", and &, S, A and D to "ARROWASD".
        EXPECT_EQ(world.ShowElement("box", 45, 1), std::string("string \"") + c.row + "\"");
        // The cleaned keys end up in the talker's own variables 14 to 17, which have the same
        // numbers as the globals they were read from.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(world.ShowVariable("talker", 14 + k), std::string("string \"") + c.cleaned[k] + "\"");
        EXPECT_EQ(world.ShowElement("box", 44, 1), T(715));
        EXPECT_EQ(Page(2), Ids(717, 718));
        // Seven pages make fourteen lines; text 716 carries no lock placeholder, which leaves
        // thirteen.
        EXPECT_EQ(Replacements(), 13);  // every row but the movement keys
        EXPECT_EQ(BoxVar(73), "int 6");
    }
}

TEST_F(Lines, ListingPagesAndRefill) {
    ASSERT_TRUE(world.SetGlobal(778, "1"));
    // No portrait exists in this test, so the listing is also shown to fill without one.
    ASSERT_EQ(world.CountInstances(1), 0);
    FillCase("0");
    mark_ = "%LOCK_CONTROL%";  // the listing stores its rows as looked up
    struct Row {
        int page, upper, lower;
    } rows[] = {{0, 1, 2},       {339, 679, 680}, {340, 1848, 1849}, {341, 681, 682},  {342, 683, 684},
                {343, 1850, 1851}, {345, 685, 686}, {347, 1854, 1855}, {348, 1856, 1857}, {349, 689, 690},
                {530, 1051, 1052}};
    // Up to page 339, page p holds the ids 2p + 1 and 2p + 2. From page 340 the alternative
    // wordings are set in between, 1848 just before 681 for example, so later pages lag behind
    // that rule until page 530 ends at 1052.
    for (const Row& r : rows) EXPECT_EQ(Page(r.page), Ids(r.upper, r.lower)) << r.page;
    EXPECT_EQ(BoxVar(73), "int 613");
    EXPECT_EQ(world.ShowElement("box", 44, 614), "undefined");
    // The fixed pages: no "T<id>", three empty lower rows, the repeats.
    EXPECT_EQ(world.ShowElement("box", 44, 531).find("\"T"), std::string::npos);
    for (int p : {584, 586, 609}) EXPECT_EQ(world.ShowElement("box", 45, p), "string \"\"") << p;
    // Pages 551 to 559 come a second time as 560 to 568.
    for (int p = 551; p <= 559; ++p) EXPECT_EQ(Page(p + 9), Page(p)) << p;
    EXPECT_EQ(Page(586), Page(584));
    // Keeps the whole listing as text. The comparisons with it below don't depend on `mark_`,
    // which changes before the last of them.
    std::vector<std::string> first;
    for (int p = 0; p <= 613; ++p) first.push_back(Page(p));
    FillCase("0");
    for (int p = 0; p <= 613; ++p) ASSERT_EQ(Page(p), first[static_cast<size_t>(p)]) << p;

    // A refill with case 2 never shortens the arrays.
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    // Case 2 writes pages 0 to 6 only. Pages 7 to 613 keep the listing's lines, and the last page
    // alone, falling from 613 to 6, tells a reader where the lines now end.
    FillCase("2");
    mark_ = "T1888";
    EXPECT_EQ(Page(6), Ids(739, 740));
    EXPECT_EQ(Page(7), first[7]);
    EXPECT_EQ(Page(613), first[613]);
    EXPECT_EQ(BoxVar(73), "int 6");
}

TEST_F(Lines, BoxDesignatingNoInstanceWritesNothingAndLeaksNothing) {
    ASSERT_NE(world.Create("portrait", 1, 0, 0), nullptr);
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    ASSERT_TRUE(world.SetGlobal(778, "1"));
    // The first call may raise the pools for good, so the baseline is taken after it.
    FillCase("2", "999999");  // warm the pools
    const vrtkit::PoolLevels baseline = vrtkit::PoolLevels::Now();
    // Covers the long listing (case 0) and two usual tables, each writing its lines to a target
    // that does not exist.
    for (const char* number : {"0", "2", "4"}) FillCase(number, "999999");
    EXPECT_EQ(vrtkit::PoolLevels::Now(), baseline);
    // The box made in SetUp exists all the while and must not be filled in place of the missing
    // target.
    EXPECT_EQ(BoxVar(44), "undefined");
    EXPECT_EQ(BoxVar(73), "undefined");
    EXPECT_EQ(world.ShowVariable("portrait", 50), "sprite 548");  // the walk still runs
}

// The generator on a rows file of the test's own: one line per fault, naming
// the file and line, and no output.
std::string Generate(const std::string& rows, int& status) {
    const std::string dir = ::testing::TempDir();
    const std::string input = dir + "/dialogue-rows.txt", output = dir + "/dialogue-rows.inc";
    // An output left by an earlier call would be mistaken for one of this run, since the temporary
    // directory is shared.
    std::remove(output.c_str());
    // The stream is a temporary: it is closed at the end of this statement, so the rows are on
    // disk before the generator starts.
    std::ofstream(input) << rows;
    status = kxtest::RunCommand({VGAME_TABLEGEN, "--dialogue", input, output}, {"/dev/null", dir + "/err.txt"});
    std::ifstream err(dir + "/err.txt");
    std::stringstream text;
    text << err.rdbuf();
    // Checked on every call: the output exists if and only if the generator reports success.
    EXPECT_EQ(std::ifstream(output).good(), status == 0);
    return text.str();
}

TEST(DialogueRows, GeneratorRefusesBadRows) {
    // Ids 1-644 and 781-1052 once each, rising: one row covering all but the
    // gap is accepted.
    int status = 0;
    // The fourth field is the last page, not the number of pages. 321 from id 1 means 322 pages
    // and 644 ids, ending at 644; 135 from id 781 means 136 pages, ending at 1052.
    EXPECT_EQ(Generate("12 0 172 321 1 -\n13 0 172 135 781 - global 69 := 1; scale each\n", status), "");
    EXPECT_EQ(status, 0);
    struct Case {
        const char* rows;
        const char* fault;
    } cases[] = {
        {"12 0 172 321 1 -\n13 0 172 135 783 -\n", ":2: first text id 783, expected 781"},
        {"12 0 172 321 1 -\n13 0 172 134 781 -\n", "the text ids end at 1050, not 1052"},
        {"12 0 172 321 1 -\n13 0 - - - -\n12 0 172 135 781 -\n", ":3: room 12 has a second block"},
        {"12 0 172 321 1 -\n12 any - - - -\n13 0 172 135 781 -\n", ":2: the room-level row comes first"},
        {"12 0 172 321 1 - glow 3\n13 0 172 135 781 -\n", ":1: not a dialogue row"},
        {"12 0 172 321 - -\n13 0 172 135 781 -\n", ":1: not a dialogue row"},
    };
    // Each case spoils one thing in the accepted pair of rows. With 134 in place of 135, for
    // example, the ids stop at 781 + 270 - 1 = 1050, and the message has to say so.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const std::string err = Generate(c.rows, status);
        EXPECT_NE(status, 0);
        EXPECT_NE(err.find(c.fault), std::string::npos) << err;
        EXPECT_NE(err.find("dialogue-rows.txt"), std::string::npos) << err;
    }
}

// The literal generator on a text list of the test's own beside the game's
// rows: a missing or short list, a long or non-printable line is refused with
// a line naming the file and line, and nothing is written.
TEST(DialogueRows, LiteralGeneratorRefusesBadTexts) {
    const std::string dir = ::testing::TempDir();
    // The rows are the game's own and stay the same; only the text list varies, so a refusal comes
    // from the texts.
    const std::string rows = std::string(VGAME_DATA) + "/dialogue-literal.txt";
    struct Case {
        const char* texts;  // nullptr: no file
        const char* fault;
    } cases[] = {
        {nullptr, "literal-texts.txt: No such file or directory"},
        {"row 1a English 6\npage \"*BEEP*\" \"\"\n", "the texts of row 1b are missing here"},
        {"row 1a English 35\npage \"12345678901234567890123456789012345\" \"\"\n", "literal-texts.txt:2: a line of 35 characters"},
        {"row 1a English 3\npage \"a\tb\" \"\"\n", "literal-texts.txt:2: a line outside printable ASCII"},
        {"row 1a English 3\npage \"abc\"\n", "literal-texts.txt:2: not a page"},
        {"row 1a English 9\npage \"abc\" \"\"\n", "literal-texts.txt:1: row 1a states a longest line of 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string texts = dir + "/literal-texts.txt", output = dir + "/literal.inc";
        // Needed above all for the case without a file, which would otherwise read a list left by
        // an earlier run.
        std::remove(texts.c_str());
        std::remove(output.c_str());
        if (c.texts != nullptr) std::ofstream(texts) << c.texts;
        // Only failure is asked for here; the message itself is read from the error file
        // afterwards.
        EXPECT_NE(kxtest::RunCommand({VGAME_TABLEGEN, "--literal", rows, texts, output}, {"/dev/null", dir + "/err.txt"}),
                  0);
        std::ifstream err(dir + "/err.txt");
        std::stringstream text;
        text << err.rdbuf();
        EXPECT_NE(text.str().find(c.fault), std::string::npos) << text.str();
        // A refused list must leave no output behind, not even a partial one.
        EXPECT_FALSE(std::ifstream(output).good());
    }
}

TEST(DialogueRows, TableShape) {
    EXPECT_EQ(kDialogueRowCount, 115u);
    int blocks = 0;
    // Counts runs of the same room. As the generator refuses a second block for a room, 53 blocks
    // also means 53 rooms.
    for (size_t i = 0; i < kDialogueRowCount; ++i)
        if (i == 0 || kDialogueRows[i].room != kDialogueRows[i - 1].room) ++blocks;
    EXPECT_EQ(blocks, 53);
}

}  // namespace
