// Object 414's step on the collision world: global 56 recomputed from the
// watched pieces only, the collapse once over the room's pieces (bursts,
// launched blocks, knocked pieces, the player thrown out only where it
// overlaps the trigger), and the music's return from 4000 ms after it.
#include <algorithm>

#include "Objects182World.h"

namespace vgame::handlers {
void Object414_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class CollapseTrigger : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        ASSERT_TRUE(world.DefineSprite(1505, 16, 16, 12));
        Fresh(615, 1);  // the music volume setting
        Clock(1000);
        trigger = Make(Next("trigger"), 414, 600, 400, 1505);
        SetInt(Var(trigger, vrt::kVarImageIndex), 0);
        SetInt(Var(trigger, 79), 0);
    }
    void Clock(int ms) { SetInt(*B().current_time.value, ms); }
    Self Piece(int object, int sprite, double angle, double x = 100, double y = 100) {
        Self s = Make(Next("piece"), object, x, y, sprite);
        SetReal(Var(s, vrt::kVarImageAngle), angle);
        return s;
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    long Calls(const std::string& call) {
        return std::count(world.SoundCalls().begin(), world.SoundCalls().end(), call);
    }
    Self trigger = nullptr;
};

TEST_F(CollapseTrigger, OnlyAWatchedPieceTurnedAwaySetsItOff) {
    struct Case {
        const char* what;
        int object, sprite;
        double angle;
        int flag;  // global 56 after the step
    };
    const Case cases[] = {
        {"no piece", -1, 0, 0, 0},
        {"21 straight", 21, 758, 0, 0},
        {"21 in another sprite", 21, 747, 10, 0},
        {"173 straight", 173, 747, 0, 0},
        {"21 turned", 21, 758, 10, 1},
        {"21 turned back", 21, 758, -0.5, 1},
        {"173 turned", 173, 747, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.object >= 0) Piece(c.object, c.sprite, c.angle);
        Fresh(56, 1);  // left by another handler
        Object414_Step(trigger, trigger);
        EXPECT_EQ(G(56), "int " + std::to_string(c.flag));
        EXPECT_EQ(N(trigger, 79), c.flag);
        SetInt(Var(trigger, 79), 0);
        Clear({21, 173, 421});
    }
}

TEST_F(CollapseTrigger, TheCollapseActsOnceOverTheRoom) {
    Piece(21, 758, 10);
    Self burst = Piece(416, 1, 0, 200, 200);
    Self sliding = Piece(417, 1, 0);
    Self falling = Piece(418, 1, 0);
    Self animated = Piece(415, 1, 0);
    Piece(11, 1, 0, 64, 224);
    Self elsewhere = Piece(11, 1, 0, 64, 225);
    Piece(173, 747, 0, 300, 100);  // at rest: still knocked
    Piece(420, 758, 0, 400, 100);
    Piece(420, 1, 0, 500, 100);  // another sprite: kept
    Self inside = Make(Next("player"), 0, 604, 404);
    Self outside = Make(Next("player"), 0, 100, 600);
    const long booms = Calls("play 52");
    Object414_Step(trigger, trigger);
    EXPECT_EQ(Calls("play 52") - booms, 1);
    EXPECT_EQ(N(trigger, vrt::kVarImageIndex), 2);
    EXPECT_EQ(N(trigger, 79), 1);
    EXPECT_EQ(N(trigger, 177), 0.1);
    EXPECT_EQ(N(trigger, 369), 1000);
    EXPECT_EQ(Show(sliding, vrt::kVarSpriteIndex), "sprite 752");
    EXPECT_EQ(N(sliding, vrt::kVarImageAngle), 45);
    EXPECT_EQ(N(sliding, vrt::kVarSpeed), 2.5);
    EXPECT_EQ(N(sliding, vrt::kVarDirection), 45);
    EXPECT_EQ(Show(falling, vrt::kVarSpriteIndex), "sprite 751");
    EXPECT_EQ(N(falling, vrt::kVarImageAngle), -90);
    EXPECT_EQ(N(falling, vrt::kVarSpeed), 3);
    EXPECT_EQ(N(falling, vrt::kVarDirection), 270);
    EXPECT_EQ(Show(animated, vrt::kVarSpriteIndex), "sprite 762");
    EXPECT_EQ(N(animated, vrt::kVarImageSpeed), 0.12);
    // The thrown player: away from the point 85 right of and below the
    // trigger, towards the player (4, 4 from the trigger: up and left).
    ASSERT_EQ(world.CountInstances(424), 1);
    Self thrown = Of(424)[0];
    EXPECT_NEAR(N(thrown, vrt::kVarDirection), 135, 1e-9);
    EXPECT_NEAR(N(thrown, vrt::kVarImageAngle), 135, 1e-9);
    EXPECT_EQ(N(thrown, vrt::kVarSpeed), 5);
    EXPECT_NE(Var(thrown, 42).ToInstance(), nullptr);  // its last puff
    (void)burst;
    (void)inside;
    EXPECT_EQ(world.CountInstances(416), 0);
    EXPECT_EQ(world.CountInstances(422), 12);
    EXPECT_EQ(world.CountInstances(15), 48);  // 24 from the burst, 24 from the thrown player
    EXPECT_EQ(world.CountInstances(425), 1);
    EXPECT_EQ(world.CountInstances(419), 1);
    EXPECT_EQ(world.CountInstances(423), 1);
    EXPECT_EQ(All(Object<11>()), std::vector<Self>{elsewhere});
    EXPECT_EQ(world.CountInstances(173), 0);
    EXPECT_EQ(world.CountInstances(420), 1);
    EXPECT_EQ(world.CountInstances(421), 2);
    EXPECT_EQ(All(Object<0>()), std::vector<Self>{outside});
    // Once done, a piece still turned starts nothing more.
    Object414_Step(trigger, trigger);
    EXPECT_EQ(Calls("play 52") - booms, 1);
    EXPECT_EQ(world.CountInstances(15), 48);
    EXPECT_EQ(world.CountInstances(424), 1);
}

TEST_F(CollapseTrigger, TheFragmentsAndPuffsTakeTheirDrawsInOrder) {
    Piece(21, 758, 10);
    Piece(416, 1, 0, 200, 200);
    // A fragment: three draws of its create event, then direction and
    // speed; twelve times. A puff: down, right, one draw of its create
    // event, scale, speed: the first puff 2 down and 1 right of (-3, -3).
    std::vector<double> draws;
    for (int i = 0; i < 12; ++i) draws.insert(draws.end(), {0, 0, 0, 0.25, 0.5});
    draws.insert(draws.end(), {2.0 / 6, 1.0 / 6, 0, 0.5, 0.25});
    ScriptedRandom queued(draws);
    Object414_Step(trigger, trigger);
    std::vector<Self> fragments = All(Object<422>());
    ASSERT_EQ(fragments.size(), 12u);
    EXPECT_EQ(N(fragments[0], vrt::kVarDirection), 90);
    EXPECT_EQ(N(fragments[0], vrt::kVarSpeed), 3.5);
    EXPECT_EQ(N(fragments[0], vrt::kVarFriction), 0.1);
    std::vector<Self> puffs = All(Object<15>());
    ASSERT_EQ(puffs.size(), 24u);
    EXPECT_NEAR(X(puffs[0]), 198, 1e-9);
    EXPECT_NEAR(Y(puffs[0]), 199, 1e-9);
    EXPECT_NEAR(N(puffs[0], vrt::kVarImageXScale), 0.9, 1e-9);
    EXPECT_NEAR(N(puffs[0], vrt::kVarImageYScale), 0.9, 1e-9);
    EXPECT_EQ(Show(puffs[0], vrt::kVarSpriteIndex), "sprite 90");
    EXPECT_NEAR(N(puffs[0], vrt::kVarDirection), N(puffs[0], vrt::kVarImageAngle), 1e-9);
    // From the piece to the puff, 2 left and 1 up of it; the runtime's
    // trigonometry to a hundredth.
    EXPECT_NEAR(N(puffs[0], vrt::kVarImageAngle), 180 - std::atan(0.5) * 180 / M_PI, 0.01);
    EXPECT_EQ(N(puffs[0], vrt::kVarSpeed), 3);
}

TEST_F(CollapseTrigger, TheMusicComesBackFrom4000MsAfterTheCollapse) {
    Self piece = Piece(21, 758, 10);
    Object414_Step(trigger, trigger);
    EXPECT_GE(Calls("gain 0.1"), 1);
    SetReal(Var(piece, vrt::kVarImageAngle), 0);  // back at rest: the return goes on regardless
    Clock(5000);
    Object414_Step(trigger, trigger);
    EXPECT_EQ(N(trigger, 177), 0.1);
    Clock(5001);
    Object414_Step(trigger, trigger);
    EXPECT_NEAR(N(trigger, 177), 0.11, 1e-12);
    for (int i = 0; i < 89; ++i) Object414_Step(trigger, trigger);
    EXPECT_EQ(N(trigger, 177), 1.0000000000000007);  // 90 additions of 0.01: the first not below 1
    for (int i = 0; i < 5; ++i) Object414_Step(trigger, trigger);
    EXPECT_EQ(N(trigger, 177), 1.0000000000000007);
}

}  // namespace
}  // namespace vgame_test
