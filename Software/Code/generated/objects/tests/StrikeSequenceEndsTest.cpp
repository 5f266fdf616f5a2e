// The ends of the two strike sequences: the clicked sequence's hand-back to
// a new player with its award (561) and the trigger strikes with their
// scoring path and camera pull (562).
#include "Objects361aWorld.h"

#include "vgame/SliceDrawing.h"
#include "vrt/Maths.h"

namespace vgame::handlers {
// Calls the step handlers of objects 561 and 562 directly on instances set up by hand, then reads
// what they leave behind: a new object 0, a body (12), an effect (16), a popup (24), and the score
// and view values in globals. Since no world frame runs between calls, the variables a test writes
// are exactly what the handler meets. The fixture for 561 prepares an instance that finishes on
// its next step. The fixture for 562 builds on it and adds a trigger that stays as set until the
// test changes it.
void Object561_Step(Self self, Self other);
void Object562_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class StrikeEnds : public Objects361aWorld {
protected:
    // The base world has to be up before anything can be cleared. Removing objects 0 and 44 here
    // means that a later count of object 0 holds just what the handler made.
    void SetUp() override {
        Objects361aWorld::SetUp();
        Clear({0, 44});
    }
    // Builds a sequence that ends on its first step: variable 101 at 11 and image_index at 0. The
    // strike sprite is the instance's own, while the figure's sprite goes into variable 241. Tests
    // that need an unfinished sequence overwrite one of the two values afterwards.
    Self Sequence(int strikeSprite, int figureSprite, double angle = 0) {
        Self s = Make(Name(), 561, 300, 300, strikeSprite);
        SetInt(Var(s, 101), 11);
        SetInt(Var(s, vrt::kVarImageIndex), 0);
        SetReal(Var(s, vrt::kVarImageAngle), angle);
        // Written as text by instance name, so the variable holds a sprite reference and not a
        // plain number.
        world.SetVariable(NameOf(s), 241, "sprite " + std::to_string(figureSprite));
        return s;
    }
    // The instances of exactly `object` (not its descendants).
    std::vector<Self> Own(int object) {
        std::vector<Self> out;
        // Of also yields descendants, so the object index of each instance is compared in its
        // shown form, such as "object 12".
        for (Self s : Of(object))
            if (Show(s, vrt::kVarObjectIndex) == "object " + std::to_string(object)) out.push_back(s);
        return out;
    }
};

// Each case misses one condition only: 101 is at 11 but the frame is 0.5, or the frame is 0 but
// 101 is at 10.75. Either one keeps the sequence alive and makes no player.
TEST_F(StrikeEnds, NothingUntilTheFigureIsAtItsLastFrameAndTheStrikeIsOver) {
    struct Case { double progress, frame; };
    for (const Case& c : {Case{11, 0.5}, Case{10.75, 0}}) {
        Self s = Sequence(955, 962);
        SetReal(Var(s, 101), c.progress);
        SetReal(Var(s, vrt::kVarImageIndex), c.frame);
        Object561_Step(s, s);
        EXPECT_EQ(CountOf(561), 1);
        EXPECT_EQ(Own(0).size(), 0u);
        Clear({561});
    }
}

TEST_F(StrikeEnds, TheNewPlayerTakesItsSpriteFromTheStrikeSprite) {
    struct Case { int strike; const char* player; };
    // The last entry, strike sprite 1, has no player sprite of its own; the null means the player
    // keeps the sprite it is created with.
    const Case cases[] = {{955, "sprite 956"}, {427, "sprite 19"}, {431, "sprite 15"}, {430, "sprite 22"},
                          {596, "sprite 364"}, {644, "sprite 640"}, {1, nullptr}};
    std::string standard;
    {
        // A player made outside the sequence supplies that standard sprite. It is cleared again
        // before the loop, where exactly one player is expected per case.
        Self plain = world.Create(Name(), 0, 0, 0);
        standard = Show(plain, vrt::kVarSpriteIndex);
        Clear({0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strike);
        Self s = Sequence(c.strike, 962);
        ASSERT_TRUE(world.SetGlobal(72, "3"));
        ASSERT_TRUE(world.SetGlobal(58, "7"));
        Object561_Step(s, s);
        const std::vector<Self> players = Own(0);
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(Show(players[0], vrt::kVarSpriteIndex), c.player != nullptr ? c.player : standard);
        EXPECT_EQ(Show(players[0], 13), "int 10");
        EXPECT_EQ(Show(players[0], 72), "int 3");
        EXPECT_EQ(Show(players[0], 58), "int 7");
        EXPECT_EQ(CountOf(561), 0);
        // The step leaves a body, an effect and a popup beside the player; all go, or the next
        // case would find two players.
        Clear({0, 12, 16, 24});
    }
}

TEST_F(StrikeEnds, TheNewPlayerIsPushedOutOppositeTheFacing) {
    Self s = Sequence(955, 962, 30);
    Object561_Step(s, s);
    // Facing 30 gives 30 - 180 = -150. The result stays negative and is not wrapped to 210.
    EXPECT_EQ(G(30), "real -150");
}

TEST_F(StrikeEnds, TheBodyTakesTheFiguresSpriteAndTheEffectStandsAhead) {
    struct Case { int figure; const char* body; };
    // Figure sprites 422 and 962 carry over to the body, while sprite 1 falls back to 648.
    for (const Case& c : {Case{422, "sprite 422"}, Case{962, "sprite 962"}, Case{1, "sprite 648"}}) {
        SCOPED_TRACE(c.figure);
        Self s = Sequence(955, c.figure, 90);
        Object561_Step(s, s);
        const std::vector<Self> bodies = Own(12);
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), c.body);
        EXPECT_EQ(Var(bodies[0], vrt::kVarImageIndex).ToReal(), 12);
        EXPECT_DOUBLE_EQ(Var(bodies[0], vrt::kVarImageAngle).ToReal(), 90);
        const std::vector<Self> effects = Own(16);
        ASSERT_EQ(effects.size(), 1u);
        // The effect stands 11 pixels along the facing: at 90 degrees, about (300, 289), as y
        // grows downwards. The expected value comes from the runtime's own lengthdir, which allows
        // the tight tolerance.
        EXPECT_NEAR(X(effects[0]), 300 + vrt::Builtin_lengthdir_x(11, 90), 1e-9);
        EXPECT_NEAR(Y(effects[0]), 300 + vrt::Builtin_lengthdir_y(11, 90), 1e-9);
        Clear({0, 12, 16, 24});
    }
}

TEST_F(StrikeEnds, TheAwardAndTheResultLine) {
    struct Case { const char* multiplier; const char* popup; int score, base, bonus; };
    // The award is 600 plus 400 times global 48: with 2 that is 600 + 800 = 1400. The popup shows
    // the sum, and globals 582 and 578 keep the two parts.
    const Case cases[] = {
        {"0", "string \"+600T1474\"", 600, 600, 0},
        {"1", "string \"+1000T1474\"", 1000, 600, 400},
        {"2", "string \"+1400T1474\"", 1400, 600, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        // The slots start from 0 in each case, so nothing booked by one case counts in the next.
        for (int slot : {105, 582, 578, 130, 576, 76}) Fresh(slot, 0);
        FreshMessages();
        ASSERT_TRUE(world.SetGlobal(48, c.multiplier));
        Self s = Sequence(955, 962);
        Object561_Step(s, s);
        const std::vector<Self> popups = Own(24);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(Show(popups[0], 83), c.popup);
        EXPECT_EQ(Y(popups[0]), 288);
        EXPECT_EQ(Global(105).ToReal(), c.score);
        EXPECT_EQ(Global(582).ToReal(), c.base);
        EXPECT_EQ(Global(578).ToReal(), c.bonus);
        EXPECT_EQ(G(130), "int 1");
        EXPECT_EQ(G(576), "int 240");
        EXPECT_EQ(G(76), "int 1");
        EXPECT_EQ(world.ShowGlobalElement(579, 0), "real 300");
        EXPECT_EQ(world.ShowGlobalElement(580, 0), "real 300");
        EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1517\""});
        Clear({0, 12, 16, 24});
    }
}

// ---------------------------------------------------------- trigger strikes

class TriggerStrikes : public StrikeEnds {
protected:
    // Variable 88 counts the strikes left before the finishing one, so with 0 the next accepted
    // press finishes. Frame 3 is where a press is accepted, and 310 at 0 means no press is being
    // held.
    Self Strikes(int left, double frame = 3) {
        Self s = Make(Name(), 562, 640, 360);
        SetInt(Var(s, 88), left);
        SetReal(Var(s, vrt::kVarImageIndex), frame);
        SetReal(Var(s, vrt::kVarImageAngle), 0.0);
        SetInt(Var(s, 310), 0);
        SetInt(Var(s, 154), 0);
        return s;
    }
    // The right trigger of the default layout: controller button 10 (mask 512).
    void Trigger(bool held) { world.Pad(512, held); }
    void Step(Self s) { Object562_Step(s, s); }
};

TEST_F(TriggerStrikes, TheScoringPathStrikesOncePerPressAtFrameThree) {
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    ASSERT_TRUE(world.SetGlobal(175, "1"));
    Self s = Strikes(1);
    // Taken before the press, so the difference below counts this strike's sound alone.
    const long elevens = Played(11);
    Trigger(true);
    Step(s);
    EXPECT_EQ(Show(s, 88), "int 0");
    EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageIndex).ToReal(), 0.25);  // reset, then the animation
    EXPECT_EQ(Played(11) - elevens, 1);
    // Held across the animation back to frame 3: no second strike.
    for (int k = 0; k < 11; ++k) Step(s);
    // Eleven steps of 0.25 from 0.25 give 3 again. The next step is the real check: 88 is already
    // 0, so a second strike would remove the instance.
    EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageIndex).ToReal(), 3);
    Step(s);
    EXPECT_EQ(CountOf(562), 1);
    // The release needs a step of its own: only then does 310 return to 0 and let the next press
    // count.
    Trigger(false);
    Step(s);
    EXPECT_EQ(Show(s, 310), "int 0");
    // The finishing press.
    ASSERT_TRUE(world.SetGlobal(48, "3"));
    Fresh(105, 0);
    Trigger(true);
    ScriptedRandom draws(std::vector<double>(40, 0.5));
    Step(s);
    EXPECT_EQ(CountOf(562), 0);
    const std::vector<Self> popups = Own(24);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(Show(popups[0], 83), "string \"+1000T1474\"");  // 200 + 400 x (3 - 1)
    EXPECT_EQ(Global(105).ToReal(), 1000);
    const std::vector<Self> bodies = Own(12);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), "sprite 964");
    EXPECT_EQ(Var(bodies[0], vrt::kVarImageIndex).ToReal(), 2);
    EXPECT_EQ(Own(16).size(), 1u);
    // The effect is 20 pixels ahead of x 640 at angle 0.
    EXPECT_NEAR(X(Own(16)[0]), 660, 1e-9);
    ASSERT_EQ(Own(43).size(), 1u);
    EXPECT_EQ(Show(Own(43)[0], 13), "int 30");
}

// With the instance pool full the finishing strike makes nothing, yet the
// body's frame is drawn as in play, the score is still booked and the
// finisher still goes.
TEST_F(TriggerStrikes, AtTheInstanceLimitTheFinishingStrikeStillDrawsTheBodysFrame) {
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    ASSERT_TRUE(world.SetGlobal(175, "1"));
    Self s = Strikes(0);
    Trigger(true);
    // The pool is filled after the finisher exists, since nothing more can be created afterwards.
    ASSERT_GT(world.FillInstancePool(), 0);
    ScriptedRandom draws(std::vector<double>(10, 0.5));
    Step(s);
    // The one draw is taken although no body appears, so later random draws keep their order.
    EXPECT_EQ(draws.Taken(), 1);
    EXPECT_EQ(Global(105).ToReal(), 200);
    Clear({2});
    EXPECT_EQ(CountOf(562), 0);
    EXPECT_EQ(Own(12).size(), 0u);
}

TEST_F(TriggerStrikes, WorthTwoHundredAtMultiplierOne) {
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    ASSERT_TRUE(world.SetGlobal(175, "1"));
    ASSERT_TRUE(world.SetGlobal(48, "1"));
    Self s = Strikes(0);
    Trigger(true);
    Step(s);
    ASSERT_EQ(Own(24).size(), 1u);
    // 200 + 400 x (1 - 1) = 200.
    EXPECT_EQ(Show(Own(24)[0], 83), "string \"+200T1474\"");
}

TEST_F(TriggerStrikes, WithoutTheScoringFlagOnlyTheControllerStrikeRuns) {
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    ASSERT_TRUE(world.SetGlobal(175, "0"));
    Self s = Strikes(2);
    Trigger(true);
    Step(s);
    EXPECT_EQ(Show(s, 88), "int 2");
    EXPECT_EQ(Show(s, 310), "int 0");
}

TEST_F(TriggerStrikes, BothPathsOnOnePressFinishTwice) {
    // Global 19 switches on the controller strike and 175 the scoring path. The first finish does
    // not stop the second within the same step.
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    ASSERT_TRUE(world.SetGlobal(175, "1"));
    Self s = Strikes(0);
    Trigger(true);
    ScriptedRandom draws(std::vector<double>(40, 0.5));
    Step(s);
    EXPECT_EQ(CountOf(562), 0);
    EXPECT_EQ(Own(12).size(), 2u);  // the controller strike's body and the scoring path's
    EXPECT_EQ(Own(16).size(), 2u);
    EXPECT_EQ(Own(43).size(), 2u);
    EXPECT_EQ(Own(24).size(), 1u);  // points only on the scoring path
}

TEST_F(TriggerStrikes, TheCameraPullsTowardsTheInstanceAndTheRoomCentre) {
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    ASSERT_TRUE(world.SetGlobal(175, "0"));
    vrt::BuiltinGlobals& g = vrt::Builtins();
    const double cx = g.room_width.value->ToReal() / 2, cy = g.room_height.value->ToReal() / 2;
    Self s = Make(Name(), 562, cx, cy);
    auto view = [&](ValueHandle& a, double v) {
        Tmp e = slice::View0(a);
        SetReal(e, v);
    };
    view(g.view_xview, 100);
    view(g.view_yview, 0);
    // The view's size is needed because the pull acts on its middle, not its corner. In a room
    // 1280 wide with a view 640 wide, the middle would go from 420 to 420 + (640 - 420) x 0.1 =
    // 442.
    const double w = slice::View0Real(g.view_wview), h = slice::View0Real(g.view_hview);
    Step(s);
    // At the centre: the view's middle moves a tenth of the way to it, no tilt.
    EXPECT_NEAR(slice::View0Real(g.view_xview) + w / 2, 100 + w / 2 + (cx - 100 - w / 2) * 0.1, 1e-3);
    EXPECT_NEAR(slice::View0Real(g.view_yview) + h / 2, h / 2 + (cy - h / 2) * 0.1, 1e-3);
    EXPECT_NEAR(slice::View0Real(g.view_angle), 0, 1e-9);
    EXPECT_EQ(Var(s, 59).ToReal(), 0);
}

}  // namespace
}  // namespace vgame_test
