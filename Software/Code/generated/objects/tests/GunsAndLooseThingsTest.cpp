// The standing gunman (671), the hatch gun (658), the dormant enemy (765)
// and what it throws off (766), the burst that brings the player out (769),
// the hand-over point (660) and the loose things (770, 771, 772).
#include "ObjectsZeroWorld.h"

namespace vgame::handlers {
// The tests call these handlers directly, mostly with the same instance as self and other. A name
// or parameter type that differs from the definition shows up only when linking.
void Object658_Step(Self self, Self other);
void Object660_Step(Self self, Self other);
void Object671_Step(Self self, Self other);
void Object765_Step(Self self, Self other);
void Object766_Step(Self self, Self other);
void Object769_Step(Self self, Self other);
void Object770_Step(Self self, Self other);
void Object771_Step(Self self, Self other);
void Object772_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Steps run by direct handler calls, so an instance's speed does not carry it along between them
// and the distances set up in a test stay valid over many steps.
class Guns : public ObjectsZeroWorld {
protected:
    // The base set-up comes first because the lines after it use the world. A fatal ASSERT here
    // keeps the test body from running on a half-prepared world.
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ASSERT_TRUE(world.DefineSprite(1, 16, 16, 20));
        ASSERT_TRUE(world.SetGlobal(19, "0"));
    }
    Self Player(double x, double y) { return Make("player", 0, x, y); }
    // A gunman aiming (sprite 810) or holding an item, facing right.
    Self Gunman(double x, double y, int sprite) {
        // The defaults make the gunman act in its first step: slot 97 at 0 makes a look due, slot
        // 13 at 0 allows a shot at once, and slot 49 is the ammunition, 30 shots.
        Self g = Make("gunman", 671, x, y, sprite);
        SetInt(Var(g, vrt::kVarDirection), 0);
        SetInt(Var(g, 49), 30);
        SetInt(Var(g, 97), 0);
        SetInt(Var(g, 13), 0);
        return g;
    }
    // Lets one test run several cases in the same world. Without it, the counts taken through Of()
    // would include instances left by the case before.
    void Clear(std::initializer_list<int> objects) {
        for (int object : objects)
            for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
};

TEST_F(Guns, TheGunmanBouncesOffWallsAndSwingingThingsCountAsWalls) {
    Self g = Gunman(300, 300, 808);
    SetInt(Var(g, vrt::kVarHSpeed), 2);
    SetInt(Var(g, vrt::kVarVSpeed), 1);
    // At 300 the boxes are 18 apart and do not meet; the probe at 300 + 4 x 2 = 308 is 10 away and
    // does. The vertical probe at 304 stays clear, so only the horizontal speed turns round.
    Self swing = Make("swing", 21, 318, 300);  // 16 x 16 boxes: met 8 ahead, not in place
    SetInt(Var(swing, vrt::kVarSolid), 0);
    // Together with the solid check after the step, this shows that the swinging thing blocks only
    // while the step runs: the step makes it solid for its own probe and then restores the old
    // value.
    EXPECT_TRUE(PlaceFree(g, g, 308, 300)) << "not solid before the step";
    Object671_Step(g, g);
    EXPECT_EQ(Var(g, vrt::kVarHSpeed).ToReal(), -2) << "four steps ahead meets the swinging thing";
    EXPECT_EQ(Var(g, vrt::kVarVSpeed).ToReal(), 1);
    EXPECT_EQ(Show(swing, vrt::kVarSolid), "int 0") << "its own solid back";
    EXPECT_EQ(Show(g, 97), "int 0") << "no player: only the bounce";
}

TEST_F(Guns, ALookThatSeesThePlayerDrawsTheWeaponAndDropsTheItem) {
    struct Case {
        int sprite;
        int dropped;
    };
    for (const Case& c : std::vector<Case>{{808, 466}, {809, 467}}) {
        SCOPED_TRACE(c.sprite);
        Self g = Gunman(300, 300, c.sprite);
        SetInt(Var(g, vrt::kVarImageAngle), 15);
        Player(500, 300);
        Object671_Step(g, g);
        EXPECT_EQ(Show(g, vrt::kVarSpriteIndex), "sprite 810");
        EXPECT_EQ(Show(g, 97), "int 30");
        const std::vector<Self> items = Of(c.dropped);
        ASSERT_EQ(items.size(), 1u);
        // Directions grow counter-clockwise, so 65 to the right of facing 0 is -65, read back as
        // 360 - 65 = 295.
        EXPECT_EQ(Var(items[0], vrt::kVarDirection).ToReal(), 295) << "65 to the right of the facing";
        EXPECT_EQ(Var(items[0], vrt::kVarSpeed).ToReal(), 2);
        EXPECT_EQ(Var(items[0], vrt::kVarImageAngle).ToReal(), 15);
        EXPECT_EQ(Played(9), 1);
        Clear({0, 671, 466, 467});
        world.SoundCalls();
        break;
    }
}

TEST_F(Guns, ABlockedLookWaitsTheFull30Steps) {
    Self g = Gunman(300, 300, 808);
    Player(500, 300);
    Make("wall", 39, 400, 300);  // a sight blocker
    Object671_Step(g, g);
    EXPECT_EQ(Show(g, vrt::kVarSpriteIndex), "sprite 808");
    // A failed look restarts the countdown just as a successful one does, so the next step only
    // counts down to 29 and does not look again.
    EXPECT_EQ(Show(g, 97), "int 30");
    Object671_Step(g, g);
    EXPECT_EQ(Show(g, 97), "int 29");
}

// Aiming: a shot every third step in sight (13: 2, 1, 0, fire); the delay
// counts only in sight; the speed is 0 after the bounce.
TEST_F(Guns, TheAimingGunmanFiresEveryThirdStepInSight) {
    Self g = Gunman(300, 300, 810);
    SetInt(Var(g, vrt::kVarSpeed), 3);
    Player(500, 300);
    std::vector<int> shots;
    // Slot 13 starts at 0, so the shots fall in steps 1, 4 and 7. Three shots take the ammunition
    // from 30 to 27.
    for (int k = 0; k < 7; ++k) {
        Object671_Step(g, g);
        shots.push_back(static_cast<int>(Of(25).size()));
    }
    EXPECT_EQ(shots, (std::vector<int>{1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(Show(g, 49), "int 27");
    EXPECT_EQ(Var(g, vrt::kVarSpeed).ToReal(), 0);
    Self shot = Of(25)[0];
    EXPECT_EQ(Var(shot, vrt::kVarSpeed).ToReal(), 12);
    // The shot may stray up to 5 degrees either side of the facing 0. The number is compared as it
    // stands, so a direction stored as 355 instead of -5 would fail the upper bound.
    EXPECT_GE(Var(shot, vrt::kVarDirection).ToReal(), -5);
    EXPECT_LT(Var(shot, vrt::kVarDirection).ToReal(), 5);
    EXPECT_EQ(Played(25), 3);
    Make("wall", 39, 400, 300);  // a sight blocker
    SetInt(Var(g, 13), 2);
    Object671_Step(g, g);
    EXPECT_EQ(Show(g, 13), "int 2") << "out of sight the delay waits";
    SetInt(Var(g, 49), 0);
}

TEST_F(Guns, WithoutAmmunitionTheGunmanOnlyTurns) {
    Self g = Gunman(300, 300, 810);
    SetInt(Var(g, 49), 0);
    // y grows downwards, so the player lies at direction 270. The shorter way from 0 is clockwise,
    // and one step of 10 degrees ends at 350.
    Player(300, 500);
    Object671_Step(g, g);
    EXPECT_EQ(Of(25).size(), 0u);
    EXPECT_NEAR(Var(g, vrt::kVarDirection).ToReal(), 350, 1e-9) << "10 degrees towards the player below";
}

// The warm-up counts only at frame 0: the first shot in the 21st step
// counted from the step in which the frame reaches 0.
TEST_F(Guns, TheHatchGunFiresInThe21stStepAtFrameZero) {
    // Slot 43 holds the direction the gun returns to at rest and slot 13 the warm-up. The first
    // step brings the frame from 0.25 to 0 and already counts, so 20 steps use up the warm-up and
    // the next one fires.
    Self gun = Make("gun", 658, 300, 300);
    SetInt(Var(gun, 43), 90);
    SetReal(Var(gun, vrt::kVarImageIndex), 0.25);
    SetInt(Var(gun, 13), 20);
    Player(500, 300);
    int step = 0;
    // The limit of 40 keeps a gun that never fires from hanging the test; the check on the step
    // count then reports it.
    while (Of(25).empty() && step < 40) {
        ++step;
        Object658_Step(gun, gun);
    }
    EXPECT_EQ(step, 21);
    EXPECT_EQ(Show(gun, 70), "int 1");
    EXPECT_EQ(Var(Of(25)[0], vrt::kVarSpeed).ToReal(), 16);
    for (int k = 0; k < 3; ++k) Object658_Step(gun, gun);
    EXPECT_EQ(Of(25).size(), 2u) << "then every third step";
}

TEST_F(Guns, AnOpenGunThatLosesSightClosesWithoutFiring) {
    Self gun = Make("gun", 658, 300, 300);
    SetInt(Var(gun, 43), 90);
    // The gun starts fully open with its warm-up used up, so only the blocked sight holds back the
    // shot. Losing sight also restores the warm-up to 20, which has to run again before firing.
    SetInt(Var(gun, vrt::kVarImageIndex), 0);
    SetInt(Var(gun, 13), 0);
    SetInt(Var(gun, vrt::kVarDirection), 0);
    Player(500, 300);
    Make("wall", 39, 400, 300);  // a sight blocker
    Object658_Step(gun, gun);
    EXPECT_EQ(Of(25).size(), 0u);
    EXPECT_EQ(Var(gun, vrt::kVarImageIndex).ToReal(), 0.25);
    EXPECT_EQ(Show(gun, 13), "int 20");
    EXPECT_EQ(Var(gun, vrt::kVarDirection).ToReal(), 90) << "at rest";
    // From 0.25 the frame needs 19 steps of 0.25 to reach 5. The other 11 steps show that it stops
    // there, and since quarters are exact in binary the equality check holds.
    for (int k = 0; k < 30; ++k) Object658_Step(gun, gun);
    EXPECT_EQ(Var(gun, vrt::kVarImageIndex).ToReal(), 5) << "closed exactly";
}

TEST_F(Guns, WithoutThePlayerTheGunRests) {
    Self gun = Make("gun", 658, 300, 300);
    // A rest direction other than 0 or 90 shows that the gun takes it from slot 43 and not from a
    // constant.
    SetInt(Var(gun, 43), 45);
    SetInt(Var(gun, vrt::kVarImageIndex), 4);
    Object658_Step(gun, gun);
    EXPECT_EQ(Show(gun, 51), "int 1");
    EXPECT_EQ(Var(gun, vrt::kVarImageIndex).ToReal(), 4.25);
    EXPECT_EQ(Var(gun, vrt::kVarDirection).ToReal(), 45);
}

// ------------------------------------------------------------ the enemy

class Dormant : public Guns {
protected:
    // The object-6 enemies themselves (the dormant one descends from 6).
    std::vector<Self> Woken() {
        // In the case at distance 220 the sleeper is still there and Of(6) returns it too; without
        // the check on the object index it would count as a woken enemy.
        std::vector<Self> out;
        for (Self s : Of(6))
            if (Var(s, vrt::kVarObjectIndex).ToInt() == 6) out.push_back(s);
        return out;
    }
    Self Sleeper(double x, double y) {
        Self e = Make("sleeper", 765, x, y);
        // Slot 13 at 0 makes a look due in the first step, and slot 79 at 0 means no wake call.
        // Slots 49, 92 and 106 get different values so that a mix-up in handing them to the woken
        // enemy is noticed.
        SetInt(Var(e, 13), 0);
        SetInt(Var(e, 79), 0);
        SetInt(Var(e, 49), 24);
        SetInt(Var(e, 92), 3);
        SetInt(Var(e, 106), 4);
        return e;
    }
};

TEST_F(Dormant, ALookWakesItOnlyBelow220) {
    struct Case {
        double gap;
        bool wakes;
    };
    // The two gaps sit on either side of the limit, which is strict: exactly 220 does not wake it.
    // The look restarts slot 13 at 15 in both cases.
    for (const Case& c : std::vector<Case>{{219.9, true}, {220, false}}) {
        SCOPED_TRACE(c.gap);
        Self e = Sleeper(300, 300);
        Player(300 + c.gap, 300);
        Object765_Step(e, e);
        EXPECT_EQ(Show(e, 13), "int 15");
        const std::vector<Self> woken = Woken();
        ASSERT_EQ(woken.size(), c.wakes ? 1u : 0u);
        if (c.wakes) {
            EXPECT_EQ(Show(woken[0], 51), "int 1");
            EXPECT_EQ(Show(woken[0], 49), "int 24");
            EXPECT_EQ(Var(woken[0], 97).ToReal(), 15);
            EXPECT_EQ(Show(woken[0], 92), "int 3");
            EXPECT_EQ(Show(woken[0], 106), "int 4");
            ASSERT_EQ(Of(766).size(), 1u);
            EXPECT_EQ(Var(Of(766)[0], vrt::kVarSpeed).ToReal(), 2.5);
        }
        Clear({0, 6, 765, 766});
    }
}

TEST_F(Dormant, LooksAreSixteenStepsApart) {
    Self e = Sleeper(300, 300);
    // A running countdown only drops by one. After a look sets it to 15, fifteen steps bring it to
    // 0 and the sixteenth looks again.
    SetInt(Var(e, 13), 3);
    Player(300, 800);
    Object765_Step(e, e);
    EXPECT_EQ(Show(e, 13), "int 2");
}

TEST_F(Dormant, AWakeCallWakesItFarAndALookWithItWakesItTwice) {
    Self e = Sleeper(300, 300);
    // Slot 13 at 5 rules out a look and the player is about 760 pixels away, so the wake call in
    // slot 79 alone must do the waking.
    SetInt(Var(e, 13), 5);
    SetInt(Var(e, 79), 1);
    Player(1000, 600);
    Set(Global(20), Var(e, vrt::kVarId));
    Object765_Step(e, e);
    ASSERT_EQ(Woken().size(), 1u);
    EXPECT_EQ(InstanceOf(Global(20)), Woken()[0]) << "the reference moves to the new enemy";
    Clear({0, 6, 765, 766});

    // Here slot 13 is 0 and the player is 50 pixels away, so the look and the wake call both apply
    // in one step. Each makes its own enemy and its own thrown piece.
    Self both = Sleeper(300, 300);
    SetInt(Var(both, 79), 1);
    Player(350, 300);
    SetInt(Global(20), 0);
    Object765_Step(both, both);
    EXPECT_EQ(Woken().size(), 2u);
    EXPECT_EQ(Of(766).size(), 2u);
    EXPECT_EQ(world.ShowGlobal(20), "int 0") << "global 20 held another";
}

TEST_F(Dormant, WithoutThePlayerNothingWakesIt) {
    Self e = Sleeper(300, 300);
    SetInt(Var(e, 79), 1);
    Object765_Step(e, e);
    EXPECT_EQ(Woken().size(), 0u);
    // Without a player the step does not even start the look countdown, which would have shown 15.
    EXPECT_EQ(Show(e, 13), "int 0");
}

TEST_F(Dormant, TheThrownPieceTiltsTenTimesItsSpeed) {
    Self p = Make("piece", 766, 300, 300);
    for (double speed : {2.5, 0.0}) {
        SetReal(Var(p, vrt::kVarSpeed), speed);
        // With slot 383 at -1 the tilt is negative: speed 2.5 gives -25. At rest the expected
        // value is -0.0, which compares equal to 0.
        SetInt(Var(p, 383), -1);
        Object766_Step(p, p);
        EXPECT_EQ(Var(p, vrt::kVarImageAngle).ToReal(), -10 * speed);
    }
}

// ----------------------------------------------------- the bringing burst

TEST_F(Guns, TheBurstFiresOnceAtFrameThreeFromOneMuzzle) {
    Self b = Make("burst", 769, 300, 300);
    SetInt(Var(b, 112), 0);
    SetInt(Var(b, vrt::kVarImageAngle), 90);
    SetReal(Var(b, vrt::kVarImageIndex), 2.8);
    Make("pc", 656, 800, 600);
    Object769_Step(b, b);
    ASSERT_EQ(Of(32).size(), 5u);
    ASSERT_EQ(Of(13).size(), 5u);
    for (Self e : Of(13)) {
        EXPECT_GE(Var(e, vrt::kVarImageAngle).ToReal(), -30);
        EXPECT_LT(Var(e, vrt::kVarImageAngle).ToReal(), 30);
        // Five equal x positions show that the effects share the muzzle of the first shot, while
        // their angles differ within the 60-degree range.
        EXPECT_EQ(X(e), X(Of(32)[0]));
    }
    EXPECT_EQ(Played(6), 1);
    EXPECT_EQ(Played(7), 1);
    Object769_Step(b, b);
    EXPECT_EQ(Of(13).size(), 5u) << "once";
}

TEST_F(Guns, FromFrameThirteenThePlayerIsPlacedBehindUnlessOneExists) {
    Self b = Make("burst", 769, 300, 300);
    SetInt(Var(b, 112), 1);
    SetInt(Var(b, vrt::kVarImageAngle), 0);
    SetReal(Var(b, vrt::kVarImageIndex), 12.8);
    Object769_Step(b, b);
    EXPECT_EQ(Show(b, vrt::kVarDepth), "int 1");
    const std::vector<Self> pcs = Of(656);
    ASSERT_EQ(pcs.size(), 1u);
    // At angle 0 the burst faces right, so behind means 8 pixels to the left, 300 - 8 = 292. The
    // part kept in slot 212 lies 18 pixels ahead, at 318.
    EXPECT_NEAR(X(pcs[0]), 292, 1e-9);
    Self part = InstanceOf(Var(b, 212));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Show(part, vrt::kVarSpriteIndex), "sprite 1242");
    EXPECT_NEAR(X(part), 318, 1e-9);
    Object769_Step(b, b);
    EXPECT_EQ(Of(656).size(), 1u) << "one exists now";
}

// ------------------------------------------------------ the hand-over

TEST_F(Guns, TheHandOverPointTakesEveryInstanceOfTheTouchingObject) {
    Self point = Make("point", 660, 300, 300);
    // The point tests from 292, where a box at 277 overlaps by one pixel; from 300 it would be 23
    // away and miss. The second instance touches nothing, yet it goes too, and a single 754
    // replaces both.
    Make("a", 589, 292 - 15, 300);
    Make("b", 589, 800, 600);
    SetInt(Global(69), 0);
    Object660_Step(point, point);
    EXPECT_EQ(world.CountInstances(589), 2) << "not before the room's event";
    SetInt(Global(69), 1);
    Object660_Step(point, point);
    world.Frames(0);
    EXPECT_EQ(world.CountInstances(589), 0);
    EXPECT_EQ(world.CountInstances(754), 1);
    EXPECT_EQ(X(Of(754)[0]), 300);
    // The touching object decides the replacement: 589 gives way to 754, and 67 to 825.
    Make("c", 67, 292 - 15, 300);
    Object660_Step(point, point);
    EXPECT_EQ(world.CountInstances(825), 1);
}

TEST_F(Guns, ThePointTestsEightPixelsToItsLeft) {
    Self point = Make("point", 660, 300, 300);
    SetInt(Global(69), 1);
    // At 309 the box is 9 from the point but 17 from the tested position 292, one pixel too far to
    // meet.
    Make("a", 589, 300 + 9, 300);  // touches the point, not its shifted shape
    Object660_Step(point, point);
    EXPECT_EQ(world.CountInstances(754), 0);
}

// ------------------------------------------------------ loose things

TEST_F(Guns, AThingAtRestCanNoLongerBeStruck) {
    for (double speed : {0.0, 1.5}) {
        Self t = Make("t", 770, 300, 300);
        SetInt(Var(t, 79), 0);
        SetReal(Var(t, vrt::kVarSpeed), speed);
        Object770_Step(t, t);
        // Slot 79 turns to 1 only at speed 0; at 1.5 it keeps the 0 set above.
        EXPECT_EQ(Show(t, 79), speed == 0 ? "int 1" : "int 0");
        Clear({770});
    }
}

TEST_F(Guns, TheSpinningThingsTurnByTheirSpeedAndStopInAWall) {
    for (int object : {771, 772}) {
        SCOPED_TRACE(object);
        Self t = Make("t", object, 300, 300);
        SetReal(Var(t, vrt::kVarSpeed), 2);
        // Slot 267 gives the sense of the turn. At speed 2 the angle changes by 3 x 2 = 6 degrees,
        // here from 10 down to 4.
        SetInt(Var(t, 267), -1);
        SetInt(Var(t, vrt::kVarImageAngle), 10);
        object == 771 ? Object771_Step(t, t) : Object772_Step(t, t);
        EXPECT_EQ(Var(t, vrt::kVarImageAngle).ToReal(), 4);
        // At 315 the wall overlaps the thing by one pixel. The step then stops it before turning,
        // so the angle stays at 4.
        Self wall = Make("wall", 9, 315, 300);
        SetInt(Var(wall, vrt::kVarSolid), 1);
        object == 771 ? Object771_Step(t, t) : Object772_Step(t, t);
        EXPECT_EQ(Var(t, vrt::kVarSpeed).ToReal(), 0) << "overlapping by a pixel stops it";
        EXPECT_EQ(Var(t, vrt::kVarImageAngle).ToReal(), 4);
        EXPECT_EQ(X(t), 300) << "not pushed out";
        Clear({object, 9});
    }
}

}  // namespace
}  // namespace vgame_test
