// The player's finishing moves on a downed enemy (objects 773-777 and 839):
// the steps of their hits and of the finish, the hit effects, the finish's
// corpse, player and award, and object 777's smoke.
#include "Objects182World.h"

#include "vgame/Templates.h"

namespace vgame::handlers {
void Object773_Step(Self self, Self other);
void Object774_Step(Self self, Self other);
void Object775_Step(Self self, Self other);
void Object776_Step(Self self, Self other);
void Object777_Step(Self self, Self other);
void Object839_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;
using Step = void (*)(Self, Self);

Step StepOf(int object) {
    switch (object) {
        case 773: return Object773_Step;
        case 774: return Object774_Step;
        case 775: return Object775_Step;
        case 776: return Object776_Step;
        case 777: return Object777_Step;
        default: return Object839_Step;
    }
}

class PlayerFinishingMoves : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        // The move's sprite and the corpse sprites keep their frames.
        ASSERT_TRUE(world.DefineSprite(1400, 32, 32, 40));
        for (int sprite : {1070, 1298, 1300, 1301, 1302, 1432}) ASSERT_TRUE(world.DefineSprite(sprite, 32, 32, 20));
        Fresh(70, 99);
    }
    // A move at (400, 300) facing `angle` from frame 0, the player's
    // variable 43 (7) held in its 150.
    Self Move(int object, double angle = 0) {
        ScriptedRandom draws(std::vector<double>(8, 0.5));
        const std::string name = "move" + std::to_string(++made);
        Self m = world.Create(name, object, 400, 300);
        EXPECT_NE(m, nullptr);
        world.SetVariable(name, 7, "sprite 1400");
        SetReal(Var(m, vrt::kVarImageIndex), 0.0);
        SetReal(Var(m, vrt::kVarImageAngle), angle);
        SetInt(Var(m, 150), 7);
        SetInt(Var(m, 112), 0);
        return m;
    }
    int made = 0;
};

TEST_F(PlayerFinishingMoves, EachMoveHitsAndFinishesOnItsStep) {
    struct Case {
        int object;
        std::vector<int> hits;  // the advances in which variable 112 goes up
        int finish;             // one step after the advance that reaches the end
    };
    const Case cases[] = {
        {773, {34}, 55},          {774, {20, 56, 101}, 112}, {775, {34, 60, 94}, 115},
        {776, {34, 87}, 101},     {777, {27}, 88},           {839, {80}, 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Clear({0, 12, 13, 16, 24, 32, 62, 849, c.object});
        Self m = Move(c.object);
        ScriptedRandom draws(std::vector<double>(8000, 0.5));
        std::vector<int> hits;
        int finish = 0;
        for (int step = 1; step <= 200 && finish == 0; ++step) {
            const double stage = Var(m, 112).ToReal();
            StepOf(c.object)(m, m);
            if (Var(m, 112).ToReal() != stage) hits.push_back(step);
            if (Count(Object<0>()) > 0) finish = step;
        }
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(finish, c.finish);
        EXPECT_EQ(Count(Object<12>()), 1) << "the finish ran once";
        EXPECT_EQ(world.CountInstances(c.object), 0) << "and removed the move";
    }
}

TEST_F(PlayerFinishingMoves, HitBlocksAndTheirEffects) {
    struct Case {
        int object;
        double before;  // image_index before the step of the hit
        int stage;      // variable 112 before it
        int drops, droplets, pieces, puffs;  // objects 32, 13, 62, 849 (every draw 0.5)
        long sound17, sound22, sound35, sound62, strikes;  // strikes: plays of sound 6
        const char* shake;  // global 70 after (99: left alone)
    };
    // A burst while i < random(R) + C with draws of 0.5: 5 drops for (3, 3),
    // 4 for (3, 2), 3 for (2, 2).
    const Case cases[] = {
        {773, 4.9, 0, 5, 4, 0, 0, 1, 0, 0, 0, 1, "int 8"},
        {774, 3.9, 0, 4, 4, 0, 0, 0, 0, 0, 0, 1, "int 99"},
        {774, 10.9, 1, 4, 4, 0, 0, 0, 0, 0, 0, 1, "int 99"},
        {774, 19.9, 2, 7, 12, 1, 0, 0, 0, 0, 0, 1, "int 99"},
        {775, 4.9, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, "int 99"},
        {775, 8.9, 1, 4, 4, 0, 0, 0, 0, 0, 0, 1, "int 99"},
        {776, 12.9, 1, 4, 4, 0, 0, 0, 0, 0, 0, 1, "int 99"},
        {777, 3.9, 0, 0, 0, 0, 4, 0, 0, 0, 1, 0, "int 99"},
        {839, 11.9, 0, 3, 0, 0, 0, 0, 0, 1, 0, 1, "int 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " from " + std::to_string(c.before));
        Clear({13, 16, 32, 62, 849, c.object});
        Fresh(70, 99);
        Self m = Move(c.object, 90);
        SetReal(Var(m, vrt::kVarImageIndex), c.before);
        SetInt(Var(m, 112), c.stage);
        const long s6 = Played(6), s17 = Played(17), s22 = Played(22), s35 = Played(35), s62 = Played(62);
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        StepOf(c.object)(m, m);
        EXPECT_EQ(Show(m, 112), "int " + std::to_string(c.stage + 1));
        EXPECT_EQ(Count(Object<32>()), c.drops);
        EXPECT_EQ(Count(Object<13>()), c.droplets);
        EXPECT_EQ(Count(Object<62>()), c.pieces);
        // 777's smoke makes one more puff on a draw of 0.5 (round(1.5) = 2).
        EXPECT_EQ(Count(Object<849>()), c.puffs + (c.object == 777 ? 1 : 0));
        EXPECT_EQ(Played(6) - s6, c.strikes);
        EXPECT_EQ(Played(17) - s17, c.sound17);
        EXPECT_EQ(Played(22) - s22, c.sound22);
        EXPECT_EQ(Played(35) - s35, c.sound35);
        EXPECT_EQ(Played(62) - s62, c.sound62);
        EXPECT_EQ(G(70), c.shake);
        if (c.object == 773 || c.object == 839) {
            EXPECT_EQ(Show(m, 101) + " " + Show(m, 95), "int 1 int 3");
        }
        if (c.object == 777) {
            ASSERT_EQ(Count(Object<16>()), 1);
            Self splash = All(Object<16>())[0];
            EXPECT_EQ(Var(splash, vrt::kVarImageAlpha).ToReal(), 0.5);
            EXPECT_NEAR(Y(splash), 280, 1e-9) << "20 ahead along 90";
        }
        if (c.object == 774 && c.stage == 2) {
            // The fan turned -15 + random(30) about the facing: 90 with draws of 0.5.
            for (Self drop : All(Object<32>())) EXPECT_EQ(Var(drop, vrt::kVarImageAngle).ToReal(), 90);
            Self piece = All(Object<62>())[0];
            EXPECT_EQ(Var(piece, vrt::kVarDirection).ToReal(), 90);
            EXPECT_EQ(Var(piece, vrt::kVarSpeed).ToReal(), 2);
        }
    }
}

TEST_F(PlayerFinishingMoves, AHitWhoseStageDoesNotMatchFiresNothing) {
    // 775 past its second threshold while the stage says two hits fired:
    // the second is not fired again and the third's threshold is not reached.
    Self m = Move(775);
    SetReal(Var(m, vrt::kVarImageIndex), 8.9);
    SetInt(Var(m, 112), 2);
    const long strikes = Played(6);
    ScriptedRandom draws(std::vector<double>(50, 0.5));
    Object775_Step(m, m);
    EXPECT_EQ(Show(m, 112), "int 2");
    EXPECT_EQ(Count(Object<32>()) + Count(Object<13>()), 0);
    EXPECT_EQ(Played(6), strikes);
    // Past two thresholds at stage 0: the blocks fire in their order, one
    // after the other in the same step.
    Self n = Move(774);
    SetReal(Var(n, vrt::kVarImageIndex), 11.9);
    Object774_Step(n, n);
    EXPECT_EQ(Show(n, 112), "int 2");
}

TEST_F(PlayerFinishingMoves, TheFinishLeavesTheCorpseGivesThePlayerBackAndBooksTheKill) {
    struct Case {
        int object, combo;
        const char* popup;
        int score, base, bonus;
        bool splash;
        const char* corpse;  // sprite and frame
        const char* player;  // sprite and variable 13
    };
    const Case cases[] = {
        {773, 0, "+600", 600, 600, 0, true, "sprite 1070 11", "sprite 1292 10"},
        {774, 0, "+1000", 1000, 200, 800, false, "sprite 1302 0", "sprite 1293 30"},
        {775, 2, "+2200", 2200, 200, 2000, false, "sprite 1300 0", "sprite 1 30"},
        {776, 1, "+1600", 1600, 200, 1400, false, "sprite 1301 0", "sprite 162 30"},
        {777, 1, "+1000", 1000, 600, 400, false, "sprite 1298 0", "sprite 1286 30"},
        {839, 2, "+1400", 1400, 600, 800, true, "sprite 1432 1", "sprite 162 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " at global 48 = " + std::to_string(c.combo));
        Clear({0, 12, 16, 24, c.object});
        ZeroScore();
        FreshMessages();
        Fresh(48, c.combo);
        Fresh(576, 1000);  // larger than 240: still set to 240
        Fresh(72, 1);
        Fresh(58, 4);
        Self m = Move(c.object, 0);
        SetInt(Var(m, 49), 9);
        SetReal(Var(m, vrt::kVarImageIndex), 25.0);
        ScriptedRandom draws(std::vector<double>(20, 0.5));
        StepOf(c.object)(m, m);
        EXPECT_EQ(Count(Object<16>()), c.splash ? 1 : 0);
        ASSERT_EQ(Count(Object<12>()), 1);
        Self corpse = All(Object<12>())[0];
        EXPECT_EQ(Show(corpse, vrt::kVarSpriteIndex) + " " + Number(Show(corpse, vrt::kVarImageIndex)), c.corpse);
        if (c.object == 775) {
            EXPECT_EQ(Var(corpse, vrt::kVarImageYScale).ToReal(), 1);
        }
        if (c.object == 774 || c.object == 776) {
            EXPECT_EQ(Var(corpse, vrt::kVarImageSpeed).ToReal(), 0.2);
        }
        if (c.object == 777) {
            EXPECT_EQ(Var(corpse, vrt::kVarImageSpeed).ToReal(), 0.15);
        }
        ASSERT_EQ(Count(Object<0>()), 1);
        Self player = All(Object<0>())[0];
        EXPECT_EQ(Show(player, vrt::kVarSpriteIndex) + " " + Number(Show(player, 13)), c.player);
        EXPECT_EQ(Show(player, 43), "int 7");
        if (c.object == 839) {
            EXPECT_EQ(Show(player, 49), "int 9");
            EXPECT_EQ(Show(player, 178), "int 5");
        } else {
            EXPECT_EQ(Show(player, 72), "int 1");
            EXPECT_EQ(Show(player, 58), "int 4");
        }
        if (c.object == 776) {
            EXPECT_EQ(Show(player, 178), "int 6");
        }
        EXPECT_EQ(Global(30).ToReal(), -180);
        ASSERT_EQ(Count(Object<24>()), 1);
        Self popup = All(Object<24>())[0];
        EXPECT_EQ(Var(m, 42).ToInstance(), popup);
        EXPECT_EQ(Show(popup, 83), std::string("string \"") + c.popup + "T1474\"");
        EXPECT_EQ(Y(popup), 288);
        EXPECT_EQ(Number(G(105)), std::to_string(c.score));
        EXPECT_EQ(Number(G(582)), std::to_string(c.base));
        EXPECT_EQ(Number(G(578)), std::to_string(c.bonus));
        EXPECT_EQ(G(576), "int 240");
        EXPECT_EQ(G(130), "int 1");
        EXPECT_EQ(Number(KillX(0)), "400");
        EXPECT_EQ(Number(KillY(0)), "300");
        EXPECT_EQ(G(76), "int 1");
        EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1517\""});
        EXPECT_EQ(world.CountInstances(c.object), 0);
    }
}

// With the instance pool full nothing is made, yet what is drawn for the
// refused instances still is: 777's four puffs draw their angles and its
// smoke its chance (the newest puff is none: its look is skipped), 5 draws;
// 839's finish draws the corpse's frame, its one draw.
TEST_F(PlayerFinishingMoves, AtTheInstanceLimitThePuffsAndTheCorpseStillDraw) {
    struct Case { int object; double before; int draws; };
    for (const Case& c : {Case{777, 3.9, 5}, Case{839, 25.0, 1}}) {
        SCOPED_TRACE(c.object);
        Self m = Move(c.object, 90);
        SetReal(Var(m, vrt::kVarImageIndex), c.before);
        ASSERT_GT(world.FillInstancePool(), 0);
        ScriptedRandom draws(std::vector<double>(20, 0.5));
        StepOf(c.object)(m, m);
        EXPECT_EQ(draws.Taken(), c.draws);
        Clear({2, c.object});
        EXPECT_EQ(Count(Object<849>()) + Count(Object<12>()) + Count(Object<0>()), 0);
    }
}

TEST_F(PlayerFinishingMoves, AKillIndexFromASavedStateBelowZeroIsWarnedAndStillCounted) {
    Fresh(76, -3);
    Self m = Move(773);
    SetReal(Var(m, vrt::kVarImageIndex), 8.0);
    ScriptedRandom draws(std::vector<double>(20, 0.5));
    Object773_Step(m, m);
    EXPECT_EQ(G(76), "int -2");
    EXPECT_EQ(KillX(0), "undefined") << "nothing written at a negative index";
    EXPECT_EQ(Number(G(105)), "1000") << "the kill still booked (600 + 400 x 1)";
}

TEST_F(PlayerFinishingMoves, SmokeRunsIn61StepsAndSkipsARemovedPuff) {
    Self m = Move(777);
    SetInt(Var(m, 101), 0);
    // Draws of 0: round(0) is not 2, no extra puff; the smoke still turns the newest.
    ScriptedRandom draws(std::vector<double>(4000, 0.0));
    int smokeSteps = 0;
    double last101 = 0;
    while (Var(m, vrt::kVarImageIndex).ToReal() < 13) {
        Object777_Step(m, m);
        if (Var(m, 101).ToReal() != last101) ++smokeSteps;
        last101 = Var(m, 101).ToReal();
    }
    EXPECT_EQ(smokeSteps, 61);
    EXPECT_NEAR(last101, 12.2, 1e-9) << "never reset to 6 within a move";
    // The four puffs of the hit are there; the newest removed: the smoke's
    // assignments are skipped.
    std::vector<Self> puffs = All(Object<849>());
    ASSERT_EQ(puffs.size(), 4u);
    Self newest = InstanceOf(Var(m, 42));
    EXPECT_EQ(newest, puffs[3]);
    Destroy(newest);
    world.CountInstances(849);
    for (Self p : All(Object<849>())) SetReal(Var(p, vrt::kVarImageAlpha), 0.9);
    SetReal(Var(m, vrt::kVarImageIndex), 12.0);
    Object777_Step(m, m);
    EXPECT_EQ(Count(Object<849>()), 3);
    for (Self p : All(Object<849>())) EXPECT_EQ(Var(p, vrt::kVarImageAlpha).ToReal(), 0.9) << "no other puff touched";
}

}  // namespace
}  // namespace vgame_test
