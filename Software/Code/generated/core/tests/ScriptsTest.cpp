// The script registry: every stub records its call (name, self, other, every
// argument passed, extra ones included) and a value stub gives undefined.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "vgame/Scripts.h"
#include "vrtkit/FakeGame.h"

namespace {

using namespace vgame;

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        vrt::InitSimulation();
        StubTrace().clear();
    }
    void TearDown() override {
        StubTrace().clear();
        vrt::ShutdownSimulation();
    }
    vrtkit::FakeGame game;
};

TEST_F(Registry, EveryStubRecordsItsCallAndValueStubsGiveUndefined) {
    std::set<std::string> names;
    const vrtkit::PoolLevels before = vrtkit::PoolLevels::Now();
    for (int i = 0; i < kScriptInfoCount; ++i) {
        const ScriptInfo& s = kScriptInfo[i];
        ASSERT_TRUE(names.insert(s.name).second) << s.name;
        ASSERT_EQ(s.value, s.valueScript != nullptr) << s.name;
        ASSERT_EQ(!s.value, s.statement != nullptr) << s.name;
        if (!s.stub) continue;
        StubTrace().clear();
        {
            // One argument more than the script reads: evaluated and released by the caller.
            Tmp extra = Text(U"extra");
            Tmp second = Real(2.5);
            Tmp first = Int(7);
            if (s.value) {
                Tmp r = CallScript(s.valueScript, nullptr, nullptr, first, second, extra);
                EXPECT_EQ(r->GetType(), vrt::kUndefined) << s.name;
            } else {
                RunScript(s.statement, nullptr, nullptr, first, second, extra);
            }
        }
        ASSERT_EQ(StubTrace(), std::vector<std::string>{std::string(s.name) +
                                                       " self=-1 other=-1 (7, 2.5, \"extra\")"});
    }
    EXPECT_EQ(vrtkit::PoolLevels::Now(), before);
    // Names the other blocks use for scripts defined here resolve to the defining name.
    for (const char* defining : {"LevelSelectMoveLeft", "LevelSelectMoveRight", "GetGradeNumber"})
        EXPECT_TRUE(names.count(defining)) << defining;
}

// The game's own set: 129 value scripts, the unnamed copies counted, no name
// only callers give left over; a copy has its original's shape.
TEST(ScriptSet, CopiesCountAsTheGamesScriptsAndCallerNamesDoNot) {
    std::map<std::string, const ScriptInfo*> byName;
    for (int i = 0; i < kScriptInfoCount; ++i) byName[kScriptInfo[i].name] = &kScriptInfo[i];
    int values = 0, copiesOfGetSelf = 0, callers = 0;
    for (int i = 0; i < kScriptInfoCount; ++i) {
        const ScriptInfo& s = kScriptInfo[i];
        callers += s.caller;
        if (!s.caller && s.value) ++values;
        if (s.copyOf == nullptr) continue;
        ASSERT_TRUE(byName.count(s.copyOf)) << s.name;
        const ScriptInfo& original = *byName[s.copyOf];
        EXPECT_EQ(s.value, original.value) << s.name;
        EXPECT_EQ(s.arguments, original.arguments) << s.name;
        EXPECT_EQ(s.stub, original.stub) << s.name;
        EXPECT_FALSE(s.caller) << s.name;
        copiesOfGetSelf += std::string(s.copyOf) == "GetSelf";
    }
    EXPECT_EQ(values, 129);
    EXPECT_EQ(copiesOfGetSelf, 41);
    // Every name only callers gave is a defined script under a second name.
    EXPECT_EQ(callers, 0);
    const struct {
        const char* caller;
        const char* defined;
    } kSecondNames[] = {{"LevelSelectAddLayers", "AdvancePageFrameTarget"},
                        {"RequestPuzzleClose", "StartScreenExit"},
                        {"MarkLayerSurfaceReset", "ResetLayerSurfaceOnce"},
                        {"RequestLevelRestart", "TrySaveAchievementsFile"},
                        {"PerformObject310PressAction", "UpdateObject11AndLetterPickup"}};
    for (const auto& row : kSecondNames) {
        EXPECT_FALSE(byName.count(row.caller)) << row.caller;
        ASSERT_TRUE(byName.count(row.defined)) << row.defined;
        EXPECT_FALSE(byName[row.defined]->value) << row.defined;
        EXPECT_EQ(byName[row.defined]->arguments, 0) << row.defined;
    }
    ASSERT_TRUE(byName.count("HandleSpaceKeyActionForwarder"));
    EXPECT_STREQ(byName["HandleSpaceKeyActionForwarder"]->copyOf, "HandleSpaceKeyAction");
}

// The names table: every other name maps to a registry entry and is not one
// itself (a caller's name must not shadow a different script); every name no
// defining block gives has an entry of its own.
TEST(ScriptNames, EveryNameOfTheTableResolvesToARegistryEntry) {
    std::set<std::string> registry;
    for (int i = 0; i < kScriptInfoCount; ++i) registry.insert(kScriptInfo[i].name);
    std::ifstream in(VGAME_SCRIPT_NAMES);
    ASSERT_TRUE(in) << VGAME_SCRIPT_NAMES;
    const std::regex mapping(R"(^\| `(\w+)` \| `(\w+)` \|$)");
    const std::regex ownEntry(R"(^\| `(\w+)` \| [^`].*\|$)");
    int mapped = 0, own = 0;
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, mapping)) {
            ++mapped;
            EXPECT_TRUE(registry.count(m[2])) << m[1] << " -> " << m[2] << " has no registry entry";
            EXPECT_FALSE(registry.count(m[1])) << m[1] << " is itself a registry entry";
        } else if (std::regex_match(line, m, ownEntry)) {
            ++own;
            EXPECT_TRUE(registry.count(m[1])) << m[1] << " has no entry of its own";
        }
    }
    EXPECT_GT(mapped, 0);
    // Every name no defining block gave has turned out to be a defined
    // script; a row of that kind would need an entry of its own (above).
    EXPECT_EQ(own, 0);
}

}  // namespace
