// The interlude screen (object 730) and its screen rules: the fade in and
// out with the room of global 94 at the end, the silhouettes, the text layer
// and caption, and the drawing state it leaves.
#include <cstdio>
#include <string>
#include <vector>

#include "Draw635World.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSurfaces.h"

namespace {

using namespace drawtest;

class InterludeDraw : public Draw635World {
protected:
    // The screen as its create event leaves it: phase 90, fade 0 coming in,
    // silhouettes at W/4 i on frame 0, text 0 of its list; a 640 x 360 view.
    void SetUp() override {
        Draw635World::SetUp();
        ASSERT_TRUE(world.DefineSprite(161, 16, 16, 6));
        SetView0(draw::B().view_wview, 640);
        SetView0(draw::B().view_hview, 360);
        screen = Make("s", 730, 0, 0, "");
        ASSERT_TRUE(world.SetVariable("s", 43, "90"));
        ASSERT_TRUE(world.SetVariable("s", 66, "0"));
        ASSERT_TRUE(world.SetVariable("s", 67, "0"));
        ASSERT_TRUE(world.SetVariable("s", 246, "0"));
        ASSERT_TRUE(world.SetElement("s", 155, 0, "\"T12\""));
        for (uint32_t i = 0; i < 5; ++i) {
            ASSERT_TRUE(world.SetElement("s", 183, i, std::to_string(160 * i)));
            ASSERT_TRUE(world.SetElement("s", 239, i, "0"));
        }
        ASSERT_TRUE(world.SetGlobal(94, "room 13"));
    }
    int FadeIn() { return Lines("draw rect_colored -10 -10 660 380"); }
    Self screen = nullptr;
};

TEST_F(InterludeDraw, FadesInOverEighteenDrawsAndOutOverThirtySix) {
    int draws = 0;
    while (draws < 30) {
        Draw("s");
        if (FadeIn() == 0) break;
        ++draws;
    }
    EXPECT_EQ(draws, 18);
    EXPECT_EQ(world.ShowVariable("s", 66), "int 180");
    ASSERT_TRUE(world.SetVariable("s", 67, "1"));
    draws = 0;
    while (draws < 50) {
        Draw("s");
        if (FadeIn() == 0) break;
        EXPECT_EQ(world.PendingRoom(), -1);
        ++draws;
    }
    EXPECT_EQ(draws, 36);
    EXPECT_EQ(world.PendingRoom(), 13);
}

// At 180 the rectangle is black, at 0 white; fading in it runs from 55 on
// the left to 54 on the right, fading out the other way round.
TEST_F(InterludeDraw, FadeRectangleColoursAtTheEnds) {
    ASSERT_TRUE(world.SetVariable("s", 66, "170"));
    Draw("s");
    EXPECT_EQ(FadeIn(), 1);
    for (int slot : {55, 54}) {
        const vrt::ColorValue& c = draw::Colour(Var(screen, slot));
        EXPECT_NEAR(c.red + c.green + c.blue, 0, 1e-9) << slot;
    }
    ASSERT_TRUE(world.SetVariable("s", 67, "1"));
    ASSERT_TRUE(world.SetVariable("s", 66, "5"));
    Draw("s");
    EXPECT_TRUE(Has("draw rect_colored -10 -10 660 380 [1 1 1 1] [1 1 1 1] [1 1 1 1] [1 1 1 1]"));
}

// A leave before the fade-in is over starts the fade-out from the phase
// reached.
TEST_F(InterludeDraw, EarlyLeaveFadesOutFromThePhaseReached) {
    for (int i = 0; i < 5; ++i) Draw("s");
    ASSERT_TRUE(world.SetVariable("s", 67, "1"));
    Draw("s");
    EXPECT_EQ(world.ShowVariable("s", 66), "int 45");
    EXPECT_EQ(FadeIn(), 1);
}

// Global 94 holding no room: the screen stays leaving, no rectangle.
TEST_F(InterludeDraw, LeavingWithoutARoomStays) {
    Global(94).AssignRoom(nullptr);
    ASSERT_NE(world.ShowGlobal(94), "room 13");
    ASSERT_TRUE(world.SetVariable("s", 67, "1"));
    world.ClearLog();
    for (int i = 0; i < 3; ++i) {
        Draw("s");
        EXPECT_EQ(FadeIn(), 0);
        EXPECT_EQ(world.PendingRoom(), -1) << world.ShowGlobal(94);
        EXPECT_EQ(world.ShowVariable("s", 66), "int 0");
    }
    // The room change that asks for nothing is all: nothing is said.
    for (const std::string& l : world.LogLines()) EXPECT_EQ(l.find("global 94"), std::string::npos) << l;
}

TEST_F(InterludeDraw, SilhouetteWrapsAtMinusSixtyInTheSameDraw) {
    ASSERT_TRUE(world.SetElement("s", 183, 1, "-47"));
    ASSERT_TRUE(world.SetElement("s", 183, 2, "-46"));
    world.QueueRandom({0.5});
    Draw("s");
    std::vector<double> xs;
    for (const TestWorld::SpriteShape& s : Drawn(161)) xs.push_back(s.x);
    EXPECT_EQ(xs, (std::vector<double>{0, -47, -46, 480, 640}));
    EXPECT_EQ(world.ShowElement("s", 183, 1), "real 700");
    EXPECT_EQ(world.ShowElement("s", 239, 1), "int 3");  // an array of integers: floor gives one
    EXPECT_EQ(world.ShowElement("s", 183, 2), "real -59");  // the create writes the positions as reals
    EXPECT_EQ(world.ShowVariable("s", 46), "int 5");
}

TEST_F(InterludeDraw, TextLayerCaptionAndTheStateLeft) {
    // No surface: the layer draws nothing, the frame goes on.
    // The layer surface the create makes goes first: the case without one.
    if (Global(75).GetType() == vrt::kSurface) vrt::Builtin_surface_free(Global(75).GetSurface());
    ASSERT_TRUE(world.SetGlobal(75, "-1"));
    Draw("s");
    EXPECT_EQ(Lines("draw surface"), 0);
    EXPECT_EQ(Lines("draw text "), 5);
    Global(75).AssignSurface(vrt::Builtin_surface_create(64, 64));
    Draw("s");
    EXPECT_EQ(Lines("draw surface"), 5);
    // Four black copies around the middle, then the dark grey one.
    std::vector<std::string> texts;
    for (const std::string& l : world.Trace())
        if (l.rfind("draw text ", 0) == 0) texts.push_back(l);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"draw text 320 301 T12", "draw text 320 303 T12", "draw text 319 302 T12",
                                        "draw text 321 302 T12", "draw text 320 302 T12"}));
    EXPECT_EQ(ColourLeft(), "404040");
    EXPECT_NEAR(View0(draw::B().view_angle), vrt::Builtin_lengthdir_y(3, (90 + 0.65 * 2) * 3.33), 1e-9);
}

}  // namespace

namespace {

using namespace drawtest;

class SplashDraw : public Draw635World {
protected:
    void SetUp() override {
        Draw635World::SetUp();
        ASSERT_TRUE(world.DefineSprite(1476, 64, 768, 1));
        SetView0(draw::B().view_wview, 640);
        SetView0(draw::B().view_hview, 360);
        Make("s", 871, 0, 0, "");
        ASSERT_TRUE(world.SetVariable("s", 64, "0"));
        ASSERT_TRUE(world.SetVariable("s", 67, "0"));
    }
    int FadeRectangles() { return Lines("draw rect_colored -10 -10 660 380"); }
};

// In by 5 over 36 draws; out by 10 over 18; the 19th asks for the next room
// and still draws the rectangle; the bars come last.
TEST_F(SplashDraw, FadesAndGoesOnToTheNextRoom) {
    int draws = 0;
    for (Draw("s"); FadeRectangles() == 1 && draws < 50; Draw("s")) ++draws;
    EXPECT_EQ(draws, 36);
    ASSERT_TRUE(world.SetVariable("s", 67, "1"));
    draws = 0;
    for (Draw("s"); world.PendingRoom() == -1 && draws < 50; Draw("s")) {
        EXPECT_EQ(FadeRectangles(), 1);
        ++draws;
    }
    EXPECT_EQ(draws, 18);
    EXPECT_EQ(world.PendingRoom(), 13);  // the room after the kit's room 12
    EXPECT_EQ(FadeRectangles(), 1);
    // The ground, the picture at half the view's height, the bars last.
    EXPECT_TRUE(Has("draw rect 0 0 640 360 [0.917647 0.917647 0.870588 1]"));
    const std::vector<TestWorld::SpriteShape> picture = Drawn(1476);
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_NEAR(picture[0].height, 360, 1e-3);
    std::vector<std::string> rects;
    for (const std::string& l : world.Trace())
        if (l.rfind("draw ", 0) == 0) rects.push_back(l);
    ASSERT_GE(rects.size(), 2u);
    EXPECT_EQ(rects[rects.size() - 2], "draw rect -10 -10 660 25 [0 0 0 1]");
    EXPECT_EQ(rects.back(), "draw rect -10 345 660 25 [0 0 0 1]");
    EXPECT_EQ(ColourLeft(), "000000");
}

}  // namespace

namespace {

using namespace drawtest;

class WaveCaptionDraw : public Draw635World {
protected:
    void Caption(const std::string& text) {
        Make("c", 802, 0, 0, "");
        for (int slot : {157, 43}) ASSERT_TRUE(world.SetVariable("c", slot, "0"));
        ASSERT_TRUE(world.SetVariable("c", 83, "\"" + text + "\""));
    }
    int Texts() { return Lines("draw text_transformed"); }
};

// The first draw: outlines only (four per letter); the 37th (angle 180)
// stacks of up to 9 copies; the 73rd removes the caption.
TEST_F(WaveCaptionDraw, GrowsShrinksAndRemovesItselfAtThe73rdDraw) {
    Caption("AB");
    Draw("c");
    EXPECT_EQ(Texts(), 8);
    for (int i = 2; i <= 37; ++i) Draw("c");
    EXPECT_EQ(Real("c", 48), 1);
    // Letter 0 at phase 36 x 8 = 288: ceil(lx(4, 288) + 5) = 7 copies; letter
    // 1 at 348: ceil(lx(4, 348) + 5) = 9.
    EXPECT_EQ(Texts(), 8 + 7 + 9);
    for (int i = 38; i <= 72; ++i) Draw("c");
    EXPECT_EQ(world.CountInstances(802), 1);
    Draw("c");
    EXPECT_EQ(Texts(), 8);  // still drawn in the frame it leaves
    EXPECT_EQ(world.CountInstances(802), 0);
}

TEST_F(WaveCaptionDraw, EmptyCaptionDrawsNothingButStillLeaves) {
    Caption("");
    for (int i = 1; i <= 72; ++i) Draw("c");
    EXPECT_EQ(Real("c", 43), 72 * 8);
    Draw("c");
    EXPECT_EQ(Texts(), 0);
    EXPECT_EQ(world.CountInstances(802), 0);
}

}  // namespace

namespace {

using namespace drawtest;

class ButtonPromptDraw : public Draw635World {};

// The prompt over its shadow 30 below the middle, the border on the four
// edges turned 0, 180, 90 and -90; c_white left.
TEST_F(ButtonPromptDraw, PromptAndBorder) {
    ASSERT_TRUE(world.DefineSprite(1481, 64, 8, 1));
    SetView0(draw::B().view_wview, 640);
    SetView0(draw::B().view_hview, 360);
    Make("b", 873, 0, 0, "");
    ASSERT_TRUE(world.SetGlobal(600, "11"));
    Draw("b");
    EXPECT_TRUE(Has("draw text 321 211 T1872"));
    EXPECT_TRUE(Has("draw text 320 210 T1872"));
    std::vector<std::string> border;
    for (const TestWorld::SpriteShape& s : Drawn(1481)) {
        char text[64];
        std::snprintf(text, sizeof text, "%g %g %g", s.x, s.y, Degrees(s.angle));
        border.push_back(text);
    }
    EXPECT_EQ(border, (std::vector<std::string>{"320 0 0", "320 360 180", "0 180 90", "640 180 270"}));
    EXPECT_EQ(ColourLeft(), "ffffff");
}

}  // namespace
