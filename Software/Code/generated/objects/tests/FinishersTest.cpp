// The finishers: the standing one's stages and blows, the ground one's count
// of blows and its last blow, and the ground one hit by a hostile shot (the
// wall guard, the death test, the released opponent, the row flag).
#include "Objects361aWorld.h"

#include "vgame/SequenceEntries.h"
#include "vgame/Templates.h"

namespace vgame::handlers {
// Declared by hand, not through a header: if a handler's parameters change, this still compiles
// and the link fails, so the lines have to be changed together.
void Object561_Mouse53(Self self, Self other);
void Object562_Mouse53(Self self, Self other);
void Object562_Collision25(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class Finishers : public Objects361aWorld {
protected:
    // The scripted draws cover the create alone, because the local goes out of scope on return. A
    // test that needs fixed draws in a handler sets up its own script afterwards. The angle is set
    // to 0 so that a later angle can only come from the test or the handler.
    Self Finisher(int object, std::vector<double> draws = std::vector<double>(10, 0.25)) {
        ScriptedRandom scripted(std::move(draws));
        Self f = Make(Name(), object, 200, 200);
        SetReal(Var(f, vrt::kVarImageAngle), 0.0);
        return f;
    }
};

TEST_F(Finishers, TheStandingFinishersStages) {
    Self f = Finisher(561);
    EXPECT_EQ(Show(f, 95), "int 0");
    EXPECT_EQ(Show(f, 241), "sprite 962");
    EXPECT_EQ(G(72), "int 1");
    EXPECT_EQ(vgame_test::SequenceEntries(f, 0, 32), vgame_test::ClearedDefaultRow());  // no sprite with a row
    // Ignored off frame 0: no sound, global 70 kept.
    SetInt(Var(f, vrt::kVarImageIndex), 3);
    // 9 is a value that none of the stages below writes (they give 4 or 6), so finding it again
    // proves that the handler left global 70 alone.
    Fresh(70, 9);
    const long before = Played(6);
    Object561_Mouse53(f, f);
    EXPECT_EQ(Played(6), before);
    EXPECT_EQ(G(70), "int 9");
    struct Case {
        int stage, next;
        int sparks;
        const char* shake;
    };
    // Variable 95 jumps to the next stage while variable 101 goes up by one. From stage 4, for
    // example, 95 reads 8 afterwards and 101 reads 5. The step into 11 is the heavy one, with 8
    // sparks instead of 4 and a 6 in global 70.
    for (const Case& c : {Case{0, 4, 4, "int 4"}, Case{4, 8, 4, "int 4"}, Case{8, 11, 8, "int 6"}}) {
        SCOPED_TRACE(c.stage);
        // Each blow leaves the frame at 7, and a call off frame 0 is ignored, so the frame has to
        // go back to 0 for every stage.
        SetInt(Var(f, vrt::kVarImageIndex), 0);
        SetInt(Var(f, 95), c.stage);
        SetInt(Var(f, 101), c.stage);
        ScriptedRandom draws(std::vector<double>(100, 0.5));
        Object561_Mouse53(f, f);
        EXPECT_EQ(Show(f, 95), "int " + std::to_string(c.next));
        EXPECT_EQ(Show(f, 101), "int " + std::to_string(c.stage + 1));
        EXPECT_EQ(Var(f, vrt::kVarImageIndex).ToReal(), 7);
        EXPECT_EQ(G(70), c.shake);
        EXPECT_EQ(CountOf(13), c.sparks);
        // The bound is 2.5, so i takes the values 0, 1 and 2, which makes three.
        EXPECT_EQ(CountOf(32), 3);  // while i < 0.5 x 3 + 1
        Clear({13, 32});
    }
    // Stage 11: no more blows.
    SetInt(Var(f, vrt::kVarImageIndex), 0);
    // Variable 95 still holds 11 from the last case above, so the handler finds both variables at
    // the final stage.
    SetInt(Var(f, 101), 11);
    Object561_Mouse53(f, f);
    EXPECT_EQ(Show(f, 101), "int 11");
    EXPECT_EQ(CountOf(13), 0);
}

TEST_F(Finishers, TheGroundFinishersBlows) {
    Self f = Finisher(562, {0.0});  // one blow before the last
    EXPECT_EQ(Show(f, 88), "int 1");
    SetInt(Var(f, vrt::kVarImageIndex), 3);  // the kit's record has no sprite: frame 3 reads 0 until it has one
    EXPECT_EQ(Show(f, 154), "int 1");  // the right trigger was not held
    // Variable 154 is 1 from the create. With it, a 1 in global 19 keeps the blow from counting,
    // and the same call with global 19 at 0 takes variable 88 from 1 to 0.
    Fresh(19, 1);
    Object562_Mouse53(f, f);
    EXPECT_EQ(Show(f, 88), "int 1");
    Fresh(19, 0);
    Object562_Mouse53(f, f);
    EXPECT_EQ(Show(f, 88), "int 0");
    EXPECT_EQ(Var(f, vrt::kVarImageIndex).ToReal(), 0);
    EXPECT_EQ(G(70), "int 3");
    Object562_Mouse53(f, f);  // off frame 3: ignored
    EXPECT_EQ(CountOf(16), 0);
    // The counted blow put the frame back to 0, which shuts out another one until frame 3 is shown
    // again.
    SetInt(Var(f, vrt::kVarImageIndex), 3);
    SetReal(Var(f, vrt::kVarImageAngle), 90.0);
    Fresh(175, 1);
    ScriptedRandom draws(std::vector<double>(40, 0.5));
    // Variable 88 is 0 by now, so this call is the last blow and no longer a count.
    Object562_Mouse53(f, f);
    // The finisher is pending destruction: read it before any flush.
    ASSERT_EQ(HeldObject(f), "object 43");
    EXPECT_EQ(Show(InstanceOf(Var(f, 42)), 13), "int 30");
    EXPECT_EQ(G(70), "int 5");
    EXPECT_EQ(CountOf(16), 1);
    ASSERT_EQ(CountOf(12), 1);
    Self body = All(Object<12>())[0];
    EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), "sprite 1428");
    EXPECT_EQ(Var(body, vrt::kVarImageAngle).ToReal(), 90);
    // The body keeps the finisher's angle of 90, while global 43 ends with the opposite sign.
    EXPECT_EQ(Global(43).ToReal(), -90);
    EXPECT_EQ(world.CountInstances(562), 0);
}

TEST_F(Finishers, TheGroundFinisherHitByAShot) {
    struct Case {
        const char* name;
        int touching;
        double coin;
        int blows;     // variable 88 before the hit
        int sprite;
        bool dies;
        const char* body;
        const char* rises;
    };
    // A lone shot depends on the draw: 0.75 kills and 0.25 does not. Two shots kill even at 0.25,
    // and so does a lone one when variable 88 starts at 0 and the hit takes it to -1.
    const std::vector<Case> cases = {
        {"two shots: always dead, sprite 49", 2, 0.25, 3, 1, true, "sprite 49", "object 6"},
        {"one shot, the coin 1: dead, sprite 124", 1, 0.75, 3, 1, true, "sprite 124", "object 6"},
        {"one shot, the coin 0: lives", 1, 0.25, 3, 1, false, "", "object 6"},
        {"one shot, the coin 0, the last blow due: dead", 1, 0.25, 0, 1, true, "sprite 124", "object 6"},
        {"sprite 645: the opponent rises as 347", 1, 0.25, 3, 645, false, "", "object 347"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self f = Finisher(562);
        world.SetVariable(NameOf(f), 7, "sprite " + std::to_string(c.sprite));
        SetInt(Var(f, 88), c.blows);
        SetReal(Var(f, vrt::kVarImageAngle), 45.0);
        Self s = Shot(204, 200, 180, 25);
        // The handler is given the first shot only. The second has to be found by its touch, and
        // both are gone afterwards.
        for (int k = 1; k < c.touching; ++k) Shot(206, 204, 180, 25);
        ScriptedRandom draws(std::vector<double>(400, c.coin));
        Object562_Collision25(f, s);
        // The finisher is pending destruction: read it before any flush.
        EXPECT_EQ(Show(f, 88), "int " + std::to_string(c.blows - 1));
        EXPECT_EQ(HeldObject(f), "object 22");
        EXPECT_EQ(Count(Object<25>()), 0);
        EXPECT_EQ(CountOf(26), c.dies ? 1 : 0);
        EXPECT_EQ(CountOf(211), c.dies ? 1 : 0);
        // The finisher's instance goes in the surviving case too. What tells the cases apart is
        // objects 26 and 211, and one opponent, object 22, is left either way.
        EXPECT_EQ(world.CountInstances(562), 0);
        ASSERT_EQ(CountOf(22), 1);
        Self opponent = All(Object<22>())[0];
        EXPECT_EQ(Show(opponent, 119), c.rises);
        EXPECT_EQ(Var(opponent, 30).ToReal(), 45);
        if (c.sprite == 645) {
            EXPECT_EQ(Show(opponent, vrt::kVarSpriteIndex), "sprite 628");
        }
        if (c.dies) {
            Self body = All(Object<26>())[0];
            EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), c.body);
            const double frame = Var(body, vrt::kVarImageIndex).ToReal();
            EXPECT_GE(frame, 1);
            EXPECT_LE(frame, 4);
            // Two shots at a draw of 0.25 give 0.3 + 0.25 + 1.5 = 2.05, and one shot at 0.75 gives
            // 0.15 + 0.75 + 1.5 = 2.4.
            EXPECT_DOUBLE_EQ(Var(body, vrt::kVarSpeed).ToReal(), c.touching * 0.15 + c.coin + 1.5);
            // The body moves off along the shots' 180, not along the finisher's 45, which went to
            // the opponent's variable 30.
            EXPECT_EQ(Show(body, vrt::kVarDirection), "real 180");
        }
        Clear({13, 15, 22, 25, 26, 211});
    }
}

TEST_F(Finishers, TheWallGuard) {
    struct Case {
        const char* name;
        bool inWall;
        bool player;  // an instance of object 44 where the shot is
        bool counts;
    };
    const std::vector<Case> cases = {
        {"inside a wall, no player touched: nothing", true, false, false},
        {"inside a wall, still touching a player: counts", true, true, true},
        {"no wall: counts without a player", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self f = Finisher(562);
        SetInt(Var(f, 88), 3);
        // The shot stands 200 away from the finisher on both axes, so the outcome rests on the
        // guard alone and the shot is still there at the end.
        Self s = Shot(400, 400, 0, 25);
        SetReal(Var(s, vrt::kVarSpeed), 4.0);
        if (c.inWall) SetInt(Var(Make(Name(), 9, 404, 404), vrt::kVarSolid), 1);
        if (c.player) Make(Name(), 44, 402, 402);
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        Object562_Collision25(f, s);
        EXPECT_EQ(Show(f, 88), c.counts ? "int 2" : "int 3");
        EXPECT_EQ(CountOf(22), c.counts ? 1 : 0);
        EXPECT_EQ(world.CountInstances(562), c.counts ? 0 : 1);
        EXPECT_EQ(Count(Object<25>()), 1);  // the shot touches no finisher here
        // Object 562 is on the list because the guarded case leaves its finisher standing, and the
        // next case counts them.
        Clear({9, 13, 15, 22, 25, 44, 562});
    }
}

TEST_F(Finishers, TheRowFlagOfTheKnockDown) {
    // Flag 1 (object 562): the scale pulse and variable 56 := 0; flag 0 (the
    // later member): neither.
    for (int pulse : {1, 0}) {
        SCOPED_TRACE(pulse);
        Self f = Finisher(562);
        SetReal(Var(f, vrt::kVarImageXScale), 0.5);
        // 0.5 and 9 are marks: the pulse replaces them with 1 and 0, and without it both must come
        // through untouched.
        SetInt(Var(f, 56), 9);
        Self s = Shot(218, 200, 0, 25);  // touches only at scale 1.5
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        KnockdownByProjectileHandler(f, s, pulse);
        // Variable 68 holds the shots found. With the flag it is 1, so the scale must have been at
        // 1.5 during the search. Without it the finisher stays at 0.5 and the shot is out of
        // reach.
        EXPECT_EQ(Show(f, 68), pulse == 1 ? "int 1" : "int 0");
        EXPECT_EQ(Var(f, vrt::kVarImageXScale).ToReal(), pulse == 1 ? 1 : 0.5);
        EXPECT_EQ(Show(f, 56), pulse == 1 ? "int 0" : "int 9");
        Clear({13, 15, 22, 25, 26, 211});
    }
}

}  // namespace
}  // namespace vgame_test
