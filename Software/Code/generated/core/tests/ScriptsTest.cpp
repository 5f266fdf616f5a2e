// The script registry: every stub records its call (name, self, other, every
// argument passed, extra ones included) and a value stub gives undefined.
#include <gtest/gtest.h>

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

}  // namespace
