// The steps of the moving props on the collision world: the rolling props'
// turn and stop, the sliding pieces' one puff, 424's one puff at rest, 421's
// frames before its one fragment, and 430 turned back 20 steps ahead.
#include "Objects182World.h"

namespace vgame::handlers {
// Runs each step handler by direct call on an instance placed in the test world, then compares the
// instance's variables and the number of puffs (16) or fragments (422) with expected values. The
// cases of one test share one world, so each pass of a loop ends with Clear, which lets the next
// pass count from zero. Walls decide the outcome for the rolling props, the sliding pieces and
// 430, while 424 and 421 depend on their own speed or frame.
void Object260_Step(Self self, Self other);
void Object417_Step(Self self, Self other);
void Object418_Step(Self self, Self other);
void Object421_Step(Self self, Self other);
void Object424_Step(Self self, Self other);
void Object427_Step(Self self, Self other);
void Object428_Step(Self self, Self other);
void Object430_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class MovingProps : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        Fresh(19, 0);
        ASSERT_TRUE(world.DefineSprite(5, 16, 16, 100));
    }
    // Solidity is set on the instance here and does not rely on object 9. A wall put at a prop's
    // own position overlaps it from the start, so no movement is needed before the step.
    Self Wall(double x, double y) {
        Self wall = Make(Next("wall"), 9, x, y);
        SetInt(Var(wall, vrt::kVarSolid), 1);
        return wall;
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
};

TEST_F(MovingProps, RollingPropsTurnBySpinAndSpeedAndStopInASolid) {
    struct Prop {
        int object;
        void (*step)(Self, Self);
    };
    const Prop props[] = {{260, Object260_Step}, {427, Object427_Step}, {428, Object428_Step}};
    struct Case {
        const char* what;
        int spin;
        double speed;
        bool inWall;
        double angle, speedAfter;
    };
    // The start angle of 10 tells an untouched angle from a reset one. In the last case turning
    // first would leave 16, so 10 together with speed 0 proves the order.
    const Case cases[] = {{"spin 0 never turns", 0, 2, false, 10, 2},
                          {"spin 1 at speed 2: 6 degrees", 1, 2, false, 16, 2},
                          {"in a solid: stopped before the turn", 1, 2, true, 10, 0}};
    for (const Prop& p : props) {
        for (const Case& c : cases) {
            Self s = Make(Next("prop"), p.object, 300, 300);
            SetInt(Var(s, 267), c.spin);
            SetReal(Var(s, vrt::kVarSpeed), c.speed);
            SetInt(Var(s, vrt::kVarImageAngle), 10);
            if (c.inWall) Wall(300, 300);
            p.step(s, s);
            EXPECT_EQ(N(s, vrt::kVarImageAngle), c.angle) << p.object << ": " << c.what;
            EXPECT_EQ(N(s, vrt::kVarSpeed), c.speedAfter) << p.object << ": " << c.what;
            Clear({p.object, 9});
        }
    }
}

TEST_F(MovingProps, SlidingPiecesLeaveOnePuffWhenTheyRunIntoASolid) {
    // Both handlers run on an instance of object 417, so only the code under test differs and one
    // Clear list serves both.
    for (auto step : {Object417_Step, Object418_Step}) {
        Self s = Make(Next("piece"), 417, 300, 300);
        SetReal(Var(s, vrt::kVarSpeed), 0.5);
        Wall(300, 300);
        step(s, s);
        EXPECT_EQ(N(s, vrt::kVarSpeed), 0);
        EXPECT_EQ(world.CountInstances(16), 1);
        step(s, s);  // still in it, at rest: no second puff
        EXPECT_EQ(world.CountInstances(16), 1);
        Clear({16, 417, 9});
    }
}

TEST_F(MovingProps, Piece424PuffsOnceAtRest) {
    Self s = Make(Next("piece"), 424, 300, 300);
    SetInt(Var(s, 112), 0);
    SetReal(Var(s, vrt::kVarSpeed), 1);
    Object424_Step(s, s);
    EXPECT_EQ(world.CountInstances(16), 0);
    SetInt(Var(s, vrt::kVarSpeed), 0);
    Object424_Step(s, s);
    EXPECT_EQ(world.CountInstances(16), 1);
    // Setting it moving and stopping it again separates one puff per piece from one puff per stop:
    // the count has to stay at 1.
    SetReal(Var(s, vrt::kVarSpeed), 1);
    Object424_Step(s, s);
    SetInt(Var(s, vrt::kVarSpeed), 0);
    Object424_Step(s, s);
    EXPECT_EQ(world.CountInstances(16), 1);
}

TEST_F(MovingProps, Prop421ThrowsItsFragmentInAStepAfterItsLastFrame) {
    struct Case {
        int angle;
        double fx, fy, direction;
    };
    // All draws 0.5: upright r1 = 30, r2 = 16; otherwise r1 = 16, r2 = 30.
    const Case cases[] = {{0, 284, 270, 0}, {90, 330, 284, 0}};
    for (const Case& c : cases) {
        Self s = Make(Next("prop"), 421, 300, 300, 5);
        SetReal(Var(s, vrt::kVarImageIndex), 8.7);
        SetInt(Var(s, 444), 0);
        SetInt(Var(s, vrt::kVarImageAngle), c.angle);
        world.QueueRandom(std::vector<double>(8, 0.5));
        Object421_Step(s, s);  // 8.7 + 0.4: the frame only
        EXPECT_NEAR(N(s, vrt::kVarImageIndex), 9.1, 1e-9);
        EXPECT_EQ(world.CountInstances(422), 0);
        Object421_Step(s, s);
        ASSERT_EQ(world.CountInstances(422), 1);
        Self f = Of(422)[0];
        EXPECT_NEAR(N(f, vrt::kVarX), c.fx, 1e-9) << c.angle;
        EXPECT_NEAR(N(f, vrt::kVarY), c.fy, 1e-9) << c.angle;
        EXPECT_NEAR(N(f, vrt::kVarSpeed), 2, 1e-9) << c.angle;
        EXPECT_NEAR(N(f, vrt::kVarFriction), 0.2, 1e-9) << c.angle;
        // Variable 444 goes from 0 to 1 with the throw. The third step starts with it at 1 and
        // adds no second fragment.
        EXPECT_EQ(N(s, 444), 1);
        Object421_Step(s, s);
        EXPECT_EQ(world.CountInstances(422), 1);
        Clear({421, 422});
    }
}

TEST_F(MovingProps, Piece430TurnsBackTwentyStepsAhead) {
    Self s = Make(Next("drift"), 430, 300, 300);
    SetInt(Var(s, vrt::kVarSpeed), 1);
    SetInt(Var(s, vrt::kVarDirection), 0);  // hspeed 1
    SetInt(Var(s, vrt::kVarImageAngle), 10);
    Wall(330, 300);  // within the 20-pixel look-ahead, not touched yet
    Object430_Step(s, s);
    EXPECT_NEAR(N(s, vrt::kVarHSpeed), -1, 1e-9);
    // 10 - 1 = 9: the turn has the sign of the reversed hspeed. With the old hspeed of 1 the angle
    // would have grown.
    EXPECT_NEAR(N(s, vrt::kVarImageAngle), 9, 1e-9);
}

}  // namespace
}  // namespace vgame_test
