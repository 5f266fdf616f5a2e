// Object 310's step on the collision world: the arrival animation, the status
// code, the follow camera's tenth of the way, the aim point of the pointer
// and of the right stick, the dialogue camera without a speaking figure, the
// shake added for one frame only and its build-up and decay, and the push
// dropped per blocked axis.
#include "Objects182World.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsRooms.h"

namespace vgame::handlers {
void Object310_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class AimingPlayer : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        SetView(B().view_xview, 0);
        SetView(B().view_yview, 0);
        SetView(B().view_wview, 640);
        SetView(B().view_hview, 360);
        SetView(B().view_angle, 0);
        Fresh(70, 0);
        Fresh(43, 0);
        Fresh(19, 0);
    }
    // The figure at (x, y) facing 0 with view 0 saved at the origin.
    Self Figure(double x, double y, int sprite = 561) {
        Self f = Make(Next("figure"), 310, x, y, sprite);
        SetInt(Var(f, 43), 0);
        SetInt(Var(f, 205), 0);
        SetInt(Var(f, 206), 0);
        SetInt(Var(f, 85), 0);  // no movement script
        SetInt(Var(f, 242), 0);
        SetInt(Var(f, vrt::kVarPersistent), 0);
        return f;
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
};

TEST_F(AimingPlayer, ArrivalAnimatesThenSwitchesToTheNormalLook) {
    Self door = Make(Next("door"), 329, 50, 50);
    SetInt(Var(door, vrt::kVarImageIndex), 0);
    Self f = Figure(300, 200, 583);
    SetReal(Var(f, vrt::kVarImageIndex), 3.9);
    SetView(B().view_xview, 50);  // put back to variables 205, 206 even now
    Object310_Step(f, f);
    EXPECT_NEAR(N(f, vrt::kVarImageIndex), 4.1, 1e-12);
    EXPECT_EQ(TestWorld::Show(Var(f, vrt::kVarSpriteIndex)), "sprite 583");
    EXPECT_EQ(View(B().view_xview), 0);
    Object310_Step(f, f);
    EXPECT_EQ(TestWorld::Show(Var(f, vrt::kVarSpriteIndex)), "sprite 561");
    EXPECT_EQ(N(f, 85), 1);
    EXPECT_EQ(N(door, vrt::kVarImageIndex), 1);
    EXPECT_EQ(View(B().view_xview), 0);  // no camera step yet
}

TEST_F(AimingPlayer, StatusCodeByTheNearObjectSevenAndTheTouchedTwentyTwo) {
    struct Case {
        const char* what;
        double distance;
        bool touching;
        const char* status;
    };
    const Case cases[] = {{"exactly 32 px", 32, false, "int 0"},
                          {"31.9 px", 31.9, false, "int 2"},
                          {"31.9 px and touching 22", 31.9, true, "int 1"},
                          {"far, touching 22", 100, true, "int 1"}};
    for (const Case& c : cases) {
        Make(Next("player"), 0, 600, 400);
        Self level = Make(Next("level"), 1, 0, 0);
        Make(Next("seven"), 7, 600 + c.distance, 400);
        Self f = Figure(300, 200);
        if (c.touching) Make(Next("spot"), 22, 304, 200);
        Object310_Step(f, f);
        EXPECT_EQ(G(56), c.status) << c.what;
        EXPECT_EQ(TestWorld::Show(Var(level, 238)), c.status) << c.what;
        Clear({0, 1, 7, 22, 310});
    }
}

TEST_F(AimingPlayer, FollowCameraCoversATenthOfTheWayEachStep) {
    Self f = Figure(396, 180);  // 24 px ahead: 100 px right of the view's centre (320, 180)
    const double expected[] = {10, 19, 27.1};
    for (double x : expected) {
        Object310_Step(f, f);
        EXPECT_NEAR(N(f, 205), x, 1e-9);
        EXPECT_NEAR(View(B().view_yview), 0, 1e-9);
    }
    EXPECT_NEAR(N(f, 80), 8.1, 1e-9);
    EXPECT_NEAR(N(f, 81), 0, 1e-9);
}

TEST_F(AimingPlayer, AimPointOfThePointerAndOfTheRightStick) {
    const double w = vrt::Builtin_window_get_width(), h = vrt::Builtin_window_get_height();
    struct Case {
        const char* what;
        int scheme;
        double mouseX;
        double stick;
        double dx, dy;  // the aim point from the player
    };
    const Case cases[] = {{"pointer in the middle", 0, w / 2, 0, 0, 0},
                          {"pointer at the right edge: 0.9 view widths", 0, w, 0, 0.9 * 640, 0},
                          {"stick full right", 1, w / 2, 1, 353.8944, 0}};
    for (const Case& c : cases) {
        world.KeyDown(16);
        world.Mouse(c.mouseX, h / 2);
        ASSERT_TRUE(world.Axis("rx", c.stick));
        ASSERT_TRUE(world.Axis("lt", c.scheme));  // the aim button of the default layout
        world.Frames(1);  // the input manager takes the input in
        Fresh(19, c.scheme);
        Make(Next("player"), 0, 500, 300);
        Self f = Figure(300, 200);
        Object310_Step(f, f);
        EXPECT_EQ(N(f, 250), 1) << c.what;
        EXPECT_NEAR(N(f, 115), 500 + c.dx, 1e-6) << c.what;
        EXPECT_NEAR(N(f, 116), 300 + c.dy, 1e-6) << c.what;
        EXPECT_NEAR(N(f, 48), 1.8, 1e-12) << c.what;
        world.KeyUp(16);
        ASSERT_TRUE(world.Axis("rx", 0));
        ASSERT_TRUE(world.Axis("lt", 0));
        world.Frames(1);
        Clear({0, 310});
    }
}

TEST_F(AimingPlayer, DialogueWithoutASpeakingFigureLeavesTheView) {
    Self player = Make(Next("player"), 0, 500, 300);
    SetInt(Var(player, 85), 0);
    Make(Next("box"), 68, 0, 0);
    ASSERT_TRUE(world.SetGlobal(651, "-1234"));
    SetView(B().view_angle, 7);
    Self f = Figure(900, 600);
    SetInt(Var(f, 205), 40);
    SetInt(Var(f, 206), 30);
    Object310_Step(f, f);
    EXPECT_EQ(N(f, 82), 0);
    EXPECT_EQ(View(B().view_xview), 40);
    EXPECT_EQ(View(B().view_yview), 30);
    EXPECT_EQ(View(B().view_angle), 7);
    // A speaking figure is framed 88 px left of the middle and gets the step's numbers.
    Self speaker = Make(Next("speaker"), 327, 408, 180);
    Set(Global(651), Var(speaker, vrt::kVarId));
    Object310_Step(f, f);
    EXPECT_EQ(N(speaker, 82), 0);
    EXPECT_GT(N(speaker, 80), 0);
    EXPECT_EQ(N(f, 80), 0);  // the figure's own step numbers untouched
}

TEST_F(AimingPlayer, ShakeIsAddedForOneFrameAndBuildsUpOrDecays) {
    Self f = Figure(296, 180);  // the target is the view's centre: no camera step
    Fresh(70, 3);
    Object310_Step(f, f);  // the decay comes first: 2.5 added
    EXPECT_EQ(View(B().view_xview), 2.5);
    EXPECT_EQ(View(B().view_yview), 2.5);
    EXPECT_NEAR(N(f, 205), 0, 1e-9);
    EXPECT_EQ(G(70), "real 2.5");
    Object310_Step(f, f);
    EXPECT_NEAR(N(f, 205), 0, 1e-9);  // no drift
    EXPECT_EQ(View(B().view_xview), 2);
    Fresh(70, 0);
    Self rocker = Make(Next("rocker"), 312, 0, 0);
    SetReal(Var(rocker, 164), 0.5);
    Set(Var(f, vrt::kVarSpriteIndex), Sprite<570>());
    Object310_Step(f, f);
    EXPECT_EQ(G(70), "real 0.25");
    EXPECT_DOUBLE_EQ(N(rocker, 164), 0.495);
    Set(Var(f, vrt::kVarSpriteIndex), Sprite<561>());
    Object310_Step(f, f);
    EXPECT_EQ(G(70), "real -0.25");
    Object310_Step(f, f);
    EXPECT_EQ(G(70), "real -0.25");
    EXPECT_NEAR(View(B().view_xview), N(f, 205) - 0.25, 1e-9);
    Fresh(70, 6);
    for (int i = 0; i < 12; ++i) Object310_Step(f, f);
    EXPECT_EQ(G(70), "real 0");
}

TEST_F(AimingPlayer, PushDropsABlockedAxis) {
    Self level = Make(Next("level"), 1, 0, 0);
    SetInt(Var(level, 67), 1);
    Self f = Figure(300, 300);
    SetInt(Var(f, vrt::kVarPersistent), 1);
    SetInt(Var(f, 74), 5);
    SetInt(Var(f, 91), 5);
    SetInt(Var(f, vrt::kVarImageSpeed), 0);
    SetInt(Var(f, 99), 0);
    Self wall = Make(Next("wall"), 9, 305, 318);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Object310_Step(f, f);
    EXPECT_EQ(N(f, vrt::kVarX), 305);
    EXPECT_EQ(N(f, vrt::kVarY), 300);
    EXPECT_NEAR(N(f, vrt::kVarImageIndex), 0.15, 1e-12);
    EXPECT_NEAR(N(f, 99), 0.4, 1e-12);
}

}  // namespace
}  // namespace vgame_test
