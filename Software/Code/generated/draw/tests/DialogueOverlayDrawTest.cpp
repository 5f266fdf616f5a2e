// The dialogue overlays 750 and 814: opening and closing the bars and the
// panel, the portrait change, the lines only at full bars, the click flash,
// and object 750's answer under the pointer and its pointer sprite.
#include <string>
#include <vector>

#include <cstdio>

#include "Draw635World.h"

namespace {

using namespace drawtest;

class DialogueOverlayDraw : public Draw635World {
protected:
    // As the create events leave it: bars 15, panel 0, page 0 with two lines
    // and portrait sprite 22 for page 1; in page mode; with the mouse.
    void Overlay(const std::string& name, int object) {
        Make(name, object, 0, 0, "");
        for (int slot : {13, 43, 98, 110, 223, 271, 277}) ASSERT_TRUE(world.SetVariable(name, slot, "0"));
        ASSERT_TRUE(world.SetVariable(name, 104, "15"));
        ASSERT_TRUE(world.SetVariable(name, 319, "0"));
        ASSERT_TRUE(world.SetVariable(name, 65, "sprite 374"));
        ASSERT_TRUE(world.SetVariable(name, 11, "1.5"));
        ASSERT_TRUE(world.SetVariable(name, 12, "1.5"));
        ASSERT_TRUE(world.SetElement(name, 44, 0, "\"first\""));
        ASSERT_TRUE(world.SetElement(name, 45, 0, "\"second\""));
        ASSERT_TRUE(world.SetElement(name, 124, 0, "sprite 374"));
        ASSERT_TRUE(world.SetElement(name, 124, 1, "sprite 22"));
        ASSERT_TRUE(world.SetElement(name, 323, 0, "\"yes\""));
        ASSERT_TRUE(world.SetElement(name, 324, 0, "\"no\""));
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        ASSERT_TRUE(world.SetGlobal(43, "0"));
    }
    int Texts() { return Lines("draw text "); }
};

TEST_F(DialogueOverlayDraw, OpensBarsThenPanelAndShowsTheLinesAtFullBars) {
    for (int object : {750, 814}) {
        const std::string name = "o" + std::to_string(object);
        Overlay(name, object);
        std::vector<int> textDraws;
        int panelFull = 0;
        for (int draw = 1; draw <= 20; ++draw) {
            Draw(name);
            if (Texts() > 0) textDraws.push_back(draw);
            if (panelFull == 0 && Real(name, 110) == 180) panelFull = draw;
            if (draw == 1) {
                EXPECT_EQ(Real(name, 104), 17.5) << object;
                EXPECT_EQ(Real(name, 110), 10) << object;
            }
        }
        ASSERT_FALSE(textDraws.empty()) << object;
        EXPECT_EQ(textDraws.front(), 12) << object;
        EXPECT_EQ(textDraws.size(), 9u) << object;
        EXPECT_EQ(panelFull, 18) << object;
        EXPECT_TRUE(
            Has("draw text 17 " + std::to_string(static_cast<int>(View0(draw::B().view_hview)) - 57) + " FIRST"))
            << object;
        // The counter: global 43 for 750, its own variable 43 for 814.
        if (object == 750)
            EXPECT_EQ(GlobalReal(43), 20);
        else
            EXPECT_EQ(Real(name, 43), 20);
    }
}

TEST_F(DialogueOverlayDraw, ClosingShrinksThePanelAndTheBarsDownToFifteen) {
    Overlay("o", 814);
    ASSERT_TRUE(world.SetVariable("o", 104, "45.0"));
    ASSERT_TRUE(world.SetVariable("o", 110, "180"));
    ASSERT_TRUE(world.SetVariable("o", 271, "1"));
    std::vector<double> bars;
    for (int i = 0; i < 18; ++i) {
        Draw("o");
        EXPECT_EQ(Texts(), 0);
        bars.push_back(Real("o", 104));
    }
    EXPECT_EQ(Real("o", 110), 0);
    // 170 ... 50 are above 40: twelve shrinks from 45 to 15, then none.
    EXPECT_EQ(bars[10], 17.5);
    EXPECT_EQ(bars[11], 15);
    EXPECT_EQ(bars.back(), 15);
    EXPECT_EQ(Drawn(374).size(), 0u);  // no portrait at 0
}

// From a full panel: 18 draws retract it (the 18th still draws the old
// portrait at P = W), the 19th changes it and grows the panel to 10.
TEST_F(DialogueOverlayDraw, PortraitChangesWithThePanelRetracted) {
    Overlay("o", 814);
    ASSERT_TRUE(world.SetVariable("o", 104, "45.0"));
    ASSERT_TRUE(world.SetVariable("o", 110, "180"));
    ASSERT_TRUE(world.SetVariable("o", 98, "1"));
    ASSERT_TRUE(world.SetVariable("o", 223, "1"));
    ASSERT_TRUE(world.SetElement("o", 44, 1, "\"third\""));
    ASSERT_TRUE(world.SetElement("o", 45, 1, "\"fourth\""));
    for (int i = 0; i < 18; ++i) {
        Draw("o");
        EXPECT_EQ(Texts(), 0);
    }
    EXPECT_EQ(Real("o", 110), 0);
    ASSERT_EQ(Drawn(374).size(), 2u);
    EXPECT_EQ(Drawn(374)[1].x, View0(draw::B().view_wview) + 128);
    Draw("o");
    EXPECT_EQ(world.ShowVariable("o", 65), "sprite 22");
    EXPECT_EQ(Real("o", 110), 10);
    EXPECT_EQ(Real("o", 223), 0);
    EXPECT_EQ(Drawn(22).size(), 2u);
    EXPECT_EQ(Texts(), 4);
}

TEST_F(DialogueOverlayDraw, ClickFlashDarkensTheLinesForOneDraw) {
    Overlay("o", 814);
    ASSERT_TRUE(world.SetVariable("o", 104, "45.0"));
    ASSERT_TRUE(world.SetVariable("o", 110, "180"));
    ASSERT_TRUE(world.SetVariable("o", 13, "2"));
    Draw("o");
    EXPECT_EQ(Real("o", 13), 1);
    // t = 0: the front colour white, merged 10 % toward black.
    const vrt::ColorValue& front = draw::Colour(Var(world.Named("o"), 282));
    EXPECT_NEAR(front.red, 0.9, 1e-9);
    Draw("o");
    EXPECT_EQ(Real("o", 13), 0);
    EXPECT_NEAR(draw::Colour(Var(world.Named("o"), 282)).red, 1, 1e-9);
}

// The pointer's y (window pixels, 720 high) mapped to 256 rows: the
// answers are the open rows (197.5, 215.5) and (215.5, 233.5); the pointer
// is held within the window.
TEST_F(DialogueOverlayDraw, AnswerUnderThePointer) {
    struct Case {
        double pointer;
        int answer;
    };
    Overlay("q", 750);
    ASSERT_TRUE(world.SetVariable("q", 319, "1"));
    ASSERT_TRUE(world.SetVariable("q", 104, "45.0"));
    ASSERT_TRUE(world.SetVariable("q", 110, "180"));
    for (const Case& c :
         std::vector<Case>{{555, -1}, {556, 0}, {606, 0}, {607, 1}, {656, 1}, {657, -1}, {100, -1}, {5000, -1}}) {
        world.Mouse(640, c.pointer);
        world.Frames(1);
        Draw("q");
        const double expected = 256.0 / 720 * (c.pointer > 720 ? 720 : c.pointer);
        EXPECT_NEAR(Real("q", 113), expected, 1e-9) << c.pointer;
        EXPECT_EQ(Real("q", 62), c.answer) << c.pointer;
        // The pointer's shadow and the pointer.
        EXPECT_EQ(Drawn(165).size(), 2u) << c.pointer;
        EXPECT_EQ(Texts(), 5) << c.pointer;  // the title and the two answers twice
    }
    // With the controller the pointer is not drawn and the answer kept.
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    ASSERT_TRUE(world.SetVariable("q", 62, "1"));
    Draw("q");
    EXPECT_EQ(Real("q", 62), 1);
    EXPECT_EQ(Drawn(165).size(), 0u);
}

}  // namespace

namespace {

using namespace drawtest;

class StoreChoiceDraw : public Draw635World {
protected:
    void Screen(const std::string& name, const char* choice) {
        Make(name, 837, 0, 0, "");
        ASSERT_TRUE(world.SetVariable(name, 62, choice));
        for (int slot : {43, 64, 67}) ASSERT_TRUE(world.SetVariable(name, slot, "0"));
        for (int slot : {417, 157}) ASSERT_TRUE(world.SetVariable(name, slot, "180"));
    }
    bool File(const std::string& name) {
        std::string bytes;
        return world.ReadFile(name, bytes) && bytes.empty();
    }
};

// Confirmed with the fade over: the choice in global 594 and its empty marker
// file, then the next room.
TEST_F(StoreChoiceDraw, StoresTheChoiceAndGoesOn) {
    struct Case {
        const char* choice;
        int flag;
        const char* file;
        const char* other;
        int binds;
    };
    // The store keeps its files across rooms: the second case's other file is
    // the first case's.
    for (const Case& c : std::vector<Case>{{"0", 1, "steamon", "steamoff", 1}, {"1", 0, "steamoff", nullptr, 0}}) {
        ASSERT_TRUE(world.EnterRoom(12));
        Screen("s", c.choice);
        ASSERT_TRUE(world.SetVariable("s", 67, "1"));
        ASSERT_TRUE(world.SetGlobal(504, "5"));  // the store's first binding receives undefined
        Draw("s");
        EXPECT_EQ(world.ShowGlobal(594), "int " + std::to_string(c.flag)) << c.choice;
        EXPECT_TRUE(File(c.file)) << c.choice;
        if (c.other != nullptr) {
            EXPECT_FALSE(File(c.other)) << c.choice;
        }
        EXPECT_EQ(world.ShowGlobal(504), c.binds ? "undefined" : "int 5") << c.choice;
        EXPECT_EQ(world.PendingRoom(), 13) << c.choice;
        EXPECT_EQ(Lines("draw rect_colored"), 0) << c.choice;
    }
}

// The selected option wobbles from its rest with its angle; the other rests
// at 180, the right one at (cx + 61, cy + 17).
TEST_F(StoreChoiceDraw, SelectedOptionWobbles) {
    Screen("s", "0");
    Draw("s");
    EXPECT_EQ(Real("s", 417), 184);
    EXPECT_EQ(Real("s", 157), 180);
    const double cx = draw::B().room_width.value->ToReal() / 2, cy = draw::B().room_height.value->ToReal() / 2;
    char rest[64];
    std::snprintf(rest, sizeof rest, "draw text %g %g ", cx + 61, cy + 17);
    EXPECT_EQ(Lines(rest), 1);  // the right option at rest
    ASSERT_TRUE(world.SetVariable("s", 62, "1"));
    Draw("s");
    EXPECT_EQ(Real("s", 417), 180);
    EXPECT_EQ(Real("s", 157), 184);
}

}  // namespace
