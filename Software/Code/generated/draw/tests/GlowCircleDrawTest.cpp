// The figures in the flicker glow (679, 765, 834) and the plain and
// two-layer sprites (800, 849, 767, 768).
#include <string>
#include <vector>

#include "Draw635World.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

// Fixture for both groups of figures: sprites 1256 and 1271 are the second layers that objects 767
// and 768 lay over their own sprite.
class GlowCircleDraw : public Draw635World {
protected:
    void SetUp() override {
        Draw635World::SetUp();
        for (int sprite : {1256, 1271}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 8));
    }
    // Places a figure at (100, 100) on frame 2 with variable 72 at 0, so no mask is drawn unless a
    // test changes it. It returns void because ASSERT_TRUE needs that; a failed one leaves only
    // this helper, not the calling test.
    void Figure(const std::string& name, int object, const std::string& sprite = "sprite 22") {
        Make(name, object, 100, 100, sprite);
        ASSERT_TRUE(world.SetVariable(name, 28, "2"));
        // Variables 10 and 38 get different values so that the drawn angle tells which one the
        // object turns by: 10 for 679 and 834, 40 for 765.
        ASSERT_TRUE(world.SetVariable(name, 10, "10"));
        ASSERT_TRUE(world.SetVariable(name, 38, "40"));
        ASSERT_TRUE(world.SetVariable(name, 72, "0"));
    }
    // The trace's drawing lines without the state lines.
    List Draws() {
        List out;
        // Searching back from position 0 can match only at the start of the line, so this is a
        // prefix test.
        for (const std::string& l : world.Trace())
            if (l.rfind("draw ", 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(GlowCircleDraw, GlowFirstThenTheSpriteOverItsCopy) {
    const std::string glow = "draw circle_colored 100 100 51 [0.117647 0.117647 0.117647 1] [0 0 0 1]";
    struct Case {
        int object;
        const char* sprite;
        List draws;
        double angle;
    };
    const Case cases[] = {
        {679,
         "sprite 22",
         {glow, "draw sprite 22 frame 2 at 101 101 colour 000000 alpha 0.5", "draw sprite 22 frame 2 at 100 100"},
         10},
        {765,
         "sprite 22",
         {glow, "draw sprite 22 frame 2 at 101 101 colour 000000 alpha 0.5", "draw sprite 22 frame 2 at 100 100"},
         40},
        {834,
         "sprite 22",
         {glow, "draw sprite 22 frame 2 at 101 101 colour 000000 alpha 0.5", "draw sprite 22 frame 2 at 100 100"},
         10},
        // No sprite: the glow all the same.
        {679, "-1", {glow}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Object 679 occurs twice in the table, so a running number keeps the instance names
        // apart.
        const std::string name = "g" + std::to_string(n++);
        Figure(name, c.object, c.sprite);
        // Fixes the random part of the glow, which makes its radius exactly 51 in the expected
        // line.
        world.QueueRandom({0.5});
        // A colour set beforehand shows what the draw leaves behind: 765 ends on white, the others
        // end on this red.
        vrt::Builtin_draw_set_color(draw::Colour(draw::B().c_red));
        Draw(name);
        EXPECT_EQ(Draws(), c.draws) << c.object;
        EXPECT_TRUE(Has("state view 0 target -1 blend normal colour ff0000 alpha 1 font -1 halign 0 valign 0") ||
                    c.draws.size() == 1)
            << c.object;  // the sprites in normal blending
        // Without a sprite this loop has nothing to visit, so the angle 0 in that row is never
        // compared.
        for (const TestWorld::SpriteShape& s : world.SpriteShapes()) EXPECT_EQ(Degrees(s.angle), c.angle) << c.object;
        if (c.object == 765)
            EXPECT_EQ(ColourLeft(), "ffffff");
        else
            EXPECT_EQ(ColourLeft(), "ff0000") << c.object;
    }
}

// Variable 43 holds the mouse direction unless the mask was drawn (the
// mask script then leaves image_angle there); frame 32.9 still wears it.
TEST_F(GlowCircleDraw, MouseDirectionAndTheMaskOf834) {
    struct Case {
        const char* flag;
        const char* frame;
        int masks;
    };
    // The rows pin both conditions: the frame must be below 33 (32.9 passes, 33 does not), and the
    // flag must be 1, as 2 fails even on frame 2.
    for (const Case& c : std::vector<Case>{{"1", "32.9", 1}, {"1", "33", 0}, {"0", "2", 0}, {"2", "2", 0}}) {
        const std::string name = std::string("m") + c.flag + c.frame;
        Figure(name, 834);
        // These two must come after Figure, which sets the same variables to its defaults.
        ASSERT_TRUE(world.SetVariable(name, 72, c.flag));
        ASSERT_TRUE(world.SetVariable(name, 28, c.frame));
        Draw(name);
        EXPECT_EQ(MaskOverlays(), c.masks) << name;
        if (c.masks == 0) {
            const double toMouse = vrt::Builtin_point_direction(100, 100, draw::B().mouse_x.value->ToReal(),
                                                                draw::B().mouse_y.value->ToReal());
            EXPECT_EQ(Real(name, 43), toMouse) << name;
        }
    }
}

TEST_F(GlowCircleDraw, PlainAndTwoLayerSprites) {
    struct Case {
        int object;
        const char* sprite;
        List draws;
    };
    const Case cases[] = {
        {800, "sprite 22", {"22 frame 2 at 100 100 colour ff0000 alpha 0.5"}},
        {849, "sprite 22", {"22 frame 2 at 100 100 colour ff0000 alpha 0.5"}},
        {767,
         "sprite 22",
         {"22 frame 2 at 100 100 colour ff0000 alpha 0.5", "1256 frame 2 at 100 100 colour ff0000 alpha 0.5"}},
        {768,
         "sprite 22",
         {"22 frame 2 at 100 100 colour ff0000 alpha 0.5", "1271 frame 2 at 100 100 colour ff0000 alpha 0.5"}},
        // Without a sprite the runtime holds image_index at 0.
        {767, "-1", {"1256 frame 0 at 100 100 colour ff0000 alpha 0.5"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "p" + std::to_string(n++);
        Self s = Make(name, c.object, 100, 100, c.sprite);
        // The fraction is dropped in the drawing: 2.5 appears as frame 2 in the expected lines.
        ASSERT_TRUE(world.SetVariable(name, 28, "2.5"));
        ASSERT_TRUE(world.SetVariable(name, 9, "0.5"));
        SetColour(s, 8, draw::B().c_red);
        Draw(name);
        // The list is compared in drawing order, so the second layer must follow the figure's own
        // sprite.
        EXPECT_EQ(Sprites(), c.draws) << c.object;
        // Wrapping the pointer in a string compares the text, not the address. The 2.5 written
        // before the draw must then read back as 0.
        if (std::string(c.sprite) == "-1") {
            EXPECT_EQ(Real(name, 28), 0);
        }
    }
}

}  // namespace
