// Object 392's step on the collision world: the damage ticks by the hits
// taken, the kill standing (falling look, score, combo text) and moving (a
// body and a part at half its speed), the score at global 48 = 0, and the
// lying figure's one thrown-off part.
#include "Objects182World.h"

namespace vgame::handlers {
void Object392_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class HealthFigure : public Objects182World {
protected:
    // A figure at (300, 300) standing, with `hits` taken and full health.
    Self Figure(int hits, double speed = 0) {
        Self f = Make(Next("figure"), 392, 300, 300, 111);
        SetInt(Var(f, 167), hits);
        SetInt(Var(f, 330), 120);
        SetInt(Var(f, 61), 0);
        SetInt(Var(f, 471), 1);
        SetInt(Var(f, 274), 0);
        SetInt(Var(f, 13), 0);
        SetInt(Var(f, 51), 0);
        SetReal(Var(f, vrt::kVarSpeed), speed);
        SetInt(Var(f, vrt::kVarImageSpeed), 0);
        return f;
    }
    void NoDraws() { world.QueueRandom(std::vector<double>(64, 0.0)); }  // round(random(4)) is 0: no object 14
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    Self Player(double x, double y) { return Make(Next("player"), 0, x, y); }
};

TEST_F(HealthFigure, ATickTakesOneAndAQuarterPerHitAndWaitsFourMinusTheHits) {
    struct Case {
        int hits;
        double health;
        int countdown;
        int waits;  // steps that end right after the countdown before the next tick
    };
    const Case cases[] = {{1, 118.75, 3, 3}, {2, 118.5, 2, 2}, {3, 118.25, 1, 1}, {4, 118, 0, 0}, {5, 117.75, -1, 0}};
    for (const Case& c : cases) {
        Player(900, 600);
        Self f = Figure(c.hits);
        NoDraws();
        Object392_Step(f, f);
        EXPECT_DOUBLE_EQ(N(f, 330), c.health) << c.hits << " hits";
        EXPECT_EQ(N(f, 61), c.countdown) << c.hits << " hits";
        for (int i = 0; i < c.waits; ++i) Object392_Step(f, f);
        EXPECT_DOUBLE_EQ(N(f, 330), c.health) << c.hits << " hits, waiting";
        Object392_Step(f, f);  // the next tick
        EXPECT_DOUBLE_EQ(N(f, 330), 2 * c.health - 120) << c.hits << " hits, next tick";
        Clear({0, 392});
    }
}

TEST_F(HealthFigure, SevenHitsKillStandingAndScoreTheKill) {
    struct Case {
        int combo;
        const char* score;
        std::vector<std::string> messages;
    };
    const Case cases[] = {{2, "int 1580", {"string \"T1519\""}}, {0, "int 0", {}}, {5, "int 3950", {"string \"T1522\""}}};
    for (const Case& c : cases) {
        ZeroScore();
        FreshMessages();
        Fresh(48, c.combo);
        Fresh(20, -1234);
        Self f = Figure(7);
        NoDraws();
        Object392_Step(f, f);
        EXPECT_EQ(TestWorld::Show(Var(f, vrt::kVarSpriteIndex)), "sprite 718") << c.combo;
        EXPECT_EQ(N(f, vrt::kVarImageIndex), 1) << c.combo;
        EXPECT_EQ(N(f, vrt::kVarImageSpeed), 0.15) << c.combo;
        EXPECT_EQ(G(105), c.score) << c.combo;  // (650 + 20 x 7) x global 48
        EXPECT_EQ(G(582), "int 640") << c.combo;
        EXPECT_EQ(G(578), "int 150") << c.combo;
        EXPECT_EQ(G(130), "int 1") << c.combo;
        EXPECT_EQ(G(608), "int 1") << c.combo;
        EXPECT_EQ(G(576), "int 240") << c.combo;
        EXPECT_GE(Global(583).ToReal(), 12 + 4 * c.combo) << c.combo;
        EXPECT_EQ(Messages(), c.messages) << c.combo;
        const std::vector<Self> popups = All(Object<24>());
        ASSERT_EQ(popups.size(), 1u) << c.combo;
        EXPECT_EQ(TestWorld::Show(Var(popups[0], 83)),
                  std::string("string \"+") + std::string(c.score).substr(4) + "T1474\"") << c.combo;
        // Lying from now on: no second score.
        Object392_Step(f, f);
        EXPECT_EQ(G(130), "int 1") << c.combo;
        Clear({24, 392});
    }
}

TEST_F(HealthFigure, AKillWhileMovingLeavesABodyAndAPartAtHalfSpeed) {
    Fresh(48, 1);
    Self f = Figure(7, 0.5);
    SetInt(Var(f, vrt::kVarDirection), 30);
    NoDraws();
    Object392_Step(f, f);
    EXPECT_EQ(world.CountInstances(392), 0);
    const std::vector<Self> bodies = All(Object<12>());
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(N(bodies[0], vrt::kVarSpeed), 0.5);
    EXPECT_EQ(N(bodies[0], vrt::kVarImageIndex), 2);
    EXPECT_EQ(N(bodies[0], vrt::kVarImageAngle), 30);
    EXPECT_EQ(TestWorld::Show(Var(bodies[0], vrt::kVarSpriteIndex)), "sprite 721");
    const std::vector<Self> parts = All(Object<399>());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(N(parts[0], vrt::kVarSpeed), 0.25);
    EXPECT_EQ(TestWorld::Show(Var(parts[0], vrt::kVarSpriteIndex)), "sprite 728");
}

// With the instance pool full the body is not made, yet its frame is drawn
// as in play when variable 274 is 1: one draw more than with 274 = 0.
TEST_F(HealthFigure, AtTheInstanceLimitAKillWhileMovingStillDrawsTheBodysFrame) {
    Fresh(48, 1);
    int taken[2] = {};
    for (int strong : {0, 1}) {
        Self f = Figure(7, 0.5);
        SetInt(Var(f, 274), strong);
        ASSERT_GT(world.FillInstancePool(), 0);
        ScriptedRandom draws(std::vector<double>(64, 0.0));
        Object392_Step(f, f);
        taken[strong] = draws.Taken();
        EXPECT_EQ(world.CountInstances(392), 0);
        world.FreeInstancePool();
    }
    EXPECT_EQ(taken[1], taken[0] + 1);
    EXPECT_TRUE(All(Object<12>()).empty());
}

TEST_F(HealthFigure, TheLyingFigureThrowsOffOnePartAtFrameFive) {
    Self f = Figure(0, 1);
    Set(Var(f, vrt::kVarSpriteIndex), Sprite<718>());
    SetInt(Var(f, vrt::kVarDirection), 0);
    SetReal(Var(f, vrt::kVarImageIndex), 4.9);
    Object392_Step(f, f);
    EXPECT_EQ(world.CountInstances(399), 0);
    EXPECT_EQ(N(f, vrt::kVarSpeed), 0);
    SetInt(Var(f, vrt::kVarImageIndex), 5);
    Object392_Step(f, f);
    const std::vector<Self> parts = All(Object<399>());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(N(parts[0], vrt::kVarDirection), 180);  // direction - 180, wrapped by the runtime
    EXPECT_EQ(N(parts[0], vrt::kVarX), 294);
    EXPECT_EQ(N(parts[0], vrt::kVarSpeed), 1);
    EXPECT_EQ(N(f, 471), 0);
    Object392_Step(f, f);
    EXPECT_EQ(world.CountInstances(399), 1);
}

}  // namespace
}  // namespace vgame_test
