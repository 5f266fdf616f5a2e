// The props and effects: the sliders, the drifting element, the light's fade,
// the puffs, the swing, the shatterable object and its remains.
#include "Objects361aWorld.h"
#include "vgame/SliceDrawing.h"

namespace vgame::handlers {
// The step handlers are called directly, with the instance passed as both self and other, so a
// loop of n calls stands for n steps of that instance and nothing else moves. A test sets the
// slots and globals a handler reads, takes the steps, then checks slots, instance counts, sounds
// or log lines. Where chance matters, ScriptedRandom is put in place just before the step it
// should govern.
void Object93_Step(Self self, Self other);
void Object94_Step(Self self, Self other);
void Object97_Step(Self self, Self other);
void Object98_Step(Self self, Self other);
void Object133_Step(Self self, Self other);
void Object136_Step(Self self, Self other);
void Object139_Step(Self self, Self other);
void Object153_Step(Self self, Self other);
void Object156_Step(Self self, Self other);
void Object173_Step(Self self, Self other);
void Object179_Step(Self self, Self other);
void Object180_Step(Self self, Self other);
void Object181_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class PropAndEffectSteps : public Objects361aWorld {
protected:
    // Reads a slot as a number whatever its kind, where Show would tell "int 0" from "real 0".
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
};

TEST_F(PropAndEffectSteps, SwingComesToRestWhereItStops) {
    struct Case {
        double speed, angle;
        int steps;
        double restAngle, speedAfterFirst;
    };
    // Speed 3 at 4: no pull back to 0, at rest at 23.5 after 12 steps.
    // Speed 10 at 130: clamped to 135, the speed turned to -10, then -9.75.
    // -0.1 away from 0 becomes 0.15, cleared the step after.
    const Case cases[] = {{3, 4, 12, 23.5, 2.75}, {10, 130, 1, 135, -9.75}, {-0.1, 40, 2, 40.05, 0.15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Self swing = Make(Name(), 173, 600, 400);
        SetReal(Var(swing, 57), c.speed);
        SetReal(Var(swing, vrt::kVarImageAngle), c.angle);
        SetInt(Var(swing, 141), 1);
        Object173_Step(swing, swing);
        EXPECT_NEAR(N(swing, 57), c.speedAfterFirst, 1e-9);
        // Starts at 2 because the first step was taken above, to check the speed after it.
        for (int n = 2; n <= c.steps; ++n) Object173_Step(swing, swing);
        // The clamped row is still swinging after its single step, so the checks for rest do not
        // apply to it.
        if (c.steps > 1) {
            EXPECT_EQ(N(swing, 57), 0);
            EXPECT_EQ(Show(swing, 141), "int 0");
        }
        EXPECT_NEAR(N(swing, vrt::kVarImageAngle), c.restAngle, 1e-9);
        if (c.steps > 1) {
            Object173_Step(swing, swing);  // at rest: nothing moves
            EXPECT_NEAR(N(swing, vrt::kVarImageAngle), c.restAngle, 1e-9);
        }
        Clear({173});
    }
}

TEST_F(PropAndEffectSteps, RemainsPlayTheirSpriteOnce) {
    struct Case {
        int frames;  // variable 428
        int steps;
        double frame;
    };
    // The values fit 0.2 a step while the frame is below the count less one. For 3 frames, ten
    // additions of 0.2 in doubles end just under 2, so one more step follows and the frame rests
    // at 2.2. For 5 frames the sum after twenty is just over 4 and stops there. With 1 or 0 frames
    // nothing moves.
    const Case cases[] = {{5, 20, 4}, {5, 40, 4}, {1, 10, 0}, {0, 10, 0}, {3, 30, 2.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        for (void (*step)(Self, Self) : {Object180_Step, Object181_Step}) {
            Self r = Make(Name(), step == Object180_Step ? 180 : 181, 100, 100);
            SetInt(Var(r, vrt::kVarImageIndex), 0);
            SetInt(Var(r, 428), c.frames);
            for (int n = 0; n < c.steps; ++n) step(r, r);
            EXPECT_NEAR(N(r, vrt::kVarImageIndex), c.frame, 1e-9);
        }
    }
}

TEST_F(PropAndEffectSteps, LightFadesTowardsItsTargetAndStopsShortOfIt) {
    struct Case {
        double level, target;
        int steps;
        double after;
    };
    // 0.12 lies between 0.1 and 0.15: the step that would pass it takes
    // the 0.05 back; above a target the light falls until at or below it.
    const Case cases[] = {{0, 0.12, 2, 0.1}, {0, 0.12, 10, 0.1}, {0.3, 0.12, 3, 0.15}, {0.3, 0.12, 10, 0.1},
                          {0.2, 0, 4, 0}, {0, 0, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " to " + std::to_string(c.target));
        Self light = Make(Name(), 153, 100, 100);
        SetReal(Var(light, 314), c.level);
        SetReal(Var(light, 125), c.target);
        for (int n = 0; n < c.steps; ++n) Object153_Step(light, light);
        // Repeated additions of 0.05 are not exact in doubles, hence the tolerance.
        EXPECT_NEAR(N(light, 314), c.after, 1e-9);
    }
}

TEST_F(PropAndEffectSteps, PropPuffsOnlyOnFrame23AboutOneStepInFive) {
    struct Case {
        double frame, draw;
        int puffs;
    };
    // At frame 23 the draws 0.3 and 0.49 puff while 0.29 and 0.5 do not, which fixes both ends of
    // the range. Frame 23.5 shows that the frame must be exactly 23, not merely round down to it.
    const Case cases[] = {{23, 0.3, 1}, {23, 0.49, 1}, {23, 0.29, 0}, {23, 0.5, 0}, {22, 0.4, 0}, {23.5, 0.4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame) + " draw " + std::to_string(c.draw));
        // Clears the puffs of the row before as well, since the count below covers the whole
        // world.
        Clear({156, 849});
        Self prop = Make(Name(), 156, 100, 100);
        SetReal(Var(prop, vrt::kVarImageIndex), c.frame);
        SetInt(Var(prop, vrt::kVarImageAngle), 0);
        ScriptedRandom draws({c.draw});
        Object156_Step(prop, prop);
        ASSERT_EQ(CountOf(849), c.puffs);
        if (c.puffs == 1) {
            // The puff appears 3 to the right of the prop, which stands at 100 with angle 0.
            EXPECT_DOUBLE_EQ(X(All(Object<849>())[0]), 103);
        }
    }
}

TEST_F(PropAndEffectSteps, DriftingElementFramesByPlaceAndStartsAgainLeft) {
    const double w = slice::RoomWidth();
    struct Case {
        double x;
        int frame;
        int replaced;
    };
    // The frame falls from 9 at the left edge to 0 at the right and holds those ends outside the
    // room. At w + 100 the element still stays; beyond that it is replaced.
    const Case cases[] = {{0, 9, 0}, {w, 0, 0}, {-50, 9, 0}, {w / 2, 5, 0}, {w + 100, 0, 0}, {w + 101, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Clear({139});
        Self d = Make(Name(), 139, c.x, 50);
        ScriptedRandom draws({0.5});
        Object139_Step(d, d);
        EXPECT_EQ(Number(Show(d, vrt::kVarImageIndex)), std::to_string(c.frame));
        world.CountInstances(0);
        // One instance is left either way: the old one or its replacement.
        ASSERT_EQ(CountOf(139), c.replaced ? 1 : 1);
        if (c.replaced) {
            Self fresh = All(Object<139>())[0];
            EXPECT_NE(fresh, d);
            // The new element starts in a band left of the room, above -160 and up to -100.
            EXPECT_LE(X(fresh), -100);
            EXPECT_GT(X(fresh), -160);
        }
    }
}

TEST_F(PropAndEffectSteps, TitleSceneryWrapsToTheRightAndFramesByPlace) {
    const double w = slice::RoomWidth();
    struct Case {
        double x;
        const char* frame;
        int replaced;
    };
    // The mirror of object 139: this one leaves on the left, strictly below -100, and its
    // replacement starts at w + 100.
    const Case cases[] = {{-100, "9", 0}, {-100.5, "9", 1}, {w / 2, "5", 0}, {w + 10, "0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Clear({97});
        Self d = Make(Name(), 97, c.x, 50);
        Object97_Step(d, d);
        EXPECT_EQ(Number(Show(d, vrt::kVarImageIndex)), c.frame);
        world.CountInstances(0);
        ASSERT_EQ(CountOf(97), 1);
        if (c.replaced) {
            Self fresh = All(Object<97>())[0];
            EXPECT_DOUBLE_EQ(X(fresh), w + 100);
        }
    }
}

TEST_F(PropAndEffectSteps, LevelControlVariantClearsTheLevelAndTakesTheButton) {
    Self v = Make(Name(), 98, 10, 10);
    Fresh(69, 0);
    Self enemy = Make(Name(), 53, 100, 100);
    // While an instance of object 53 exists, 69 stays 0; once it is cleared, the same step sets 69
    // to 1.
    Object98_Step(v, v);
    EXPECT_EQ(G(69), "int 0");
    Clear({53});
    Fresh(69, 0);
    Object98_Step(v, v);
    EXPECT_EQ(G(69), "int 1");
    // Button 11 (mask 4096) bound to the R action: only while global 175 is 1.
    Fresh(600, 11);
    // The button stays down over both steps below, so the change of global 175 alone makes the
    // difference.
    world.Pad(4096, true);
    Fresh(175, 0);
    SetInt(Var(v, 67), 0);
    Object98_Step(v, v);
    EXPECT_EQ(Show(v, 67), "int 0");
    Fresh(175, 1);
    Object98_Step(v, v);
    EXPECT_EQ(Show(v, 67), "int 1");
    // Released so that the held button does not outlast this test.
    world.Pad(4096, false);
    (void)enemy;
}

TEST_F(PropAndEffectSteps, UsedPropPlaysItsFirstFramesAndTheCaptureLogsEachStep) {
    Fresh(19, 0);
    Self prop = Make(Name(), 133, 300, 300);
    SetInt(Var(prop, vrt::kVarImageIndex), 0);
    SetInt(Var(prop, 79), 0);
    Object133_Step(prop, prop);
    EXPECT_EQ(N(prop, vrt::kVarImageIndex), 0);
    SetInt(Var(prop, 79), 1);
    // With 79 at 0 the step above left the frame alone; with 79 at 1, thirty steps bring it to 3.
    for (int n = 0; n < 30; ++n) Object133_Step(prop, prop);
    EXPECT_NEAR(N(prop, vrt::kVarImageIndex), 3, 1e-9);
    // Drops what was logged before, so the lines counted below come from the capture.
    world.ClearLog();
    Self capture = Make(Name(), 136, 0, 0);
    for (int n = 0; n < 3; ++n) Object136_Step(capture, capture);
    int frames = 0;
    for (const std::string& line : world.LogLines()) frames += line.find("ext_vcapture_frame") != std::string::npos;
    EXPECT_EQ(frames, 3);
}

TEST_F(PropAndEffectSteps, ShatterableBreaksOnceIntoRemainsAndALineOfDebris) {
    for (int hitter : {8, 29}) {
        SCOPED_TRACE(hitter);
        // Removes the hitters too: a leftover 29 or 8 would break the new object in the step that
        // expects it untouched.
        Clear({179, 180, 181, 54, 8, 29});
        Fresh(70, 5);
        Self s = Make(Name(), 179, 400, 300);
        SetInt(Var(s, vrt::kVarImageAngle), 0);
        Object179_Step(s, s);
        EXPECT_EQ(CountOf(180), 0);  // untouched: nothing
        Make(Name(), hitter, 405, 300);
        // The round for 8 has both hitters in place, yet still expects one pair of remains, one
        // sound and 16 pieces.
        if (hitter == 8) Make(Name(), 29, 395, 300);  // both: one break
        // Plays of sound 22 add up over the rounds, so the check takes the difference.
        const long s22 = Played(22);
        ScriptedRandom zeros({});
        Object179_Step(s, s);
        // The slots are read through the old handle, although the break has already removed the
        // instance, as the count of 179 below shows.
        EXPECT_NEAR(N(s, 127), 409, 1e-9);
        EXPECT_NEAR(N(s, 195), 328, 1e-9);
        EXPECT_NEAR(N(s, 91), -3.5, 1e-9);
        EXPECT_EQ(Show(s, 46), "int 16");
        EXPECT_EQ(CountOf(180), 1);
        EXPECT_EQ(CountOf(181), 1);
        EXPECT_EQ(CountOf(54), 16);
        EXPECT_EQ(Played(22) - s22, 1);
        // Starts from 5, so 2 shows that the break wrote the global.
        EXPECT_EQ(G(70), "int 2");
        EXPECT_EQ(CountOf(179), 0);
    }
}

TEST_F(PropAndEffectSteps, SlidersStopAtWallsAndRest) {
    // Object 93 inside a wall stops in the same step; at rest with 13 = 2
    // it starts animating in its third step at rest.
    Self wall = Make(Name(), 9, 300, 300);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Self slider = Make(Name(), 93, 305, 300);
    SetInt(Var(slider, vrt::kVarDirection), 0);
    SetReal(Var(slider, vrt::kVarSpeed), 2);
    // Counts the steps at rest: the step that stops the slider already takes it from 2 to 1, and
    // the third one starts the animation.
    SetInt(Var(slider, 13), 2);
    SetInt(Var(slider, vrt::kVarImageSpeed), 0);
    Object93_Step(slider, slider);
    EXPECT_EQ(N(slider, vrt::kVarSpeed), 0);
    EXPECT_EQ(N(slider, 13), 1);
    // The slider still stands in the wall; without the solid flag the next steps are plain steps
    // at rest.
    SetInt(Var(wall, vrt::kVarSolid), 0);
    Object93_Step(slider, slider);
    EXPECT_EQ(N(slider, vrt::kVarImageSpeed), 0);
    Object93_Step(slider, slider);
    EXPECT_DOUBLE_EQ(N(slider, vrt::kVarImageSpeed), 0.35);
    // Object 94 spins by 267 x speed x 3 and stops turning at a wall.
    Fresh(19, 0);
    Self item = Make(Name(), 94, 600, 300);
    SetInt(Var(item, 267), -1);
    SetInt(Var(item, vrt::kVarSpeed), 2);
    SetInt(Var(item, vrt::kVarImageAngle), 10);
    Object94_Step(item, item);
    // 10 + (-1 x 2 x 3) = 4.
    EXPECT_EQ(N(item, vrt::kVarImageAngle), 4);
    Make(Name(), 9, 605, 300);
    // The wall at 300 still exists, so back() picks the one just made; the solid flag is what lets
    // it stop the item.
    SetInt(Var(All(Object<9>()).back(), vrt::kVarSolid), 1);
    Object94_Step(item, item);
    EXPECT_EQ(N(item, vrt::kVarSpeed), 0);
    // The angle stays at 4, so the step that stops the item adds no turn.
    EXPECT_EQ(N(item, vrt::kVarImageAngle), 4);
}

}  // namespace
}  // namespace vgame_test
