// The draw handlers of the second player character (object 67) and of the
// stepless player figure (object 43).
#include <string>
#include <vector>

#include "DrawTestWorld.h"
#include "vgame/Constants.h"
#include "vgame/SequenceEntries.h"
#include "vrt/Maths.h"

namespace {

using namespace drawtest;

class PlayerFigureDraw : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        for (const char* name : {"p", "f"}) {
            ASSERT_NE(world.Create(name, name[0] == 'p' ? 67 : 43, 100, 100), nullptr);
            for (const auto& [slot, value] : std::vector<std::pair<int, std::string>>{
                     {7, "sprite 22"}, {226, "sprite 22"}, {84, "1"}, {77, "0"}, {13, "0"}, {290, "1"}, {43, "0"}})
                ASSERT_TRUE(world.SetVariable(name, slot, value));
            Self s = world.Named(name);
            for (uint32_t i = 0; i < 9; ++i) {
                Tmp e = Element(Var(s, 189), i);
                SetReal(e, -6.0 + (i % 3));
            }
        }
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        ASSERT_TRUE(world.SetGlobal(118, "100"));
        ASSERT_TRUE(world.SetGlobal(113, "50"));  // straight up on the screen
    }
};

TEST_F(PlayerFigureDraw, DialoguePoseAndThePersistentGate) {
    ASSERT_TRUE(world.SetVariable("p", 35, "1"));
    ASSERT_TRUE(world.SetVariable("p", 7, "sprite 439"));
    ASSERT_TRUE(world.SetVariable("p", 28, "2.9"));
    ASSERT_TRUE(world.SetVariable("p", 13, "5"));
    world.Create("box", 68, 0, 0);
    Draw("p");
    EXPECT_NEAR(Real("p", 28), 3.05, 1e-9);
    EXPECT_EQ(Lines("draw "), 0);
    EXPECT_EQ(world.ShowVariable("p", 13), "int 5");
    Draw("p");
    EXPECT_NEAR(Real("p", 28), 3.05, 1e-9);  // held from frame 3 on
    // Without a text box the body goes back to sprite 1.
    Self box = world.Named("box");
    Tmp me = InstanceRef(box);
    vrt::Builtin_instance_destroy(me.handle());
    world.Frames(1);
    ASSERT_TRUE(world.SetVariable("p", 35, "1"));
    Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 7), "sprite 1");
}

TEST_F(PlayerFigureDraw, SequenceTablesGlowAndCounters) {
    ASSERT_TRUE(world.SetVariable("p", 87, "0"));
    ASSERT_TRUE(world.SetVariable("p", 7, "sprite 18"));
    Draw("p");
    // Refilled for sprite 18: its row of nine entries.
    EXPECT_EQ(vgame_test::SequenceEntries(world.Named("p"), 0, 9), "0,2 0,0 0,-1 0,-1 0,0 0,1 0,2 0,2 0,2");
    EXPECT_EQ(world.ShowVariable("p", 87), "int 0");
    EXPECT_EQ(world.ShowVariable("p", 226), "sprite 18");
    // Not again while the sprite stays: a mark in the tables is kept.
    ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, "p", 1));
    Draw("p");
    EXPECT_EQ(vgame_test::SequenceEntries(world.Named("p"), 0, 1), "99,99");
    EXPECT_EQ(world.ShowVariable("p", 87), "int 1");

    struct Case {
        const char* flash;
        const char* after67;
        const char* after43;
    };
    for (const Case& c : std::vector<Case>{{"10", "int 7", "int 7"}, {"2", "int 2", "int 0"}, {"0", "int 0", "int 0"}}) {
        for (const char* name : {"p", "f"}) {
            ASSERT_TRUE(world.SetVariable(name, 77, c.flash));
            world.QueueRandom({0.999});
            Draw(name);
            const double n = std::stod(c.flash);
            EXPECT_GE(CircleRadius(), 48 + n) << name << " " << c.flash;
            EXPECT_LT(CircleRadius(), 54 + n) << name << " " << c.flash;
            if (n == 10) {
                EXPECT_EQ(Lines("draw circle_colored 100 100 "), 1);
                bool blue50 = false;  // rgb(0, 0, 50)
                for (const std::string& l : world.Trace()) blue50 |= l.find("[0 0 0.196078 1]") != std::string::npos;
                EXPECT_TRUE(blue50) << name;
            }
            EXPECT_EQ(world.ShowVariable(name, 77), name[0] == 'p' ? c.after67 : c.after43) << c.flash;
        }
    }
}

TEST_F(PlayerFigureDraw, FacingRules) {
    // The aim point straight up: 90; layers: legs and body shadows, then
    // legs and body, all four at the facing of this call.
    Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 43), "real 90");
    ASSERT_EQ(Drawn(22).size(), 2u);
    EXPECT_NEAR(Drawn(22)[0].angle, 90, 1e-3);
    EXPECT_DOUBLE_EQ(Drawn(22)[0].x, 101);
    EXPECT_EQ(Drawn(75).size(), 2u);

    // Not following the aim: the facing stays, except that sprite 667 faces 90.
    ASSERT_TRUE(world.SetVariable("p", 290, "0"));
    ASSERT_TRUE(world.SetVariable("p", 43, "33"));
    Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 43), "real 33");  // it held a real
    ASSERT_TRUE(world.SetVariable("p", 7, "sprite 667"));
    Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 43), "real 90");

    // The pad without stick aiming: the last movement, downwards on screen.
    ASSERT_TRUE(world.SetVariable("p", 7, "sprite 22"));
    ASSERT_TRUE(world.SetVariable("p", 290, "1"));
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    ASSERT_TRUE(world.SetVariable("p", 85, "0"));
    ASSERT_TRUE(world.SetVariable("p", 426, "100"));
    ASSERT_TRUE(world.SetVariable("p", 427, "100"));
    ASSERT_TRUE(world.SetVariable("p", 37, "103"));
    Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 43), "real 270");
    // Not moved by more than 0.1: the aim point's direction stays.
    ASSERT_TRUE(world.SetVariable("p", 427, "103.05"));
    Draw("p");
    EXPECT_NEAR(Real("p", 43), vrt::Builtin_point_direction(100, 103, 100, 50), 1e-9);

    // Legs: sprite 455 at movement 2.25, sprite 737 with body sprite 561.
    ASSERT_TRUE(world.SetVariable("p", 103, "2.25"));
    Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 166), "sprite 455");
    ASSERT_TRUE(world.SetVariable("p", 7, "sprite 561"));
    Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 166), "sprite 737");
}

TEST_F(PlayerFigureDraw, HeldItemAnchorAndAngles) {
    for (const char* name : {"p", "f"}) {
        ASSERT_TRUE(world.SetVariable(name, 7, "sprite 162"));
        ASSERT_TRUE(world.SetVariable(name, 226, "sprite 162"));
        ASSERT_TRUE(world.SetVariable(name, 290, "0"));
        ASSERT_TRUE(world.SetVariable(name, 43, "0"));
        ASSERT_TRUE(world.SetVariable(name, 28, "3"));
        Draw(name);
        auto item = Drawn(163);
        ASSERT_EQ(item.size(), 2u) << name;
        // Frame 3: the shadow at the facing; the item at facing + lx(20, 135).
        EXPECT_NEAR(Turn(item[0].angle), 0, 1e-3) << name;
        EXPECT_NEAR(item[1].angle, vrt::Builtin_lengthdir_x(20, 135), 1e-3) << name;
        // Element 3 (-6) behind the facing: 6 ahead; 8 to the side.
        EXPECT_NEAR(item[1].x, 100 + 6, 1e-9) << name;
        EXPECT_NEAR(item[1].y, 100 + 8, 1e-9) << name;
        EXPECT_NEAR(item[0].x, item[1].x + 1, 1e-9);
        // Frame 9: past the filled elements, undefined as 0: the side anchor.
        ASSERT_TRUE(world.SetVariable(name, 28, "9"));
        Draw(name);
        item = Drawn(163);
        ASSERT_EQ(item.size(), 2u);
        EXPECT_NEAR(item[1].x, 100, 1e-9) << name;
        EXPECT_NEAR(item[1].y, 108, 1e-9) << name;
    }
}

TEST_F(PlayerFigureDraw, MaskAnimationAndAimMarkers) {
    ASSERT_TRUE(world.SetVariable("p", 72, "1"));
    ASSERT_TRUE(world.SetVariable("p", 7, "sprite 985"));
    ASSERT_TRUE(world.SetVariable("p", 226, "sprite 985"));
    struct Case {
        const char* frame;
        int maskCalls;
        double ahead;  // 0: no sprite 441
    };
    for (const Case& c : std::vector<Case>{{"2", 2, 0}, {"3.5", 1, 4}, {"4", 1, 6}, {"15.9", 1, 7}, {"16", 1, 0}}) {
        ASSERT_TRUE(world.SetVariable("p", 28, c.frame));
        Draw("p");
        EXPECT_EQ(MaskOverlays(), c.maskCalls) << c.frame;
        const auto mask = Drawn(441);
        ASSERT_EQ(mask.size(), c.ahead > 0 ? 1u : 0u) << c.frame;
        if (c.ahead > 0) {
            EXPECT_NEAR(mask[0].y, 100 - c.ahead, 1e-9) << c.frame;  // facing 90
        }
    }

    // Object 43's markers stay upright against view 0's angle; the outer one
    // takes object 1's frame.
    SetView0(vrt::Builtins().view_angle, 1);
    ASSERT_TRUE(world.SetVariable("f", 43, "0"));
    Draw("f");
    const auto inner = Drawn(140), outer = Drawn(165);
    ASSERT_EQ(inner.size(), 1u);
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_NEAR(Turn(inner[0].angle), 359, 1e-3);
    EXPECT_NEAR(Turn(outer[0].angle), 359, 1e-3);
    EXPECT_DOUBLE_EQ(inner[0].x, 132);
    EXPECT_DOUBLE_EQ(outer[0].x, 164);
    EXPECT_FLOAT_EQ(inner[0].alpha, 0.5f);
    SetView0(vrt::Builtins().view_angle, 0);
}

}  // namespace
