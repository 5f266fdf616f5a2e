// The watcher (object 320): its sight cone (120 pixels, not behind its
// heading, a clear or see-through line through the runtime's line-of-sight
// test), the alert with its one dialogue per level, and the alerted steps.
#include "../../../objects/tests/ObjectsZeroWorld.h"

#include <cmath>

#include "vgame/Scripts.h"

namespace families {
namespace {

using namespace vgame;
using vgame_test::Of;

class Watcher : public vgame_test::ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ASSERT_TRUE(world.DefineSprite(559, 16, 16, 8));
        level = Make("level", 1, 20, 20);
    }
    // A watcher at (300, 300) heading `heading`, walking (sprite 560).
    Self Watch(const std::string& name, double heading, int side = 1) {
        Self w = Make(name, 320, 300, 300, 560);
        SetReal(Var(w, vrt::kVarDirection), heading);
        SetInt(Var(w, 126), side);
        SetInt(Var(w, vrt::kVarSpeed), 1);
        return w;
    }
    Self TargetAt(double distance, double angle) {
        const double x = 300 + distance * std::cos(angle * M_PI / 180), y = 300 - distance * std::sin(angle * M_PI / 180);
        Self t = Make("target" + std::to_string(++made), 0, x, y);
        SetInt(Var(t, 85), 1);
        return t;
    }
    void Step(Self w) { scripts::StepFamilyMember320(w, w, Args()); }
    bool Alerted(Self w) { return Show(w, vrt::kVarSpriteIndex) == "sprite 559"; }
    Self level = nullptr;
    int made = 0;
};

TEST_F(Watcher, TheSightCone) {
    struct Case { const char* what; double heading, distance, angle; int side; bool spotted; };
    const Case cases[] = {
        {"120 px ahead", 0, 120, 0, 1, true},
        {"120.5 px ahead", 0, 120.5, 0, 1, false},
        {"due north of an eastward heading: 90 degrees off is in front", 0, 100, 90, 1, true},
        {"91 degrees off: behind", 0, 100, 91, 1, false},
        {"heading 10 turned to 0 by the probe, the target at 350", 10, 100, 350, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(world.SetGlobal(107, "0"));
        Self w = Watch("w", c.heading, c.side);
        Self t = TargetAt(c.distance, c.angle);
        Step(w);
        EXPECT_EQ(Alerted(w), c.spotted);
        EXPECT_EQ(Show(w, 56), c.spotted ? "int 0" : "int 1");
        EXPECT_EQ(Var(w, vrt::kVarSpeed).ToReal(), c.spotted ? 0 : 1);
        EXPECT_EQ(Show(t, 85), c.spotted ? "int 0" : "int 1");
        EXPECT_EQ(world.ShowGlobal(107), c.spotted ? "int 1" : "int 0");
        if (c.spotted) {
            EXPECT_EQ(Global(651).ToReal(), w->GetId());  // the watcher's id
            EXPECT_EQ(Var(w, vrt::kVarImageIndex).ToReal(), 0);
            EXPECT_EQ(world.CountInstances(68), 1);  // the dialogue's text box
        }
        for (int o : {0, 320, 68}) for (Self s : Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(Watcher, AWallBetweenHidesTheTarget) {
    Self wall = Make("wall", 9, 350, 300);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    ASSERT_TRUE(world.SetGlobal(107, "0"));
    Self w = Watch("w", 0);
    TargetAt(100, 0);
    Step(w);
    EXPECT_FALSE(Alerted(w));
    EXPECT_EQ(Show(w, 56), "int 1");
}

TEST_F(Watcher, OnlyTheFirstWatcherSpeaks) {
    // Both made first: a watcher's create clears the alert flag.
    Self first = Watch("first", 0);
    Self second = Watch("second", 0);
    TargetAt(100, 0);
    Step(first);
    EXPECT_EQ(Global(651).ToReal(), first->GetId());
    Step(second);
    EXPECT_TRUE(Alerted(second));
    EXPECT_EQ(world.CountInstances(68), 1);  // no second text box
    EXPECT_EQ(Global(651).ToReal(), first->GetId());
}

TEST_F(Watcher, AlertedStepsTurnAnimateAndEndTheAttempt) {
    Self w = Watch("w", 0);
    TargetAt(100, 90);
    Set(Var(w, vrt::kVarSpriteIndex), Sprite<559>());
    SetReal(Var(w, vrt::kVarImageIndex), 5.9);
    Make("box", 68, 600, 600);  // a text box still on the screen: no request yet
    SetInt(Var(level, 67), 0);
    Step(w);
    EXPECT_NEAR(Var(w, vrt::kVarImageIndex).ToReal(), 6.05, 1e-9);
    EXPECT_DOUBLE_EQ(Var(w, vrt::kVarDirection).ToReal(), 10);  // at most 10 degrees a step
    EXPECT_EQ(Show(level, 67), "int 0");
    for (Self s : Of(68)) Destroy(s);
    world.CountInstances(0);
    Step(w);
    EXPECT_NEAR(Var(w, vrt::kVarImageIndex).ToReal(), 6.05, 1e-9);  // no further
    EXPECT_DOUBLE_EQ(Var(w, vrt::kVarDirection).ToReal(), 20);
    EXPECT_EQ(Show(level, 67), "int 1");
}

}  // namespace
}  // namespace families
