// The controller layer read against the test kit's joypad: trigger layout,
// dead zones, the aim direction's two paths and the menu steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"

namespace {

using namespace vgame;

class ControllerLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(131));
        player = world.Create("player", 0, 100, 100);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(world.SetGlobal(605, "22500"));
        ASSERT_TRUE(world.SetGlobal(679, "22500"));
        ASSERT_TRUE(world.SetGlobal(19, "1"));
    }
    void TearDown() override { ClearStubResults(); }
    std::string Call(ValueScript script, Self self) {
        Tmp r = CallScript(script, self, self);
        return TestWorld::Show(r);
    }

    TestWorld world;
    Self player = nullptr;
};

TEST(ControllerLayerStart, TheControllerSchemeAndDeadZonesStartAsTheGameSetsThem) {
    TestWorld fresh;
    EXPECT_EQ(fresh.ShowGlobal(19), "int 1");
    EXPECT_EQ(fresh.ShowGlobal(605), "int 22500");
    EXPECT_EQ(fresh.ShowGlobal(679), "int 22500");
    EXPECT_EQ(fresh.ShowGlobal(581), "int 0");
}

TEST_F(ControllerLayer, TriggerTestsFollowTheLayout) {
    struct Case {
        const char* layout;
        double rightTrigger;
        bool shoulder;
        const char* right;      // IsControllerRightTriggerHeld
        const char* setA;       // IsControllerButtonSetAHeld
        const char* leftShoulder;  // IsControllerLeftShoulderHeld (left trigger released)
    };
    const std::vector<Case> cases = {
        {"0", 1.0, false, "int 0", "int 1", "int 0"},  // shoulder layout: the trigger is not the action
        {"0", 0.0, true, "int 1", "int 1", "int 0"},   // the shoulder button is
        {"1", 1.0, false, "int 1", "int 0", "int 0"},  // trigger layout: the trigger counts, set A ignores it
        {"1", 0.0, true, "int 0", "int 1", "int 1"},   // left shoulder reads button 9 under the swap
        {"0", 0.0, false, "int 0", "int 0", "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.rightTrigger) + " " + std::to_string(c.shoulder));
        ASSERT_TRUE(world.SetGlobal(581, c.layout));
        world.Axis("rt", c.rightTrigger);
        // The shoulder buttons: 10, 9 and 8 (masks 512, 256 and 128).
        for (int mask : {512, 256, 128}) world.Pad(mask, c.shoulder);
        EXPECT_EQ(Call(scripts::IsControllerRightTriggerHeld, player), c.right);
        EXPECT_EQ(Call(scripts::CheckControllerRightTrigger, player), c.right);
        EXPECT_EQ(Call(scripts::IsControllerButtonSetAHeld, player), c.setA);
        EXPECT_EQ(Call(scripts::IsControllerLeftShoulderHeld, player), c.leftShoulder);
    }
}

TEST_F(ControllerLayer, DeadZoneIsExclusiveAndTheRightStickReadsPadZero) {
    struct Case {
        double x, y;
        const char* deflected;
    };
    const std::vector<Case> cases = {
        {22500.0 / 32768, 0, "int 0"},
        {22501.0 / 32768, 0, "int 1"},
        {0, -22501.0 / 32768, "int 1"},
        {0.5, 0.5, "int 0"},
    };
    for (const Case& c : cases) {
        world.Axis("rx", c.x);
        world.Axis("ry", c.y);
        EXPECT_EQ(Call(scripts::IsRightStickDeflected, player), c.deflected) << c.x << " " << c.y;
    }
    world.Axis("rx", 0.25);
    Tmp zero = Int(0), one = Int(1);
    Tmp a = CallScript(scripts::ControllerRightThumbX, player, player, zero);
    Tmp b = CallScript(scripts::ControllerRightThumbX, player, player, one);
    EXPECT_EQ(TestWorld::Show(a), "real 8192");
    EXPECT_EQ(TestWorld::Show(b), "real 8192");
}

TEST_F(ControllerLayer, AimDirectionPaths) {
    Self other = world.Create("other", 67, 100, 100);
    ASSERT_NE(other, nullptr);
    for (const char* name : {"player", "other"}) {
        ASSERT_TRUE(world.SetVariable(name, 43, "33"));
        ASSERT_TRUE(world.SetVariable(name, 89, "0.6"));
        ASSERT_TRUE(world.SetVariable(name, 90, "0.6"));
    }
    ASSERT_TRUE(world.SetGlobal(730, "1"));
    ASSERT_TRUE(world.SetGlobal(20, "-1234"));
    // Stick at rest, walking fast: object 0 takes path B and keeps its facing;
    // object 67 takes path A and faces its walk.
    EXPECT_EQ(Call(scripts::GetControllerAimDirection, player), "int 33");
    EXPECT_EQ(Call(scripts::GetControllerAimDirection, other), "real 315");
    // |89| + |90| exactly 1 is not above 1.
    ASSERT_TRUE(world.SetVariable("other", 89, "0.5"));
    ASSERT_TRUE(world.SetVariable("other", 90, "0.5"));
    EXPECT_EQ(Call(scripts::GetControllerAimDirection, other), "int 33");
    // The stick pushed up beyond the deflection: 90 for both.
    world.Axis("ry", 0.9);
    EXPECT_EQ(Call(scripts::GetControllerAimDirection, player), "real 90");
    EXPECT_EQ(Call(scripts::GetControllerAimDirection, other), "real 90");
    // The left trigger held (shoulder layout): towards the aiming point.
    world.Axis("lt", 1.0);
    ASSERT_TRUE(world.SetGlobal(118, "100"));
    ASSERT_TRUE(world.SetGlobal(113, "200"));
    EXPECT_EQ(Call(scripts::GetControllerAimDirection, player), "real 270");
}

TEST_F(ControllerLayer, MenuStepsNeedTheControllerScheme) {
    world.Pad(512, true);  // button 10: the right shoulder
    world.Pad(256, true);  // button 9: the left shoulder
    EXPECT_EQ(Call(scripts::ControllerMenuRight, player), "int 1");
    EXPECT_EQ(Call(scripts::ControllerMenuLeft, player), "int 1");
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    EXPECT_EQ(Call(scripts::ControllerMenuRight, player), "int 0");
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    world.Pad(512, false);
    world.Pad(256, false);
    world.Axis("lx", -22500.0 / 32768);  // exactly minus the dead zone: no stick input
    EXPECT_EQ(Call(scripts::ControllerMenuLeft, player), "int 0");
    world.Axis("lx", -0.9);
    EXPECT_EQ(Call(scripts::ControllerMenuLeft, player), "int 1");
    EXPECT_EQ(Call(scripts::ControllerMenuRight, player), "int 0");
}

}  // namespace
