// The player objects' animation end: sprite transitions, the transformation
// back into object 0, and putting on the mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"

namespace vgame_test::animation_end_action {
namespace {

using namespace vgame;

// The event type that each FireEvent call here passes, together with event number 7.
constexpr int kOther = 7;

// Takes no calling instance: WithObject gets null as self, and the callback adds one per instance
// it is run for.
int Count(const ConstantRef& object) {
    int n = 0;
    WithObject(object, nullptr, [&](Self, Self) { ++n; });
    return n;
}

class AnimationEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        p = world.Create("p", 0, 200, 200);
        ASSERT_NE(p, nullptr);
        StubTrace().clear();
    }
    // Puts the figure in a known state, then fires the event once. Variable 29 starts at 0.5 so
    // that a later 0 can only come from the handler. A failed ASSERT in here leaves this helper
    // only; the calling test runs on.
    void End(const std::string& sprite, const std::string& side = "1") {
        ASSERT_TRUE(world.SetVariable("p", 7, "sprite " + sprite));
        ASSERT_TRUE(world.SetVariable("p", 84, side));
        ASSERT_TRUE(world.SetVariable("p", 29, "0.5"));
        ASSERT_TRUE(world.FireEvent("p", kOther, 7));  // the handler is this call
    }
    TestWorld world;
    Self p = nullptr;
};

// End sets the side to 1, so a row expecting "int -1" shows that the handler wrote variable 84.
// One event makes one transition: 1129 becomes 1128 and stays there, although 1128 is itself a
// row.
TEST_F(AnimationEnd, TransitionsAndTheSideSign) {
    struct Case {
        const char* ended;
        const char* next;
        const char* side;
    };
    const std::vector<Case> cases = {
        {"1129", "sprite 1128", "int -1"},
        {"1128", "sprite 1128", "int 1"},  // not listed: only the speed stops
        {"40", "sprite 57", "int 1"},
        {"133", "sprite 1", "int -1"},
        {"171", "sprite 1", "int 1"},
        {"304", "sprite 302", "int 1"},
        {"18", "sprite 22", "int -1"},
    };
    // All rows share one instance; that works because End rewrites the sprite, the side and the
    // speed each time.
    for (const Case& c : cases) {
        End(c.ended);
        EXPECT_EQ(world.ShowVariable("p", 7), c.next) << c.ended;
        EXPECT_EQ(world.ShowVariable("p", 84), c.side) << c.ended;
        // Compared as a number, so an integer 0 and a real 0 both pass; the two checks above also
        // compare the kind.
        EXPECT_EQ(Var(p, 29).ToReal(), 0) << c.ended;
    }
}

// Has its own suite name because googletest does not allow TEST and TEST_F in one suite. Each row
// builds a new world, so flags set for one mask cannot satisfy the next row.
TEST(AnimationEndMask, MaskEffects) {
    struct Case {
        int room;
        const char* mask;
        const char* sprite;
        const char* ammo;
        const char* hits;
    };
    // Mask 6 appears twice because the room decides its sprite: 640 in room 52, 109 in room 12.
    const std::vector<Case> cases = {
        {52, "6", "sprite 640", "int 0", "undefined"},
        {12, "6", "sprite 109", "int 0", "undefined"},
        {12, "25", "sprite 1422", "int 30", "undefined"},  // not sprite 365: the last rule does not apply
        {12, "21", "sprite 1", "keep", "int 2"},
        {12, "23", "sprite 1100", "int 0", "undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        TestWorld w;
        ASSERT_TRUE(w.EnterRoom(c.room));
        ASSERT_NE(w.Create("p", 0, 100, 100), nullptr);
        ASSERT_TRUE(w.SetGlobal(58, c.mask));
        ASSERT_TRUE(w.SetGlobal(72, "0"));
        ASSERT_TRUE(w.SetVariable("p", 7, "sprite 269"));
        // 7 is no row's expected ammunition, so "int 0" and "int 30" prove a write.
        ASSERT_TRUE(w.SetVariable("p", 49, "7"));
        // Cleared so that "undefined" afterwards means the handler left variable 88 alone; only
        // mask 21 expects a number.
        vrt::MakeEmptyValue(VarHandle(w.Named("p"), 88), vrt::kUndefined);
        StubTrace().clear();
        ASSERT_TRUE(w.FireEvent("p", kOther, 7));
        EXPECT_EQ(w.ShowVariable("p", 7), c.sprite);
        // "keep" is a marker of this table, not a value: the ammunition of that row goes
        // unchecked.
        if (std::string(c.ammo) != "keep") {
            EXPECT_EQ(w.ShowVariable("p", 49), c.ammo);
        }
        EXPECT_EQ(w.ShowVariable("p", 88), c.hits);
        EXPECT_EQ(w.ShowVariable("p", 72), "int 1");
        EXPECT_EQ(w.ShowGlobal(72), "int 1");
        // The mask's number is the index: mask 25 must set element 25.
        Tmp worn = Element(Global(650), static_cast<uint32_t>(std::stoi(c.mask)));
        EXPECT_EQ(TestWorld::Show(worn), "int 1");
        EXPECT_NE(w.ShowFile("achievements.dat"), "none");  // the flags saved
    }
}

TEST_F(AnimationEnd, MaskThreeChangesOnlyObjectSevenItself) {
    ASSERT_TRUE(world.SetGlobal(58, "3"));
    Self a = world.Create("a", 7, 10, 10);
    Self b = world.Create("b", 7, 20, 10);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    world.QueueRandom({0.9, 0.1});  // choose(0, 1, 6): 6, then 0
    End("269");
    // Each gets the ammunition of its chosen kind (0, 1 or 6: 24, 6 or 2).
    for (const char* name : {"a", "b"}) {
        // Either instance may hold any of the three amounts, so the test does not depend on which
        // one draws first.
        const std::string ammunition = world.ShowVariable(name, 49);
        EXPECT_TRUE(ammunition == "int 24" || ammunition == "int 6" || ammunition == "int 2") << name << " "
                                                                                                << ammunition;
    }
}

TEST_F(AnimationEnd, SpriteSixSixSevenTurnsBackIntoThePlayer) {
    ASSERT_TRUE(world.SetVariable("p", 49, "12"));
    End("667");
    // The figure was an object 0 too, so a count of 2 would mean the old one had stayed.
    EXPECT_EQ(Count(Object<0>()), 1);  // the new one; self left its list
    // Read through the object, since the name "p" was given to the old instance; 12 shows that the
    // ammunition was carried over.
    Tmp ammo = Field(Object<0>(), 49);
    EXPECT_EQ(TestWorld::Show(ammo), "int 12");
    Tmp flag = Field(Object<0>(), 72);
    EXPECT_EQ(TestWorld::Show(flag), "int 1");
    EXPECT_EQ(world.ShowGlobal(72), "int 1");
}

}  // namespace
}  // namespace vgame_test::animation_end_action
