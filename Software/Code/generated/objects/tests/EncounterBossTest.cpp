// The encounter boss (530): the action key and the pause without a target,
// the walk-in with the player held and its item dropped, the waves, the wait
// for the strike sequences, the fight's rise, volleys, reloads and hits, the
// last dialogue, the death burst, the corpse and the player handed back; the
// fight waiting on a sprite with too few frames.
#include "Objects361aWorld.h"

#include "vrt/BuiltinsMaths.h"

namespace vgame::handlers {
void Object530_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class EncounterBoss : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        ASSERT_TRUE(world.SetGlobal(18, "\"Q\""));
        Clear({0, 44, 68, 550, 29});
        // The held form and the corpse show sprites with frames enough for
        // the frames they are given (without one image_index reads 0).
        ItemsKeepTheirFrame();
        ASSERT_TRUE(world.SetObjectSprite(67, 1504));
        ASSERT_TRUE(world.DefineSprite(957, 16, 16, 20));
        ASSERT_TRUE(world.SetObjectSprite(426, 957));
        boss = Make(Name(), 530, 300, 300, 916);
        SetInt(Var(boss, 63), 0);
        SetInt(Var(boss, 61), 60);
        SetInt(Var(boss, vrt::kVarImageSpeed), 0);
    }
    void Step() { Object530_Step(boss, boss); }
    std::string Phase() { return Show(boss, 63); }
    // A player of `object` (0 or 67) with its variables 43, 99, 58, 49 and
    // frame set apart from each other.
    Self Player(double x, double y, int sprite = 15, int object = 0) {
        Self p = Make(Name(), object, x, y, sprite);
        SetInt(Var(p, 43), 0);
        SetInt(Var(p, 99), 4);
        SetInt(Var(p, 58), 6);
        SetInt(Var(p, 49), 7);
        SetInt(Var(p, vrt::kVarImageIndex), 2);
        return p;
    }
    // The fight at `sprite` and frame, aimed along 90 at a target to the
    // right (so the turn keeps 90), with ammunition.
    void Fighting(int sprite, double frame, int ammo = 60) {
        SetInt(Var(boss, 63), 4);
        world.SetVariable(NameOf(boss), 7, "sprite " + std::to_string(sprite));
        SetReal(Var(boss, vrt::kVarImageIndex), frame);
        SetReal(Var(boss, vrt::kVarImageAngle), 90.0);
        SetInt(Var(boss, 49), ammo);
        if (CountOf(44) == 0) Player(500, 300);
    }
    std::string Pose() { return Show(boss, vrt::kVarSpriteIndex); }
    double Frame() { return Var(boss, vrt::kVarImageIndex).ToReal(); }
    Self boss = nullptr;
};

TEST_F(EncounterBoss, TheActionKeyRunsTheRKeyWhateverThePhaseAndWithoutATarget) {
    // Object 311 stands in for the level control: its step is a recording
    // stub and its own R key empty, so only the boss's R key asks it to
    // restart (which it does only while object 44 has no instance).
    Self level = Make(Name(), 311, 0, 0);
    struct Case { const char* key; bool press; const char* restart; };
    for (const Case& c : {Case{"\"Q\"", false, "int 0"}, Case{"\"Q\"", true, "int 1"}, Case{"\"QZ\"", true, "int 1"}}) {
        SCOPED_TRACE(std::string(c.key) + (c.press ? " pressed" : ""));
        SetInt(Var(level, 67), 0);
        SetInt(Var(boss, 63), 5);
        ASSERT_TRUE(world.SetGlobal(18, c.key));
        if (c.press) world.Press('Q');
        world.Frames(2);  // the press is read in the frame after it is made
        EXPECT_EQ(Show(level, 67), c.restart);
        EXPECT_EQ(Phase(), "int 5");  // without a target no phase runs
    }
}

TEST_F(EncounterBoss, WithoutATargetItShowsTheIdleSpriteAndWaits) {
    SetInt(Var(boss, 63), 1);
    Set(Var(boss, vrt::kVarSpriteIndex), vgame::Sprite<958>());
    SetReal(Var(boss, vrt::kVarImageIndex), 3.5);
    SetReal(Var(boss, vrt::kVarImageAngle), 40.0);
    SetReal(Var(boss, vrt::kVarImageSpeed), 0.2);
    Step();
    EXPECT_EQ(Pose(), "sprite 916");
    EXPECT_EQ(Var(boss, vrt::kVarImageIndex).ToReal(), 0);
    EXPECT_EQ(Var(boss, vrt::kVarImageAngle).ToReal(), 0);
    EXPECT_EQ(Phase(), "int 1");
    EXPECT_EQ(CountOf(68), 0);
    EXPECT_DOUBLE_EQ(Var(boss, vrt::kVarImageSpeed).ToReal(), 0.2);  // frame step 4 not reached
    // With a target: the idle flag on sprite 916, the speed stopped on another.
    Player(600, 600);
    SetInt(Var(boss, 63), 9);
    Step();
    EXPECT_EQ(Show(boss, 87), "int 1");
    Set(Var(boss, vrt::kVarSpriteIndex), vgame::Sprite<958>());
    Step();
    EXPECT_EQ(Var(boss, vrt::kVarImageSpeed).ToReal(), 0);
}

TEST_F(EncounterBoss, TheWalkInStartsBelow476AndReadsTheFirstTarget) {
    struct Case { double first, second; bool starts; };
    for (const Case& c : {Case{476, 600, false}, Case{475, 600, true}, Case{600, 475, false}}) {
        SCOPED_TRACE(c.first);
        Clear({44, 29});
        Self a = Player(400, c.first, 1);  // bare-handed: nothing dropped
        Self b = Player(420, c.second, 1);
        Step();
        EXPECT_EQ(Phase(), "int 0");
        if (!c.starts) {
            EXPECT_EQ(CountOf(67), 0);
            EXPECT_DOUBLE_EQ(Y(a), c.first);
            continue;
        }
        // The swap and the first 2-pixel move in one step, on every player.
        Self na = InstanceOf(Var(a, 42)), nb = InstanceOf(Var(b, 42));
        ASSERT_NE(na, nullptr);
        ASSERT_NE(nb, nullptr);
        EXPECT_EQ(Show(na, vrt::kVarObjectIndex), "object 67");
        EXPECT_DOUBLE_EQ(Y(na), c.first - 2);
        EXPECT_DOUBLE_EQ(Y(nb), c.second - 2);
        EXPECT_DOUBLE_EQ(Var(na, vrt::kVarImageIndex).ToReal(), 2.2);
        EXPECT_DOUBLE_EQ(Var(na, 99).ToReal(), 4.3);
        EXPECT_EQ(CountOf(0), 0);
    }
}

TEST_F(EncounterBoss, TheLastMoveFrom241To239EndsTheWalkAndOpensTheDialogue) {
    Player(400, 241);
    Self leaf = Make(Name(), 31, 100, 100);
    Self post = Make(Name(), 173, 140, 100);
    for (Self s : {leaf, post}) {
        SetInt(Var(s, vrt::kVarSolid), 0);
        SetInt(Var(s, vrt::kVarImageAngle), 30);
    }
    Make(Name(), 550, 700, 700);
    Step();
    EXPECT_EQ(Phase(), "int 0");
    EXPECT_EQ(Show(leaf, vrt::kVarSolid), "int 0");
    EXPECT_DOUBLE_EQ(Y(All(Object<44>()).front()), 239);
    Step();
    EXPECT_EQ(Phase(), "int 2");
    EXPECT_EQ(CountOf(68), 1);
    for (Self s : {leaf, post}) {
        EXPECT_EQ(Show(s, vrt::kVarSolid), "int 1");
        EXPECT_EQ(Var(s, vrt::kVarImageAngle).ToReal(), 0);
    }
    EXPECT_DOUBLE_EQ(Y(All(Object<44>()).front()), 239);  // no move in that step
    EXPECT_EQ(CountOf(67), 1);                            // the box is up: no swap back
    // At exactly 240 the walk is over in the first step.
    Clear({44, 68});
    SetInt(Var(boss, 63), 0);
    Player(400, 240, 1);
    Step();
    EXPECT_EQ(Phase(), "int 2");
    EXPECT_DOUBLE_EQ(Y(All(Object<44>()).front()), 240);
}

TEST_F(EncounterBoss, ThePlayerDropsItsHeldItemUnlessItIsBareHanded) {
    ItemsKeepTheirFrame();
    struct Case { const ConstantRef& sprite; bool drops; double code; };
    for (const Case& c : {Case{Sprite<1>(), false, 0}, Case{Sprite<133>(), false, 0}, Case{Sprite<15>(), true, 3},
                          Case{Sprite<19>(), true, 4}}) {
        Clear({44, 29});
        Self p = Player(400, 400);
        Set(Var(p, vrt::kVarSpriteIndex), c.sprite);
        SCOPED_TRACE(Show(p, vrt::kVarSpriteIndex));
        ScriptedRandom draws(std::vector<double>(50, 0.75));
        Step();
        // (Sprite 133 is a strike: object 67's create ends it on every
        // player first, so it is bare-handed by the time of the test.)
        if (!c.drops) {
            EXPECT_EQ(Show(p, 87), "int 1");
        }
        const std::vector<Self> items = All(Object<29>());
        ASSERT_EQ(items.size(), c.drops ? 1u : 0u);
        EXPECT_EQ(HeldObject(p), c.drops ? "object 29" : "object 67");
        if (!c.drops) continue;
        Self d = items.front();
        EXPECT_EQ(Var(d, vrt::kVarImageIndex).ToReal(), c.code);
        EXPECT_EQ(Show(d, 49), "int 7");
        EXPECT_DOUBLE_EQ(Var(d, vrt::kVarDirection).ToReal(), 280);  // 250 + random(40)
        EXPECT_EQ(Var(d, vrt::kVarSpeed).ToReal(), 3);
    }
}

TEST_F(EncounterBoss, TheDropLiesEightPixelsAlongTheFacingPlusNinety) {
    ItemsKeepTheirFrame();
    struct Case { int facing; };
    for (const Case& c : {Case{0}, Case{30}}) {
        SCOPED_TRACE(c.facing);
        Clear({44, 29});
        Self p = Player(400, 400);
        SetInt(Var(p, 43), c.facing);
        ScriptedRandom draws(std::vector<double>(50, 0.5));
        Step();
        const std::vector<Self> items = All(Object<29>());
        ASSERT_EQ(items.size(), 1u);
        EXPECT_NEAR(X(items[0]), 400 + vrt::Builtin_lengthdir_x(8, c.facing + 90), 1e-9);
        EXPECT_NEAR(Y(items[0]), 400 + vrt::Builtin_lengthdir_y(8, c.facing + 90), 1e-9);
    }
}

TEST_F(EncounterBoss, EachWaveWakesTheFirstIdleCreatureOnly) {
    SetInt(Var(boss, 63), 2);
    SetInt(Var(boss, 61), 0);
    Self held = Player(400, 400, 15, 67);
    Self busy = Make(Name(), 550, 600, 600);
    Self first = Make(Name(), 550, 640, 600);
    Self second = Make(Name(), 550, 680, 600);
    SetInt(Var(busy, 63), 2);
    SetInt(Var(first, 63), 0);
    SetInt(Var(second, 63), 0);
    Step();
    EXPECT_EQ(Show(busy, 63), "int 2");
    EXPECT_EQ(Show(first, 63), "int 1");
    EXPECT_EQ(Show(second, 63), "int 0");
    EXPECT_EQ(Show(boss, 61), "int 100");
    EXPECT_EQ(HeldObject(held), "object 0");  // handed back while no box is up
    // The timer counts only while no text box exists; at 0 the next wave.
    SetInt(Var(boss, 61), 1);
    Make(Name(), 68, 0, 0);
    Step();
    EXPECT_EQ(Show(boss, 61), "int 1");
    Clear({68});
    Step();
    EXPECT_EQ(Show(boss, 61), "int 0");
    EXPECT_EQ(Show(second, 63), "int 0");
    Step();
    EXPECT_EQ(Show(second, 63), "int 1");
    EXPECT_EQ(Phase(), "int 2");
}

TEST_F(EncounterBoss, WithoutCreaturesTheWavesEndAtOnceEvenWithTheBoxUp) {
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    struct Case { int mask; int unlocks; };
    for (const Case& c : {Case{16, 1}, Case{15, 0}}) {
        SCOPED_TRACE(c.mask);
        Clear({44, 68, 549});
        Player(400, 400);
        Make(Name(), 68, 0, 0);
        Make(Name(), 549, 700, 100);  // holds phase 3
        Fresh(58, c.mask);
        SetInt(Var(boss, 63), 2);
        world.Trace().clear();
        Step();
        int unlocks = 0;
        for (const std::string& l : world.Trace()) unlocks += l == "achievement unlock ACH_CAT_FIGHT";
        EXPECT_EQ(unlocks, c.unlocks);
        EXPECT_EQ(Phase(), "int 3");
    }
}

TEST_F(EncounterBoss, TheSecondDialogueWaitsForTheFiveObjectsAndHoldsThePlayer) {
    for (int object : {562, 561, 549, 835, 834}) {
        SCOPED_TRACE(object);
        Clear({44, 68, object});
        Player(400, 400);
        SetInt(Var(boss, 63), 3);
        Make(Name(), object, 700, 100);
        Step();
        EXPECT_EQ(Phase(), "int 3");
        EXPECT_EQ(CountOf(68), 0);
        Clear({object});
    }
    Clear({44});
    ASSERT_TRUE(world.SetGlobal(58, "2"));
    Self p = Player(400, 400);
    SetReal(Var(p, vrt::kVarImageIndex), 1.5);
    Step();
    Self n = InstanceOf(Var(p, 42));  // read before the flush
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(Phase(), "int 4");
    EXPECT_EQ(CountOf(68), 1);
    EXPECT_EQ(Show(n, vrt::kVarObjectIndex), "object 67");  // nothing dropped
    EXPECT_EQ(Show(n, 85), "int 0");
    EXPECT_EQ(Show(n, 43), "int 0");
    EXPECT_EQ(Show(n, 99), "int 4");
    EXPECT_EQ(Show(n, vrt::kVarImageIndex), "real 1.5");
    EXPECT_EQ(Var(n, vrt::kVarDirection).ToReal(), 90);
    EXPECT_EQ(Show(n, 121), "int 90");
    EXPECT_EQ(Show(n, 72), "int 1");
    EXPECT_EQ(Show(n, 58), "int 6");  // the player's own, not global 58
    EXPECT_EQ(CountOf(29), 0);
    // Phase 4 waits on the box; once it is gone the player comes back
    // without variable 85 set.
    Step();
    EXPECT_EQ(CountOf(67), 1);
    Clear({68});
    Step();
    Self back = InstanceOf(Var(n, 42));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Show(back, vrt::kVarObjectIndex), "object 0");
    EXPECT_EQ(Show(back, 58), "int 6");
    EXPECT_EQ(Show(back, 99), "int 4");
    EXPECT_EQ(Show(back, 121), "int 90");
}

TEST_F(EncounterBoss, TheFightRisesAndLeavesTheRiseWithTheFirstAim) {
    Fighting(916, 0);
    Self rising = Make(Name(), 529, 320, 300);
    Self p = All(Object<44>()).front();
    SetInt(Var(p, 85), 3);
    Make(Name(), 68, 0, 0);
    Step();
    EXPECT_EQ(Pose(), "sprite 916");
    Clear({68});
    Step();
    EXPECT_EQ(Pose(), "sprite 910");
    EXPECT_DOUBLE_EQ(Frame(), 0.2);
    for (Self s : {boss, rising}) {
        EXPECT_EQ(Show(s, vrt::kVarVSpeed), "real -1.5");
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarFriction).ToReal(), 0.1);
    }
    EXPECT_EQ(Show(boss, 49), "int 60");
    EXPECT_EQ(Show(p, 85), "int 0");
    SetReal(Var(boss, vrt::kVarImageIndex), 9.0);
    SetReal(Var(boss, vrt::kVarImageAngle), 80.0);
    Step();
    EXPECT_EQ(Pose(), "sprite 911");
    EXPECT_DOUBLE_EQ(Frame(), 0.5);
    EXPECT_EQ(Show(boss, vrt::kVarSolid), "int 1");
    EXPECT_DOUBLE_EQ(Var(boss, 43).ToReal(), 90);  // the target to the right: 0 + 90
    EXPECT_DOUBLE_EQ(Var(boss, vrt::kVarImageAngle).ToReal(), 84);  // turned by at most 4
}

TEST_F(EncounterBoss, AShotLeavesTheMuzzleOfItsFrameAndTheCasingFollowsTheKick) {
    struct Case { int sprite; double frame; double muzzle, casing, casingTurn; };
    for (const Case& c : {Case{911, 0.5, -100, -85, -160}, Case{911, 2.5, -80, -95, -20}, Case{961, 0.5, -80, -85, -160}}) {
        SCOPED_TRACE(std::to_string(c.sprite) + " at " + std::to_string(c.frame + 0.5));
        Clear({25, 35});
        Fighting(c.sprite, c.frame, 5);
        const long shots = Played(33);
        ScriptedRandom draws(std::vector<double>(50, 0.75));
        Step();
        EXPECT_EQ(Show(boss, 49), "int 4");
        EXPECT_EQ(Played(33) - shots, 1);
        const std::vector<Self> shot = All(Object<25>()), casing = All(Object<35>());
        ASSERT_EQ(shot.size(), 1u);
        ASSERT_EQ(casing.size(), 1u);
        EXPECT_NEAR(X(shot[0]), 300 + vrt::Builtin_lengthdir_x(32, 90 + c.muzzle), 1e-9);
        EXPECT_NEAR(Y(shot[0]), 300 + vrt::Builtin_lengthdir_y(32, 90 + c.muzzle), 1e-9);
        EXPECT_DOUBLE_EQ(Var(shot[0], vrt::kVarDirection).ToReal(), 0);
        EXPECT_DOUBLE_EQ(Var(shot[0], vrt::kVarImageAngle).ToReal(), 0);
        EXPECT_EQ(Var(shot[0], vrt::kVarSpeed).ToReal(), 12);
        // The kick of random(6) - 3 = 1.5 comes after the shot, before the casing.
        EXPECT_DOUBLE_EQ(Var(boss, vrt::kVarImageAngle).ToReal(), 91.5);
        EXPECT_NEAR(X(casing[0]), 300 + vrt::Builtin_lengthdir_x(24, 91.5 + c.casing), 1e-9);
        EXPECT_NEAR(Y(casing[0]), 300 + vrt::Builtin_lengthdir_y(24, 91.5 + c.casing), 1e-9);
        EXPECT_DOUBLE_EQ(Var(casing[0], vrt::kVarDirection).ToReal(), std::fmod(91.5 + c.casingTurn + 30 + 360, 360));
        EXPECT_DOUBLE_EQ(Var(casing[0], vrt::kVarSpeed).ToReal(), 4.25);
    }
}

TEST_F(EncounterBoss, OutOfAmmunitionTheFiringFrameTurnsToTheReload) {
    struct Case { int sprite; double frame; const char* reload; };
    for (const Case& c : {Case{911, 0.5, "sprite 918"}, Case{911, 2.5, "sprite 918"}, Case{961, 0.5, "sprite 960"},
                          Case{961, 2.5, "sprite 961"}}) {
        SCOPED_TRACE(std::to_string(c.sprite) + " at " + std::to_string(c.frame + 0.5));
        Fighting(c.sprite, c.frame, 0);
        SetInt(Var(boss, vrt::kVarSolid), 1);
        const long shots = Played(33);
        Step();
        EXPECT_EQ(Played(33), shots);
        EXPECT_EQ(Pose(), c.reload);
        if (std::string(c.reload) != "sprite " + std::to_string(c.sprite)) {
            EXPECT_DOUBLE_EQ(Frame(), 0.15);  // the reload's block follows: its first count in this step
            EXPECT_EQ(Show(boss, vrt::kVarSolid), "int 0");
        } else {
            EXPECT_DOUBLE_EQ(Frame(), 3);  // frame 3 of the second volley fires nothing
        }
    }
}

TEST_F(EncounterBoss, AReloadThrowsItsPiecesOnceEachAndRefills) {
    struct Case { int sprite; int pieces; const char* volley; const char* ammo; };
    for (const Case& c : {Case{918, 1, "sprite 911", "int 40"}, Case{960, 2, "sprite 961", "int 20"}}) {
        SCOPED_TRACE(c.sprite);
        Clear({569});
        Fighting(c.sprite, 0, 0);
        int steps = 0;
        while (Pose() == "sprite " + std::to_string(c.sprite) && steps < 200) {
            Step();
            ++steps;
        }
        EXPECT_EQ(CountOf(569), c.pieces);
        EXPECT_EQ(Pose(), c.volley);
        EXPECT_EQ(Show(boss, 49), c.ammo);
        EXPECT_EQ(Show(boss, vrt::kVarSolid), "int 1");
        EXPECT_EQ(Frame(), 0);  // the volley's block comes first: it starts in the next step
    }
}

TEST_F(EncounterBoss, AReloadPieceLeavesAtItsOffsetAngle) {
    Fighting(918, 0.9, 0);  // the next step lies in (1, 1.15)
    ScriptedRandom draws(std::vector<double>(50, 0.5));
    Step();
    const std::vector<Self> pieces = All(Object<569>());
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(X(pieces[0]), 300 + vrt::Builtin_lengthdir_x(24, 90 + 75), 1e-9);
    EXPECT_NEAR(Y(pieces[0]), 300 + vrt::Builtin_lengthdir_y(24, 90 + 75), 1e-9);
    EXPECT_DOUBLE_EQ(Var(pieces[0], vrt::kVarDirection).ToReal(), 90 - 20 + 20);
    EXPECT_DOUBLE_EQ(Var(pieces[0], vrt::kVarSpeed).ToReal(), 1.5);
}

TEST_F(EncounterBoss, TheHitsHoldTheAngleAndTheSecondEndsTheFight) {
    Fighting(958, 7.9);
    Step();
    EXPECT_EQ(Var(boss, vrt::kVarImageAngle).ToReal(), 0);
    EXPECT_EQ(Pose(), "sprite 958");
    Step();
    EXPECT_EQ(Pose(), "sprite 961");
    EXPECT_EQ(Show(boss, vrt::kVarSolid), "int 1");
    EXPECT_EQ(Frame(), 0);
    // The second hit's end runs the last dialogue in the same step.
    Clear({44});
    Self p = Player(500, 300);
    Fighting(959, 8);
    Step();
    EXPECT_EQ(HeldObject(p), "object 67");  // read before the flush
    EXPECT_EQ(Phase(), "int 6");
    EXPECT_EQ(Show(boss, vrt::kVarSolid), "int 0");
    EXPECT_EQ(CountOf(68), 1);
    EXPECT_EQ(Pose(), "sprite 959");  // phase 6 waits on the box
}

TEST_F(EncounterBoss, TheDeathBurstsOnceAtTwelveAndEndsInThe97thStep) {
    Player(500, 300);
    SetInt(Var(boss, 63), 6);
    Make(Name(), 68, 0, 0);
    Step();
    EXPECT_EQ(Phase(), "int 6");
    Clear({68});
    ScriptedRandom draws(std::vector<double>(2000, 0.75));
    int burstAt = 0, endAt = 0;
    for (int step = 1; step <= 200 && endAt == 0; ++step) {
        const long bursts = Played(24);
        Step();
        if (step == 1) {
            EXPECT_EQ(Pose(), "sprite 957");
            EXPECT_DOUBLE_EQ(Frame(), 0.2);
            EXPECT_EQ(Phase(), "int 7");
        }
        if (Played(24) != bursts) {
            EXPECT_EQ(burstAt, 0) << "a second burst";
            burstAt = step;
            EXPECT_EQ(CountOf(15), 8 + 5);  // group 2: 4.25 > 0, 1, 2, 3, 4
            EXPECT_EQ(CountOf(13), 4);
            EXPECT_EQ(HeldObject(boss), "object 25");
            EXPECT_EQ(G(70), "int 10");
            EXPECT_EQ(Show(All(Object<44>()).front(), 88), "int 100");
            int grey = 0;
            for (Self e : All(Object<15>())) grey += Show(e, vrt::kVarSpriteIndex) == "sprite 90";
            EXPECT_EQ(grey, 8);
            EXPECT_EQ(CountOf(182), 0);  // the burst's own shot delays object 182
            Clear({25});
        }
        if (CountOf(530) == 0) endAt = step;
    }
    EXPECT_EQ(burstAt, 61);
    EXPECT_EQ(endAt, 97);
    EXPECT_EQ(CountOf(182), 1);  // made once, in the step after the shot was gone
}

TEST_F(EncounterBoss, TheBurstsFirstPieceIsPlacedYFirstAndFliesAwayFromTheLeft) {
    Player(500, 300);
    SetInt(Var(boss, 63), 7);
    Set(Var(boss, vrt::kVarSpriteIndex), vgame::Sprite<957>());
    SetReal(Var(boss, vrt::kVarImageIndex), 11.9);
    // y's offset, x's, the piece's own create (one draw), its scale, its speed.
    std::vector<double> draws = {0.1, 0.9};
    draws.resize(300, 0.5);
    ScriptedRandom queued(draws);
    Step();
    const std::vector<Self> pieces = All(Object<15>());
    ASSERT_FALSE(pieces.empty());
    Self e = pieces.front();
    const double x = 300 - 3 + 0.9 * 6, y = 300 - 3 + 0.1 * 6;
    EXPECT_DOUBLE_EQ(X(e), x);
    EXPECT_DOUBLE_EQ(Y(e), y);
    EXPECT_DOUBLE_EQ(Var(e, vrt::kVarImageXScale).ToReal(), 0.9);
    EXPECT_DOUBLE_EQ(Var(e, vrt::kVarImageYScale).ToReal(), 0.9);
    const double away = vrt::Builtin_point_direction(300 - 32, 300, x, y);
    EXPECT_DOUBLE_EQ(Var(e, vrt::kVarImageAngle).ToReal(), away);
    EXPECT_DOUBLE_EQ(Var(e, vrt::kVarDirection).ToReal(), away);
    EXPECT_DOUBLE_EQ(Var(e, vrt::kVarSpeed).ToReal(), 4);
}

TEST_F(EncounterBoss, TheEndLeavesTheCorpseAndHandsThePlayerBack) {
    struct Case { bool pieceThere; int pieces; };
    for (const Case& c : {Case{false, 1}, Case{true, 1}}) {
        SCOPED_TRACE(c.pieceThere);
        Clear({44, 581, 426, 530});
        boss = Make(Name(), 530, 300, 300, 957);
        SetInt(Var(boss, 63), 7);
        SetReal(Var(boss, vrt::kVarImageIndex), 19.0000001);
        SetReal(Var(boss, vrt::kVarImageAngle), 12.0);
        Self held = Player(500, 300, 15, 67);
        if (c.pieceThere) Make(Name(), 581, 10, 10);
        Step();
        EXPECT_EQ(HeldObject(held), "object 0");  // read before the flush
        EXPECT_EQ(CountOf(581), c.pieces);
        if (!c.pieceThere) {
            Self piece = All(Object<581>()).front();
            EXPECT_DOUBLE_EQ(X(piece), 288);
            EXPECT_DOUBLE_EQ(Var(piece, vrt::kVarFriction).ToReal(), 0.1);
            EXPECT_EQ(Var(piece, vrt::kVarDirection).ToReal(), 170);
        }
        const std::vector<Self> corpse = All(Object<426>());
        ASSERT_EQ(corpse.size(), 1u);
        EXPECT_EQ(Show(corpse[0], vrt::kVarSpriteIndex), "sprite 957");
        EXPECT_DOUBLE_EQ(Var(corpse[0], vrt::kVarImageIndex).ToReal(), 19.0000001);
        EXPECT_DOUBLE_EQ(Var(corpse[0], vrt::kVarImageAngle).ToReal(), 12);
        EXPECT_EQ(Var(corpse[0], vrt::kVarImageSpeed).ToReal(), 0);
        EXPECT_EQ(CountOf(530), 0);
    }
}

// With the instance pool full nothing the boss throws out is made, yet each
// piece draws as in play: the shot's kick and the casing's direction and
// speed; a reload piece's direction and speed; the death burst's 69 draws
// (8 pieces of 4, 4 passes of 4 with 5 bound draws at 0.5, 4 of 4).
TEST_F(EncounterBoss, AtTheInstanceLimitThePiecesThrownOutStillDraw) {
    struct Case { const char* what; int sprite; double frame; int ammo; int phase; int draws; };
    const Case cases[] = {
        {"a shot", 911, 0.5, 5, 4, 3},
        {"a reload piece", 918, 0.9, 0, 4, 2},
        {"the death burst", 957, 11.9, 0, 7, 69},
    };
    Player(500, 300);
    ASSERT_GT(world.FillInstancePool(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fighting(c.sprite, c.frame, c.ammo);
        SetInt(Var(boss, 63), c.phase);
        ScriptedRandom draws(std::vector<double>(100, 0.5));
        Step();
        EXPECT_EQ(draws.Taken(), c.draws);
    }
    Clear({2});
    EXPECT_EQ(CountOf(25) + CountOf(35) + CountOf(569) + CountOf(15) + CountOf(13), 0);
}

// The drop at the limit: the item is not made, yet its direction is drawn:
// one draw more than for a bare-handed player, who drops nothing.
TEST_F(EncounterBoss, AtTheInstanceLimitTheDropStillDrawsItsDirection) {
    int taken[2] = {};
    for (int holds : {0, 1}) {
        Clear({44, 2});
        Player(400, 400, holds == 1 ? 15 : 1);
        SetInt(Var(boss, 63), 0);
        SetInt(Var(boss, 61), 60);
        ASSERT_GT(world.FillInstancePool(), 0);
        ScriptedRandom draws(std::vector<double>(50, 0.5));
        Step();
        taken[holds] = draws.Taken();
    }
    EXPECT_EQ(taken[1], taken[0] + 1);
    Clear({2});
    EXPECT_EQ(CountOf(29), 0);
}

TEST_F(EncounterBoss, TheRiseWaitsOnASpriteWithTooFewFrames) {
    // The runtime wraps the frame at the sprite's count after every step: a
    // rise sprite of fewer than 10 frames never lets the counter reach 9.
    struct Case { int frames; const char* after; };
    for (const Case& c : {Case{1, "sprite 910"}, Case{9, "sprite 910"}, Case{10, "sprite 911"}}) {
        SCOPED_TRACE(c.frames);
        ASSERT_TRUE(world.DefineSprite(910, 16, 16, c.frames));
        Clear({44, 530, 68});
        boss = Make(Name(), 530, 300, 600, 916);
        Player(600, 600);
        SetInt(Var(boss, 63), 4);
        world.Frames(60);  // 911 is reached in the 46th; its first shot is far from the target
        EXPECT_EQ(Pose(), c.after);
    }
}

}  // namespace
}  // namespace vgame_test
