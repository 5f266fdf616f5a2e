// Object 233: its inset pair and both exchanges of the player objects, in a
// direct call and inside the draw pass (which must never touch a freed
// instance: run under the address sanitizer too).
#include <string>
#include <vector>

#include "Draw155World.h"
#include "vrt/ObjectManager.h"

namespace {

using namespace drawtest;

class PlayerExchangeDraw : public Draw155World {
protected:
    void SetUp() override {
        Draw155World::SetUp();
        ASSERT_TRUE(world.DefineSprite(1, 16, 16, 8));
        ASSERT_TRUE(world.DefineSprite(439, 16, 16, 8));
        Make("x", 233, 100, 100);
        for (auto [slot, value] : std::vector<std::pair<int, const char*>>{
                 {36, "100"}, {37, "100"}, {340, "0"}, {61, "0"}, {325, "1"}, {43, "0"}, {28, "3"}})
            ASSERT_TRUE(world.SetVariable("x", slot, value));
        ASSERT_TRUE(world.SetGlobal(72, "0"));
    }
    void TwoPlayers() {
        Make("lead", 44, 0, 0, "sprite 439");
        Make("a", 67, 200, 210);
        Make("b", 67, 300, 310);
        ASSERT_TRUE(world.SetVariable("a", 58, "7"));
        ASSERT_TRUE(world.SetVariable("b", 58, "\"eight\""));
    }
};

TEST_F(PlayerExchangeDraw, FirstExchangeReplacesEveryObject67) {
    TwoPlayers();
    ASSERT_TRUE(world.SetVariable("x", 340, "1"));
    Draw("x");
    EXPECT_EQ(world.CountInstances(67), 0);
    const std::vector<Self> made = Own(0);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_DOUBLE_EQ(Var(made[0], 36).ToReal(), 200);
    EXPECT_DOUBLE_EQ(Var(made[1], 37).ToReal(), 310);
    EXPECT_EQ(TestWorld::Show(Var(made[0], 58)), "int 7");
    EXPECT_EQ(TestWorld::Show(Var(made[1], 58)), "string \"eight\"");
    for (Self n : made) {
        EXPECT_EQ(TestWorld::Show(Var(n, 7)), "sprite 1");
        EXPECT_EQ(TestWorld::Show(Var(n, 72)), "int 1");
    }
    EXPECT_EQ(world.ShowGlobal(72), "int 1");
    // The pair shows frame 0: image_index was set before it.
    EXPECT_EQ(Sprites().at(0), "22 frame 0 at 100 100 colour 000000 alpha 0.5");
    EXPECT_EQ(Real("x", 43), 4);  // a number: 233's create may leave it a real
}

TEST_F(PlayerExchangeDraw, TextBoxOrTriggerHoldsTheFirstExchangeBack) {
    TwoPlayers();
    Draw("x");  // trigger 0
    EXPECT_EQ(world.CountInstances(67), 2);
    EXPECT_EQ(Sprites().at(0), "22 frame 3 at 100 100 colour 000000 alpha 0.5");
    ASSERT_TRUE(world.SetVariable("x", 340, "1"));
    Make("box", 68, 0, 0);
    Draw("x");
    EXPECT_EQ(world.CountInstances(67), 2);
    EXPECT_EQ(world.ShowVariable("x", 28), "real 3");
}

TEST_F(PlayerExchangeDraw, ExchangeBackAfterTheCountdownOnce) {
    Make("g1", 0, 200, 200);
    Make("g2", 0, 300, 300);
    Make("control", 1, 0, 0);
    ASSERT_TRUE(world.SetVariable("g1", 58, "5"));
    ASSERT_TRUE(world.SetVariable("x", 325, "0"));
    ASSERT_TRUE(world.SetVariable("x", 61, "3"));
    // An actor (object 6) left: the countdown waits.
    Make("actor", 6, 600, 600);
    Draw("x");
    EXPECT_EQ(world.ShowVariable("x", 61), "int 3");
    {
        Tmp actor = InstanceRef(world.Named("actor"));
        vrt::Builtin_instance_destroy(actor.handle());
        vrt::FlushPendingDestroys();
    }
    for (int k = 0; k < 3; ++k) Draw("x");
    EXPECT_EQ(world.ShowVariable("x", 61), "int 0");
    EXPECT_EQ(Own(67).size(), 0u);
    Draw("x");  // the fourth draw
    EXPECT_EQ(world.ShowVariable("x", 325), "int 1");
    const std::vector<Self> players = Own(67);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(TestWorld::Show(Var(players[0], 58)), "int 5");
    EXPECT_EQ(TestWorld::Show(Var(players[0], 85)), "int 0");
    EXPECT_EQ(Own(0).size(), 0u);
    EXPECT_EQ(world.Named("control"), nullptr);
    // Object 69 descends from object 1: the second pass's removal of object
    // 1's instances meets the 69 the first pass made; the second remains.
    const std::vector<Self> overlays = Own(69);
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(TestWorld::Show(Var(overlays[0], 64)), "int 180");
    EXPECT_DOUBLE_EQ(Var(overlays[0], 36).ToReal(), 300);
    EXPECT_EQ(world.ShowElement("x", 6, 1), "int 90");
    Draw("x");  // used up
    EXPECT_EQ(Own(67).size(), 2u);
    // With nothing to replace it is used up all the same.
    ASSERT_TRUE(world.EnterRoom(12));
    Make("y", 233, 100, 100);
    ASSERT_TRUE(world.SetVariable("y", 325, "0"));
    ASSERT_TRUE(world.SetVariable("y", 61, "0"));
    Draw("y");
    EXPECT_EQ(world.ShowVariable("y", 325), "int 1");
    EXPECT_EQ(world.ShowElement("y", 6, 0), "int 1");
}

TEST_F(PlayerExchangeDraw, DrawPassSkipsReplacedAndDrawsNewOnesNextPass) {
    TwoPlayers();
    ASSERT_TRUE(world.SetVariable("x", 340, "1"));
    for (int pass = 0; pass < 3; ++pass) {
        Clear();
        world.DrawPass();
    }
    EXPECT_EQ(world.CountInstances(67), 0);
    EXPECT_EQ(Own(0).size(), 2u);
}

}  // namespace
