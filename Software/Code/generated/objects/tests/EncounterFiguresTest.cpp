// The steps of the encounter figures on the collision world. Object 354: the
// wait and the dialogue, the wake and the hand-back with the view kept, the
// damage ticks and the death's score, the shots of its two frame windows.
// Object 361: its zone, the pacing turn, the talk and the hand-back, the
// burst when any of its kind lies ahead of the striking player. Object 298:
// the intro with its checkpoint, the hand-back in sprite 1, the kills by
// sprite 87 and 133, and standing without a player.
#include <algorithm>
#include <cmath>

#include "Objects182World.h"
#include "vgame/Checkpoint.h"
#include "vrt/Maths.h"
#include "vrt/Simulation.h"

namespace vgame::handlers {
// The three steps are declared by hand here, so a change to their parameter list surfaces as a
// link error in this test and not as a compile error. The tests pass the figure as both self and
// other.
void Object298_Step(Self self, Self other);
void Object354_Step(Self self, Self other);
void Object361_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Builders and readers shared by the tests. State lives in numbered slots, so each builder writes
// the slots that its tests rely on, and a test then overrides the one it is about. Names come from
// Next(), which lets one test make several instances of a kind.
class EncounterFigures : public Objects182World {
protected:
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    std::string S(Self s, int slot) { return TestWorld::Show(Var(s, slot)); }
    // Counts exact matches in the whole log of sound calls, not those since the last step. A test
    // that loops over cases therefore takes the count before the step and compares the difference.
    long Heard(const std::string& call) {
        return std::count(world.SoundCalls().begin(), world.SoundCalls().end(), call);
    }
    // Object 1 carries in slot 64 the count that the openings of objects 354 and 298 wait for.
    Self Level(int count) {
        Self level = Make(Next("level"), 1, 0, 0);
        SetInt(Var(level, 64), count);
        return level;
    }
    Self Player(int object, double x, double y, int sprite, double facing = 0) {
        Self p = Make(Next("player"), object, x, y, sprite);
        SetReal(Var(p, 43), facing);
        SetInt(Var(p, 49), 7);
        return p;
    }
    // Phase sits in slot 63, the countdown in 61, the hits taken in 167, the health in 330 and the
    // shot cooldown in 13. The 10 in slot 49 is what the debris of the death is expected to show
    // too.
    Self Figure354(int phase, int countdown, int sprite) {
        Self f = Make(Next("watcher"), 354, 300, 300, sprite);
        SetInt(Var(f, 63), phase);
        SetInt(Var(f, 61), countdown);
        SetInt(Var(f, 167), 0);
        SetInt(Var(f, 330), 120);
        SetInt(Var(f, 13), 0);
        SetInt(Var(f, 49), 10);
        SetInt(Var(f, vrt::kVarDirection), 0);
        SetInt(Var(f, vrt::kVarImageIndex), 0);
        return f;
    }
    // Starts in the middle of its walk: heading left at half a pixel a step, with slots 79 and 179
    // at 1. Entering the zone is expected to clear 79, and meeting a wall to clear 179.
    Self Figure361(double x, double y) {
        Self f = Make(Next("pacer"), 361, x, y, 1);
        SetInt(Var(f, 79), 1);
        SetInt(Var(f, 179), 1);
        SetInt(Var(f, 63), 0);
        SetInt(Var(f, vrt::kVarDirection), 180);
        SetReal(Var(f, vrt::kVarSpeed), 0.5);
        return f;
    }
    // Slots 156, 152, 92 and 106 each hold their own number, so a value that lands in the wrong
    // slot of the body left by a kill shows up at once.
    Self Figure298(int phase, int sprite) {
        Self f = Make(Next("opponent"), 298, 300, 300, sprite);
        SetInt(Var(f, 63), phase);
        SetInt(Var(f, 13), 0);
        SetInt(Var(f, 51), 0);
        for (int slot : {156, 152, 92, 106}) SetInt(Var(f, slot), slot);
        return f;
    }
};

// ---- object 354 ----

TEST_F(EncounterFigures, Watcher354WaitsItsCountdownThenTheLevelCountBeforeTheDialogue) {
    // Two steps use up the countdown of 2. From then on only the level's count holds the dialogue
    // back.
    Self f = Figure354(0, 2, 696);
    Player(0, 100, 100, 561);
    Object354_Step(f, f);
    Object354_Step(f, f);
    EXPECT_EQ(N(f, 61), 0);
    Object354_Step(f, f);  // no level control: its count reads 0
    EXPECT_EQ(N(f, 63), 0);
    // 175 must still wait and 180 must go, so the two values bracket the threshold without fixing
    // it to the exact count.
    Self level = Level(175);
    Object354_Step(f, f);
    EXPECT_EQ(N(f, 63), 0);
    SetInt(Var(level, 64), 180);
    Object354_Step(f, f);
    EXPECT_EQ(N(f, 63), 1);
    EXPECT_EQ(N(f, 61), 30);
    EXPECT_EQ(world.CountInstances(0), 0);
    ASSERT_EQ(world.CountInstances(67), 1);
    EXPECT_EQ(N(Of(67)[0], 85), 0);
    EXPECT_EQ(N(Of(67)[0], 49), 7);
    EXPECT_EQ(G(72), "int 1");
    EXPECT_EQ(world.CountInstances(68), 1);  // the dialogue's text box
}

TEST_F(EncounterFigures, Watcher354WakesAfterTheTextBoxAndHandsBackWithTheViewKept) {
    // No text box of object 68 exists here, so the countdown is free to run. With a countdown of
    // 2, two steps bring it to 0 and the third hands back.
    Self f = Figure354(1, 2, 696);
    Self stand = Player(67, 120, 140, 561);
    ASSERT_TRUE(world.SetGlobal(58, "3"));
    // The name is kept because the hand-back puts a new level control in place of this one, and
    // the check below must tell the two apart.
    const std::string oldLevel = Next("level");
    Make(oldLevel, 1, 0, 0);
    Object354_Step(f, f);
    EXPECT_EQ(S(f, vrt::kVarSpriteIndex), "sprite 699");
    EXPECT_EQ(N(f, vrt::kVarImageSpeed), 0.15);
    EXPECT_EQ(N(f, 61), 1);
    Object354_Step(f, f);
    EXPECT_EQ(N(f, 61), 0);
    // Set just before the step that hands back, to values other than 0, so that a view reset by
    // the new level control would be noticed.
    SetView(B().view_xview, 77);
    SetView(B().view_yview, 33);
    Object354_Step(f, f);
    EXPECT_EQ(N(f, 63), 2);
    (void)stand;
    ASSERT_EQ(world.CountInstances(67), 0);
    ASSERT_EQ(world.CountInstances(0), 1);
    Self back = Of(0)[0];
    EXPECT_EQ(N(back, 85), 0);
    EXPECT_EQ(N(back, 72), 1);
    EXPECT_EQ(N(back, 58), 3);
    EXPECT_EQ(S(back, vrt::kVarSpriteIndex), "sprite 561");
    EXPECT_EQ(N(back, vrt::kVarX), 120);
    Self level = nullptr;
    // The exact object index is compared, so an instance that Of(1) might return for another
    // object is not mistaken for the level control.
    for (Self s : Of(1))
        if (S(s, vrt::kVarObjectIndex) == "object 1") level = s;
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level, world.Named(oldLevel));
    EXPECT_EQ(N(level, vrt::kVarX), 300);
    EXPECT_EQ(N(level, 104), 15);
    // The new level control already has the count of 180 that let the dialogue begin, so it does
    // not start again from 0.
    EXPECT_EQ(N(level, 64), 180);
    EXPECT_EQ(View(B().view_xview), 77);
    EXPECT_EQ(View(B().view_yview), 33);
    // Still waking (sprite 699): the step ends before the damage and the sight.
    SetInt(Var(f, 167), 1);
    Object354_Step(f, f);
    EXPECT_EQ(N(f, 330), 120);
}

// A tick costs 1 plus a quarter for each hit, and the next one comes after 4 minus the hits. With
// 3 hits, 120 - 1.75 leaves 118.25 and the countdown is 1. Seven hits kill although 117.25 health
// remains, so the death depends on the hits and not on the health running out.
TEST_F(EncounterFigures, Watcher354TicksByItsHitsAndScoresItsDeath) {
    struct Case {
        int hits;
        double health;  // after the first tick
        int countdown;
        bool dies;
    };
    const Case cases[] = {{1, 118.75, 3, false}, {3, 118.25, 1, false}, {4, 118, 0, false}, {7, 117.25, -3, true}};
    for (const Case& c : cases) {
        // The score globals are compared with absolute values below, so each case has to start
        // from zero.
        ZeroScore();
        ASSERT_TRUE(world.SetGlobal(48, "2"));
        Player(0, 900, 600, 561);
        Self f = Figure354(2, 0, 652);
        SetInt(Var(f, 167), c.hits);
        SetInt(Var(f, vrt::kVarImageIndex), 16);
        world.QueueRandom(std::vector<double>(64, 0.0));  // no spark, debris straight out
        Object354_Step(f, f);
        EXPECT_DOUBLE_EQ(N(f, 330), c.health) << c.hits;
        EXPECT_EQ(N(f, 61), c.countdown) << c.hits;
        if (!c.dies) {
            EXPECT_EQ(S(f, vrt::kVarSpriteIndex), "sprite 652") << c.hits;
            EXPECT_EQ(G(105), "int 0") << c.hits;
            // Runs exactly as many steps as the countdown holds, which brings it to 0 without
            // another tick. One step more would tick again, as the first step of the case did from
            // a countdown of 0. For 4 hits the loop does not run at all.
            for (int i = 0; i < c.countdown; ++i) Object354_Step(f, f);
            EXPECT_DOUBLE_EQ(N(f, 330), c.health) << c.hits << " waiting";
        } else {
            EXPECT_EQ(S(f, vrt::kVarSpriteIndex), "sprite 653");
            EXPECT_EQ(N(f, vrt::kVarImageIndex), 1);
            EXPECT_EQ(G(105), "int 4280");  // (2000 + 7 x 20) x 2
            // Global 582 takes the points before the doubling: 2000 + 7 x 20 = 2140, half of what
            // is added to global 105.
            EXPECT_EQ(G(582), "int 2140");
            EXPECT_EQ(G(578), "int 0");
            EXPECT_EQ(G(130), "int 1");
            EXPECT_EQ(G(576), "int 240");
            EXPECT_EQ(G(608), "int 1");
            EXPECT_EQ(KillX(0), "real 300");
            ASSERT_EQ(world.CountInstances(24), 1);
            Self popup = Of(24)[0];
            // Y grows downwards, so 288 is 12 pixels above the figure at 300.
            EXPECT_EQ(N(popup, vrt::kVarY), 288);
            EXPECT_NE(S(popup, 83).find("\"+4280"), std::string::npos) << S(popup, 83);
            ASSERT_EQ(world.CountInstances(29), 2);
            std::vector<double> directions;
            for (Self d : Of(29)) {
                directions.push_back(N(d, vrt::kVarDirection));
                EXPECT_EQ(N(d, 49), 10);
                // The direction was pushed just before, so a size of 1 means the first piece. It
                // flies at 280, downwards, and starts 8 below the figure; the second flies at 80
                // and starts 8 above.
                EXPECT_EQ(N(d, vrt::kVarY), 300 + (directions.size() == 1 ? 8 : -8));
            }
            EXPECT_EQ(directions, (std::vector<double>{280, 80}));  // 0 - 80 and 0 + 80
            Object354_Step(f, f);  // dying: nothing more
            EXPECT_EQ(world.CountInstances(29), 2);
        }
        // The next case counts instances and takes the first of a kind, so nothing of this one may
        // remain.
        Clear({0, 14, 24, 29, 354});
    }
}

TEST_F(EncounterFigures, Watcher354FiresInItsTwoFrameWindowsWhileItSeesThePlayer) {
    struct Case {
        const char* what;
        double frame;
        bool player;
        int cooldown;
        int shots;
        double side;  // degrees off the facing of the muzzle
    };
    // The frames named in the first five rows are a quarter above the value that is set: 1.75
    // stands for frame 2. The side is added to the facing of 90, which puts the muzzle at 110 or
    // 70 degrees.
    const Case cases[] = {{"frame 2, seen: the right-hand shot", 1.75, true, 0, 1, 20},
                          {"frame 10, seen: the left-hand shot", 9.75, true, 0, 1, -20},
                          {"cooling down: none", 1.75, true, 1, 0, 0},
                          {"frame 7: none", 6.75, true, 0, 0, 0},
                          {"unseen at frame 6: still fires", 5.75, false, 0, 1, 20},
                          {"unseen at frame 16: none", 16, false, 0, 0, 0}};
    for (const Case& c : cases) {
        if (c.player) Player(0, 300, 100, 561);  // straight above: direction 90
        Self f = Figure354(2, 0, 652);
        SetReal(Var(f, vrt::kVarImageIndex), c.frame);
        SetInt(Var(f, vrt::kVarDirection), 90);
        SetInt(Var(f, 13), c.cooldown);
        // A draw of 0.5 lies in the middle of the spread and cancels it, so the shot flies exactly
        // along the facing.
        world.QueueRandom(std::vector<double>(8, 0.5));
        const long before = Heard("play 33");
        Object354_Step(f, f);
        EXPECT_EQ(world.CountInstances(25), c.shots) << c.what;
        EXPECT_EQ(Heard("play 33") - before, c.shots) << c.what;
        if (c.shots == 1) {
            Self shot = Of(25)[0];
            // For a side of 20 the muzzle lies 27 pixels out at 110 degrees, at about (290.8,
            // 274.6).
            EXPECT_NEAR(N(shot, vrt::kVarX), 300 + vrt::Builtin_lengthdir_x(27, 90 + c.side), 1e-9) << c.what;
            EXPECT_NEAR(N(shot, vrt::kVarY), 300 + vrt::Builtin_lengthdir_y(27, 90 + c.side), 1e-9) << c.what;
            // Checks the same place against the standard cosine, so the builtin is not measured
            // only by itself. The bound is looser than the 1e-9 above.
            EXPECT_NEAR(N(shot, vrt::kVarX), 300 + 27 * std::cos((90 + c.side) * M_PI / 180), 0.05) << c.what;
            EXPECT_EQ(N(shot, vrt::kVarDirection), 90) << c.what;  // 90 - 4 + 8 x 0.5
            EXPECT_EQ(N(shot, vrt::kVarSpeed), 16) << c.what;
            // A shot sets the cooldown to 2, while a step that is still cooling down only takes 1
            // off.
            EXPECT_EQ(N(f, 13), 2) << c.what;
        } else if (c.cooldown > 0) {
            EXPECT_EQ(N(f, 13), c.cooldown - 1) << c.what;
        }
        if (!c.player) {
            EXPECT_EQ(N(f, 51), 1) << c.what;
        }
        Clear({0, 25, 354});
    }
}

// ---- object 361 ----

TEST_F(EncounterFigures, Pacer361ZoneIsStrictOnBothEdges) {
    struct Case {
        double x, y;
        int zone;
    };
    // The player is inside when x is above 488 and y is below 192. Slot 51 reads 0 inside and 1
    // outside. The figure itself stands at (100, 600), so it is the player's place that counts.
    const Case cases[] = {{489, 191, 0}, {488, 191, 1}, {489, 192, 1}};
    for (const Case& c : cases) {
        Player(0, c.x, c.y, 561);
        Self f = Figure361(100, 600);
        SetInt(Var(f, 63), 2);  // the talk over
        Object361_Step(f, f);
        EXPECT_EQ(N(f, 51), c.zone) << c.x << "," << c.y;
        EXPECT_EQ(N(f, 79), c.zone == 0 ? 0 : 1) << c.x << "," << c.y;
        Clear({0, 361});
    }
    Self f = Figure361(100, 600);  // no player: outside
    Object361_Step(f, f);
    EXPECT_EQ(N(f, 51), 1);
}

TEST_F(EncounterFigures, Pacer361TurnsOnTheSpotAtAWallAndWalksTheOtherWay) {
    Self f = Figure361(300, 600);
    Self wall = Make(Next("wall"), 9, 285, 600);  // half a pixel on: the boxes meet
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Object361_Step(f, f);  // the next step would run into the wall
    EXPECT_EQ(N(f, 179), 0);
    EXPECT_EQ(N(f, vrt::kVarSpeed), 0);
    std::vector<double> turns;
    // The step that met the wall only stopped the figure. From 180, 17 turns of 10 degrees reach
    // 350, and the 18th wraps to 0 and starts the walk.
    for (int i = 0; i < 18; ++i) {
        Object361_Step(f, f);
        turns.push_back(N(f, vrt::kVarDirection));
    }
    EXPECT_EQ(turns.front(), 190);
    EXPECT_EQ(turns[16], 350);
    EXPECT_EQ(turns.back(), 0);
    EXPECT_EQ(N(f, vrt::kVarSpeed), 0.5);
    EXPECT_EQ(N(f, vrt::kVarImageSpeed), 0);  // set before the walk began
    Object361_Step(f, f);
    EXPECT_EQ(N(f, vrt::kVarImageSpeed), 0.1);
}

TEST_F(EncounterFigures, Pacer361TalksWhileThePlayerIsInItsZoneAndHandsBack) {
    Self f = Figure361(400, 150);
    Player(0, 500, 150, 561);
    Make(Next("level"), 1, 0, 0);
    ASSERT_TRUE(world.SetGlobal(58, "4"));
    Object361_Step(f, f);
    EXPECT_EQ(N(f, 79), 0);
    EXPECT_EQ(N(f, vrt::kVarSpeed), 0);
    EXPECT_EQ(N(f, vrt::kVarDirection), 170);  // turned by 10 towards the player at 0
    EXPECT_EQ(N(f, 63), 1);
    EXPECT_EQ(N(f, 61), 30);
    EXPECT_EQ(world.CountInstances(0), 0);
    ASSERT_EQ(world.CountInstances(67), 1);
    ASSERT_EQ(world.CountInstances(69), 1);
    EXPECT_EQ(N(Of(69)[0], 64), 180);
    // With the text box gone, ten steps take the countdown from 30 to 20.
    Clear({68});
    // Changed after the talk has begun, so the 5 found on the returned player must come from the
    // global as it stands at the hand-back.
    ASSERT_TRUE(world.SetGlobal(72, "5"));
    for (int i = 0; i < 10; ++i) Object361_Step(f, f);
    EXPECT_EQ(N(f, 61), 20);
    SetInt(Var(Of(67)[0], vrt::kVarY), 300);  // out of the zone: the countdown stands
    Object361_Step(f, f);
    EXPECT_EQ(N(f, 61), 20);
    SetInt(Var(Of(67)[0], vrt::kVarY), 150);
    // Twenty steps empty the countdown and one more hands back, the same rhythm as the watcher's
    // three steps for a countdown of 2.
    for (int i = 0; i < 21; ++i) Object361_Step(f, f);
    EXPECT_EQ(N(f, 63), 2);
    ASSERT_EQ(world.CountInstances(0), 1);
    Self back = Of(0)[0];
    // Slot 85 is 1 here, unlike the 0 that objects 354 and 298 leave on the player they hand back.
    EXPECT_EQ(N(back, 85), 1);
    EXPECT_EQ(N(back, 72), 5);
    EXPECT_EQ(N(back, 58), 4);
    EXPECT_EQ(N(back, 49), 7);
}

// One strike of a player showing `look` with every draw at `draws` (a case
// per test: the kit's queue of draws outlives a case); `smallPieces` of
// object 15 expected (8 and the drawn spray), none for no burst.
class StruckPacer : public EncounterFigures {
protected:
    // The stepping figure stands 500 pixels from the player and the second one only 12 pixels
    // ahead, so a burst shows that the strike is tested against the whole kind and not just
    // against self.
    void Strike(const char* what, double draws, int look, int smallPieces) {
        Self p = Player(0, 200, 600, look, 0);
        Self f = Figure361(700, 600);        // self far away
        Make(Next("other"), 361, 212, 600);  // another one ahead of the strike
        Set(Global(42), Var(p, vrt::kVarId));
        world.QueueRandom(std::vector<double>(200, draws));
        const long six = Heard("play 6"), seventeen = Heard("play 17");
        Object361_Step(f, f);
        const bool burst = smallPieces > 0;
        EXPECT_EQ(world.CountInstances(15), smallPieces) << what;
        EXPECT_EQ(world.CountInstances(13), burst ? 4 : 0) << what;
        EXPECT_EQ(world.CountInstances(361), burst ? 1 : 2) << what;
        EXPECT_EQ(Heard("play 6") - six, burst ? 1 : 0) << what;
        EXPECT_EQ(Heard("play 17") - seventeen, burst ? 1 : 0) << what;
        EXPECT_EQ(G(70), burst ? "int 7" : "int 0") << what;
        if (!burst) return;
        ASSERT_EQ(world.CountInstances(364), 1) << what;
        Self left = Of(364)[0];
        EXPECT_EQ(N(left, vrt::kVarDirection), 0) << what;  // away from the player
        EXPECT_EQ(N(left, vrt::kVarSpeed), 1) << what;
        EXPECT_EQ(N(f, 71), 0) << what;
    }
};

// Eight pieces are fixed and the draws add the rest: 2 when each draw is 0, 5 when each is 0.99.
TEST_F(StruckPacer, AllDrawsZeroGiveTheShortestSpray) { Strike("sprite 641, draws 0", 0.0, 641, 10); }
TEST_F(StruckPacer, AllDrawsHighGiveTheLongestSpray) { Strike("sprite 133, draws 0.99", 0.99, 133, 13); }
TEST_F(StruckPacer, AnotherLookTestsNothing) { Strike("sprite 561", 0.0, 561, 0); }

// ---- object 298 ----

TEST_F(EncounterFigures, Opponent298IntroHoldsThePlayerAndWritesTheCheckpoint) {
    Self f = Figure298(0, 544);
    Self p = Player(0, 100, 100, 561);
    SetInt(Var(p, vrt::kVarPersistent), 1);
    Fresh(584, 0);
    const long music = Heard("music Music/Track20.ogg");
    Object298_Step(f, f);  // no level control: no intro
    EXPECT_EQ(N(f, 63), 0);
    Level(180);
    Object298_Step(f, f);
    EXPECT_EQ(N(f, 63), 1);
    EXPECT_EQ(Heard("music Music/Track20.ogg") - music, 1);
    EXPECT_EQ(world.CountInstances(68), 1);
    ASSERT_EQ(world.CountInstances(67), 1);
    Self stand = Of(67)[0];
    EXPECT_EQ(N(stand, 85), 0);
    EXPECT_EQ(S(stand, vrt::kVarSpriteIndex), "sprite 561");
    // The running game reads 0 after the step, yet the saved state holds 1, as the load at the end
    // of the test shows. The mark belongs to the checkpoint alone.
    EXPECT_EQ(G(584), "int 0");
    // The first player is now the stand-in, whose persistent was its own.
    ASSERT_NE(world.ShowFile("tempsave.sav"), "none");
    // Set by hand so that a second run of the intro, which would clear it again, could be seen.
    SetInt(Var(stand, vrt::kVarPersistent), 1);
    Object298_Step(f, f);  // the box open: nothing more
    EXPECT_EQ(N(f, 63), 1);
    EXPECT_EQ(N(stand, vrt::kVarPersistent), 1);
    // Loading takes two calls: the builtin gets the file name, then LoadGameState reports whether
    // the state came back.
    vrt::Builtin_game_load(CheckpointFileName());
    ASSERT_TRUE(vrt::LoadGameState());
    EXPECT_EQ(Global(584).ToReal(), 1);
}

TEST_F(EncounterFigures, Opponent298HandsEveryPlayerBackInSpriteOne) {
    // Phase 1 with no text box and no countdown set: a single step is enough to hand back.
    Self f = Figure298(1, 544);
    Player(67, 100, 100, 561);
    Player(67, 900, 600, 87);
    ASSERT_TRUE(world.SetGlobal(58, "6"));
    Object298_Step(f, f);
    EXPECT_EQ(N(f, 63), 2);
    EXPECT_EQ(world.CountInstances(67), 0);
    ASSERT_EQ(world.CountInstances(0), 2);
    for (Self back : Of(0)) {
        EXPECT_EQ(S(back, vrt::kVarSpriteIndex), "sprite 1");
        EXPECT_EQ(N(back, 85), 0);
        EXPECT_EQ(N(back, 72), 1);
        EXPECT_EQ(N(back, 49), 7);
        EXPECT_EQ(N(back, 58), 6);
    }
}

TEST_F(EncounterFigures, Opponent298IsKilledByAStrikeAheadOfAPlayer) {
    struct Case {
        const char* what;
        int look, sprite;
        bool dies;
        int smallPieces, largePieces, items;
    };
    // Two things vary independently. The player's look decides the pieces: 87 gives 8 + 2 small
    // and 4 large ones, 133 none. The opponent's sprite decides the item: 542 and 546 drop one,
    // 544 does not.
    const Case cases[] = {{"sprite 87 with the item", 87, 542, true, 10, 4, 1},
                          {"sprite 133, no item in 544", 133, 544, true, 0, 0, 0},
                          {"sprite 133 with the item", 133, 546, true, 0, 0, 1},
                          {"another look: nothing", 561, 542, false, 0, 0, 0}};
    ItemsKeepTheirFrame();
    for (const Case& c : cases) {
        Self f = Figure298(2, c.sprite);
        Player(0, 284, 300, c.look, 0);  // 16 px along its facing lies the opponent
        world.QueueRandom(std::vector<double>(200, 0.0));
        const long twelve = Heard("play 12"), six = Heard("play 6");
        Object298_Step(f, f);
        EXPECT_EQ(world.CountInstances(298), c.dies ? 0 : 1) << c.what;
        EXPECT_EQ(world.CountInstances(15), c.smallPieces) << c.what;
        EXPECT_EQ(world.CountInstances(13), c.largePieces) << c.what;
        EXPECT_EQ(world.CountInstances(29), c.items) << c.what;
        EXPECT_EQ(world.CountInstances(299), c.dies ? 1 : 0) << c.what;
        EXPECT_EQ(Heard("play 12") - twelve, c.dies ? 1 : 0) << c.what;
        EXPECT_EQ(Heard("play 6") - six, c.look == 87 ? 1 : 0) << c.what;
        if (c.dies) {
            Self body = Of(299)[0];
            // The player strikes from the left, so direction 0 sends the body away from it.
            EXPECT_EQ(N(body, vrt::kVarDirection), 0) << c.what;
            EXPECT_EQ(N(body, vrt::kVarSpeed), 2) << c.what;
            for (int slot : {156, 152, 92, 106}) EXPECT_EQ(N(body, slot), slot) << c.what;
        }
        if (c.items == 1) {
            EXPECT_EQ(N(Of(29)[0], vrt::kVarImageIndex), 4) << c.what;
        }
        // The last row expects 0 straight after two rows that expect 2, so the value may not carry
        // over from an earlier kill.
        EXPECT_EQ(G(56), c.look == 87 ? "int 1" : (c.look == 133 ? "int 2" : "int 0")) << c.what;
        Clear({0, 13, 15, 29, 298, 299});
    }
}

TEST_F(EncounterFigures, Opponent298StandsWithoutAPlayer) {
    Self f = Figure298(2, 544);
    // Speed, image speed and cooldown all start off zero, so the test can tell what the step stops
    // from what it leaves alone.
    SetReal(Var(f, vrt::kVarSpeed), 2.5);
    SetReal(Var(f, vrt::kVarImageSpeed), 0.3);
    SetInt(Var(f, 13), 5);
    Object298_Step(f, f);
    EXPECT_EQ(N(f, vrt::kVarSpeed), 0);
    EXPECT_EQ(N(f, vrt::kVarImageSpeed), 0);
    EXPECT_EQ(N(f, 13), 5);  // the family's tail did not run
    // Once a player exists, even one far away, the same step counts the cooldown down from 5 to 4.
    Player(0, 900, 600, 561);
    Object298_Step(f, f);
    EXPECT_EQ(N(f, 13), 4);
}

}  // namespace
}  // namespace vgame_test
