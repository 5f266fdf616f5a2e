// The hovering pickups (83, 94), the direction hint (81), the props (42,
// 54, 66, 78, 85, 128, 154), the checkpoint (133) and the lighting overlay
// (152).
#include <string>
#include <vector>

#include "DrawTestWorld.h"
#include "vgame/Constants.h"
#include "vrt/Maths.h"
#include "vrt/ObjectManager.h"

namespace {

using namespace drawtest;

class PropDraw : public DrawWorld {
protected:
    Self Make(const std::string& name, int object, double x = 100, double y = 100) {
        Self s = world.Create(name, object, x, y);
        EXPECT_NE(s, nullptr);
        EXPECT_TRUE(world.SetVariable(name, 7, "sprite 22"));
        return s;
    }
    static size_t TakeQueued() {
        const size_t n = vrt::Objects()->QueuedDrawCount();
        vrt::Objects()->DrawQueuedSprites();
        return n;
    }
};

TEST_F(PropDraw, HoveringPickups) {
    Make("h", 83);
    ASSERT_TRUE(world.SetVariable("h", 43, "90"));
    ASSERT_TRUE(world.SetGlobal(588, "0"));
    Draw("h");
    auto item = Drawn(22);
    ASSERT_EQ(item.size(), 2u);
    EXPECT_DOUBLE_EQ(item[0].x, 100);
    EXPECT_NEAR(item[1].x, 99, 1e-9);  // h = lx(1, 90) = 0: one up and left
    EXPECT_EQ(Drawn(1489).size(), 0u);
    EXPECT_EQ(world.ShowVariable("h", 43), "int 90");
    ASSERT_TRUE(world.SetGlobal(588, "1"));
    ASSERT_TRUE(world.SetVariable("h", 43, "180"));
    Draw("h");
    item = Drawn(22);
    EXPECT_NEAR(item[1].x, 98, 1e-9);
    EXPECT_NEAR(item[1].y, 98, 1e-9);
    ASSERT_EQ(Drawn(1489).size(), 1u);
    EXPECT_NEAR(Drawn(1489)[0].alpha, 0, 1e-6);
    EXPECT_EQ(world.ShowVariable("h", 43), "int 184");

    // Object 94: the prompt only once no actor (object 6 or a descendant),
    // object 92 or 93 is left; the highlight in every call.
    Make("q", 94);
    ASSERT_TRUE(world.SetVariable("q", 43, "0"));
    Self actor = Make("a", 28, 500, 500);
    TakeQueued();
    Draw("q");
    EXPECT_EQ(Drawn(1490).size(), 1u);
    EXPECT_EQ(TakeQueued(), 0u);
    Tmp me = InstanceRef(actor);
    vrt::Builtin_instance_destroy(me.handle());
    world.Frames(1);
    ASSERT_TRUE(world.SetGlobal(19, "0"));  // the keyboard scheme: one queued sprite a marker
    TakeQueued();
    Draw("q");
    EXPECT_EQ(TakeQueued(), 1u);
}

TEST_F(PropDraw, DirectionHint) {
    Make("d", 81);
    ASSERT_TRUE(world.DefineSprite(420, 16, 16, 4));
    auto set = [&](const char* sprite, const char* h, const char* v, const char* phase) {
        ASSERT_TRUE(world.SetVariable("d", 50, sprite));
        ASSERT_TRUE(world.SetVariable("d", 74, h));
        ASSERT_TRUE(world.SetVariable("d", 91, v));
        ASSERT_TRUE(world.SetVariable("d", 43, phase));
    };
    // Both directions with sprite 420: the vertical one chooses frame 3.
    set("sprite 420", "-1", "1", "0");
    Draw("d");
    ASSERT_EQ(Drawn(420).size(), 1u);
    EXPECT_EQ(Drawn(420)[0].frame, 3);
    EXPECT_NEAR(Drawn(420)[0].x, 100 + vrt::Builtin_lengthdir_x(3, 8), 1e-9);
    EXPECT_NEAR(Drawn(420)[0].y, 100 + vrt::Builtin_lengthdir_y(3, 8), 1e-9);
    // No direction and another sprite: nothing, yet the phase moves by 8.
    set("sprite 18", "0", "0", "0");
    Draw("d");
    EXPECT_EQ(Lines("draw "), 0);
    EXPECT_EQ(world.ShowVariable("d", 43), "int 8");
    // Two arrows for two directions.
    set("sprite 18", "1", "-1", "0");
    Draw("d");
    ASSERT_EQ(Drawn(18).size(), 2u);
    EXPECT_NEAR(Drawn(18)[0].angle, 90, 1e-3);
    EXPECT_NEAR(Drawn(18)[1].angle, 180, 1e-3);
    // A player hides the hint except in room 113 with global 69 set; without
    // one it shows whatever global 69 holds.
    world.Create("p", 67, 0, 0);
    ASSERT_TRUE(world.SetGlobal(69, "1"));
    set("sprite 420", "1", "0", "0");
    Draw("d");
    EXPECT_EQ(Lines("draw "), 0);
    EXPECT_EQ(world.ShowVariable("d", 43), "int 0");
    ASSERT_TRUE(world.EnterRoom(113));
    Make("d", 81);
    set("sprite 420", "1", "0", "0");
    world.Create("p", 67, 0, 0);
    ASSERT_TRUE(world.SetGlobal(69, "0"));
    Draw("d");
    EXPECT_EQ(Lines("draw "), 0);
    ASSERT_TRUE(world.SetGlobal(69, "1"));
    Draw("d");
    EXPECT_EQ(Drawn(420).size(), 1u);
}

TEST_F(PropDraw, AttachedSpriteRidesThenPlaysItsSounds) {
    Make("host", 6, 300, 200);
    ASSERT_TRUE(world.SetVariable("host", 39, "3.0"));
    Self rider = Make("r", 42);
    ASSERT_TRUE(world.SetVariable("r", 29, "0"));
    ASSERT_TRUE(world.SetVariable("r", 10, "0"));
    Set(Var(rider, 201), Var(world.Named("host"), 4));
    Draw("r");
    EXPECT_DOUBLE_EQ(Real("r", 36), 302);
    EXPECT_DOUBLE_EQ(Real("r", 37), 200);
    EXPECT_EQ(Real("r", 29), 0);
    ASSERT_TRUE(world.SetVariable("host", 39, "0"));
    Draw("r");
    EXPECT_EQ(Real("r", 29), 0.15);
    ASSERT_TRUE(world.SetVariable("host", 36, "400.0"));
    Draw("r");
    EXPECT_DOUBLE_EQ(Real("r", 36), 302);  // it stopped following
    // Attached to nothing: the sounds' step at once.
    Make("r2", 42);
    ASSERT_TRUE(world.SetVariable("r2", 29, "0"));
    ASSERT_TRUE(world.SetVariable("r2", 201, "123456"));
    Draw("r2");
    EXPECT_EQ(Real("r2", 29), 0.15);
    EXPECT_EQ(Drawn(22).size(), 2u);
}

TEST_F(PropDraw, HalfAlphaDialogueSpriteAndShades) {
    Make("h", 54);
    ASSERT_TRUE(world.SetVariable("h", 9, "1"));
    Draw("h");
    ASSERT_EQ(Drawn(22).size(), 2u);
    EXPECT_FLOAT_EQ(Drawn(22)[0].alpha, 0.25f);
    EXPECT_FLOAT_EQ(Drawn(22)[1].alpha, 0.5f);

    // In room 113 the dialogue sprite is dark (variable 85 = 0): no glow, frame
    // 0, sprite 180 until a text box exists.
    Make("s", 66);
    ASSERT_TRUE(world.SetVariable("s", 85, "0"));
    ASSERT_TRUE(world.SetVariable("s", 28, "2"));
    Draw("s");
    EXPECT_EQ(Lines("draw circle_colored"), 0);
    EXPECT_EQ(world.ShowVariable("s", 7), "sprite 180");
    EXPECT_EQ(Real("s", 29), 0);
    world.Create("box", 68, 0, 0);
    Draw("s");
    EXPECT_EQ(world.ShowVariable("s", 7), "sprite 182");
    ASSERT_TRUE(world.SetVariable("s", 85, "1"));
    world.QueueRandom({0.5});
    Draw("s");
    EXPECT_EQ(Lines("draw circle_colored 100 100 22.5 "), 1);
    EXPECT_EQ(Real("s", 29), 0.5);

    // Object 78 scaled 8 x 2.75 covers 128 x 44 from (x, y), subtracted.
    Make("shade", 78);
    ASSERT_TRUE(world.SetVariable("shade", 11, "8.0"));
    ASSERT_TRUE(world.SetVariable("shade", 12, "2.75"));
    Draw("shade");
    EXPECT_EQ(Lines("draw rect_colored 100 100 128 44 "), 1);
    Make("v", 85);
    Self v = world.Named("v");
    Set(Var(v, 54), *vrt::Builtins().c_black.value);
    Set(Var(v, 55), *vrt::Builtins().c_white.value);
    Draw("v");
    // From the top in 55's colour to the bottom in 54's.
    EXPECT_EQ(Lines("draw rect_colored 100 100 16 16 [1 1 1 1] [1 1 1 1] [0 0 0 1] [0 0 0 1]"), 1);
}

TEST_F(PropDraw, ShadowOnlyWhileSolidCheckpointAndOverlay) {
    Make("p", 128);
    ASSERT_TRUE(world.SetVariable("p", 33, "1"));
    Draw("p");
    ASSERT_EQ(Drawn(22).size(), 2u);
    EXPECT_DOUBLE_EQ(Drawn(22)[0].y, 102);
    ASSERT_TRUE(world.SetVariable("p", 33, "0"));
    Draw("p");
    EXPECT_EQ(Drawn(22).size(), 1u);

    Make("two", 154);
    ASSERT_TRUE(world.SetVariable("two", 7, "-1"));
    ASSERT_TRUE(world.SetVariable("two", 58, "1.9"));
    Draw("two");
    EXPECT_EQ(Drawn(22).size(), 0u);
    ASSERT_EQ(Drawn(237).size(), 1u);

    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Make("c", 133);
    ASSERT_TRUE(world.SetVariable("c", 79, "1"));
    ASSERT_TRUE(world.SetVariable("c", 43, "0"));
    TakeQueued();
    Draw("c");
    EXPECT_EQ(TakeQueued(), 0u);
    EXPECT_EQ(world.ShowVariable("c", 43), "int 8");
    EXPECT_DOUBLE_EQ(Drawn(22)[0].x, 102);
    ASSERT_TRUE(world.SetVariable("c", 79, "0"));
    Draw("c");
    EXPECT_EQ(TakeQueued(), 1u);

    // Global 75 holding no surface (the one object 152's create made is
    // freed): nothing drawn.
    Make("light", 152);
    vrt::Builtin_surface_free(Global(75).GetSurface());
    Draw("light");
    EXPECT_EQ(Lines("draw "), 0);
}

}  // namespace
