// Object 326's step: the track rules by the bound keys (down before up) at
// and inside each track's limits, the closing animation and the player it
// leaves, the camera's glide and its two tilts, and the keys left unread
// while the controller is the scheme.
#include "Objects182World.h"

namespace vgame::handlers {
void Object326_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

constexpr int kDown = 'S', kUp = 'W';
// The runtime's sine and cosine are approximations: angles to a hundredth.
constexpr double kTrig = 0.01;

class TrackFigure : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        for (int sprite : {577, 801, 803}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 20));
        ASSERT_TRUE(world.SetGlobal(14, "\"W\""));
        ASSERT_TRUE(world.SetGlobal(15, "\"S\""));
        SetView(B().view_xview, 0);
        SetView(B().view_yview, 0);
        SetView(B().view_wview, 640);
        SetView(B().view_hview, 360);
        SetView(B().view_angle, 0);
    }
    // The keys held from the next frame on, taken in by one frame, the
    // keyboard left the scheme.
    void Hold(bool down, bool up) {
        for (int key : {kDown, kUp}) world.KeyUp(key);
        if (down) world.KeyDown(kDown);
        if (up) world.KeyDown(kUp);
        world.Frames(1);
        Fresh(19, 0);
    }
    Self Figure(int sprite, int y) {
        Self f = Make(Next("figure"), 326, 300, 0, sprite);
        SetInt(Var(f, vrt::kVarY), y);
        SetInt(Var(f, vrt::kVarImageIndex), 5);
        SetInt(Var(f, vrt::kVarImageYScale), 1);
        SetInt(Var(f, 85), 1);
        return f;
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    double W() { return B().room_width.value->ToReal(); }
    double H() { return B().room_height.value->ToReal(); }
};

TEST_F(TrackFigure, KeysMoveTheFigureWithinItsTrack) {
    struct Case {
        const char* what;
        int sprite, y;
        bool down, up;
        int enabled;  // variable 85
        int yAfter;
        double frameAfter;
        int yscaleAfter;
        const char* spriteAfter;
    };
    const Case cases[] = {
        {"lower, down", 577, 400, true, false, 1, 401, 5.2, 1, "sprite 577"},
        {"lower, down at the bottom", 577, 528, true, false, 1, 528, 5.2, 1, "sprite 577"},
        {"lower, up at the top: backwards and mirrored", 577, 368, false, true, 1, 368, 4.8, -1, "sprite 577"},
        {"lower, up", 577, 400, false, true, 1, 399, 4.8, -1, "sprite 577"},
        {"lower, both: up last", 577, 400, true, true, 1, 400, 5, -1, "sprite 577"},
        {"upper, down to its end", 803, 463, true, false, 1, 464, 5.2, 1, "sprite 803"},
        {"upper, down at its end: closing", 803, 464, true, false, 1, 464, 0, 1, "sprite 801"},
        {"upper, up at the top", 803, 192, false, true, 1, 192, 5.2, 1, "sprite 803"},
        {"upper, both", 803, 300, true, true, 1, 300, 5.4, 1, "sprite 803"},
        {"disabled", 577, 400, true, false, 0, 400, 5, 1, "sprite 577"},
        {"disabled, upper", 803, 300, false, true, 0, 300, 5, 1, "sprite 803"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(c.down, c.up);
        Self f = Figure(c.sprite, c.y);
        SetInt(Var(f, 85), c.enabled);
        Object326_Step(f, f);
        EXPECT_EQ(N(f, vrt::kVarY), c.yAfter);
        EXPECT_NEAR(N(f, vrt::kVarImageIndex), c.frameAfter, 1e-9);
        EXPECT_EQ(N(f, vrt::kVarImageYScale), c.yscaleAfter);
        EXPECT_EQ(TestWorld::Show(Var(f, vrt::kVarSpriteIndex)), c.spriteAfter);
        Clear({326});
    }
    Hold(false, false);
}

TEST_F(TrackFigure, AtTheUpperEndItClosesAndLeavesThePlayer) {
    Hold(true, false);
    Self f = Figure(803, 463);
    Object326_Step(f, f);
    EXPECT_EQ(N(f, vrt::kVarY), 464);
    Object326_Step(f, f);
    EXPECT_EQ(TestWorld::Show(Var(f, vrt::kVarSpriteIndex)), "sprite 801");
    EXPECT_EQ(N(f, vrt::kVarImageIndex), 0);
    // Fifty additions of 0.2 stay below 10: the 51st, then the hand-over.
    for (int i = 0; i < 51; ++i) Object326_Step(f, f);
    EXPECT_GE(N(f, vrt::kVarImageIndex), 10);
    EXPECT_EQ(world.CountInstances(0), 0);
    EXPECT_EQ(N(f, vrt::kVarY), 464);
    Object326_Step(f, f);
    EXPECT_EQ(world.CountInstances(326), 0);
    ASSERT_EQ(world.CountInstances(0), 1);
    EXPECT_EQ(X(Of(0)[0]), 330);
    EXPECT_EQ(Y(Of(0)[0]), 498);
    Hold(false, false);
}

TEST_F(TrackFigure, TheControllerSchemeLeavesTheKeysUnread) {
    Hold(true, false);
    Fresh(19, 1);
    Self f = Figure(577, 400);
    Object326_Step(f, f);
    EXPECT_EQ(N(f, vrt::kVarY), 400);
    EXPECT_EQ(N(f, vrt::kVarImageIndex), 5);
    Hold(false, false);
}

TEST_F(TrackFigure, TheViewGlidesATenthOfTheWayAndTilts) {
    struct Case {
        const char* what;
        double dx, dy;      // of the figure from the room's middle
        double viewX, viewY;  // the view's centre before
        double strength;   // of object 312's scene; < 0 for none
        double phase;      // global 43
        double angle;      // view_angle[0] after
    };
    const double d = 400 / std::sqrt(2.0);
    const Case cases[] = {
        {"at the middle, the view on it", 0, 0, 0, 0, -1, 0, 0},
        {"400 up and right: -2.5", d, -d, 0, 0, -1, 0, -2.5},
        {"400 right: twice 0 degrees", 400, 0, 0, 0, -1, 0, 0},
        {"the scene's wobble", 0, 0, 0, 0, 1, 0, -10},
        {"the scene's wobble, a quarter turn on", 0, 0, 0, 0, 1, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.strength >= 0) {
            Self scene = Make(Next("scene"), 312, 50, 50);
            SetReal(Var(scene, 164), c.strength);
        }
        Fresh(43, static_cast<int>(c.phase));
        const double fx = W() / 2 + c.dx, fy = H() / 2 + c.dy;
        SetView(B().view_xview, fx + c.viewX - 320);
        SetView(B().view_yview, fy + c.viewY - 180);
        Self f = Make(Next("figure"), 326, fx, fy, 577);
        SetInt(Var(f, 85), 0);
        Object326_Step(f, f);
        EXPECT_EQ(N(f, 82), 1);
        EXPECT_NEAR(N(f, 59), std::hypot(c.dx, c.dy), 1e-9);
        // The target a fifth of the way to the middle; the view a tenth there.
        EXPECT_NEAR(View(B().view_xview), fx - 320 - 0.02 * c.dx, 1e-9);
        EXPECT_NEAR(View(B().view_yview), fy - 180 - 0.02 * c.dy, 1e-9);
        EXPECT_NEAR(View(B().view_angle), c.angle, kTrig);
        Clear({312, 326});
    }
}

TEST_F(TrackFigure, WithTheSceneGoneTheTiltFollowsTheDistanceNextStep) {
    Self scene = Make(Next("scene"), 312, 50, 50);
    SetReal(Var(scene, 164), 1);
    Fresh(43, 0);
    const double d = 400 / std::sqrt(2.0);
    Self f = Make(Next("figure"), 326, W() / 2 + d, H() / 2 - d, 577);
    SetInt(Var(f, 85), 0);
    Object326_Step(f, f);
    EXPECT_NEAR(View(B().view_angle), -10, kTrig);
    Clear({312});
    Object326_Step(f, f);
    EXPECT_NEAR(View(B().view_angle), -2.5, kTrig);
}

}  // namespace
}  // namespace vgame_test
