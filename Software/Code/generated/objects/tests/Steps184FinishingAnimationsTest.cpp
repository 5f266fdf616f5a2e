// The finishing animations of objects 195, 232 and 203: the steps of their
// hits and ends, what the hits throw, what the ends leave (and award), and
// view 0 following object 203 in every step, the last included.
#include "Objects182World.h"

namespace vgame::handlers {
// Runs the step handlers of three finishing animations directly and checks what they leave in the
// test world. An animation is created at (400, 300), put on a chosen frame and stepped: variable
// 112 changes at the hit, while the end creates a corpse (object 12) and a player (object 0) and
// destroys the animation. Globals are set before the step that reads them, and the scripted draws
// of 0.5 make counts and positions repeatable. Tests that loop over cases clear the earlier
// instances first, because the checks count objects in the whole world.
void Object195_Step(Self self, Self other);
void Object203_Step(Self self, Self other);
void Object232_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class FinishingAnimations : public Objects182World {
protected:
    // Sprite 1400 has enough frames for the highest one used here, 29, and the corpse sprites have
    // 8 so that a frame such as 2.5 is in range. Globals 72 and 58 get different values, 3 and 4,
    // so a test can tell which of them reached the new player.
    void SetUp() override {
        Objects182World::SetUp();
        ASSERT_TRUE(world.DefineSprite(1400, 32, 32, 40));
        for (int sprite : {387, 412, 465}) ASSERT_TRUE(world.DefineSprite(sprite, 32, 32, 8));
        Fresh(70, 99);
        Fresh(69, 0);
        Fresh(72, 3);
        Fresh(58, 4);
    }
    // The name must be unique because the sprite is set by looking the instance up by name. The
    // create event gets its own short queue of draws, so it takes none from the queue a test
    // installs afterwards. The frame is written last, over whatever creation left. A failed create
    // is only an EXPECT, since ASSERT cannot be used in a function that returns a value.
    Self Animation(int object, double frame = 0) {
        ScriptedRandom draws(std::vector<double>(8, 0.5));
        const std::string name = Next("finish");
        Self s = world.Create(name, object, 400, 300);
        EXPECT_NE(s, nullptr);
        world.SetVariable(name, 7, "sprite 1400");
        SetReal(Var(s, vrt::kVarImageIndex), frame);
        SetReal(Var(s, vrt::kVarImageAngle), 0.0);
        return s;
    }
    using Step = void (*)(Self, Self);
    // The steps in which variable 112 changes and the step that makes a player.
    std::pair<int, int> Timeline(Step step, Self s) {
        ScriptedRandom draws(std::vector<double>(4000, 0.5));
        int hit = 0;
        for (int k = 1; k <= 300; ++k) {
            const double before = Var(s, 112).ToReal();
            step(s, s);
            // Only the first change is kept. It is tested before the player is looked for, so a
            // hit in the same step as the end would still be reported.
            if (hit == 0 && Var(s, 112).ToReal() != before) hit = k;
            // Returning here keeps the destroyed animation from being stepped again. A player
            // already in the world would end the run at step 1, so callers clear object 0 first.
            if (Count(Object<0>()) > 0) return {hit, k};
        }
        // An end of 0 means that no player appeared within 300 steps; the longest run expected is
        // 195.
        return {hit, 0};
    }
};

TEST_F(FinishingAnimations, TheHitAndEndSteps) {
    struct Case {
        int object;
        Step step;
        int hit, end;
        double start;  // the frame the create event leaves
    };
    // The end is noticed one step after its frame is reached. Object 195 gains 0.15 a step: 87
    // steps give 13.05, the first frame past 13, and 194 give 29.1, so step 195 ends it. Object
    // 232 gains 0.2, and 55 such additions fall just short of 11 in floating point, so it hits in
    // step 56. Object 203 gains 0.25 from frame 1: 6 after 20 steps, 12 after 44, the end in step
    // 45.
    for (const Case& c : {Case{195, Object195_Step, 87, 195, 0}, Case{232, Object232_Step, 56, 87, 0},
                          Case{203, Object203_Step, 20, 45, 1}}) {
        SCOPED_TRACE(c.object);
        Clear({0, 12, 13, 15, 16, 24, 32, 542, c.object});
        Self s = Animation(c.object, c.start);
        EXPECT_EQ(Timeline(c.step, s), std::make_pair(c.hit, c.end));
        EXPECT_EQ(Count(Object<12>()), 1);
        EXPECT_EQ(world.CountInstances(c.object), 0);
    }
}

TEST_F(FinishingAnimations, Object195HitsOnlyPastFrame13AndGivesThePlayerBack) {
    Self s = Animation(195, 12.85);  // 12.85 + 0.15 is exactly 13: no hit
    ScriptedRandom draws(std::vector<double>(200, 0.5));
    Object195_Step(s, s);
    EXPECT_EQ(Show(s, 112), "int 0");
    const long six = Played(6);
    Object195_Step(s, s);
    EXPECT_EQ(Show(s, 112), "int 1");
    EXPECT_EQ(Played(6) - six, 1);
    EXPECT_EQ(Count(Object<32>()), 4);  // while random(3) + 2 > n at 0.5: n = 0..3
    EXPECT_EQ(Count(Object<13>()), 4);
    // The debris lies about 24 pixels ahead of the animation, which stands at x 400 facing 0.
    for (Self d : All(Object<13>())) EXPECT_NEAR(X(d), 424, 1.01);
    // Already at 29: the end without an advance or a hit.
    Self late = Animation(195, 29);
    Object195_Step(late, late);
    // The end does not wait for a hit: variable 112 is still 0 although the frame is far past 13.
    EXPECT_EQ(Show(late, 112), "int 0");
    ASSERT_EQ(Count(Object<16>()), 1);
    EXPECT_NEAR(X(All(Object<16>())[0]), 424, 0.05);
    ASSERT_EQ(Count(Object<12>()), 1);
    EXPECT_EQ(Show(All(Object<12>())[0], vrt::kVarSpriteIndex), "sprite 387");
    ASSERT_EQ(Count(Object<0>()), 1);
    Self player = All(Object<0>())[0];
    // Globals 72 and 58 were set to 3 and 4 in SetUp, and here the new player shows both.
    EXPECT_EQ(Show(player, 72), "int 3");
    EXPECT_EQ(Show(player, 58), "int 4");
    EXPECT_EQ(X(player), 400) << "not pushed back";
}

TEST_F(FinishingAnimations, Object232sHitAndEnd) {
    Self swing = world.Create("swing", 31, 50, 50);
    SetInt(Var(swing, vrt::kVarSolid), 1);
    Self s = Animation(232, 10.9);
    ScriptedRandom draws(std::vector<double>(400, 0.5));
    // The four sounds are summed, so the check below is on their total of 4 plays.
    const long before = Played(17) + Played(12) + Played(35) + Played(6);
    Object232_Step(s, s);  // 11.1 >= 11
    EXPECT_EQ(Show(s, 112), "int 1");
    EXPECT_EQ(Show(s, 101) + " " + Show(s, 95), "int 1 int 3");
    EXPECT_EQ(Played(17) + Played(12) + Played(35) + Played(6) - before, 4);
    EXPECT_EQ(G(70), "int 5");
    // At 0.5: random(3) + 3 gives 5, random(6) + 16 gives 19, random(3) + 4 gives 6.
    EXPECT_EQ(Count(Object<13>()), 5);
    // The count test is strict: a bound of exactly 19 admits n = 0 to 18, which is 19 passes,
    // while 4.5 admits 0 to 4 and makes 5.
    EXPECT_EQ(Count(Object<15>()), 19);
    EXPECT_EQ(Count(Object<32>()), 6);
    for (Self drop : All(Object<15>())) EXPECT_EQ(Var(drop, vrt::kVarDirection).ToReal(), 0);  // -100 + 100
    for (Self spray : All(Object<32>())) EXPECT_EQ(Var(spray, vrt::kVarImageAngle).ToReal(), 15);
    // A value unlike the 1 left by the hit and unlike the frame 17 shows that the corpse takes its
    // frame from variable 101.
    SetReal(Var(s, 101), 2.5);
    SetReal(Var(s, vrt::kVarImageIndex), 17.0);
    Object232_Step(s, s);
    ASSERT_EQ(Count(Object<12>()), 1);
    Self corpse = All(Object<12>())[0];
    EXPECT_EQ(Show(corpse, vrt::kVarSpriteIndex), "sprite 465");
    EXPECT_EQ(Var(corpse, vrt::kVarImageIndex).ToReal(), 2.5);
    EXPECT_EQ(Var(corpse, vrt::kVarImageYScale).ToReal(), 1);
    ASSERT_EQ(Count(Object<0>()), 1);
    Self player = All(Object<0>())[0];
    EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 22");
    EXPECT_EQ(Show(player, 72), "int 1") << "whatever global 72 holds";
    EXPECT_EQ(Show(player, 58), "int 4");
    EXPECT_EQ(world.CountInstances(542), 1);
    // The end also reaches the existing object 31, which was made solid at the start of the test.
    EXPECT_EQ(Var(swing, vrt::kVarSolid).ToReal(), 0);
    EXPECT_EQ(G(69), "int 1");
    EXPECT_EQ(G(105), "int 0") << "no award";
}

TEST_F(FinishingAnimations, Object203BooksTheKillAndTheViewFollowsInItsLastStep) {
    struct Case {
        int combo;
        const char* popup;
        int score, bonus;
        int restore;  // variable 337
        const char* sprite;
    };
    // The score in global 105 is the sum of global 582, 800 in both rows, and the bonus in global
    // 578: 800 + 400 = 1200 when global 48 is 1.
    for (const Case& c : {Case{0, "+800", 800, 0, 0, "sprite 15"}, Case{1, "+1200", 1200, 400, 1, "sprite 364"}}) {
        SCOPED_TRACE(c.combo);
        Clear({0, 12, 16, 24, 203});
        ZeroScore();
        FreshMessages();
        Fresh(48, c.combo);
        SetView(B().view_xview, 0);
        SetView(B().view_yview, 0);
        SetView(B().view_wview, 640);
        SetView(B().view_hview, 360);
        Self s = Animation(203, 12);
        SetInt(Var(s, 337), c.restore);
        // Marks the hit as past, as it would be in play, where it comes at frame 6 and the end at
        // frame 12.
        SetInt(Var(s, 112), 1);
        ScriptedRandom draws(std::vector<double>(40, 0.5));
        Object203_Step(s, s);
        ASSERT_EQ(Count(Object<24>()), 1);
        Self popup = All(Object<24>())[0];
        EXPECT_EQ(Show(popup, 83), std::string("string \"") + c.popup + "T1474\"");
        EXPECT_EQ(Number(G(105)), std::to_string(c.score));
        EXPECT_EQ(Number(G(582)), "800");
        EXPECT_EQ(Number(G(578)), std::to_string(c.bonus));
        EXPECT_EQ(G(576), "int 240");
        // The kill is booked at the animation's own x, not at the splat's 405.
        EXPECT_EQ(Number(KillX(0)), "400");
        EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1544\""});
        ASSERT_EQ(Count(Object<16>()), 1);
        Self splat = All(Object<16>())[0];
        EXPECT_NEAR(X(splat), 405, 0.05);
        EXPECT_EQ(Global(31).ToReal(), X(splat));
        ASSERT_EQ(Count(Object<12>()), 1);
        Self corpse = All(Object<12>())[0];
        EXPECT_EQ(Show(corpse, vrt::kVarSpriteIndex), "sprite 412");
        EXPECT_EQ(Var(corpse, vrt::kVarImageIndex).ToReal(), 2.0);  // random(4) at 0.5, kept real
        ASSERT_EQ(Count(Object<0>()), 1);
        Self player = All(Object<0>())[0];
        EXPECT_EQ(Show(player, 13), "int 30");
        if (c.restore == 1) {
            EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), c.sprite);
        }
        // Created in the order popup, splat, corpse, player.
        EXPECT_LT(popup->GetId(), splat->GetId());
        // Ids grow with each creation, so comparing them checks the order.
        EXPECT_LT(splat->GetId(), corpse->GetId());
        EXPECT_LT(corpse->GetId(), player->GetId());
        EXPECT_EQ(Global(30).ToReal(), -180);
        // The view moved towards the move in the step of its end.
        EXPECT_GT(View(B().view_xview), 0);
        // The handle is still read after the step that destroyed the animation, so its variables
        // have to outlive that step.
        EXPECT_GT(Var(s, 80).ToReal(), 0);
        EXPECT_EQ(world.CountInstances(203), 0);
    }
}

// With the instance pool full object 203's end makes nothing, yet the
// corpse's frame is drawn as in play (its only draw) and the kill is booked.
TEST_F(FinishingAnimations, AtTheInstanceLimitObject203StillDrawsTheCorpsesFrame) {
    ZeroScore();
    Fresh(48, 0);
    Self s = Animation(203, 12);
    SetInt(Var(s, 112), 1);
    // The pool is filled after the animation exists, or there would be no room to create it, and
    // before the queue is installed, so Taken() counts draws of the step alone.
    ASSERT_GT(world.FillInstancePool(), 0);
    ScriptedRandom draws(std::vector<double>(10, 0.5));
    Object203_Step(s, s);
    EXPECT_EQ(draws.Taken(), 1);
    EXPECT_EQ(Number(G(105)), "800");
    Clear({2});
    EXPECT_EQ(world.CountInstances(203) + Count(Object<12>()) + Count(Object<0>()), 0);
}

TEST_F(FinishingAnimations, Object203PlaysItsSoundOnceFromFrame6EvenInItsLastStep) {
    Self s = Animation(203, 5.5);
    const long before = Played(19);
    // The five steps reach 5.75, 6, 6.25, 6.5 and 6.75. Four of them are at or past frame 6, yet
    // the sound plays once.
    for (int k = 0; k < 5; ++k) Object203_Step(s, s);  // 5.75, then 6 and on
    EXPECT_EQ(Played(19) - before, 1);
    Self late = Animation(203, 12);
    ScriptedRandom draws(std::vector<double>(40, 0.5));
    Object203_Step(late, late);  // ends without advancing, and still sounds
    EXPECT_EQ(Played(19) - before, 2);
    EXPECT_EQ(Var(late, vrt::kVarImageIndex).ToReal(), 12);
}

}  // namespace
}  // namespace vgame_test
