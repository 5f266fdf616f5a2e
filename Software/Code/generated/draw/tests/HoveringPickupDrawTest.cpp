// The hovering pick-ups 676, 770-772 and the marked figures 654 and 749:
// sway, glow, queued markers with their places and angles, the gate of
// variable 79, object 654's hand-over to object 67.
#include <cstdio>
#include <string>
#include <vector>

#include "Draw635World.h"

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

class HoveringPickupDraw : public Draw635World {
protected:
    void SetUp() override {
        Draw635World::SetUp();
        for (int sprite : {1493, 1496, 1497, 1498}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 8));
    }
    // At (100, 100), frame 3, phase 0.
    void Item(const std::string& name, int object) {
        Make(name, object);
        ASSERT_TRUE(world.SetVariable(name, 28, "3"));
        ASSERT_TRUE(world.SetVariable(name, 43, "0"));
    }
    // The queued sprites of sprite 184 (the marker): "X Y angle A".
    List Markers() {
        Clear();
        vrt::Objects()->DrawQueuedSprites();
        List out;
        for (const TestWorld::SpriteShape& s : world.SpriteShapes()) {
            if (s.sprite != 184) continue;
            char text[64];
            std::snprintf(text, sizeof text, "%g %g angle %g", s.x, s.y, Degrees(s.angle));
            out.push_back(text);
        }
        world.SpriteShapes().clear();
        return out;
    }
};

TEST_F(HoveringPickupDraw, PickupsSwayGlowAndQueueTheirMarkers) {
    struct Case {
        int object;
        const char* v79;
        int glow;  // 0: none
        const char* marker;
    };
    const Case cases[] = {
        {676, "0", 1493, "100 92 angle 0"},    {770, "0", 0, nullptr},
        {770, "1", 1497, "100 116 angle 180"}, {771, "-1", 1496, "116 100 angle 270"},
        {772, "1.0", 1498, "92 100 angle 90"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "p" + std::to_string(n++);
        Item(name, c.object);
        ASSERT_TRUE(world.SetVariable(name, 79, c.v79));
        Draw(name);
        // Phase 0: h = 1, the body at (x, y) over the shadow there.
        List expected{"22 frame 3 at 100 100 colour 000000 alpha 0.5", "22 frame 3 at 100 100"};
        if (c.glow != 0) expected.push_back(std::to_string(c.glow) + " frame 3 at 100 100 colour ffffff alpha 0.2");
        EXPECT_EQ(Sprites(), expected) << c.object << " " << c.v79;
        EXPECT_EQ(Markers(), c.marker ? List{c.marker} : List{}) << c.object;
        EXPECT_EQ(Real(name, 43), c.marker ? 4 : 0) << c.object;
    }
}

TEST_F(HoveringPickupDraw, TalkFigureMarksItsSideThenHandsOver) {
    Item("t", 654);
    ASSERT_TRUE(world.SetVariable("t", 107, "0"));
    Self t = world.Named("t");
    SetColour(t, 8, draw::B().c_red);
    world.Create("p", 67, 300, 300);
    ASSERT_TRUE(world.SetVariable("p", 85, "0"));
    Draw("t");
    EXPECT_EQ(SpritesOf(22),
              (List{"frame 3 at 100 100 colour 000000 alpha 0.5", "frame 3 at 99 99 colour ff0000 alpha 1"}));
    // r = 16 - 3 at phase 0, below it (image_angle 0 - 90), turned 180.
    EXPECT_EQ(Markers(), (List{"100 113 angle 180"}));
    EXPECT_EQ(Real("t", 43), 8);
    EXPECT_EQ(Real("p", 85), 0);
    ASSERT_TRUE(world.SetVariable("t", 107, "1"));
    Draw("t");
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(world.ShowVariable("p", 85), "int 1");
}

// The talk marker is drawn in the figure's own blend colour.
TEST_F(HoveringPickupDraw, TheTalkMarkerTakesTheFiguresColour) {
    Item("t", 654);
    ASSERT_TRUE(world.SetVariable("t", 107, "0"));
    SetColour(world.Named("t"), 8, draw::B().c_red);
    Draw("t");
    EXPECT_EQ(QueuedColours(), List(2, "ff0000"));
}

TEST_F(HoveringPickupDraw, MarkerAboveTheInheritedDrawingWhileUsable) {
    Item("u", 749);
    ASSERT_TRUE(world.SetVariable("u", 85, "1"));
    Draw("u");
    EXPECT_EQ(Markers(), (List{"100 83 angle 0"}));
    EXPECT_EQ(Real("u", 43), 3);
    ASSERT_TRUE(world.SetVariable("u", 85, "0"));
    Draw("u");
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(Real("u", 43), 3);
}

}  // namespace
