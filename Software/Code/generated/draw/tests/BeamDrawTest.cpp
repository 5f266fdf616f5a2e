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
    for (const Case& c : std::vector<Case>{{"0", 100, 0, 0}, {"2", 100, 0, 0}, {"1", 100, 2, 8}, {"1", 392, 1, 8},
                                          {"1", 500, 1, 8}}) {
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
    Draw("s");
    EXPECT_EQ(Lines("draw surface"), 0);
    Var(world.Named("s"), 237).AssignSurface(vrt::Builtin_surface_create(1200, 768));
    Draw("s");
    EXPECT_EQ(Lines("draw surface"), 1);
    Make("a", 36, 50, 60);
    Make("d", 874, 0, 0, "");
    Draw("d");
    EXPECT_EQ(SpritesOf(22), (std::vector<std::string>{"frame 0 at 51 61 colour 000000 alpha 0.5", "frame 0 at 50 60"}));
    Make("d2", 874, 0, 0, "");
    Draw("d2");
    EXPECT_EQ(SpritesOf(22).size(), 2u);
}

}  // namespace
