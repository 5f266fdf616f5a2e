// The glowing figures (37, 40, 41, 92, 53, 112), the actors (28, 30, 6), the
// thrown items (29, 63) and the floating sprite (7).
#include <string>
#include <vector>

#include "DrawTestWorld.h"
#include "vgame/Constants.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/DrawingServices.h"
#include "vrt/Maths.h"

namespace {

using namespace drawtest;

class FigureDraw : public DrawWorld {
protected:
    Self Make(const std::string& name, int object, const std::string& sprite = "sprite 22") {
        Self s = world.Create(name, object, 100, 100);
        EXPECT_NE(s, nullptr);
        EXPECT_TRUE(world.SetVariable(name, 7, sprite));
        EXPECT_TRUE(world.SetVariable(name, 38, "0"));
        EXPECT_TRUE(world.SetVariable(name, 77, "0"));
        EXPECT_TRUE(world.SetVariable(name, 70, "0"));
        return s;
    }
};

// GCC 12 at -O3 reports -Wrestrict for the literal put before a temporary
// string (a copy of impossible length at negative offsets): a false report,
// a literal and a new string cannot overlap.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
TEST_F(FigureDraw, GlowRadiiFollowTheFlashCounter) {
    struct Case {
        int object;
        const char* flash;
        const char* after;
        double base;  // radius lies in [base, base + 6)
    };
    for (const Case& c : std::vector<Case>{{37, "0", "int 0", 48}, {37, "5", "int 4", 52}, {40, "5", "int 4", 52},
                                          {41, "5", "int 4", 52}, {41, "0", "int 0", 48}, {92, "5", "int 5", 48},
                                          {53, "5", "int 5", 48}, {28, "5", "int 4", 52}, {30, "0", "int 0", 48}}) {
        const std::string name = "g" + std::to_string(c.object) + c.flash;
        Make(name, c.object);
        ASSERT_TRUE(world.SetVariable(name, 77, c.flash));
        for (double f : {0.0, 0.999}) {
            ASSERT_TRUE(world.SetVariable(name, 77, c.flash));
            world.QueueRandom({f});
            Draw(name);
            EXPECT_GE(CircleRadius(), c.base) << c.object;
            EXPECT_LT(CircleRadius(), c.base + 6) << c.object;
        }
        EXPECT_EQ(world.ShowVariable(name, 77), c.after) << c.object;
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST_F(FigureDraw, WalkersLegsFollowUpAndColourLeft) {
    Make("w", 37);
    Draw("w");
    EXPECT_EQ(Drawn(277).size(), 2u);  // legs: shadow and sprite
    EXPECT_EQ(Drawn(22).size(), 2u);
    EXPECT_EQ(world.ShowVariable("w", 312), "sprite 22");
    EXPECT_EQ(ColourLeft(), "ffffff");
    // A body sprite with a follow-up (619 is followed by 114): no legs,
    // variable 87 := 1, the body drawn.
    Make("w40", 40, "sprite 619");
    Draw("w40");
    EXPECT_EQ(Drawn(277).size(), 0u);
    EXPECT_EQ(Drawn(619).size(), 2u);
    EXPECT_EQ(world.ShowVariable("w40", 87), "int 1");
    EXPECT_EQ(world.ShowVariable("w40", 312), "sprite 619");

    // Object 92: legs (sprite 75) at twice the body frame, truncated.
    ASSERT_TRUE(world.DefineSprite(75, 16, 16, 8));
    ASSERT_TRUE(world.DefineSprite(22, 16, 16, 8));
    Make("l", 92);
    ASSERT_TRUE(world.SetVariable("l", 28, "1.6"));
    Draw("l");
    ASSERT_EQ(Drawn(75).size(), 2u);
    EXPECT_EQ(Drawn(75)[0].frame, 3);
    EXPECT_EQ(Drawn(22)[1].frame, 1);

    // The masked figures leave the drawing colour as it was.
    Make("m", 112);
    vrt::Builtin_draw_set_color(*vrt::Builtins().c_red.value->GetColor());
    Draw("m");
    EXPECT_EQ(ColourLeft(), "ff0000");
}

TEST_F(FigureDraw, MaskedFiguresLookAtThePointer) {
    Make("m", 53);
    SetReal(*vrt::Builtins().mouse_x.value, 100);
    SetReal(*vrt::Builtins().mouse_y.value, 20);  // straight above
    ASSERT_TRUE(world.SetVariable("m", 10, "30"));
    Draw("m");
    EXPECT_EQ(world.ShowVariable("m", 43), "real 90");
    ASSERT_EQ(Drawn(22).size(), 2u);
    EXPECT_NEAR(Drawn(22)[1].angle, 30, 1e-3);  // the sprite turns by image_angle
    EXPECT_EQ(MaskOverlays(), 0);
    ASSERT_TRUE(world.SetVariable("m", 72, "1"));
    Draw("m");
    EXPECT_EQ(MaskOverlays(), 1);
    // With its reset: the mask turns by image_angle (variable 43 := 30).
    EXPECT_EQ(world.ShowVariable("m", 84), "int 1");
    ASSERT_EQ(Drawn(237).size(), 2u);
    EXPECT_NEAR(Drawn(237)[1].angle, 30, 1e-3);
}

// GCC 12 at -O3 reports -Wrestrict for the literal put before a temporary
// string (a copy of impossible length at negative offsets): a false report,
// a literal and a new string cannot overlap.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
TEST_F(FigureDraw, ActorsShakeAndThrownItemsFlip) {
    // No shake: the body exactly at (x, y), its shadow at (x + 1, y + 1);
    // object 30 sets variable 30 to the direction, object 28 does not.
    for (int object : {28, 30, 6}) {
        const std::string name = "a" + std::to_string(object);
        Make(name, object);
        ASSERT_TRUE(world.SetVariable(name, 38, "45.0"));
        ASSERT_TRUE(world.SetVariable(name, 30, "7"));
        Draw(name);
        const auto body = Drawn(22);
        ASSERT_EQ(body.size(), 2u);
        EXPECT_DOUBLE_EQ(body[0].x, 101);
        EXPECT_DOUBLE_EQ(body[1].x, 100);
        EXPECT_NEAR(body[1].angle, 45, 1e-3);
        // Object 28 leaves the 7 (its create made variable 30 a real, which
        // keeps its kind); the others take the direction.
        EXPECT_EQ(Var(world.Named(name), 30).ToReal(), object == 28 ? 7 : 45) << object;
        EXPECT_EQ(world.ShowVariable(name, 312), object == 6 ? "sprite 22" : "undefined") << object;
    }
    // A shake of 4 decays to 3.5 and jitters the body up and left by
    // between s/2 and s: draws give ry, rx for the shadow, then the body.
    Make("s", 28);
    ASSERT_TRUE(world.SetVariable("s", 70, "4"));
    // The glow's draw comes first; then ry, rx (shadow) and ry', rx' (body).
    world.QueueRandom({0.0, 0.0, 0.5, 0.999, 0.0});
    Draw("s");
    EXPECT_EQ(world.ShowVariable("s", 70), "real 3.5");
    const auto body = Drawn(22);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_NEAR(body[0].x, 100 + 1 - 3.5 + 0.5 * 1.75, 1e-6);
    EXPECT_NEAR(body[0].y, 100 + 1 - 3.5, 1e-6);
    EXPECT_NEAR(body[1].x, 100 - 3.5, 1e-6);
    EXPECT_NEAR(body[1].y, 100 - 3.5 + 0.999 * 1.75, 1e-6);

    // A thrown item with variable 84 of -1 is mirrored, shadow included.
    for (int object : {29, 63}) {
        const std::string name = "t" + std::to_string(object);
        Make(name, object);
        ASSERT_TRUE(world.SetVariable(name, 84, "-1"));
        ASSERT_TRUE(world.SetVariable(name, 30, "200.0"));
        Draw(name);
        const auto item = Drawn(22);
        ASSERT_EQ(item.size(), 2u);
        EXPECT_LT(item[0].height, 0);
        EXPECT_LT(item[1].height, 0);
        EXPECT_NEAR(Turn(item[1].angle), 200, 1e-3);
        EXPECT_DOUBLE_EQ(item[0].x, 101);
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST_F(FigureDraw, FloatingSpritePhase) {
    Make("f", 7);
    ASSERT_TRUE(world.SetVariable("f", 43, "0"));
    Draw("f");
    auto sprite = Drawn(22), glow = Drawn(1486);
    ASSERT_EQ(sprite.size(), 2u);
    ASSERT_EQ(glow.size(), 1u);
    EXPECT_DOUBLE_EQ(sprite[0].x, 100);  // the shadow stays
    EXPECT_NEAR(sprite[1].x, 100, 1e-9);  // over it at phase 0
    EXPECT_NEAR(glow[0].alpha, 0.2, 1e-6);
    EXPECT_EQ(Var(world.Named("f"), 43).ToReal(), 4);  // the phase steps by 4 (a real since the create)
    ASSERT_TRUE(world.SetVariable("f", 43, "180"));
    Draw("f");
    sprite = Drawn(22);
    glow = Drawn(1486);
    EXPECT_NEAR(sprite[1].x, 98, 1e-9);
    EXPECT_NEAR(sprite[1].y, 98, 1e-9);
    EXPECT_NEAR(glow[0].alpha, 0, 1e-6);
}

}  // namespace
