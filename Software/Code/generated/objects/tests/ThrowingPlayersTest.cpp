// The throwing player figures 589, 656 and 694: creation, the hit by a
// hostile shot, the swing, throw and mask pick-up, the target lock, room
// start and end, animation end, the keys, alarm 2 and 694's mouse buttons.
#include "ObjectsZeroWorld.h"

#include <cmath>

namespace vgame::handlers {
void Object589_Create(Self self, Self other);
void Object589_Collision25(Self self, Self other);
void Object589_Mouse50(Self self, Self other);
void Object589_Mouse51(Self self, Self other);
void Object589_Mouse55(Self self, Self other);
void Object589_RoomStart(Self self, Self other);
void Object589_RoomEnd(Self self, Self other);
void Object589_AnimationEnd(Self self, Self other);
void Object656_Create(Self self, Self other);
void Object656_Mouse51(Self self, Self other);
void Object656_RoomStart(Self self, Self other);
void Object694_Create(Self self, Self other);
void Object694_Alarm2(Self self, Self other);
void Object694_Collision25(Self self, Self other);
void Object694_Mouse50(Self self, Self other);
void Object694_Mouse51(Self self, Self other);
void Object694_Mouse55(Self self, Self other);
void Object694_Mouse57(Self self, Self other);
void Object694_RoomStart(Self self, Self other);
void Object694_KeyPress75(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class ThrowingPlayers : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        ASSERT_TRUE(world.SetGlobal(20, "-1234"));
    }
    Self Figure(int object, double x = 200, double y = 200) {
        return Make("f" + std::to_string(++made), object, x, y, 366);
    }
    Self Shot(double x, double y, double direction, double speed = 6.0) {
        Self s = Make("s" + std::to_string(++made), 25, x, y);
        SetReal(Var(s, vrt::kVarDirection), direction);
        SetReal(Var(s, vrt::kVarSpeed), speed);
        return s;
    }
    void Clear(std::initializer_list<int> objects) {
        for (int o : objects) world.CountInstances(o);
    }
    std::string G(int slot) { return world.ShowGlobal(slot); }
    // A stub record of `script` since the stub trace was last cleared.
    static bool Recorded(const std::string& script) {
        return std::any_of(StubTrace().begin(), StubTrace().end(),
                           [&](const std::string& l) { return l.rfind(script + " self=", 0) == 0; });
    }
    int made = 0;
};

// ------------------------------------------------------------ creation

TEST_F(ThrowingPlayers, CreationStartsTheFamilysState) {
    ASSERT_TRUE(world.SetGlobal(20, "77"));
    Self a = Figure(589);
    SetInt(Var(a, 153), 5);
    SetInt(Var(a, 13), 0);
    Object589_Create(a, nullptr);  // global 19 = 0: the common reset is left alone
    EXPECT_EQ(Show(a, 153), "int 5");
    EXPECT_EQ(Show(a, 13), "int 20");
    EXPECT_EQ(Show(a, 49), "int 3");
    EXPECT_EQ(Show(a, 88), "int 1");
    EXPECT_EQ(Show(a, 84), "int 1");
    EXPECT_EQ(Show(a, 233), "int 0");
    EXPECT_EQ(Show(a, 250), "int 0");
    EXPECT_EQ(G(20), "int -1234");
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    Object589_Create(a, nullptr);
    EXPECT_EQ(Show(a, 153), "int 0");
    EXPECT_EQ(Show(a, 357), "int 0");

    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Self b = Figure(656);
    SetInt(Var(b, 43), 90);
    Object656_Create(b, nullptr);
    EXPECT_EQ(Show(b, 43), "int 0");  // no room angle for 656
    EXPECT_EQ(Show(b, 85), "int 1");
    EXPECT_EQ(Show(b, 290), "int 1");
    EXPECT_EQ(Show(b, 49), "int 3");

    Self c = Figure(694);
    SetInt(Var(c, 193), 9);
    ASSERT_TRUE(world.SetGlobal(20, "77"));
    Object694_Create(c, nullptr);
    EXPECT_EQ(Show(c, 49), "int 0");
    EXPECT_EQ(Show(c, 193), "int 0");
    EXPECT_EQ(Show(c, 149), "int -1");
    EXPECT_EQ(Show(c, 226), "sprite 366");
    EXPECT_EQ(G(635), "int 0");
    EXPECT_EQ(G(20), "int -1234");
    const std::string spare = Show(c, 88);
    EXPECT_TRUE(spare == "int 0" || spare == "int 1") << spare;
}

TEST_F(ThrowingPlayers, NoEnemyFlagAndBlockedStart) {
    ASSERT_TRUE(world.SetGlobal(612, "40.5"));
    ASSERT_TRUE(world.SetGlobal(613, "60"));
    Self wall = Make("wall", 9, 300, 300);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    using Create = void (*)(Self, Self);
    const std::vector<std::pair<int, Create>> objects = {{589, Object589_Create}, {656, Object656_Create}, {694, Object694_Create}};
    for (const auto& [object, create] : objects) {
        SCOPED_TRACE(object);
        Self free = Figure(object, 600, 600);
        SetInt(Var(free, 207), 4);  // a value already held is kept
        create(free, nullptr);
        EXPECT_EQ(Show(free, 207), "int 4");
        EXPECT_EQ(X(free), 600);
        Self blocked = Figure(object, 304, 300);
        create(blocked, nullptr);
        EXPECT_EQ(Show(blocked, 207), "int 0");
        EXPECT_EQ(Show(blocked, vrt::kVarX), "real 40.5");
        EXPECT_EQ(Y(blocked), 60);
    }
    // The fallback is not tested again: on the wall itself the figure stays there.
    ASSERT_TRUE(world.SetGlobal(612, "302.0"));
    ASSERT_TRUE(world.SetGlobal(613, "300.0"));
    Self again = Figure(589, 304, 300);
    Object589_Create(again, nullptr);
    EXPECT_EQ(X(again), 302);
    EXPECT_EQ(Y(again), 300);
}

TEST_F(ThrowingPlayers, Figure694InRoom131AndReplacedUnderGlobal175) {
    ASSERT_TRUE(world.EnterRoom(131));
    Self a = Figure(694);
    Object694_Create(a, nullptr);
    EXPECT_EQ(G(58), "int 3");
    EXPECT_EQ(G(72), "int 1");
    EXPECT_EQ(G(69), "int 1");
    EXPECT_EQ(Show(a, 58), "int 3");
    EXPECT_EQ(Show(a, 72), "int 1");

    ASSERT_TRUE(world.SetGlobal(175, "1"));
    const int before = world.CountInstances(43);
    Self b = Figure(694, 320, 240);  // its create runs as it is made
    EXPECT_EQ(Show(b, 193), "int 0");  // the rest ran on the instance being destroyed
    EXPECT_EQ(Show(b, 149), "int -1");
    EXPECT_EQ(world.CountInstances(43), before + 1);
    std::vector<Self> stationary = Of(43);
    EXPECT_EQ(X(stationary.back()), 320);
    EXPECT_EQ(world.CountInstances(694), 1);  // only the first
}

// ------------------------------------------------- hit by a hostile shot

TEST_F(ThrowingPlayers, VoidHitInsideAWall) {
    using Hit = void (*)(Self, Self);
    for (Hit hit : {Hit{Object589_Collision25}, Hit{Object694_Collision25}}) {
        SetInt(Global(70), 0);
        Self p = Figure(hit == Object589_Collision25 ? 589 : 694, 100, 100);
        SetInt(Var(p, 88), 1);
        Self wall = Make("w" + std::to_string(++made), 9, 300, 300);
        SetInt(Var(wall, vrt::kVarSolid), 1);
        Self shot = Shot(290, 300, 0, 6.0);  // pushed back to x 284, clear of the wall and of any figure
        hit(p, shot);
        EXPECT_EQ(G(70), "int 10");
        EXPECT_EQ(Show(p, 88), "int 1");
        EXPECT_EQ(Show(p, 68), "undefined");
        EXPECT_EQ(Show(p, vrt::kVarImageXScale), "real 1");
        EXPECT_EQ(X(shot), 284);
        EXPECT_EQ(world.CountInstances(13) + world.CountInstances(15), 0);
        Destroy(shot);
        Destroy(wall);
        Destroy(p);
        world.CountInstances(589);
    }
}

// The push is the runtime's move out of solids with a reach of twice the
// shot's speed: with no free spot within it the shot ends where the last
// step left it; a reach below 0 is 1,000 steps, so a shot of negative speed
// leaves the row of walls (boxes 252 to 316) at the first free place, 236.
TEST_F(ThrowingPlayers, ShotWithNoFreeSpotWithinReachEndsWhereTheMoveLeavesIt) {
    Self p = Figure(589, 100, 100);
    for (int k = 0; k < 4; ++k) SetInt(Var(Make("w" + std::to_string(k), 9, 300 - 16 * k, 300), vrt::kVarSolid), 1);
    // Twice its speed (4 pixels) back inside the row of walls: no free spot.
    Self stuck = Shot(306, 300, 0, 2.0);
    Object589_Collision25(p, stuck);
    EXPECT_EQ(X(stuck), 302);
    Self backwards = Shot(290, 300, 0, -3.0);
    Object589_Collision25(p, backwards);
    EXPECT_EQ(X(backwards), 236);
    // A shot at speed 0 is not moved: a reach of 0 is no step.
    Self still = Shot(290, 300, 0, 0.0);
    Object589_Collision25(p, still);
    EXPECT_EQ(X(still), 290);
    EXPECT_EQ(Show(p, 88), "int 1");  // all void: no hit counted
}

TEST_F(ThrowingPlayers, HitCountsSpraysAndDeath) {
    struct Case {
        const char* name;
        int object;
        int shots;      // touching the figure; 0: the colliding shot is away
        int spare;      // variable 88 before
        int sprite;     // the figure's sprite
        double draw;    // every draw
        bool dies;
        int sprays15, pieces13;
        const char* body;
        int piece;      // object thrown off, 0 for none
    };
    const std::vector<Case> cases = {
        {"no shot swept: one second-spray piece, a low draw lives", 589, 0, 1, 366, 0.25, false, 1, 0, "", 0},
        {"one shot, the last spare hit gone", 589, 1, 0, 1021, 0.25, true, 2 + 2, 1 + 1, "sprite 1023", 591},
        {"one shot, a spare hit, a high draw", 589, 1, 1, 366, 0.75, true, 2 + 2, 1 + 1, "sprite 1023", 0},
        {"two projectiles always kill", 589, 2, 5, 1021, 0.25, true, 4 + 2, 2 + 2, "sprite 1024", 591},
        {"two projectiles kill 694", 694, 2, 5, 366, 0.25, true, 4 + 2, 2 + 2, "sprite 49", 211},
        {"694's one-shot body and piece", 694, 1, 0, 366, 0.25, true, 2 + 2, 1 + 1, "sprite 124", 211},
        {"694 lives on a low draw", 694, 1, 1, 366, 0.25, false, 2 + 2, 1 + 1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self p = Make("p" + std::to_string(++made), c.object, 100, 100, c.sprite);
        SetInt(Var(p, 88), c.spare);
        SetReal(Var(p, vrt::kVarImageXScale), -1.0);
        Self colliding = Shot(c.shots == 0 ? 600 : 104, 100, 30);
        for (int i = 1; i < c.shots; ++i) Shot(96, 96 + i, 90);
        ScriptedRandom draws(std::vector<double>(400, c.draw));
        if (c.object == 589) Object589_Collision25(p, colliding);
        else Object694_Collision25(p, colliding);
        EXPECT_EQ(Show(p, 68), "int " + std::to_string(c.shots));
        EXPECT_EQ(Show(p, 88), "int " + std::to_string(c.spare - 1));
        EXPECT_EQ(Show(p, 47), "real 30");
        EXPECT_EQ(Show(p, vrt::kVarImageXScale), "real 1");  // scale 1 (the runtime keeps scales real), whatever it was
        EXPECT_EQ(Show(p, vrt::kVarImageYScale), "real 1");
        EXPECT_EQ(X(p), 100);
        EXPECT_EQ(world.CountInstances(15), c.sprays15);
        EXPECT_EQ(world.CountInstances(13), c.pieces13);
        EXPECT_EQ(world.CountInstances(25), c.shots == 0 ? 1 : 0);
        EXPECT_EQ(world.CountInstances(26), c.dies ? 1 : 0);
        EXPECT_EQ(world.CountInstances(591), c.piece == 591 ? 1 : 0);
        EXPECT_EQ(world.CountInstances(211), c.piece == 211 ? 1 : 0);
        EXPECT_EQ(world.CountInstances(c.object), c.dies ? 0 : 1);
        if (c.dies) {
            Self body = Of(26)[0];
            EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), c.body);
            EXPECT_EQ(Var(body, vrt::kVarImageIndex).ToReal(), std::floor(c.draw * 4) + 1);
            EXPECT_DOUBLE_EQ(Var(body, vrt::kVarSpeed).ToReal(), 1.5 + c.draw + c.shots * 0.15);
            EXPECT_EQ(Show(body, vrt::kVarImageAngle), "real 30");
        }
        if (c.piece != 0) {
            Self piece = c.piece == 591 ? Of(591)[0] : Of(211)[0];
            EXPECT_DOUBLE_EQ(Var(piece, vrt::kVarDirection).ToReal(), 30 - 40 + 80 * c.draw);
            EXPECT_DOUBLE_EQ(Var(piece, vrt::kVarSpeed).ToReal(), 1.5 + c.draw);
        }
        for (int o : {589, 694, 13, 15, 25, 26, 211, 591})
            for (Self s : Of(o)) Destroy(s);
        world.CountInstances(589);
    }
}

TEST_F(ThrowingPlayers, Figure656IgnoresHostileShots) {
    Self p = Make("child", 656, 100, 100);
    SetInt(Var(p, 88), 0);
    Shot(104, 100, 30);
    SetInt(Global(70), 0);
    EXPECT_TRUE(world.FireEvent("child", 4, 25));  // found: the empty handler
    EXPECT_EQ(Show(p, 88), "int 0");
    EXPECT_EQ(G(70), "int 0");
    EXPECT_EQ(world.CountInstances(656), 1);
    EXPECT_EQ(world.CountInstances(25), 1);
}

// ------------------------------------------------- swing, throw, masks

TEST_F(ThrowingPlayers, SwingByCooldownAndPad) {
    struct Case {
        const char* name;
        int cooldown, pad;
        double draw;
        bool swings;
        int sound;
    };
    const std::vector<Case> cases = {
        {"cooldown run out, first sound", 0, 0, 0.25, true, 3},
        {"cooldown below zero, second sound", -4, 0, 0.75, true, 4},
        {"cooldown still running", 1, 0, 0.25, false, 0},
        {"pad in use", 0, 1, 0.25, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self p = Figure(589);
        SetInt(Var(p, 13), c.cooldown);
        SetInt(Var(p, vrt::kVarImageIndex), 3);
        SetInt(Global(19), c.pad);
        const long three = Played(3), four = Played(4);
        ScriptedRandom draws({c.draw});
        Object589_Mouse50(p, nullptr);
        EXPECT_EQ(Show(p, vrt::kVarSpriteIndex), c.swings ? "sprite 375" : "sprite 366");
        EXPECT_EQ(Var(p, vrt::kVarImageIndex).ToReal(), c.swings ? 0 : 3);
        EXPECT_EQ(Show(p, 13), "int " + std::to_string(c.swings ? 15 : c.cooldown));
        if (c.swings) {
            EXPECT_EQ(Show(p, vrt::kVarImageSpeed), "real 0.5");
        }
        EXPECT_EQ(Played(3) - three, c.sound == 3 ? 1 : 0);
        EXPECT_EQ(Played(4) - four, c.sound == 4 ? 1 : 0);
    }
}

TEST_F(ThrowingPlayers, ThrowWithoutMaskInFront) {
    Self p = Figure(589, 200, 200);
    SetInt(Var(p, 13), 0);
    SetInt(Var(p, 49), 2);
    SetReal(Var(p, 43), 45.0);
    Object589_Mouse51(p, nullptr);
    EXPECT_EQ(Show(p, 49), "int 1");
    EXPECT_EQ(Show(p, 13), "int 30");
    EXPECT_EQ(Show(p, vrt::kVarSpriteIndex), "sprite 372");
    EXPECT_EQ(Show(p, vrt::kVarImageSpeed), "real 0.5");
    EXPECT_EQ(G(43), "real 45");
    ASSERT_EQ(world.CountInstances(594), 1);
    Self thrown = Of(594)[0];
    EXPECT_EQ(X(thrown), 200);
    EXPECT_EQ(Y(thrown), 200);
    EXPECT_EQ(Show(thrown, vrt::kVarDirection), "real 45");
    EXPECT_EQ(Show(thrown, vrt::kVarImageAngle), "real 45");
    EXPECT_EQ(Var(thrown, vrt::kVarSpeed).ToReal(), 12);
    EXPECT_EQ(Played(14), 1);
    // No ammunition: neither a throw nor a pick-up, even with a mask in front.
    SetInt(Var(p, 13), 0);
    SetInt(Var(p, 49), 0);
    SetInt(Var(p, 43), 0);
    Make("mask", 813, 210, 200);
    Object589_Mouse51(p, nullptr);
    EXPECT_EQ(world.CountInstances(594), 1);
    EXPECT_EQ(world.CountInstances(813), 1);
}

TEST_F(ThrowingPlayers, EveryMaskCollectedWhenOneLiesInFront) {
    ASSERT_TRUE(world.SetGlobal(587, "4"));
    Self p = Figure(589, 200, 200);
    SetInt(Var(p, 13), 0);
    SetInt(Var(p, 43), 0);
    Self ahead = Make("ahead", 813, 210, 200);
    SetInt(Var(ahead, vrt::kVarImageIndex), 3);
    Self far = Make("far", 813, 900, 600);
    SetReal(Var(far, vrt::kVarImageIndex), 7.5);  // a frame between two marks the one below
    Object589_Mouse51(p, nullptr);
    EXPECT_EQ(world.CountInstances(813), 0);
    EXPECT_EQ(world.CountInstances(594), 0);  // no throw, ammunition and cooldown kept
    EXPECT_EQ(Show(p, 49), "int 3");
    EXPECT_EQ(G(587), "int 6");
    EXPECT_EQ(world.ShowGlobalElement(147, 3), "int 1");
    EXPECT_EQ(world.ShowGlobalElement(147, 7), "int 1");
    EXPECT_EQ(world.ShowGlobalElement(607, 4), "real 3");  // copies of their frames (the runtime keeps frames real)
    EXPECT_EQ(world.ShowGlobalElement(607, 5), "real 7.5");
    EXPECT_EQ(Played(58), 2);
    std::string name, error;
    ASSERT_TRUE(world.CallScript("none", "GetMaskName", {"3"}, name, error)) << error;
    std::vector<Self> texts = Of(802);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Show(texts[0], 83), "string \"\"" + name.substr(8, name.size() - 9) + "\"\"");
    EXPECT_EQ(X(texts[1]), 900);
}

TEST_F(ThrowingPlayers, Figure656PicksUpButNeverThrows) {
    Self p = Figure(656, 200, 200);
    SetInt(Var(p, 13), 9);  // cooldown and ammunition are not its concern
    SetInt(Var(p, 49), 0);
    SetInt(Var(p, 43), 0);
    Object656_Mouse51(p, nullptr);
    EXPECT_EQ(world.CountInstances(594), 0);
    EXPECT_EQ(Show(p, vrt::kVarSpriteIndex), "sprite 366");
    Make("mask", 813, 210, 200);
    SetInt(Global(19), 1);
    Object656_Mouse51(p, nullptr);
    EXPECT_EQ(world.CountInstances(813), 1);
    SetInt(Global(19), 0);
    Object656_Mouse51(p, nullptr);
    EXPECT_EQ(world.CountInstances(813), 0);
}

// ------------------------------------------------------------ the lock

TEST_F(ThrowingPlayers, LockTargetsByFigure) {
    ASSERT_TRUE(world.SetGlobal(118, "400.0"));
    ASSERT_TRUE(world.SetGlobal(113, "300.0"));
    Self a = Figure(589, 100, 100);
    Self c = Figure(694, 100, 500);
    Self enemy = Make("enemy", 658, 410, 300);
    // Object 658 is no target of 589, and 589 ignores the press in pad play.
    Object589_Mouse55(a, nullptr);
    EXPECT_EQ(G(20), "int -1234");
    EXPECT_EQ(Played(71), 0);
    SetInt(Global(19), 1);
    Object694_Mouse55(c, nullptr);  // 694 does not test global 19
    EXPECT_EQ(Global(20).ToReal(), static_cast<double>(enemy->GetId()));
    EXPECT_EQ(Played(71), 1);
    EXPECT_EQ(X(c), 100);
    EXPECT_EQ(Y(c), 500);
    EXPECT_EQ(Var(c, vrt::kVarImageXScale).ToReal(), 1);
    Object589_Mouse55(a, nullptr);  // pad play: the live lock stays
    EXPECT_EQ(Global(20).ToReal(), static_cast<double>(enemy->GetId()));
    SetInt(Global(19), 0);
    // A live lock is released with sound 72 and no search.
    Object589_Mouse55(a, nullptr);
    EXPECT_EQ(G(20), "int -1234");
    EXPECT_EQ(Played(72), 1);
    // Two qualifying actors: the later one in the list.
    Make("first", 6, 404, 300);
    Self later = Make("later", 6, 396, 304);
    Object589_Mouse55(a, nullptr);
    EXPECT_EQ(Global(20).ToReal(), static_cast<double>(later->GetId()));
}

// The lock holds an id: a locked target destroyed and flushed is no target
// and is never read again (run under the address sanitizer too).
TEST_F(ThrowingPlayers, LockOnAFlushedTargetSearchesAgain) {
    ASSERT_TRUE(world.SetGlobal(118, "400.0"));
    ASSERT_TRUE(world.SetGlobal(113, "300.0"));
    Self p = Figure(694, 100, 100);
    Self target = Make("target", 6, 410, 300);
    Object694_Mouse55(p, nullptr);
    ASSERT_EQ(Global(20).ToReal(), static_cast<double>(target->GetId()));
    Destroy(target);
    EXPECT_EQ(world.CountInstances(6), 0);  // flushed
    world.Frames(1);
    Self next = Make("next", 6, 404, 296);
    Object694_Mouse55(p, nullptr);
    EXPECT_EQ(Played(72), 0);
    EXPECT_EQ(Global(20).ToReal(), static_cast<double>(next->GetId()));
    Destroy(next);
    world.CountInstances(6);
    Object694_Mouse55(p, nullptr);  // nothing under the aim point: the gone id stays, no sound
    EXPECT_EQ(Played(71), 2);
    EXPECT_EQ(Played(72), 0);
}

// ------------------------------------------------- room start and end

TEST_F(ThrowingPlayers, RoomStartMakesTheLevelObjectsAndPlacesTheView) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    auto view = [&](ValueHandle& array) {
        Tmp e = View0(array);
        return e->ToReal();
    };
    {
        Tmp w = View0(g.view_wview);
        SetInt(w, 400);
        Tmp h = View0(g.view_hview);
        SetInt(h, 300);
    }
    ASSERT_TRUE(world.SetGlobal(622, "1"));
    Self a = Figure(589, 640, 360);
    Object589_RoomStart(a, nullptr);
    EXPECT_EQ(Show(a, 207), "int 1");
    EXPECT_EQ(world.CountInstances(1) + world.CountInstances(23) + world.CountInstances(5), 0);

    ASSERT_TRUE(world.SetGlobal(622, "0"));
    Make("actor", 6, 900, 600);
    Object589_RoomStart(a, nullptr);  // at the room centre
    EXPECT_EQ(Show(a, 207), "int 0");
    EXPECT_EQ(world.CountInstances(1), 1);
    EXPECT_EQ(world.CountInstances(23), 1);
    EXPECT_EQ(world.CountInstances(5), 1);
    EXPECT_EQ(X(Of(23)[0]), 640);
    EXPECT_DOUBLE_EQ(view(g.view_xview), 640 - 200);
    EXPECT_DOUBLE_EQ(view(g.view_yview), 360 - 150);
    EXPECT_DOUBLE_EQ(view(g.view_angle), 0);
    EXPECT_DOUBLE_EQ(Var(Of(1)[0], 286).ToReal(), 440);

    Self b = Figure(656, 800, 360);  // 160 right of the centre
    Object656_RoomStart(b, nullptr);
    EXPECT_EQ(world.CountInstances(1), 1);  // made once
    EXPECT_NEAR(view(g.view_xview) + 200, 800 - 32, 1e-9);
    EXPECT_NEAR(view(g.view_angle), 0, 1e-9);

    SetInt(Var(b, vrt::kVarPersistent), 1);
    SetReal(Var(b, 205), 12.0);
    SetReal(Var(b, 206), 34.0);
    Object656_RoomStart(b, nullptr);
    EXPECT_DOUBLE_EQ(view(g.view_xview), 12);
    EXPECT_DOUBLE_EQ(view(g.view_yview), 34);
    EXPECT_EQ(Alarm0(b), "int 36");
    EXPECT_DOUBLE_EQ(Var(Of(1)[0], 287).ToReal(), 34);
}

TEST_F(ThrowingPlayers, RoomsWithTheirOwnRules) {
    struct Case {
        int room;
        int object;
        bool enemy;
        const char* flag207;
        int made23;
    };
    const std::vector<Case> cases = {
        {145, 589, false, "int 1", 0}, {145, 694, false, "int 1", 1},
        {131, 694, true, "int 1", 1},  {131, 589, true, "int 0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " in room " + std::to_string(c.room));
        ASSERT_TRUE(world.EnterRoom(c.room));
        for (int o : {1, 5, 6, 23})
            for (Self s : Of(o)) Destroy(s);
        world.CountInstances(1);
        if (c.enemy) Make("e" + std::to_string(++made), 6, 900, 600);
        Self p = Figure(c.object, 100, 100);
        if (c.object == 589) Object589_RoomStart(p, nullptr);
        else Object694_RoomStart(p, nullptr);
        EXPECT_EQ(Show(p, 207), c.flag207);
        EXPECT_EQ(world.CountInstances(23), c.made23);
    }
}

TEST_F(ThrowingPlayers, RoomEndTransfer) {
    Self p = Figure(589, 100, 100);
    SetReal(Var(p, 205), 10.0);
    SetReal(Var(p, 206), 20.0);
    SetInt(Var(p, 137), 30);
    SetInt(Var(p, 138), -40);
    SetInt(Var(p, vrt::kVarPersistent), 1);
    SetInt(Var(p, 143), 0);
    Object589_RoomEnd(p, nullptr);  // no transfer pending
    EXPECT_EQ(X(p), 100);
    SetInt(Var(p, 143), 1);
    Object589_RoomEnd(p, nullptr);
    Object589_RoomEnd(p, nullptr);  // the flag is cleared: once only
    EXPECT_EQ(X(p), 130);
    EXPECT_EQ(Y(p), 60);
    EXPECT_EQ(Var(p, 205).ToReal(), 40);
    EXPECT_EQ(Var(p, 206).ToReal(), -20);
    EXPECT_EQ(Show(p, 143), "int 0");
}

TEST_F(ThrowingPlayers, AnimationEndClosesSwingAndThrow) {
    const std::vector<std::pair<int, std::string>> cases = {{375, "sprite 366"}, {372, "sprite 366"}, {1021, "sprite 1021"}};
    for (const auto& [sprite, after] : cases) {
        SCOPED_TRACE(sprite);
        Self p = Make("a" + std::to_string(++made), 589, 100, 100, sprite);
        SetReal(Var(p, vrt::kVarImageSpeed), 0.5);
        Object589_AnimationEnd(p, nullptr);
        EXPECT_EQ(Show(p, vrt::kVarSpriteIndex), after);
        EXPECT_EQ(Var(p, vrt::kVarImageSpeed).ToReal(), sprite == 1021 ? 0.5 : 0);
    }
}

// ---------------------------------------------------- keys and alarm 2

TEST_F(ThrowingPlayers, ShiftAndControlFlipTheToggle) {
    for (int object : {589, 656, 694}) {
        SCOPED_TRACE(object);
        const std::string name = "k" + std::to_string(object);
        Self p = Make(name, object, 100, 100);
        SetInt(Var(p, 233), 0);
        ASSERT_TRUE(world.FireEvent(name, 9, 16));
        EXPECT_EQ(Show(p, 233), "int 1");
        ASSERT_TRUE(world.FireEvent(name, 9, 17));
        EXPECT_EQ(Show(p, 233), "int 0");
    }
}

TEST_F(ThrowingPlayers, SpaceByFigureAndPad) {
    SetInt(Global(19), 1);
    for (int object : {589, 656, 694}) SetInt(Var(Make("sp" + std::to_string(object), object, 100, 100), 13), 0);
    StubTrace().clear();
    // Both space-key actions mark global 640; only 694's own clears global
    // 619, and it runs while the pad is in use.
    SetInt(Global(640), 0);
    SetInt(Global(619), 5);
    for (int object : {589, 656}) ASSERT_TRUE(world.FireEvent("sp" + std::to_string(object), 9, 32));
    EXPECT_EQ(world.ShowGlobal(640), "int 0");
    ASSERT_TRUE(world.FireEvent("sp694", 9, 32));
    EXPECT_EQ(world.ShowGlobal(640), "int 1");
    EXPECT_EQ(world.ShowGlobal(619), "int 0");
    SetInt(Global(640), 0);
    SetInt(Global(19), 0);
    ASSERT_TRUE(world.FireEvent("sp656", 9, 32));  // 589's handler
    EXPECT_EQ(world.ShowGlobal(640), "int 1");
}

TEST_F(ThrowingPlayers, KeyCWithShiftHeldClearsTheActors) {
    Self p = Make("player", 694, 100, 100);
    SetInt(Var(p, 233), 0);
    Make("a1", 6, 400, 400);
    Make("a2", 166, 500, 400);
    ASSERT_TRUE(world.FireEvent("player", 9, 67));
    EXPECT_EQ(world.CountInstances(6), 2);  // Shift not held
    world.KeyDown(16);
    ASSERT_TRUE(world.FireEvent("player", 9, 16));
    ASSERT_TRUE(world.FireEvent("player", 9, 67));
    world.KeyUp(16);
    EXPECT_EQ(world.CountInstances(6), 0);
    EXPECT_EQ(Show(p, 233), "int 1");  // the Shift press flipped the toggle
}

TEST_F(ThrowingPlayers, KeyKAndAlarm2) {
    Self p = Figure(694, 100, 100);
    SetReal(Var(p, vrt::kVarImageIndex), 2.5);
    SetReal(Var(p, vrt::kVarImageSpeed), 0.25);
    Object694_KeyPress75(p, nullptr);
    EXPECT_EQ(Show(p, vrt::kVarSpriteIndex), "sprite 1128");
    EXPECT_EQ(G(635), "int 1");
    EXPECT_EQ(Show(p, vrt::kVarImageIndex), "real 2.5");
    EXPECT_EQ(Show(p, vrt::kVarImageSpeed), "real 0.25");

    SetReal(Var(p, 43), 135.0);
    Self cover = Make("cover", 95, 104, 100);
    Object694_Alarm2(p, nullptr);
    EXPECT_EQ(world.CountInstances(694), 1);
    EXPECT_EQ(world.CountInstances(341), 0);
    Destroy(cover);
    world.CountInstances(95);
    Object694_Alarm2(p, nullptr);
    EXPECT_EQ(world.CountInstances(694), 0);
    ASSERT_EQ(world.CountInstances(341), 1);
    Self body = Of(341)[0];
    EXPECT_EQ(X(body), 100);
    EXPECT_EQ(Show(body, vrt::kVarImageAngle), "real 135");
}

// ------------------------------------------------- 694's mouse buttons

TEST_F(ThrowingPlayers, RightButtonHoldCounter) {
    struct Case {
        int held;
        int heldActions, releasedActions;
        int counterAfter;
    };
    // The figure holds an item and may act: each held action drops it (an
    // object-29 instance; the item is given back before every step), and a
    // released action that reaches its item part sets global 619 to 1.
    const std::vector<Case> cases = {{21, 1, 1, 0}, {5, 0, 0, 5}, {0, 0, 1, 0}, {42, 2, 1, 0}, {25, 1, 0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        Self p = Figure(694);
        SetInt(Var(p, 193), 0);
        SetInt(Var(p, 13), 0);
        int held = 0, released = 0;
        for (int k = 0; k < c.held; ++k) {
            Set(Var(p, vrt::kVarSpriteIndex), Sprite<22>());
            const int before = world.CountInstances(29);
            Object694_Mouse51(p, nullptr);
            if (world.CountInstances(29) > before) ++held;
        }
        SetInt(Global(619), 5);
        Object694_Mouse57(p, nullptr);
        if (EqInt(Global(619), 1)) ++released;
        EXPECT_EQ(held, c.heldActions);
        EXPECT_EQ(released, c.releasedActions);
        EXPECT_EQ(Show(p, 193), "int " + std::to_string(c.counterAfter));
        Destroy(p);
        Clear({694, 29});
    }
}

TEST_F(ThrowingPlayers, Room119SpotTurnsOverOnce) {
    ItemsKeepTheirFrame();
    ASSERT_TRUE(world.EnterRoom(119));
    ASSERT_TRUE(world.StubReturns("GetItemCodeForSprite", "6"));
    Self decoy = Make("decoy", 11, 480, 100);  // not at the spot's place
    Self spot = Make("spot", 11, 480, 256);
    Self other = Make("other", 11, 480, 256);
    Self p = Make("player", 694, 470, 256, 366);  // 16 pixels left of the spot it touches
    SetReal(Var(p, 43), 200.0);
    SetInt(Var(p, 49), 7);
    Self bare = Make("bare", 589, 900, 600, 1);
    ScriptedRandom draws(std::vector<double>(40, 0.5));  // the item's own create draws too
    StubTrace().clear();
    Object694_Mouse50(p, nullptr);
    EXPECT_EQ(Show(bare, 87), "int 1");
    EXPECT_EQ(world.CountInstances(694) + world.CountInstances(589), 0);  // every figure goes, the clicker too
    ASSERT_EQ(world.CountInstances(29), 1);  // one item, from the figure not showing sprite 1
    Self item = Of(29)[0];
    // Its frame is the item code of the owner's sprite: 366 stands for no item.
    EXPECT_EQ(Var(item, vrt::kVarImageIndex).ToReal(), -123);
    EXPECT_DOUBLE_EQ(Var(item, vrt::kVarDirection).ToReal(), 200 - 70 - 20);
    EXPECT_DOUBLE_EQ(Var(item, vrt::kVarSpeed).ToReal(), 1.0);
    EXPECT_EQ(Show(item, 49), "int 7");
    EXPECT_EQ(Show(spot, vrt::kVarSpriteIndex), "sprite 575");
    EXPECT_EQ(Var(spot, vrt::kVarImageIndex).ToReal(), 1);
    EXPECT_EQ(Show(spot, 13), "int 2");
    EXPECT_EQ(Show(other, vrt::kVarSpriteIndex), "sprite 1");  // only the first qualifying spot
    EXPECT_EQ(world.CountInstances(324), 1);
    EXPECT_EQ(world.CountInstances(323), 1);
    EXPECT_EQ(Show(Of(324)[0], vrt::kVarSpriteIndex), "sprite 802");
    EXPECT_EQ(Var(Of(323)[0], vrt::kVarImageXScale).ToReal(), -1);
    (void)decoy;
}

}  // namespace
}  // namespace vgame_test
