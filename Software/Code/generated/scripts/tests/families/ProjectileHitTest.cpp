// A figure hit by hostile shots (object 25): the wall check that can void the
// hit, the shots collected, the burst's counts, the knock-down test, and what
// a knocked-down figure leaves by its object and sprite.
#include "../../../objects/tests/ObjectsZeroWorld.h"

#include "vgame/Scripts.h"

namespace families {
namespace {

using namespace vgame;
using vgame_test::Of;

// Sets up a figure and one or more shots, runs the collision script for one pair, and counts what
// is left. The figure's spare value in variable 88 and the scripted draw decide whether it stands
// when no shot is collected. Passes share one world, so each loop destroys the remains before the
// next figure is made.
class ProjectileHit : public vgame_test::ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ItemsKeepTheirFrame();
        for (int sprite : {26, 124, 49, 1023, 1024}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 8));
        // Emptied so that a value found afterwards must have been written during the test.
        vrt::MakeEmptyValue(GlobalHandle(70), vrt::kUndefined);
    }
    // The image angle of 30 is expected again in variable 30 of the object 22 that a knocked-down
    // figure leaves.
    Self Figure(int object, int sprite, int spare) {
        Self f = Make("figure", object, 200, 200, sprite);
        SetInt(Var(f, 88), spare);
        SetInt(Var(f, vrt::kVarImageAngle), 30);
        return f;
    }
    Self Shot(const std::string& name, double x, double y, double direction = 0, double speed = 8) {
        Self s = Make(name, 25, x, y);
        SetReal(Var(s, vrt::kVarDirection), direction);
        SetReal(Var(s, vrt::kVarSpeed), speed);
        return s;
    }
    // The script gets one shot as its partner; others nearby are found by the script itself.
    void Hit(Self figure, Self shot, double draw) {
        ScriptedRandom draws(std::vector<double>(300, draw));
        scripts::HandleCollisionWithObject25(figure, shot, Args());
        world.CountInstances(0);  // the destroys flushed
    }
    std::string G(int slot) { return world.ShowGlobal(slot); }
};

TEST_F(ProjectileHit, AShotPushedOutOfAWallAwayFromTheFigureDoesNothing) {
    Self wall = Make("wall", 9, 216, 200);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Self f = Make("figure", 202, 232, 200, 114);
    SetInt(Var(f, 88), 2);
    Self s = Shot("shot", 220, 200);  // in the wall and touching the figure
    Hit(f, s, 0.5);
    // Global 70 is written even though the hit is void, while the spare value, the figure and the
    // shot stay as they were.
    EXPECT_EQ(G(70), "int 10");
    EXPECT_EQ(Show(f, 88), "int 2");
    EXPECT_EQ(world.CountInstances(202), 1);
    EXPECT_EQ(world.CountInstances(25), 1);
    for (int object : {13, 15, 26, 29, 211, 22}) EXPECT_EQ(world.CountInstances(object), 0) << object;
}

TEST_F(ProjectileHit, ShotsCollectedAndTheBurstsCounts) {
    // One shot: 2 of group 1, 2 passes of group 2 (its bound 1 + random(1)),
    // one splinter of group 3 besides the shot's own; two shots: 4, 2 or 3
    // (the third pass while 1 + random(2) > 2), 2 and 2.
    struct Case { int shots; double draw; int small, splinters; const char* remains; double speed; };
    // The body's speed is 1.5 plus the draw plus 0.15 per shot collected: 1.5 + 0.25 + 2 x 0.15 =
    // 2.05 in the second case. There the bound is 1 + 0.5 = 1.5, so group 2 stops after 2 passes;
    // at 0.75 it is 2.5, which allows a third.
    const Case cases[] = {
        {1, 0.5, 2 + 2, 1 + 1, "sprite 124", 1.5 + 0.5 + 0.15},
        {2, 0.25, 4 + 2, 2 + 2, "sprite 49", 1.5 + 0.25 + 0.3},
        {2, 0.75, 4 + 3, 2 + 2, "sprite 49", 1.5 + 0.75 + 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shots) + " at " + std::to_string(c.draw));
        Self f = Figure(202, 114, 2);
        Self first = Shot("s1", 204, 200, 30);
        // Heads 60 rather than 30, so the direction check below tells which of the two shots the
        // body follows.
        if (c.shots == 2) Shot("s2", 196, 204, 60);
        Hit(f, first, c.draw);
        EXPECT_EQ(world.CountInstances(25), 0);
        EXPECT_EQ(world.CountInstances(15), c.small);
        EXPECT_EQ(world.CountInstances(13), c.splinters);
        // With a shot collected, a spare of 2 does not help even at a draw of 0.25, at which the
        // figure stands when none is collected.
        EXPECT_EQ(world.CountInstances(202), 0);  // knocked down at the first hit
        ASSERT_EQ(Of(26).size(), 1u);
        Self body = Of(26)[0];
        EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), c.remains);
        EXPECT_DOUBLE_EQ(Var(body, vrt::kVarSpeed).ToReal(), c.speed);
        EXPECT_DOUBLE_EQ(Var(body, vrt::kVarDirection).ToReal(), 30);  // the hitting shot's
        EXPECT_EQ(Show(body, vrt::kVarSolid), "int 0");
        ASSERT_EQ(Of(29).size(), 1u);
        EXPECT_EQ(Var(Of(29)[0], vrt::kVarImageIndex).ToReal(), 1);  // the code of sprite 114
        EXPECT_EQ(Show(Of(29)[0], 49), "int 0");
        EXPECT_EQ(world.CountInstances(211), 1);
        ASSERT_EQ(Of(22).size(), 1u);
        EXPECT_EQ(Show(Of(22)[0], 119), "object 6");
        EXPECT_DOUBLE_EQ(Var(Of(22)[0], 30).ToReal(), 30);
        for (int o : {13, 15, 22, 26, 29, 211}) for (Self s : Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(ProjectileHit, NoShotCollectedStandsOrFallsByTheCoin) {
    struct Case { int spare; double draw; bool down; };
    // With a spare of 2 the draw decides: 0.25 stands and 0.75 falls. With a spare of 0 the figure
    // falls even at 0.25.
    for (const Case& c : {Case{2, 0.25, false}, Case{2, 0.75, true}, Case{0, 0.25, true}}) {
        SCOPED_TRACE(std::to_string(c.spare) + " at " + std::to_string(c.draw));
        Self f = Figure(202, 114, c.spare);
        // Passed as the hitting shot but too far from the figure at (200, 200) to be collected.
        Self far = Shot("far", 600, 600);
        Hit(f, far, c.draw);
        EXPECT_EQ(world.CountInstances(15), 1);  // group 2 once, groups 1 and 3 nothing
        EXPECT_EQ(world.CountInstances(202), c.down ? 0 : 1);
        EXPECT_EQ(world.CountInstances(26), c.down ? 1 : 0);
        if (!c.down) {
            // Standing costs one spare: 2 becomes 1.
            EXPECT_EQ(Show(f, 88), "int " + std::to_string(c.spare - 1));
        }
        // Objects 25 and 202 are included because the distant shot stays, and so does a figure
        // that stood.
        for (int o : {13, 15, 22, 25, 26, 29, 202, 211}) for (Self s : Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(ProjectileHit, WhatAKnockedDownFigureLeaves) {
    struct Case { int object, sprite; int items, fragments; const char *downedSprite, *downedKind; const char* remains; };
    // A null downed sprite means that the sprite is not checked in that case. The figure's sprite
    // also selects the remains and the kind: 1064 leaves body sprite 1023 without a fragment, and
    // 644 makes the downed figure of object 347 instead of 6.
    const Case cases[] = {
        {53, 114, 0, 1, nullptr, "object 6", "sprite 124"},      // object 53 drops nothing
        {202, 1064, 0, 0, nullptr, "object 6", "sprite 1023"},   // the downed figure only
        {202, 644, 1, 1, "sprite 628", "object 347", "sprite 124"},  // 644 carries item 16
        {202, 1, 0, 1, nullptr, "object 6", "sprite 124"},       // no item: the instance goes again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " on sprite " + std::to_string(c.sprite));
        Self f = Figure(c.object, c.sprite, 2);
        Self s = Shot("s", 204, 200);
        Hit(f, s, 0.5);
        EXPECT_EQ(world.CountInstances(29), c.items);
        EXPECT_EQ(world.CountInstances(211), c.fragments);
        ASSERT_EQ(Of(26).size(), 1u);
        EXPECT_EQ(Show(Of(26)[0], vrt::kVarSpriteIndex), c.remains);
        ASSERT_EQ(Of(22).size(), 1u);
        if (c.downedSprite != nullptr) {
            EXPECT_EQ(Show(Of(22)[0], vrt::kVarSpriteIndex), c.downedSprite);
        }
        EXPECT_EQ(Show(Of(22)[0], 119), c.downedKind);
        for (int o : {13, 15, 22, 26, 29, 211}) for (Self x : Of(o)) Destroy(x);
        world.CountInstances(0);
    }
}

}  // namespace
}  // namespace families
