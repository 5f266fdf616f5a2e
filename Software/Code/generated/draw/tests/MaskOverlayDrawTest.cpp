// The mask overlay draws: layer order and frames, the mode switch, the
// unwinding frame, the sequence-table upkeep and the fixed-anchor angles.
#include <string>
#include <vector>

#include "Draw155World.h"
#include "vgame/SequenceEntries.h"

namespace {

using namespace drawtest;

class MaskOverlayDraw : public Draw155World {
protected:
    Self Masked(const std::string& name, int object, const std::string& sprite = "sprite 22") {
        Self s = Make(name, object, 100, 100, sprite);
        EXPECT_TRUE(world.SetVariable(name, 36, "100"));
        EXPECT_TRUE(world.SetVariable(name, 37, "100"));
        EXPECT_TRUE(world.SetVariable(name, 101, "1.9"));
        EXPECT_TRUE(world.SetVariable(name, 95, "5"));
        EXPECT_TRUE(world.SetVariable(name, 28, "2"));
        EXPECT_TRUE(world.SetVariable(name, 241, "sprite 425"));
        return s;
    }
    // The sprites of the draw as "S@X" (the shadows at 101, or 100 for 206).
    // The handler's own sprites (the worn mask, sprite 237, is counted by MaskOverlays).
    std::vector<std::string> Order() {
        std::vector<std::string> out;
        for (const auto& s : world.SpriteShapes())
            if (s.sprite != 237)
                out.push_back(std::to_string(s.sprite) + "/" + std::to_string(s.frame) + "@" +
                          std::to_string(static_cast<int>(s.x)));
        return out;
    }
};

TEST_F(MaskOverlayDraw, LayersFramesAndModeSwitch) {
    using L = std::vector<std::string>;
    struct Case {
        int object;
        L order;            // sprite/frame@x with the layer frame from 1.9 and image_index 2
        const char* layer;  // variable 101 after the draw
        const char* frame;  // image_index after it
        bool overlayAt2, overlayAt0;
    };
    const std::vector<Case> cases{
        {195, {"22/2@101", "22/2@100"}, "real 1.9", "real 2", true, true},
        {202, {"423/1@101", "423/1@100", "22/2@101", "22/2@100"}, "real 2.15", "real 1.5", true, false},
        {204, {"425/1@101", "425/1@100", "22/2@101", "22/2@100"}, "real 2.15", "real 1.5", false, false},
        {205, {"421/2@101", "421/2@100", "22/2@101", "22/2@100"}, "real 2.1", "real 2", true, false},
        {206, {"22/2@100", "22/2@100"}, "real 1.9", "real 2", true, false},
        {207, {"425/2@101", "425/2@100", "22/2@101", "22/2@100"}, "real 2.1", "real 2", true, false},
        {208, {"22/2@101", "22/2@100"}, "real 2.1", "real 2", true, false},
        {209, {"425/2@101", "425/2@100", "22/2@101", "22/2@100"}, "real 2.1", "real 2", true, false},
        {210, {"437/2@101", "437/2@100", "22/2@101", "22/2@100"}, "real 2.05", "real 2", true, false},
        {232, {"465/2@101", "22/2@101", "465/2@100", "22/2@100"}, "real 2.15", "real 2", true, true},
        {301, {"541/1@101", "541/1@100", "22/2@101", "22/2@100"}, "real 2.15", "real 1.5", true, true},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"2", "0"}) {
            const std::string name = "o" + std::to_string(c.object) + mode;
            Masked(name, c.object);
            ASSERT_TRUE(world.SetGlobal(72, mode));
            Draw(name);
            EXPECT_EQ(Order(), c.order) << name;
            EXPECT_NEAR(Real(name, 101), std::stod(std::string(c.layer).substr(5)), 1e-12) << name;
            EXPECT_EQ(world.ShowVariable(name, 28), c.frame) << name;
            EXPECT_EQ(MaskOverlays(), (mode[0] == '2' ? c.overlayAt2 : c.overlayAt0) ? 1 : 0) << name;
        }
    }
    // Object 210 and 232 draw upright: image_yscale := 1.
    Masked("y", 210);
    ASSERT_TRUE(world.SetVariable("y", 12, "-1"));
    Draw("y");
    EXPECT_EQ(world.ShowVariable("y", 12), "real 1");
}

TEST_F(MaskOverlayDraw, UnwoundFrameBelowZeroStillCallsTheOverlay) {
    // 0.25 unwinds to -0.25: the overlay is asked for the frame all the same.
    Masked("u", 202);
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    ASSERT_TRUE(world.SetVariable("u", 28, "0.25"));
    Draw("u");
    EXPECT_NEAR(Real("u", 28), -0.25, 1e-12);
    EXPECT_EQ(MaskOverlays(), 1);
    Draw("u");  // no longer above 0: stays
    EXPECT_NEAR(Real("u", 28), -0.25, 1e-12);
}

TEST_F(MaskOverlayDraw, SequenceTablesRefilledOncePerSpriteChange) {
    for (int object : {324, 326}) {
        const std::string name = "t" + std::to_string(object);
        Self s = Masked(name, object);
        ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, name, 10));
        Draw(name);
        // Sprite 22 has no row: the default row, the marks past it kept.
        EXPECT_EQ(vgame_test::SequenceEntries(s, 0, 10), std::string(vgame_test::kDefaultSequenceRow) + " 99,99")
            << object;
        EXPECT_EQ(world.ShowVariable(name, 226), "sprite 22");
        ASSERT_TRUE(world.SetVariable(name, 87, "0"));
        ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, name, 1));
        Draw(name);
        Draw(name);
        EXPECT_EQ(vgame_test::SequenceEntries(s, 0, 1), "99,99") << object;
        EXPECT_EQ(world.ShowVariable(name, 87), "int 1");
        ASSERT_TRUE(world.SetVariable(name, 7, "sprite 802"));
        Draw(name);
        // Sprite 802's 21 entries: nine at (0,0), then (2,0) and on to (19,0).
        EXPECT_EQ(vgame_test::SequenceEntries(s, 8, 12), "0,0 2,0 4,0 7,0") << object;
        EXPECT_EQ(vgame_test::SequenceEntries(s, 20, 21), "19,0") << object;
        EXPECT_EQ(MaskOverlays(), object == 324 ? 1 : 0) << object;
    }
    Masked("m", 326, "sprite 803");
    Draw("m");
    EXPECT_EQ(MaskOverlays(), 1);
}

TEST_F(MaskOverlayDraw, FixedAnchorOverlayTurnsWithTheFrame) {
    struct Case {
        const char* frame;
        const char* angle;
    };
    for (const Case& c : std::vector<Case>{{"1.9", "int 0"}, {"2", "int -45"}, {"2.5", "int -45"}, {"3", "int -90"},
                                          {"6", "int -90"}}) {
        const std::string name = std::string("f") + c.frame;
        Masked(name, 326, "sprite 801");
        ASSERT_TRUE(world.SetVariable(name, 28, c.frame));
        Draw(name);
        EXPECT_EQ(world.ShowVariable(name, 43), c.angle) << c.frame;
        // The fixed form, without its reset: the mask drawn at variable 43's
        // angle, the (empty) offset's direction not turned by it.
        ASSERT_EQ(MaskOverlays(), 1) << c.frame;
        ASSERT_EQ(Drawn(237).size(), 2u) << c.frame;
        EXPECT_NEAR(Drawn(237)[1].angle, Var(world.Named(name), 43).ToReal(), 1e-4) << c.frame;
        EXPECT_DOUBLE_EQ(Real(name, 316), 0) << c.frame;
    }
}

}  // namespace
