// The stationary player (object 43): creation, room start and its keys.
#include "ObjectsZeroWorld.h"

#include "vrt/Simulation.h"

namespace vgame_test::stationary_player {
namespace {

// Event type and number as FireEvent takes them. For a key press the number is the key code: 13 is
// Return, 17 Control and 66 the letter B.
constexpr int kOther = 7, kRoomStart = 4, kKeyPress = 9;

class StationaryPlayer : public ObjectsZeroWorld {};

TEST_F(StationaryPlayer, CreationAndRoomStart) {
    Self p = world.Create("p", 43, 400, 300);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Show(p, 88), "int 1");
    EXPECT_EQ(Show(p, 13), "int 0");
    EXPECT_EQ(Show(p, 84), "int 1");
    // The offset table the figure's draw reads, filled by its create.
    EXPECT_EQ(world.ShowElement("p", 189, 0), "int -6");
    EXPECT_EQ(world.ShowElement("p", 189, 2), "int -8");
    EXPECT_EQ(world.ShowElement("p", 189, 8), "int -5");
    vrt::BuiltinGlobals& g = vrt::Builtins();
    {
        // The view's size has to be known before the room start fires, because the event centres
        // the view on the player: 400 - 640 / 2 = 80 and 300 - 360 / 2 = 120. The angle starts at
        // 0 so that the 1 read afterwards must come from the event.
        Tmp angle = View0(g.view_angle);
        SetInt(angle, 0);
        Tmp w = View0(g.view_wview);
        SetInt(w, 640);
        Tmp h = View0(g.view_hview);
        SetInt(h, 360);
    }
    ASSERT_TRUE(world.FireEvent("p", kOther, kRoomStart));
    Tmp angle = View0(g.view_angle);
    Tmp vx = View0(g.view_xview);
    Tmp vy = View0(g.view_yview);
    Tmp w = View0(g.view_wview);
    EXPECT_EQ(angle->ToReal(), 1);
    EXPECT_EQ(vx->ToReal(), 80);
    EXPECT_EQ(vy->ToReal(), 120);
    EXPECT_EQ(w->ToReal(), 640);
    EXPECT_EQ(Show(p, 80), "int 0");
}

TEST_F(StationaryPlayer, ReturnAsksForTheRestartOnceNoActorIsLeft) {
    world.Create("p", 43, 400, 300);
    // No object 1: nothing is written, nothing fails.
    ASSERT_TRUE(world.FireEvent("p", kKeyPress, 13));
    Self level = world.Create("level", 1, 0, 0);
    struct Case {
        const char* name;
        int actor;        // 0 none
        bool sameRoom;    // variable 398 is the current room
        const char* v67, *v185, *v151;
    };
    // Either kind of instance still present blocks the key completely. With none left slot 67 is
    // set, and the room in slot 398 decides which of 185 and 151 goes with it.
    const std::vector<Case> cases = {
        {"an actor left", 6, false, "int 0", "int 0", "int 0"},
        {"a body left", 22, false, "int 0", "int 0", "int 0"},
        {"none, another room", 0, false, "int 1", "int 0", "int 1"},
        {"none, this room", 0, true, "int 1", "int 1", "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler leaves slots it does not set as they were, so flags from the case before
        // would otherwise show through.
        for (int v : {67, 185, 151}) SetInt(Var(level, v), 0);
        Self actor = c.actor != 0 ? world.Create("a", c.actor, 900, 600) : nullptr;
        ASSERT_TRUE(world.SetVariable("p", 398, c.sameRoom ? "room 12" : "room 13"));
        ASSERT_TRUE(world.FireEvent("p", kKeyPress, 13));
        EXPECT_EQ(Show(level, 67), c.v67);
        EXPECT_EQ(Show(level, 185), c.v185);
        EXPECT_EQ(Show(level, 151), c.v151);
        if (actor != nullptr) {
            Destroy(actor);
            // A frame runs after the removal, so that the actor is gone before the next case
            // presses the key.
            world.Frames(1);
        }
    }
}

TEST_F(StationaryPlayer, ControlShootsFromEverySwingAndBDropsObject32) {
    world.Create("p", 43, 400, 300);
    ASSERT_TRUE(world.FireEvent("p", kKeyPress, 17));
    EXPECT_EQ(Count(Object<8>()), 0);
    // Object 31 counts as a swing next to the two of object 21, so three shots are expected; the
    // press before, without any swing, made none.
    world.Create("a", 21, 100, 100);
    world.Create("b", 21, 200, 100);
    world.Create("c", 31, 300, 100);
    ASSERT_TRUE(world.FireEvent("p", kKeyPress, 17));
    const std::vector<Self> shots = All(Object<8>());
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(X(shots[0]), 105);  // the swing's position after its own create
    EXPECT_EQ(Y(shots[2]), 105);
    ASSERT_TRUE(world.FireEvent("p", kKeyPress, 66));
    EXPECT_EQ(Count(Object<32>()), 1);
}

}  // namespace
}  // namespace vgame_test::stationary_player
