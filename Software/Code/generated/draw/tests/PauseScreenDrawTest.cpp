// The pause screen: the picture's fade and bars opening and closing, the
// finish back to the paused room, no picture, the quit fade; the layer
// subtraction without a surface.
#include <string>
#include <vector>

#include "Draw155World.h"
#include "vrt/BuiltinsSurfaces.h"

namespace {

using namespace drawtest;

class PauseScreenDraw : public Draw155World {
protected:
    void SetUp() override {
        Draw155World::SetUp();
        Make("p", 171, 0, 0, "");
        for (auto [slot, value] : std::vector<std::pair<int, const char*>>{
                 {79, "1"}, {235, "0"}, {257, "0"}, {43, "0"}, {67, "0"}, {66, "180"}})
            ASSERT_TRUE(world.SetVariable("p", slot, value));
        ASSERT_TRUE(world.SetGlobal(637, "16"));
        ASSERT_TRUE(world.SetGlobal(638, "16"));
        ASSERT_TRUE(world.SetGlobal(634, "room 13"));
        SetInt(*vrt::Builtins().restart_request.value, 0);
    }
};

TEST_F(PauseScreenDraw, OpensClosesOnTheTwentyFirstDrawAndReturns) {
    ASSERT_TRUE(world.SetGlobal(50, "sprite 22"));
    for (int k = 0; k < 20; ++k) Draw("p");
    EXPECT_NEAR(Real("p", 235), 1.1, 1e-12);  // ten steps of 0.1 stay below 1
    EXPECT_GT(Real("p", 257), 1.0);
    EXPECT_EQ(Drawn(22).size(), 2u);  // the double image
    ASSERT_TRUE(world.SetVariable("p", 79, "0"));
    for (int k = 0; k < 20; ++k) Draw("p");
    EXPECT_LT(Real("p", 257), 0);
    EXPECT_GT(Real("p", 257), -1e-15);
    EXPECT_NEAR(Real("p", 235), 0.1, 1e-9);
    EXPECT_EQ(world.PendingRoom(), -1);
    Draw("p");  // the 21st finishes the pause, nothing else drawn
    EXPECT_EQ(world.PendingRoom(), 13);
    EXPECT_EQ(Lines("draw "), 0);
}

TEST_F(PauseScreenDraw, NoPictureOrFrozenCountersStill) {
    ASSERT_TRUE(world.SetVariable("p", 79, "0"));
    for (int k = 0; k < 25; ++k) Draw("p");
    EXPECT_EQ(world.PendingRoom(), -1);  // never finishes from here
    EXPECT_EQ(world.ShowVariable("p", 257), "int 0");
    EXPECT_EQ(Lines("draw rect "), 2);  // the bars (of height 0) still drawn
    ASSERT_TRUE(world.SetGlobal(50, "sprite 22"));
    ASSERT_TRUE(world.SetVariable("p", 79, "-1"));
    ASSERT_TRUE(world.SetVariable("p", 235, "0.5"));
    Draw("p");
    EXPECT_NEAR(Real("p", 235), 0.5, 1e-12);
    EXPECT_EQ(Lines("sound "), 0);  // the music level is set only in room 68
}

TEST_F(PauseScreenDraw, QuitFadeEndsInARestart) {
    ASSERT_TRUE(world.SetVariable("p", 67, "1"));
    ASSERT_TRUE(world.SetVariable("p", 66, "10"));
    Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 66), "int 5");
    EXPECT_EQ(Lines("draw rect_colored"), 1);
    EXPECT_FALSE(Truth(*vrt::Builtins().restart_request.value));
    Draw("p");
    Draw("p");  // at 0: music stopped, the save image written, the restart asked for
    EXPECT_TRUE(Truth(*vrt::Builtins().restart_request.value));
    EXPECT_TRUE(Has("sound stop music"));
    EXPECT_EQ(Lines("draw circle_colored"), 1);  // the overlay still drawn
}

TEST_F(PauseScreenDraw, LayerSubtractionWithoutASurfaceDrawsNothing) {
    Make("l", 177, 0, 0, "");
    // Its create makes the white surface in global 75: take it away again.
    vrt::Builtin_surface_free(Global(75).GetSurface());
    Draw("l");
    EXPECT_EQ(Lines("draw "), 0);
}

}  // namespace
