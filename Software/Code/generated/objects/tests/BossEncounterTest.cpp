// The boss enemy's step (object 183) on the collision world of the objects
// tests (16 x 16 boxes from each instance's position): the wait for a clear
// line, the encounter's start with the player swap and the checkpoint, the
// walk-in and dialogue, the fight's cycle points, circling and charging,
// the throw and fetch, and the kill by a charge.
#include "Objects361aWorld.h"

#include "vgame/Checkpoint.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/Simulation.h"

namespace vgame::handlers {
void Object183_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class BossStep : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Fresh(19, 0);
        Fresh(584, 0);
        ASSERT_TRUE(world.SetGlobal(18, "\"~\""));
        Clear({44, 21, 31, 9, 68});
        boss = Make(Name(), 183, 300, 200);
    }
    void Step() { Object183_Step(boss, boss); }
    void Fighting() {
        SetInt(Var(boss, 63), 3);
        Set(Var(boss, vrt::kVarSpriteIndex), Sprite<367>());
    }
    Self boss = nullptr;
};

TEST_F(BossStep, AWallOrADoorOnTheLineKeepsItWaiting) {
    Make(Name(), 0, 300, 400);
    for (int blocker : {9, 21}) {
        SCOPED_TRACE(blocker);
        Self b = Make(Name(), blocker, 296, 300);
        SetInt(Var(b, vrt::kVarSolid), 0);  // an open door blocks all the same
        const double volume = Var(boss, 177).ToReal();
        Step();
        EXPECT_EQ(Show(boss, 63), "int 0");
        EXPECT_EQ(Show(boss, vrt::kVarSpriteIndex), "sprite 385");
        EXPECT_NEAR(Var(boss, 177).ToReal(), volume - 0.0019, 1e-12);
        EXPECT_EQ(Show(b, vrt::kVarSolid), "int 0");  // put back after the test
        Clear({blocker});
    }
}

TEST_F(BossStep, AClearLineStartsTheEncounterInThatStep) {
    struct Case {
        double playerY;
        bool dialogue;
    };
    for (const Case& c : {Case{260, false}, Case{330, true}}) {
        SCOPED_TRACE(c.playerY);
        Clear({44, 68, 183});
        vrt::Builtin_file_delete(U"tempsave.sav");
        boss = Make(Name(), 183, 300, 200);
        Self player = Make(Name(), 0, 300, c.playerY, 77);
        const size_t from = world.SoundCalls().size();
        Step();
        int tracks = 0;
        for (size_t i = from; i < world.SoundCalls().size(); ++i)
            tracks += world.SoundCalls()[i].find("music Music/Track20.") != std::string::npos ? 1 : 0;
        EXPECT_EQ(tracks, 1);  // one player: the music changed once
        EXPECT_DOUBLE_EQ(Y(boss), 196);
        EXPECT_EQ(Show(boss, vrt::kVarSpriteIndex), "sprite 367");
        EXPECT_NE(world.ShowFile("tempsave.sav"), "none");
        EXPECT_EQ(G(584), "int 0");
        world.CountInstances(0);
        EXPECT_EQ(CountOf(0), 0);
        const std::vector<Self> swapped = Of(67);
        ASSERT_EQ(swapped.size(), 1u);
        EXPECT_EQ(Show(swapped[0], vrt::kVarSpriteIndex), "sprite 77");
        EXPECT_EQ(Show(swapped[0], 72), "int 1");
        EXPECT_EQ(Show(boss, 63), c.dialogue ? "int 2" : "int 1");
        EXPECT_EQ(CountOf(68) > 0, c.dialogue);
        if (!c.dialogue) {
            EXPECT_DOUBLE_EQ(Y(swapped[0]), c.playerY + 2);  // the walk-in began
        }
        (void)player;
    }
    // The text box gone, the fight starts and the player is object 0 again.
    Clear({68});
    Step();
    EXPECT_EQ(Show(boss, 63), "int 3");
    EXPECT_EQ(Var(boss, 71).ToReal(), 271);  // 270, and the fight's first turn in that step
    world.CountInstances(0);
    EXPECT_EQ(CountOf(67), 0);
    EXPECT_EQ(Of(0).size(), 1u);
}

TEST_F(BossStep, TheCyclePointsOfTheFight) {
    Make(Name(), 0, 900, 600);
    struct Case {
        int before;  // variable 61 before the step
        const char* sprite;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {516, "sprite 366", {"play 36"}}, {501, "sprite 375", {"play 3"}},  {316, "sprite 366", {"play 36"}},
        {301, "sprite 375", {"play 3"}},  {17, "sprite 366", {}},          {2, "sprite 376", {"play 36"}},
        {400, "sprite 367", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Fighting();
        SetInt(Var(boss, 61), c.before);
        SetInt(Var(boss, 280), 0);
        const size_t from = world.SoundCalls().size();
        ScriptedRandom zeros({});
        Step();
        EXPECT_EQ(Show(boss, vrt::kVarSpriteIndex), c.sprite);
        EXPECT_EQ(std::vector<std::string>(world.SoundCalls().begin() + from, world.SoundCalls().end()), c.sounds);
        if (c.before == 2) {
            EXPECT_EQ(Show(boss, 63), "int 4");
            EXPECT_EQ(Show(boss, 61), "int 100");
        }
        if (c.before == 501) {
            EXPECT_EQ(Show(boss, 347), "int 120");  // charging: the countdown is not lowered
        }
    }
}

TEST_F(BossStep, CirclingAtMostThreePixelsAndChargingWhenClose) {
    Make(Name(), 0, 900, 600);
    Fighting();
    SetInt(Var(boss, 61), 400);
    SetInt(Var(boss, 280), 0);
    SetInt(Var(boss, 347), 5);
    Step();
    EXPECT_DOUBLE_EQ(Var(boss, 103).ToReal(), 3);
    EXPECT_EQ(Show(boss, 347), "int 4");
    // Within 32 pixels of the player: a charge at once.
    Clear({44});
    Make(Name(), 0, X(boss) + 20, Y(boss));
    Step();
    EXPECT_EQ(Show(boss, vrt::kVarSpriteIndex), "sprite 375");
    EXPECT_EQ(Show(boss, 280), "int 1");
    EXPECT_EQ(Show(boss, 347), "int 120");
    EXPECT_LE(Var(boss, 103).ToReal(), 4);
}

TEST_F(BossStep, AStuckStepFlipsTheCirclingOncePerTwentySteps) {
    Make(Name(), 0, 600, 400);
    Fighting();
    SetInt(Var(boss, 61), 400);
    SetInt(Var(boss, 280), 0);
    SetInt(Var(boss, 126), 1);
    SetInt(Var(boss, 405), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // On the target point: no move, stuck.
        SetInt(Var(boss, 71), 0);
        SetReal(Var(boss, vrt::kVarX), 670);
        SetReal(Var(boss, vrt::kVarY), 400);
        Step();
        EXPECT_EQ(Show(boss, 126), "int -1");  // flipped once, kept the second time
        EXPECT_EQ(Show(boss, 405), "int 20");
        EXPECT_EQ(Var(boss, 71).ToReal(), -1);
    }
}

TEST_F(BossStep, TheThrowLeavesOneObjectAndTheFetchEndsOrResumesTheFight) {
    Make(Name(), 0, 300, 400);
    SetInt(Var(boss, 63), 4);
    SetInt(Var(boss, 61), 100);
    Set(Var(boss, vrt::kVarSpriteIndex), Sprite<376>());
    SetInt(Var(boss, vrt::kVarImageIndex), 2);
    const long thrown = Played(14);
    Step();
    Step();
    EXPECT_EQ(Played(14), thrown + 1);
    const std::vector<Self> objects = All(Object<184>());
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NEAR(Y(objects[0]), 200 + 16, 1e-9);  // 16 ahead towards the player (270)
    EXPECT_EQ(Var(objects[0], vrt::kVarSpeed).ToReal(), 10);

    // Lying still and picked up (366 not 0): the fight resumes.
    Self c = objects[0];
    SetInt(Var(c, vrt::kVarSpeed), 0);
    SetInt(Var(c, 366), 1);
    SetReal(Var(c, vrt::kVarX), 302);
    SetReal(Var(c, vrt::kVarY), 200);
    Set(Var(boss, vrt::kVarSpriteIndex), Sprite<367>());
    Step();
    world.CountInstances(0);
    EXPECT_EQ(CountOf(184), 0);
    EXPECT_EQ(Show(boss, 63), "int 3");
    EXPECT_EQ(Show(boss, 61), "int 700");

    // Lying free (366 = 0): object 185 in its place, every boss gone.
    Self other = Make(Name(), 183, 900, 600);
    SetInt(Var(boss, 63), 4);
    SetInt(Var(boss, 61), 0);  // thrown already
    SetInt(Var(boss, 88), 1);
    Self free = Make(Name(), 184, 300, 200);
    SetInt(Var(free, vrt::kVarSpeed), 0);
    SetInt(Var(free, 366), 0);
    SetInt(Var(free, vrt::kVarImageAngle), 45);
    // The fetch point 14 pixels along 180 from it: (286, 200).
    SetReal(Var(boss, vrt::kVarX), 288);
    SetReal(Var(boss, vrt::kVarY), 200);
    ScriptedRandom zeros({});
    Step();
    world.CountInstances(0);
    EXPECT_EQ(CountOf(183), 0);
    const std::vector<Self> left = All(Object<185>());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_DOUBLE_EQ(Var(left[0], vrt::kVarImageAngle).ToReal(), 45);
    EXPECT_EQ(Show(left[0], 88), "int 1");
    (void)other;
}

TEST_F(BossStep, AChargeThatReachesThePlayerEndsTheMachine) {
    Make(Name(), 0, 306, 200);
    Fighting();
    Set(Var(boss, vrt::kVarSpriteIndex), Sprite<375>());
    SetInt(Var(boss, vrt::kVarDirection), 0);
    SetInt(Var(boss, vrt::kVarSpeed), 4);
    Fresh(42, 0);
    Step();
    EXPECT_EQ(Show(boss, 63), "int 1000");
    EXPECT_EQ(Number(G(42)), Number(Show(boss, vrt::kVarId)));
    EXPECT_EQ(Var(boss, vrt::kVarSpeed).ToReal(), 0);
}

TEST_F(BossStep, WithoutAPlayerItStopsAndDropsInMode1) {
    SetInt(Var(boss, vrt::kVarSpeed), 2);
    SetInt(Var(boss, 88), 1);
    ScriptedRandom draws({2.0 / 120, 0.5, 0.25});  // round(2) = 2: a drop at (300 - 10 + 5, 200 - 10 + 10)
    Step();
    EXPECT_EQ(Show(boss, 63), "int 1000");
    EXPECT_EQ(Var(boss, vrt::kVarSpeed).ToReal(), 0);
    const std::vector<Self> drops = All(Object<14>());
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_DOUBLE_EQ(X(drops[0]), 295);
    EXPECT_DOUBLE_EQ(Y(drops[0]), 200);
}

}  // namespace
}  // namespace vgame_test
