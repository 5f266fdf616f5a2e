// The player character's step handler on a world with a real collision
// manager (16 x 16 boxes): early ends, the room-clear flag, the proximity
// code, the camera, and the strike's touch, shield and scoring rows.
#include "ObjectsZeroWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/TestWorld.h"
#include "vrt/CollisionManager.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Host.h"
#include "vrt/Neighbours.h"
#include "vrt/ValueList.h"

namespace vgame_test::player_step {
namespace {

using namespace vgame;

constexpr int kStep = 3;

using vgame_test::Count;

class PlayerStep : public vgame_test::ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        player = Make("player", 0, 100, 100, 18);  // a probe-1 attack sprite
        SetInt(Var(player, 43), 0);                 // facing right
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        ASSERT_TRUE(world.SetGlobal(48, "1"));
        ASSERT_TRUE(world.SetGlobal(76, "0"));
        StubTrace().clear();
    }
    void Step() { ASSERT_TRUE(world.FireEvent("player", kStep, 0)); }

    Self player = nullptr;
};

TEST_F(PlayerStep, EarlyEnds) {
    struct Case {
        const char* name;
        int sprite;
        bool drifting;
        const char* saved;  // variable 139 after the step
        const char* mark;   // global 42
    };
    const std::vector<Case> cases = {
        {"no probe sprite", 1, false, "undefined", "undefined"},
        {"probe 2 only, then the end test", 281, false, "real 101.5", "int "},
        {"another probe-3 sprite", 40, false, "real 101.5", "int "},
        {"the drift ends the step before the probes", 18, true, "undefined", "undefined"},
    };
    Self level = world.Create("level", 1, 0, 0);
    ASSERT_NE(level, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.SetVariable("player", 7, "sprite " + std::to_string(c.sprite));
        SetInt(Var(player, 35), c.drifting ? 1 : 0);
        SetInt(Var(level, 67), c.drifting ? 1 : 0);
        SetInt(Var(player, 74), 3);
        SetInt(Var(player, 91), 0);
        SetReal(Var(player, 89), 2.0);  // a velocity the keyboard movement would damp
        vrt::MakeEmptyValue(VarHandle(player, 139), vrt::kUndefined);
        vrt::MakeEmptyValue(GlobalHandle(42), vrt::kUndefined);
        const double x = X(player);
        Step();
        EXPECT_EQ(TestWorld::Show(Var(player, 139)), c.saved);
        EXPECT_EQ(TestWorld::Show(Global(42)).rfind(c.mark, 0), 0u) << TestWorld::Show(Global(42));
        if (c.drifting) {
            EXPECT_EQ(X(player), x + 3);                      // drifted
            EXPECT_EQ(Var(player, 89).ToReal(), 2.0);        // no keyboard movement
        } else {
            EXPECT_EQ(X(player), x + 1.5);                    // damped by 0.5, then moved; every probe restored
        }
        SetReal(Var(player, vrt::kVarX), 100);
    }
}

TEST(PlayerStepRooms, RoomClearFlagAndNotice) {
    struct Case {
        int room;
        bool hostile;
        const char* g69;
        const char* flag;
        int notices;
    };
    const std::vector<Case> cases = {
        {15, false, "0", "int 1", 0},  // forced before the check: no notice
        {15, true, "0", "int 0", 0},   // the check overrides the forced flag
        {12, false, "1", "int 0", 0},  // global 69 keeps the notice back
        {12, false, "0", "int 1", 1},
    };
    for (const Case& c : cases) {
        TestWorld w;
        ASSERT_TRUE(w.EnterRoom(c.room));
        Self p = w.Create("p", 0, 300, 300);
        ASSERT_NE(p, nullptr);
        if (c.hostile) {
            ASSERT_NE(w.Create("actor", 6, 900, 600), nullptr);
        }
        ASSERT_TRUE(w.SetGlobal(69, c.g69));
        ASSERT_TRUE(w.SetVariable("p", 207, "0"));
        ASSERT_TRUE(w.FireEvent("p", kStep, 0));
        EXPECT_EQ(w.ShowVariable("p", 207), c.flag) << c.room;
        EXPECT_EQ(Count(Object<174>()), c.notices) << c.room;
        if (c.notices == 1) {
            Tmp notice = Field(Object<174>(), 83);
            EXPECT_EQ(TestWorld::Show(notice), "string \"T1513\"");
        }
    }
}

TEST_F(PlayerStep, ProximityCodeCountsBelow32Pixels) {
    Self level = world.Create("level", 1, 0, 0);
    ASSERT_NE(level, nullptr);
    world.SetVariable("player", 7, "sprite 1");
    Self item = world.Create("item", 7, 132, 100);
    ASSERT_NE(item, nullptr);
    Step();
    EXPECT_EQ(world.ShowGlobal(56), "int 0");  // exactly 32: no
    EXPECT_EQ(world.ShowVariable("level", 238), "int 0");
    SetReal(Var(item, vrt::kVarX), 131.9);
    Step();
    EXPECT_EQ(world.ShowVariable("level", 238), "int 2");
}

TEST_F(PlayerStep, CameraEasesTowardsAPointAheadAndTiltsByPlace) {
    world.SetVariable("player", 7, "sprite 1");
    vrt::BuiltinGlobals& g = vrt::Builtins();
    SetReal(Var(player, vrt::kVarX), 640);
    SetReal(Var(player, vrt::kVarY), 360);
    Tmp vw = View0(g.view_wview), vh = View0(g.view_hview);
    {
        Tmp vx = View0(g.view_xview), vy = View0(g.view_yview);
        SetReal(vx, 640 - vw->ToReal() / 2);
        SetReal(vy, 360 - vh->ToReal() / 2);
    }
    Step();
    // Facing right, not aiming: the target is 24 px right of the player; the
    // view moves a tenth of the way; at the room centre there is no tilt.
    EXPECT_NEAR(Var(player, 80).ToReal(), 2.4, 1e-9);
    EXPECT_NEAR(View0(g.view_xview)->ToReal(), 640 - vw->ToReal() / 2 + 2.4, 1e-9);
    EXPECT_NEAR(View0(g.view_angle)->ToReal(), 0, 1e-12);
    EXPECT_EQ(Var(player, 205).ToReal(), View0(g.view_xview)->ToReal());
}

// The strike: touch rows, shield rows and the kill's score.
TEST_F(PlayerStep, StrikeTouchAndShieldRows) {
    struct Case {
        const char* name;
        double x;          // the actor's x (the player stands at 100, probes to 124)
        int object;
        bool wall;         // an object-39 instance between the actor and the player's place
        bool killed;
    };
    const std::vector<Case> cases = {
        {"overlaps the probe point", 130, 6, false, true},
        {"reached only when placed 12 pixels further", 100, 6, false, true},
        {"out of reach", 150, 6, false, false},
        {"a wall on the line shields it", 130, 6, true, false},
        {"a 162 actor shields itself", 130, 162, false, false},
        {"a 392 actor shields itself", 130, 392, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self wall = c.wall ? Make("wall", 39, 104, 100, 50) : nullptr;
        Self actor = Make(c.name, c.object, c.x, 100, 50);
        Step();
        if (c.killed) {
            EXPECT_EQ(Count(Object<6>()), 0);
        } else {
            EXPECT_EQ(Count(Object<6>()), 1);
            const bool reached = c.x < 150;
            EXPECT_EQ(TestWorld::Show(Var(actor, 87)), reached ? "int 1" : "undefined");
            if (reached) {
                EXPECT_EQ(TestWorld::Show(Var(actor, vrt::kVarMaskIndex)), "sprite 101");
            }
            Destroy(actor);
        }
        Destroy(wall);
        EXPECT_EQ(X(player), 100);  // moved back after the walk
        EXPECT_EQ(Y(player), 100);
    }
}

TEST_F(PlayerStep, KillScoresBaseTimesOnePlusMultiplier) {
    struct Case {
        int multiplier;
        int actorSprite;
        int score;
        const char* popup;
        const char* combo;   // global 578
        const char* rating;  // global 583
        int messages;
    };
    const std::vector<Case> cases = {
        {1, 34, 200, "+200T1474", "int 100", "int 0", 0},   // a low kill
        {1, 50, 400, "+400T1474", "int 200", "int 16", 0},  // a full kill, no message below 2
        {3, 50, 800, "+800T1474", "int 600", "int 24", 1},  // text 1520 appended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        TestWorld* w = &world;
        w->SetGlobal(48, std::to_string(c.multiplier));
        w->SetGlobal(105, "1000");
        w->SetGlobal(578, "0");
        w->SetGlobal(583, "0");
        w->SetGlobal(76, "0");
        Global(575).AssignList(vrt::ValueList::Create());
        Make("actor", 6, 130, 100, c.actorSprite);
        Step();
        EXPECT_EQ(Count(Object<6>()), 0);
        EXPECT_EQ(w->ShowGlobal(105), "int " + std::to_string(1000 + c.score));
        EXPECT_EQ(w->ShowGlobal(578), c.combo);
        EXPECT_EQ(w->ShowGlobal(583), c.rating);
        EXPECT_EQ(w->ShowGlobal(130).rfind("int ", 0), 0u);
        EXPECT_EQ(w->ShowGlobal(576), "int 240");
        EXPECT_EQ(w->ShowGlobal(76), "int 1");
        Tmp kx = Element(Global(579), 0u);
        EXPECT_EQ(kx->ToReal(), 130);
        bool popupSeen = false;
        WithObject(Object<24>(), nullptr, [&](Self s, Self) {
            popupSeen = popupSeen || TestWorld::Show(Var(s, 83)) == std::string("string \"") + c.popup + "\"";
        });
        EXPECT_TRUE(popupSeen);
        vrt::ValueList* list = Global(575).GetList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(vrt::ValueList::Size(list), c.messages);
        // One body decal per kill; a weapon only from an armed actor.
        EXPECT_GE(Count(Object<12>()) + Count(Object<201>()), 1);
        WithObject(Object<24>(), nullptr, [&](Self s, Self) { Destroy(s); });
        WithObject(Object<12>(), nullptr, [&](Self s, Self) { Destroy(s); });
        WithObject(Object<201>(), nullptr, [&](Self s, Self) { Destroy(s); });
    }
}

// Two actors in reach are both killed in one walk; the walk's copied list
// never touches the first one's record after it left the lists.
TEST_F(PlayerStep, TwoKillsInOneWalk) {
    Make("a", 6, 128, 100, 34);
    Make("b", 6, 132, 100, 34);
    Step();
    EXPECT_EQ(Count(Object<6>()), 0);
    EXPECT_EQ(world.ShowGlobal(76), "int 2");
    EXPECT_EQ(world.ShowGlobal(578), "int 100");  // the second low kill overwrites
    Tmp k1 = Element(Global(579), 1u);
    EXPECT_EQ(k1->ToReal(), 132);
    world.Frames(2);  // the pending destroys are flushed
    EXPECT_EQ(Count(Object<6>()), 0);
}

}  // namespace

namespace {

// The knock-down walk of probe 2 (the player shows sprite 281).
TEST_F(PlayerStep, KnockDownRows) {
    world.SetVariable("player", 7, "sprite 281");
    ASSERT_TRUE(world.SetGlobal(684, "1"));
    struct Case {
        const char* name;
        int actorSprite;
        int object;          // 41 (a child of 6) is exempt, 6 is not
        const char* bits;    // the actor's bonus bits (variable 92)
        int downed, weapons, popups;
        int score;
    };
    const std::vector<Case> cases = {
        {"armed: knocked down, weapon out, bonus", 43, 6, "0", 1, 1, 1, 600},
        {"the bonus bit already set: no bonus", 43, 6, "1", 1, 1, 0, 0},
        {"unarmed (sprite 34): no weapon, no bonus", 34, 6, "0", 1, 0, 0, 0},
        {"an immune object is never knocked down", 43, 41, "0", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(world.SetGlobal(105, "0"));
        Self actor = Make("actor", c.object, 130, 100, c.actorSprite);
        SetInt(Var(actor, 92), std::stoi(c.bits));
        const int downed = Count(Object<22>()), weapons = Count(Object<29>()), popups = Count(Object<24>());
        Step();
        EXPECT_EQ(Count(Object<22>()) - downed, c.downed);
        EXPECT_EQ(Count(Object<29>()) - weapons, c.weapons);
        EXPECT_EQ(Count(Object<24>()) - popups, c.popups);
        EXPECT_EQ(world.ShowGlobal(105), "int " + std::to_string(c.score));
        if (c.downed == 0) {
            EXPECT_EQ(TestWorld::Show(Var(actor, 82)), "int 0");
        }
        if (c.popups == 1) {
            Tmp text = Field(Object<24>(), 83);
            bool seen = false;
            WithObject(Object<24>(), nullptr, [&](Self s, Self) {
                seen = seen || TestWorld::Show(Var(s, 83)) == "string \"+600T1474\"";
            });
            EXPECT_TRUE(seen);
        }
        if (c.downed == 0) Destroy(actor);
        EXPECT_EQ(X(player), 100);
    }
}

// A shielded actor ends the step: the one before it in the list stays
// knocked down, the player is put back, the later probe does not run. Only
// object 44's first instance is put back: another of its family stays.
TEST_F(PlayerStep, KnockDownAbortEndsTheStep) {
    Self twin = Make("twin", 67, 300, 340, 50);  // its create resets object 0's animation: made first
    world.SetVariable("player", 7, "sprite 281");
    Make("first", 6, 130, 88, 43);    // a clear line to (100, 100)
    Self second = Make("second", 6, 130, 112, 43);
    Make("wall", 39, 104, 118, 50);   // only on the second actor's line
    Step();
    EXPECT_EQ(Count(Object<22>()), 1);
    EXPECT_EQ(Count(Object<6>()), 1);
    EXPECT_EQ(TestWorld::Show(Var(second, vrt::kVarMaskIndex)), "sprite 71");
    EXPECT_EQ(X(player), 100);
    EXPECT_EQ(Y(player), 100);
    EXPECT_EQ(X(twin), 300);
    EXPECT_EQ(Y(twin), 340);
}

// Windows touched by a probe break once: 24 shards away from the player's
// side, a grid blocker in their place, the shake value of the probe.
TEST_F(PlayerStep, WindowsBreakOnceAndThrowShardsAway) {
    struct Case {
        int object, blocker;
        double wx, wy;
        double low, high;  // the shards' directions (side sign: away from the player)
        int shake;
        int playerSprite;
    };
    const std::vector<Case> cases = {
        {57, 58, 120, 100, -8, 8, 4, 18},   // vertical, the player comes from the left; probe 1
        {55, 56, 118, 96, 82, 98, 2, 40},     // horizontal; the player's y (100) is not above y + 2 (98)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        world.SetVariable("player", 7, "sprite " + std::to_string(c.playerSprite));
        ASSERT_TRUE(world.SetGlobal(70, "5"));
        Make("window", c.object, c.wx, c.wy, 50);
        WithObject(Object<54>(), nullptr, [&](Self s, Self) { Destroy(s); });
        const int shards = Count(Object<54>());
        Step();
        EXPECT_EQ(Count(Object<54>()) - shards, 24);
        EXPECT_EQ(Count(c.object == 55 ? Object<55>() : Object<57>()), 0);
        WithObject(Object<54>(), nullptr, [&](Self s, Self) {
            double d = Var(s, vrt::kVarDirection).ToReal();
            if (d >= 180) d -= 360;
            EXPECT_GE(d, c.low);
            EXPECT_LT(d, c.high);
        });
        EXPECT_EQ(world.ShowGlobal(70), "int " + std::to_string(c.shake));
        int blockers = 0;
        WithObject(c.blocker == 56 ? Object<56>() : Object<58>(), nullptr, [&](Self, Self) { ++blockers; });
        EXPECT_EQ(blockers, 1);
        Step();  // gone: no second break
        EXPECT_EQ(Count(Object<54>()) - shards, 24);
        WithObject(c.blocker == 56 ? Object<56>() : Object<58>(), nullptr, [&](Self s, Self) { Destroy(s); });
    }
}

}  // namespace

namespace {

// The kill rules chosen by the player's attack sprite (and the dog's own).
TEST_F(PlayerStep, KillRulesByAttackSprite) {
    struct Case {
        const char* name;
        int attack, object;
        std::vector<int> decalSprites;
        double lowFrame, highFrame;  // the decal's frame lies in [low, high]
        const char* playerAfter;
        int shards;                  // object 62 made by the shard rule (-1: not checked)
    };
    const std::vector<Case> cases = {
        {"dog, attack in set A", 18, 41, {130}, 3, 5, "sprite 18", 0},
        {"dog, attack outside the set", 4, 41, {132}, 4, 6, "sprite 4", 0},
        {"sprite 4: decal 63", 4, 6, {63}, 2, 4, "sprite 4", 0},
        {"sprite 304: decal 316 or 317, the player stops on sprite 1", 304, 6, {316, 317}, 0, 2, "sprite 1", 0},
        {"sprite 321: decal 169 and at most one shard", 321, 6, {169}, 0, 3, "sprite 321", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.SetVariable("player", 7, "sprite " + std::to_string(c.attack));
        WithObject(Object<12>(), nullptr, [&](Self s, Self) { Destroy(s); });
        WithObject(Object<62>(), nullptr, [&](Self s, Self) { Destroy(s); });
        Make("actor", c.object, 130, 100, 43);
        Step();
        EXPECT_EQ(Count(Object<6>()), 0);
        int decals = 0;
        WithObject(Object<12>(), nullptr, [&](Self d, Self) {
            ++decals;
            bool listed = false;
            for (int s : c.decalSprites) listed = listed || TestWorld::Show(Var(d, 7)) == "sprite " + std::to_string(s);
            EXPECT_TRUE(listed) << TestWorld::Show(Var(d, 7));
            EXPECT_GE(Var(d, 28).ToReal(), c.lowFrame);
            EXPECT_LE(Var(d, 28).ToReal(), c.highFrame);
        });
        EXPECT_EQ(decals, 1);
        EXPECT_EQ(world.ShowVariable("player", 7), c.playerAfter);
        if (c.shards >= 0) {
            EXPECT_EQ(Count(Object<62>()), c.shards);
        } else {
            EXPECT_LE(Count(Object<62>()), 1);
        }
    }
}

// With the instance pool full the kill makes no decal (nor anything else),
// yet the rules by the attack sprite still run on the missing decal and
// draw as in play, at 0.5: for sprite 18 the spray's 8 of 4 and 4 of 4 with 5
// bound draws, the debris' 4 of 5, rule 1's choice and frame, the decal's
// speed and the item's direction and speed (78); sprite 4 draws as many
// (its sound's choice and frame); sprite 321 two more (the shard of the
// missing decal's frame 0); sprite 304 stops the player on sprite 1.
TEST_F(PlayerStep, AtTheInstanceLimitTheKillRulesStillRunOnTheMissingDecal) {
    std::map<int, int> taken;
    for (int attack : {18, 4, 321, 304}) {
        SCOPED_TRACE(attack);
        world.SetVariable("player", 7, "sprite " + std::to_string(attack));
        Make("actor", 6, 130, 100, 43);
        ASSERT_GT(world.FillInstancePool(), 0);
        ScriptedRandom draws(std::vector<double>(400, 0.5));
        Step();
        taken[attack] = draws.Taken();
        EXPECT_EQ(Count(Object<6>()), 0);
        if (attack == 304) {
            EXPECT_EQ(world.ShowVariable("player", 7), "sprite 1");
        }
        world.FreeInstancePool();
    }
    EXPECT_EQ(taken[18], 78);
    EXPECT_EQ(taken[4], taken[18]);
    EXPECT_EQ(taken[321], taken[18] + 2);
    EXPECT_EQ(Count(Object<12>()) + Count(Object<62>()), 0);
}

// The kill finish: the marked decal of global 635, then cleared; the item
// drop within 20 degrees of the player's direction - 50.
TEST_F(PlayerStep, KillFinishMarksTheDecalOnceAndDropsTheWeapon) {
    ASSERT_TRUE(world.SetGlobal(635, "1"));
    SetInt(Var(player, vrt::kVarDirection), 90);
    Make("a", 6, 128, 100, 43);
    Make("b", 6, 132, 100, 43);
    Step();
    EXPECT_EQ(world.ShowGlobal(635), "int 0");
    int marked = 0;
    WithObject(Object<12>(), nullptr, [&](Self d, Self) { marked += Equal(Var(d, 7), Sprite<1131>()) ? 1 : 0; });
    EXPECT_EQ(marked, 1);
    int items = 0;
    WithObject(Object<29>(), nullptr, [&](Self n, Self) {
        ++items;
        EXPECT_GE(Var(n, vrt::kVarDirection).ToReal(), 20);
        EXPECT_LT(Var(n, vrt::kVarDirection).ToReal(), 60);
    });
    EXPECT_EQ(items, 2);
}

}  // namespace

namespace {

// Room 119's scripted moment of the held left button (a handler of the
// player, tested here on the collision manager the touch test needs).
TEST(PlayerRoom119, StationBesideThePlayerReplacesTheLeftButtonAction) {
    TestWorld world;
    ASSERT_TRUE(world.EnterRoom(119));
    vrt::CollisionManager collisions;
    collisions.SetUpRoomGrid(1280, 720, 64, 64);
    vrt::CollisionService* previousService = vrt::Install(static_cast<vrt::CollisionService*>(&collisions));
    vrt::CollisionManager* previousManager = vrt::SetCollisionManager(&collisions);
    std::vector<int32_t> made;
    auto make = [&](const std::string& name, int object, double x, double y, int sprite) {
        Self s = world.Create(name, object, x, y);
        world.SetVariable(name, 7, "sprite " + std::to_string(sprite));
        collisions.RegisterBody(s->GetRecord());
        made.push_back(s->GetId());
        return s;
    };
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Self station = make("station", 11, 480, 256, 50);
    make("player", 0, 456, 256, 22);   // just left of the station
    make("other", 43, 600, 256, 1);    // a figure of the family already empty-handed
    world.SetVariable("player", 13, "0");
    world.SetVariable("player", 49, "4");
    ASSERT_TRUE(world.FireEvent("player", 6, 50));
    // Every figure removed: what 44's list still holds is the new marker
    // (object 324 descends from 44).
    EXPECT_EQ(Count(Object<44>()), Count(Object<324>()));
    EXPECT_EQ(Count(Object<324>()), 1);
    EXPECT_EQ(Count(Object<29>()), 1);   // one item: the figure on sprite 1 leaves none
    Tmp ammo = Field(Object<29>(), 49);
    EXPECT_EQ(TestWorld::Show(ammo), "int 4");
    EXPECT_EQ(TestWorld::Show(Var(station, 7)), "sprite 575");
    EXPECT_EQ(TestWorld::Show(Var(station, 13)), "int 2");
    Tmp marker = Field(Object<324>(), 7);
    EXPECT_EQ(TestWorld::Show(marker), "sprite 802");
    Tmp mirror = Field(Object<323>(), 11);
    EXPECT_EQ(mirror->ToReal(), -1);
    // Later held steps: the station only gets variable 87 and the action runs.
    make("next", 0, 456, 256, 22);
    world.SetVariable("next", 13, "0");
    ASSERT_TRUE(world.FireEvent("next", 6, 50));
    EXPECT_EQ(TestWorld::Show(Var(station, 87)), "int 1");
    EXPECT_EQ(world.ShowVariable("next", 7), "sprite 18");
    for (int32_t id : made) {
        Self s = vrt::Host().FindInstanceTable(id);
        if (s != nullptr && s->GetRecord() != nullptr && s->GetRecord()->collisionBody != nullptr)
            collisions.ReleaseBody(static_cast<vrt::CollisionBody*>(s->GetRecord()->collisionBody));
    }
    vrt::SetCollisionManager(previousManager);
    vrt::Install(previousService);
}

}  // namespace

namespace {

// Opening rules: the sparks of sprite 1285 and the release animation of
// sprite 1154.
TEST_F(PlayerStep, SparksAndReleaseAnimation) {
    struct Spark {
        double draw;  // round(random(5)) = 2 for draws in [0.3, 0.5)
        int sparks;
    };
    world.SetVariable("player", 7, "sprite 1285");
    for (const Spark& c : std::vector<Spark>{{0.35, 1}, {0.6, 0}, {0.25, 0}}) {
        const int before = Count(Object<849>());
        world.QueueRandom({c.draw});
        Step();
        EXPECT_EQ(Count(Object<849>()) - before, c.sparks) << c.draw;
    }
    struct Release {
        double frame;
        bool held;
        const char* sprite;
        double frameAfter;
    };
    const std::vector<Release> releases = {
        {1.0, false, "sprite 1154", 0.8},
        {0.2, false, "sprite 1156", 0},   // exactly 0.2 is not above it
    };
    for (const Release& c : releases) {
        world.SetVariable("player", 7, "sprite 1154");
        SetReal(Var(player, vrt::kVarImageSpeed), 0);
        SetReal(Var(player, vrt::kVarImageIndex), c.frame);
        world.Button(0, c.held);
        Step();
        EXPECT_EQ(world.ShowVariable("player", 7), c.sprite) << c.frame << c.held;
        EXPECT_NEAR(Var(player, vrt::kVarImageIndex).ToReal(), c.frameAfter, 1e-9) << c.frame << c.held;
    }
    world.Button(0, false);
}

// Aiming with the mouse (shift held): the pointer's offset from the window's
// centre in view units, times the reach (2 under mask 7). The offset is
// read as the input path reports the pointer.
TEST_F(PlayerStep, AimPointFollowsTheMouse) {
    world.SetVariable("player", 7, "sprite 1");
    world.KeyDown(16);
    double reachOne = 0;
    for (const char* mask : {"0", "7"}) {
        ASSERT_TRUE(world.SetGlobal(58, mask));
        world.Frames(1);
        const double ww = vrt::Builtin_window_get_width(), wh = vrt::Builtin_window_get_height();
        const double mx = vrt::Builtin_window_mouse_get_x(), my = vrt::Builtin_window_mouse_get_y();
        Tmp vw = View0(vrt::Builtins().view_wview), vh = View0(vrt::Builtins().view_hview);
        const double reach = mask[0] == '7' ? 2 : 1;
        EXPECT_EQ(world.ShowVariable("player", 250), "int 1");
        // (variable 48 held the reach for the aim; the keyboard movement
        // after it reuses the variable for its leg-animation rate)
        EXPECT_NEAR(Var(player, 115).ToReal(), X(player) + (mx - ww * 0.5) * (vw->ToReal() / ww) * reach, 1e-6);
        EXPECT_NEAR(Var(player, 116).ToReal(), Y(player) + (my - wh * 0.5) * (vh->ToReal() / wh) * reach, 1e-6);
        if (reach == 1) reachOne = Var(player, 115).ToReal() - X(player);
        else EXPECT_NEAR(Var(player, 115).ToReal() - X(player), 2 * reachOne, 1e-6);
    }
    world.KeyUp(16);
}

}  // namespace
}  // namespace vgame_test::player_step
