// Object 312: the backdrop's intensity, the overlay per aiming cursor, the
// text lines only at full bars, the fades and the room's end.
#include <string>
#include <vector>

#include "Draw155World.h"

namespace {

using namespace drawtest;

class LevelOverlayDraw : public Draw155World {
protected:
    void SetUp() override {
        Draw155World::SetUp();
        Make("b", 312, 0, 0, "");
        ASSERT_TRUE(world.SetVariable("b", 164, "0.5"));
        ASSERT_TRUE(world.SetVariable("b", 389, "0"));
        ASSERT_TRUE(world.SetGlobal(43, "0"));
        SetInt(*vrt::Builtins().restart_request.value, 0);
    }
    void Cursor(const std::string& name) {
        Make(name, 311, 0, 0, "");
        for (auto [slot, value] : std::vector<std::pair<int, const char*>>{
                 {104, "15"}, {110, "0"}, {64, "180"}, {67, "0"}, {229, "0"}, {185, "0"}, {151, "0"}, {168, "0"},
                 {322, "0"}, {134, "0"}, {187, "0"}})
            ASSERT_TRUE(world.SetVariable(name, slot, value));
    }
};

TEST_F(LevelOverlayDraw, BackdropIntensity) {
    struct Case {
        const char *intensity, *after, *rim;
    };
    for (const Case& c : std::vector<Case>{{"0.1", "real 0.10000000000000001", "[0 0 0.0470588 1]"},
                                          {"0.0", "real 0", "[0 0 0 1]"},
                                          {"1.0", "real 0.995", "[0 0 0.494118 1]"}}) {
        ASSERT_TRUE(world.SetVariable("b", 164, c.intensity));
        Draw("b");
        EXPECT_EQ(world.ShowVariable("b", 164), c.after) << c.intensity;
        bool rim = false;
        for (const std::string& l : world.Trace()) rim |= l.rfind("draw circle_colored", 0) == 0 && l.find(c.rim) != std::string::npos;
        EXPECT_TRUE(rim) << c.intensity;
    }
    // No cursor: the backdrop only, the wave phase untouched.
    EXPECT_EQ(world.ShowGlobal(43), "int 0");
    EXPECT_EQ(Drawn(563).size(), 1u);
    // Two cursors: the overlay twice, the phase by 2.
    Cursor("w1");
    Cursor("w2");
    Draw("b");
    EXPECT_EQ(world.ShowGlobal(43), "int 2");
    EXPECT_EQ(world.ShowVariable("w1", 187), "int 1");
    EXPECT_EQ(world.ShowVariable("w2", 187), "int 1");
}

TEST_F(LevelOverlayDraw, TextLinesOnlyAtFullBars) {
    Cursor("w");
    Make("box", 68, 0, 0, "");
    ASSERT_TRUE(world.SetVariable("box", 98, "0"));
    ASSERT_TRUE(world.SetVariable("box", 13, "0"));
    ASSERT_TRUE(world.SetElement("box", 44, 0, "\"first\""));
    ASSERT_TRUE(world.SetElement("box", 45, 0, "\"second\""));
    std::vector<int> drawnAt;
    for (int k = 1; k <= 14; ++k) {
        Draw("b");
        if (Lines("draw text") > 0) drawnAt.push_back(k);
    }
    // 15 -> 45 in twelve steps of 2.5: the lines from the twelfth draw on.
    ASSERT_FALSE(drawnAt.empty());
    EXPECT_EQ(drawnAt.front(), 12);
    EXPECT_TRUE(Has("draw text 17 663 FIRST"));
    // A start the steps miss (16) leaves the lines undrawn.
    Cursor("m");
    ASSERT_TRUE(world.SetVariable("w", 104, "16.0"));
    ASSERT_TRUE(world.SetVariable("m", 104, "16.0"));
    for (int k = 0; k < 14; ++k) Draw("b");
    EXPECT_EQ(Lines("draw text"), 0);
    // A page far past the lines draws nothing.
    ASSERT_TRUE(world.SetVariable("w", 104, "45.0"));
    ASSERT_TRUE(world.SetVariable("m", 104, "45.0"));
    ASSERT_TRUE(world.SetVariable("box", 98, "2147483647"));  // a whole value is 32 bits
    Draw("b");
    EXPECT_FALSE(Has("draw text 17 663 FIRST"));
}

TEST_F(LevelOverlayDraw, FadeOutEndsOnTheNineteenthDraw) {
    Cursor("w");
    ASSERT_TRUE(world.SetVariable("w", 67, "1"));
    ASSERT_TRUE(world.SetVariable("w", 185, "1"));
    ASSERT_TRUE(world.SetVariable("w", 151, "1"));
    ASSERT_TRUE(world.SetVariable("w", 78, "room 13"));
    int rectangles = 0;
    for (int k = 0; k < 18; ++k) {
        Draw("b");
        rectangles += Lines("draw rect_colored -10 -10 1300 740");
    }
    EXPECT_EQ(rectangles, 18);
    EXPECT_FALSE(Truth(*vrt::Builtins().restart_request.value));
    Draw("b");  // the 19th finds 0: the restart wins over the room change
    EXPECT_TRUE(Truth(*vrt::Builtins().restart_request.value));
    EXPECT_EQ(world.PendingRoom(), -1);
    EXPECT_EQ(world.ShowVariable("w", 67), "int 0");
    // Fade-in by 1 while 229 is 1; clearing 229 and the notice at 180.
    Cursor("s");
    ASSERT_TRUE(world.SetVariable("s", 64, "0"));
    ASSERT_TRUE(world.SetVariable("s", 229, "1"));
    ASSERT_TRUE(world.SetVariable("s", 322, "1"));
    Draw("b");
    EXPECT_EQ(world.ShowVariable("s", 64), "int 1");
    EXPECT_TRUE(Has("draw text 641 361 T1614"));
    ASSERT_TRUE(world.SetVariable("s", 64, "180"));
    Draw("b");
    EXPECT_EQ(world.ShowVariable("s", 229), "int 0");
    EXPECT_EQ(world.ShowVariable("s", 322), "int 0");
}

}  // namespace
