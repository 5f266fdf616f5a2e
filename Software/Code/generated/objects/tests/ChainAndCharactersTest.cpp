// The chain 491 -> 492 -> 493, the one-time trigger 548, the characters 549
// and 550, the debris 569 and object 571's sway and room change (over frames
// as a gamesim scenario, ScenariosB).
#include "Objects361aWorld.h"

namespace vgame::handlers {
// Runs the handlers of several small objects, partly by direct call and partly through creation
// and fired events, and checks the instances, variables, globals and sounds that result. The chain
// test passes one baton along: each handler destroys its own instance and makes the next, so ids
// are read before the call and looked up after it. Where a handler or a creation draws random
// numbers, a ScriptedRandom that is alive at that moment supplies them and so selects the branch.
void Object491_Alarm0(Self self, Self other);
void Object492_Collision67(Self self, Self other);
void Object493_AnimationEnd(Self self, Self other);
void Object549_Collision29(Self self, Self other);
void Object549_AnimationEnd(Self self, Self other);
void Object550_AnimationEnd(Self self, Self other);
void Object571_Alarm0(Self self, Self other);
void Object571_AnimationEnd(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class ChainAndCharacters : public Objects361aWorld {
protected:
    // Builds the value from the text "sprite N", so the variable holds a sprite reference and not
    // a plain number. A failed ASSERT returns from this helper only; the calling test runs on.
    void Sprite(Self s, int sprite) {
        Tmp value;
        ASSERT_TRUE(world.MakeValue("sprite " + std::to_string(sprite), value.handle()));
        Set(Var(s, vrt::kVarSpriteIndex), value);
    }
    // Looks the instance up by id because its pointer must not be used once a handler has
    // destroyed it. Callers therefore take the id before the call.
    bool Alive(int32_t id) { return vrt::Host().FindInstanceTable(id) != nullptr; }
};

TEST_F(ChainAndCharacters, TheChainHandsOverAndHidesObject44) {
    Self level = Make(Name(), 1, 0, 0);
    Self first44 = Make(Name(), 44, 600, 600);
    // A second object 44 shows that the chain hides just the first one made.
    Self second44 = Make(Name(), 44, 650, 600);
    Self drift = world.Create(Name(), 491, 300, 200);
    EXPECT_DOUBLE_EQ(Var(drift, vrt::kVarImageSpeed).ToReal(), 0.06);
    EXPECT_DOUBLE_EQ(Var(drift, vrt::kVarSpeed).ToReal(), 0.25);
    EXPECT_EQ(world.ShowElement(NameOf(drift), vrt::kVarAlarm, 0), "int 80");
    const int32_t driftId = drift->GetId();
    // Called directly instead of letting the 80 steps of the alarm pass.
    Object491_Alarm0(drift, drift);
    ASSERT_EQ(Of(492).size(), 1u);
    Self wait = Of(492)[0];
    EXPECT_EQ(X(wait), 300);
    EXPECT_EQ(CountOf(68), 1);  // the dialogue opened at the drifter's place
    EXPECT_FALSE(Alive(driftId));

    Self player = Make(Name(), 67, 300, 200);
    // The handover needs variable 85 to be exactly 1: 0, 2 and an undefined value all leave object
    // 492 waiting. The null entry stands for the undefined case, which must be refused without an
    // error.
    for (const char* armed : std::vector<const char*>{"0", "2", nullptr}) {
        SCOPED_TRACE(armed != nullptr ? armed : "unset");
        if (armed != nullptr) world.SetVariable(NameOf(player), 85, armed);
        else vrt::MakeEmptyValue(VarHandle(player, 85), vrt::kUndefined);
        Object492_Collision67(wait, player);
        EXPECT_EQ(CountOf(493), 0);
        EXPECT_EQ(CountOf(492), 1);
    }
    SetInt(Var(player, 85), 1);
    // Reset to 0 so that the 10 read below must come from this collision.
    SetInt(Var(level, 210), 0);
    const int32_t waitId = wait->GetId();
    Object492_Collision67(wait, player);
    EXPECT_EQ(CountOf(492), 0);
    EXPECT_FALSE(Alive(waitId));
    ASSERT_EQ(Of(493).size(), 1u);
    Self last = Of(493)[0];
    EXPECT_EQ(Show(level, 210), "int 10");
    EXPECT_EQ(Show(player, 85), "int 0");
    EXPECT_EQ(Show(first44, vrt::kVarVisible), "int 0");
    EXPECT_EQ(Show(second44, vrt::kVarVisible), "int 1");
    EXPECT_EQ(Number(Show(last, vrt::kVarDirection)), "90");
    EXPECT_DOUBLE_EQ(Var(last, vrt::kVarImageSpeed).ToReal(), 0.25);

    struct Case {
        int sprite, v210;
        long sounds;
    };
    // Sound 15 needs both sprite 934 and variable 210 at 0. Each of the first two cases breaks one
    // of these conditions, and the third meets both.
    for (const Case& c : {Case{934, 10, 0}, Case{933, 0, 0}, Case{934, 0, 1}}) {
        SCOPED_TRACE(c.sprite);
        Sprite(last, c.sprite);
        SetInt(Var(level, 210), c.v210);
        const long before = Played(15);
        Object493_AnimationEnd(last, last);
        EXPECT_EQ(Played(15) - before, c.sounds);
    }
}

TEST_F(ChainAndCharacters, TheTriggerOpensItsDialogueOnceWithObject44ToItsRight) {
    // Exactly 32 px to the right of the trigger at x 200, the distance at which it answers.
    Self carrier = Make(Name(), 44, 232, 200);
    SetInt(Var(carrier, 85), 1);
    // The script has to exist before the trigger is made, since creation takes the draw: 0.25 of
    // 360 gives the 90 in variable 43.
    ScriptedRandom draws({0.25});
    Self t = Make(Name(), 548, 200, 200);
    EXPECT_EQ(Show(t, 43), "real 90");
    EXPECT_DOUBLE_EQ(Var(t, vrt::kVarImageSpeed).ToReal(), 0.125);
    EXPECT_EQ(Show(t, 107), "int 0");
    // The refused event must not use the trigger up: variable 107 stays 0, and the next event
    // still opens the dialogue.
    ASSERT_TRUE(world.FireEvent(NameOf(t), 6, 53));  // no object 67 yet
    EXPECT_EQ(CountOf(68), 0);
    Make(Name(), 67, 900, 600);
    ASSERT_TRUE(world.FireEvent(NameOf(t), 6, 54));
    EXPECT_EQ(CountOf(68), 1);
    EXPECT_EQ(Show(t, 107), "int 1");
    EXPECT_EQ(Show(carrier, 85), "int 0");
    // With the box removed, a second dialogue would show in the count; variable 107 at 1 now holds
    // back both events.
    Clear({68});
    for (int button : {53, 54}) {
        world.FireEvent(NameOf(t), 6, button);
        EXPECT_EQ(CountOf(68), 0);
    }
}

TEST_F(ChainAndCharacters, TheTriggerRefusesObject44WhereItStands) {
    Make(Name(), 44, 208, 200);  // touching, but not 32 px to the right
    Make(Name(), 67, 900, 600);
    Self t = Make(Name(), 548, 200, 200);
    world.FireEvent(NameOf(t), 6, 54);
    EXPECT_EQ(CountOf(68), 0);
    // A refusal for position leaves the trigger unspent as well.
    EXPECT_EQ(Show(t, 107), "int 0");
}

TEST_F(ChainAndCharacters, The549IsKnockedSlidingFromStage3Once) {
    struct Case {
        int stage, sprite;
        bool knocked;
    };
    // A knock needs stage 3 or more and a sprite other than 967. As the knock itself sets sprite
    // 967, a figure already sliding ignores further hits.
    for (const Case& c : {Case{0, 965, false}, Case{2, 965, false}, Case{3, 967, false}, Case{3, 965, true},
                          Case{4, 965, true}}) {
        SCOPED_TRACE(std::to_string(c.stage) + " " + std::to_string(c.sprite));
        Clear({15, 29, 549});
        Fresh(70, 0);
        Self s = Make(Name(), 549, 300, 300);
        EXPECT_EQ(Show(s, 61), "int 40");
        SetInt(Var(s, 63), c.stage);
        Sprite(s, c.sprite);
        Self thrown = Make(Name(), 29, 290, 300);
        // The knocked figure takes over this direction, so 20 is expected on it below.
        SetReal(Var(thrown, vrt::kVarDirection), 20.0);
        const long six = Played(6), fifteen = Played(15);
        Object549_Collision29(s, thrown);
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), c.knocked ? "sprite 967" : "sprite " + std::to_string(c.sprite));
        EXPECT_EQ(Played(6) - six, c.knocked ? 1 : 0);
        EXPECT_EQ(Played(15) - fifteen, c.knocked ? 1 : 0);
        EXPECT_EQ(CountOf(15), c.knocked ? 6 : 0);
        EXPECT_EQ(G(70), c.knocked ? "int 10" : "int 0");
        if (c.knocked) {
            EXPECT_DOUBLE_EQ(Var(s, vrt::kVarSpeed).ToReal(), 1.5);
            EXPECT_DOUBLE_EQ(Var(s, vrt::kVarDirection).ToReal(), 20);
            for (Self p : Of(15)) {
                // Offsets and speed are drawn freely here, so the checks use ranges instead of
                // exact values.
                EXPECT_NEAR(X(p), 300, 3);
                EXPECT_NEAR(Y(p), 300, 3);
                EXPECT_GE(Var(p, vrt::kVarSpeed).ToReal(), 2);
                // One drawn scale serves both axes, which keeps the pieces in proportion.
                EXPECT_EQ(Var(p, vrt::kVarImageXScale).ToReal(), Var(p, vrt::kVarImageYScale).ToReal());
            }
        }
    }
}

// With the instance pool full the six pieces are not made, yet each draws
// as in play: its two offsets, its scale, its angle and its speed, 30 draws.
TEST_F(ChainAndCharacters, AtTheInstanceLimitTheKnockStillDrawsForItsPieces) {
    Self s = Make(Name(), 549, 300, 300);
    SetInt(Var(s, 63), 3);
    Sprite(s, 965);
    Self thrown = Make(Name(), 29, 290, 300);
    // Filled only after both instances exist, because nothing more can be made from here on.
    ASSERT_GT(world.FillInstancePool(), 0);
    // 40 draws are on offer, more than needed, so Taken shows the real demand: 6 pieces at 5 draws
    // each make 30. Skipping them at the limit would shift every later random result.
    ScriptedRandom draws(std::vector<double>(40, 0.5));
    Object549_Collision29(s, thrown);
    EXPECT_EQ(draws.Taken(), 30);
    EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 967");
    // The pool is released before the count, which then shows that no piece was made late.
    world.FreeInstancePool();
    EXPECT_EQ(CountOf(15), 0);
}

TEST_F(ChainAndCharacters, TheAnimationEndsOf549And550) {
    Self a = Make(Name(), 549, 0, 0);
    Sprite(a, 966);
    SetReal(Var(a, vrt::kVarImageSpeed), 0.2);
    Object549_AnimationEnd(a, a);
    EXPECT_EQ(Show(a, vrt::kVarSpriteIndex), "sprite 965");
    EXPECT_EQ(Var(a, vrt::kVarImageSpeed).ToReal(), 0);
    struct Case {
        int sprite;
        const char* after;
        double speed;
    };
    // 920 stops on its frame, 921 goes on to 923 at the same speed, and 922 is left alone. The
    // speed is set to 0.125 beforehand, so a 0 can only come from the handler.
    for (const Case& c : {Case{920, "sprite 920", 0}, Case{921, "sprite 923", 0.125}, Case{922, "sprite 922", 0.125}}) {
        SCOPED_TRACE(c.sprite);
        Self b = Make(Name(), 550, 0, 0);
        Sprite(b, c.sprite);
        SetReal(Var(b, vrt::kVarImageSpeed), 0.125);
        Object550_AnimationEnd(b, b);
        EXPECT_EQ(Show(b, vrt::kVarSpriteIndex), c.after);
        EXPECT_DOUBLE_EQ(Var(b, vrt::kVarImageSpeed).ToReal(), c.speed);
    }
}

TEST_F(ChainAndCharacters, The550IdlesNowAndThen) {
    // round(random(10)) is 1 for random(10) in [0.5, 1.5): one time in ten.
    struct Case {
        double draw;
        double speed;
    };
    // Both borders of the interval are tried: 0.04 gives 0.4 and rounds to 0, 0.05 gives 0.5 and
    // must round up to 1, 0.149 gives 1.49 and still 1, 0.15 gives 1.5 and goes to 2.
    for (const Case& c : {Case{0.04, 0}, Case{0.05, 0.125}, Case{0.149, 0.125}, Case{0.15, 0}}) {
        SCOPED_TRACE(c.draw);
        ScriptedRandom draws({c.draw, 0.5});
        Self s = world.Create(Name(), 550, 0, 0);
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), c.speed);
        EXPECT_EQ(world.ShowElement(NameOf(s), vrt::kVarAlarm, 0), "int 80");
        EXPECT_EQ(Show(s, 61), "int 120");
        EXPECT_EQ(Show(s, 88), "int 1");
    }
}

TEST_F(ChainAndCharacters, TheDebrisSpinsEitherWay) {
    struct Case {
        double sign, size, spin;
    };
    // The first draw picks the sign, positive at 0.5 and negative at 0.49; the second scales a
    // spin of up to 5, so 0.5 gives 2.5 and 0 gives none.
    for (const Case& c : {Case{0.5, 0.5, 2.5}, Case{0.49, 0.5, -2.5}, Case{0.9, 0.0, 0}}) {
        ScriptedRandom draws({c.sign, c.size});
        Self s = world.Create(Name(), 569, 0, 0);
        EXPECT_DOUBLE_EQ(Var(s, 217).ToReal(), c.spin);
        // Checks the kind apart from the number, since ToReal would hide an integer.
        EXPECT_EQ(Show(s, 234).rfind("real", 0), 0u);
        EXPECT_DOUBLE_EQ(Var(s, 234).ToReal(), 0.1);
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarFriction).ToReal(), 0.1);
    }
}

TEST_F(ChainAndCharacters, TheSwayWithoutALevelControlChangesNothing) {
    Self carrier = Make(Name(), 44, 0, 0);
    SetInt(Var(carrier, vrt::kVarPersistent), 1);
    Fresh(78, 4);
    Self s = world.Create(Name(), 571, 0, 0);
    EXPECT_EQ(world.ShowElement(NameOf(s), vrt::kVarAlarm, 0), "int 450");
    // No object 1 exists in this test, so the alarm has to leave both global 78 and the persistent
    // flag as they were.
    Object571_Alarm0(s, s);
    EXPECT_EQ(G(78), "int 4");
    EXPECT_EQ(Var(carrier, vrt::kVarPersistent).ToReal(), 1);
    const char* sprites[] = {"sprite 988", "sprite 989", "sprite 990"};
    for (int k = 0; k < 3; ++k) {
        // The draws 0.1, 0.43 and 0.77 each fall in a different third of the range, and each third
        // selects one of the three sprites.
        ScriptedRandom draws({k / 3.0 + 0.1});
        Object571_AnimationEnd(s, s);
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), sprites[k]);
    }
}

}  // namespace
}  // namespace vgame_test
