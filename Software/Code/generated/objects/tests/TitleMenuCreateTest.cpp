// The title object's create handler: markers, bindings, save files, the
// first page, the defaults of the setting slots, surfaces and streaks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/Services.h"

namespace {

using namespace vgame;

class NameStore : public vrt::TextFileService {
public:
    std::set<std::string> names;
    bool Exists(const std::string& name) override { return names.count(name) != 0; }
    void Delete(const std::string& name) override { names.erase(name); }
};

class TitleCreate : public ::testing::Test {
protected:
    void SetUp() override {
        previousFiles = vrt::SetTextFileService(&files);
        ASSERT_TRUE(world.EnterRoom(12));
        StubTrace().clear();
        world.Trace().clear();
    }
    void TearDown() override { vrt::SetTextFileService(previousFiles); }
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

    NameStore files;
    vrt::TextFileService* previousFiles = nullptr;
    TestWorld world;
};

TEST_F(TitleCreate, MarkerFilesDecideTheInputSchemeAndTheSaveLoads) {
    struct Case {
        std::set<std::string> files;
        std::string slot633;
        std::string input, invertLook;
        bool controllerBound;
        int saveLoads;
    };
    const std::vector<Case> cases = {
        {{}, "0", "int 0", "int 0", false, 1},
        {{"xbox"}, "0", "int 1", "int 0", true, 1},
        {{"invert_look"}, "0", "int 0", "int 1", false, 1},
        {{}, "1", "int 0", "int 0", false, 2},             // no save yet: loaded twice
        {{"saves.dat"}, "1", "int 0", "int 0", false, 1},  // a save present: once
        {{}, "2", "int 0", "int 0", false, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        files.names = c.files;
        ASSERT_TRUE(world.SetGlobal(633, c.slot633));
        ASSERT_TRUE(world.SetGlobal(761, "0"));
        ASSERT_TRUE(world.SetGlobal(731, "5"));  // the controller binding's first receiving global
        MakeMenu("menu" + std::to_string(n++));
        const std::string which = "case " + std::to_string(n);
        EXPECT_EQ(world.ShowGlobal(19), c.input) << which;
        EXPECT_EQ(world.ShowGlobal(761), c.invertLook) << which;
        EXPECT_EQ(world.ShowGlobal(731), c.controllerBound ? "undefined" : "int 5") << which;
        EXPECT_EQ(CountOf("LoadSaveFiles"), c.saveLoads) << which;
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
    EXPECT_EQ(IndexOf("LoadAchievementsFile") >= 0, true);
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
    files.names = {"open_options"};
    MakeMenu("first");
    EXPECT_EQ(files.names.count("open_options"), 0u);
    EXPECT_EQ(world.ShowVariable("first", 94), "int 1");
    MakeMenu("second");
    EXPECT_EQ(world.ShowVariable("second", 94), "int 0");
}

TEST_F(TitleCreate, AchievementChecksRunOnlyWhenTheSlotIsTrue) {
    // Complete mask and pitcher collections: the first and the last of the
    // checks unlock their achievements when they run.
    auto fill = [](int slot, uint32_t entries) {
        for (uint32_t i = 0; i < entries; ++i) {
            Tmp e = Element(Global(slot), i);
            SetInt(e, 1);
        }
    };
    auto lineOf = [this](const std::string& start) {
        const std::vector<std::string>& trace = world.Trace();
        for (size_t i = 0; i < trace.size(); ++i)
            if (trace[i].rfind(start, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    for (const std::string& flag : {std::string("0"), std::string("1")}) {
        fill(147, 26);
        fill(641, 7);
        ASSERT_TRUE(world.SetGlobal(627, flag));
        MakeMenu("menu" + flag);
        const int load = lineOf("script LoadAchievementsFile ");
        const int first = lineOf("achievement unlock ACH_ZOO_KEEPER");
        const int last = lineOf("achievement unlock ACH_PITCHER");
        ASSERT_GE(load, 0);
        if (flag == "0") {
            EXPECT_EQ(first, -1);
            EXPECT_EQ(last, -1);
        } else {
            EXPECT_GT(first, load);
            EXPECT_GT(last, first);
        }
    }
}

}  // namespace
