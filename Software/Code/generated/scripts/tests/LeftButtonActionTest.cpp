// The left-button action: refusal, cooldown rows, the melee table, the
// fragment spray, the throw, the firearm group's ammunition guard, and the
// frame's mask and angle restore.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"

namespace {

using namespace vgame;

constexpr int kMouse = 6;

int Count(const ConstantRef& object) {
    int n = 0;
    WithObject(object, nullptr, [&](Self, Self) { ++n; });
    return n;
}

class LeftButton : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        p = world.Create("p", 0, 200, 200);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        Hold("22", "0");
    }
    void Hold(const std::string& sprite, const std::string& cooldown) {
        ASSERT_TRUE(world.SetVariable("p", 7, "sprite " + sprite));
        ASSERT_TRUE(world.SetVariable("p", 13, cooldown));
        ASSERT_TRUE(world.SetVariable("p", 133, "sprite 50"));
        ASSERT_TRUE(world.SetVariable("p", 10, "15"));
        ASSERT_TRUE(world.SetVariable("p", 43, "0"));
        StubTrace().clear();
    }
    void Act() { RunScript(scripts::HandleLeftButtonAction, p, p); }
    static size_t KnifeEntries() {
        auto* plain = dynamic_cast<vrt::ScriptValue*>(&Global(602));
        const vrt::ValueArray* array = plain != nullptr ? plain->ArrayPayload() : nullptr;
        return array != nullptr ? array->elements.size() : 0;
    }
    TestWorld world;
    Self p = nullptr;
};

TEST_F(LeftButton, CooldownAndRefusalRows) {
    struct Case {
        const char* cooldown;
        bool acts;
    };
    for (const Case& c : std::vector<Case>{{"1", false}, {"0", true}, {"-2", true}, {"0.5", false}}) {
        Hold("22", c.cooldown);
        ASSERT_TRUE(world.SetVariable("p", 50, "0"));
        Act();
        EXPECT_EQ(world.ShowVariable("p", 7), c.acts ? "sprite 18" : "sprite 22") << c.cooldown;
        EXPECT_EQ(world.ShowVariable("p", 50), "int 50") << c.cooldown;  // the mask is always copied
    }
    // An undefined cooldown blocks the action.
    Hold("22", "0");
    vrt::MakeEmptyValue(VarHandle(p, 13), vrt::kUndefined);
    Act();
    EXPECT_EQ(world.ShowVariable("p", 7), "sprite 22");
    // The mask-selection object refuses everything, even at cooldown 0.
    Hold("22", "0");
    ASSERT_NE(world.Create("masks", 137, 0, 0), nullptr);
    ASSERT_TRUE(world.SetVariable("p", 50, "0"));
    Act();
    EXPECT_EQ(world.ShowVariable("p", 7), "sprite 22");
    EXPECT_EQ(world.ShowVariable("p", 50), "int 0");
}

TEST_F(LeftButton, MeleeTable) {
    struct Case {
        int held, attack;
        const char* frame;
        double speed;
        const char* cooldown;
        int entry;  // -1: not counted
    };
    const std::vector<Case> cases = {
        {1, 133, "real 0", 0.5, "int 20", -1},
        {364, 281, "real 1", 0.5, "int 20", -1},
        {1293, 1282, "real 1", 0.5, "int 12", 10},
        {168, 167, "real 0", 1, "int 15", 4},
        {109, 4, "real 0", 1, "int 10", 3},
        {22, 18, "real 1", 0.7, "int 19", 0},
        {1292, 1284, "real 1", 0.35, "int 30", 11},
        {302, 304, "real 1", 0.7, "int 20", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        Hold(std::to_string(c.held), "0");
        Tmp none = Undefined();
        Set(Global(602), none);
        Act();
        EXPECT_EQ(world.ShowVariable("p", 7), "sprite " + std::to_string(c.attack));
        EXPECT_EQ(world.ShowVariable("p", 28), c.frame);
        EXPECT_DOUBLE_EQ(Var(p, 29).ToReal(), c.speed);
        EXPECT_EQ(world.ShowVariable("p", 13), c.cooldown);
        // The knife check reads all 14 entries of global 602, growing it.
        EXPECT_EQ(KnifeEntries() == 14, c.entry >= 0);
        if (c.entry >= 0) {
            Tmp flag = Element(Global(602), static_cast<uint32_t>(c.entry));
            EXPECT_EQ(TestWorld::Show(flag), "int 1");
        }
        // The frame's end: angle 0, the mask as before.
        EXPECT_EQ(world.ShowVariable("p", 10), "real 0");
        EXPECT_EQ(world.ShowVariable("p", 133), "sprite 50");
    }
}

TEST_F(LeftButton, FragmentSprayMakesFourOrFive) {
    struct Case {
        double lastDraw;  // the draw before the fifth pass
        int fragments;
    };
    for (const Case& c : std::vector<Case>{{0.4, 4}, {0.6, 5}}) {
        const int before = Count(Object<848>());
        Hold("1285", "0");
        // The sound; passes 0-3: the pass draw (above 0), the y and x jitter
        // and the fragment's create (frame and variable 129); pass 4's draw.
        // After a fifth fragment the sixth pass still draws its test (which
        // fails); the draw after the spray is the marker 0.25.
        std::vector<double> draws = {0};
        for (int pass = 0; pass < 4; ++pass) draws.insert(draws.end(), {0.5, 0, 0, 0, 0});
        draws.push_back(c.lastDraw);
        if (c.fragments == 5) draws.insert(draws.end(), {0, 0, 0, 0, 0.95});
        draws.push_back(0.25);
        world.QueueRandom(draws);
        Act();
        EXPECT_EQ(Count(Object<848>()) - before, c.fragments);
        EXPECT_DOUBLE_EQ(Random(1), 0.25) << "the draws the spray made";
        EXPECT_EQ(world.ShowVariable("p", 13), "int 25");
        EXPECT_EQ(world.ShowVariable("p", 7), "sprite 1281");
        Self last = InstanceOf(Var(p, 42));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(TestWorld::Show(Var(last, 39)), "real 8");
        EXPECT_EQ(Var(last, 10).ToReal(), Var(last, 38).ToReal());
    }
}

TEST_F(LeftButton, ThrowLeavesTheFlipAtOneAndMarksTheVariant) {
    Hold("162", "0");
    // Entries 0-5 of the pitcher set already held: marking entry 6 completes it.
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    for (uint32_t i = 0; i < 6; ++i) {
        Tmp held = Element(Global(641), i);
        SetInt(held, 1);
    }
    ASSERT_TRUE(world.SetVariable("p", 84, "-1"));
    ASSERT_TRUE(world.SetVariable("p", 178, "6"));
    world.QueueRandom({0.25, 0.25, 0.25, 0.25});  // the thrown body's create draws three, then random(4) = 1
    Act();
    Self thrown = InstanceOf(Var(p, 42));
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(TestWorld::Show(Var(thrown, 39)), "real 12");
    EXPECT_DOUBLE_EQ(Var(thrown, 38).ToReal(), 359);  // facing - 2 + 1, as a direction
    Tmp flag = Element(Global(641), 6u);
    EXPECT_EQ(TestWorld::Show(flag), "int 1");
    const std::vector<std::string>& trace = world.Trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "achievement unlock ACH_PITCHER"), trace.end());
    EXPECT_EQ(world.ShowVariable("p", 7), "sprite 171");
    EXPECT_EQ(world.ShowVariable("p", 84), "int 1");
    EXPECT_EQ(world.ShowVariable("p", 13), "int 20");
}

TEST_F(LeftButton, FirearmGroupNeedsAmmoAndIsUndoneAtTheEnd) {
    Hold("57", "0");
    ASSERT_TRUE(world.SetVariable("p", 49, "0"));
    Act();
    // No round: no shot, the firearm still held.
    EXPECT_EQ(Count(Object<8>()), 0);
    EXPECT_EQ(world.ShowVariable("p", 7), "sprite 57");
    EXPECT_EQ(world.ShowVariable("p", 49), "int 0");
    EXPECT_EQ(world.ShowVariable("p", 10), "real 0");
    EXPECT_EQ(world.ShowVariable("p", 133), "sprite 50");
    Hold("57", "0");
    ASSERT_TRUE(world.SetVariable("p", 49, "3"));
    Act();
    // A round: the shot, its bullet and the shot sprite.
    EXPECT_EQ(Count(Object<8>()), 1);
    EXPECT_EQ(world.ShowVariable("p", 7), "sprite 40");
    EXPECT_EQ(world.ShowVariable("p", 49), "int 2");
    EXPECT_EQ(world.ShowVariable("p", 133), "sprite 50");
    // A melee weapon with ammunition still enters the group; the end undoes it.
    Hold("22", "0");
    Act();
    EXPECT_EQ(world.ShowVariable("p", 7), "sprite 18");
    EXPECT_EQ(world.ShowVariable("p", 10), "real 0");
    EXPECT_EQ(world.ShowVariable("p", 133), "sprite 50");
}

TEST_F(LeftButton, HeldLeftButtonRunsTheActionOutsideRoom119) {
    ASSERT_TRUE(world.FireEvent("p", kMouse, 50));
    EXPECT_EQ(world.ShowVariable("p", 7), "sprite 18");
    Hold("22", "0");
    ASSERT_TRUE(world.SetGlobal(19, "1"));  // the controller scheme: the mouse does nothing
    ASSERT_TRUE(world.FireEvent("p", kMouse, 50));
    EXPECT_EQ(world.ShowVariable("p", 7), "sprite 22");
}

}  // namespace
