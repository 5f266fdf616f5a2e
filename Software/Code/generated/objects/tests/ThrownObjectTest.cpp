// The thrown object 594 (walls, swinging objects, obstacles, panes, the
// pick-up, the strike on a creature of object 593) and the wandering
// creatures 592, 593 and 595.
#include "ObjectsZeroWorld.h"

namespace vgame::handlers {
void Object592_Alarm0(Self self, Self other);
void Object594_Collision9(Self self, Self other);
void Object594_Collision21(Self self, Self other);
void Object594_Collision59(Self self, Self other);
void Object594_Collision589(Self self, Self other);
void Object594_Collision593(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class ThrownObject : public ObjectsZeroWorld {
protected:
    Self Thrown(double x, double y, double direction, double speed) {
        Self t = Make("t" + std::to_string(++made), 594, x, y);
        SetReal(Var(t, vrt::kVarDirection), direction);
        SetReal(Var(t, vrt::kVarSpeed), speed);
        return t;
    }
    double Num(Self s, int slot) { return Var(s, slot).ToReal(); }
    int made = 0;
};

TEST_F(ThrownObject, CreatedWithASpinSense) {
    for (const auto& [draw, sense] : std::vector<std::pair<double, const char*>>{{0.25, "int -1"}, {0.75, "int 1"}}) {
        ScriptedRandom draws({0.5, draw});
        Self t = Make("c" + std::to_string(++made), 594, 100, 100);
        EXPECT_EQ(Show(t, 30), "real 180");
        EXPECT_EQ(Num(t, vrt::kVarImageSpeed), 0);
        EXPECT_EQ(Show(t, 366), "int 0");
        EXPECT_EQ(Show(t, 383), sense);
    }
}

TEST_F(ThrownObject, WallSwingAndPickUp) {
    Self wall = Make("wall", 9, 300, 100);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Self t = Thrown(276, 100, 0, 12.0);  // 8 pixels short of the wall's face
    Object594_Collision9(t, wall);
    EXPECT_EQ(Num(t, vrt::kVarSpeed), 0);
    EXPECT_EQ(X(t), 284);  // moved on to touch it, not into it
    EXPECT_EQ(Played(15), 1);

    Self swing = Make("swing", 21, 500, 500);
    Self s = Thrown(490, 500, 0, 10.0);
    Object594_Collision21(s, swing);
    EXPECT_EQ(Show(s, 366), "int 1");
    EXPECT_DOUBLE_EQ(Num(s, vrt::kVarSpeed), 3.0);
    EXPECT_EQ(Played(15), 2);

    // A moving object passes the player; one lying still goes back into its ammunition.
    Self player = Make("player", 589, 700, 300);
    SetInt(Var(player, 49), 2);
    Self moving = Thrown(704, 300, 90, 0.5);
    Object594_Collision589(moving, player);
    EXPECT_EQ(Show(player, 49), "int 2");
    EXPECT_EQ(world.CountInstances(594), 3);
    Self still = Thrown(696, 300, 90, 0.0);
    Object594_Collision589(still, player);
    EXPECT_EQ(Show(player, 49), "int 3");
    EXPECT_EQ(Played(9), 1);
    EXPECT_EQ(world.CountInstances(594), 3);  // the still one gone
}

TEST_F(ThrownObject, ObstacleStopsAMovingObjectOnly) {
    Self block = Make("block", 39, 300, 100);
    Self t = Thrown(290, 100, 0, 6.0);
    SetReal(Var(t, vrt::kVarHSpeed), 6.0);
    Object594_Collision59(t, block);
    EXPECT_EQ(Num(t, vrt::kVarSpeed), 0);
    EXPECT_EQ(X(t), 284);  // one motion step back (6 pixels), then up to contact, which it already is
    EXPECT_EQ(Played(15), 1);
    // Lying still against it: nothing, no second sound.
    Object594_Collision59(t, block);
    EXPECT_EQ(Played(15), 1);
    EXPECT_EQ(X(t), 284);
}

TEST_F(ThrownObject, PanesShatterOnlyTheOneHit) {
    struct Case {
        int pane;
        double hspeed, vspeed;
        const char* side;
        double base;  // shards' mean direction
        int remains;
        long endSound;  // sound 11 after 22 and 23 for a pane hit from above or below
    };
    const std::vector<Case> cases = {
        {55, 5.0, 0.0, "int 1", 90, 56, 1},   // vspeed 0: shards upwards
        {55, 0.0, 3.0, "int -1", 270, 56, 1},  // moving down: shards downwards (-90)
        {57, 0.0, 5.0, "int 1", 180, 58, 0},   // hspeed 0: shards to the left
        {57, 4.0, 0.0, "int -1", 0, 58, 0},    // moving right: to the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pane) + " " + c.side);
        Self pane = Make("p" + std::to_string(++made), c.pane, 300, 300);
        Self spare = Make("q" + std::to_string(made), c.pane, 600, 600);
        Self t = Thrown(296, 300, 45, 5.0);
        SetReal(Var(t, vrt::kVarHSpeed), c.hspeed);
        SetReal(Var(t, vrt::kVarVSpeed), c.vspeed);
        const double speed = Num(t, vrt::kVarSpeed), direction = Num(t, vrt::kVarDirection);
        const long s22 = Played(22), s23 = Played(23), s11 = Played(11);
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        Object594_Collision59(t, pane);
        EXPECT_EQ(Show(pane, 93), c.side);
        std::vector<Self> shards = Of(54);
        ASSERT_EQ(shards.size(), 24u);
        const bool along = c.pane == 55;
        EXPECT_DOUBLE_EQ(along ? X(shards.back()) : Y(shards.back()), 300 + 34.5);
        for (Self s : shards) EXPECT_DOUBLE_EQ(Num(s, vrt::kVarDirection), c.base);  // base - 8 + 16 x 0.5
        EXPECT_EQ(Played(22) - s22, 1);
        EXPECT_EQ(Played(23) - s23, 1);
        EXPECT_EQ(Played(11) - s11, c.endSound);
        EXPECT_EQ(Num(t, vrt::kVarSpeed), speed);  // it flies on
        EXPECT_EQ(Num(t, vrt::kVarDirection), direction);
        EXPECT_EQ(world.CountInstances(c.pane), 1);
        EXPECT_EQ(Of(c.pane)[0], spare);
        EXPECT_EQ(world.CountInstances(c.remains), 1);
        for (int o : {54, 56, 58, 594, c.pane})
            for (Self s : Of(o)) Destroy(s);
        world.CountInstances(54);
    }
}

TEST_F(ThrownObject, StrikeOnACreature) {
    Self creature = Make("creature", 593, 400, 300);
    SetInt(Var(creature, 47), 270);  // its own hit direction is replaced first
    Self t = Thrown(390, 300, 0, 8.0);
    ScriptedRandom draws(std::vector<double>(60, 0.5));
    Object594_Collision593(t, creature);
    EXPECT_EQ(Show(creature, 47), "real 0");
    EXPECT_EQ(world.ShowGlobal(43), "real 0");
    EXPECT_EQ(world.CountInstances(593), 0);
    EXPECT_EQ(world.CountInstances(594), 0);
    ASSERT_EQ(world.CountInstances(12), 1);
    Self remains = Of(12)[0];
    EXPECT_EQ(Show(remains, vrt::kVarSpriteIndex), "sprite 1038");
    EXPECT_EQ(Num(remains, vrt::kVarImageIndex), 2);
    EXPECT_EQ(Num(remains, vrt::kVarSpeed), 1.5);
    EXPECT_EQ(Num(remains, vrt::kVarDirection), 0);
    std::vector<Self> splashes = Of(15);
    ASSERT_EQ(splashes.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        Self s = splashes[k];
        // P(8) with no jitter at draws of 0.5 is the ahead point itself: direction 0.
        EXPECT_DOUBLE_EQ(X(s), 408);
        EXPECT_DOUBLE_EQ(Num(s, vrt::kVarImageXScale), 0.9);
        EXPECT_DOUBLE_EQ(Num(s, vrt::kVarImageYScale), 0.9);
        EXPECT_EQ(Num(s, vrt::kVarDirection), 0);
        EXPECT_DOUBLE_EQ(Num(s, vrt::kVarSpeed), k < 2 ? 4.0 : 3.5);
    }
    EXPECT_EQ(Show(splashes[0], vrt::kVarSpriteIndex), "sprite 90");
    std::vector<Self> puffs = Of(13);
    ASSERT_EQ(puffs.size(), 2u);
    EXPECT_DOUBLE_EQ(std::fmod(Num(puffs[0], vrt::kVarDirection) + 360, 360), 195);  // back from the impact: -170 + 5
    EXPECT_EQ(Num(puffs[0], vrt::kVarSpeed), 1);
    EXPECT_DOUBLE_EQ(X(puffs[1]), 416);
    EXPECT_DOUBLE_EQ(Num(puffs[1], vrt::kVarFriction), 0.15);
    EXPECT_DOUBLE_EQ(Num(puffs[1], vrt::kVarSpeed), 2.5);
    EXPECT_EQ(Played(7) + Played(8), 1);
    EXPECT_EQ(Played(7), 1);  // a draw of 0.5 picks the second of (8, 7)
}

TEST_F(ThrownObject, CreaturesWander) {
    struct Case {
        int object;
        double walkDraw;
    };
    for (const Case& c : std::vector<Case>{{592, 0.25}, {593, 0.75}, {595, 0.75}}) {
        SCOPED_TRACE(c.object);
        ScriptedRandom draws({0.5, c.walkDraw, 0.5, 0.75, 0.99});
        Self w = Make("w" + std::to_string(c.object), c.object, 100, 100);
        EXPECT_EQ(Show(w, 30), "real 180");
        EXPECT_EQ(Num(w, vrt::kVarDirection), 180);
        const int walking = c.walkDraw < 0.5 ? 0 : 1;
        EXPECT_EQ(Num(w, vrt::kVarSpeed), walking);
        EXPECT_DOUBLE_EQ(Num(w, vrt::kVarImageSpeed), walking * 0.1);
        EXPECT_EQ(Alarm0(w), "int 90");
        EXPECT_EQ(Show(w, 88), "int 1");
        EXPECT_EQ(Show(w, 97), "int 7");
        EXPECT_EQ(Show(w, 51), "int 0");
        EXPECT_EQ(Show(w, 77), "int 0");
        EXPECT_EQ(Show(w, 107), c.object == 595 ? "int 0" : "undefined");
    }
}

TEST_F(ThrownObject, WanderAlarm) {
    Self w = Make("w", 592, 100, 100);
    // Standing from a walk: frame 0 again.
    SetReal(Var(w, vrt::kVarImageIndex), 2.5);
    {
        ScriptedRandom draws({0.0, 0.25, 0.25});
        Object592_Alarm0(w, nullptr);
    }
    EXPECT_EQ(Alarm0(w), "int 60");
    EXPECT_EQ(Num(w, vrt::kVarDirection), 90);
    EXPECT_EQ(Num(w, vrt::kVarSpeed), 0);
    EXPECT_EQ(Num(w, vrt::kVarImageIndex), 0);
    // Starting to walk keeps the frame.
    SetReal(Var(w, vrt::kVarImageIndex), 1.5);
    {
        ScriptedRandom draws({0.5, 0.5, 0.5});
        Object592_Alarm0(w, nullptr);
    }
    EXPECT_EQ(Num(w, vrt::kVarSpeed), 1);
    EXPECT_DOUBLE_EQ(Num(w, vrt::kVarImageSpeed), 0.1);
    EXPECT_EQ(Num(w, vrt::kVarImageIndex), 1.5);
    // Held by variable 51: nothing changes, the alarm not even re-armed.
    SetInt(Var(w, 51), 1);
    const std::string alarm = Alarm0(w);
    ScriptedRandom draws({0.9, 0.9, 0.9});
    Object592_Alarm0(w, nullptr);
    EXPECT_EQ(draws.Taken(), 0);
    EXPECT_EQ(Alarm0(w), alarm);
    EXPECT_EQ(Num(w, vrt::kVarSpeed), 1);
}

}  // namespace
}  // namespace vgame_test
