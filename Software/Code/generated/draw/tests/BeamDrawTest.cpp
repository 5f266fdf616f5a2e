// The beam of object 647 and the subtractive sprites 662, 795 and 824.
#include <string>
#include <vector>

#include "Draw635World.h"
#include "vrt/BuiltinsSurfaces.h"

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

class BeamDraw : public Draw635World {
protected:
    List LinesOf(const std::string& prefix) {
        List out;
        for (const std::string& l : world.Trace())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(BeamDraw, BeamOnlyWhileActiveAndItsCoreAboveTheBottom) {
    SetView0(draw::B().view_yview, 0);
    SetView0(draw::B().view_hview, 360);
    struct Case {
        const char* active;
        double y;
        int lines;
        int phase;
    };
    int n = 0;
    for (const Case& c :
         std::vector<Case>{{"0", 100, 0, 0}, {"2", 100, 0, 0}, {"1", 100, 2, 8}, {"1", 392, 1, 8}, {"1", 500, 1, 8}}) {
        const std::string name = "b" + std::to_string(n++);
        Make(name, 647, 50, c.y, "");
        ASSERT_TRUE(world.SetVariable(name, 79, c.active));
        ASSERT_TRUE(world.SetVariable(name, 43, "0"));
        world.QueueRandom({0.0, 0.0});
        Draw(name);
        EXPECT_EQ(LinesOf("draw line").size(), static_cast<size_t>(c.lines)) << name;
        EXPECT_EQ(Real(name, 43), c.phase) << name;
    }
    // Phase 0, no darkening: the glow from red (0.2 + lx(0.2, -180) = 0) at
    // the top to merge 0.4 at the bottom; the core from merge 0.6 to red.
    Make("p", 647, 50, 100, "");
    ASSERT_TRUE(world.SetVariable("p", 79, "1"));
    ASSERT_TRUE(world.SetVariable("p", 43, "0"));
    world.QueueRandom({0.0, 0.0});
    Draw("p");
    const List lines = LinesOf("draw line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("50 100 50 392 3 [1 0 0 1] [1 0.4 0.4 1]"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("50 100 50 392 1 [1 0.6 0.6 1] [1 0 0 1]"), std::string::npos) << lines[1];
}

TEST_F(BeamDraw, SubtractiveSprites) {
    Make("f", 662);
    ASSERT_TRUE(world.SetVariable("f", 28, "5"));
    ASSERT_TRUE(world.SetVariable("f", 9, "0.5"));
    world.QueueRandom({0.5});
    Draw("f");
    // merge(white, red, 0.05): green and blue 0.95.
    EXPECT_EQ(Sprites(), (List{"22 frame 0 at 100 100 colour fff2f2 alpha 0.5"}));
    EXPECT_TRUE(Has("state view 0 target -1 blend subtractive colour ffffff alpha 1 font -1 halign 0 valign 0"));
    for (int object : {795, 824}) {
        const std::string name = "c" + std::to_string(object);
        Make(name, object);
        ASSERT_TRUE(world.SetVariable(name, 28, "5"));
        ASSERT_TRUE(world.SetVariable(name, 43, "0"));
        for (int i = 0; i < 3; ++i) Draw(name);
        EXPECT_EQ(Sprites(), (List{"22 frame 5 at 100 100"})) << object;
        EXPECT_EQ(world.ShowVariable(name, 43), "int 3") << object;
    }
}

}  // namespace

namespace {

using namespace drawtest;

class DelegatingDraw : public Draw635World {};

// Object 785's surface at the origin at a third of its size whatever its own
// place, nothing without one; 874 draws object 36's instances over their
// shadows, once per call.
TEST_F(DelegatingDraw, SurfaceAndShadowedInstances) {
    Make("s", 785, 300, 200, "");
    // Without a surface (the one its create event made is freed) nothing.
    vrt::Builtin_surface_free(Var(world.Named("s"), 237).GetSurface());
    Draw("s");
    EXPECT_EQ(Lines("draw surface"), 0);
    Var(world.Named("s"), 237).AssignSurface(vrt::Builtin_surface_create(1200, 768));
    Draw("s");
    EXPECT_EQ(Lines("draw surface"), 1);
    Make("a", 36, 50, 60);
    Make("d", 874, 0, 0, "");
    Draw("d");
    EXPECT_EQ(SpritesOf(22),
              (std::vector<std::string>{"frame 0 at 51 61 colour 000000 alpha 0.5", "frame 0 at 50 60"}));
    Make("d2", 874, 0, 0, "");
    Draw("d2");
    EXPECT_EQ(SpritesOf(22).size(), 2u);
}

}  // namespace

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

class HintArrowDraw : public Draw635World {
protected:
    void SetUp() override {
        Draw635World::SetUp();
        for (int sprite : {134, 1405, 1411}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 8));
    }
};

// Object 741's arrow 100 right and 77 below (lx(3, 0) = 3 at phase 0), until
// the player has met it; mirrored, the offset stays on the right.
TEST_F(HintArrowDraw, ArrowBesideTheObjectUntilMet) {
    Make("h", 741);
    ASSERT_TRUE(world.SetVariable("h", 43, "0"));
    ASSERT_TRUE(world.SetVariable("h", 345, "0"));
    ASSERT_TRUE(world.SetVariable("h", 11, "-1"));
    Draw("h");
    EXPECT_EQ(SpritesOf(184), (List{"frame 0 at 203 177"}));
    EXPECT_EQ(AnglesOf(184), (std::vector<double>{270}));
    EXPECT_EQ(Real("h", 43), 4);
    ASSERT_TRUE(world.SetVariable("h", 345, "1"));
    Draw("h");
    EXPECT_TRUE(SpritesOf(184).empty());
    EXPECT_EQ(SpritesOf(22).size(), 1u);
    EXPECT_EQ(Real("h", 43), 4);
}

TEST_F(HintArrowDraw, SecondArrowNeedsThePlayerAndItsSprite) {
    struct Case {
        bool player;
        const char* g69;
        const char* shown;
        bool arrow;
    };
    int n = 0;
    for (const Case& c : std::vector<Case>{{true, "1", "sprite 1411", true},
                                           {true, "1", "sprite 134", true},
                                           {true, "0", "sprite 1411", false},
                                           {false, "1", "sprite 1411", false},
                                           {true, "1", "sprite 22", false}}) {
        ASSERT_TRUE(world.EnterRoom(12));
        // Object 44's first instance shows the sprite (object 0's player, when
        // there is one, descends from it and comes first).
        if (c.player) {
            world.Create("p0", 0, 400, 400);
            ASSERT_TRUE(world.SetVariable("p0", 7, c.shown));
        }
        world.Create("pl", 44, 500, 500);
        ASSERT_TRUE(world.SetVariable("pl", 7, c.shown));
        ASSERT_TRUE(world.SetGlobal(69, c.g69));
        const std::string name = "h" + std::to_string(n++);
        Make(name, 819);
        ASSERT_TRUE(world.SetVariable(name, 43, "0"));
        ASSERT_TRUE(world.SetVariable(name, 345, "0"));
        ASSERT_TRUE(world.SetVariable(name, 404, "0"));
        Draw(name);
        EXPECT_EQ(SpritesOf(1405), (List{"frame 0 at 100 100"})) << name;
        EXPECT_EQ(SpritesOf(184), c.arrow ? List{"frame 0 at 127 100"} : List{}) << name;
        EXPECT_EQ(Real(name, 43), c.arrow ? 4 : 0) << name;
    }
}

}  // namespace
