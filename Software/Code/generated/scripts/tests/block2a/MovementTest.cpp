// Controller movement of the player objects: one call per table row with the
// pad and the left stick set on the test kit's joypad, runs over several
// steps, the corner slide against a real collision manager, and object 310's
// inertial movement relative to view 0.
#include <cmath>
#include <memory>

#include "../block1/ScriptBlock.h"
#include "vgame/TestCollisions.h"
#include "vrt/Simulation.h"

namespace block2a {
namespace {

using namespace vgame;
using block1::ScriptBlock;

// Each mask is its own power of two, so Input can release and press the four directions one at a
// time.
constexpr int kUp = 1, kDown = 2, kLeft = 4, kRight = 8;  // pad masks

// Fixture for the movement tests. A test creates a player, sets the whole pad state with Input,
// writes the start velocity into variables 89 (horizontal) and 90 (vertical), runs a movement
// script directly and reads the same variables back with the position. Running the script directly
// makes one call exactly one step.
class Moving : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        ASSERT_TRUE(world.SetGlobal(19, "1"));
    }
    // The pad's D-pad and left stick (stick values on the 32768 scale).
    void Input(const std::vector<int>& pads, double x = 0, double y = 0) {
        // Releases all four directions before pressing the listed ones, and the stick falls back
        // to its defaults of 0, so nothing from an earlier call stays held. A stick value of 16384
        // reaches the axis as 0.5; a positive y means up, which the script turns into a negative
        // vertical speed.
        for (int m : {kUp, kDown, kLeft, kRight}) world.Pad(m, false);
        for (int m : pads) world.Pad(m, true);
        world.Axis("lx", x / 32768);
        world.Axis("ly", y / 32768);
    }
    // The running number gives each instance its own name, also when a loop creates several in one
    // test. A failed creation is reported with EXPECT because ASSERT can't be used in a function
    // that returns a value.
    Self Player(int object = 0, double x = 400, double y = 300) {
        Self p = world.Create("p" + std::to_string(made++), object, x, y);
        EXPECT_NE(p, nullptr);
        return p;
    }
    int made = 0;
};

TEST_F(Moving, OneStepOfTheSkeleton) {
    // The stick (sx, sy) is on the 32768 scale; h and v are the velocity before the step, hAfter
    // and vAfter the velocity after it. The position is checked against the velocity after the
    // step, since that is what moves the player.
    struct Case {
        const char* what;
        int object;
        bool inverted;
        std::vector<int> pads;
        double sx, sy, h, v;
        double hAfter, vAfter;
    };
    const double k3 = 3.0 / 32768;
    // The cap shrinks both components by 0.98 per pass while their sum is above 5. From 3 + 3 = 6,
    // nine passes leave about 5.002 and the tenth about 4.902, so each component ends near 2.451.
    const double capped = 3 * std::pow(0.98, 10);  // ten passes bring 6 under 5
    // Friction takes 0.5 per step and isn't symmetric around zero: 0.3 goes on to -0.2, while -0.3
    // ends at 0. The stick at 13000 gives about 1.19 and still loses 0.5 to friction, but at 16384
    // it gives the full 1.5. Left and right pads together cancel out and also hold friction off,
    // so 1 stays 1.
    const std::vector<Case> cases = {
        {"friction from 2", 0, false, {}, 0, 0, 2, 0, 1.5, 0},
        {"0.3 passes zero", 0, false, {}, 0, 0, 0.3, 0, -0.2, 0},
        {"-0.3 stops", 0, false, {}, 0, 0, -0.3, 0, 0, 0},
        {"friction on the vertical axis", 0, false, {}, 0, 0, 0, 1, 0, 0.5},
        {"a deflection of exactly 12000 is no input", 0, false, {}, 12000, 0, 1, 0, 0.5, 0},
        {"stick 13000 then friction", 0, false, {}, 13000, 0, 0, 0, 13000 * k3 - 0.5, 0},
        {"stick up moves up", 0, false, {}, 0, 16384, 0, 0, 0, -1.5},
        {"both horizontal pads", 0, false, {kLeft, kRight}, 0, 0, 1, 0, 1, 0},
        {"the cap is tested before the step", 589, false, {kLeft}, 0, 0, -3.2, 0, -3.7, 0},
        {"diagonal above the cap", 0, false, {kRight, kDown}, 0, 0, 3, 3, capped, capped},
        {"inverted: pad left goes right", 0, true, {kLeft}, 0, 0, 0, 0, 0.5, 0},
        {"inverted: stick up goes down", 0, true, {}, 0, 16384, 0, 0, 0, 1.5},
        {"a pad held keeps the stick's band from braking", 0, false, {kDown}, 0, 0, 0, 0.2, 0, 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(world.SetGlobal(58, c.inverted ? "20" : "0"));
        ASSERT_TRUE(world.SetGlobal(72, "1"));
        // A new player for each row, so variables the script wrote in one row can't reach the
        // next.
        Self p = Player(c.object);
        Input(c.pads, c.sx, c.sy);
        SetReal(Var(p, 89), c.h);
        SetReal(Var(p, 90), c.v);
        RunScript(scripts::UpdateControllerMovement, p, p);
        EXPECT_NEAR(Var(p, 89).ToReal(), c.hAfter, 1e-9);
        EXPECT_NEAR(Var(p, 90).ToReal(), c.vAfter, 1e-9);
        // Nothing solid in the room: the move goes through.
        EXPECT_NEAR(X(p), 400 + c.hAfter, 1e-9);
        EXPECT_NEAR(Y(p), 300 + c.vAfter, 1e-9);
        // Variable 121 holds the direction of the velocity after friction and cap, not of the
        // input.
        EXPECT_NEAR(Var(p, 121).ToReal(), vrt::Builtin_point_direction(0, 0, c.hAfter, c.vAfter), 1e-9);
    }
}

TEST_F(Moving, RunsOverStepsAndWhatTheSetUpChooses) {
    // Released from 2: 1.5, 1, 0.5, 0, 0 with x following.
    Self p = Player();
    Input({});
    SetInt(Var(p, 89), 2);
    double x = 400;
    // Friction comes before the move, so the first step from 2 covers 1.5 and x ends at 403. These
    // multiples of 0.5 are exact in binary, which allows the exact comparisons. The second 0 shows
    // that a player at rest doesn't start to drift.
    for (double expected : {1.5, 1.0, 0.5, 0.0, 0.0}) {
        RunScript(scripts::UpdateControllerMovement, p, p);
        x += expected;
        EXPECT_DOUBLE_EQ(Var(p, 89).ToReal(), expected);
        EXPECT_DOUBLE_EQ(X(p), x);
    }
    EXPECT_EQ(Var(p, 99).ToReal(), 0);  // standing: the walk counter is 0
    // Object 589 (top speed 3.5) held left: -3.2, -3.7, then -3.5.
    Self fast = Player(589);
    Input({kLeft});
    SetReal(Var(fast, 89), -3.2);
    RunScript(scripts::UpdateControllerMovement, fast, fast);
    EXPECT_DOUBLE_EQ(Var(fast, 89).ToReal(), -3.7);
    // The limit is applied one step late: -3.2 is still within 3.5 and gains 0.5 to -3.7, and this
    // second call finds the speed beyond the limit and sets it to -3.5.
    RunScript(scripts::UpdateControllerMovement, fast, fast);
    EXPECT_DOUBLE_EQ(Var(fast, 89).ToReal(), -3.5);
    EXPECT_EQ(TestWorld::Show(Var(fast, 103)), "real 3.5");
    // The speed set-up: mask 16 with the mode flag, sprites 446 and 561, object 310.
    struct Setup {
        int object;
        const char* mask;
        const char* sprite;
        const char* top;
        const char* rate;
    };
    // Variable 103 receives the top speed and variable 48 the factor used for the walk counter.
    // Show includes the type, so "int 2" and "real 2" would count as different results.
    for (const Setup& s : std::vector<Setup>{{0, "16", "sprite 1", "int 4", "int 1"},
                                             {0, "5", "sprite 446", "real 1.5", "int 1"},
                                             {0, "0", "sprite 561", "int 2", "int 1"},
                                             {310, "0", "sprite 1", "real 1.5", "int 2"}}) {
        ASSERT_TRUE(world.SetGlobal(58, s.mask));
        ASSERT_TRUE(world.SetGlobal(72, "1"));
        Self q = Player(s.object);
        // The value is built from its text form and read within one statement, because the
        // temporaries live only until the end of the full expression.
        Set(Var(q, vrt::kVarSpriteIndex), *Box(V(s.sprite)).handle().value);
        Input({});
        RunScript(scripts::UpdateControllerMovement, q, q);
        EXPECT_EQ(TestWorld::Show(Var(q, 103)), s.top) << s.sprite;
        EXPECT_EQ(TestWorld::Show(Var(q, 48)), s.rate) << s.sprite;
    }
}

TEST_F(Moving, BlocksWalkCounterObject312AndTheRoomBound) {
    ASSERT_TRUE(world.SetGlobal(58, "0"));
    Self p = Player();
    Input({kRight});
    // A held state of object 164 stops a persistent instance only.
    Self holder = world.Create("holder", 164, 0, 0);
    ASSERT_NE(holder, nullptr);
    SetInt(Var(holder, 303), 1);
    SetInt(Var(p, 87), 0);
    // The holder's state stays set for the rest of the test; clearing this flag again further down
    // is what lets the same player move.
    SetInt(Var(p, vrt::kVarPersistent), 1);
    RunScript(scripts::UpdateControllerMovement, p, p);
    EXPECT_EQ(TestWorld::Show(Var(p, 87)), "int 1");
    EXPECT_EQ(world.ShowGlobal(56), "int 1");
    EXPECT_DOUBLE_EQ(X(p), 400);
    SetInt(Var(p, vrt::kVarPersistent), 0);
    // Moving: object 312's variable 164 rises by 0.01 while below 1.
    Self gauge = world.Create("gauge", 312, 0, 0);
    ASSERT_NE(gauge, nullptr);
    // The test for below 1 comes before the addition, so 0.995 passes it and ends above 1 at
    // 1.005. The next step finds 1.005 and adds nothing.
    SetReal(Var(gauge, 164), 0.995);
    // Starting the walk counter at 0 makes the value read after the step equal to that one step's
    // gain.
    SetInt(Var(p, 99), 0);
    SetInt(Var(p, 89), 2);
    RunScript(scripts::UpdateControllerMovement, p, p);
    EXPECT_NEAR(Var(gauge, 164).ToReal(), 1.005, 1e-12);
    EXPECT_DOUBLE_EQ(Var(p, 89).ToReal(), 2.5);
    EXPECT_NEAR(Var(p, 99).ToReal(), 0.25, 1e-12);  // (2.5 + 0) x 0.1 x 1
    RunScript(scripts::UpdateControllerMovement, p, p);
    EXPECT_NEAR(Var(gauge, 164).ToReal(), 1.005, 1e-12);
    // Left 100 pixels beyond the right edge: back at room_width + 64.
    Input({});
    // With no input and no velocity, the change of x can come from the room bound alone.
    SetInt(Var(p, 89), 0);
    SetInt(Var(p, vrt::kVarX), 1380);
    RunScript(scripts::UpdateControllerMovement, p, p);
    EXPECT_DOUBLE_EQ(X(p), vrt::Builtins().room_width.value->ToReal() + 64);
    Input({kRight});
    // A text box: only variable 87 changes.
    Self box = world.Create("box", 68, 0, 0);
    ASSERT_NE(box, nullptr);
    // Right is held, so a step that ran would raise this 2 to 2.5; the unchanged velocity shows
    // that the text box ended the script early.
    SetInt(Var(p, 89), 2);
    SetInt(Var(p, 87), 0);
    const double x = X(p);
    RunScript(scripts::UpdateControllerMovement, p, p);
    EXPECT_EQ(TestWorld::Show(Var(p, 87)), "int 1");
    EXPECT_EQ(Var(p, 89).ToReal(), 2);
    EXPECT_DOUBLE_EQ(X(p), x);
}

// The same player is run first with a sprite outside the accepted set and then with one inside it.
// Variable 89 keeps its 2 from the first half, which is why only variable 90 is set before the
// second.
TEST_F(Moving, FixedSpeedNeedsASpriteOfTheSet) {
    Self p = Player(160);
    Self holder = world.Create("holder", 164, 0, 0);
    ASSERT_NE(holder, nullptr);
    SetInt(Var(holder, 303), 1);
    Input({});
    SetInt(Var(p, 89), 2);
    Set(Var(p, vrt::kVarSpriteIndex), Sprite<4>());
    RunScript(scripts::UpdateControllerMovementFixedSpeed, p, p);
    // Outside the set: global 56 recomputed, nothing else, not even friction.
    EXPECT_EQ(world.ShowGlobal(56), "int 1");
    EXPECT_EQ(TestWorld::Show(Var(p, 89)), "int 2");
    EXPECT_DOUBLE_EQ(X(p), 400);
    // In the set (sprite 366): top speed 2, a full diagonal of 4 stays.
    Set(Var(p, vrt::kVarSpriteIndex), Sprite<366>());
    Input({kRight, kDown});
    SetInt(Var(p, 90), 2);
    // Both pads are held at top speed 2, so neither component grows, and their sum of 4 isn't
    // scaled down: x advances by the full 2 to 402.
    RunScript(scripts::UpdateControllerMovementFixedSpeed, p, p);
    EXPECT_EQ(TestWorld::Show(Var(p, 103)), "int 2");
    EXPECT_EQ(TestWorld::Show(Var(p, 89)), "int 2");
    EXPECT_EQ(TestWorld::Show(Var(p, 90)), "int 2");
    EXPECT_DOUBLE_EQ(X(p), 402);
}

TEST_F(Moving, TheCornerSlideAgainstSolidWalls) {
    // The player's 16 x 16 box at (100, 100) moving right by 3; walls of 16 x
    // 16 to its right decide which spot 8 pixels up or down is free.
    struct Case {
        const char* what;
        // The player covers y 100 to 116, and the spots tried lie at 92 and 108. A wall at 108
        // leaves the upper spot (92 to 108) free, as the edges merely meet; a wall at 92 blocks
        // that spot and leaves the lower one (108 to 124) free. With both walls neither is free.
        std::vector<double> wallYs;  // walls at x 116
        double x, y, h;
    };
    const std::vector<Case> cases = {
        {"the spot above free: up by S, x kept", {108}, 100, 97, 3},
        {"only the spot below free: the straight move", {92}, 103, 100, 3},
        {"both blocked: out of the solid, the velocity 0", {92, 108}, 100, 100, 0},
        {"nothing ahead", {}, 103, 100, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCollisions collisions(world);
        for (size_t i = 0; i < c.wallYs.size(); ++i) {
            Self wall = collisions.Solid("wall" + std::to_string(made++), 3, 116, c.wallYs[i]);
            ASSERT_NE(wall, nullptr);
            SetInt(Var(wall, vrt::kVarSolid), 1);
        }
        Self p = collisions.Solid("p" + std::to_string(made++), 0, 100, 100);
        ASSERT_NE(p, nullptr);
        Input({kRight});
        SetInt(Var(p, 89), 3);
        RunScript(scripts::UpdateControllerMovement, p, p);
        EXPECT_DOUBLE_EQ(X(p), c.x);
        EXPECT_DOUBLE_EQ(Y(p), c.y);
        EXPECT_DOUBLE_EQ(Var(p, 89).ToReal(), c.h);
        // Walls and player are removed and one frame is run before the next row, whose walls stand
        // at other heights around the same start position.
        WithObject(Object<3>(), p, [](Self s, Self) { Destroy(s); });
        Destroy(p);
        world.Frames(1);
    }
}

TEST_F(Moving, AnInfiniteVelocityEndsTheCapWithOneWarning) {
    Self p = Player();
    Input({});
    // Infinity times 0.98 is still infinity, so the shrinking passes can never bring the sum under
    // 5, and the cap has to end by another condition. The value stays infinite after both calls.
    SetReal(Var(p, 89), INFINITY);
    world.ClearLog();
    RunScript(scripts::UpdateControllerMovement, p, p);
    RunScript(scripts::UpdateControllerMovement, p, p);
    int warnings = 0;
    for (const std::string& line : world.LogLines())
        if (line.find("speed cap") != std::string::npos) ++warnings;
    EXPECT_LE(warnings, 1);
    EXPECT_TRUE(std::isinf(Var(p, 89).ToReal()));
}

// ------------------------------------------------- view-relative movement

void SetViewAngle(double degrees) {
    // The handle refers to view 0's entry of the built-in view_angle, so the write changes the
    // angle the script reads.
    Tmp angle = View0(vrt::Builtins().view_angle);
    SetReal(angle, degrees);
}

TEST_F(Moving, ViewRelativeInertia) {
    struct Case {
        const char* what;
        double angle;
        std::vector<int> pads;
        double sx, sy, h, v;
        double hAfter, vAfter;
    };
    // Full input adds 0.25 and half a stick 0.125. At angle 0 the bounds are 0.25 + 2 = 2.25 and
    // 0.25 - 2 = -1.75, so they aren't mirror images: -2.2 pushed left would be -2.45 and is set
    // to -1.75. The upper bound stays 2.25 at half deflection too. Friction is 0.25 and may cross
    // zero, as 0.1 to -0.15 shows.
    const std::vector<Case> cases = {
        {"stick right at half: 0.25 x 0.5", 0, {}, 16384, 0, 0, 0, 0.125, 0},
        {"held at the bound of 2.25", 0, {}, 16384, 0, 2.2, 0, 2.25, 0},
        {"view at 90: up pushes right", 90, {kUp}, 0, 0, 0, 0, 0.25, 0},
        {"10000 is below the threshold: friction", 0, {}, 10000, 0, 1, 0, 0.75, 0},
        {"the pad sets the deflection back to 1", 0, {kRight}, 16384, 0, 0, 0, 0.25, 0},
        {"0.1 with no input", 0, {}, 0, 0, 0.1, 0, -0.15, 0},
        {"the lower bound: lengthdir_x(0.25, 0) - 2", 0, {kLeft}, 0, 0, -2.2, 0, -1.75, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetViewAngle(c.angle);
        ASSERT_TRUE(world.SetGlobal(43, "0"));
        Self p = Player(310);
        Input(c.pads, c.sx, c.sy);
        SetReal(Var(p, 89), c.h);
        SetReal(Var(p, 90), c.v);
        RunScript(scripts::UpdateControllerMovementViewRelative, p, p);
        EXPECT_NEAR(Var(p, 89).ToReal(), c.hAfter, 1e-9);
        EXPECT_NEAR(Var(p, 90).ToReal(), c.vAfter, 1e-9);
        EXPECT_NEAR(X(p), 400 + c.hAfter, 1e-9);
    }
    // The angle belongs to the shared built-ins, not to the fixture, and the tests below count on
    // 0 for right to mean right.
    SetViewAngle(0);
}

TEST_F(Moving, ViewRelativeStopsEveryObject44AtTheGaugesEnd) {
    Self gauge = world.Create("gauge", 312, 0, 0);
    ASSERT_NE(gauge, nullptr);
    SetReal(Var(gauge, 164), 0.5);
    Self p = Player(310);
    // Standing still: the walk counter is 0 and the gauge untouched.
    Input({});
    SetReal(Var(p, 99), 3);
    RunScript(scripts::UpdateControllerMovementViewRelative, p, p);
    EXPECT_EQ(Var(p, 99).ToReal(), 0);
    EXPECT_DOUBLE_EQ(Var(gauge, 164).ToReal(), 0.5);
    // Moving with the gauge at 1.25: every object-44 instance stops.
    SetReal(Var(gauge, 164), 1.25);
    Self other = world.Create("other", 44, 50, 50);
    ASSERT_NE(other, nullptr);
    // A velocity of its own lets the check for 0 show that the stop reached this instance,
    // although the script runs for p. The loop below expects the same of p, which was created as
    // object 310.
    SetInt(Var(other, 89), 2);
    Sounds();
    Input({kRight});
    RunScript(scripts::UpdateControllerMovementViewRelative, p, p);
    for (Self s : {p, other}) {
        EXPECT_EQ(TestWorld::Show(Var(s, vrt::kVarSpriteIndex)), "sprite 570");
        EXPECT_NEAR(Var(s, vrt::kVarImageSpeed).ToReal(), 0.15, 1e-6);
        EXPECT_EQ(Var(s, 89).ToReal(), 0);
    }
    const std::vector<std::string> played = Sounds();
    // One sound for each instance stopped, p and other.
    EXPECT_EQ(std::count(played.begin(), played.end(), "play 69"), 2);
    // From then on the instance showing sprite 570 does not move.
    SetInt(Var(p, 87), 0);
    RunScript(scripts::UpdateControllerMovementViewRelative, p, p);
    EXPECT_EQ(TestWorld::Show(Var(p, 87)), "int 1");
    // Right is still held, so a step that ran would have left 0.25 here.
    EXPECT_EQ(Var(p, 89).ToReal(), 0);
}

// The axes are resolved separately. The player's box ends at x 116, one pixel short of the wall at
// 117, and a step of 2 would overlap it. The horizontal move is dropped whole, without closing the
// gap, while the vertical one goes through. Unlike the blocked case of UpdateControllerMovement,
// which ends at velocity 0, the speed of 2 is kept.
TEST_F(Moving, ViewRelativeBlockedAxisKeepsItsVelocity) {
    TestCollisions collisions(world);
    Self wall = collisions.Solid("wall", 3, 117, 100);
    ASSERT_NE(wall, nullptr);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Self p = collisions.Solid("p", 310, 100, 100);
    ASSERT_NE(p, nullptr);
    Input({kRight, kDown});
    SetReal(Var(p, 89), 1.75);
    SetReal(Var(p, 90), 0.5);
    RunScript(scripts::UpdateControllerMovementViewRelative, p, p);
    EXPECT_DOUBLE_EQ(Var(p, 89).ToReal(), 2.0);  // 1.75 + 0.25, not moved
    EXPECT_DOUBLE_EQ(X(p), 100);
    EXPECT_DOUBLE_EQ(Y(p), 100 + Var(p, 90).ToReal());
}

}  // namespace
}  // namespace block2a
