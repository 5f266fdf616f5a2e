// The player character's creation, room start and end, right button, keys
// and alarm, fired through the runtime's event lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/TestWorld.h"
#include "vrt/Handles.h"

namespace vgame_test::player_character_object {
namespace {

using namespace vgame;

// Checks the player character by setting numbered globals and instance variables, firing one event
// by kind and subtype, and reading the result back, mostly as typed text such as "int 1". The
// creation tests build their own worlds, because the state they depend on must be in place before
// the instance exists. The remaining tests share a fixture that starts with a player already
// created in room 12. Within a test, state carries over from one fired event to the next, so the
// order of the blocks matters.
constexpr int kAlarm = 2, kMouse = 6, kOther = 7, kKeyPress = 9;

// Counts by visiting: the callback runs once for each instance the lookup yields, so an object
// with no instances gives 0.
int Count(const ConstantRef& object) {
    int n = 0;
    WithObject(object, nullptr, [&](Self, Self) { ++n; });
    return n;
}

TEST(PlayerCreate, SpareHitsByMaskAndTheLockedTargetDefault) {
    struct Case {
        const char* flag72;
        const char* mask;
        double draw;
        const char* hits;
    };
    // In the active rows for masks 9 and 21 the draw is picked so that it cannot pass for the
    // result. A draw of 0.2 alone gives 0 where mask 9 expects 1, and 0.6 alone gives 1 where mask
    // 21 expects 2.
    const std::vector<Case> cases = {
        {"0", "9", 0.6, "int 1"},   // not active: the drawn value
        {"0", "21", 0.2, "int 0"},
        {"1", "9", 0.2, "int 1"},
        {"1", "21", 0.6, "int 2"},
        {"1", "4", 0.2, "int 0"},   // another mask: the drawn value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag72) + "/" + c.mask);
        // A new world per row keeps the globals, the queued draws and the name "p" of one row out
        // of the next.
        TestWorld world;
        ASSERT_TRUE(world.EnterRoom(12));
        ASSERT_TRUE(world.SetGlobal(72, c.flag72));
        ASSERT_TRUE(world.SetGlobal(58, c.mask));
        ASSERT_TRUE(world.SetGlobal(20, "55"));
        // Queued before Create, since the creation code is what consumes the draw.
        world.QueueRandom({c.draw});
        ASSERT_NE(world.Create("p", 0, 300, 200), nullptr);
        EXPECT_EQ(world.ShowVariable("p", 88), c.hits);
        EXPECT_EQ(world.ShowVariable("p", 13), "int 20");
        EXPECT_EQ(world.ShowVariable("p", 84), "int 1");
        EXPECT_EQ(world.ShowVariable("p", 149), "int -1");
        EXPECT_EQ(world.ShowGlobal(20), "int 55");  // kept when it holds a value
    }
}

TEST(PlayerCreate, RoomOneThirtyOneSetsTheMaskAndSlot175Replaces) {
    TestWorld world;
    ASSERT_TRUE(world.EnterRoom(131));
    ASSERT_TRUE(world.SetGlobal(175, "1"));
    ASSERT_NE(world.Create("p", 0, 300, 200), nullptr);
    EXPECT_EQ(world.ShowGlobal(58), "int 3");
    EXPECT_EQ(world.ShowGlobal(72), "int 1");
    EXPECT_EQ(world.ShowGlobal(69), "int 1");
    EXPECT_EQ(Count(Object<43>()), 1);
    EXPECT_EQ(Count(Object<0>()), 0);          // left its list at once
    // The name still reaches the instance after it has left object 0's list, which lets the test
    // see that the replacement did not cut its creation short.
    EXPECT_EQ(world.ShowVariable("p", 226), world.ShowVariable("p", 7));  // still initialised
}

// Each test gets its own world, with the player at (640, 360), the point the view tests use as the
// room centre. A failed assertion in SetUp keeps the test body from running, so the bodies use the
// player pointer unchecked.
class PlayerEvents : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        player = world.Create("player", 0, 640, 360);
        ASSERT_NE(player, nullptr);
        // 0 selects the mouse scheme; at 1 the right-button handlers do nothing.
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        StubTrace().clear();
    }
    std::string View(ValueHandle& array) {
        Tmp e = View0(array);
        return TestWorld::Show(e);
    }
    TestWorld world;
    Self player = nullptr;
};

TEST_F(PlayerEvents, RoomStartCreatesTheLevelObjectsOnceAndCentresTheView) {
    // Subtype 4 is the room start; subtype 5, used further down, is the room end.
    ASSERT_TRUE(world.FireEvent("player", kOther, 4));
    EXPECT_EQ(Count(Object<1>()), 1);
    EXPECT_EQ(Count(Object<23>()), 1);
    EXPECT_EQ(Count(Object<5>()), 1);
    EXPECT_EQ(world.ShowVariable("player", 207), "int 1");  // no actor
    // At the room centre: distance 0, the view centred on it, no tilt.
    vrt::BuiltinGlobals& g = vrt::Builtins();
    Tmp w = View0(g.view_wview), h = View0(g.view_hview);
    // Expected positions are derived from the view's own size: a view 400 wide would start at 640
    // - 200 = 440.
    EXPECT_DOUBLE_EQ(View0(g.view_xview)->ToReal(), 640 - w->ToReal() / 2);
    EXPECT_DOUBLE_EQ(View0(g.view_yview)->ToReal(), 360 - h->ToReal() / 2);
    EXPECT_DOUBLE_EQ(View0(g.view_angle)->ToReal(), 0);
    // The callback would check nothing without an object 1 instance; the count above has already
    // established that there is one.
    WithObject(Object<1>(), nullptr, [&](Self level, Self) {
        EXPECT_DOUBLE_EQ(Var(level, 286).ToReal(), 640 - w->ToReal() / 2);
    });
    ASSERT_TRUE(world.FireEvent("player", kOther, 4));
    EXPECT_EQ(Count(Object<1>()) + Count(Object<23>()) + Count(Object<5>()), 3);
}

// All the room starts here act on one player, so each block relies on what the earlier ones left
// behind.
TEST_F(PlayerEvents, RoomStartRows) {
    // An actor present: the flag drops.
    ASSERT_NE(world.Create("actor", 6, 100, 100), nullptr);
    ASSERT_TRUE(world.FireEvent("player", kOther, 4));
    EXPECT_EQ(world.ShowVariable("player", 207), "int 0");
    // Global 622: only the flag changes.
    ASSERT_TRUE(world.SetGlobal(622, "1"));
    Tmp before = Box(*vrt::Builtins().view_xview.value);
    ASSERT_TRUE(world.SetVariable("player", 35, "1"));
    ASSERT_TRUE(world.FireEvent("player", kOther, 4));
    EXPECT_EQ(Count(Object<1>()), 1);  // from the first start
    // Persistent: the saved view comes back and alarm 0 is armed.
    ASSERT_TRUE(world.SetGlobal(622, "0"));
    // Variable 35 is still 1 from the block above, which is what sends this start down the
    // persistent path.
    ASSERT_TRUE(world.SetVariable("player", 205, "77"));
    ASSERT_TRUE(world.SetVariable("player", 206, "88"));
    ASSERT_TRUE(world.FireEvent("player", kOther, 4));
    EXPECT_EQ(View(vrt::Builtins().view_xview), "real 77");
    EXPECT_EQ(View(vrt::Builtins().view_yview), "real 88");
    const vrt::AlarmCounter* counter = Var(player, vrt::kVarAlarm).GetAlarmArray()->Find(0);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->Get(), 36);
}

TEST_F(PlayerEvents, RoomEndShiftsOnceWhilePersistent) {
    struct Case {
        const char* persistent;
        const char* pending;
        const char* x;
    };
    for (const Case& c : std::vector<Case>{{"1", "1", "real 650"}, {"1", "0", "real 640"}, {"0", "1", "real 640"}}) {
        // Put back for each row because the same player is reused and the first row leaves it at
        // 650.
        ASSERT_TRUE(world.SetVariable("player", 36, "640"));
        ASSERT_TRUE(world.SetVariable("player", 35, c.persistent));
        ASSERT_TRUE(world.SetVariable("player", 143, c.pending));
        ASSERT_TRUE(world.SetVariable("player", 137, "10"));
        ASSERT_TRUE(world.SetVariable("player", 138, "0"));
        ASSERT_TRUE(world.FireEvent("player", kOther, 5));
        EXPECT_EQ(world.ShowVariable("player", 36), c.x) << c.persistent << c.pending;
        // Were the shift applied again, the first row would read 660 instead of 650.
        ASSERT_TRUE(world.FireEvent("player", kOther, 5));  // a second end changes nothing
        EXPECT_EQ(world.ShowVariable("player", 36), c.x);
    }
}

TEST_F(PlayerEvents, RightButtonHoldCountsToTwentyThenActs) {
    // Holding an item and ready to act: the held action drops it (an
    // object-29 instance, the player empty-handed, global 619 := 0); the
    // released action reaches its item part (global 619 := 1).
    ASSERT_TRUE(world.SetVariable("player", 7, "sprite 22"));
    ASSERT_TRUE(world.SetVariable("player", 13, "0"));
    // 5 is a marker that neither action writes: 0 afterwards means the drop ran, 1 the release
    // action, and 5 that nothing acted.
    ASSERT_TRUE(world.SetGlobal(619, "5"));
    // Twenty hold events only bring the counter to 20; the drop comes with the twenty-first, which
    // also returns the counter to 0.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(world.FireEvent("player", kMouse, 51));
    EXPECT_EQ(world.ShowVariable("player", 193), "int 20");
    EXPECT_EQ(Count(Object<29>()), 0);
    ASSERT_TRUE(world.FireEvent("player", kMouse, 57));  // a release at 20: nothing
    EXPECT_EQ(world.ShowGlobal(619), "int 5");
    EXPECT_EQ(world.ShowVariable("player", 193), "int 20");
    ASSERT_TRUE(world.FireEvent("player", kMouse, 51));
    EXPECT_EQ(Count(Object<29>()), 1);
    EXPECT_EQ(world.ShowVariable("player", 7), "sprite 1");
    EXPECT_EQ(world.ShowGlobal(619), "int 0");
    EXPECT_EQ(world.ShowVariable("player", 193), "int 0");
    // A short click.
    ASSERT_TRUE(world.SetVariable("player", 193, "3"));
    ASSERT_TRUE(world.FireEvent("player", kMouse, 57));
    EXPECT_EQ(world.ShowGlobal(619), "int 1");
    EXPECT_EQ(world.ShowVariable("player", 193), "int 0");
    // The controller scheme: no mouse handler acts.
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    ASSERT_TRUE(world.SetGlobal(619, "5"));
    ASSERT_TRUE(world.SetVariable("player", 7, "sprite 22"));
    // Covers both sides of the limit: in the mouse scheme a hold at 5 would count on to 6, and a
    // hold at 20 would drop the item.
    for (const char* counter : {"5", "20"}) {
        ASSERT_TRUE(world.SetVariable("player", 193, counter));
        ASSERT_TRUE(world.FireEvent("player", kMouse, 51));
        ASSERT_TRUE(world.FireEvent("player", kMouse, 57));
        EXPECT_EQ(world.ShowVariable("player", 193), std::string("int ") + counter);
    }
    EXPECT_EQ(world.ShowGlobal(619), "int 5");
    // The one instance is from the drop earlier in this test.
    EXPECT_EQ(Count(Object<29>()), 1);
}

TEST_F(PlayerEvents, ControlAndShiftToggleSpaceActs) {
    // Key codes 17 and 16 are Control and Shift. Both flip the same variable, so the second press
    // undoes the first.
    ASSERT_TRUE(world.FireEvent("player", kKeyPress, 17));
    EXPECT_EQ(world.ShowVariable("player", 233), "int 1");
    ASSERT_TRUE(world.FireEvent("player", kKeyPress, 16));
    EXPECT_EQ(world.ShowVariable("player", 233), "int 0");
    // Space runs the space-key action: ready to act, it notes the press
    // position and looks for a figure to finish.
    ASSERT_TRUE(world.SetVariable("player", 13, "0"));
    // Both globals are cleared first so that the values read below must come from the key press.
    ASSERT_TRUE(world.SetGlobal(612, "0"));
    ASSERT_TRUE(world.SetGlobal(640, "0"));
    ASSERT_TRUE(world.FireEvent("player", kKeyPress, 32));
    // The expected 640 is the player's x from SetUp and has nothing to do with global slot 640 on
    // the next line.
    EXPECT_EQ(Global(612).ToReal(), 640);
    EXPECT_EQ(world.ShowGlobal(640), "int 1");
}

TEST_F(PlayerEvents, AlarmTwoLeavesABodyOutsideObject95) {
    ASSERT_TRUE(world.SetVariable("player", 43, "45"));
    // This removes the player from object 0's list, so the checks that follow go through the body
    // instead of the player pointer.
    ASSERT_TRUE(world.FireEvent("player", kAlarm, 2));
    EXPECT_EQ(Count(Object<341>()), 1);
    EXPECT_EQ(Count(Object<0>()), 0);
    // Starts false so that the check also fails if no body is visited.
    bool angled = false;
    WithObject(Object<341>(), nullptr, [&](Self b, Self) { angled = Var(b, vrt::kVarImageAngle).ToReal() == 45; });
    EXPECT_TRUE(angled);
}

}  // namespace
}  // namespace vgame_test::player_character_object
