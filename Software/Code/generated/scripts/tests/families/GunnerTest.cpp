// The gun-carrying family member (object 649): its shot at the nearest
// object-6 instance (range, clear line, 5-step cooldown, no ammunition
// test, the bullet or the impact at a wall in front, the casing), its own
// wall follower (the wall side swapped at a dead end, leaving the wall after
// more than 90 degrees of turns towards it), the end of a step without a
// target, and a member boxed in by walls.
#include "../../../objects/tests/ObjectsZeroWorld.h"

#include <cmath>

#include "vgame/Scripts.h"

namespace families {
namespace {

using namespace vgame;
using vgame_test::Of;

class Gunner : public vgame_test::ObjectsZeroWorld {
protected:
    // A gunner at (300, 300) heading `heading`, cooldown 0, no ammunition.
    Self Gun(double heading = 0) {
        Self g = Make("gunner", 649, 300, 300);
        SetReal(Var(g, vrt::kVarDirection), heading);
        SetInt(Var(g, 13), 0);
        SetInt(Var(g, 49), 0);
        return g;
    }
    Self Wall(const std::string& name, double x, double y, bool solid = true) {
        Self w = Make(name, 9, x, y);
        SetInt(Var(w, vrt::kVarSolid), solid ? 1 : 0);
        return w;
    }
    void Step(Self g) { scripts::StepFamilyMember649(g, g, Args()); }
    void Follow(Self g) { scripts::FollowWallStepVariant(g, g, Args()); }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    // Bullet direction, bullet speed, casing direction, casing speed.
    void Draws(double a, double b, double c, double d) { world.QueueRandom({a, b, c, d}); }
};

TEST_F(Gunner, ShootsOnAFiveStepCooldownWithoutTestingItsAmmunition) {
    Self g = Gun();
    Make("member", 6, 419.9, 300);
    std::vector<double> cooldowns;
    for (int step = 0; step < 7; ++step) {
        Draws(0.5, 0.5, 0.5, 0.5);
        Step(g);
        cooldowns.push_back(N(g, 13));
    }
    // Fired in the first step and again in the seventh (the sixth after it).
    EXPECT_EQ(cooldowns, (std::vector<double>{5, 4, 3, 2, 1, 0, 5}));
    EXPECT_EQ(Of(8).size(), 2u);
    EXPECT_EQ(Of(35).size(), 2u);
    EXPECT_EQ(Show(g, 49), "int -2");  // below 0: the shot does not test it
    EXPECT_EQ(Show(g, 77), "int 10");
    EXPECT_EQ(world.ShowGlobal(70), "int 3");
    EXPECT_EQ(Show(g, vrt::kVarMaskIndex), "sprite 71");
    EXPECT_EQ(Var(g, 109).ToInstance(), Of(6)[0]);
    // The bullet: 32 pixels along the aim, direction aim - 10 + 10, speed 12 + 2.
    Self bullet = Of(8)[0];
    EXPECT_NEAR(N(bullet, vrt::kVarX), 332, 1e-3);
    EXPECT_NEAR(N(bullet, vrt::kVarY), 300, 1e-3);
    EXPECT_NEAR(N(bullet, vrt::kVarDirection), 0, 1e-9);
    EXPECT_NEAR(N(bullet, vrt::kVarSpeed), 14, 1e-9);
}

TEST_F(Gunner, NoShotAndNoCountdownUnlessTheNearestMemberIsSeenWithin120) {
    struct Case { const char* what; double distance; bool seeThrough; };
    const Case cases[] = {
        {"exactly 120 px away", 120, false},
        {"a line crossing only a see-through instance", 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self g = Gun(45);
        SetInt(Var(g, 13), 3);
        Make("member", 6, 300 + c.distance, 300);
        if (c.seeThrough) Make("glass", 56, 350, 300);
        Step(g);
        EXPECT_EQ(N(g, 13), 3);
        EXPECT_EQ(N(g, 30), 45);  // the facing angle stays the heading: no aim
        EXPECT_EQ(Of(8).size(), 0u);
        EXPECT_EQ(Show(g, 49), "int 0");
        for (int o : {649, 6, 56}) for (Self s : Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(Gunner, AWallRightInFrontTakesAnImpactInsteadOfABullet) {
    Self g = Gun();
    SetReal(Var(g, vrt::kVarImageAngle), 30);
    Wall("wall", 300, 290, false);  // in front (north), not solid: the line stays clear
    Make("member", 6, 300, 200);
    Draws(0, 0, 0, 0);
    Step(g);
    EXPECT_EQ(Of(8).size(), 0u);
    ASSERT_EQ(Of(18).size(), 1u);
    Self impact = Of(18)[0];
    // Made at the gunner's own position with its drawing angle; the aim is
    // handed over in global 43 for the move towards the wall (the instances
    // a script creates carry no collision body in this world, so the move
    // itself is not seen here).
    EXPECT_NEAR(N(impact, vrt::kVarX), 300, 1e-9);
    EXPECT_NEAR(N(impact, vrt::kVarY), 300, 1e-9);
    EXPECT_EQ(N(impact, vrt::kVarImageAngle), 30);
    EXPECT_NEAR(Global(43).ToReal(), 90, 1e-9);
    EXPECT_EQ(N(g, 13), 5);
    EXPECT_EQ(Of(35).size(), 1u);
}

TEST_F(Gunner, TheCasingIsThrownToTheSideTheSpriteFaces) {
    struct Case { double yscale, draw, at, direction, speed; };
    const Case cases[] = {
        {-1, 0, 5, 70, 1},
        {-1, 0.999, 5, 99.97, 3.997},
        {1, 0, -5, 250, 1},        // -110
        {1, 0.999, -5, 279.97, 3.997},  // just short of -80
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("image_yscale " + std::to_string(c.yscale) + ", draw " + std::to_string(c.draw));
        Self g = Gun();
        SetReal(Var(g, vrt::kVarImageYScale), c.yscale);
        Make("member", 6, 400, 300);
        // The create events of the bullet and the casing may draw too: every
        // draw of the shot gives the same fraction.
        world.QueueRandom(std::vector<double>(16, c.draw));
        Step(g);
        ASSERT_EQ(Of(35).size(), 1u);
        Self casing = Of(35)[0];
        EXPECT_NEAR(N(casing, vrt::kVarX), 300 + 5 * std::cos(c.at * M_PI / 180), 1e-2);
        EXPECT_NEAR(N(casing, vrt::kVarY), 300 - 5 * std::sin(c.at * M_PI / 180), 1e-2);
        EXPECT_EQ(Show(casing, vrt::kVarSpriteIndex), "sprite 51");
        EXPECT_NEAR(N(casing, vrt::kVarImageAngle), 0, 1e-9);
        EXPECT_NEAR(N(casing, vrt::kVarDirection), c.direction, 1e-6);
        EXPECT_NEAR(N(casing, vrt::kVarSpeed), c.speed, 1e-6);
        for (int o : {649, 6, 8, 35}) for (Self s : Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

// Probes 8 pixels from (300, 300): a wall at 12 pixels from a probe point
// overlaps it and stays clear of the gunner (boxes of 16 pixels).
TEST_F(Gunner, TheWallFollowerSwapsTheWallSideAtADeadEnd) {
    struct Case { const char* what; bool northWall, southWall; int side; double heading; };
    const Case cases[] = {
        {"only the wall side (south) free: swapped, turned south", true, false, -1, 350},
        {"north free: kept, turned north", false, false, 1, 10},
        {"both sides blocked: kept, turned north", true, true, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self g = Gun(0);
        SetInt(Var(g, 126), 1);
        Wall("east", 320, 300);
        if (c.northWall) Wall("north", 300, 280);
        if (c.southWall) Wall("south", 300, 320);
        Follow(g);
        EXPECT_EQ(N(g, 126), c.side);
        EXPECT_NEAR(N(g, vrt::kVarDirection), c.heading, 1e-9);
        for (int o : {649, 9}) for (Self s : Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(Gunner, TheWallFollowerLeavesTheWallAfterMoreThan90Degrees) {
    // Open ground, wall side +1: each step turns 10 degrees towards the wall.
    struct Case { double turned, heading; double after; int patrol; };
    const Case cases[] = {
        {80, 10, 0, 0},   // 90 after the turn: not more than 90
        {90, 10, 0, 1},   // 100, landing on an axis
        {90, 30, 20, 0},  // 100, off the axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("variable 43 at " + std::to_string(c.turned) + ", heading " + std::to_string(c.heading));
        Self g = Gun(c.heading);
        SetInt(Var(g, 126), 1);
        SetInt(Var(g, 43), static_cast<int32_t>(c.turned));
        SetInt(Var(g, 190), 0);
        Follow(g);
        EXPECT_NEAR(N(g, vrt::kVarDirection), c.after, 1e-9);
        EXPECT_EQ(N(g, 43), c.turned + 10);
        EXPECT_EQ(N(g, 179), 1);
        EXPECT_EQ(N(g, 190), c.patrol);
        Destroy(g);
        world.CountInstances(0);
    }
}

TEST_F(Gunner, WithoutATargetTheStepEndsAtOnce) {
    struct Case { int mode; int patrol; int blocker; };
    const Case cases[] = {
        {2, 1, 1},  // mode above 0: patrol flag 1, the blockers left as they are
        {0, 0, 0},  // the wall follower ran, which makes them non-solid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Self g = Gun();
        SetInt(Var(g, 51), c.mode);
        SetInt(Var(g, 190), 0);
        SetInt(Var(g, vrt::kVarSpeed), 1);
        Self blocker = Make("blocker", 55, 600, 600);
        SetInt(Var(blocker, vrt::kVarSolid), 1);
        Step(g);
        EXPECT_EQ(N(g, 51), 0);
        EXPECT_EQ(N(g, 190), c.patrol);
        EXPECT_EQ(N(blocker, vrt::kVarSolid), c.blocker);
        for (int o : {649, 55}) for (Self s : Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(Gunner, TheIdleAlertCountdownTestsBeforeItSubtracts) {
    // The target far off and the sight check still counting: the noticing
    // only lowers variable 97, the countdown acts alone.
    struct Case { int alert; int sprite; int mode, after; bool pathEnded; double speed; };
    const Case cases[] = {
        // 0 at its test: the path ended, the chase, whose clear line sets the countdown to 10
        {0, 1, 1, 10, true, -1},
        {2, 1, 0, 1, false, 1},     // counted down only
        {-1, 1, 0, -1, false, 1},   // off: stays -1
        {2, 619, 0, 1, false, 0},   // a follow-up sprite: stands, the step ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("alert " + std::to_string(c.alert) + ", sprite " + std::to_string(c.sprite));
        Self g = Gun(0);
        world.SetVariable("gunner", 7, "sprite " + std::to_string(c.sprite));
        Self target = Make("target", 0, 1200, 700);
        SetInt(Var(g, 51), 0);
        SetInt(Var(g, 97), 10);
        SetInt(Var(g, 131), c.alert);
        SetInt(Var(g, 190), 0);
        SetInt(Var(g, vrt::kVarSpeed), 1);
        GivePath(g);
        Step(g);
        EXPECT_EQ(N(g, 131), c.after);
        if (c.mode == 0) {  // the chase (mode 1) goes on to steer and may change both
            EXPECT_EQ(N(g, 51), 0);
            EXPECT_EQ(N(g, 97), 9);
        }
        EXPECT_EQ(N(g, 51), c.mode);
        EXPECT_EQ(LtInt(Var(g, vrt::kVarPathIndex), 0), c.pathEnded);
        if (c.speed >= 0) {
            EXPECT_EQ(N(g, vrt::kVarSpeed), c.speed);
        }
        if (c.sprite == 619) {
            EXPECT_NEAR(N(g, vrt::kVarImageSpeed), 0.2, 1e-9);
        }
        Destroy(target);
        Destroy(g);
        world.CountInstances(0);
    }
}

TEST_F(Gunner, ABoxedInGunnerKeepsTurningAndEveryStepEnds) {
    for (int side : {1, 0}) {
        SCOPED_TRACE("wall side " + std::to_string(side));
        Self g = Gun(0);
        SetInt(Var(g, 126), side);
        SetInt(Var(g, vrt::kVarSpeed), 1);
        Wall("east", 320, 300);
        Wall("west", 280, 300);
        Wall("north", 300, 280);
        Wall("south", 300, 320);
        for (int step = 0; step < 40; ++step) Step(g);
        // Blocked ahead every step: 40 turns of 10 x the wall side.
        EXPECT_NEAR(N(g, vrt::kVarDirection), side == 1 ? 40 : 0, 1e-9);
        EXPECT_EQ(N(g, 126), side);  // no side free: never swapped
        for (int o : {649, 9}) for (Self s : Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

}  // namespace
}  // namespace families
