// The step handler of player figure 694 on a world with a real collision
// manager (16 x 16 boxes): the block order and its two ends, the pose timer,
// the level-clear marker and the room 61 sparkles, the proximity flag and the
// cooldown, the view's easing and tilt, the drift, the sweeps of objects 55
// and 57, and both strikes' enemy loops (touch, line test, score, bodies,
// split, item, removal).
#include "ObjectsZeroWorld.h"
#include "ScenarioTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/TestWorld.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Runtime.h"
#include "vrtkit/FakeGame.h"

namespace {

using namespace vgame;
using vgame_test::All;
using vgame_test::Count;

constexpr int kStep = 3;
// Draws of the three debris bursts when every draw gives 0: 8 pieces of 4
// draws, two pieces of 4 and three bound tests, 4 pieces of 5.
constexpr int kBurstDraws = 8 * 4 + (3 + 2 * 4) + 4 * 5;

class Player694 : public vgame_test::ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        self = Make("p", 694, 100, 100, 1);
        SetInt(Var(self, 43), 0);  // facing right
        ASSERT_TRUE(world.SetGlobal(48, "1"));
        ASSERT_TRUE(world.SetGlobal(76, "0"));
        ASSERT_TRUE(world.SetGlobal(70, "0"));
        FreshMessages();
    }
    void Step() { ASSERT_TRUE(world.FireEvent("p", kStep, 0)); }
    void Pose(int sprite) { world.SetVariable("p", 7, "sprite " + std::to_string(sprite)); }
    // Draws that give 0 until the debris bursts are done, then `rest`.
    static std::vector<double> AfterBursts(std::vector<double> rest) {
        std::vector<double> q(kBurstDraws, 0.0);
        q.insert(q.end(), rest.begin(), rest.end());
        return q;
    }
    std::string Popup() {
        std::vector<Self> popups = All(Object<24>());
        return popups.empty() ? "none" : TestWorld::Show(Var(popups.back(), 83));
    }

    Self self = nullptr;
};

// --------------------------------------------------------- block order

// A far enemy shows whether the second strike walked (it writes variable 82
// on every enemy), a touched window of object 55 which strike swept first
// (global 70: 4 for the first strike, 2 for the second).
TEST_F(Player694, StrikeBlocksRunByPoseAndMask) {
    struct Case {
        int sprite;
        const char* mask;
        const char* shake;  // global 70
        const char* walked;  // the far enemy's variable 82
    };
    const std::vector<Case> cases = {
        {133, "2", "int 4", "int 1"},  // first strike, then the second
        {133, "0", "int 2", "int 1"},
        {281, "2", "int 2", "int 1"},
        {1101, "0", "int 2", "int 1"},
        {1129, "0", "int 4", "undefined"},
        {321, "0", "int 4", "undefined"},
        {1, "0", "int 0", "undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        ASSERT_TRUE(world.SetGlobal(58, c.mask));
        ASSERT_TRUE(world.SetGlobal(70, "0"));
        Pose(c.sprite);
        Self far = Make("far", 6, 600, 600, 50);
        Self window = Make("window", 55, 120, 100, 50);
        Step();
        EXPECT_EQ(world.ShowGlobal(70), c.shake);
        EXPECT_EQ(Show(far, 82), c.walked);
        EXPECT_EQ(X(self), 100);  // put back after every strike
        Destroy(far);
        if (c.sprite == 1) Destroy(window);  // else swept and gone
        WithObject(Object<54>(), nullptr, [](Self s, Self) { Destroy(s); });
    }
}

TEST_F(Player694, DriftWhileHeldEndsTheStep) {
    Self level = world.Create("level", 1, 0, 0);
    ASSERT_NE(level, nullptr);
    Make("wall", 39, 116, 100, 50);
    SetInt(Var(world.Named("wall"), vrt::kVarSolid), 1);
    Pose(4);  // a first-strike pose: no strike may follow the drift
    SetInt(Var(self, 35), 1);
    SetInt(Var(level, 67), 1);
    SetInt(Var(self, 74), 3);
    SetInt(Var(self, 91), 2);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    Step();
    EXPECT_EQ(X(self), 100);  // the wall on the right
    EXPECT_EQ(Y(self), 102);  // the way down is free
    EXPECT_NEAR(Var(self, vrt::kVarImageIndex).ToReal(), 0.15, 1e-12);
    EXPECT_NEAR(Var(self, 99).ToReal(), 0.4, 1e-12);
    EXPECT_EQ(world.ShowGlobal(42), "undefined");  // no strike
    // Not held any more by object 1: the step goes on to the strike.
    SetInt(Var(level, 67), 0);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    Step();
    EXPECT_NE(world.ShowGlobal(42), "undefined");
}

// ---------------------------------------------------------- early blocks

TEST_F(Player694, PoseTimerPlaysBackThenTurns) {
    struct Case {
        double frame;
        bool held;
        int steps;
        const char* sprite;
        double after;
    };
    const std::vector<Case> cases = {
        {0.2, false, 1, "sprite 1156", 0},    // not above 0.2: at once
        {0.5, false, 2, "sprite 1154", 0.1},  // 0.5 - 0.2 - 0.2 is just below 0.1
        {0.5, false, 3, "sprite 1156", 0},
        {0.5, true, 3, "sprite 1154", 0.5},   // button 0 held: paused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame) + " " + std::to_string(c.steps));
        ASSERT_TRUE(world.DefineSprite(1154, 16, 16, 8));
        world.Button(0, c.held);
        world.Frames(1);
        Pose(1154);
        SetReal(Var(self, vrt::kVarImageIndex), c.frame);
        for (int i = 0; i < c.steps; ++i) Step();
        EXPECT_EQ(Show(self, vrt::kVarSpriteIndex), c.sprite);
        EXPECT_NEAR(Var(self, vrt::kVarImageIndex).ToReal(), c.after, 1e-9);
        world.Button(0, false);
        world.Frames(1);
    }
}

TEST(Player694Rooms, LevelClearMarkerAndSparkles) {
    struct Case {
        const char* name;
        int room;
        int hostile;  // object of one instance, 0 for none
        const char* g69;
        const char* flag;  // variable 207
        int markers, sparkles;
    };
    const std::vector<Case> cases = {
        {"clear", 12, 0, "0", "int 1", 1, 0},
        {"room 15 never gets a marker", 15, 0, "0", "int 1", 0, 0},
        {"global 69 holds it back", 12, 0, "1", "int 0", 0, 0},
        {"an enemy left", 12, 6, "0", "int 0", 0, 0},
        {"object 201 counts", 12, 201, "0", "int 0", 0, 0},
        {"only 217: no marker, but sparkles in room 61", 61, 217, "0", "int 0", 0, 1},
        {"room 61 clear", 61, 0, "0", "int 1", 1, 1},
        {"room 61 with a 470", 61, 470, "0", "int 0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        ASSERT_TRUE(w.EnterRoom(c.room));
        Self p = w.Create("p", 694, 300, 300);
        ASSERT_NE(p, nullptr);
        if (c.hostile != 0) {
            ASSERT_NE(w.Create("hostile", c.hostile, 900, 600), nullptr);
        }
        ASSERT_TRUE(w.SetGlobal(69, c.g69));
        ASSERT_TRUE(w.SetVariable("p", 207, "0"));
        w.QueueRandom({0.1, 0.9, 0.25, 0.5});
        ASSERT_TRUE(w.FireEvent("p", kStep, 0));
        EXPECT_EQ(w.ShowVariable("p", 207), c.flag);
        EXPECT_EQ(Count(Object<174>()), c.markers);
        if (c.markers == 1) {
            Tmp text = Field(Object<174>(), 83);
            EXPECT_EQ(TestWorld::Show(text), "string \"T1513\"");
        }
        EXPECT_EQ(Count(Object<676>()), c.sparkles);
        if (c.sparkles == 1) {
            Self s = All(Object<676>())[0];
            // y jitter drawn first, then x; direction and speed follow the
            // sparkle's own create, which draws too.
            EXPECT_NEAR(X(s), 300 - 5 + 9, 1e-9);
            EXPECT_NEAR(Y(s), 300 - 5 + 1, 1e-9);
            EXPECT_GE(Var(s, vrt::kVarDirection).ToReal(), 0);
            EXPECT_LT(Var(s, vrt::kVarDirection).ToReal(), 360);
            EXPECT_GE(Var(s, vrt::kVarSpeed).ToReal(), 0);
            EXPECT_LT(Var(s, vrt::kVarSpeed).ToReal(), 3);
        }
    }
}

TEST(Player694Rooms, Room118WaitsForObject458sSprite) {
    TestWorld w;
    ASSERT_TRUE(w.EnterRoom(118));
    ASSERT_NE(w.Create("p", 694, 300, 300), nullptr);
    ASSERT_NE(w.Create("gate", 458, 10, 10), nullptr);
    ASSERT_TRUE(w.SetGlobal(69, "0"));
    ASSERT_TRUE(w.SetVariable("gate", 7, "sprite 799"));
    ASSERT_TRUE(w.FireEvent("p", kStep, 0));
    EXPECT_EQ(w.ShowVariable("p", 56), "int 0");
    EXPECT_EQ(Count(Object<174>()), 0);
    ASSERT_TRUE(w.SetVariable("gate", 7, "sprite 1"));
    ASSERT_TRUE(w.FireEvent("p", kStep, 0));
    EXPECT_EQ(Count(Object<174>()), 1);
    ASSERT_TRUE(w.FireEvent("p", kStep, 0));
    EXPECT_EQ(Count(Object<174>()), 1);  // once per clear spell
}

TEST_F(Player694, ProximityFlagGoesToObject1) {
    Self level = world.Create("level", 1, 0, 0);
    ASSERT_NE(level, nullptr);
    Step();
    EXPECT_EQ(world.ShowVariable("level", 238), "int 0");
    Self item = Make("item", 7, 132, 100);  // object 44's first instance is self
    Step();
    EXPECT_EQ(world.ShowGlobal(56), "int 0");  // exactly 32: not near
    SetReal(Var(item, vrt::kVarX), 131.9);
    Step();
    EXPECT_EQ(world.ShowVariable("level", 238), "int 2");
    Make("touch", 22, 108, 100);
    Step();
    EXPECT_EQ(world.ShowVariable("level", 238), "int 1");  // the touch decides
}

TEST_F(Player694, CooldownCountsDownToZero) {
    struct Case {
        const char *before, *after;
    };
    for (const Case& c : std::vector<Case>{{"1", "int 0"}, {"0", "int 0"}, {"-2", "int -2"}, {"3", "int 2"}}) {
        ASSERT_TRUE(world.SetVariable("p", 242, c.before));
        Step();
        EXPECT_EQ(world.ShowVariable("p", 242), c.after) << c.before;
    }
}

// -------------------------------------------------------------- the view

class Player694View : public Player694 {
protected:
    // View 0 centred on (cx, cy).
    void CentreView(double cx, double cy) {
        vrt::BuiltinGlobals& g = vrt::Builtins();
        Tmp vw = View0(g.view_wview), vh = View0(g.view_hview);
        Tmp vx = View0(g.view_xview), vy = View0(g.view_yview);
        SetReal(vx, cx - vw->ToReal() / 2);
        SetReal(vy, cy - vh->ToReal() / 2);
    }
    double ViewX() { return View0(vrt::Builtins().view_xview)->ToReal(); }
    double ViewY() { return View0(vrt::Builtins().view_yview)->ToReal(); }
    double Angle() { return View0(vrt::Builtins().view_angle)->ToReal(); }
    double W() { return View0(vrt::Builtins().view_wview)->ToReal(); }
    double H() { return View0(vrt::Builtins().view_hview)->ToReal(); }
};

TEST_F(Player694View, FacingFormEasesAheadAndTilts) {
    SetReal(Var(self, vrt::kVarX), 640);
    SetReal(Var(self, vrt::kVarY), 360);  // the room centre
    CentreView(640, 360);
    const double x0 = ViewX();
    Step();
    EXPECT_NEAR(Var(self, 80).ToReal(), 2.4, 1e-9);
    EXPECT_NEAR(ViewX(), x0 + 2.4, 1e-9);
    EXPECT_NEAR(Angle(), 0, 1e-12);
    EXPECT_EQ(Var(self, 205).ToReal(), ViewX());
    EXPECT_EQ(Var(self, 206).ToReal(), ViewY());
    // Eased further: the remaining distance shrinks by 0.9 a step.
    Step();
    EXPECT_NEAR(ViewX(), x0 + 2.4 + 2.16, 1e-6);
    // On the centre's diagonal, 160 px away: the view turns by -1 degree.
    const double d = 160 / std::sqrt(2.0);
    SetReal(Var(self, vrt::kVarX), 640 + d);
    SetReal(Var(self, vrt::kVarY), 360 - d);
    CentreView(640 + d + 24, 360 - d);  // already on the target
    Step();
    EXPECT_NEAR(Var(self, 80).ToReal(), 0, 1e-9);
    EXPECT_NEAR(Var(self, 60).ToReal(), 45, 1e-9);
    EXPECT_NEAR(Angle(), -1, 0.002);
}

// Shift held: the pointer's offset from the window centre, scaled to the
// view, times 2 under mask 7.
TEST_F(Player694View, LookAheadFollowsThePointer) {
    struct Case {
        double mx, my;
        const char* mask;
        double fx, fy;  // the target's offset from object 44 in view halves
    };
    const std::vector<Case> cases = {
        {640, 360, "0", 0, 0},
        {1280, 720, "0", 1, 1},
        {1280, 720, "7", 2, 2},
        {5000, -50, "0", 1, -1},  // outside: the nearest edge
    };
    world.KeyDown(16);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mx) + " " + c.mask);
        ASSERT_TRUE(world.SetGlobal(58, c.mask));
        world.Mouse(c.mx, c.my);
        world.Frames(1);
        SetReal(Var(self, vrt::kVarX), 500);
        SetReal(Var(self, vrt::kVarY), 300);
        CentreView(500, 300);
        Step();
        EXPECT_NEAR(Var(self, 115).ToReal(), 500 + c.fx * W() / 2, 1e-6);
        EXPECT_NEAR(Var(self, 116).ToReal(), 300 + c.fy * H() / 2, 1e-6);
        EXPECT_NEAR(Var(self, 80).ToReal(), std::hypot(c.fx * W() / 2, c.fy * H() / 2) * 0.1, 1e-6);
    }
    world.KeyUp(16);
}

// ------------------------------------------------------------ the sweeps

TEST_F(Player694, SweepsBurstTouchedWindows) {
    ASSERT_TRUE(world.SetVariable("p", 135, "0"));
    Pose(281);  // the second strike: shake 2
    Self low = Make("low", 55, 116, 98, 50);   // y + 2 = saved y: pieces up
    Self high = Make("high", 55, 112, 106, 50);  // below: pieces down
    Self right = Make("right", 57, 120, 100, 50);
    Make("far", 55, 400, 400, 50);
    (void)low, (void)high, (void)right;  // freed once the step's destroys are flushed
    ScriptedRandom zeros({});
    Step();
    EXPECT_EQ(Count(Object<54>()), 72);
    EXPECT_EQ(Count(Object<56>()), 2);
    EXPECT_EQ(Count(Object<58>()), 1);
    EXPECT_EQ(Count(Object<55>()), 1);
    EXPECT_EQ(world.ShowGlobal(70), "int 2");
    EXPECT_EQ(Played(22), 3);
    EXPECT_EQ(Played(23), 3);
    EXPECT_EQ(Played(11), 3);
    // The first window's pieces: 1.5 px apart along x at its y; every draw 0:
    // up at 90 - 8 (its y + 2 is the saved y), the second's down at -90 - 8.
    std::vector<Self> pieces = All(Object<54>());
    EXPECT_EQ(X(pieces[0]), 116);
    EXPECT_EQ(X(pieces[23]), 116 + 34.5);
    EXPECT_EQ(Y(pieces[23]), 98);
    EXPECT_NEAR(Var(pieces[0], vrt::kVarDirection).ToReal(), 82, 1e-9);
    EXPECT_NEAR(Var(pieces[24], vrt::kVarDirection).ToReal(), 360 - 98, 1e-9);
    // Object 57's pieces along y at its x; right of the striker: 0 - 8.
    EXPECT_EQ(X(pieces[48]), 120);
    EXPECT_EQ(Y(pieces[71]), 100 + 34.5);
    EXPECT_NEAR(Var(pieces[48], vrt::kVarDirection).ToReal(), 360 - 8, 1e-9);
}

// ------------------------------------------------------- the first strike

TEST_F(Player694, FirstStrikeScoreCases) {
    struct Case {
        const char* multiplier;
        int sprite;  // the enemy's
        const char* popup;
        int score;
        const char* g578;
        int g582;
        const char* g583;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"2", 34, "string \"+300T1474\"", 300, "int 200", 100, "int 0", {}},
        {"3", 50, "string \"+800T1474\"", 800, "int 600", 200, "int 24", {"string \"T1520\""}},
        {"1", 50, "string \"+400T1474\"", 400, "int 200", 200, "int 16", {}},
        {"7", 50, "string \"+1600T1474\"", 1600, "int 1400", 200, "int 40", {"string \"T1522\""}},
    };
    Pose(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        ASSERT_TRUE(world.SetGlobal(48, c.multiplier));
        for (int g : {105, 578, 582, 583, 130}) ASSERT_TRUE(world.SetGlobal(g, "0"));
        FreshMessages();
        Make("enemy", 6, 130, 100, c.sprite);
        Step();
        EXPECT_EQ(Popup(), c.popup);
        EXPECT_EQ(world.ShowGlobal(105), "int " + std::to_string(c.score));
        EXPECT_EQ(world.ShowGlobal(578), c.g578);
        EXPECT_EQ(world.ShowGlobal(582), "int " + std::to_string(c.g582));
        EXPECT_EQ(world.ShowGlobal(583), c.g583);
        EXPECT_EQ(world.ShowGlobal(576), "int 240");
        EXPECT_EQ(world.ShowGlobal(70), "int 7");
        EXPECT_EQ(Messages(), c.texts);
        EXPECT_EQ(Count(Object<6>()), 0);
        WithObject(Object<24>(), nullptr, [](Self s, Self) { Destroy(s); });
    }
}

// With the instance pool full the body is not made; the piece step reads
// its frame as 0, so pose 167 still throws (and draws for) the piece of
// row 0, its turn and speed: 2 draws more than pose 4, which throws none
// (each draws its sound's choice and the frame).
TEST_F(Player694, AtTheInstanceLimitPose167StillDrawsForThePieceOfFrame0) {
    int taken[2] = {};
    for (int pose : {4, 167}) {
        Pose(pose);
        Make("enemy", 6, 130, 100, 50);
        ASSERT_GT(world.FillInstancePool(), 0);
        ScriptedRandom draws(std::vector<double>(400, 0.5));
        Step();
        taken[pose == 167] = draws.Taken();
        EXPECT_EQ(Count(Object<6>()), 0);
        world.FreeInstancePool();
    }
    EXPECT_EQ(taken[1], taken[0] + 2);
    EXPECT_EQ(Count(Object<62>()), 0);
}

TEST_F(Player694, FirstStrikeTouchAndLineRows) {
    struct Case {
        const char* name;
        double x;
        int object;
        bool wall;
        bool struck;
        bool ends;  // the step ended inside the loop
    };
    const std::vector<Case> cases = {
        {"ahead", 130, 6, false, true, false},
        {"reached only shifted by the first step", 100, 6, false, true, false},
        {"out of reach", 160, 6, false, false, false},
        {"a wall on the line", 130, 6, true, false, true},
        {"object 162 ends the step", 130, 162, false, false, true},
    };
    Pose(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self wall = c.wall ? Make("wall", 39, 110, 100, 50) : nullptr;
        Self enemy = Make("enemy", c.object, c.x, 100, 50);
        vrt::MakeEmptyValue(VarHandle(enemy, vrt::kVarMaskIndex), vrt::kUndefined);
        Step();
        EXPECT_EQ(Count(Object<6>()), c.struck ? 0 : 1);
        // Self is object 44's first instance: back in every case.
        EXPECT_EQ(X(self), 100);
        if (c.ends) {
            EXPECT_EQ(Show(enemy, vrt::kVarMaskIndex), "sprite 71");
        }
        if (!c.struck) Destroy(enemy);
        if (wall != nullptr) Destroy(wall);
    }
}

// The blocked exit restores object 44's first instance only: a striker that
// is not that instance stays 24 pixels forward; an enemy struck earlier in
// the walk stays struck; no handle is kept.
TEST_F(Player694, BlockedLineEndsTheStepAndKeepsEarlierStrikes) {
    Destroy(self);
    world.Frames(1);
    Self first = Make("first", 44, 300, 300, 1);
    self = Make("p", 694, 100, 100, 4);
    SetInt(Var(self, 43), 0);
    ASSERT_TRUE(world.SetVariable("first", 139, "7"));
    ASSERT_TRUE(world.SetVariable("first", 135, "8"));
    SetReal(Var(first, vrt::kVarX), 128);
    SetReal(Var(first, vrt::kVarY), 100);
    Make("struck", 6, 130, 100, 50);
    Make("shielded", 162, 126, 100, 50);
    Step();
    EXPECT_EQ(X(first), 7);
    EXPECT_EQ(Y(first), 8);
    EXPECT_EQ(X(self), 124);  // not restored
    EXPECT_EQ(world.CountInstances(6), 1);  // the 162 one is left
    EXPECT_EQ(world.ShowGlobal(130), "int 1");
    // A second blocked step gives every temporary handle back.
    world.Frames(1);
    SetReal(Var(self, vrt::kVarX), 100);
    SetReal(Var(first, vrt::kVarX), 128);
    SetReal(Var(first, vrt::kVarY), 100);
    Step();
    SetReal(Var(self, vrt::kVarX), 100);
    SetReal(Var(first, vrt::kVarX), 128);
    SetReal(Var(first, vrt::kVarY), 100);
    const vrtkit::PoolLevels baseline = vrtkit::PoolLevels::Now();
    Step();
    EXPECT_EQ(vrtkit::PoolLevels::Now(), baseline);
}

TEST_F(Player694, ThreeStruckInOneWalkLogConsecutively) {
    Pose(4);
    ItemsKeepTheirFrame();
    for (double x : {126.0, 130.0, 134.0}) Make("e" + std::to_string(static_cast<int>(x)), 6, x, 100, 50);
    Step();
    EXPECT_EQ(Count(Object<6>()), 0);
    EXPECT_EQ(world.ShowGlobal(76), "int 3");
    EXPECT_EQ(world.ShowGlobal(130), "int 3");
    for (uint32_t i = 0; i < 3; ++i) {
        Tmp kx = Element(Global(579), i);
        EXPECT_EQ(kx->ToReal(), 126 + 4 * i);
    }
    EXPECT_EQ(Count(Object<29>()), 3);
    world.Frames(2);  // the pending destroys are flushed
    EXPECT_EQ(world.CountInstances(6), 0);
}

// The body by object 44's pose (self's own: it is that first instance) and
// the enemy's kind; every draw gives 0 (the first choice, the lowest frame).
TEST_F(Player694, BodyLookByPose) {
    struct Case {
        int pose;
        int object;
        int enemySprite;
        const char* body;
        double frame;
        const char* poseAfter;
        int sound;  // a sound the look plays, 0 for none
        int shards, pieces;
    };
    const std::vector<Case> cases = {
        {18, 41, 50, "sprite 130", 3, "sprite 18", 6, 0, 0},
        {4, 41, 50, "sprite 132", 4, "sprite 4", 7, 0, 0},
        {4, 41, 1129, "sprite 130", 3, "sprite 4", 6, 0, 0},  // the enemy's own sprite counts
        {303, 6, 50, "sprite 10", 4, "sprite 302", 6, 0, 0},
        {641, 6, 50, "sprite 635", 0, "sprite 641", 6, 1, 0},
        {4, 6, 50, "sprite 63", 2, "sprite 4", 7, 0, 0},
        {304, 6, 50, "sprite 316", 0, "sprite 1", 7, 0, 0},
        {167, 6, 50, "sprite 169", 0, "sprite 167", 6, 0, 1},
        {321, 6, 50, "sprite 169", 0, "sprite 321", 6, 0, 1},
        {1129, 6, 50, "sprite -1", 0, "sprite 1129", 0, 0, 0},  // object 12's own (none here)
    };
    ASSERT_TRUE(world.DefineSprite(12, 16, 16, 32));  // bodies keep their frame
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pose) + " on " + std::to_string(c.object));
        Pose(c.pose);
        const long before = c.sound != 0 ? Played(c.sound) : 0;
        Make("enemy", c.object, 130, 100, c.enemySprite);
        ScriptedRandom zeros({});
        Step();
        std::vector<Self> bodies = All(Object<12>());
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), c.body);
        EXPECT_EQ(Var(bodies[0], vrt::kVarImageIndex).ToReal(), c.frame);
        EXPECT_EQ(Show(self, vrt::kVarSpriteIndex), c.poseAfter);
        if (c.sound != 0) {
            EXPECT_GT(Played(c.sound), before);
        }
        EXPECT_EQ(Count(Object<399>()), c.shards);
        EXPECT_EQ(Count(Object<62>()), c.pieces);
        WithObject(Object<12>(), nullptr, [](Self s, Self) { Destroy(s); });
        WithObject(Object<399>(), nullptr, [](Self s, Self) { Destroy(s); });
        WithObject(Object<62>(), nullptr, [](Self s, Self) { Destroy(s); });
        if (c.pose == 304) SetInt(Var(self, vrt::kVarImageSpeed), 1);
    }
}

// The split of a sprite-10 body (round(random(11)) = 2), global 635's
// sprite, and the item. Every draw gives `draw`: with 0.2 the body shows
// sprite 10 (choose's first), splits (round(2.2)) and the item flies at
// -70 + 8 at speed 2.4; with 0.1 no split (round(1.1)).
TEST_F(Player694, SplitItemAndOneShotSprite) {
    struct Case {
        const char* name;
        int pose;
        const char* g635;
        double draw;
        int bodies, fragments;
        const char* bodySprite;
    };
    const std::vector<Case> cases = {
        {"a split on free ground", 18, "0", 0.2, 0, 1, ""},
        {"no split below 1.5", 18, "0", 0.1, 1, 0, "sprite 10"},
        {"sprite 1131 never splits", 18, "1", 0.2, 1, 0, "sprite 1131"},
        {"sprite 63 never splits", 4, "0", 0.2, 1, 0, "sprite 63"},
    };
    ItemsKeepTheirFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pose(c.pose);
        ASSERT_TRUE(world.SetGlobal(635, c.g635));
        ASSERT_TRUE(world.SetGlobal(56, "5"));
        Make("enemy", 6, 130, 100, 50);
        ScriptedRandom draws(std::vector<double>(400, c.draw));
        Step();
        EXPECT_EQ(Count(Object<12>()), c.bodies);
        EXPECT_EQ(Count(Object<201>()), c.fragments);
        if (c.bodies == 1) {
            EXPECT_EQ(Show(All(Object<12>())[0], vrt::kVarSpriteIndex), c.bodySprite);
        }
        if (c.fragments == 1) {
            EXPECT_EQ(world.ShowGlobal(56), "int 0");  // the fragment stood free
        }
        EXPECT_EQ(world.ShowGlobal(635), "int 0");
        std::vector<Self> items = All(Object<29>());
        ASSERT_EQ(items.size(), 1u);
        EXPECT_NEAR(Var(items[0], vrt::kVarDirection).ToReal(), 360 - 70 + 40 * c.draw, 1e-9);
        EXPECT_NEAR(Var(items[0], vrt::kVarSpeed).ToReal(), 2 + 2 * c.draw, 1e-9);
        for (int o : {12, 201, 29, 24})
            for (Self s : vgame_test::Of(o)) Destroy(s);
    }
}

// The split's draw is taken only for a body of sprite 10.
TEST_F(Player694, NoSplitDrawWithoutSprite10) {
    Pose(18);
    auto drawsFor = [&](const char* g635) {
        EXPECT_TRUE(world.SetGlobal(635, g635));
        Make("enemy", 6, 130, 100, 50);
        ScriptedRandom draws(std::vector<double>(400, 0.1));
        Step();
        for (int o : {12, 201, 29, 24})
            for (Self s : vgame_test::Of(o)) Destroy(s);
        return draws.Taken();
    };
    EXPECT_EQ(drawsFor("0"), drawsFor("1") + 1);
}

// ------------------------------------------------------ the second strike

TEST_F(Player694, SecondStrikeKnocksAndScores) {
    struct Case {
        const char* name;
        int object;
        int sprite;
        const char* multiplier;
        bool knocked;
        const char* popup;
        int score;
        const char* bodySprite;
    };
    const std::vector<Case> cases = {
        {"an enemy", 6, 50, "1", true, "string \"+600T1474\"", 600, "sprite -1"},
        {"no multiplier", 6, 50, "0", true, "string \"+200T1474\"", 200, "sprite -1"},
        {"sprite 34: knocked, no reward", 6, 34, "1", true, "none", 0, "sprite -1"},
        {"object 392 (of the set) leaves sprite 628", 392, 50, "1", true, "string \"+600T1474\"", 600, "sprite 628"},
        {"object 41 is spared", 41, 50, "1", false, "none", 0, ""},
        {"object 162 is spared", 162, 50, "1", false, "none", 0, ""},
    };
    Pose(1101);
    ItemsKeepTheirFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(world.SetGlobal(48, c.multiplier));
        for (int g : {105, 578, 576, 76, 70}) ASSERT_TRUE(world.SetGlobal(g, "0"));
        Self enemy = Make("enemy", c.object, 130, 100, c.sprite);
        SetInt(Var(enemy, 51), 1);
        Step();
        if (!c.knocked) {
            EXPECT_EQ(Show(enemy, 82), "int 0");  // a knocked one is freed by now
        }
        EXPECT_EQ(world.CountInstances(c.object), c.knocked ? 0 : 1);
        EXPECT_EQ(Popup(), c.popup);
        EXPECT_EQ(world.ShowGlobal(105), "int " + std::to_string(c.score));
        EXPECT_EQ(world.ShowGlobal(578), "int " + std::to_string(c.score));
        const bool rewarded = c.score > 0;
        EXPECT_EQ(world.ShowGlobal(576), rewarded ? "int 100" : "int 0");
        EXPECT_EQ(world.ShowGlobal(76), rewarded ? "int 1" : "int 0");
        // The combo counts the enemy itself; without a reward global 56 keeps
        // the proximity flag of this step.
        EXPECT_EQ(world.ShowGlobal(56), rewarded ? "int 1" : "int 0");
        EXPECT_EQ(Count(Object<29>()), rewarded ? 1 : 0);
        EXPECT_EQ(world.ShowGlobal(70), c.knocked ? "int 3" : "int 0");
        std::vector<Self> bodies = All(Object<22>());
        EXPECT_EQ(bodies.size(), c.knocked ? 1u : 0u);
        if (!bodies.empty()) {
            EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), c.bodySprite);
            EXPECT_EQ(Show(bodies[0], vrt::kVarSpeed), "real 3");
        }
        if (!c.knocked) Destroy(enemy);
        for (int o : {22, 24, 29})
            for (Self s : vgame_test::Of(o)) Destroy(s);
    }
}

TEST_F(Player694, SecondStrikeBlockedLineEndsTheStep) {
    Pose(133);
    Make("wall", 39, 110, 100, 50);
    Self enemy = Make("enemy", 6, 130, 100, 50);
    Self later = Make("later", 6, 600, 600, 50);
    Step();
    EXPECT_EQ(world.CountInstances(6), 2);
    EXPECT_EQ(Show(enemy, vrt::kVarMaskIndex), "sprite 71");
    EXPECT_EQ(Show(later, 82), "undefined");  // not looked at
    EXPECT_EQ(X(self), 100);                  // self is object 44's first instance
}

// On the content pack: the view eases 24 pixels ahead of a still figure at
// the room centre (2.4, 2.16, 1.944 pixels), untilted.
TEST(Player694Scenarios, TracesOnThePack) { vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, "p694-view"); }

}  // namespace
