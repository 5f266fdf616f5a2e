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

#include "vgame/DialogueTable.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/Simulation.h"

namespace {

using namespace vgame;

class Dialogue : public ::testing::Test {
protected:
    void Enter(int room) {
        ASSERT_TRUE(world.EnterRoom(room));
        talker = world.Create("talker", 84, 120, 80);
        ASSERT_NE(talker, nullptr);
        world.ClearTrace();
    }
    void Say(const std::string& speaker) {
        std::string shown, error;
        ASSERT_TRUE(world.CallScript("talker", "ShowDialogueLocalized", {speaker}, shown, error)) << error;
        if (world.NameHeldInstance("box", "talker", 42)) box = world.Named("box");
    }
    std::string BoxVar(int slot) { return world.ShowVariable("box", slot); }
    // Pages 0..last of the box: "T<upper> T<lower>" each, by shape.
    std::vector<std::string> Pages(int count) {
        std::vector<std::string> pages;
        for (int p = 0; p < count; ++p)
            pages.push_back(world.ShowElement("box", 44, p) + " / " + world.ShowElement("box", 45, p));
        return pages;
    }
    static std::vector<std::string> Expected(int first, int count) {
        std::vector<std::string> pages;
        for (int p = 0; p < count; ++p)
            pages.push_back("string \"T" + std::to_string(first + 2 * p) + "\" / string \"T" +
                            std::to_string(first + 2 * p + 1) + "\"");
        return pages;
    }
    // The stub record of a script, "" when it was not called.
    std::string Recorded(const std::string& script) {
        for (const std::string& line : world.Trace())
            if (line.rfind("script " + script + " ", 0) == 0) return line;
        return "";
    }

    TestWorld world;
    Self talker = nullptr;
    Self box = nullptr;
};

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
        ASSERT_TRUE(world.SetGlobal(58, c.mask));
        ASSERT_TRUE(world.SetGlobal(72, c.flag));
        const int before = world.CountInstances(68);
        Say("object 84");
        const std::string literal = Recorded("ShowDialogueLiteral");
        EXPECT_EQ(!literal.empty(), c.handsOver);
        if (c.handsOver) {
            EXPECT_NE(literal.find(" (object 84)"), std::string::npos) << literal;
        }
        EXPECT_EQ(world.CountInstances(68), before + (c.handsOver ? 0 : 1));
        if (c.handsOver) {
            EXPECT_EQ(world.ShowVariable("talker", 42), "undefined");
            EXPECT_EQ(world.ShowGlobal(597), "int 0");  // as room 12's creation code left it
        }
    }
}

TEST_F(Dialogue, RoomWithoutBlockMakesTheBoxAndResetsOnlyTheFirstPortrait) {
    Enter(5);
    Self first = world.Create("first", 1, 0, 0);
    Self second = world.Create("second", 69, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    SetReal(Var(first, 11), 3.0);
    SetReal(Var(second, 11), 2.0);
    Say("0");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Var(box, 36).ToReal(), 120.0);
    EXPECT_EQ(Var(box, 37).ToReal(), 80.0);
    EXPECT_EQ(world.ShowVariable("first", 11), "real 1");
    EXPECT_EQ(world.ShowVariable("first", 12), "real 1");
    EXPECT_EQ(world.ShowVariable("second", 11), "real 2");
    EXPECT_EQ(BoxVar(73), "undefined");
    EXPECT_EQ(BoxVar(44), "undefined");
    EXPECT_EQ(Recorded("FillTextBoxLines"), "");
}

TEST_F(Dialogue, Room12SpeakersFillPagesSpriteAndGlobal) {
    Enter(12);
    Self first = world.Create("first", 1, 0, 0);
    Self child = world.Create("child", 69, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(child, nullptr);
    Say("object 84");
    EXPECT_EQ(Pages(3), Expected(13, 3));
    EXPECT_EQ(world.ShowElement("box", 44, 3), "undefined");
    EXPECT_EQ(BoxVar(73), "int 2");
    EXPECT_EQ(BoxVar(50), "sprite 200");
    EXPECT_EQ(world.ShowVariable("first", 50), "sprite 200");
    EXPECT_EQ(world.ShowVariable("child", 50), "sprite 200");
    EXPECT_EQ(world.ShowGlobal(597), "int 1");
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
        SetReal(Var(later, 11), 2.0);
        Say(c.speaker);
        if (c.pages == 0) {
            EXPECT_EQ(BoxVar(73), "undefined");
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
        ASSERT_NE(world.Create("first", 1, 0, 0), nullptr);
        ASSERT_NE(world.Create("child", 69, 0, 0), nullptr);
        Say(c.speaker);
        EXPECT_EQ(Pages(c.pages), Expected(c.first, c.pages));
        EXPECT_EQ(BoxVar(73), "int " + std::to_string(c.pages - 1));
        EXPECT_EQ(BoxVar(50), c.boxSprite);
        EXPECT_EQ(world.ShowVariable("first", 50), c.portraitSprite);
        EXPECT_EQ(world.ShowVariable("child", 50), c.portraitSprite);
    }
}

TEST_F(Dialogue, EachFormScaleReachesEveryPortraitAndFillsWithoutObject1) {
    Enter(81);
    ASSERT_NE(world.Create("first", 1, 0, 0), nullptr);
    ASSERT_NE(world.Create("child", 69, 0, 0), nullptr);
    Say("0");
    EXPECT_EQ(world.ShowVariable("first", 11), "real 1.5");
    EXPECT_EQ(world.ShowVariable("child", 12), "real 1.5");
    EXPECT_EQ(BoxVar(65), "int 0");

    Enter(12);
    ASSERT_EQ(world.CountInstances(1), 0);
    Say("object 84");
    EXPECT_EQ(Pages(3), Expected(13, 3));
}

TEST_F(Dialogue, LampsLightByColourAndRoomRowSetsFrameAdvance) {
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
            SetInt(Var(lamps[k], 125), 7);
        }
        Say(c.speaker);
        EXPECT_EQ(BoxVar(248), "int 0");
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(world.ShowVariable("lamp" + std::to_string(k), 125),
                      c.lit < 0 ? "int 7" : (k == c.lit ? "int 1" : "int 0"));
    }
}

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
    EXPECT_NE(world.ShowVariable("mark", 79), "int 1");
    Say("3");
    EXPECT_EQ(world.ShowVariable("mark", 79), "int 1");
    EXPECT_EQ(BoxVar(65), "int 2");
}

TEST_F(Dialogue, Room131HandsSpeakerAndBoxToLineTables) {
    for (const char* speaker : {"7", "1"}) {
        SCOPED_TRACE(speaker);
        Enter(131);
        Say(speaker);
        ASSERT_NE(box, nullptr);
        const std::string id = std::to_string(box->GetId());
        const std::string self = std::to_string(talker->GetId());
        EXPECT_EQ(Recorded("FillTextBoxLines"),
                  "script FillTextBoxLines self=" + self + " other=" + self + " (" + speaker + ", " + id + ")");
        EXPECT_EQ(BoxVar(73), "undefined");
    }
}

// The generator on a rows file of the test's own: one line per fault, naming
// the file and line, and no output.
std::string Generate(const std::string& rows, int& status) {
    const std::string dir = ::testing::TempDir();
    const std::string input = dir + "/dialogue-rows.txt", output = dir + "/dialogue-rows.inc";
    std::remove(output.c_str());
    std::ofstream(input) << rows;
    const std::string command = std::string(VGAME_TABLEGEN) + " --dialogue " + input + " " + output + " 2>" + dir + "/err.txt >/dev/null";
    status = std::system(command.c_str());
    std::ifstream err(dir + "/err.txt");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_EQ(std::ifstream(output).good(), status == 0);
    return text.str();
}

TEST(DialogueRows, GeneratorRefusesBadRows) {
    // Ids 1-644 and 781-1052 once each, rising: one row covering all but the
    // gap is accepted.
    int status = 0;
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const std::string err = Generate(c.rows, status);
        EXPECT_NE(status, 0);
        EXPECT_NE(err.find(c.fault), std::string::npos) << err;
        EXPECT_NE(err.find("dialogue-rows.txt"), std::string::npos) << err;
    }
}

TEST(DialogueRows, TableShape) {
    EXPECT_EQ(kDialogueRowCount, 115u);
    int blocks = 0;
    for (size_t i = 0; i < kDialogueRowCount; ++i)
        if (i == 0 || kDialogueRows[i].room != kDialogueRows[i - 1].room) ++blocks;
    EXPECT_EQ(blocks, 53);
}

}  // namespace
