// The colour-flicker lights and the aiming cursor.
#include <string>
#include <vector>

#include "Draw155World.h"

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

class FlickerDraw : public Draw155World {
protected:
    Self Light(const std::string& name, int object, const std::string& sprite = "sprite 22") {
        Self s = Make(name, object, 100, 100, sprite);
        EXPECT_TRUE(world.SetVariable(name, 36, "100"));
        EXPECT_TRUE(world.SetVariable(name, 37, "100"));
        return s;
    }
    // The blend mode left for the next handler: a plain pair drawn after.
    std::string BlendLeft() {
        if (world.Named("probe") == nullptr) Make("probe", 173, 0, 0);
        EXPECT_TRUE(world.FireEvent("probe", kDraw, 0));
        std::string blend;
        for (const std::string& l : world.Trace()) {
            const size_t at = l.find(" blend ");
            if (l.rfind("state ", 0) == 0 && at != std::string::npos) blend = l.substr(at + 7, l.find(' ', at + 7) - at - 7);
        }
        return blend;
    }
};

TEST_F(FlickerDraw, CrossFadeEndsItsHundredStepsJustBelowZero) {
    Light("c", 223);
    ASSERT_TRUE(world.SetVariable("c", 64, "1"));
    ASSERT_TRUE(world.SetVariable("c", 43, "0"));
    ASSERT_TRUE(world.SetVariable("c", 28, "2.5"));
    Draw("c");
    // Phase 0: the pulse colour is light grey; the current frame fully lit,
    // the next black; angle 0 and alpha 1 in additive blending.
    EXPECT_EQ(Sprites(), (List{"22 frame 2 at 100 100 colour c0c0c0 alpha 1", "22 frame 3 at 100 100 colour 000000 alpha 1"}));
    EXPECT_TRUE(Has("state view 0 target -1 blend additive colour ffffff alpha 1 font -1 halign 0 valign 0"));
    EXPECT_EQ(Real("c", 43), 3);  // a number: the light's create may leave it a real
    for (int k = 2; k <= 100; ++k) Draw("c");
    const double left = Real("c", 64);
    EXPECT_LT(left, 0);
    EXPECT_GT(left, -1e-14);
    EXPECT_NEAR(Real("c", 28), 2.5, 1e-12);
    // The 101st still draws with the amount from before the reset.
    Draw("c");
    EXPECT_NEAR(Real("c", 64), 1, 1e-12);
    EXPECT_NEAR(Real("c", 28), 3.5, 1e-12);
    const List drawn = Sprites();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NE(drawn[0].find("colour 000000"), std::string::npos) << drawn[0];
    EXPECT_EQ(BlendLeft(), "normal");
}

TEST_F(FlickerDraw, OverlaysTheirRandomDrawsAndCounters) {
    struct Case {
        int object;
        int draws;         // random numbers taken per draw
        List sprites;      // in order
        const char* phase; // variable 43 after, "" when not moved
    };
    const std::vector<Case> cases{
        {214, 1, {"22 frame 0 at 102 103 colour 000000 alpha 0.5", "22 frame 0 at 100 100"}, ""},
        {268, 1, {"22 frame 0 at 100 100", "502 frame 1 at 100 100"}, ""},
        {287, 2, {"22 frame 0 at 100 100", "523 frame 1 at 100 100"}, "real 1"},
        {288, 1, {"22 frame 0 at 100 100", "529 frame 2 at 100 100"}, "real 1"},
        {289, 2, {"22 frame 0 at 101 102 colour 000000 alpha 0.5", "22 frame 0 at 100 100", "525 frame 1 at 100 100",
                  "534 frame 0 at 100 100 colour ffffff alpha 0.25"}, ""},
    };
    for (const Case& c : cases) {
        const std::string name = "o" + std::to_string(c.object);
        Light(name, c.object);
        ASSERT_TRUE(world.SetVariable(name, 65, "1.1"));
        ASSERT_TRUE(world.SetVariable(name, 43, "0.5"));
        ASSERT_TRUE(world.SetVariable(name, 215, "300"));
        ScriptedRandom fractions({0.999, 0.999, 0.999});
        Draw(name);
        EXPECT_EQ(fractions.Taken(), c.draws) << name;
        List drawn = Sprites();
        // The light's colour flickers; compare without it.
        for (std::string& l : drawn)
            if (l.rfind("22 ", 0) != 0 && l.rfind("534 ", 0) != 0) l = l.substr(0, l.find(" colour"));
        EXPECT_EQ(drawn, c.sprites) << name;
        if (c.object != 214) {
            EXPECT_NEAR(Real(name, 65), 1.3, 1e-12) << name;
        }
        if (*c.phase != 0) {
            EXPECT_EQ(world.ShowVariable(name, 43), c.phase) << name;
        }
        EXPECT_EQ(BlendLeft(), "normal") << name;
    }
    EXPECT_EQ(Lines("draw triangle"), 0);
    // 289's red passes 255 unclamped and keeps climbing.
    EXPECT_EQ(world.ShowVariable("o289", 215), "int 301");
}

TEST_F(FlickerDraw, ConeAndMissingSprite) {
    Light("k", 214);
    ASSERT_TRUE(world.SetVariable("k", 10, "0"));
    world.QueueRandom({0});
    Draw("k");
    ASSERT_EQ(Lines("draw triangle"), 1);
    // The apex on the instance in grey (random 0), the far corners black, the
    // one at image_angle - 35 (below, y grows downwards) second.
    std::string cone;
    for (const std::string& l : world.Trace())
        if (l.rfind("draw triangle ", 0) == 0) cone = l;
    double x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    ASSERT_EQ(std::sscanf(cone.c_str(), "draw triangle 100 100 %lf %lf %lf %lf", &x2, &y2, &x3, &y3), 4) << cone;
    EXPECT_NEAR(x2, 100 + 22.936, 0.05);
    EXPECT_NEAR(y2, 100 + 16.060, 0.05);
    EXPECT_NEAR(x3, 100 + 22.936, 0.05);
    EXPECT_NEAR(y3, 100 - 16.060, 0.05);
    EXPECT_NE(cone.find("[0.501961 0.501961 0.501961 1] [0 0 0 1] [0 0 0 1]"), std::string::npos) << cone;
    // Without a sprite the overlays and counters go on.
    Light("m", 268, "");
    ASSERT_TRUE(world.SetVariable("m", 7, "-1"));
    ASSERT_TRUE(world.SetVariable("m", 65, "0"));
    Draw("m");
    EXPECT_EQ(Drawn(502).size(), 1u);
    EXPECT_EQ(Drawn(22).size(), 0u);
    EXPECT_NEAR(Real("m", 65), 0.2, 1e-12);
}

class AimCursorDraw : public Draw155World {
protected:
    void SetUp() override {
        Draw155World::SetUp();
        ASSERT_TRUE(world.DefineSprite(1, 16, 16, 4));
        Make("c", 311, 0, 0, "sprite 1");
        ASSERT_TRUE(world.SetVariable("c", 28, "2"));
        ASSERT_TRUE(world.SetGlobal(20, "-1234"));
        ASSERT_TRUE(world.SetGlobal(19, "0"));
    }
};

TEST_F(AimCursorDraw, PointerPlayWithAndWithoutAPlayer) {
    // No object 44: the point stays and the cursor is drawn there.
    ASSERT_TRUE(world.SetGlobal(118, "5.0"));
    ASSERT_TRUE(world.SetGlobal(113, "6.0"));
    ASSERT_TRUE(world.SetVariable("c", 36, "1"));
    Draw("c");
    EXPECT_EQ(world.ShowGlobal(118), "real 5");
    EXPECT_EQ(Real("c", 36), 1);
    EXPECT_EQ(Sprites(), (List{"1 frame 2 at 6 7 colour 000000 alpha 0.5", "1 frame 2 at 5 6"}));

    world.Create("p", 44, 200, 100);
    struct Case {
        double mouseX;
        bool shift;
        double aimX;
    };
    const double wv = View0(draw::B().view_wview);
    const double ww = vrt::Builtin_window_get_width();
    for (const Case& c : std::vector<Case>{{ww / 2, false, 200}, {ww, false, 200 + wv / 2}, {ww, true, 200 + 0.9 * wv}}) {
        if (c.shift) world.KeyDown(16);
        world.Mouse(c.mouseX, vrt::Builtin_window_get_height() / 2);
        world.Frames(1);
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        Draw("c");
        EXPECT_NEAR(GlobalReal(118), c.aimX, 1e-9) << c.mouseX;
        EXPECT_NEAR(GlobalReal(113), 100, 1e-9);
        EXPECT_NEAR(Real("c", 36), c.aimX, 1e-9);
        EXPECT_EQ(Real("c", 48), c.shift ? 1.8 : 1);
        if (c.shift) world.KeyUp(16);
    }
    // A live target turns it red; the point stays the pointer's.
    Self target = world.Create("t", 6, 500, 400);
    SetInt(Global(20), Var(target, 4).ToInt());
    Draw("c");
    EXPECT_TRUE(Equal(Var(world.Named("c"), 333), *draw::B().c_red.value));
    EXPECT_NEAR(GlobalReal(118), 200 + wv / 2, 1e-9);
    // A text box: the point still follows, nothing is drawn.
    world.Create("box", 68, 0, 0);
    world.Mouse(ww / 2, vrt::Builtin_window_get_height() / 2);
    world.Frames(1);
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Draw("c");
    EXPECT_NEAR(GlobalReal(118), 200, 1e-9);
    EXPECT_TRUE(Sprites().empty());
}

TEST_F(AimCursorDraw, PadPlayAndTheTurnedView) {
    Self player = world.Create("p0", 0, 300, 300);
    SetInt(Var(player, 43), 90);
    ASSERT_TRUE(world.SetVariable("c", 48, "1.8"));
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    ASSERT_TRUE(world.SetGlobal(581, "1"));
    SetView0(draw::B().view_angle, 30);
    Draw("c");
    EXPECT_NEAR(GlobalReal(118), 300, 1e-9);
    EXPECT_NEAR(GlobalReal(113), 300 - 64, 1e-9);
    EXPECT_EQ(Real("c", 48), 1.8);  // Shift's reach is not touched in pad play
    auto drawn = Drawn(1);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(Turn(drawn[1].angle), 330, 1e-4);
    SetView0(draw::B().view_angle, 0);
}

}  // namespace
