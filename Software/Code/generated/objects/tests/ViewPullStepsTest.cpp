// The player's body (object 26) and the trigger pull (object 53): the stop on
// solids, the rest sprays by pose, the view pull and tilt, the trigger's
// controller hand-over and the gun frame's way back to 3.
#include "ObjectsZeroWorld.h"

#include <cmath>

namespace vgame::handlers {
void Object26_Step(Self self, Self other);
void Object53_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class ViewPullSteps : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        // The gun keeps its frame on a sprite of 8 frames.
        ASSERT_TRUE(world.DefineSprite(1503, 16, 16, 8));
        ASSERT_TRUE(world.SetObjectSprite(53, 1503));
    }
    static double View(ValueHandle& array) {
        Tmp e = View0(array);
        return e->ToReal();
    }
    static void SetView(ValueHandle& array, double v) {
        Tmp e = View0(array);
        SetReal(e, v);
    }
    // View 0 at (0, 0), 640 x 360, untilted.
    static void ResetView() {
        vrt::BuiltinGlobals& b = vrt::Builtins();
        SetView(b.view_xview, 0);
        SetView(b.view_yview, 0);
        SetView(b.view_wview, 640);
        SetView(b.view_hview, 360);
        SetView(b.view_angle, 0);
    }
    Self Body(int sprite, int frame, double angle, double x = 100, double y = 100) {
        Self b = Make("body" + std::to_string(++made), 26, x, y, sprite);
        SetInt(Var(b, vrt::kVarImageIndex), frame);
        SetReal(Var(b, vrt::kVarImageAngle), angle);
        SetInt(Var(b, vrt::kVarImageYScale), 1);
        SetInt(Var(b, vrt::kVarSpeed), 0);
        SetInt(Var(b, 112), 0);
        return b;
    }
    void Clear() {
        for (int object : {16, 26, 32}) for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
    int made = 0;
};

// The runtime's lengthdir reads a sine table: a few hundredths off.
constexpr double kTable = 0.1;

TEST_F(ViewPullSteps, RestSpraysByPose) {
    // With every draw 0 the (2, 1) loops make one pass, the (2, 2) and (3, 2)
    // loops two.
    struct Case {
        int sprite, frame;
        double angle;
        int spatters, sprays;
    };
    const std::vector<Case> cases = {
        {10, 6, 0, 1, 2},  {10, 5, 13, 1, 2}, {10, 5, 0, 1, 0},  {10, 14, 0, 1, 2}, {10, 12, 0, 1, 2},
        {63, 2, 0, 1, 2},  {63, 3, 0, 1, 0},  {49, 2, 0, 2, 2},  {49, 3, 0, 2, 2},  {841, 2, 0, 2, 0},
        {124, 0, 0, 2, 0}, {136, 0, 0, 0, 2}, {1, 6, 0, 0, 0},
    };
    world.QueueRandom(std::vector<double>(5000, 0.0));
    for (const Case& c : cases) {
        SCOPED_TRACE("sprite " + std::to_string(c.sprite) + " frame " + std::to_string(c.frame));
        Self body = Body(c.sprite, c.frame, c.angle);
        Object26_Step(body, body);
        EXPECT_EQ(Show(body, 112), "int 1");
        EXPECT_EQ(Count(Object<16>()), c.spatters);
        EXPECT_EQ(Count(Object<32>()), c.sprays);
        Object26_Step(body, body);
        EXPECT_EQ(Count(Object<32>()), c.sprays) << "once for the body's life";
        Clear();
    }
}

TEST_F(ViewPullSteps, SpatterAndSprayPlacesAndAngles) {
    // Every draw 0.5 (the create events of the new instances draw too):
    // variable 279 = 12, the jitter cancels, a (2, 1) loop makes 2 passes, a
    // (2, 2) loop 3, a (3, 2) loop 4.
    struct Case {
        int sprite, frame, yscale;
        int spatters;
        double spatterLength;
        int sprays;
        double length, direction, angle;  // the sprays' distance, variable 43 and image_angle
    };
    const std::vector<Case> cases = {
        // Row 1, row 6: D = 30 - 2 + 2, A = D - 35 + 35.
        {10, 6, 1, 2, 24, 4, 24, 30, 30},
        // Row 7 mirrored: D = 30 + (2 + 2) x -1, A = D - 25.
        {10, 14, -1, 2, 24, 4, 24, 26, 1},
        // Row 3 at variable 279, row 9 mirrored: D = 30 - 12, A = 30 - 90 - 20 + 30.
        {49, 2, -1, 3, 12, 4, 15, 18, -50},
    };
    world.QueueRandom(std::vector<double>(5000, 0.5));
    for (const Case& c : cases) {
        SCOPED_TRACE("sprite " + std::to_string(c.sprite) + " frame " + std::to_string(c.frame));
        Self body = Body(c.sprite, c.frame, 30);
        SetInt(Var(body, vrt::kVarImageYScale), c.yscale);
        Object26_Step(body, body);
        EXPECT_EQ(Var(body, 279).ToReal(), 12);
        const std::vector<Self> spatters = All(Object<16>());
        ASSERT_EQ(spatters.size(), static_cast<size_t>(c.spatters));
        for (Self s : spatters) {
            EXPECT_NEAR(X(s), 100 + c.spatterLength * std::cos(M_PI / 6), kTable);
            EXPECT_NEAR(Y(s), 100 - c.spatterLength * std::sin(M_PI / 6), kTable);
        }
        const std::vector<Self> sprays = All(Object<32>());
        ASSERT_EQ(sprays.size(), static_cast<size_t>(c.sprays));
        for (Self s : sprays) {
            EXPECT_NEAR(X(s), 100 + c.length * std::cos(c.direction * M_PI / 180), kTable);
            EXPECT_NEAR(Y(s), 100 - c.length * std::sin(c.direction * M_PI / 180), kTable);
            EXPECT_NEAR(Var(s, vrt::kVarImageAngle).ToReal(), c.angle, 1e-9);
        }
        EXPECT_EQ(Var(body, 42).ToInstance(), sprays.back()) << "the last spray; spatters are not kept";
        EXPECT_NEAR(Var(body, 43).ToReal(), c.direction, 1e-9);
        Clear();
    }
}

TEST_F(ViewPullSteps, BodyStopsOnASolidAndSpraysThen) {
    Self wall = Make("wall", 9, 300, 300);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Self sliding = Body(1, 0, 0, 304, 300);
    SetReal(Var(sliding, vrt::kVarSpeed), 2);
    Object26_Step(sliding, sliding);
    EXPECT_EQ(Var(sliding, vrt::kVarSpeed).ToReal(), 0);
    EXPECT_EQ(Show(sliding, 112), "int 1");
    Self free = Body(1, 0, 0, 600, 300);
    SetReal(Var(free, vrt::kVarSpeed), 2);
    Object26_Step(free, free);
    EXPECT_EQ(Var(free, vrt::kVarSpeed).ToReal(), 2);
    EXPECT_EQ(Show(free, 112), "int 0");
}

TEST_F(ViewPullSteps, BodyPullsAndTiltsTheViewOutsideRoom112) {
    // The kit's room 12 is 1280 x 720: 100 x sqrt(2) from the middle at 45
    // degrees tilts by lengthdir_y(that x 0.01, 90).
    const double d = 100 * std::sqrt(2.0);
    ResetView();
    Self body = Body(1, 0, 0, 740, 260);
    Object26_Step(body, body);
    EXPECT_NEAR(Var(body, 59).ToReal(), d, 1e-9);
    EXPECT_NEAR(View(vrt::Builtins().view_xview), 40, kTable);
    EXPECT_NEAR(View(vrt::Builtins().view_yview), 10, kTable);
    EXPECT_NEAR(View(vrt::Builtins().view_angle), -d * 0.01, 1e-3);
    // At the room centre: no tilt.
    ResetView();
    SetView(vrt::Builtins().view_angle, 5);
    Self centred = Body(1, 0, 0, 640, 360);
    Object26_Step(centred, centred);
    EXPECT_NEAR(View(vrt::Builtins().view_angle), 0, 1e-9);

    ASSERT_TRUE(world.EnterRoom(112));
    ResetView();
    Self inside = Body(1, 0, 0, 740, 260);
    for (int i = 0; i < 2; ++i) Object26_Step(inside, inside);
    EXPECT_EQ(Show(inside, 87), "int 1");
    EXPECT_EQ(View(vrt::Builtins().view_xview), 0);
    EXPECT_EQ(View(vrt::Builtins().view_angle), 0);
}

TEST_F(ViewPullSteps, TriggerPullHandsOverOnlyUnderTheController) {
    for (int scheme : {0, 1}) {
        SCOPED_TRACE(scheme);
        ResetView();
        Self pull = world.Create("pull" + std::to_string(scheme), 53, 740, 260);
        ASSERT_EQ(Var(pull, vrt::kVarImageIndex).ToReal(), 3);
        SetInt(Var(pull, 88), 2);   // clicks on an empty chamber before the shot
        SetInt(Var(pull, 154), 0);  // the trigger was let go
        SetInt(Global(19), scheme);
        SetInt(Global(581), 1);  // the trigger layout: the right trigger pulls
        world.Axis("rt", 1);
        const long clicks = Played(11);
        Object53_Step(pull, pull);
        world.Axis("rt", 0);
        EXPECT_EQ(Played(11) - clicks, scheme);
        EXPECT_EQ(Var(pull, vrt::kVarImageIndex).ToReal(), scheme == 1 ? 0.25 : 3) << "a click, then the step's 0.25";
        EXPECT_NEAR(View(vrt::Builtins().view_xview), 40, kTable) << "the view eases either way";
        EXPECT_NEAR(View(vrt::Builtins().view_angle), -100 * std::sqrt(2.0) * 0.00625, 1e-3);
        Destroy(pull);
        world.Frames(1);
    }
}

TEST_F(ViewPullSteps, GunFrameIsBackAtThreeAfterTwelveSteps) {
    Self pull = world.Create("pull", 53, 740, 260);
    SetInt(Global(19), 0);
    SetInt(Var(pull, vrt::kVarImageIndex), 0);
    for (int i = 0; i < 11; ++i) Object53_Step(pull, pull);
    EXPECT_EQ(Var(pull, vrt::kVarImageIndex).ToReal(), 2.75);
    Object53_Step(pull, pull);
    EXPECT_EQ(Var(pull, vrt::kVarImageIndex).ToReal(), 3);
    Object53_Step(pull, pull);
    EXPECT_EQ(Var(pull, vrt::kVarImageIndex).ToReal(), 3);
}

}  // namespace
}  // namespace vgame_test
