// The steps of the spinning stamp (422), the dormant figure (451), the
// talking figures (390, 413, 327, 379) and the watching figures (389, 391),
// handler by handler on the collision world: the Parts' thresholds as case
// tables, the music factor's exact double sums, the stages, and the phases.
#include "Objects182World.h"

#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
// These prototypes are written out by hand, so the namespace, the names and the two Self
// parameters must match the definitions exactly; a difference is only noticed by the linker.
void Object327_Step(Self self, Self other);
void Object379_Step(Self self, Self other);
void Object389_Step(Self self, Self other);
void Object390_Step(Self self, Self other);
void Object391_Step(Self self, Self other);
void Object413_Step(Self self, Self other);
void Object422_Step(Self self, Self other);
void Object451_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// The helpers read variables by slot number and count instances in the whole world, so a test that
// loops over cases has to clear what it made before the next case, or the counts add up.
class FiguresStep : public Objects182World {
protected:
    // N turns the value into a double and so hides whether it was stored as int or real. S keeps
    // the type word in its text, so a check on "int 1" through S also fixes the type.
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    std::string S(Self s, int slot) { return TestWorld::Show(Var(s, slot)); }
    Self Player(double x, double y) { return Make(Next("player"), 0, x, y); }
    int Boxes() { return world.CountInstances(68); }
    // Instances of object 6 itself (the dormant figure is one of its children).
    int Actors() {
        int n = 0;
        // All also returns the children of object 6, so the shown object index is compared as
        // well. A figure of object 451 is in the list but shows another index and adds 0.
        for (Self a : All(Object<6>())) n += TestWorld::Show(Var(a, vrt::kVarObjectIndex)) == "object 6" ? 1 : 0;
        return n;
    }
    void CloseBoxes() { Clear({68}); }
    int Gains() {
        // With position 0, rfind can match only at the start of an entry, which makes it a prefix
        // test. The log is counted from its beginning, so a test takes the count before and
        // compares differences.
        return static_cast<int>(std::count_if(world.SoundCalls().begin(), world.SoundCalls().end(),
                                              [](const std::string& l) { return l.rfind("gain ", 0) == 0; }));
    }
};

// ------------------------------------------------------------- object 422

TEST_F(FiguresStep, TheSpinningStampTurnsAsItSlowsAndIsStampedAtRest) {
    struct Case {
        const char* what;
        int spin;
        double speed;
        bool surface;
        // The expected angles follow 10 + 2 x spin x speed: 1 and 1.5 give +3, -1 and 2 give -4,
        // and a spin of 0 leaves 10 whatever the speed.
        double angle;
        // Stamped means that the instance is gone after the step. It takes both a speed of 0 and
        // an existing surface in global 128; with the surface freed the stamp stays in the world.
        bool stamped;
    };
    const Case cases[] = {{"spinning left", 1, 1.5, true, 10 + 3, false},
                          {"spinning right", -1, 2, true, 10 - 4, false},
                          {"no spin sign: no turn", 0, 2, true, 10, false},
                          {"at rest with the surface", 1, 0, true, 10, true},
                          {"at rest, no surface yet", 1, 0, false, 10, false}};
    for (const Case& c : cases) {
        Global(128).AssignSurface(vrt::Builtin_surface_create(1280, 720));
        if (!c.surface) vrt::Builtin_surface_free(Global(128).GetSurface());  // freed: no longer exists
        Self s = Make(Next("stamp"), 422, 100, 100);
        SetInt(Var(s, 383), c.spin);
        SetReal(Var(s, vrt::kVarSpeed), c.speed);
        SetInt(Var(s, vrt::kVarImageAngle), 10);
        Object422_Step(s, s);
        EXPECT_NEAR(N(s, vrt::kVarImageAngle), c.angle, 1e-12) << c.what;
        EXPECT_EQ(world.CountInstances(422), c.stamped ? 0 : 1) << c.what;
        // Without this a stamp that stayed would be counted again in the next case, where 0 or 1
        // is expected.
        Clear({422});
    }
}

// ------------------------------------------------------------- object 451

TEST_F(FiguresStep, TheDormantFigureWakesWithinReachAtItsLook) {
    struct Case {
        const char* what;
        bool player;
        double distance;
        // The countdown in slot 13 drops by one per step, and the figure looks when it is at 0,
        // which sets it to 15: 3 becomes 2 without a look, 0 becomes 15. The wake mark in slot 79
        // acts whatever the countdown and the distance, but it needs a player.
        int countdown, wake;
        int blocker;  // object on the line, -1 none
        bool heldIn20;
        int actors;  // object-6 actors made
        int countdownAfter;
    };
    // The reach is a strict limit: 219.9 wakes the figure and 220 does not, though the look is
    // spent in both rows and the countdown restarts at 15. On the line, object 21 blocks the sight
    // and object 59 does not.
    const Case cases[] = {
        {"219.9 px, free line", true, 219.9, 0, 0, -1, false, 1, 15},
        {"exactly 220 px", true, 220, 0, 0, -1, false, 0, 15},
        {"between looks", true, 20, 3, 0, -1, false, 0, 2},
        {"a door (21) on the line", true, 100, 0, 0, 21, false, 0, 15},
        {"another object on the line", true, 100, 0, 0, 59, false, 1, 15},
        {"marked awake", true, 500, 3, 1, -1, false, 1, 2},
        {"marked awake, no player", false, 0, 0, 1, -1, false, 0, 0},
        // The second wake finds global 20 on the first actor already: it stays there.
        {"seen and marked: two actors", true, 50, 0, 1, -1, true, 2, 15},
        {"held in global 20", true, 50, 0, 0, -1, true, 1, 15},
    };
    for (const Case& c : cases) {
        if (c.player) Player(200 + c.distance, 200);
        // The blocker sits 40 px to the right of the figure at the same height, between it and the
        // player, who stands at x 300 in both blocker rows.
        if (c.blocker >= 0) Make(Next("blocker"), c.blocker, 240, 200);
        Self f = Make(Next("dormant"), 451, 200, 200);
        SetInt(Var(f, 13), c.countdown);
        SetInt(Var(f, 79), c.wake);
        SetInt(Var(f, 49), 24);
        // 5 and 6 differ so that a swap of slots 92 and 106 on their way to the new actor would
        // show in the checks below.
        SetInt(Var(f, 92), 5);
        SetInt(Var(f, 106), 6);
        const int before = Actors();
        if (c.heldIn20) {
            // With its own id in global 20 the figure is the one held there, and the new actor
            // must take over that place. In the other rows -1234 stands for no figure and has to
            // survive the step.
            Set(Global(20), Var(f, vrt::kVarId));
        } else {
            Fresh(20, -1234);
        }
        Object451_Step(f, f);
        const std::vector<Self> all = All(Object<6>());
        EXPECT_EQ(Actors() - before, c.actors) << c.what;
        EXPECT_EQ(N(f, 13), c.countdownAfter) << c.what;
        EXPECT_EQ(world.CountInstances(451), c.actors > 0 ? 0 : 1) << c.what;
        if (c.actors > 0) {
            Self active = nullptr;
            // The first entry that shows object 6 itself is checked. When two actors are made it
            // is also the one whose id global 20 must hold, because the second wake leaves the
            // global alone.
            for (Self a : all)
                if (active == nullptr && TestWorld::Show(Var(a, vrt::kVarObjectIndex)) == "object 6") active = a;
            // A failure has to stop the test here, since the checks that follow go through this
            // pointer.
            ASSERT_NE(active, nullptr) << c.what;
            EXPECT_EQ(S(active, vrt::kVarSpriteIndex), "sprite 43") << c.what;
            EXPECT_EQ(N(active, 51), 1) << c.what;
            EXPECT_EQ(N(active, 97), 15) << c.what;
            EXPECT_EQ(N(active, 92), 5) << c.what;
            EXPECT_EQ(N(active, 106), 6) << c.what;
            EXPECT_EQ(N(active, vrt::kVarX), 200) << c.what;
            if (c.heldIn20) {
                EXPECT_EQ(G(20), "int " + std::to_string(active->GetId())) << c.what;
            } else {
                EXPECT_EQ(G(20), "int -1234") << c.what;
            }
        }
        Clear({0, 6, 21, 59, 451});
    }
}

// ------------------------------------------------------- objects 390, 413

TEST_F(FiguresStep, TheApproachTalkersSpeakOnceWithinTheirDistance) {
    struct Case {
        const char* what;
        int object, room;
        bool player;
        double px, py;
        bool speaks;
    };
    // Both limits are strict: 390 speaks at 19.9 px but not at 20, 413 at 79 but not at 80. Object
    // 390 also needs room 110, which its third row shows by staying silent at 5 px in room 12.
    const Case cases[] = {
        {"390 at 19.9 px in room 110", 390, 110, true, 119.9, 100, true},
        {"390 at 20 px", 390, 110, true, 120, 100, false},
        {"390 outside room 110", 390, 12, true, 105, 100, false},
        {"413 at 79 px", 413, 12, true, 179, 100, true},
        {"413 at 80 px", 413, 12, true, 180, 100, false},
        // No player: the distance is to the origin (100, 0 is 100 px off; 50, 50 is 70.7).
        {"413 with no player near the origin", 413, 12, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.EnterRoom(c.room));
        // Without a player the figure moves to 50, 50: from 100, 100 the origin would be 141.4 px
        // away, beyond the 80 px of object 413, and the row could not tell a missing player from a
        // distant one.
        const double fx = c.player ? 100 : 50, fy = c.player ? 100 : 50;
        if (c.player) world.Create(Next("player"), 0, c.px, c.py);
        Self f = world.Create(Next("talker"), c.object, fx, fy);
        ASSERT_NE(f, nullptr);
        // Slot 192 records that the figure has spoken. It starts at 0, and the step that opens the
        // box sets it to 1.
        SetInt(Var(f, 192), 0);
        // Object 413 also works on a music factor in slot 177, so it gets its starting value of 1;
        // object 390 is given none.
        if (c.object == 413) SetInt(Var(f, 177), 1);
        const int before = Boxes();
        (c.object == 390 ? Object390_Step : Object413_Step)(f, f);
        EXPECT_EQ(Boxes() - before, c.speaks ? 1 : 0) << c.what;
        EXPECT_EQ(N(f, 192), c.speaks ? 1 : 0) << c.what;
        if (c.speaks) {  // never again
            // The box is closed but the player stays where it was, so it is the flag in slot 192
            // that keeps the second step silent.
            CloseBoxes();
            (c.object == 390 ? Object390_Step : Object413_Step)(f, f);
            EXPECT_EQ(Boxes(), 0) << c.what;
        }
        Clear({0, 68, 390, 413});
    }
}

// Two rates work on slot 177: down by 0.01 a step while a box is open, up by 0.05 a step once it
// is closed. The sums are compared exactly because rounding decides in which step a limit is
// passed.
TEST_F(FiguresStep, Object413DucksTheMusicWhileATextBoxIsOpenAndBringsItBack) {
    // The player is 10 px away, well within the 80, so the figure speaks in its first step. It
    // stays in reach after the box is closed, and slot 192 then prevents a new box that would stop
    // the climb.
    Player(110, 100);
    Self f = Make(Next("talker"), 413, 100, 100);
    SetInt(Var(f, 192), 0);
    SetInt(Var(f, 177), 1);
    const int before = Gains();
    for (int i = 0; i < 65; ++i) Object413_Step(f, f);  // the first step speaks and ducks at once
    ASSERT_EQ(Boxes(), 1);
    // 1 - 65 x 0.01 is 0.35 on paper, but the running sum ends a hair below it. Had it ended
    // above, the next step would lower it once more.
    EXPECT_EQ(N(f, 177), 0.3499999999999994);
    Object413_Step(f, f);  // no longer above 0.35: the factor stays, the volume is still set
    EXPECT_EQ(N(f, 177), 0.3499999999999994);
    EXPECT_EQ(Gains() - before, 66);
    CloseBoxes();
    // 0.35 + 13 x 0.05 would be 1 on paper. The sum starts just below 0.35, so a fourteenth climb
    // follows and overshoots to about 1.05, which is not cut back to 1.
    for (int i = 0; i < 13; ++i) Object413_Step(f, f);
    EXPECT_LT(N(f, 177), 1);  // 13 climbs leave it just below 1
    Object413_Step(f, f);
    EXPECT_EQ(N(f, 177), 1.0499999999999998);
    const int settled = Gains();
    Object413_Step(f, f);
    EXPECT_EQ(Gains(), settled);  // at 1 or more nothing is set
    EXPECT_EQ(Gains() - before, 66 + 14);
}

// ------------------------------------------------------------- object 327

TEST_F(FiguresStep, TheRestingFigureNoticesByClosenessOrSightAndSpeaksOnce) {
    struct Case {
        const char* what;
        double px, py;   // the player (the figure at 300, 300)
        double frame;
        // Phase 0 lets the frame fall by 0.25 a step, so 1 becomes 0.75. Phase 1 lets it rise by
        // 0.25, so 2.75 becomes 3, the frame at which the figure looks.
        int phase, dialogueFlag;
        const char* sprite;
        double frameAfter;
        bool speaks;
    };
    // The player at 340 is 40 px away, at 450 it is 150 px and at 520 it is 220 px. At 40 px the
    // figure notices even at frame 0; at 150 px it has to reach frame 3 first.
    const Case cases[] = {
        // Noticed by closeness, then seen in the same step: the first turn
        // raises the new sprite's frame from 0 to 0.15.
        {"close, x of the player past 192", 340, 300, 0, 0, 0, "sprite 579", 0.15, true},
        {"close but the flag is set: held, no dialogue", 340, 300, 0, 0, 1, "sprite 579", 0.15, false},
        {"far and resting below frame 3", 450, 300, 1, 0, 0, "sprite 578", 0.75, false},
        {"frame 2.75 rising: looks in the same step", 450, 300, 2.75, 1, 0, "sprite 579", 0, true},
        {"past 200 px at frame 3: not seen", 520, 300, 3, 1, 0, "sprite 578", 3, false},
    };
    for (const Case& c : cases) {
        Fresh(107, c.dialogueFlag);
        // The start value -1234 must be replaced by the figure's id when it speaks.
        Fresh(651, -1234);
        Self p = Player(c.px, c.py);
        SetInt(Var(p, 85), 1);
        Self f = Make(Next("rester"), 327, 300, 300, 578);
        SetReal(Var(f, vrt::kVarImageIndex), c.frame);
        SetInt(Var(f, 79), c.phase);
        Object327_Step(f, f);
        EXPECT_EQ(S(f, vrt::kVarSpriteIndex), c.sprite) << c.what;
        EXPECT_NEAR(N(f, vrt::kVarImageIndex), c.frameAfter, 1e-12) << c.what;
        // The change of sprite tells that the figure noticed the player. The same step clears the
        // player's slot 85, even when the dialogue flag keeps the box from opening.
        const bool noticed = std::string(c.sprite) == "sprite 579";
        EXPECT_EQ(N(p, 85), noticed ? 0 : 1) << c.what;
        EXPECT_EQ(Boxes(), c.speaks ? 1 : 0) << c.what;
        if (c.speaks) {
            EXPECT_EQ(G(107), "int 1") << c.what;
            EXPECT_EQ(G(651), "int " + std::to_string(f->GetId())) << c.what;  // its id
        }
        Clear({0, 68, 327});
    }
}

TEST_F(FiguresStep, TheNoticedFigureTurnsAfterThePlayerAndFreesThePushOnceTheBoxCloses) {
    Self level = Make(Next("level"), 1, 0, 0);
    // Slot 67 of object 1 starts at 0 so that the change to 1 after the talk can be seen.
    SetInt(Var(level, 67), 0);
    Player(300, 400);  // straight below, 100 px: seen
    // Sprite 579 puts the figure in the state after noticing, so this test needs neither the
    // closeness nor the frame 3 of the rows above.
    Self f = Make(Next("rester"), 327, 300, 300, 579);
    SetInt(Var(f, vrt::kVarDirection), 0);
    // One raise of 0.15 takes 5.9 past 6. The second step finds the frame above that limit and
    // leaves it, so the overshoot of 0.05 stays.
    SetReal(Var(f, vrt::kVarImageIndex), 5.9);
    SetInt(Var(f, vrt::kVarSpeed), 2);
    Make(Next("box"), 68, 0, 0);
    Object327_Step(f, f);
    // y grows downwards, so the player straight below lies at 270. From 0 the short way there is
    // 90 degrees backwards, and one turn of 10 gives -10, kept as 350.
    EXPECT_EQ(N(f, vrt::kVarDirection), 350);  // at most 10 degrees towards 270
    EXPECT_EQ(N(f, 30), 0);
    EXPECT_NEAR(N(f, vrt::kVarImageIndex), 6.05, 1e-12);
    EXPECT_EQ(N(f, vrt::kVarSpeed), 0);
    EXPECT_EQ(N(level, 67), 0);  // a text box is open
    CloseBoxes();
    Object327_Step(f, f);
    EXPECT_NEAR(N(f, vrt::kVarImageIndex), 6.05, 1e-12);  // 6 or more: no longer raised
    EXPECT_EQ(S(level, 67), "int 1");
}

// ------------------------------------------------------------- object 379

TEST_F(FiguresStep, TheStagedTalkOpensEachStageOnceTheBoxHasClosed) {
    Self p = Player(500, 500);
    Self watcher = Make(Next("watcher"), 380, 50, 50);
    SetInt(Var(watcher, 63), 0);
    Self hidden = Make(Next("hidden"), 381, 60, 60);
    SetInt(Var(hidden, vrt::kVarVisible), 0);
    Self flash = Make(Next("flash"), 69, 0, 0);
    SetInt(Var(flash, 210), 0);
    Fresh(19, 0);
    Self f = Make(Next("stager"), 379, 300, 300);
    // Slot 107 holds the stage that is next to open: at 1 the step opens stage 1 and leaves 2
    // behind.
    SetInt(Var(f, 107), 1);
    SetInt(Var(p, 85), 1);
    SetInt(Var(p, vrt::kVarImageIndex), 3);
    Object379_Step(f, f);  // stage 1 opens: the watcher starts, the player held
    EXPECT_EQ(N(f, 107), 2);
    EXPECT_EQ(N(watcher, 63), 1);
    EXPECT_EQ(N(p, 85), 0);
    EXPECT_EQ(N(p, vrt::kVarImageIndex), 0);
    EXPECT_EQ(Boxes(), 1);
    Object379_Step(f, f);  // the box is still open: stage 2 waits
    EXPECT_EQ(N(f, 107), 2);
    CloseBoxes();
    Object379_Step(f, f);  // stage 2 opens; every watcher at 2
    EXPECT_EQ(N(f, 107), 3);
    EXPECT_EQ(N(watcher, 63), 2);
    CloseBoxes();
    // Slot 107 cannot mark stage 3 as done, since it stays at 3. The presence of object 380 does:
    // once the watchers are destroyed, a further step has nothing to react to.
    Object379_Step(f, f);  // stage 3: the watchers go, the flash of 10, 381 shown
    EXPECT_EQ(world.CountInstances(380), 0);
    EXPECT_EQ(N(flash, 210), 10);
    EXPECT_EQ(N(hidden, vrt::kVarVisible), 1);
    EXPECT_EQ(N(f, 107), 3);  // stays until the button moves it on
    Object379_Step(f, f);     // no watcher left: nothing more in stage 3
    EXPECT_EQ(N(flash, 210), 10);
}

TEST_F(FiguresStep, TheIdleStageDrawsAFlashLengthOnceInAbout140Steps) {
    // round(random(140)) = 2 for draws from 1.5 to 2.5; the length is
    // floor(random(8)) + 2, passed to object 1 only above object 69's own.
    struct Case {
        const char* what;
        // Both are raw draws between 0 and 1 that the step scales: 1.5 / 140 becomes 1.5 out of
        // 140, and 7.5 / 8 becomes 7.5 out of 8, whose floor of 7 plus 2 is 9.
        double chance, length;
        bool withFlash;
        int flashNow;
        // This is slot 210 of the stager itself. 77 is the value set beforehand, so "int 77" means
        // that no length was drawn.
        const char* own;
        // A length of 9 beats the 3 of object 69 and passes; 2 does not and leaves the 0 of object
        // 1. Without object 69 there is nothing to beat, so 2 passes.
        int levelAfter;
    };
    const Case cases[] = {{"1.5 draws a length", 1.5 / 140, 7.5 / 8, true, 3, "int 9", 9},
                          {"2.49 draws too", 2.49 / 140, 0, true, 3, "int 2", 0},
                          {"2.5 does not", 2.5 / 140, 0, true, 3, "int 77", 0},
                          {"no object 69: every length passes", 2 / 140.0, 0, false, 0, "int 2", 2}};
    for (const Case& c : cases) {
        Fresh(19, 0);
        Self level = Make(Next("level"), 1, 0, 0);
        SetInt(Var(level, 210), 0);
        if (c.withFlash) {
            Self flash = Make(Next("flash"), 69, 0, 0);
            SetInt(Var(flash, 210), c.flashNow);
        }
        Self f = Make(Next("stager"), 379, 300, 300);
        SetInt(Var(f, 107), 4);
        SetInt(Var(f, 210), 77);
        // The order matters: the step draws the chance first and the length after it.
        world.QueueRandom({c.chance, c.length});
        Object379_Step(f, f);
        EXPECT_EQ(S(f, 210), c.own) << c.what;
        EXPECT_EQ(N(level, 210), c.levelAfter) << c.what;
        Clear({1, 69, 379});
    }
}

// ------------------------------------------------------- objects 389, 391

TEST_F(FiguresStep, TheWatchersSeeWithinAHundredPixelsAndTalkFirst) {
    struct Case {
        const char* what;
        bool player;
        double distance;
        // The phase in slot 63 doubles as the expected number of boxes: 1 means that the talk was
        // opened, 0 that it was not. The player's slot 85 is the opposite, cleared when the figure
        // sees.
        int phaseAfter;
        // Slot 51 runs the other way round: 0 when the player is seen, 1 when not.
        int sight;
    };
    // Here the limit itself still counts: exactly 100 px is seen, unlike the strict limits of 390
    // and 413.
    const Case cases[] = {{"exactly 100 px: seen", true, 100, 1, 0},
                          {"100.5 px: not seen", true, 100.5, 0, 1},
                          {"no player", false, 0, 0, 1}};
    for (int object : {389, 391}) {
        for (const Case& c : cases) {
            // The pointer stays null in the row without a player, which is why the accesses to it
            // below are guarded.
            Self p = c.player ? Player(300 + c.distance, 300) : nullptr;
            if (p != nullptr) SetInt(Var(p, 85), 1);
            Self f = Make(Next("watch"), object, 300, 300);
            SetInt(Var(f, 63), 0);
            (object == 389 ? Object389_Step : Object391_Step)(f, f);
            const std::string what = std::to_string(object) + ": " + c.what;
            EXPECT_EQ(N(f, 51), c.sight) << what;
            EXPECT_EQ(N(f, 63), c.phaseAfter) << what;
            EXPECT_EQ(Boxes(), c.phaseAfter) << what;
            if (p != nullptr) {
                EXPECT_EQ(N(p, 85), c.phaseAfter == 1 ? 0 : 1) << what;
            }
            Clear({0, 68, 389, 391});
        }
    }
}

TEST_F(FiguresStep, Object389FiresEveryThirdSeeingStepAfterItsTalk) {
    Self p = Player(300, 360);  // 60 px below
    Self f = Make(Next("gunner"), 389, 300, 300);
    SetInt(Var(f, 63), 1);  // the talk is over and its box closed
    // A shot sets the countdown back to 2, so the run of 2, 1, 0 and fire makes a period of three
    // steps.
    SetInt(Var(f, 61), 2);
    // 270 already points at the player below, so the directions expected further down contain no
    // turning.
    SetInt(Var(f, vrt::kVarDirection), 270);
    Fresh(70, 0);
    // Step 1 turns to phase 2 and counts 2 to 1, step 2 counts to 0, step 3 fires.
    Object389_Step(f, f);
    EXPECT_EQ(N(f, 63), 2);
    EXPECT_EQ(N(f, 61), 1);
    Object389_Step(f, f);
    EXPECT_EQ(world.CountInstances(8), 0);
    // The created instances take draws as well, so equal values are queued: whichever draw takes
    // which value, it gets the middle of its range.
    world.QueueRandom(std::vector<double>(16, 0.5));  // 2 of 4, 15 of 30, 1.5 of 3 (the creates draw too)
    Object389_Step(f, f);
    ASSERT_EQ(world.CountInstances(8), 1);
    ASSERT_EQ(world.CountInstances(35), 1);
    Self shot = All(Object<8>())[0];
    Self piece = All(Object<35>())[0];
    // The shot may stray from the aim by -2 plus a draw out of 4; the middle draw of 2 cancels the
    // offset.
    EXPECT_EQ(N(shot, vrt::kVarDirection), 270 - 2 + 2);
    EXPECT_EQ(N(shot, vrt::kVarImageAngle), 270);
    EXPECT_EQ(N(shot, vrt::kVarSpeed), 14);
    // The shot starts 16 px ahead of the figure, which along 270 is y 300 + 16.
    EXPECT_EQ(N(shot, vrt::kVarY), 316);
    EXPECT_EQ(S(piece, vrt::kVarSpriteIndex), "sprite 52");
    EXPECT_EQ(N(piece, vrt::kVarImageAngle), 270);
    // The piece leaves to the side: 270 - 110 plus 15, the middle of a draw out of 30, is 175.
    EXPECT_EQ(N(piece, vrt::kVarDirection), 270 - 90 - 20 + 15);
    // 1 plus the 1.5 drawn out of 3.
    EXPECT_EQ(N(piece, vrt::kVarSpeed), 2.5);
    EXPECT_EQ(N(f, 61), 2);
    EXPECT_EQ(G(70), "int 5");
    (void)p;
}

TEST_F(FiguresStep, Object391ReleasesThePlayerAndRunsTheSceneInTheWindow) {
    Self flash = Make(Next("flash"), 69, 0, 0);
    SetInt(Var(flash, 67), 0);
    SetInt(Var(flash, 210), 0);
    Self swing = Make(Next("swing"), 21, 600, 600);
    SetInt(Var(swing, vrt::kVarSolid), 1);
    // Two pieces are made, so the later count of 0 shows that the scene removes more than the
    // first one it finds.
    Make(Next("piece"), 23, 700, 700);
    Make(Next("piece"), 23, 710, 700);
    Self p = Player(350, 50);  // in the window, above y 64, 50 px from the figure
    Set(Var(p, vrt::kVarSpriteIndex), Sprite<1>());
    SetInt(Var(p, 85), 0);
    Self f = Make(Next("scene"), 391, 350, 100);
    // With phase 1 and no box in the world the talk counts as over, so this single step goes on to
    // phase 2 and straight into the scene.
    SetInt(Var(f, 63), 1);
    world.QueueRandom({0.5});  // the flash chance: round(50) is no 2
    Object391_Step(f, f);
    EXPECT_EQ(N(f, 63), 2);
    EXPECT_EQ(N(swing, vrt::kVarSolid), 0);
    // The scene in the same step: sprite 561, the pieces gone, 313 made,
    // then sprite 715 at frame 1 with the control flag cleared.
    EXPECT_EQ(world.CountInstances(23), 0);
    EXPECT_EQ(world.CountInstances(313), 1);
    EXPECT_EQ(S(p, vrt::kVarSpriteIndex), "sprite 715");
    EXPECT_EQ(N(p, vrt::kVarImageIndex), 1);
    EXPECT_EQ(N(p, 85), 0);
    EXPECT_EQ(N(p, vrt::kVarImageSpeed), 0.15);
    // This flash belongs to the scene, since the queued draw of 0.5 rules out the random one.
    EXPECT_EQ(N(flash, 210), 10);
}

}  // namespace
}  // namespace vgame_test
