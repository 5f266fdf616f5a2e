// The title object's create handler: markers, bindings, save files, the
// first page, the defaults of the setting slots, surfaces and streaks.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/Services.h"

namespace {

using namespace vgame;

class TitleCreate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        StubTrace().clear();
        world.Trace().clear();
    }
    // The world's memory store holds exactly these files, with these bytes.
    void Files(const std::map<std::string, std::string>& files) {
        for (const char* name : {"xbox", "invert_look", "open_options", "saves.dat", "saveversion.dat", "exposed.lvl",
                                 "achievements.dat"}) {
            vrt::Builtin_file_delete(ScriptString(name, name + std::strlen(name)));
        }
        for (const auto& [name, bytes] : files) ASSERT_TRUE(world.WriteFile(name, bytes));
    }
    bool Stored(const std::string& name) const { return world.ShowFile(name) != "none"; }
    Self MakeMenu(const std::string& name = "menu") {
        world.Trace().clear();
        Self menu = world.Create(name, 20, 0, 0);
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // Calls of a recording stub, in the order made.
    std::vector<std::string> Calls() {
        std::vector<std::string> names;
        for (const std::string& line : world.Trace())
            if (line.rfind("script ", 0) == 0) names.push_back(line.substr(7, line.find(' ', 7) - 7));
        return names;
    }
    int CountOf(const std::string& name) {
        int n = 0;
        for (const std::string& c : Calls()) n += c == name ? 1 : 0;
        return n;
    }
    int IndexOf(const std::string& name) {
        const std::vector<std::string> calls = Calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == name) return static_cast<int>(i);
        return -1;
    }

    TestWorld world;
};

TEST_F(TitleCreate, MarkerFilesDecideTheInputSchemeAndTheSaveLoads) {
    struct Case {
        std::map<std::string, std::string> files;
        std::string slot633;
        std::string input, invertLook;
        bool controllerBound;
        int saveLoads;
    };
    // Loaded twice, the first load writes the everything-unlocked file and the
    // second reads it: every mask is then unlocked. Loaded once, the globals
    // keep the defaults (mask 5 locked) whatever file is written.
    const std::vector<Case> cases = {
        {{}, "0", "int 0", "int 0", false, 1},
        {{{"xbox", ""}}, "0", "int 1", "int 0", true, 1},
        {{{"invert_look", ""}}, "0", "int 0", "int 1", false, 1},
        {{}, "1", "int 0", "int 0", false, 2},                  // no save yet: loaded twice
        {{{"saves.dat", ""}}, "1", "int 0", "int 0", false, 1},  // a save present: once
        {{}, "2", "int 0", "int 0", false, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        Files(c.files);
        ASSERT_TRUE(world.SetGlobal(633, c.slot633));
        ASSERT_TRUE(world.SetGlobal(761, "0"));
        ASSERT_TRUE(world.SetGlobal(731, "5"));  // the controller binding's first receiving global
        MakeMenu("menu" + std::to_string(n++));
        const std::string which = "case " + std::to_string(n);
        EXPECT_EQ(world.ShowGlobal(19), c.input) << which;
        EXPECT_EQ(world.ShowGlobal(761), c.invertLook) << which;
        EXPECT_EQ(world.ShowGlobal(731), c.controllerBound ? "undefined" : "int 5") << which;
        Tmp mask5 = Element(Global(147), 5u);
        EXPECT_EQ(mask5->ToReal(), c.saveLoads == 2 ? 1 : 0) << which;
        EXPECT_TRUE(Stored("saves.dat")) << which;  // written by the load when missing
        // The everything-unlocked default marks the level flags as exposed.
        EXPECT_EQ(Stored("exposed.lvl"), c.files.empty() && c.slot633 != "0") << which;
    }
}

TEST_F(TitleCreate, SetsTheBoundKeysPlaceAndTheLevelGlobals) {
    Self menu = MakeMenu();
    const std::vector<std::pair<int, std::string>> globals = {
        {14, "string \"W\""}, {15, "string \"S\""}, {16, "string \"A\""}, {17, "string \"D\""},
        {18, "string \"R\""}, {254, "room 131"},      {574, "room 12"},      {618, "room 1"},
        {615, "int 1"},       {675, "int 1"},         {630, "int 1"},        {730, "int 1"},
        {72, "int 1"},        {107, "int 1"},         {46, "int 10"},        {622, "int 0"},
    };
    for (const auto& [slot, shown] : globals) EXPECT_EQ(world.ShowGlobal(slot), shown) << "global " << slot;
    EXPECT_EQ(world.ShowVariable("menu", 36), "real 640");  // half the view's width
    EXPECT_EQ(world.ShowVariable("menu", 37), "real 228");  // a third of its height, less 12
    EXPECT_EQ(world.ShowVariable("menu", 254), "room 131");
    EXPECT_EQ(world.ShowVariable("menu", 94), "int 0");  // the start page
    EXPECT_EQ(Global(575).GetType(), vrt::kList);
    for (int slot : {75, 111, 128}) EXPECT_EQ(Global(slot).GetType(), vrt::kSurface) << "global " << slot;
    // Ten streaks, all at the menu's place, the last one kept.
    int streaks = 0;
    WithObject(Object<61>(), menu, [&](Self s, Self) {
        EXPECT_EQ(Var(s, 36).ToReal(), 640);
        EXPECT_EQ(Var(s, 37).ToReal(), 228);
        ++streaks;
    });
    EXPECT_EQ(streaks, 10);
    Tmp lastX = Field(Var(menu, 42), 36);  // the last streak made
    EXPECT_EQ(lastX->ToReal(), 640);
    EXPECT_TRUE(Stored("achievements.dat"));  // loaded last: created when missing
}

TEST_F(TitleCreate, DefaultsFillOnlyUndefinedSlots) {
    ASSERT_TRUE(world.SetGlobal(600, "0"));
    ASSERT_TRUE(world.SetGlobal(666, "\"\""));
    ASSERT_TRUE(world.SetGlobal(605, "\"kept\""));
    MakeMenu();
    const std::vector<std::pair<int, std::string>> expected = {
        {600, "int 0"},   {666, "string \"\""}, {605, "string \"kept\""},  // held values stay
        {621, "int 12"},  {629, "int 11"},     {679, "int 22500"},  {758, "int 128"},
        {686, "int 16"},  // 762, 763 and 781 hold the runtime's start values: kept
        {759, "int 0"},   {633, "int 0"},
    };
    for (const auto& [slot, shown] : expected) EXPECT_EQ(world.ShowGlobal(slot), shown) << "global " << slot;
}

TEST_F(TitleCreate, OpenOptionsMarkerBuildsTheSecondPageOnce) {
    Files({{"open_options", ""}});
    MakeMenu("first");
    EXPECT_FALSE(Stored("open_options"));
    EXPECT_EQ(world.ShowVariable("first", 94), "int 1");
    MakeMenu("second");
    EXPECT_EQ(world.ShowVariable("second", 94), "int 0");
}

// The create empties the online service's text once (after the ten
// streaks, before global 644 is cleared).
TEST_F(TitleCreate, PostsTheEmptyOnlineTextOnce) {
    ASSERT_TRUE(world.SetGlobal(644, "5"));
    MakeMenu();
    const std::vector<std::string>& trace = world.Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), std::string("online post")), 1);
    EXPECT_EQ(world.ShowGlobal(644), "int 0");
}

TEST_F(TitleCreate, AchievementChecksRunOnlyWhenTheSlotIsTrue) {
    // Complete mask and pitcher collections, as the progress and achievement
    // files give them to the loads: the first and the last of the checks
    // unlock their achievements when they run.
    auto files = [this] {
        Files({{"saves.dat", std::string(26, '1')},
               {"achievements.dat", std::string(26, '0') + "\n" + std::string(9, '0') + "\n" + std::string(14, '0') +
                                        "\n" + std::string(7, '1') + "\n" + std::string(21, '0')}});
    };
    auto lineOf = [this](const std::string& start) {
        const std::vector<std::string>& trace = world.Trace();
        for (size_t i = 0; i < trace.size(); ++i)
            if (trace[i].rfind(start, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    for (const std::string& flag : {std::string("0"), std::string("1")}) {
        files();
        ASSERT_TRUE(world.SetGlobal(627, flag));
        MakeMenu("menu" + flag);
        const int first = lineOf("achievement unlock ACH_ZOO_KEEPER");
        const int last = lineOf("achievement unlock ACH_PITCHER");
        if (flag == "0") {
            EXPECT_EQ(first, -1);
            EXPECT_EQ(last, -1);
        } else {
            EXPECT_GE(first, 0);
            EXPECT_GT(last, first);
        }
    }
}

}  // namespace
