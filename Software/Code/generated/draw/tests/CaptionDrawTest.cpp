// The extruded captions: the fade clock, the outline alpha, the stacks'
// heights, the end, and object 174 giving way to object 182.
#include <string>
#include <vector>

#include "Draw155World.h"

namespace {

using namespace drawtest;

class CaptionDraw : public Draw155World {
protected:
    Self Caption(const std::string& name, int object, const std::string& text) {
        Self s = Make(name, object, 0, 0, "");
        EXPECT_TRUE(world.SetVariable(name, 83, "\"" + text + "\""));
        EXPECT_TRUE(world.SetVariable(name, 43, "0"));
        EXPECT_TRUE(world.SetVariable(name, 157, "0"));
        return s;
    }
    int Texts() { return Lines("draw text_transformed"); }
    // The drawing alpha of the last text line's state.
    std::string AlphaOfLastText() {
        std::string alpha;
        for (const std::string& l : world.Trace()) {
            const size_t at = l.find(" alpha ");
            if (l.rfind("state ", 0) == 0 && at != std::string::npos) alpha = l.substr(at + 7, l.find(' ', at + 7) - at - 7);
        }
        return alpha;
    }
};

TEST_F(CaptionDraw, StackHeightFollowsTheWaveAndTheFade) {
    struct Case {
        const char *phase, *clock;
        int texts;  // four outline copies, then the layers
    };
    // Clock 180: fade level 1. Phase 180: bound 1, one layer; phase 0: nine.
    // Clock 0: fade 0, the outline only.
    for (const Case& c : std::vector<Case>{{"180", "180", 5}, {"0", "180", 13}, {"0", "0", 4}, {"90", "90", 7}}) {
        const std::string name = std::string("c") + c.phase + "_" + c.clock;
        Caption(name, 182, "A");
        ASSERT_TRUE(world.SetVariable(name, 43, c.phase));
        ASSERT_TRUE(world.SetVariable(name, 157, c.clock));
        Draw(name);
        EXPECT_EQ(Texts(), c.texts) << name;
        EXPECT_EQ(world.ShowVariable(name, 43), "int " + std::to_string(std::stoi(c.phase) + 8)) << name;
        EXPECT_EQ(world.ShowVariable(name, 157), "int " + std::to_string(std::stoi(c.clock) + 4)) << name;
        ASSERT_TRUE(world.SetVariable(name, 157, "400"));  // out of the way of the next cases
    }
}

TEST_F(CaptionDraw, OutlineAlphaUsesTheClockAfterItsStep) {
    Caption("a", 174, "AB");
    ASSERT_TRUE(world.SetVariable("a", 157, "175"));
    vrt::Builtin_draw_set_alpha(0.25);
    Draw("a");
    EXPECT_EQ(world.ShowVariable("a", 157), "int 180");
    // At 180 or less the first letter's outline keeps the alpha found.
    bool kept = false;
    for (const std::string& l : world.Trace()) kept |= l.rfind("state ", 0) == 0 && l.find(" alpha 0.25 ") != std::string::npos;
    EXPECT_TRUE(kept);
    Draw("a");  // 180 -> 185: the outline alpha just under 1
    EXPECT_NEAR(Real("a", 48), 1, 1e-12);
    bool faded = false;
    for (const std::string& l : world.Trace()) faded |= l.find(" alpha 0.99") != std::string::npos;
    EXPECT_TRUE(faded);
    EXPECT_EQ(AlphaOfLastText(), "1");
}

TEST_F(CaptionDraw, EmptyTextEndAndGivingWay) {
    // 72 draws for object 174 below 360; the 73rd removes it, still drawing the outline.
    Caption("d", 174, "A");
    for (int k = 0; k < 72; ++k) Draw("d");
    EXPECT_EQ(world.ShowVariable("d", 157), "int 360");
    EXPECT_EQ(world.CountInstances(174), 1);
    Draw("d");  // the destroy asked for is flushed after the draw
    EXPECT_EQ(Texts(), 4);
    EXPECT_EQ(world.CountInstances(174), 0);
    // An empty text draws nothing but its counters move.
    Caption("e", 182, "");
    Draw("e");
    EXPECT_EQ(Texts(), 0);
    EXPECT_EQ(world.ShowVariable("e", 46), "int 0");
    EXPECT_EQ(world.ShowVariable("e", 157), "int 4");
    EXPECT_EQ(world.ShowVariable("e", 43), "int 8");
    EXPECT_NEAR(Real("e", 127), 640, 1e-9);
    // 174 gives way to the 182 made above: removed at once, nothing drawn.
    Caption("g", 174, "A");
    ASSERT_TRUE(world.SetVariable("g", 157, "40"));
    Draw("g");
    EXPECT_EQ(Lines("draw "), 0);
    EXPECT_EQ(world.CountInstances(174), 0);
}

}  // namespace
