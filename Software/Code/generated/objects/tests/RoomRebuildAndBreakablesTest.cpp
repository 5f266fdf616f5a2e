// Objects 189-197: the take-over point 190, the room rebuild of 191 and 192
// under global 69, and the breakable 193 with its hit, its break into an
// object 194 and its animation end.
#include "Objects182bWorld.h"

namespace vgame::handlers {
void Object190_Alarm0(Self self, Self other);
void Object193_Collision8(Self self, Self other);
void Object193_AnimationEnd(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class RoomRebuild : public Objects182bWorld {};

// The take-over needs, in this order: armed, no object 595, the figure 656
// just above self, and the first carrier strictly between x + 6 and x + 18.
TEST_F(RoomRebuild, TheTakeOverAndItsRefusals) {
    struct Case {
        const char* name;
        double carrierDx;
        bool armed, blocker, figure;
        int button;
        bool takes;
    };
    const std::vector<Case> cases = {
        {"carrier at x + 12, right press", 12, true, false, true, kRightPress, true},
        {"carrier at x + 12, left press", 12, true, false, true, kLeftPress, true},
        {"carrier at exactly x + 6", 6, true, false, true, kRightPress, false},
        {"carrier at exactly x + 18", 18, true, false, true, kLeftPress, false},
        {"disarmed", 12, false, false, true, kRightPress, false},
        {"an object 595 exists", 12, true, true, true, kRightPress, false},
        {"no figure 656 above", 12, true, false, false, kLeftPress, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear({44, 190, 595, 68});
        Put(44, 500 + c.carrierDx, 600);  // the first object-44 instance
        if (c.figure) Put(656, 500, 292);
        if (c.blocker) Put(595, 1000, 100);
        Self point = Put(190, 500, 300);
        EXPECT_EQ(Show(point, 85), "int 1");
        if (!c.armed) SetInt(Var(point, 85), 0);
        const int carriers = CountOf(44);
        ASSERT_TRUE(Fire(point, kMouse, c.button));
        if (c.takes) {
            // Every carrier (the figure 656 among them) gone; the 698 left is one itself.
            EXPECT_EQ(CountOf(44), 1);
            ASSERT_EQ(CountOf(698), 1);
            Self made = Of(698).front();
            EXPECT_EQ(N(made, vrt::kVarX), 512);
            EXPECT_EQ(N(made, vrt::kVarY), 274);
            EXPECT_EQ(AlarmAt(point, 0), 120);
            EXPECT_EQ(Show(point, 85), "int 0");
        } else {
            EXPECT_EQ(CountOf(44), carriers);
            EXPECT_EQ(CountOf(698), 0);
            EXPECT_EQ(AlarmAt(point, 0), -1);
        }
    }
    // Taken over once, the point ignores a second press.
    Clear({44, 190});
    Put(44, 512, 600);
    Put(656, 500, 292);
    Self point = Put(190, 500, 300);
    ASSERT_TRUE(Fire(point, kMouse, kRightPress));
    ASSERT_EQ(CountOf(698), 1);
    Put(44, 512, 600);
    Put(656, 500, 292);
    ASSERT_TRUE(Fire(point, kMouse, kLeftPress));
    EXPECT_EQ(CountOf(698), 1);
    EXPECT_EQ(CountOf(656), 1);
}

TEST_F(RoomRebuild, TheAlarmOpensTheSpeakerTwoDialogue) {
    Self point = Put(190, 500, 300);
    const int boxes = CountOf(68);
    Object190_Alarm0(point, nullptr);
    EXPECT_EQ(Show(point, 63), "int 1");
    EXPECT_EQ(CountOf(68), boxes + 1);
}

// Global 69 arms both; any other value (unset, 0, 2) leaves the room as it is.
TEST_F(RoomRebuild, TheRebuildActsOnlyUnderGlobal69) {
    for (const char* flag : {"", "0", "2", "1"}) {
        SCOPED_TRACE(flag);
        Clear({1, 21, 191, 192, 193, 197, 426, 841});
        if (*flag == 0) Unset(69);
        else ASSERT_TRUE(world.SetGlobal(69, flag));
        const bool armed = std::string(flag) == "1";
        Self control = Put(1, 40, 40);
        Self left = Put(21, 79, 500);
        Self edge = Put(21, 80, 500);
        for (Self leaf : {left, edge}) {
            SetReal(Var(leaf, vrt::kVarX), leaf == left ? 79.0 : 80.0);  // after the create's own shift
            SetInt(Var(leaf, vrt::kVarSolid), 0);
            SetInt(Var(leaf, vrt::kVarImageAngle), 45);
        }
        Self wall = Put(191, 600, 200, 5);
        SetInt(Var(wall, vrt::kVarSolid), 1);
        SetInt(Var(wall, vrt::kVarImageIndex), 0);
        Self rebuilder = Put(192, 300, 400);
        ASSERT_TRUE(Fire(rebuilder, kOther, kRoomStart));
        // The 191 shows frame 1 and opens, then (its own room start) leaves an object 426.
        EXPECT_EQ(N(wall, vrt::kVarImageIndex), armed ? 1 : 0);
        EXPECT_EQ(Show(wall, vrt::kVarSolid), armed ? "int 0" : "int 1");
        ASSERT_TRUE(Fire(wall, kOther, kRoomStart));
        EXPECT_EQ(CountOf(192), armed ? 0 : 1);
        // The level control becomes an object 69 (a child of object 1) where it stood.
        ASSERT_EQ(CountOf(69), armed ? 1 : 0);
        EXPECT_EQ(CountOf(1), 1);
        if (armed) {
            EXPECT_EQ(N(Of(69).front(), vrt::kVarX), 40);
        } else {
            EXPECT_EQ(Of(1).front(), control);
        }
        EXPECT_EQ(Show(left, vrt::kVarSolid), armed ? "int 1" : "int 0");
        EXPECT_EQ(N(left, vrt::kVarImageAngle), armed ? 0 : 45);
        // A leaf at exactly x 80 keeps its solid and angle.
        EXPECT_EQ(Show(edge, vrt::kVarSolid), "int 0");
        EXPECT_EQ(N(edge, vrt::kVarImageAngle), 45);
        EXPECT_EQ(CountOf(191), armed ? 0 : 1);
        ASSERT_EQ(CountOf(426), armed ? 1 : 0);
        ASSERT_EQ(CountOf(197), armed ? 1 : 0);
        ASSERT_EQ(CountOf(193), armed ? 1 : 0);
        ASSERT_EQ(CountOf(841), armed ? 1 : 0);
        if (!armed) continue;
        Self stone = Of(426).front();
        EXPECT_EQ(Show(stone, vrt::kVarSpriteIndex), "sprite 5");
        EXPECT_EQ(N(stone, vrt::kVarImageIndex), 1);
        EXPECT_EQ(N(stone, vrt::kVarImageSpeed), 0);
        // Placed from the position the destroyed 192 left behind (through globals 31 and 32,
        // which the placed objects' own creates go on to use).
        Self post = Of(197).front(), breakable = Of(193).front(),
             plank = Of(841).front();
        EXPECT_EQ(N(post, vrt::kVarX), 300);
        EXPECT_EQ(N(post, vrt::kVarY), 400);
        EXPECT_EQ(N(breakable, vrt::kVarX), 308);
        EXPECT_EQ(N(breakable, vrt::kVarY), 416);
        EXPECT_EQ(N(plank, vrt::kVarX), 276);
        EXPECT_EQ(N(plank, vrt::kVarY), 400);
        EXPECT_GE(N(plank, vrt::kVarImageAngle), 170);
        EXPECT_LT(N(plank, vrt::kVarImageAngle), 190);
    }
}

class Breakable : public Objects182bWorld {
protected:
    Self target = nullptr;
    void SetUp() override {
        Objects182bWorld::SetUp();
        target = Put(193, 400, 400, 1433);
    }
    Self Shot(double x, double direction, int spent = 0) {
        Self shot = Put(8, x, 404);
        SetReal(Var(shot, vrt::kVarDirection), direction);
        SetInt(Var(shot, 184), spent);
        return shot;
    }
};

TEST_F(Breakable, ItsCreate) {
    EXPECT_EQ(Show(target, 88), "int 2");
    EXPECT_EQ(Show(target, 61), "int 30");
    EXPECT_EQ(Show(target, 331), "int 0");
    EXPECT_EQ(N(target, vrt::kVarImageSpeed), 0);
    EXPECT_EQ(Var(target, 122).GetType(), vrt::kPath);
}

// Two shots at once break it loose heading their plain mean (350 and 10 give
// 180); what the object 194 carries depends on the breakable's variable 88.
TEST_F(Breakable, TwoHitsBreakItLoose) {
    struct Case {
        int health;
        double first, second;
        double heading;
        const char* health194;
        double frame;
        const char* flag473;
        const char* timer61;
    };
    const std::vector<Case> cases = {
        {2, 350, 10, 180, "int 1", 0, "int 0", "int 60"},
        {2, 90, 180, 135, "int 1", 0, "int 0", "int 60"},
        {1, 0, 90, 45, "int 0", 1, "int 0", "int 60"},
        {0, 0, 90, 45, "int -1", 1, "int 1", "int 90"},
    };
    FramesKept({194});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " and " + std::to_string(c.second) + ", health " +
                     std::to_string(c.health));
        Clear({8, 18, 193, 194});
        target = Put(193, 400, 400, 1433);
        SetInt(Var(target, 88), c.health);
        Self a = Shot(398, c.first), b = Shot(404, c.second);
        Shot(900, 45);  // far away: neither counted nor touched
        ScriptedRandom draws(std::vector<double>(20, 0.5));
        Object193_Collision8(target, a);
        EXPECT_EQ(Show(target, 68), "int 2");
        EXPECT_NEAR(N(target, 432), c.heading, 1e-9);
        EXPECT_EQ(CountOf(193), 0);
        ASSERT_EQ(CountOf(194), 1);
        Self loose = Of(194).front();
        EXPECT_NEAR(N(loose, vrt::kVarDirection), c.heading, 1e-9);
        EXPECT_NEAR(N(loose, vrt::kVarImageAngle), c.heading, 1e-9);
        EXPECT_EQ(N(loose, vrt::kVarSpeed), 1);
        EXPECT_EQ(N(loose, vrt::kVarFriction), 0.1);
        EXPECT_EQ(Show(loose, 88), c.health194);
        EXPECT_EQ(N(loose, vrt::kVarImageIndex), c.frame);
        EXPECT_EQ(Show(loose, 473), c.flag473);
        EXPECT_EQ(Show(loose, 61), c.timer61);
        EXPECT_EQ(CountOf(18), 2);
        EXPECT_EQ(CountOf(8), 1);  // the two spent shots gone
        (void)b;
    }
}

TEST_F(Breakable, OneHitChangesItsSpriteOnce) {
    Self shot = Shot(400, 90);
    ScriptedRandom draws(std::vector<double>(20, 0.5));
    Object193_Collision8(target, shot);
    EXPECT_EQ(Show(target, vrt::kVarSpriteIndex), "sprite 1435");
    EXPECT_EQ(N(target, vrt::kVarImageIndex), 0);
    EXPECT_EQ(Show(target, 331), "int 1");
    EXPECT_EQ(CountOf(194), 0);
    EXPECT_EQ(CountOf(8), 0);
    // The fragment turns back on the shot: 90 - 170 + 5, speed 1, scale 0.9 both ways.
    ASSERT_EQ(CountOf(18), 1);
    Self bit = Of(18).front();
    EXPECT_NEAR(Angle(bit, vrt::kVarDirection), 285, 1e-9);
    EXPECT_NEAR(Angle(bit, vrt::kVarImageAngle), 285, 1e-9);
    EXPECT_EQ(N(bit, vrt::kVarSpeed), 1);
    EXPECT_NEAR(N(bit, vrt::kVarImageXScale), 0.9, 1e-9);
    EXPECT_NEAR(N(bit, vrt::kVarImageYScale), 0.9, 1e-9);
    // A second single hit, by a shot that is not spent: counted and kept, the sprite left alone.
    SetSprite(target, 1433);
    SetInt(Var(target, vrt::kVarImageIndex), 3);
    Self live = Shot(400, 90, 1);
    Object193_Collision8(target, live);
    EXPECT_EQ(Show(target, 68), "int 1");
    EXPECT_EQ(Show(target, vrt::kVarSpriteIndex), "sprite 1433");
    EXPECT_EQ(N(target, vrt::kVarImageIndex), 3);
    EXPECT_EQ(CountOf(8), 1);
    EXPECT_EQ(CountOf(18), 2);
}

// With the instance pool full no fragment is made, yet each touching shot
// still draws its fragment's turn and scale (2 draws a shot) and two hits
// still break it loose (no object 194 can be made either).
TEST_F(Breakable, AtTheInstanceLimitEachShotStillDrawsForItsFragment) {
    Self a = Shot(398, 350);
    Shot(404, 10);
    ASSERT_GT(world.FillInstancePool(), 0);
    ScriptedRandom draws(std::vector<double>(20, 0.5));
    Object193_Collision8(target, a);
    EXPECT_EQ(draws.Taken(), 4);
    EXPECT_EQ(Show(target, 68), "int 2");
    world.FreeInstancePool();
    EXPECT_EQ(CountOf(193) + CountOf(194) + CountOf(18), 0);
}

// A collision in which no shot is found touching: no hits, no division, the
// single-hit sprite all the same.
TEST_F(Breakable, ACollisionWithoutATouchingShot) {
    Self far = Shot(900, 90);
    Object193_Collision8(target, far);
    EXPECT_EQ(Show(target, 68), "int 0");
    EXPECT_EQ(Show(target, 432), "int 0");
    EXPECT_EQ(Show(target, vrt::kVarSpriteIndex), "sprite 1435");
    EXPECT_EQ(CountOf(18), 0);
}

TEST_F(Breakable, ItSettlesAtTheEndOfSprite1433) {
    for (int sprite : {1433, 1435}) {
        SCOPED_TRACE(sprite);
        SetSprite(target, sprite);
        SetReal(Var(target, vrt::kVarImageSpeed), 0.5);
        SetReal(Var(target, vrt::kVarSpeed), 2.0);
        Object193_AnimationEnd(target, nullptr);
        const bool settles = sprite == 1433;
        EXPECT_EQ(Show(target, vrt::kVarSpriteIndex), settles ? "sprite 1434" : "sprite 1435");
        EXPECT_EQ(N(target, vrt::kVarImageSpeed), settles ? 0 : 0.5);
        EXPECT_EQ(N(target, vrt::kVarSpeed), settles ? 0 : 2);
    }
}

}  // namespace
}  // namespace vgame_test
