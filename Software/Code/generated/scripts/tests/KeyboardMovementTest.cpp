// Keyboard movement of the player characters: one call per case, with the
// bindings of globals 14-17 held as keys of the test kit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/CollisionManager.h"
#include "vrt/Neighbours.h"

namespace {

using namespace vgame;

constexpr int kW = 'W', kA = 'A', kS = 'S', kD = 'D';

class Walking : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        for (auto [slot, key] : {std::pair{14, "\"W\""}, {15, "\"S\""}, {16, "\"A\""}, {17, "\"D\""}})
            ASSERT_TRUE(world.SetGlobal(slot, key));
        ASSERT_TRUE(world.SetGlobal(19, "0"));
    }
    Self Player(int object = 0) {
        Self p = world.Create("p" + std::to_string(count++), object, 400, 300);
        EXPECT_NE(p, nullptr);
        return p;
    }
    void Hold(const std::vector<int>& keys) {
        for (int k : {kW, kA, kS, kD}) world.KeyUp(k);
        for (int k : keys) world.KeyDown(k);
    }
    TestWorld world;
    int count = 0;
};

TEST_F(Walking, AccelerationDampingAndTheDiagonalCap) {
    struct Case {
        std::vector<int> keys;
        double h, v;
        double hAfter, vAfter;
    };
    const double capped = 3 * std::pow(0.98, 10);
    const std::vector<Case> cases = {
        {{kA, kD}, 1, 0, 1, 0},             // both horizontal keys: -0.5 then +0.5, no damping
        {{}, 0.25, 0, -0.25, 0},            // the positive side damps past zero
        {{}, -0.25, 0, 0, 0},               // the negative side stops at -0.5
        {{kD, kS}, 3, 3, capped, capped},   // ten passes of 0.98 bring 6 under 5
        {{kD}, 2.9, 0, 3.4, 0},             // below the limit: +0.5 may overshoot it
        {{kD}, 3.4, 0, 3, 0},               // at or past it: set to the limit
        {{kW}, 0, -3.2, 0, -3},
    };
    for (const Case& c : cases) {
        Self p = Player();
        Hold(c.keys);
        SetReal(Var(p, 89), c.h);
        SetReal(Var(p, 90), c.v);
        RunScript(scripts::UpdateKeyboardMovement, p, p);
        EXPECT_NEAR(Var(p, 89).ToReal(), c.hAfter, 1e-9) << c.h << "," << c.v;
        EXPECT_NEAR(Var(p, 90).ToReal(), c.vAfter, 1e-9) << c.h << "," << c.v;
        EXPECT_NEAR(X(p), 400 + c.hAfter, 1e-9);  // nothing solid here: the move goes through
    }
}

TEST_F(Walking, MasksTextBoxesStandingStillAndTheBound) {
    // The reversing mask: the left binding moves right.
    ASSERT_TRUE(world.SetGlobal(58, "20"));
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    Self p = Player();
    Hold({kA});
    RunScript(scripts::UpdateKeyboardMovement, p, p);
    EXPECT_EQ(TestWorld::Show(Var(p, 89)), "real 0.5");
    ASSERT_TRUE(world.SetGlobal(58, "16"));  // mask 16: limit 4
    RunScript(scripts::UpdateKeyboardMovement, p, p);
    EXPECT_EQ(TestWorld::Show(Var(p, 103)), "int 4");
    // Standing still: leg frame and leg direction 0.
    Self still = Player();
    Hold({});
    SetReal(Var(still, 99), 7.5);
    RunScript(scripts::UpdateKeyboardMovement, still, still);
    EXPECT_EQ(Var(still, 99).ToReal(), 0);
    EXPECT_EQ(Var(still, 121).ToReal(), 0);
    // Pushed far outside: put back 64 pixels past the room's edge.
    SetReal(Var(still, vrt::kVarX), 1280 + 100);
    RunScript(scripts::UpdateKeyboardMovement, still, still);
    EXPECT_EQ(X(still), 1280 + 64);
    // A text box: only variable 87 changes.
    ASSERT_NE(world.Create("box", 68, 0, 0), nullptr);
    Hold({kD});
    SetReal(Var(still, 89), 1);
    RunScript(scripts::UpdateKeyboardMovement, still, still);
    EXPECT_EQ(TestWorld::Show(Var(still, 87)), "int 1");
    EXPECT_EQ(Var(still, 89).ToReal(), 1);
    EXPECT_EQ(X(still), 1280 + 64);
}

TEST_F(Walking, ControllerSchemeHandsTheStepToTheControllerTwin) {
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    Self p = Player();
    // The D key pushes right, the pad's left button left: the pad decides.
    Hold({kD});
    world.Pad(4, true);
    RunScript(scripts::UpdateKeyboardMovement, p, p);
    EXPECT_DOUBLE_EQ(Var(p, 89).ToReal(), -0.5);
    EXPECT_DOUBLE_EQ(X(p), 399.5);
    SetInt(Var(p, 89), 0);
    RunScript(scripts::UpdateViewRelativeKeyboardMovement, p, p);
    EXPECT_DOUBLE_EQ(Var(p, 89).ToReal(), -0.25);
    world.Pad(4, false);
}

TEST_F(Walking, ViewRelativePushAndDriftingBox) {
    Self p = Player(310);
    {
        Tmp angle = View0(vrt::Builtins().view_angle);
        SetInt(angle, 90);
    }
    Hold({kW});
    RunScript(scripts::UpdateViewRelativeKeyboardMovement, p, p);
    EXPECT_NEAR(Var(p, 89).ToReal(), 0.25, 1e-9);
    EXPECT_NEAR(Var(p, 90).ToReal(), 0, 1e-9);
    // Global 43 = 30: the box centre is (0, -0.25).
    ASSERT_TRUE(world.SetGlobal(43, "30"));
    Hold({kD});
    struct Case {
        double v, vAfter;
    };
    for (const Case& c : std::vector<Case>{{5, 1.75}, {-5, -2.25}}) {
        SetReal(Var(p, 89), 0);
        SetReal(Var(p, 90), c.v);
        RunScript(scripts::UpdateViewRelativeKeyboardMovement, p, p);
        EXPECT_NEAR(Var(p, 90).ToReal(), c.vAfter, 1e-9);
    }
}

}  // namespace

namespace {

// Sliding around a corner against solid walls (16 x 16 boxes on the
// runtime's collision manager): only while the other axis is still.
TEST(WalkingIntoWalls, CornerSlideOrContact) {
    struct Case {
        const char* name;
        std::vector<double> wallYs;  // walls at x 116
        bool diagonal;
        double x, y, h;              // after one step
    };
    const std::vector<Case> cases = {
        {"free 8 pixels higher: slides up by the limit", {108}, false, 100, 97, 3},
        {"no free side: closes the gap and stops", {84, 108}, false, 100, 100, 0},
        {"moving diagonally: no slide, H kept", {108}, true, 100, 100.5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        ASSERT_TRUE(world.EnterRoom(12));
        vrt::CollisionManager collisions;
        collisions.SetUpRoomGrid(1280, 720, 64, 64);
        vrt::CollisionService* previousService = vrt::Install(static_cast<vrt::CollisionService*>(&collisions));
        vrt::CollisionManager* previousManager = vrt::SetCollisionManager(&collisions);
        for (auto [slot, key] : {std::pair{14, "\"W\""}, {15, "\"S\""}, {16, "\"A\""}, {17, "\"D\""}})
            ASSERT_TRUE(world.SetGlobal(slot, key));
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        std::vector<Self> made;
        for (double wy : c.wallYs) {
            Self wall = world.Create("wall" + std::to_string(made.size()), 9, 116, wy);
            world.SetVariable("wall" + std::to_string(made.size()), 7, "sprite 50");
            SetInt(Var(wall, vrt::kVarSolid), 1);
            collisions.RegisterBody(wall->GetRecord());
            made.push_back(wall);
        }
        Self p = world.Create("p", 0, 100, 100);
        world.SetVariable("p", 7, "sprite 50");
        collisions.RegisterBody(p->GetRecord());
        made.push_back(p);
        world.KeyDown('D');
        if (c.diagonal) world.KeyDown('S');
        SetInt(Var(p, 89), 3);
        RunScript(scripts::UpdateKeyboardMovement, p, p);
        EXPECT_DOUBLE_EQ(X(p), c.x);
        EXPECT_DOUBLE_EQ(Y(p), c.y);
        EXPECT_DOUBLE_EQ(Var(p, 89).ToReal(), c.h);
        for (Self s : made)
            if (s->GetRecord()->collisionBody != nullptr)
                collisions.ReleaseBody(static_cast<vrt::CollisionBody*>(s->GetRecord()->collisionBody));
        vrt::SetCollisionManager(previousManager);
        vrt::Install(previousService);
    }
}

}  // namespace
