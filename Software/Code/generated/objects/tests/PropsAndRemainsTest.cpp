// The props' animation ends: the remains of 361 and 392, 392's settling
// sprites, 372's puff, 380's loop report, and the loose items' spin and look.
#include "Objects361aWorld.h"

#include <cmath>

#include "vgame/SequenceEntries.h"

namespace vgame::handlers {
// The tests call these handlers directly, passing the instance as both self and other, so each
// test decides when an event happens instead of stepping the world up to it.
void Object361_AnimationEnd(Self self, Self other);
void Object392_AnimationEnd(Self self, Self other);
void Object372_Alarm1(Self self, Self other);
void Object372_AnimationEnd(Self self, Self other);
void Object380_AnimationEnd(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class PropsAndRemains : public Objects361aWorld {
protected:
    // The scripted draws cover only the create event, because the script ends with this function.
    // A handler that draws later needs a ScriptedRandom of its own. Tests below rely on the fixed
    // position 200, 100.
    Self At(int object, std::vector<double> draws = std::vector<double>(20, 0.5)) {
        ScriptedRandom scripted(std::move(draws));
        return world.Create(Name(), object, 200, 100);
    }
    void Sprite(Self s, int sprite) { world.SetVariable(NameOf(s), vrt::kVarSpriteIndex, "sprite " + std::to_string(sprite)); }
    // Brings a heading into 0 to 360 so that equal directions compare equal: -150 becomes 210, and
    // 210 becomes 570 and then 210 again. Inputs below -360 would stay negative.
    double Angle(double degrees) { return std::fmod(degrees + 360, 360); }
};

TEST_F(PropsAndRemains, TheLastAnimationLeavesSlidingRemains) {
    ASSERT_TRUE(world.DefineSprite(721, 16, 16, 4));
    struct Case {
        const char* name;
        int object, sprite, v274;
        double frameDraw;
        int remainsSprite;  // -1: no remains
        double frame;
    };
    // With 274 clear, a draw of 0.9 over the four frames of sprite 721 gives frame 3 (3.6 cut
    // down). With 274 set, 0.75 gives frame 1 and 0.25 gives frame 0, so the frame then comes from
    // a narrower choice.
    for (const Case& c : {Case{"361 final", 361, 653, 0, 0, 655, 0}, Case{"361 other sprite", 361, 654, 0, 0, -1, 0},
                          Case{"392 final", 392, 718, 0, 0.9, 721, 3}, Case{"392 final, 274 set", 392, 718, 1, 0.75, 721, 1},
                          Case{"392 final, 274 set, low draw", 392, 718, 1, 0.25, 721, 0}}) {
        SCOPED_TRACE(c.name);
        // The count of object 12 is checked exactly, so remains of an earlier case must not still
        // be there.
        Clear({12});
        Self s = At(c.object);
        Sprite(s, c.sprite);
        SetReal(Var(s, vrt::kVarDirection), 30.0);
        SetInt(Var(s, 274), c.v274);
        // Taken before the handler runs, since the last check of the case uses it to show that the
        // prop's own instance is gone.
        const int32_t id = s->GetId();
        {
            // All ten draws are equal, so the result does not depend on which of them picks the
            // frame.
            ScriptedRandom draws(std::vector<double>(10, c.frameDraw));  // the remains' own create draws too
            (c.object == 361 ? Object361_AnimationEnd : Object392_AnimationEnd)(s, s);
        }
        const std::vector<Self> remains = Of(12);
        if (c.remainsSprite < 0) {
            EXPECT_TRUE(remains.empty());
            continue;
        }
        ASSERT_EQ(remains.size(), 1u);
        Self r = remains[0];
        EXPECT_EQ(X(r), 200);
        EXPECT_EQ(Y(r), 100);
        // The remains slide backwards: 30 + 180 = 210. The image angle below must match this
        // heading.
        EXPECT_DOUBLE_EQ(Angle(Var(r, vrt::kVarDirection).ToReal()), 210);
        EXPECT_DOUBLE_EQ(Var(r, vrt::kVarSpeed).ToReal(), 0.5);
        EXPECT_EQ(Show(r, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.remainsSprite));
        EXPECT_DOUBLE_EQ(Angle(Var(r, vrt::kVarImageAngle).ToReal()), 210);
        // For 361 the frame in the case table is only a filler and is not compared.
        if (c.object == 392) {
            EXPECT_EQ(Var(r, vrt::kVarImageIndex).ToReal(), c.frame);
        }
        EXPECT_EQ(HeldObject(s), "object 12");
        world.CountInstances(0);
        EXPECT_EQ(vrt::Host().FindInstanceTable(id), nullptr);
    }
}

// With the instance pool full no remains are made, yet 392's frame rule
// draws as in play when variable 274 is 1 (its one draw) and the prop goes.
TEST_F(PropsAndRemains, AtTheInstanceLimit392StillDrawsTheRemainsFrame) {
    Self s = At(392);
    Sprite(s, 718);
    SetInt(Var(s, 274), 1);
    // The pool is filled after the prop is made, as the prop needs a place in it too.
    ASSERT_GT(world.FillInstancePool(), 0);
    // Set up after the create event, so that Taken counts the handler's draws alone.
    ScriptedRandom draws(std::vector<double>(10, 0.5));
    Object392_AnimationEnd(s, s);
    EXPECT_EQ(draws.Taken(), 1);
    world.FreeInstancePool();
    // Counts cannot be negative, so a sum of 0 proves both that the prop went and that no remains
    // were made.
    EXPECT_EQ(CountOf(392) + CountOf(12), 0);
}

TEST_F(PropsAndRemains, The392SettlesOnItsStandingSprite) {
    struct Case {
        int sprite;
        const char* after;
        double speed;
        const char* v148;
    };
    // Sprites 720 and 719 both change to 717 but leave different speeds and values of 148. A prop
    // already on 717 keeps its speed of 0.7, yet its 148 still goes from 5 to 0.
    for (const Case& c : {Case{720, "sprite 717", 0, "int 0"}, Case{719, "sprite 717", 0.2, "int 1"},
                          Case{717, "sprite 717", 0.7, "int 0"}}) {
        SCOPED_TRACE(c.sprite);
        Self s = At(392);
        Sprite(s, c.sprite);
        SetReal(Var(s, vrt::kVarImageSpeed), 0.7);
        SetInt(Var(s, 148), 5);
        Object392_AnimationEnd(s, s);
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), c.after);
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), c.speed);
        EXPECT_EQ(Show(s, 148), c.v148);
    }
}

TEST_F(PropsAndRemains, The392StartsAsAFamilyMemberWithItsOwnValues) {
    Self s = At(392);
    EXPECT_EQ(Show(s, 49), "int 24");
    EXPECT_EQ(Show(s, 13), "int 13");
    EXPECT_EQ(Number(Show(s, 97)), "15");  // floor(random(30)) of 0.5
    // The half rounds up here; rounding halves to the even number would give 0.
    EXPECT_EQ(Show(s, 88), "int 1");   // round(random(1)) of 0.5
    EXPECT_EQ(Number(Show(s, 127)), "200");
    EXPECT_EQ(Number(Show(s, 195)), "100");
    EXPECT_EQ(Show(s, 330), "int 120");
    EXPECT_EQ(Show(s, 471), "int 1");
    EXPECT_EQ(Show(s, 274), "int 0");
    EXPECT_EQ(Var(s, vrt::kVarSpeed).ToReal(), 1);
}

TEST_F(PropsAndRemains, ThePropPuffsSmoke100StepsAfterItsAnimation) {
    Self s = At(372);
    SetReal(Var(s, vrt::kVarImageSpeed), 0.1);
    Object372_AnimationEnd(s, s);
    EXPECT_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), 0);
    EXPECT_EQ(world.ShowElement(NameOf(s), vrt::kVarAlarm, 1), "int 100");
    // Set between the two handlers: the puff must follow the direction held when the alarm fires.
    SetReal(Var(s, vrt::kVarDirection), 10.0);
    Object372_Alarm1(s, s);
    const std::vector<Self> puffs = Of(18);
    ASSERT_EQ(puffs.size(), 1u);
    Self p = puffs.back();
    // 10 + 35 = 45 degrees. Y grows downwards, so the sine is subtracted, which puts the puff near
    // 204.95, 95.05.
    const double rad = 45 * M_PI / 180;  // 35 degrees past the direction
    EXPECT_NEAR(X(p), 200 + 7 * std::cos(rad), 1e-9);
    EXPECT_NEAR(Y(p), 100 - 7 * std::sin(rad), 1e-9);
    EXPECT_DOUBLE_EQ(Var(p, vrt::kVarImageSpeed).ToReal(), 0.1);
    EXPECT_DOUBLE_EQ(Var(p, vrt::kVarImageAngle).ToReal(), 45);
    EXPECT_DOUBLE_EQ(Var(p, vrt::kVarImageAlpha).ToReal(), 0.7);
}

TEST_F(PropsAndRemains, TheLoopingPropReportsOnlyWhileAsked) {
    Self s = At(380);
    SetReal(Var(s, vrt::kVarImageSpeed), 0.25);
    SetInt(Var(s, 63), 1);
    Object380_AnimationEnd(s, s);
    EXPECT_EQ(Show(s, 87), "int 1");
    EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), 0.25);
    SetInt(Var(s, 63), 0);
    // The first call left 87 at 1, so it is reset to show that the second call does not write it.
    SetInt(Var(s, 87), 0);
    Object380_AnimationEnd(s, s);
    EXPECT_EQ(Show(s, 87), "int 0");
    EXPECT_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), 0);
}

TEST_F(PropsAndRemains, TheLooseItemsSpinEitherWayAndTakeTheMasksFrame) {
    for (int sprite : {440, 441}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 6));
    struct Case {
        int object;
        std::vector<double> draws;  // sign, size, angle, choose
        double spin;
        const char* sprite;
    };
    Fresh(58, 3);
    // The spin is 8 times the size draw, negative when the sign draw is below 0.5: 0.99 gives
    // 7.92, and a sign draw of 0.49 makes it -7.92. The angle draw of 0.25 gives 90 degrees.
    for (const Case& c : {Case{399, {0.5, 0.5, 0.25, 0.0}, 4, nullptr}, Case{399, {0.49, 0.99, 0.25, 0.0}, -7.92, nullptr},
                          Case{400, {0.5, 0.25, 0.25, 0.75}, 2, "sprite 441"},
                          Case{400, {0.0, 0.25, 0.25, 0.25}, -2, "sprite 440"}}) {
        SCOPED_TRACE(c.object);
        Self s = At(c.object, c.draws);
        EXPECT_DOUBLE_EQ(Var(s, 217).ToReal(), c.spin);
        // A prefix test: the spin must be stored as a real even when its value is whole, such as
        // 4.
        EXPECT_EQ(Show(s, 217).rfind("real", 0), 0u);
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageAngle).ToReal(), 90);
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarFriction).ToReal(), 0.1);
        EXPECT_EQ(Show(s, 234), "int 0");
        if (c.sprite != nullptr) {
            EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), c.sprite);
            EXPECT_EQ(Var(s, vrt::kVarImageIndex).ToReal(), 3);
        }
    }
}

TEST_F(PropsAndRemains, TheSequencePropFillsItsTablesForItsSprite) {
    // The sprite must be set before the instance is made, because the create event fills the
    // tables according to it.
    ASSERT_TRUE(world.SetObjectSprite(365, 348));
    Self s = At(365);
    EXPECT_EQ(Show(s, 112), "int 0");
    // Cleared, then sprite 348's twelve entries: 0 from entry 12 to 31.
    EXPECT_EQ(vgame_test::SequenceEntries(s, 0, 12), vgame_test::RepeatedEntries("-6,0", 12));
    // The end index is exclusive, so this reads 21 entries: twenty zeros, then entry 32, which
    // must be undefined because the clearing stops at 31.
    EXPECT_EQ(vgame_test::SequenceEntries(s, 12, 33), vgame_test::RepeatedEntries("0,0", 20) + " undefined,undefined");
}

}  // namespace
}  // namespace vgame_test
