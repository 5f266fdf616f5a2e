// The scripted shooting scene (570): the hand-over and walk-in, the dialogue
// and the shot, the music fade, the walk-out, the two animations and their
// spawns, each spawn once; a phase change lets the next block run at once.
#include "Objects361aWorld.h"

namespace vgame::handlers {
void Object570_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class ShootingScene : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Clear({0, 44, 68});
        for (int sprite : {985, 986, 987, 983}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 200));
        scene = Make(Name(), 570, 100, 100);
        for (int32_t v : {63, 61, 492}) SetInt(Var(scene, v), 0);
        for (int32_t g : {658, 688, 689}) Fresh(g, 0);
    }
    Self Figure(double x, double y, int sprite = 986) {
        Self t = Make(Name(), 43, x, y, sprite);
        SetInt(Var(t, 43), 0);
        SetReal(Var(t, vrt::kVarImageIndex), 0.0);
        return t;
    }
    void Phase(int p) { SetInt(Var(scene, 63), p); }
    void Step() { Object570_Step(scene, scene); }
    long Gains() {
        return std::count_if(world.SoundCalls().begin(), world.SoundCalls().end(),
                             [](const std::string& c) { return c.rfind("gain ", 0) == 0; });
    }
    Self scene = nullptr;
};

TEST_F(ShootingScene, ThePlayerIsHandedOverAndWalkedIntoPlaceThenTheDialogueStarts) {
    Figure(400, 223);
    Self p = Make(Name(), 0, 239, 145);
    SetInt(Var(p, 43), 0);
    Step();
    EXPECT_EQ(Show(scene, 63), "int 1");
    Self q = InstanceOf(Var(p, 42));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Show(q, vrt::kVarObjectIndex), "object 67");
    EXPECT_EQ(X(q), 240);  // walked a step in the same step
    EXPECT_EQ(Y(q), 144);
    EXPECT_DOUBLE_EQ(Var(q, 99).ToReal(), 0.25);
    Step();  // no move: the dialogue, and phase 3 sees its box at once
    EXPECT_EQ(Show(scene, 63), "int 3");
    EXPECT_EQ(Show(scene, 61), "int 100");
    EXPECT_EQ(CountOf(68), 1);
    EXPECT_DOUBLE_EQ(Var(scene, vrt::kVarImageIndex).ToReal(), 0.1);
}

TEST_F(ShootingScene, WithoutPlayerTheFirstPhasePassesAndWithout67TheWalkNeverEnds) {
    Figure(400, 100);
    Step();
    EXPECT_EQ(Show(scene, 63), "int 1");
    Step();
    EXPECT_EQ(Show(scene, 63), "int 1");
}

TEST_F(ShootingScene, TheTargetFiresOnceAndItsAnimationEndsThePhase) {
    Phase(3);
    Self t = Figure(200, 100);
    SetReal(Var(t, vrt::kVarImageIndex), 9.8);
    const long shots = Played(24);
    Step();
    EXPECT_EQ(Show(t, vrt::kVarSpriteIndex), "sprite 986");
    EXPECT_EQ(CountOf(8), 1);
    EXPECT_EQ(Played(24) - shots, 1);
    EXPECT_EQ(Show(scene, 492), "int 1");
    Step();
    EXPECT_EQ(CountOf(8), 1);  // once
    // At 19: phase 4, object 581 dropped, and the fade's first step at once.
    SetReal(Var(t, vrt::kVarImageIndex), 19.0);
    const long gains = Gains();
    Step();
    EXPECT_EQ(Show(scene, 63), "int 4");
    EXPECT_EQ(Show(t, vrt::kVarSpriteIndex), "sprite 1");
    EXPECT_EQ(CountOf(581), 1);
    EXPECT_EQ(Show(scene, 61), "int 59");
    EXPECT_EQ(Gains() - gains, 1);
}

TEST_F(ShootingScene, TheWalkOutStopsOnTheTargetsOwnCountdown) {
    Phase(4);
    Self t = Figure(225, 28);
    Step();
    EXPECT_EQ(X(t), 224);
    EXPECT_EQ(Show(scene, 63), "int 4");
    Step();  // no move: phase 5, the 20 on the target; phase 5 animates at once
    EXPECT_EQ(Show(scene, 63), "int 5");
    EXPECT_EQ(Show(t, 61), "int 20");
    EXPECT_EQ(Show(scene, 61), "int 0");
    EXPECT_EQ(Show(t, vrt::kVarSpriteIndex), "sprite 985");
    EXPECT_DOUBLE_EQ(Var(t, vrt::kVarImageIndex).ToReal(), 0.15);
}

TEST_F(ShootingScene, TheLastAnimationsSpawnOnceEach) {
    Phase(5);
    Self t = Figure(300, 100, 985);
    SetReal(Var(t, vrt::kVarImageIndex), 16.9);
    Step();
    EXPECT_EQ(CountOf(211), 1);
    Step();
    EXPECT_EQ(CountOf(211), 1);
    Phase(6);
    SetInt(Var(scene, 61), 0);
    struct Case { double from; int flashes, movers; long sounds; };
    for (const Case& c : {Case{12.9, 0, 0, 1}, Case{52.9, 1, 0, 0}, Case{60, 1, 0, 0}, Case{92.9, 2, 0, 0},
                          Case{122.9, 2, 1, 0}, Case{130, 2, 1, 0}}) {
        SCOPED_TRACE(c.from);
        SetReal(Var(t, vrt::kVarImageIndex), c.from);
        const long sounds = Played(66);
        Step();
        EXPECT_EQ(CountOf(18), c.flashes);
        EXPECT_EQ(CountOf(571), c.movers);
        EXPECT_EQ(Played(66) - sounds, c.sounds);
    }
    SetReal(Var(t, vrt::kVarImageIndex), 160.0);
    Step();
    EXPECT_DOUBLE_EQ(Var(t, vrt::kVarImageIndex).ToReal(), 160);  // no exit: held
    EXPECT_EQ(Show(scene, 63), "int 6");
}

}  // namespace
}  // namespace vgame_test
