// The armed character (549): firing while idle, the dialogue hand-over with
// the player held and released, the chase on a clear line, the stop and
// shot on a blocked one, the knock-down contact; its trigger (548).
#include "Objects361aWorld.h"

namespace vgame::handlers {
void Object548_Step(Self self, Self other);
void Object549_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class ArmedCharacter : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Clear({0, 44, 68});
        armed = Make(Name(), 549, 300, 300, 965);
        SetInt(Var(armed, 63), 0);
        SetInt(Var(armed, 61), 0);
        SetReal(Var(armed, vrt::kVarImageIndex), 0.0);
    }
    Self Target(double x, double y) {
        Self t = Make(Name(), 0, x, y);
        SetInt(Var(t, 89), 1);
        SetInt(Var(t, 90), 1);
        SetInt(Var(t, 43), 17);
        SetInt(Var(t, 58), 5);
        return t;
    }
    void Step() { Object549_Step(armed, armed); }
    std::vector<Self> Own(int object) {
        std::vector<Self> out;
        for (Self s : Of(object))
            if (Show(s, vrt::kVarObjectIndex) == "object " + std::to_string(object)) out.push_back(s);
        return out;
    }
    Self armed = nullptr;
};

TEST_F(ArmedCharacter, IdleItFiresAtATargetAboveAndCalmsIt) {
    SetInt(Var(armed, 61), 5);
    Self t = Target(400, 200);
    Step();
    ASSERT_EQ(Own(796).size(), 1u);
    Self shot = Own(796)[0];
    EXPECT_EQ(Var(shot, vrt::kVarSpeed).ToReal(), 12);
    EXPECT_NEAR(Var(shot, vrt::kVarDirection).ToReal(), vrt::Builtin_point_direction(300, 300, 400, 200), 1e-9);
    EXPECT_EQ(Show(armed, vrt::kVarSpriteIndex), "sprite 966");
    EXPECT_DOUBLE_EQ(Var(armed, vrt::kVarImageSpeed).ToReal(), 0.5);
    EXPECT_EQ(Show(t, 89), "int 0");
    EXPECT_EQ(Show(armed, 61), "int 4");
    // Below it (y >= y + 12): no shot, the target keeps its flags.
    Clear({796});
    Set(Var(armed, vrt::kVarSpriteIndex), Sprite<965>());
    SetReal(Var(t, vrt::kVarY), 312.0);
    SetInt(Var(t, 89), 1);
    Step();
    EXPECT_EQ(Own(796).size(), 0u);
    EXPECT_EQ(Show(t, 89), "int 1");
}

TEST_F(ArmedCharacter, TheCountdownWaitsForTheTargetAndForObjects550And582) {
    SetInt(Var(armed, 61), 3);
    Step();
    EXPECT_EQ(Show(armed, 61), "int 3");  // no target
    Target(400, 400);
    Self creature = Make(Name(), 550, 900, 900);
    Step();
    EXPECT_EQ(Show(armed, 61), "int 3");
    Destroy(creature);
    world.CountInstances(0);
    Step();
    EXPECT_EQ(Show(armed, 61), "int 2");
}

TEST_F(ArmedCharacter, TheDialogueHoldsThePlayerAndItsEndReleasesIt) {
    Self t = Target(400, 400);
    Step();
    EXPECT_EQ(Show(armed, 63), "int 2");
    EXPECT_EQ(Show(armed, 61), "int 20");
    Self held = InstanceOf(Var(t, 42));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(Show(held, vrt::kVarObjectIndex), "object 67");
    EXPECT_EQ(Show(held, 43), "int 17");
    EXPECT_EQ(Show(held, 58), "int 5");
    EXPECT_EQ(Show(held, 85), "int 0");
    EXPECT_EQ(CountOf(68), 1);
    Step();  // the box is up
    EXPECT_EQ(Show(armed, 63), "int 2");
    Clear({68});
    Step();
    EXPECT_EQ(Show(armed, 63), "int 3");
    EXPECT_EQ(Own(67).size(), 0u);
    ASSERT_EQ(Own(0).size(), 1u);
    EXPECT_EQ(Show(Own(0)[0], 58), "int 5");
    EXPECT_EQ(Show(armed, 61), "int 19");  // state 3 counts down in the same step
}

TEST_F(ArmedCharacter, TheChaseOnAClearLineAndTheStopOnABlockedOne) {
    SetInt(Var(armed, 63), 3);
    Self t = Target(400, 300);
    SetInt(Var(armed, 99), 3);
    Step();
    EXPECT_EQ(Var(armed, vrt::kVarSpeed).ToReal(), 4);
    EXPECT_DOUBLE_EQ(Var(armed, vrt::kVarDirection).ToReal(), 0);
    EXPECT_DOUBLE_EQ(Var(armed, vrt::kVarImageIndex).ToReal(), 0.25);
    EXPECT_DOUBLE_EQ(Var(armed, 99).ToReal(), 4);
    EXPECT_EQ(Show(armed, vrt::kVarMaskIndex), "sprite 71");
    EXPECT_EQ(Own(796).size(), 0u);
    // A wall (object 9) between: it stops, resets its walk and fires.
    Make(Name(), 9, 350, 300);
    Step();
    EXPECT_EQ(Var(armed, vrt::kVarSpeed).ToReal(), 0);
    EXPECT_EQ(Var(armed, 99).ToReal(), 0);
    EXPECT_EQ(Own(796).size(), 1u);
    EXPECT_EQ(Show(t, 89), "int 0");
}

TEST_F(ArmedCharacter, ReachingTheTargetDefeatsItAndStartsTheClosingFrames) {
    SetInt(Var(armed, 63), 3);
    Target(330, 300);
    Step();
    EXPECT_EQ(Show(armed, 63), "int 4");
    EXPECT_DOUBLE_EQ(Var(armed, vrt::kVarImageIndex).ToReal(), 0.5);  // 0.25, then the closing frames
    EXPECT_EQ(Var(armed, vrt::kVarSpeed).ToReal(), 0);
    EXPECT_EQ(G(70), "int 10");
    EXPECT_EQ(InstanceOf(Global(42)), armed);
}

TEST_F(ArmedCharacter, KnockedDownTheTargetsTouchReplacesIt) {
    Set(Var(armed, vrt::kVarSpriteIndex), Sprite<967>());
    SetReal(Var(armed, vrt::kVarDirection), 100.0);
    ASSERT_TRUE(world.SetGlobal(58, "4"));
    Target(312, 300);  // exactly 12: nothing
    Step();
    EXPECT_EQ(CountOf(549), 1);
    Clear({0});
    Target(311, 300);
    ScriptedRandom draws(std::vector<double>(40, 0.5));  // the creates draw too
    Step();
    EXPECT_EQ(G(612), "real 311");
    Self weapon = InstanceOf(Var(armed, 212));
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(Show(weapon, vrt::kVarSpriteIndex), "sprite 1447");
    EXPECT_DOUBLE_EQ(Var(weapon, vrt::kVarDirection).ToReal(), 150);
    EXPECT_DOUBLE_EQ(Var(weapon, vrt::kVarSpeed).ToReal(), 2.5);
    EXPECT_EQ(CountOf(549), 0);
    EXPECT_EQ(Own(0).size(), 0u);
    ASSERT_EQ(Own(834).size(), 1u);
    EXPECT_EQ(Show(Own(834)[0], 58), "int 4");
}

// One place left in the instance pool: object 834 is made (its create draws
// its hit points), object 591 is refused, and its direction and speed are
// still drawn: three draws; the character and object 0 still go.
TEST_F(ArmedCharacter, KnockedDownWithOnePlaceLeftTheRefusedPieceStillDraws) {
    Set(Var(armed, vrt::kVarSpriteIndex), Sprite<967>());
    Target(311, 300);
    ASSERT_GT(world.FillInstancePool(1), 0);
    ScriptedRandom draws(std::vector<double>(10, 0.5));
    Step();
    EXPECT_EQ(draws.Taken(), 3);
    EXPECT_EQ(Show(armed, 212), "undefined");
    EXPECT_EQ(G(612), "real 311");
    Clear({2});
    EXPECT_EQ(CountOf(549), 0);
    EXPECT_EQ(Own(0).size(), 0u);
    EXPECT_EQ(Own(834).size(), 1u);
}

TEST_F(ArmedCharacter, TheTriggerStartsItsDialogueOnlyInControllerMode) {
    Self trigger = Make(Name(), 548, 100, 100);
    SetInt(Var(trigger, 107), 0);
    Target(132, 100);
    Make(Name(), 67, 700, 700);
    world.Pad(512, true);  // the right trigger of the default layout
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Object548_Step(trigger, trigger);
    EXPECT_EQ(CountOf(68), 0);
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    Object548_Step(trigger, trigger);
    EXPECT_EQ(Show(trigger, 107), "int 1");
    EXPECT_EQ(CountOf(68), 1);
}

}  // namespace
}  // namespace vgame_test
