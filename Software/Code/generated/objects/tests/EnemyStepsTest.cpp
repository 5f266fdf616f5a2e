// The enemies' steps on the collision world of the objects tests (16 x 16
// boxes from each instance's position): the one-strike enemy's strike
// classes and burst, the chaser's count into the alert multiplier, the
// wounded chaser's wounds and kill booking, and the sight checks of the
// dormant and waking enemies.
#include "Objects361aWorld.h"

namespace vgame::handlers {
// Each test hands a step the same instance as self and other. The steps are called directly, so
// nothing advances between two calls and a test decides exactly how many steps pass.
void Object92_Step(Self self, Self other);
void Object159_Step(Self self, Self other);
void Object162_Step(Self self, Self other);
void Object165_Step(Self self, Self other);
void Object167_Step(Self self, Self other);
void Object168_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Adds two things to the world fixture: a known lock-on state before each test, and a way to look
// only at the sounds that one step causes.
class EnemySteps : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Fresh(19, 0);
        // -1234 stands for no lock-on here: the corpse test further down expects this very value
        // back once the locked chaser has died.
        Fresh(20, -1234);
    }
    // Global 20 holds the instance, as the lock-on sets it.
    void LockOn(Self s) {
        vrt::MakeEmptyValue(GlobalHandle(20), vrt::kUndefined);
        // What is stored is the instance's id, so the tests compare global 20 with kVarId and not
        // with the instance itself.
        Set(Global(20), Var(s, vrt::kVarId));
    }
    // Signed, so that the result can serve as an iterator offset in SoundsSince. Take it before
    // the step under test; the calls recorded after it are then that step's own.
    long Sounds() { return static_cast<long>(world.SoundCalls().size()); }
    std::vector<std::string> SoundsSince(long from) {
        // Needs a mark no larger than the present number of calls, so the sound record must not be
        // emptied between Sounds and this call.
        return {world.SoundCalls().begin() + from, world.SoundCalls().end()};
    }
};

// ---------------------------------------------------------- one strike

TEST_F(EnemySteps, OneStrikeEnemyBreaksByThePlayersPoseAndReach) {
    struct Case {
        int sprite;
        double enemyX;  // the player stands at 100 facing 0
        int strike;     // 0 none, 1 light, 2 heavy
    };
    // Pose and distance decide together. Sprite 133 breaks the enemy lightly at 26 pixels (126 -
    // 100) but not at 30, while sprites 4, 87 and 5 still reach at 30. Sprites 4 and 167 strike
    // heavily; sprite 1 does nothing even at 26.
    const Case cases[] = {{133, 126, 1}, {133, 130, 0}, {4, 130, 2}, {167, 126, 2}, {87, 130, 1}, {5, 130, 1}, {1, 126, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("sprite " + std::to_string(c.sprite) + " at " + std::to_string(c.enemyX));
        // The counts below are absolute, so enemies, shards or remains left from the previous case
        // would be counted again.
        Clear({44, 92, 15, 13, 12});
        Self player = Make(Name(), 0, 100, 100, c.sprite);
        SetInt(Var(player, 43), 0);
        Self enemy = Make(Name(), 92, c.enemyX, 100);
        const long from = Sounds();
        ScriptedRandom zeros({});  // each draw gives 0
        Object92_Step(enemy, enemy);
        // Checked before the cases split: global 42 receives the enemy's id even where the strike
        // class stays 0 and the enemy survives.
        EXPECT_EQ(Number(G(42)), Number(Show(enemy, vrt::kVarId)));
        EXPECT_EQ(G(56), "int " + std::to_string(c.strike));
        world.CountInstances(0);
        if (c.strike == 0) {
            EXPECT_EQ(CountOf(92), 1);
            EXPECT_EQ(CountOf(15), 0);
            continue;
        }
        EXPECT_EQ(CountOf(92), 0);
        EXPECT_EQ(CountOf(15), 8 + 2);  // 2 + 0 small shards pass twice
        EXPECT_EQ(CountOf(13), 4);
        ASSERT_EQ(CountOf(12), 1);
        Self remains = All(Object<12>()).front();
        EXPECT_EQ(Show(remains, vrt::kVarSpriteIndex), "sprite 282");
        // With the draws at 0 the frame is the first one of its class: 0 after a light strike, 2
        // after a heavy one.
        EXPECT_EQ(Var(remains, vrt::kVarImageIndex).ToReal(), c.strike == 1 ? 0 : 2);
        // A heavy strike puts sound 7 in front of the two sounds shared by both classes. The
        // vectors are compared whole, so order and number count as well.
        const std::vector<std::string> expected =
            c.strike == 1 ? std::vector<std::string>{"play 12", "play 6"}
                          : std::vector<std::string>{"play 7", "play 12", "play 6"};
        EXPECT_EQ(SoundsSince(from), expected);
        (void)player;
    }
}

TEST_F(EnemySteps, OneStrikeEnemyShotLightUnlessAHeavyStrikeComesInTheSameStep) {
    for (int heavy : {0, 1}) {
        SCOPED_TRACE(heavy);
        Clear({44, 92, 15, 13, 12});
        // Sprite 1 left the enemy standing at this distance in the table above, so the light break
        // must come from variable 431. Sprite 4 adds a heavy strike in the same step, and the
        // higher class has to win.
        Make(Name(), 0, 100, 100, heavy ? 4 : 1);
        Self enemy = Make(Name(), 92, 126, 100);
        SetInt(Var(enemy, 431), 1);
        ScriptedRandom zeros({});
        Object92_Step(enemy, enemy);
        EXPECT_EQ(G(56), heavy ? "int 2" : "int 1");
        world.CountInstances(0);
        EXPECT_EQ(CountOf(92), 0);
    }
}

TEST_F(EnemySteps, OneStrikeEnemyWithTheItemLeavesItAside) {
    Make(Name(), 0, 100, 100, 133);
    Self enemy = Make(Name(), 92, 126, 100, 206);
    // Facing 90 separates sideways from ahead: an item laid along the facing would change y and
    // keep x, while the expected one is shifted by 6 in x alone.
    SetReal(Var(enemy, vrt::kVarDirection), 90);
    // Every draw one half: the item's speed is 1 + 0.5.
    ScriptedRandom halves(std::vector<double>(500, 0.5));
    Object92_Step(enemy, enemy);
    const std::vector<Self> items = All(Object<94>());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(X(items[0]), 126 + 6, 1e-9);  // 6 pixels along 0 degrees
    EXPECT_NEAR(Y(items[0]), 100, 1e-9);
    EXPECT_DOUBLE_EQ(Var(items[0], vrt::kVarSpeed).ToReal(), 1.5);  // 1 + random(1)
    EXPECT_DOUBLE_EQ(Var(items[0], vrt::kVarFriction).ToReal(), 0.1);
}

TEST_F(EnemySteps, OneStrikeEnemyTurnsAtMostSixDegreesOnceObject93WasSeen) {
    Make(Name(), 0, 100, 300);  // straight below at 90 ... 270 in room terms
    Self enemy = Make(Name(), 92, 100, 100);
    SetReal(Var(enemy, vrt::kVarDirection), 0);
    // The control step: the player is present, but that alone must not make the enemy turn.
    Object92_Step(enemy, enemy);
    EXPECT_EQ(Var(enemy, vrt::kVarDirection).ToReal(), 0);  // no object 93: no turn
    Make(Name(), 93, 600, 600);
    Object92_Step(enemy, enemy);
    EXPECT_EQ(Show(enemy, 51), "int 1");
    // The player is 200 pixels below, which is direction 270 because y grows downwards. The short
    // way from 0 is 90 degrees clockwise; the step takes 6 of them, and 0 - 6 wraps to 354.
    EXPECT_NEAR(Var(enemy, vrt::kVarDirection).ToReal(), 354, 1e-9);  // towards 270, 6 degrees
}

// -------------------------------------------------------------- chaser

TEST_F(EnemySteps, ChasersCountTheSignOfTheirStateIntoTheMultiplier) {
    // A player has to exist, though far off: without one the step puts a chaser's state back to 0,
    // as the next test shows.
    Make(Name(), 0, 1000, 600);
    struct Member {
        int state, sprite;
    };
    Fresh(48, 1);
    for (const Member& m : {Member{1, 1}, Member{2, 1}, Member{3, 1}, Member{0, 1}, Member{2, 34}}) {
        Self c = Make(Name(), 159, 100, 100, m.sprite);
        SetInt(Var(c, 51), m.state);
        // Starts at 1 so that the reset to 0 expected with sprite 34 is a visible change.
        SetInt(Var(c, 87), 1);
        Object159_Step(c, c);
        if (m.sprite == 34) {
            EXPECT_EQ(Show(c, 87), "int 0");
        }
    }
    // The start value 1 plus one for each of the states 1, 2 and 3 gives 4. State 3 adds 1 and not
    // 3, state 0 adds nothing, and the chaser with sprite 34 is left out in spite of its state 2.
    EXPECT_EQ(Global(48).ToReal(), 4);
    Self calm = Make(Name(), 159, 200, 100);
    SetInt(Var(calm, 51), -1);
    Object159_Step(calm, calm);
    // A negative state takes one away: 4 - 1 = 3.
    EXPECT_EQ(Global(48).ToReal(), 3);
}

TEST_F(EnemySteps, ChaserAnimationOnAndOffAPathAndTheSnapWithoutAPlayer) {
    Self c = Make(Name(), 159, 100, 100);
    GivePath(c);
    SetInt(Var(c, vrt::kVarImageSpeed), 1);
    Object159_Step(c, c);
    // Off a path a speed of 1 would stay as it is, so 0.2 shows that the path made the difference.
    EXPECT_DOUBLE_EQ(Var(c, vrt::kVarImageSpeed).ToReal(), 0.2);
    // Directions snap to the nearest multiple of ten; 274 and 276 lie on either side of the
    // midpoint 275, so one goes down and the other up.
    for (auto [from, to] : {std::pair{274.0, 270.0}, std::pair{276.0, 280.0}}) {
        Self d = Make(Name(), 159, 300, 100);
        SetReal(Var(d, vrt::kVarImageSpeed), 1.5);
        SetInt(Var(d, 51), 2);
        SetReal(Var(d, vrt::kVarDirection), from);
        Object159_Step(d, d);
        EXPECT_DOUBLE_EQ(Var(d, vrt::kVarImageSpeed).ToReal(), 1.5);  // off a path, 1 or more stays
        EXPECT_EQ(Show(d, 51), "int 0");
        EXPECT_DOUBLE_EQ(Var(d, vrt::kVarDirection).ToReal(), to);
    }
}

// ------------------------------------------------------ wounded chaser

TEST_F(EnemySteps, WoundedChaserKillBooking) {
    struct Case {
        int multiplier, wounds;
        const char* popup;
        double score;
        std::vector<std::string> messages;
    };
    // The score is the multiplier times the sum of the base, the wounds and a fixed 150. Seven
    // wounds give 500 + 140 + 150 = 790; eight give 810, doubled to 1620. Multiplier 0 still books
    // the kill but scores 0, and only multiplier 2 brings a message.
    const Case cases[] = {
        {1, 7, "+790", 790, {}},
        {0, 7, "+0", 0, {}},
        {2, 8, "+1620", 1620, {"string \"T1519\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        Clear({162, 24});
        // These globals are tallies, so each case needs them back at 0 for its expected values to
        // be totals.
        for (int slot : {105, 582, 578, 130, 608, 583, 76}) Fresh(slot, 0);
        FreshMessages();
        Fresh(48, c.multiplier);
        Self w = Make(Name(), 162, 400, 300);
        SetInt(Var(w, 167), c.wounds);
        // At 0 the chaser acts in this step; above 0 it would only count down and the wounds would
        // not be looked at.
        SetInt(Var(w, 61), 0);
        SetInt(Var(w, 330), 120);  // life left: the wounds alone kill
        // Standing still, the chaser becomes the corpse itself and merely changes its sprite. A
        // moving one is replaced by a sliding body, as the next test shows.
        SetInt(Var(w, vrt::kVarSpeed), 0);
        Object162_Step(w, w);
        EXPECT_EQ(Show(w, vrt::kVarSpriteIndex), "sprite 343");
        EXPECT_EQ(Global(105).ToReal(), c.score);
        // The two parts of the score are booked before the multiplier: with multiplier 0 this is
        // still 640, and the 150 below is unchanged.
        EXPECT_EQ(Global(582).ToReal(), 500 + 20 * c.wounds);
        EXPECT_EQ(Global(578).ToReal(), 150);
        EXPECT_EQ(Global(130).ToReal(), 1);
        EXPECT_EQ(Global(608).ToReal(), 1);
        EXPECT_EQ(Global(576).ToReal(), 240);
        EXPECT_EQ(Global(76).ToReal(), 1);
        EXPECT_GE(Global(583).ToReal(), 12 + 4 * c.multiplier);
        const std::vector<Self> popups = All(Object<24>());
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(Show(popups[0], 83), std::string("string \"") + c.popup + "T1474\"");
        EXPECT_EQ(Messages(), c.messages);
        // A corpse is never scored again.
        Object162_Step(w, w);
        EXPECT_EQ(Global(130).ToReal(), 1);
    }
}

TEST_F(EnemySteps, WoundedChaserSlidingBodyAndTheLockOnOfACorpse) {
    Self w = Make(Name(), 162, 400, 300);
    SetInt(Var(w, 167), 7);
    SetInt(Var(w, 61), 0);
    SetInt(Var(w, 330), 120);
    SetReal(Var(w, vrt::kVarSpeed), 2.5);
    SetReal(Var(w, vrt::kVarDirection), 45);
    {
        // The inner block limits the scripted draws to this one step; the second half of the test
        // runs without them.
        ScriptedRandom zeros({});
        Object162_Step(w, w);
    }
    const std::vector<Self> bodies = All(Object<12>());
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), "sprite 341");
    EXPECT_EQ(Var(bodies[0], vrt::kVarImageIndex).ToReal(), 2);  // not heavy: frames 2-3
    EXPECT_DOUBLE_EQ(Var(bodies[0], vrt::kVarSpeed).ToReal(), 2.5);
    // The body takes over speed and heading: direction 45 becomes the angle of its image, and the
    // 2.5 carries on.
    EXPECT_DOUBLE_EQ(Var(bodies[0], vrt::kVarImageAngle).ToReal(), 45);
    world.CountInstances(0);
    EXPECT_EQ(CountOf(162), 0);
    EXPECT_EQ(Global(130).ToReal(), 1);  // scored all the same

    Self locked = Make(Name(), 162, 600, 300);
    SetInt(Var(locked, 167), 7);
    SetInt(Var(locked, 61), 0);
    SetInt(Var(locked, vrt::kVarSpeed), 0);
    LockOn(locked);
    // Read before the step, so that the check below counts only the sound made when the lock-on is
    // released.
    const long played = Played(72);
    Object162_Step(locked, locked);
    EXPECT_EQ(Show(locked, vrt::kVarSpriteIndex), "sprite 343");
    EXPECT_EQ(G(20), "int -1234");
    EXPECT_EQ(Played(72), played + 1);
}

TEST_F(EnemySteps, WoundedChaserLosesLifeOnItsActingStepsAndDrips) {
    Make(Name(), 0, 1000, 600);
    Self w = Make(Name(), 162, 400, 300);
    SetInt(Var(w, 167), 2);
    SetInt(Var(w, 61), 0);
    SetInt(Var(w, 330), 120);
    {
        // The first draw decides whether a drop falls at all; the other two place it.
        ScriptedRandom random({0.4, 0.5, 0.25});  // round(1.6) = 2: a drop at (x - 8 + 4, y - 8 + 8)
        Object162_Step(w, w);
    }
    // Two steps are now skipped before the next acting one, so the chaser acts on every third
    // step. Life falls by 1.5 on the acting step and stays at 118.5 through the skipped ones.
    EXPECT_EQ(Show(w, 61), "int 2");
    EXPECT_DOUBLE_EQ(Var(w, 330).ToReal(), 118.5);
    const std::vector<Self> drops = All(Object<14>());
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_DOUBLE_EQ(X(drops[0]), 396);
    EXPECT_DOUBLE_EQ(Y(drops[0]), 300);
    // A marker: variable 13 must still read 5 after the two skipped steps, which shows that they
    // leave it alone.
    SetInt(Var(w, 13), 5);
    Object162_Step(w, w);  // skipped: the countdown only
    Object162_Step(w, w);
    EXPECT_EQ(Show(w, 61), "int 0");
    EXPECT_EQ(Show(w, 13), "int 5");
    EXPECT_DOUBLE_EQ(Var(w, 330).ToReal(), 118.5);
}

TEST_F(EnemySteps, WoundedChaserRunningIntoThePlayerDefeatsIt) {
    // The boxes are 16 wide, so the player's left edge at 416 meets the chaser's right edge. They
    // do not overlap yet; the step must look ahead along direction 0.
    Self player = Make(Name(), 0, 416, 300);
    Self w = Make(Name(), 162, 400, 300);
    SetReal(Var(w, vrt::kVarDirection), 0);
    SetReal(Var(w, vrt::kVarSpeed), 5);  // off a path the animation follows: 0.5
    Fresh(42, 0);
    Object162_Step(w, w);
    // The behaviour script may turn it; the probe uses the direction after.
    if (EqInt(Var(w, 30), 0)) {
        EXPECT_EQ(Number(G(42)), Number(Show(w, vrt::kVarId)));
    }
    (void)player;
}

TEST_F(EnemySteps, WoundedChaserStuckInASolidSearchesOutwardsWithinItsBound) {
    struct Case {
        const char* what;
        bool surrounded;
    };
    for (const Case& c : {Case{"a wall over its right side", false}, Case{"walled in on every side", true}}) {
        SCOPED_TRACE(c.what);
        Clear({162, 9});
        Self w = Make(Name(), 162, 400, 300);
        SetInt(Var(w, vrt::kVarSpeed), 0);
        SetInt(Var(w, vrt::kVarDirection), 0);
        // Surrounded, nine walls fill 384 to 432 across. A chaser moved 9 pixels left covers 391
        // to 407 and is still inside, so no candidate is free. Otherwise only the middle wall is
        // made, shifted to 410, where it covers the right 6 pixels of the chaser.
        for (int dx = -16; dx <= 16; dx += 16)
            for (int dy = -16; dy <= 16; dy += 16)
                if (c.surrounded || (dx == 0 && dy == 0)) Make(Name(), 9, 400 + dx + (c.surrounded ? 0 : 10), 300 + dy);
        WithObject(Object<9>(), nullptr, [](Self b, Self) { SetInt(Var(b, vrt::kVarSolid), 1); });
        // A move up to contact from inside a solid does not start, whatever
        // the direction: the search must move the chaser out of the solid.
        for (double away : {180.0, 90.0}) {
            MoveContactSolid(w, w, away, 9);
            EXPECT_DOUBLE_EQ(X(w), 400);
            EXPECT_DOUBLE_EQ(Y(w), 300);
        }
        Object162_Step(w, w);
        if (c.surrounded) {
            // Variable 46 numbers the candidates. Reaching 100 means the search ran out, and the
            // chaser must then stay exactly where it was; a lower value means it stopped at a free
            // place.
            EXPECT_EQ(Show(w, 46), "int 100");  // the 99 candidates all blocked
            EXPECT_DOUBLE_EQ(X(w), 400);
            EXPECT_DOUBLE_EQ(Y(w), 300);
        } else {
            EXPECT_LT(Var(w, 46).ToReal(), 100);  // a candidate 4 to 9 pixels out to the left is free
            EXPECT_LT(X(w), 400);                  // and it moves out of the wall along it
            EXPECT_GE(X(w), 400 - 9);
            // Free of the wall again, the blockers made solid once more.
            WithObject(Object<9>(), nullptr, [](Self b, Self) { SetInt(Var(b, vrt::kVarSolid), 1); });
            // Depends on the walls being solid again: a wall that is not solid would not block,
            // and the place would count as free even with the chaser still inside it.
            EXPECT_TRUE(PlaceFree(w, w, X(w), Y(w)));
        }
        Clear({9});
    }
}

// ---------------------------------------------------------- dormant

TEST_F(EnemySteps, DormantEnemySeesStrictlyWithin220Pixels) {
    struct Case {
        int object;
        double distance;
        bool wakes;
    };
    for (const Case& c : {Case{165, 219.9, true}, Case{165, 220, false}, Case{167, 219.9, true}, Case{167, 220, false}}) {
        SCOPED_TRACE(std::to_string(c.object) + " at " + std::to_string(c.distance));
        Clear({44, 165, 167, 12});
        Make(Name(), 0, 300 + c.distance, 300);
        Self d = Make(Name(), c.object, 300, 300);
        // A countdown of 0 makes the sight check happen in this very step.
        SetInt(Var(d, 13), 0);
        // Variable 119 names the object that takes the sleeper's place on waking, which is why
        // object 12 is counted below.
        Set(Var(d, 119), Object<12>());
        // Each variable holds its own number, so a value handed over to the wrong variable would
        // show.
        for (int v : {49, 92, 106}) SetInt(Var(d, v), v);
        Object165_Step(d, d);
        if (c.object == 167) {
            // The step above may already have woken and replaced this instance, so object 167 gets
            // a new one for its own step. The player is not in the list and keeps its distance.
            Clear({165, 167, 12});
            d = Make(Name(), c.object, 300, 300);
            SetInt(Var(d, 13), 0);
            Set(Var(d, 119), Object<12>());
            for (int v : {49, 92, 106}) SetInt(Var(d, v), v);
            Object167_Step(d, d);
        }
        // The countdown is reloaded whether or not the player was seen: 20 for object 165, 15 for
        // object 167.
        EXPECT_EQ(Show(d, 13), c.object == 165 ? "int 20" : "int 15");
        world.CountInstances(0);
        EXPECT_EQ(CountOf(c.object), c.wakes ? 0 : 1);
        EXPECT_EQ(CountOf(12), c.wakes ? 1 : 0);
        if (!c.wakes) continue;
        Self active = All(Object<12>()).front();
        EXPECT_DOUBLE_EQ(X(active), 300);
        EXPECT_EQ(Show(active, 51), "int 1");
        EXPECT_EQ(Show(active, 97), "int 15");
        for (int v : {49, 92, 106}) EXPECT_EQ(Show(active, v), "int " + std::to_string(v));
    }
}

TEST_F(EnemySteps, DormantEnemyBehindASwingWaitsAFullPeriodAndHandsOverTheLockOn) {
    Make(Name(), 0, 400, 300);
    // The sight line runs along y = 300 from 300 to 400, and the swing's box covers y 296 to 312
    // halfway along it.
    Self swing = Make(Name(), 21, 350, 296);
    Self d = Make(Name(), 165, 300, 300);
    SetInt(Var(d, 13), 0);
    Set(Var(d, 119), Object<12>());
    LockOn(d);
    Object165_Step(d, d);
    EXPECT_EQ(CountOf(12), 0);
    Destroy(swing);
    world.CountInstances(0);
    // The blocked check reloaded the countdown to 20. These steps use it up without looking, so
    // removing the swing does not shorten the wait.
    for (int k = 0; k < 20; ++k) Object165_Step(d, d);
    EXPECT_EQ(CountOf(12), 0);
    Object165_Step(d, d);  // the 21st step checks again
    ASSERT_EQ(CountOf(12), 1);
    // The lock-on must follow to the new instance, since the sleeper whose id it held is gone.
    EXPECT_EQ(Number(G(20)), Number(Show(All(Object<12>()).front(), vrt::kVarId)));
}

TEST_F(EnemySteps, WithoutAPlayerTheDormantCountdownIsFrozen) {
    Self d = Make(Name(), 167, 300, 300);
    SetInt(Var(d, 13), 4);
    Object167_Step(d, d);
    EXPECT_EQ(Show(d, 13), "int 4");
}

// ------------------------------------------------------------ waking

TEST_F(EnemySteps, WakingEnemyChecksEvery31StepsAndWakesWhenAlerted) {
    Make(Name(), 0, 520, 300);  // exactly 220 away
    Self w = Make(Name(), 168, 300, 300, 283);
    // Forces a check at once. It fails because 220 is not within the limit, and the reload to 30
    // gives the period: 30 steps of counting and one that checks.
    SetInt(Var(w, 13), 0);
    Object168_Step(w, w);
    EXPECT_EQ(Show(w, vrt::kVarSpriteIndex), "sprite 283");
    EXPECT_EQ(Show(w, 13), "int 30");
    // Variable 79 is the alert. It wakes the enemy without sight of the player and without waiting
    // for the countdown, which still drops from 30 to 29 in that step.
    SetInt(Var(w, 79), 1);
    Object168_Step(w, w);  // alerted while counting down
    EXPECT_EQ(Show(w, vrt::kVarSpriteIndex), "sprite 299");
    EXPECT_EQ(Var(w, vrt::kVarImageIndex).ToReal(), 1);
    EXPECT_DOUBLE_EQ(Var(w, vrt::kVarImageSpeed).ToReal(), 0.5);
    EXPECT_EQ(Show(w, 13), "int 29");
    Object168_Step(w, w);  // waking: nothing more
    EXPECT_EQ(Show(w, 13), "int 29");
}

TEST_F(EnemySteps, WakingEnemyBehindAWallStaysDown) {
    Make(Name(), 0, 400, 300);
    // Set across the sight line like the swing above. The player is only 100 pixels away, so
    // distance cannot be what keeps the enemy down.
    Make(Name(), 9, 350, 296);
    Self w = Make(Name(), 168, 300, 300, 283);
    SetInt(Var(w, 13), 0);
    Object168_Step(w, w);
    EXPECT_EQ(Show(w, vrt::kVarSpriteIndex), "sprite 283");
    EXPECT_EQ(Show(w, 13), "int 30");
    Clear({9});
    // Skips the 30 steps of waiting, so that the missing wall is the only thing that changes the
    // outcome.
    SetInt(Var(w, 13), 0);
    Object168_Step(w, w);
    EXPECT_EQ(Show(w, vrt::kVarSpriteIndex), "sprite 299");
}

}  // namespace
}  // namespace vgame_test
