// The steps of the small decorative objects, on instances showing a sprite of
// enough frames: 323's delay and fade-in, 380's flag, 396's life, the spins
// of 399 and 400, and the frame steps of 419 and 423 (below the last frame,
// not up to it).
#include "Objects182World.h"

namespace vgame::handlers {
void Object323_Step(Self self, Self other);
void Object380_Step(Self self, Self other);
void Object396_Step(Self self, Self other);
void Object399_Step(Self self, Self other);
void Object400_Step(Self self, Self other);
void Object419_Step(Self self, Self other);
void Object423_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class SmallAnimations : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        ASSERT_TRUE(world.DefineSprite(5, 16, 16, 100));
    }
    Self Piece(int object) {
        Self s = Make(Next("piece"), object, 300, 300, 5);
        SetInt(Var(s, vrt::kVarImageIndex), 0);
        return s;
    }
    // Reads a slot as a real, so a test need not care whether a step left an integer or a real
    // there.
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
};

TEST_F(SmallAnimations, FadeInAfterTheDelayThenRestsAtFrameSix) {
    Self s = Piece(323);
    SetInt(Var(s, 61), 15);
    SetReal(Var(s, vrt::kVarImageAlpha), 1.0);
    // Variable 61 holds the delay: 15 steps pass without a visible change, and the one after them
    // is the first to move the frame and the alpha.
    for (int i = 0; i < 15; ++i) Object323_Step(s, s);
    EXPECT_EQ(N(s, vrt::kVarImageIndex), 0);
    EXPECT_EQ(N(s, vrt::kVarImageAlpha), 1);
    Object323_Step(s, s);  // the 16th
    EXPECT_EQ(N(s, vrt::kVarImageIndex), 1);
    EXPECT_DOUBLE_EQ(N(s, vrt::kVarImageAlpha), 0.9);
    // Five of these ten steps still have an effect, taking the frame from 1 to 6 and the alpha
    // from 0.9 to 0.4. The other five show that both then rest.
    for (int i = 0; i < 10; ++i) Object323_Step(s, s);
    EXPECT_EQ(N(s, vrt::kVarImageIndex), 6);
    EXPECT_DOUBLE_EQ(N(s, vrt::kVarImageAlpha), 0.4);
}

TEST_F(SmallAnimations, FramesStepBelowTheLastFrame) {
    struct Case {
        int object;
        void (*step)(Self, Self);
        double from;
        double rest;
    };
    // The limit is tested before the step, so a fractional start can end past it: 423 at 7.5 is
    // still below 8 and goes on to 8.5, while from 0 it stops at 8 exactly.
    const Case cases[] = {{419, Object419_Step, 2.5, 4.5}, {419, Object419_Step, 0, 4}, {423, Object423_Step, 0, 8},
                          {423, Object423_Step, 7.5, 8.5}};
    for (const Case& c : cases) {
        Self s = Piece(c.object);
        SetReal(Var(s, vrt::kVarImageIndex), c.from);
        // Twelve calls are more than any row needs, so the value read is a resting one. Halves are
        // exact in binary, which allows the plain comparison.
        for (int i = 0; i < 12; ++i) c.step(s, s);
        EXPECT_EQ(N(s, vrt::kVarImageIndex), c.rest) << c.object << " from " << c.from;
    }
}

TEST_F(SmallAnimations, FlagStartsTheAnimationAndNeverStopsIt) {
    Self s = Piece(380);
    SetInt(Var(s, vrt::kVarImageSpeed), 0);
    SetInt(Var(s, 63), 0);
    Object380_Step(s, s);
    EXPECT_EQ(N(s, vrt::kVarImageSpeed), 0);
    SetInt(Var(s, 63), 1);
    Object380_Step(s, s);
    EXPECT_EQ(N(s, vrt::kVarImageSpeed), 0.25);
    // Taking the flag back changes nothing: the step writes the speed while the flag is set and
    // otherwise leaves it alone.
    SetInt(Var(s, 63), 0);
    Object380_Step(s, s);
    EXPECT_EQ(N(s, vrt::kVarImageSpeed), 0.25);
}

TEST_F(SmallAnimations, FlickerDiesInItsSecondStepFromHalfAStep) {
    Self s = Piece(396);
    SetReal(Var(s, 245), 0.5);
    // One draw for each of the two steps; the frame is 3 times the draw, giving 1.5 and then 0.75.
    world.QueueRandom({0.5, 0.25});
    Object396_Step(s, s);
    // The life in variable 245 drops by 1 per step. Falling below zero does not yet remove the
    // piece; that happens in the next step.
    EXPECT_DOUBLE_EQ(N(s, 245), -0.5);
    EXPECT_DOUBLE_EQ(N(s, vrt::kVarImageIndex), 1.5);
    EXPECT_EQ(world.CountInstances(396), 1);
    Object396_Step(s, s);
    EXPECT_DOUBLE_EQ(N(s, vrt::kVarImageIndex), 0.75);  // a new frame in the destroying step too
    EXPECT_EQ(world.CountInstances(396), 0);
}

TEST_F(SmallAnimations, SpinsWithAndWithoutTheSpeed) {
    Self rolling = Piece(399);
    SetInt(Var(rolling, 217), -8);
    SetInt(Var(rolling, vrt::kVarImageAngle), 10);
    Object399_Step(rolling, rolling);
    EXPECT_EQ(N(rolling, vrt::kVarImageAngle), 10);  // at speed 0
    SetReal(Var(rolling, vrt::kVarSpeed), 0.5);
    Object399_Step(rolling, rolling);
    // The turn is variable 217 times the speed: 10 + (-8 x 0.5) = 6, and no turn at speed 0.
    EXPECT_EQ(N(rolling, vrt::kVarImageAngle), 6);
    Self pale = Piece(400);
    SetInt(Var(pale, 217), 3);
    SetInt(Var(pale, vrt::kVarImageAngle), 10);
    Object400_Step(pale, pale);
    // Object 400 adds variable 217 whole, 10 + 3 = 13, although its speed is still 0.
    EXPECT_EQ(N(pale, vrt::kVarImageAngle), 13);
    ASSERT_NE(Var(pale, vrt::kVarImageBlend).GetColor(), nullptr);
    EXPECT_NEAR(Var(pale, vrt::kVarImageBlend).GetColor()->red, 192.0 / 255, 1e-9);  // light grey at speed 0
    SetInt(Var(pale, vrt::kVarSpeed), 1);
    Object400_Step(pale, pale);
    // Checked again because the second step sets the blend anew, and the next line dereferences
    // the pointer.
    ASSERT_NE(Var(pale, vrt::kVarImageBlend).GetColor(), nullptr);
    EXPECT_NEAR(Var(pale, vrt::kVarImageBlend).GetColor()->red, 1.0, 1e-9);  // white at speed 1
}

}  // namespace
}  // namespace vgame_test
