// The step handler of player figure 67 on a world with a real collision
// manager (16 x 16 boxes): the frame and its stop pose, the walk-in of room
// 109, the proximity, text-box and look-ahead flags, the look-ahead view, the
// view-focus applications of the text-box branch and of the object framing
// with their guards, the default follow, the carried walk, and both strikes
// (sweep, touch and line test, score, sprays, body, piece, item, removal).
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

namespace player67_step {
namespace {

using namespace vgame;
using vgame_test::All;
using vgame_test::Count;

constexpr int kStep = 3;

double ViewX() { return View0(vrt::Builtins().view_xview)->ToReal(); }
double ViewY() { return View0(vrt::Builtins().view_yview)->ToReal(); }
double Angle() { return View0(vrt::Builtins().view_angle)->ToReal(); }
double W() { return View0(vrt::Builtins().view_wview)->ToReal(); }
double H() { return View0(vrt::Builtins().view_hview)->ToReal(); }
// View 0 centred on (cx, cy), not tilted.
void CentreView(double cx, double cy) {
    Tmp vx = View0(vrt::Builtins().view_xview), vy = View0(vrt::Builtins().view_yview);
    SetReal(vx, cx - W() / 2);
    SetReal(vy, cy - H() / 2);
    Tmp angle = View0(vrt::Builtins().view_angle);
    SetInt(angle, 0);
}

class Player67 : public vgame_test::ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        self = Make("p", 67, 100, 100, 1);
        SetInt(Var(self, 43), 0);  // facing right
        SetInt(Var(self, 85), 1);  // the player steers
        ASSERT_TRUE(world.SetGlobal(48, "1"));
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        ASSERT_TRUE(world.SetGlobal(70, "0"));
        ASSERT_TRUE(world.SetGlobal(105, "0"));
    }
    void Step() { ASSERT_TRUE(world.FireEvent("p", kStep, 0)); }
    // The pose, facing right again (a frame's draw turns variable 43).
    void Pose(int sprite) {
        world.SetVariable("p", 7, "sprite " + std::to_string(sprite));
        SetInt(Var(self, 43), 0);
    }
    // A value no rule writes, to tell whether a rule wrote the variable.
    void Mark(Self s, int slot) { SetReal(Var(s, slot), kUnwritten); }
    bool Written(Self s, int slot) { return Var(s, slot).ToReal() != kUnwritten; }
    static constexpr double kUnwritten = -1234.5;
    std::string Popup() {
        std::vector<Self> popups = All(Object<24>());
        return popups.empty() ? "none" : TestWorld::Show(Var(popups.back(), 83));
    }
    void Clear(std::initializer_list<int> objects) {
        for (int o : objects)
            for (Self s : vgame_test::Of(o)) Destroy(s);
    }

    Self self = nullptr;
};

// ----------------------------------------------------------- the frame

TEST_F(Player67, StopPoseRecordsTheStartOnly) {
    Pose(715);
    SetInt(Var(self, 242), 3);
    CentreView(300, 300);
    const double vx = ViewX();
    Step();
    EXPECT_EQ(Show(self, 426), Show(self, vrt::kVarX));
    EXPECT_EQ(Show(self, 427), Show(self, vrt::kVarY));
    EXPECT_EQ(Show(self, 242), "int 3");  // no opening rule
    EXPECT_EQ(Show(self, 205), "undefined");  // no view record
    EXPECT_EQ(ViewX(), vx);
    Pose(1);
    Step();
    EXPECT_EQ(Show(self, 242), "int 2");
    EXPECT_EQ(Var(self, 205).ToReal(), ViewX());
}

// A window of object 55 that only the 24-pixel reach touches, a far enemy
// whose variable 82 only the knock-back writes.
TEST_F(Player67, StrikeBlocksByPose) {
    struct Case {
        int sprite;
        bool first, second;
    };
    const std::vector<Case> cases = {
        {4, true, false}, {87, true, false}, {5, true, false}, {18, true, false},
        {167, true, false}, {133, false, true}, {1, false, false}, {715, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        Pose(c.sprite);
        Self far = Make("far", 6, 600, 600, 50);
        Make("window", 55, 130, 100, 50);
        Step();
        EXPECT_EQ(Count(Object<55>()), c.first ? 0 : 1);
        EXPECT_EQ(Count(Object<54>()), c.first ? 24 : 0);
        EXPECT_EQ(Show(far, 82), c.second ? "int 1" : "undefined");
        EXPECT_EQ(X(self), 100);  // put back after every strike
        EXPECT_EQ(world.ShowGlobal(70), "int 0");  // the sweep shakes nothing
        Clear({6, 55, 54, 56});
    }
}

TEST_F(Player67, SweepSoundsAndSense) {
    ASSERT_TRUE(world.SetVariable("p", 135, "0"));
    Pose(4);
    Make("level", 55, 124, 98, 50);  // y + 2 = the saved y: pieces up
    Make("lower", 55, 124, 106, 50);
    ScriptedRandom zeros({});
    Step();
    std::vector<Self> pieces = All(Object<54>());
    ASSERT_EQ(pieces.size(), 48u);
    EXPECT_EQ(Count(Object<56>()), 2);
    EXPECT_EQ(Played(22), 2);
    EXPECT_EQ(Played(23), 2);
    EXPECT_EQ(Played(11), 2);
    EXPECT_EQ(X(pieces[23]), 124 + 34.5);
    EXPECT_NEAR(Var(pieces[0], vrt::kVarDirection).ToReal(), 82, 1e-9);
    EXPECT_NEAR(Var(pieces[24], vrt::kVarDirection).ToReal(), 360 - 98, 1e-9);
}

// ------------------------------------------------------- opening rules

TEST(Player67Rooms, WalkInOfRoom109) {
    struct Case {
        int room;
        const char* y;
        double yAfter;
        const char* control;
        int converted;
    };
    const std::vector<Case> cases = {
        {109, "224", 224, "int 1", 1},
        {109, "225", 223, "int 0", 1},
        {109, "300.5", 298.5, "int 0", 1},
        {12, "300", 300, "int 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " y " + c.y);
        TestWorld w;
        ASSERT_TRUE(w.EnterRoom(c.room));
        ASSERT_NE(w.Create("p", 67, 300, 300), nullptr);
        ASSERT_NE(w.Create("stone", 313, 40, 50), nullptr);
        ASSERT_TRUE(w.SetVariable("p", 37, c.y));
        ASSERT_TRUE(w.SetVariable("p", 85, "0"));
        ASSERT_TRUE(w.SetVariable("p", 7, "sprite 1"));
        ASSERT_TRUE(w.SetVariable("p", 28, "0"));
        ASSERT_TRUE(w.SetVariable("p", 99, "0"));
        ASSERT_TRUE(w.FireEvent("p", kStep, 0));
        Self p = w.Named("p");
        EXPECT_EQ(Y(p), c.yAfter);
        EXPECT_EQ(w.ShowVariable("p", 85), c.control);
        const bool walked = c.control == std::string("int 0") && c.room == 109;
        EXPECT_NEAR(Var(p, 99).ToReal(), walked ? 0.3 : 0, 1e-12);
        EXPECT_NEAR(Var(p, vrt::kVarImageIndex).ToReal(), walked ? 0.2 : 0, 1e-12);
        EXPECT_EQ(Count(Object<23>()), c.converted);
        EXPECT_EQ(Count(Object<313>()), 1 - c.converted);
    }
}

TEST_F(Player67, ProximityCountdownAndTextBoxFlags) {
    Self level = world.Create("level", 1, 0, 0);
    ASSERT_NE(level, nullptr);
    Self item = Make("item", 7, 132, 100);  // self is object 44's first instance
    SetInt(Var(self, 242), 1);
    Step();
    EXPECT_EQ(world.ShowVariable("level", 238), "int 0");  // exactly 32: not near
    EXPECT_EQ(Show(self, 242), "int 0");
    EXPECT_EQ(Show(self, 82), "int 1");
    EXPECT_EQ(Show(self, 48), "int 1");
    SetReal(Var(item, vrt::kVarX), 131.9);
    Step();
    EXPECT_EQ(world.ShowVariable("level", 238), "int 2");
    EXPECT_EQ(Show(self, 242), "int 0");
    Make("touch", 22, 108, 100);
    Make("box", 68, 900, 600);
    Step();
    EXPECT_EQ(world.ShowVariable("level", 238), "int 1");  // the touch decides
    EXPECT_EQ(Show(self, 82), "int 0");
}

// The interaction input's latch (variable 338) is kept only in controller
// mode: the script runs there alone.
TEST_F(Player67, InteractionInControllerModeOnly) {
    for (const char* scheme : {"0", "1"}) {
        ASSERT_TRUE(world.SetGlobal(19, scheme));
        SetInt(Var(self, 338), 7);
        Step();
        EXPECT_EQ(Show(self, 338), std::string(scheme) == "1" ? "int 0" : "int 7") << scheme;
    }
}

// ------------------------------------------------------------ the view

// Shift held, no text box: the look-ahead point from object 44 (self) by the
// pointer, or by the right stick in controller mode; the view eases a tenth
// of the way there. Held with a text box on screen, the default follow runs.
TEST_F(Player67, LookAheadByPointerAndStick) {
    struct Case {
        const char* what;
        int scheme;
        double mx, my, rx, ry;
        double dx, dy;  // the point from object 44
    };
    const double w = vrt::Builtin_window_get_width(), h = vrt::Builtin_window_get_height();
    const std::vector<Case> cases = {
        {"pointer centred", 0, w / 2, h / 2, 1, 1, 0, 0},
        {"pointer at the right edge", 0, w, h / 2, 0, 0, W() / 2, 0},
        {"pointer past the top left", 0, -50, -50, 0, 0, -W() / 2, -H() / 2},
        {"stick right", 1, w, h, 1, 0, 196.608, 0},
        {"stick up", 1, 0, 0, 0, 1, 0, -131.072},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.KeyDown(16);
        world.Mouse(c.mx, c.my);
        ASSERT_TRUE(world.Axis("rx", c.rx));
        ASSERT_TRUE(world.Axis("ry", c.ry));
        ASSERT_TRUE(world.Axis("lt", c.scheme));  // the look-ahead trigger in controller mode
        world.Frames(1);
        ASSERT_TRUE(world.SetGlobal(19, std::to_string(c.scheme)));
        SetReal(Var(self, vrt::kVarX), 500);
        SetReal(Var(self, vrt::kVarY), 300);
        CentreView(500, 300);
        Step();
        EXPECT_NEAR(Var(self, 115).ToReal(), 500 + c.dx, 1e-6);
        EXPECT_NEAR(Var(self, 116).ToReal(), 300 + c.dy, 1e-6);
        EXPECT_NEAR(Var(self, 80).ToReal(), std::hypot(c.dx, c.dy) * 0.1, 1e-6);
        // As far as the sine table resolves the move's direction.
        const double resolution = 0.003 * std::hypot(c.dx, c.dy) * 0.1 + 1e-9;
        EXPECT_NEAR(ViewX() + W() / 2, 500 + c.dx * 0.1, resolution);
        EXPECT_NEAR(ViewY() + H() / 2, 300 + c.dy * 0.1, resolution);
        world.KeyUp(16);
        ASSERT_TRUE(world.Axis("lt", 0));
    }
    ASSERT_TRUE(world.Axis("rx", 0));
    ASSERT_TRUE(world.Axis("ry", 0));
    world.Frames(1);
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    // A text box on screen: the look-ahead gives way to the follow.
    world.KeyDown(16);
    world.Mouse(w, h / 2);
    world.Frames(1);
    Make("box", 68, 900, 600);
    Mark(self, 115);
    Step();
    EXPECT_EQ(Show(self, 250), "int 1");
    EXPECT_FALSE(Written(self, 115));
    world.KeyUp(16);
}

// The default follow: the view's reference point eases toward the point a
// fifth of the way from the figure to the room's; both reference points lie
// 88 pixels left of the centres while a text box is on screen.
TEST_F(Player67, DefaultFollowAndItsShift) {
    SetReal(Var(self, vrt::kVarX), 640);
    SetReal(Var(self, vrt::kVarY), 360);  // the room centre
    CentreView(600, 360);
    const double x0 = ViewX();
    Step();
    EXPECT_NEAR(Var(self, 80).ToReal(), 4, 1e-9);
    EXPECT_NEAR(ViewX(), x0 + 4, 1e-9);
    EXPECT_NEAR(Angle(), 0, 1e-12);
    // A text box, the player steering: S = 88; self 88 px right of the room
    // point, its aim 17.6 px back; the view point 22.4 px short of it.
    Make("box", 68, 900, 600);
    CentreView(600 + 88, 360);
    const double x1 = ViewX();
    Step();
    EXPECT_NEAR(Var(self, 59).ToReal(), 88, 1e-9);
    EXPECT_NEAR(Var(self, 80).ToReal(), 2.24, 1e-9);
    EXPECT_NEAR(ViewX(), x1 + 2.24, 1e-9);
    // On the room centre's diagonal, 160 px away: tilted by -1 degree.
    Clear({68});
    world.Frames(1);
    const double d = 160 / std::sqrt(2.0);
    SetReal(Var(self, vrt::kVarX), 640 + d);
    SetReal(Var(self, vrt::kVarY), 360 - d);
    Step();
    EXPECT_NEAR(Var(self, 60).ToReal(), 45, 1e-9);
    EXPECT_NEAR(Angle(), -1, 0.002);
}

// The text-box branch: object 44's control 0 and an instance of object 68 or
// 846. The target stands on the room's reference point (shifted 88 left);
// the view's reference point sits there too, so a plain row leaves the view
// and a lifted row moves it 3.2 px up.
TEST_F(Player67, LiftedRowsAimHigher) {
    struct Case {
        int object;
        double dy;
    };
    SetInt(Var(self, 85), 0);
    Make("box", 846, 900, 600);
    for (const Case& c : std::vector<Case>{{193, -3.2}, {194, -3.2}, {677, -3.2}, {570, 0}}) {
        SCOPED_TRACE(c.object);
        Self t = Make("t", c.object, 552, 360);
        CentreView(640, 360);
        const double y0 = ViewY();
        Step();
        EXPECT_EQ(Show(t, 82), "int 0");
        EXPECT_NEAR(Var(t, 59).ToReal(), 0, 1e-12);
        EXPECT_NEAR(ViewY(), y0 + c.dy, 1e-9);
        EXPECT_NEAR(Var(t, 81).ToReal(), c.dy < 0 ? 90 : 0, 1e-9);
        Clear({c.object});
    }
}

// Rows 1 to 21 with their guards: whether the row's instance took the step
// (its variable 82 set from 5 to 0).
TEST_F(Player67, TextBoxRowsAndTheirConditions) {
    struct Case {
        const char* name;
        int object;
        int slot;  // a variable of the instance set to `value` (0: none)
        const char* value;
        int global;  // a global set to `globalValue` (0: none)
        const char* globalValue;
        int extra;  // another object's instance present (0: none)
        bool steps;
    };
    const std::vector<Case> cases = {
        {"361 with the room flag unset", 361, 0, "", 0, "", 0, true},
        {"153 on, 152 present", 153, 125, "1", 0, "", 152, true},
        {"153 on as the real 1.0, 590 present", 153, 125, "1.0", 0, "", 590, true},
        {"153 at 0.5", 153, 125, "0.5", 0, "", 152, false},
        {"153 on without 152 or 590", 153, 125, "1", 0, "", 0, false},
        {"580 with no 153 on", 580, 0, "", 0, "", 0, true},
        {"530 in state 4", 530, 63, "4", 0, "", 0, true},
        {"530 in state 6.0", 530, 63, "6.0", 0, "", 0, true},
        {"530 in state 3", 530, 63, "3", 0, "", 0, false},
        {"530 in state 2.5", 530, 63, "2.5", 0, "", 0, false},
        {"530 unset", 530, 0, "", 0, "", 0, false},
        {"549 in state 2", 549, 63, "2", 0, "", 0, true},
        {"549 in state 4", 549, 63, "4", 0, "", 0, false},
        {"653 at game state 2.0", 653, 0, "", 107, "2.0", 0, true},
        {"653 at game state 2.5", 653, 0, "", 107, "2.5", 0, false},
        {"492", 492, 0, "", 0, "", 0, true},
        {"391", 391, 0, "", 0, "", 0, true},
        {"389", 389, 0, "", 0, "", 0, true},
        {"863", 863, 0, "", 0, "", 0, true},
        {"354 with the room flag 1", 354, 0, "", 609, "1", 0, true},
        {"354 with the room flag 0.5", 354, 0, "", 609, "0.5", 0, false},
        {"361 with the room flag 1", 361, 0, "", 609, "1", 0, false},
        {"380 outside room 98", 380, 63, "1", 0, "", 0, false},
        {"298", 298, 0, "", 0, "", 0, true},
        {"187", 187, 0, "", 0, "", 0, true},
        {"215 on", 215, 85, "1", 0, "", 0, true},
        {"215 at 2", 215, 85, "2", 0, "", 0, false},
        {"183", 183, 0, "", 0, "", 0, true},
    };
    SetInt(Var(self, 85), 0);
    Mark(self, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make("box", 68, 900, 600);
        Self t = Make("t", c.object, 700, 500);
        if (c.slot != 0) {
            ASSERT_TRUE(world.SetVariable("t", c.slot, c.value));
        }
        if (c.global != 0) {
            ASSERT_TRUE(world.SetGlobal(c.global, c.globalValue));
        }
        if (c.extra != 0) Make("extra", c.extra, 900, 100);
        SetInt(Var(t, 82), 5);
        CentreView(640, 360);
        Step();
        EXPECT_EQ(Show(t, 82), c.steps ? "int 0" : "int 5");
        EXPECT_FALSE(Written(self, 80));  // no follow of self
        EXPECT_EQ(c.steps, ViewX() != 640 - W() / 2);
        for (int g : {107, 609}) ASSERT_TRUE(world.SetGlobal(g, "0"));
        Clear({68, c.object, c.extra});
    }
}

// Row 6 runs only while no instance of object 153 is switched on; 153's
// count is made after rows 1 to 5, whatever they did.
TEST_F(Player67, SwitchedOn153HoldsBack580) {
    SetInt(Var(self, 85), 0);
    Make("box", 846, 900, 600);
    Self on = Make("on", 153, 300, 300);
    Self watcher = Make("watcher", 580, 700, 500);
    SetInt(Var(on, 125), 1);
    SetInt(Var(on, 82), 5);
    SetInt(Var(watcher, 82), 5);
    Step();
    EXPECT_EQ(world.ShowGlobal(56), "int 1");
    EXPECT_EQ(Show(on, 82), "int 5");  // no 152 nor 590: not followed
    EXPECT_EQ(Show(watcher, 82), "int 5");
    SetInt(Var(on, 125), 0);
    Step();
    EXPECT_EQ(world.ShowGlobal(56), "int 0");
    EXPECT_EQ(Show(watcher, 82), "int 0");
}

// Two instances in one loop: the view moves twice, the second time from
// where the first left it; the angle left is the second one's.
TEST_F(Player67, TwoInstancesMoveTheViewTwice) {
    SetInt(Var(self, 85), 0);
    Make("box", 846, 900, 600);
    // With S = 88 the room point is (552, 360); on its level, no tilt; then
    // on its diagonal, 160 px away: -1 degree.
    Self a = Make("a", 492, 552 + 100, 360);
    const double d = 160 / std::sqrt(2.0);
    Self b = Make("b", 492, 552 + d, 360 - d);
    CentreView(640, 360);
    Step();
    // a: aim 80 px right of the view point, the view 8 px right.
    EXPECT_NEAR(Var(a, 80).ToReal(), 8, 1e-9);
    const double vx = 640 - W() / 2 + 8;
    const double ax = 552 + 0.8 * d, ay = 360 - 0.8 * d;
    EXPECT_NEAR(Var(b, 80).ToReal(), 0.1 * std::hypot(ax - (vx + W() / 2 - 88), ay - 360), 1e-9);
    EXPECT_NEAR(Angle(), -1, 0.002);
}

TEST(Player67Room98, FigureRowsByTheSwitchOf380) {
    struct Case {
        const char* name;
        bool with380;
        const char *first63, *second63;
        bool figuresStep;
    };
    const std::vector<Case> cases = {
        {"no 380", false, "", "", true},
        {"the first 380 on", true, "1", "0", false},
        {"a later 380 on only", true, "0", "1.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        ASSERT_TRUE(w.EnterRoom(98));
        ASSERT_NE(w.Create("p", 67, 300, 300), nullptr);
        ASSERT_NE(w.Create("other", 67, 800, 300), nullptr);
        ASSERT_NE(w.Create("box", 68, 900, 600), nullptr);
        ASSERT_TRUE(w.SetVariable("p", 85, "0"));
        if (c.with380) {
            ASSERT_NE(w.Create("s1", 380, 200, 200), nullptr);
            ASSERT_NE(w.Create("s2", 380, 400, 200), nullptr);
            ASSERT_TRUE(w.SetVariable("s1", 63, c.first63));
            ASSERT_TRUE(w.SetVariable("s2", 63, c.second63));
        }
        for (const char* f : {"p", "other"}) ASSERT_TRUE(w.SetVariable(f, 80, "-1234.5"));
        ASSERT_TRUE(w.FireEvent("p", kStep, 0));
        for (const char* f : {"p", "other"}) {
            EXPECT_EQ(w.ShowVariable(f, 56), c.figuresStep ? "int 1" : "int 0") << f;
            if (c.figuresStep) {
                EXPECT_EQ(w.ShowVariable(f, 82), "int 0") << f;
            }
            EXPECT_EQ(w.ShowVariable(f, 80) != "real -1234.5", c.figuresStep) << f;
        }
        if (c.with380) {
            EXPECT_EQ(w.ShowVariable("s1", 80) != "undefined", std::string(c.first63) == "1");
            EXPECT_EQ(w.ShowVariable("s2", 80) != "undefined", std::string(c.second63) == "1.0");
        }
    }
}

// The object framing's guard, and its rows once open.
TEST_F(Player67, ObjectFramingGuardAndRows) {
    struct Case {
        const char* name;
        int control;  // self's variable 85
        std::vector<int> objects;
        bool framed;  // the branch ran: self not followed
    };
    const std::vector<Case> cases = {
        {"233 with the player steering", 1, {233}, false},
        {"233 without control", 0, {233}, true},
        {"715 without control", 0, {715}, true},
        {"530 in any state", 0, {530}, true},
        {"549 closes it", 0, {233, 549}, false},
        {"571 opens it anyway", 1, {233, 549, 571}, true},
        {"302 alone", 0, {302}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetInt(Var(self, 85), c.control);
        Mark(self, 80);
        std::vector<Self> made;
        for (int o : c.objects) made.push_back(Make("o" + std::to_string(o), o, 700, 500));
        for (Self s : made) SetInt(Var(s, 82), 5);
        Step();
        EXPECT_EQ(!Written(self, 80), c.framed);
        for (size_t i = 0; i < made.size(); ++i) {
            const bool steps = c.framed && c.objects[i] != 549;
            EXPECT_EQ(Show(made[i], 82), steps ? "int 0" : "int 5") << c.objects[i];
        }
        for (int o : c.objects) Clear({o});
        world.Frames(1);
    }
}

// Row 24 takes only visible instances of 302: an invisible one alone opens
// the branch and nothing moves the view; row 25 follows 571 directly.
TEST_F(Player67, InvisibleFramingAndTheDirectForm) {
    SetInt(Var(self, 85), 0);
    Self hidden = Make("hidden", 302, 700, 500);
    SetInt(Var(hidden, vrt::kVarVisible), 0);
    SetInt(Var(hidden, 82), 5);
    Mark(self, 80);
    CentreView(600, 360);
    const double x0 = ViewX(), y0 = ViewY();
    Step();
    EXPECT_EQ(Show(hidden, 82), "int 5");
    EXPECT_EQ(ViewX(), x0);
    EXPECT_EQ(ViewY(), y0);
    EXPECT_FALSE(Written(self, 80));
    Clear({302});
    world.Frames(1);
    CentreView(600, 360);
    const double x1 = ViewX();
    // 571 at (700, 360), the view centred on (600, 360): no shift, no pull
    // back, a fifth of the 100 px.
    Self direct = Make("direct", 571, 700, 360);
    Step();
    EXPECT_NEAR(Var(direct, 59).ToReal(), 60, 1e-9);
    EXPECT_NEAR(Var(direct, 80).ToReal(), 20, 1e-9);
    EXPECT_NEAR(ViewX(), x1 + 20, 1e-9);
    EXPECT_EQ(Show(direct, 82), "int 0");
}

// ------------------------------------------------------- closing rules

TEST_F(Player67, CarriedWalkEndsTheStep) {
    Self level = world.Create("level", 1, 0, 0);
    ASSERT_NE(level, nullptr);
    Make("wall", 39, 116, 100, 50);
    SetInt(Var(world.Named("wall"), vrt::kVarSolid), 1);
    Pose(4);  // a strike pose: no strike may follow the walk
    Make("window", 55, 130, 100, 50);
    SetInt(Var(self, 35), 1);
    SetInt(Var(level, 67), 1);
    SetInt(Var(self, 74), 3);
    SetInt(Var(self, 91), 2);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    Step();
    EXPECT_EQ(X(self), 100);  // the wall on the right
    EXPECT_EQ(Y(self), 102);
    EXPECT_EQ(Var(self, vrt::kVarImageIndex).ToReal(), 0);  // image_speed is not 0
    EXPECT_NEAR(Var(self, 99).ToReal(), 0.4, 1e-12);
    EXPECT_EQ(Var(self, 205).ToReal(), ViewX());
    EXPECT_EQ(Count(Object<55>()), 1);  // no strike
    SetInt(Var(level, 67), 0);
    Step();
    EXPECT_EQ(Count(Object<55>()), 0);
}

// --------------------------------------------------------- the strike

TEST_F(Player67, StrikeScores) {
    struct Case {
        const char* multiplier;
        int sprite;
        const char* popup;
        const char* score;
    };
    const std::vector<Case> cases = {
        {"2", 50, "string \"+800T1474\"", "int 800"},
        {"2", 34, "string \"+200T1474\"", "int 200"},
        {"1", 50, "string \"+400T1474\"", "int 400"},
        {"0", 50, "string \"+0T1474\"", "int 0"},
        {"1.5", 50, "string \"+600T1474\"", "real 600"},
    };
    Pose(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        ASSERT_TRUE(world.SetGlobal(48, c.multiplier));
        ASSERT_TRUE(world.SetGlobal(105, "0"));
        Make("enemy", 6, 130, 100, c.sprite);
        Step();
        EXPECT_EQ(Popup(), c.popup);
        EXPECT_EQ(world.ShowGlobal(105), c.score);
        EXPECT_EQ(Count(Object<6>()), 0);
        Clear({24, 12, 29, 15, 13});
    }
}

// The sprays: 8 pieces of burst 1 (sprite 90), 2 to 5 of burst 2 by the
// bound drawn before every test, 4 of burst 3 (friction 0.15).
TEST_F(Player67, SprayCounts) {
    struct Case {
        double bound;  // every draw gives this fraction: the bound 2 + 3 x it
        int second;
    };
    Pose(4);
    for (const Case& c : std::vector<Case>{{0.0, 2}, {0.2, 3}, {0.99, 5}}) {
        SCOPED_TRACE(c.second);
        Make("enemy", 6, 130, 100, 50);
        ScriptedRandom draws(std::vector<double>(400, c.bound));
        Step();
        EXPECT_EQ(Count(Object<15>()), 8 + c.second);
        EXPECT_EQ(Count(Object<13>()), 4);
        EXPECT_EQ(Show(All(Object<15>())[0], vrt::kVarSpriteIndex), "sprite 90");
        EXPECT_NEAR(Var(All(Object<13>())[0], vrt::kVarFriction).ToReal(), 0.15, 1e-12);
        Clear({24, 12, 29, 15, 13});
    }
}

// The body by the pose of object 44's first instance (self) and the
// enemy's kind; every draw 0 (the first choice, the lowest frame).
TEST_F(Player67, BodyLookPieceAndItem) {
    struct Case {
        int pose;
        int object;
        int enemySprite;
        const char* body;
        double frame;
        int sound;
        int pieces, items;
    };
    const std::vector<Case> cases = {
        {18, 41, 50, "sprite 130", 3, 6, 0, 0},
        {4, 41, 50, "sprite 132", 4, 7, 0, 0},
        {18, 6, 50, "sprite 10", 4, 6, 0, 1},
        {87, 6, 34, "sprite 10", 4, 6, 0, 0},
        {4, 6, 50, "sprite 63", 2, 7, 0, 1},
        {167, 6, 50, "sprite 169", 0, 6, 1, 1},
    };
    ASSERT_TRUE(world.DefineSprite(12, 16, 16, 32));  // bodies keep their frame
    ItemsKeepTheirFrame();
    SetInt(Var(self, vrt::kVarDirection), 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pose) + " on " + std::to_string(c.object));
        Pose(c.pose);
        const long before = Played(c.sound);
        Make("enemy", c.object, 130, 100, c.enemySprite);
        ScriptedRandom zeros({});
        Step();
        std::vector<Self> bodies = All(Object<12>());
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), c.body);
        EXPECT_EQ(Var(bodies[0], vrt::kVarImageIndex).ToReal(), c.frame);
        EXPECT_NEAR(Var(bodies[0], vrt::kVarSpeed).ToReal(), 1.5, 1e-12);
        EXPECT_EQ(Var(bodies[0], vrt::kVarImageAngle).ToReal(), Var(bodies[0], vrt::kVarDirection).ToReal());
        EXPECT_GT(Played(c.sound), before);
        EXPECT_EQ(Count(Object<62>()), c.pieces);
        EXPECT_EQ(Count(Object<29>()), c.items);
        if (c.items == 1) {
            Self item = All(Object<29>())[0];
            EXPECT_NEAR(Var(item, vrt::kVarDirection).ToReal(), 100 - 70, 1e-9);  // the striker's direction
            EXPECT_NEAR(Var(item, vrt::kVarSpeed).ToReal(), 2, 1e-12);
        }
        EXPECT_EQ(Count(Object<6>()), 0);
        Clear({24, 12, 29, 62, 15, 13});
    }
}

// A blocked line restores object 44's first instance only and ends the
// step: a striker that is not that instance stays 24 px forward; an enemy
// struck earlier in the walk stays struck; every handle goes back.
// With the instance pool full the body is not made; the piece step reads
// its frame as 0, so pose 167 still throws (and draws for) the piece of
// row 0, its turn and speed: 2 draws more than pose 4, which throws none
// (each draws its sound's choice and the frame).
TEST_F(Player67, AtTheInstanceLimitPose167StillDrawsForThePieceOfFrame0) {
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

TEST_F(Player67, BlockedLineEndsTheStep) {
    Destroy(self);
    world.Frames(1);
    Self first = Make("first", 44, 300, 300, 1);
    self = Make("p", 67, 100, 100, 4);
    SetInt(Var(self, 43), 0);
    SetInt(Var(self, 85), 1);
    auto place = [&] {
        SetReal(Var(self, vrt::kVarX), 100);
        ASSERT_TRUE(world.SetVariable("first", 139, "300"));
        ASSERT_TRUE(world.SetVariable("first", 135, "100"));
        SetReal(Var(first, vrt::kVarX), 128);
        SetReal(Var(first, vrt::kVarY), 100);
    };
    place();
    Make("struck", 6, 140, 86, 50);
    Make("shielded", 6, 140, 114, 50);
    Make("wall", 39, 200, 125, 50);  // on the lower enemy's line toward (300, 100) only
    Make("window", 55, 600, 600, 50);
    Step();
    EXPECT_EQ(X(first), 300);
    EXPECT_EQ(Y(first), 100);
    EXPECT_EQ(X(self), 124);  // not restored
    EXPECT_EQ(Count(Object<6>()), 1);
    EXPECT_EQ(world.ShowGlobal(105), "int 400");
    world.Frames(1);
    place();
    Step();
    place();
    const vrtkit::PoolLevels baseline = vrtkit::PoolLevels::Now();
    Step();
    EXPECT_EQ(vrtkit::PoolLevels::Now(), baseline);
    EXPECT_EQ(Show(world.Named("shielded"), vrt::kVarMaskIndex), "sprite 71");
}

// Three enemies struck and destroyed in one walk, each by a strike of its
// own kind: nothing freed is touched (the sanitizer build's case).
TEST_F(Player67, ThreeStruckInOneWalk) {
    for (int pose : {4, 133}) {
        SCOPED_TRACE(pose);
        Pose(pose);
        for (double x : {112.0, 116.0, 120.0}) Make("e" + std::to_string(static_cast<int>(x)), 6, x, 100, 50);
        Step();
        EXPECT_EQ(Count(Object<6>()), 0);
        EXPECT_EQ(Count(Object<29>()), 3);
        world.Frames(2);  // the pending destroys are flushed
        EXPECT_EQ(world.CountInstances(6), 0);
        Clear({24, 12, 29, 22, 15, 13});
        world.Frames(1);
    }
}

// ---------------------------------------------------- the knock-back

TEST_F(Player67, KnockBackScoresByCombo) {
    struct Case {
        const char* name;
        int marked;  // other instances of object 6 with variable 51 = 1
        const char* multiplier;
        int sprite;
        const char* popup;
        const char* score;
    };
    const std::vector<Case> cases = {
        {"no combo", 0, "1", 50, "string \"+300T1474\"", "int 300"},
        {"two marked", 2, "1", 50, "string \"+700T1474\"", "int 700"},
        {"two marked, multiplier 2", 2, "2", 50, "string \"+1400T1474\"", "int 1400"},
        {"multiplier 0", 0, "0", 50, "string \"+0T1474\"", "int 0"},
        {"sprite 34: knocked, no score", 2, "1", 34, "none", "int 0"},
    };
    ItemsKeepTheirFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pose(133);
        ASSERT_TRUE(world.SetGlobal(48, c.multiplier));
        ASSERT_TRUE(world.SetGlobal(105, "0"));
        for (int k = 0; k < c.marked; ++k) {
            Self m = Make("marked" + std::to_string(k), 6, 600 + 40 * k, 600, 50);
            SetInt(Var(m, 51), 1);
        }
        Self e = Make("enemy", 6, 118, 100, c.sprite);
        SetInt(Var(e, 92), 11);
        SetInt(Var(e, 49), 3);
        const long knocks = Played(12);
        ScriptedRandom zeros({});
        Step();
        EXPECT_EQ(Popup(), c.popup);
        EXPECT_EQ(world.ShowGlobal(105), c.score);
        // Sprite 34: no count; the proximity flag of the step stays.
        EXPECT_EQ(world.ShowGlobal(56), "int " + std::to_string(c.sprite == 34 ? 0 : c.marked));
        EXPECT_EQ(Played(12), knocks + 1);
        std::vector<Self> bodies = All(Object<22>());
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(Show(bodies[0], 119), "object 6");
        EXPECT_EQ(Show(bodies[0], 92), "int 11");
        EXPECT_EQ(Var(bodies[0], vrt::kVarSpeed).ToReal(), 3);
        EXPECT_EQ(Var(bodies[0], 30).ToReal(), Var(bodies[0], vrt::kVarDirection).ToReal());
        EXPECT_EQ(Count(Object<29>()), c.sprite == 34 ? 0 : 1);
        if (c.sprite != 34) {
            EXPECT_EQ(Show(All(Object<29>())[0], 49), "int 3");
        }
        EXPECT_EQ(Count(Object<6>()), c.marked);
        Clear({6, 22, 24, 29});
        world.Frames(1);
    }
}

TEST_F(Player67, KnockBackSpares41) {
    Pose(133);
    Self dog = Make("dog", 41, 118, 100, 50);
    Step();
    EXPECT_EQ(Show(dog, 82), "int 0");
    EXPECT_EQ(Count(Object<41>()), 1);
    EXPECT_EQ(Count(Object<22>()), 0);
}

// On the content pack: one actor struck under multiplier 2, then one whose
// line back to the saved place meets a wall (the step ends there).
TEST(Player67Scenarios, StrikeOnThePack) { vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, "p67-strike"); }

}  // namespace
}  // namespace player67_step
