// The shadowed sprite rows of objects 635-874: the shadow first, in black at
// half alpha at its offset, then the sprite in its own tint and alpha, both
// turned by the object's rotation variable.
#include <string>
#include <vector>

#include "Draw635World.h"

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

// Variables go in by slot number and as text, then one draw is run and the recorded sprites are
// compared in drawing order.
class ShadowedSpriteRows : public Draw635World {
protected:
    // An instance at (100, 100), frame 2.75, tinted red at alpha 0.75, turned
    // 30 by image_angle, 60 by direction and 90 by variable 30.
    void Tinted(const std::string& name, int object) {
        // A failed ASSERT returns from this helper only, not from the test that called it, and it
        // needs a void function.
        Self s = Make(name, object);
        ASSERT_TRUE(world.SetVariable(name, 36, "100"));
        ASSERT_TRUE(world.SetVariable(name, 37, "100"));
        // Frame 2.75 is expected to show as frame 2, so a handler that rounds up to 3 is caught.
        ASSERT_TRUE(world.SetVariable(name, 28, "2.75"));
        ASSERT_TRUE(world.SetVariable(name, 9, "0.75"));
        // Slots 10, 38 and 30 hold different angles, so the angle drawn tells which slot the
        // handler read: 60 points to slot 38.
        ASSERT_TRUE(world.SetVariable(name, 10, "30"));
        ASSERT_TRUE(world.SetVariable(name, 38, "60"));
        ASSERT_TRUE(world.SetVariable(name, 30, "90"));
        SetColour(s, 8, draw::B().c_red);
    }
};

TEST_F(ShadowedSpriteRows, EveryMemberDrawsItsShadowAtItsOffsetTurnedByItsVariable) {
    struct Case {
        int object;
        const char* shadowAt;
        double angle;
    };
    std::vector<Case> cases;
    for (int o : {635, 636, 663, 664, 667, 699, 732, 746, 752, 753, 757, 758, 759, 763, 764, 766, 769,
                  788, 789, 790, 791, 792, 820, 823, 826, 840, 842, 843, 844, 845, 857, 863, 866})
        cases.push_back({o, "101 101", 30});
    for (int o : {677, 731, 739}) cases.push_back({o, "101 101", 60});
    cases.push_back({827, "101 101", 90});
    cases.push_back({745, "102 103", 30});
    // The lists give 33 + 3 + 1 + 1 cases; dropping or adding an object above stops the test here.
    ASSERT_EQ(cases.size(), 38u);
    for (const Case& c : cases) {
        const std::string name = "m" + std::to_string(c.object);
        Tinted(name, c.object);
        Draw(name);
        // The shadow's alpha is a flat 0.5: scaled by the instance's 0.75 it would show as 0.375.
        EXPECT_EQ(Sprites(), (List{std::string("22 frame 2 at ") + c.shadowAt + " colour 000000 alpha 0.5",
                                   "22 frame 2 at 100 100 colour ff0000 alpha 0.75"}))
            << c.object;
        const std::vector<TestWorld::SpriteShape> shapes = Drawn(22);
        // Without this size check an empty list would let the angle loop pass with nothing
        // compared.
        ASSERT_EQ(shapes.size(), 2u) << c.object;
        for (const TestWorld::SpriteShape& s : shapes) EXPECT_EQ(Degrees(s.angle), c.angle) << c.object;
    }
}

// The offset is in room pixels: neither turned nor mirrored with the sprite.
TEST_F(ShadowedSpriteRows, OffsetIgnoresTurnAndMirror) {
    struct Case {
        int object;
        const char* angle;
        int angleSlot;
        const char* xscale;
        const char* shadowAt;
    };
    // For object 635 an offset of (1, 1) turned by 180 would put the shadow at 99 99, and one
    // mirrored by xscale -1 at 99 101.
    for (const Case& c : std::vector<Case>{{635, "180", 10, "1", "101 101"},
                                           {635, "0", 10, "-1", "101 101"},
                                           {745, "180", 10, "-2", "102 103"},
                                           {677, "180", 38, "1", "101 101"},
                                           {827, "180", 30, "-1", "101 101"}}) {
        // Object 635 comes twice, so angle and xscale join the name to keep the instances apart:
        // t6351801 and t6350-1.
        const std::string name = std::string("t") + std::to_string(c.object) + c.angle + c.xscale;
        Make(name, c.object);
        ASSERT_TRUE(world.SetVariable(name, c.angleSlot, c.angle));
        ASSERT_TRUE(world.SetVariable(name, 11, c.xscale));
        Draw(name);
        const List drawn = Sprites();
        ASSERT_EQ(drawn.size(), 2u) << name;
        EXPECT_EQ(drawn[0], std::string("22 frame 0 at ") + c.shadowAt + " colour 000000 alpha 0.5") << name;
        EXPECT_EQ(drawn[1], "22 frame 0 at 100 100") << name;
    }
}

TEST_F(ShadowedSpriteRows, NoSpriteDrawsNothingAndAnInvisibleShowsOnlyItsShadow) {
    Make("none", 663, 100, 100, "-1");
    Draw("none");
    EXPECT_TRUE(Sprites().empty());

    Make("clear", 663);
    // Alpha 0 does not skip the sprite: two shapes are still recorded, the shadow at 0.5 and the
    // sprite at 0.
    ASSERT_TRUE(world.SetVariable("clear", 9, "0"));
    Draw("clear");
    const std::vector<TestWorld::SpriteShape> shapes = Drawn(22);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_FLOAT_EQ(shapes[0].alpha, 0.5f);
    EXPECT_FLOAT_EQ(shapes[1].alpha, 0.0f);
}

}  // namespace
