// The grid-path actor (object 6): its follow-up sprites, its set-up script,
// its create, alarm, room-start, animation-end, step and draw handlers, each
// fired through the runtime's event lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Handles.h"
#include "vrt/CollisionManager.h"
#include "vrt/InstanceTable.h"
#include "vrt/ObjectManager.h"
#include "vrt/Neighbours.h"
#include "vrt/Simulation.h"

namespace vgame_test::enemy_object {
namespace {

using namespace vgame;

constexpr int kAlarm = 2, kStep = 3, kOther = 7, kDraw = 8;
constexpr int kRoomStart = 4, kAnimationEnd = 7;

class EnemyObject : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        StubTrace().clear();
        world.Trace().clear();
    }
    std::string Show(ScriptValueInterface& v) { return TestWorld::Show(v); }
    std::string Alarm0(Self self) {
        const vrt::AlarmCounter* counter = Var(self, 6).GetAlarmArray()->Find(0);
        return counter != nullptr ? "int " + std::to_string(counter->Get()) : "none";
    }
    // A path value in path_index: the instance is on a path.
    void GivePath(Self self) {
        Tmp path;
        vrt::Builtin_path_add(&path.handle());
        Set(Var(self, vrt::kVarPathIndex), path);
    }
    void SetAlarm0(Self self, int32_t n) {
        Tmp e = Element(Var(self, 6), 0u);
        SetInt(e, n);
    }
    std::string Answer(ValueScript script, Self self, const ConstantRef& arg) {
        Tmp a = Share(arg);
        Tmp r = CallScript(script, self, self, a);
        return Show(r);
    }
    bool Traced(const std::string& prefix) {
        return std::any_of(world.Trace().begin(), world.Trace().end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    // The next draw of the game's random source is the first queued fraction
    // when the handler drew none.
    bool NothingDrawn() { return Random(1) == 0.625; }

    TestWorld world;
};

TEST_F(EnemyObject, FollowUpTableMapsBothWaysAndVariantsTestArgumentThenSelf) {
    Self s = world.Create("s", 3, 0, 0);
    EXPECT_EQ(Answer(scripts::GetFollowUpSprite, s, Sprite<619>()), "sprite 114");
    EXPECT_EQ(Answer(scripts::GetFollowUpSprite, s, Sprite<720>()), "sprite 717");
    EXPECT_EQ(Answer(scripts::GetFollowUpSprite, s, Sprite<114>()), "sprite 114");  // set B unchanged
    EXPECT_EQ(Answer(scripts::GetPrecedingSprite, s, Sprite<43>()), "sprite 620");
    EXPECT_EQ(Answer(scripts::GetPrecedingSprite, s, Sprite<619>()), "sprite 619");
    // Back and forth over every pair of the table.
    for (int sprite : {619, 620, 616, 617, 613, 614, 615, 623, 622, 618, 621, 646, 716, 720}) {
        ValueHandle h;
        ASSERT_TRUE(world.MakeValue("sprite " + std::to_string(sprite), h));
        Tmp first(h);
        Tmp next = CallScript(scripts::GetFollowUpSprite, s, s, first);
        EXPECT_NE(Show(next), Show(first)) << sprite;
        Tmp back = CallScript(scripts::GetPrecedingSprite, s, s, next);
        EXPECT_EQ(Show(back), Show(first)) << sprite;
    }
    Tmp five = Int(5);
    Tmp same = CallScript(scripts::GetFollowUpSprite, s, s, five);
    EXPECT_EQ(Show(same), "int 5");
    Tmp none = Undefined();
    Tmp back = CallScript(scripts::SelectSpriteVariant, s, s, none);
    EXPECT_EQ(Show(back), "undefined");
    struct Case {
        const char* self;  // self's sprite_index
        std::string arg, variant;
    };
    const Case cases[] = {
        {"sprite 111", "sprite 110", "sprite 117"},  // row 1 on self before row 2 on the argument
        {"sprite 1", "sprite 626", "sprite 649"},
        {"sprite 60", "sprite 626", "sprite 115"},  // rows 1-4 read self's sprite too
        {"sprite 1", "sprite 542", "sprite 546"},
        {"sprite 542", "sprite 1", "sprite 1"},  // rows 5-6 read the argument only
    };
    for (const Case& c : cases) {
        world.SetVariable("s", 7, c.self);
        ValueHandle arg;
        ASSERT_TRUE(world.MakeValue(c.arg, arg));
        Tmp a(arg);
        Tmp r = CallScript(scripts::SelectSpriteVariant, s, s, a);
        EXPECT_EQ(Show(r), c.variant) << c.self << " " << c.arg;
    }
}

TEST_F(EnemyObject, FamilySetUpFollowsItsMemberRow) {
    struct Case {
        const char* name;
        StatementScript script;
        std::string cooldown, speed, wallSide, patrol, turned, start;  // 13, speed, 126, 190, 43, 247
    };
    const Case cases[] = {
        {"350", scripts::InitFamilyMember350, "int 15", "real 0", "undefined", "undefined", "undefined", "real 45"},
        {"349", scripts::InitFamilyMember349, "int 15", "real 1", "int 1", "undefined", "undefined", "real 45"},
        {"41", scripts::InitFamilyMember41, "int 15", "real 1", "int -1", "int 0", "int 0", "real 45"},
        {"40/298", scripts::InitFamilyInstanceState, "int 0", "real 0", "undefined", "undefined", "undefined",
         "real 45"},
        {"37", scripts::InitFamilyMember37, "int 0", "real 1", "int 1", "undefined", "undefined", "real 45"},
        {"649", scripts::InitFamilyMember649, "int 15", "real 1", "int 1", "int 0", "int 0", "real 45"},
        {"159", scripts::InitFamilyMember159, "int 15", "real 1", "int 1", "int 0", "undefined", "real 45"},
        {"348", scripts::InitFamilyMember348, "int 15", "real 3", "int 0", "undefined", "undefined", "undefined"},
        {"30", scripts::InitFamilyMember30, "int 15", "real 3", "int 0", "undefined", "undefined", "undefined"},
    };
    for (const Case& c : cases) {
        Self m = world.Create(c.name, 3, 40, 50);
        world.SetVariable(c.name, 38, "45.0");
        world.SetVariable(c.name, 39, "3");
        world.SetVariable(c.name, 92, "\"kept\"");
        RunScript(c.script, m, m);
        EXPECT_EQ(world.ShowVariable(c.name, 13), c.cooldown) << c.name;
        EXPECT_EQ(world.ShowVariable(c.name, 39), c.speed) << c.name;
        EXPECT_EQ(world.ShowVariable(c.name, 126), c.wallSide) << c.name;
        EXPECT_EQ(world.ShowVariable(c.name, 190), c.patrol) << c.name;
        EXPECT_EQ(world.ShowVariable(c.name, 43), c.turned) << c.name;
        EXPECT_EQ(world.ShowVariable(c.name, 247), c.start) << c.name;
        EXPECT_EQ(world.ShowVariable(c.name, 51), "int 0") << c.name;
        EXPECT_EQ(world.ShowVariable(c.name, 108), "int 1") << c.name;
        EXPECT_EQ(world.ShowVariable(c.name, 131), "int -1") << c.name;
        EXPECT_EQ(world.ShowVariable(c.name, 156), "real 40") << c.name;
        EXPECT_EQ(world.ShowVariable(c.name, 92), "string \"kept\"") << c.name;
        EXPECT_EQ(world.ShowVariable(c.name, 106), "int 0") << c.name;
        EXPECT_EQ(world.ShowVariable(c.name, 97).rfind("real ", 0), 0u) << c.name;
    }
    // The random start: the start direction is the one before the draws.
    Self r = world.Create("random", 3, 0, 0);
    world.SetVariable("random", 38, "45.0");
    world.QueueRandom({0.5, 0.5, 0.25, 0.5, 0.75});
    RunScript(scripts::InitFamilyMember6, r, r);
    EXPECT_EQ(world.ShowVariable("random", 97), "real 15");
    EXPECT_EQ(world.ShowVariable("random", 39), "real 1");  // round(0.5)
    EXPECT_EQ(world.ShowVariable("random", 38), "real 90");
    EXPECT_EQ(world.ShowVariable("random", 247), "real 45");
    EXPECT_EQ(world.ShowVariable("random", 30), "real 270");
}

TEST_F(EnemyObject, CreateDrawsInOrderAndFacesThePlayerInRoom131) {
    // Set-up draws (97, speed, direction, alarm, 30), then the handler's
    // (frame, 30, speed, alarm, 88, 97).
    world.QueueRandom({0.1, 0.6, 0.25, 0.5, 0.5, 0.5, 0.25, 0.2, 0.5, 0.7, 0.5});
    Self a = world.Create("a", 6, 100, 100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(world.ShowVariable("a", 30), "real 90");
    EXPECT_EQ(world.ShowVariable("a", 38), "real 90");
    EXPECT_EQ(world.ShowVariable("a", 39), "real 0");
    EXPECT_EQ(Var(a, 29).ToReal(), 0.0);
    EXPECT_EQ(Alarm0(a), "int 90");  // the runtime's alarms hold whole steps
    EXPECT_EQ(world.ShowVariable("a", 88), "int 1");
    EXPECT_EQ(world.ShowVariable("a", 97), "real 15");  // the set-up left a real there
    EXPECT_EQ(world.ShowVariable("a", 13), "int 13");
    EXPECT_EQ(world.ShowVariable("a", 49), "int 24");
    EXPECT_EQ(world.ShowVariable("a", 92), "int 0");

    ASSERT_TRUE(world.EnterRoom(131));
    world.Create("player", 44, 100, 60);
    world.QueueRandom(std::vector<double>(11, 0.9));
    Self b = world.Create("b", 6, 100, 100);
    EXPECT_EQ(Var(b, 39).ToReal(), 0.0);
    EXPECT_EQ(Var(b, 38).ToReal(), 90.0);  // the player is straight above
    EXPECT_EQ(Var(b, 29).ToReal(), 0.0);
    // Its alarm does nothing in room 131: no draw, not re-armed.
    SetAlarm0(b, -1);
    world.QueueRandom({0.625});
    ASSERT_TRUE(world.FireEvent("b", kAlarm, 0));
    EXPECT_EQ(Alarm0(b), "int -1");
    EXPECT_TRUE(NothingDrawn());
}

TEST_F(EnemyObject, AlarmPostponesOrTakesAWanderTurn) {
    Self a = world.Create("a", 6, 100, 100);
    world.SetVariable("a", 7, "sprite 1");  // a frame is kept only with a sprite
    struct Case {
        const char* what;
        bool onPath;
        const char* sight;
        bool followUp;
        std::vector<double> draws;
        std::string alarm, speed, frame;
    };
    const Case cases[] = {
        {"on a path", true, "0", false, {}, "int 5", "real 1", "real 7"},
        {"follow-up pending", false, "0", true, {}, "int 5", "real 1", "real 7"},
        {"sight state 1", false, "1", false, {}, "int 5", "real 1", "real 7"},
        {"turn, standing", false, "2", false, {0.5, 0.5, 0.2}, "int 90", "real 0", "real 0"},
        {"turn, walking", false, "0", false, {0.5, 0.5, 0.7}, "int 90", "real 1", "real 7"},
    };
    for (const Case& c : cases) {
        if (c.onPath) {
            GivePath(a);
        } else {
            Tmp me = InstanceRef(a);
            vrt::Builtin_path_end(&me.handle(), &me.handle());
        }
        // Sprite 619 has a follow-up (sprite 1 none); a frame is kept only
        // with a sprite.
        world.SetVariable("a", 7, c.followUp ? "sprite 619" : "sprite 1");
        world.SetVariable("a", 51, c.sight);
        world.SetVariable("a", 39, "1");
        world.SetVariable("a", 28, "7.0");
        std::vector<double> draws = c.draws;
        draws.push_back(0.625);
        world.QueueRandom(draws);
        ASSERT_TRUE(world.FireEvent("a", kAlarm, 0));
        EXPECT_EQ(Alarm0(a), c.alarm) << c.what;
        EXPECT_EQ(world.ShowVariable("a", 39), c.speed) << c.what;
        EXPECT_EQ(world.ShowVariable("a", 28), c.frame) << c.what;
        EXPECT_TRUE(NothingDrawn()) << c.what;
    }
    EXPECT_EQ(world.ShowVariable("a", 38), "real 180");  // the turn walks in its new facing
}

TEST_F(EnemyObject, RoomStartGivesAmmunitionBySpriteAndAnimationEndTakesTheFollowUp) {
    Self a = world.Create("a", 6, 100, 100);
    struct Case {
        const char* sprite;
        const char* ammo;
    };
    const Case cases[] = {{"sprite 138", "int 13"}, {"sprite 114", "int 6"}, {"sprite 94", "int 2"},
                          {"sprite 1", "int 7"}};
    for (const Case& c : cases) {
        world.SetVariable("a", 7, c.sprite);
        world.SetVariable("a", 49, "7");
        ASSERT_TRUE(world.FireEvent("a", kOther, kRoomStart));
        EXPECT_EQ(world.ShowVariable("a", 49), c.ammo) << c.sprite;
        EXPECT_EQ(world.ShowVariable("a", 7), c.sprite) << c.sprite;
    }
    world.SetVariable("a", 7, "sprite 43");
    ASSERT_TRUE(world.FireEvent("a", kOther, kRoomStart));
    const std::string chosen = world.ShowVariable("a", 7);
    const std::string ammo = world.ShowVariable("a", 49);
    EXPECT_TRUE((chosen == "sprite 43" && ammo == "int 24") || (chosen == "sprite 114" && ammo == "int 6") ||
                (chosen == "sprite 94" && ammo == "int 2"))
        << chosen << " " << ammo;

    world.SetVariable("a", 7, "sprite 1");
    world.SetVariable("a", 29, "0.5");
    ASSERT_TRUE(world.FireEvent("a", kOther, kAnimationEnd));  // sprite 1 has no follow-up
    EXPECT_EQ(world.ShowVariable("a", 29), "real 0.5");
    world.SetVariable("a", 7, "sprite 619");
    ASSERT_TRUE(world.FireEvent("a", kOther, kAnimationEnd));
    EXPECT_EQ(world.ShowVariable("a", 7), "sprite 114");
    EXPECT_EQ(Var(a, 29).ToReal(), 0.0);
}

TEST_F(EnemyObject, StepKeepsItInTheRoomFeedsTheMultiplierAndHandsOverBehaviour) {
    Self a = world.Create("a", 6, 100, 100);
    struct Bound {
        const char* x;
        const char* y;
        const char* h;
        const char* v;
        double hAfter, vAfter;
    };
    const Bound bounds[] = {
        {"-1.0", "100.0", "-2.0", "0.0", 2, 0},  {"-1.0", "100.0", "2.0", "0.0", 2, 0},
        {"1281.0", "100.0", "2.0", "0.0", -2, 0}, {"1281.0", "100.0", "-2.0", "0.0", -2, 0},
        {"100.0", "-1.0", "0.0", "-3.0", 0, 3},  {"100.0", "721.0", "0.0", "3.0", 0, -3},
    };
    for (const Bound& b : bounds) {
        world.SetVariable("a", 36, b.x);
        world.SetVariable("a", 37, b.y);
        world.SetVariable("a", 25, b.h);
        world.SetVariable("a", 26, b.v);
        ASSERT_TRUE(world.FireEvent("a", kStep, 0));
        EXPECT_EQ(Var(a, 25).ToReal(), b.hAfter) << b.x << " " << b.y;
        EXPECT_EQ(Var(a, 26).ToReal(), b.vAfter) << b.x << " " << b.y;
    }
    // No player: calm again, no behaviour script.
    world.SetVariable("a", 36, "100.0");
    world.SetVariable("a", 37, "100.0");
    world.SetVariable("a", 51, "2");
    world.SetGlobal(48, "1");
    world.Trace().clear();
    ASSERT_TRUE(world.FireEvent("a", kStep, 0));
    EXPECT_EQ(world.ShowVariable("a", 51), "int 0");
    EXPECT_EQ(world.ShowGlobal(48), "int 2");  // sign(2) added before the reset to calm
    // Nor does its step script run: an idle actor whose alert countdown has
    // run out would start the chase there.
    world.SetVariable("a", 131, "0");
    ASSERT_TRUE(world.FireEvent("a", kStep, 0));
    EXPECT_EQ(world.ShowVariable("a", 51), "int 0");
    EXPECT_EQ(world.ShowVariable("a", 131), "int 0");
    world.SetGlobal(48, "2");
    // With a player the behaviour runs; sprite 34 clears 87, runs the calm
    // behaviour and feeds nothing.
    world.Create("player", 44, 300, 300);
    world.SetVariable("a", 7, "sprite 34");
    world.SetVariable("a", 87, "1");
    world.SetVariable("a", 51, "-1");
    world.Trace().clear();
    ASSERT_TRUE(world.FireEvent("a", kStep, 0));
    EXPECT_EQ(world.ShowVariable("a", 87), "int 0");
    EXPECT_EQ(world.ShowGlobal(48), "int 2");
    EXPECT_EQ(world.ShowVariable("a", 109), "int -1231423");  // the item search ran
    EXPECT_EQ(world.ShowVariable("a", 51), "int -1");         // the step script's diversion keeps the mode
    world.SetVariable("a", 7, "sprite 1");
    ASSERT_TRUE(world.FireEvent("a", kStep, 0));
    EXPECT_EQ(world.ShowGlobal(48), "int 1");  // sign(-1)
    // A path walked to its end is ended; the animation follows the path.
    GivePath(a);
    world.SetVariable("a", 23, "1");
    ASSERT_TRUE(world.FireEvent("a", kStep, 0));
    EXPECT_FALSE(GtInt(Var(a, 21), 0));
    // The handler's 0.2, then the step script, run last, sets speed x 0.1.
    EXPECT_DOUBLE_EQ(Var(a, 29).ToReal(), 0.1 * Var(a, 39).ToReal());
    world.SetVariable("a", 39, "2");
    ASSERT_TRUE(world.FireEvent("a", kStep, 0));
    EXPECT_DOUBLE_EQ(Var(a, 29).ToReal(), 0.2);  // speed x 0.1 off the path
    // The step script runs after the handler's work: an idle actor whose
    // alert countdown has run out chases at once, and the chase's sight
    // check, seeing the player, restarts the countdown at 10.
    world.SetVariable("a", 51, "0");
    world.SetVariable("a", 131, "0");
    world.SetVariable("a", 97, "5");
    ASSERT_TRUE(world.FireEvent("a", kStep, 0));
    EXPECT_EQ(Var(a, 51).ToReal(), 1);
    EXPECT_EQ(world.ShowVariable("a", 131), "int 10");
    EXPECT_EQ(Var(a, 97).ToReal(), 0);
    // Without the player the handler's own path animation shows.
    Destroy(world.Named("player"));
    GivePath(a);
    world.SetVariable("a", 23, "0.5");
    ASSERT_TRUE(world.FireEvent("a", kStep, 0));
    EXPECT_EQ(Var(a, 29).ToReal(), 0.2);
}

TEST_F(EnemyObject, StepReversesOnlyTheAxesWhoseWayIsBlocked) {
    vrt::CollisionManager manager;
    manager.SetUpRoomGrid(1280, 720, 64, 64);
    vrt::CollisionService* previousService = vrt::Install(static_cast<vrt::CollisionService*>(&manager));
    vrt::CollisionManager* previousManager = vrt::SetCollisionManager(&manager);
    std::vector<Self> bodies;
    auto solid = [&](const std::string& name, int object, double x, double y) {
        Self t = world.Create(name, object, x, y);
        Set(Var(t, vrt::kVarSpriteIndex), Sprite<1>());
        SetInt(Var(t, vrt::kVarSolid), 1);
        manager.RegisterBody(t->GetRecord());
        bodies.push_back(t);
        return t;
    };
    Self a = solid("a", 6, 100, 100);
    SetInt(Var(a, vrt::kVarSolid), 0);
    struct Case {
        const char* what;
        double wallX, wallY;  // a wall's top-left corner
        double hAfter, vAfter;
    };
    // The actor moves (2, 2): looking 6 px ahead on each axis.
    const Case cases[] = {
        {"free", 400, 400, 2, 2},
        {"only the diagonal", 121, 121, 2, 2},
        {"ahead on x", 121, 100, -2, 2},
        {"ahead on y", 100, 121, 2, -2},
    };
    for (const Case& c : cases) {
        Self wall = solid("wall", 9, c.wallX, c.wallY);
        SetReal(Var(a, 25), 2);
        SetReal(Var(a, 26), 2);
        ASSERT_TRUE(world.FireEvent("a", kStep, 0));
        EXPECT_EQ(Var(a, 25).ToReal(), c.hAfter) << c.what;
        EXPECT_EQ(Var(a, 26).ToReal(), c.vAfter) << c.what;
        SetInt(Var(wall, vrt::kVarX), 1000);
    }
    // A corner: both single-axis places blocked.
    solid("right", 9, 121, 100);
    solid("below", 9, 100, 121);
    SetReal(Var(a, 25), 2);
    SetReal(Var(a, 26), 2);
    ASSERT_TRUE(world.FireEvent("a", kStep, 0));
    EXPECT_EQ(Var(a, 25).ToReal(), -2.0);
    EXPECT_EQ(Var(a, 26).ToReal(), -2.0);
    for (Self t : bodies) {
        manager.ReleaseBody(static_cast<vrt::CollisionBody*>(t->GetRecord()->collisionBody));
        t->GetRecord()->collisionBody = nullptr;
    }
    vrt::SetCollisionManager(previousManager);
    vrt::Install(previousService);
}

TEST_F(EnemyObject, DrawShowsGlowUnderBodyAndShakingBodyThenRemembersTheSprite) {
    ASSERT_NE(world.Create("a", 6, 100, 100), nullptr);
    world.SetVariable("a", 7, "sprite 40");
    world.SetVariable("a", 28, "0.6");  // the kit's sprites have one frame
    world.SetVariable("a", 38, "30.0");
    world.SetVariable("a", 70, "0");
    world.SetVariable("a", 77, "5");
    world.QueueRandom({0.5});  // glow radius: random(6) = 3, + 48 + the glow count after its step (4)
    world.Trace().clear();
    ASSERT_TRUE(world.FireEvent("a", kDraw, 0));
    std::vector<std::string> draws;
    for (const std::string& l : world.Trace())
        if (l.rfind("draw ", 0) == 0) draws.push_back(l);
    // The glow (dark blue fading to black), then each sprite's black half-alpha shadow below it.
    const std::vector<std::string> expected = {
        "draw circle_colored 100 100 55 [0 0 0.117647 1] [0 0 0 1]",
        "draw sprite 277 frame 0 at 101 101 colour 000000 alpha 0.5", "draw sprite 277 frame 0 at 100 100",
        "draw sprite 40 frame 0 at 101 101 colour 000000 alpha 0.5", "draw sprite 40 frame 0 at 100 100"};
    EXPECT_EQ(draws, expected);
    EXPECT_EQ(world.ShowVariable("a", 30), "real 30");
    EXPECT_EQ(world.ShowVariable("a", 77), "int 4");
    EXPECT_EQ(world.ShowVariable("a", 312), "sprite 40");
    // A follow-up sprite: no under-body sprite, 87 raised; a shake of 4
    // decays to 3.5 and moves the body up-left by 1.75 to 3.5 pixels.
    world.SetVariable("a", 7, "sprite 619");
    world.SetVariable("a", 70, "4.0");
    world.QueueRandom({0.0, 0.0, 0.0, 0.0, 0.0});
    world.Trace().clear();
    ASSERT_TRUE(world.FireEvent("a", kDraw, 0));
    draws.clear();
    for (const std::string& l : world.Trace())
        if (l.rfind("draw ", 0) == 0) draws.push_back(l);
    const std::vector<std::string> shaken = {"draw circle_colored 100 100 51 [0 0 0.117647 1] [0 0 0 1]",
                                             "draw sprite 619 frame 0 at 97.5 97.5 colour 000000 alpha 0.5",
                                             "draw sprite 619 frame 0 at 96.5 96.5"};
    EXPECT_EQ(draws, shaken);
    EXPECT_EQ(world.ShowVariable("a", 87), "int 1");
    EXPECT_EQ(world.ShowVariable("a", 70), "real 3.5");
}

// A walk over the actors that destroys every one of them in its first pass
// (as a strike does): the destroyed actors leave the object's lists at once,
// yet the walk over its copy still visits each of them, pending destroy, and
// each stays readable until the flush. Freed by a flush inside the walk, the
// later ones are skipped: the walk never touches a released record (run
// under the address sanitizer too).
TEST_F(EnemyObject, AWalkThatDestroysActorsReadsThemUntilTheFlush) {
    std::vector<Self> actors;
    for (int i = 0; i < 4; ++i) actors.push_back(world.Create("a" + std::to_string(i), 6, 100 + 40 * i, 100));
    int walked = 0;
    WithObject(Object<6>(), nullptr, [&](Self actor, Self) {
        ++walked;
        WithObject(Object<6>(), actor, [](Self victim, Self) {
            Tmp me = InstanceRef(victim);
            vrt::Builtin_instance_destroy(me.handle());
        });
    });
    EXPECT_EQ(walked, 4);
    for (Self a : actors) {
        EXPECT_EQ(Show(Var(a, 49)), "int 24");
        EXPECT_EQ(Var(a, vrt::kVarY).ToReal(), 100.0);
    }
    vrt::FlushPendingDestroys();
    EXPECT_EQ(world.Named("a0"), nullptr);
    EXPECT_EQ(world.Named("a3"), nullptr);
    // The next walk over the emptied object visits nothing.
    int visits = 0;
    WithObject(Object<6>(), nullptr, [&](Self, Self) { ++visits; });
    EXPECT_EQ(visits, 0);
    // Freed inside the walk: the later ones are skipped, not read.
    for (int i = 0; i < 3; ++i) world.Create("b" + std::to_string(i), 6, 100, 200 + 40 * i);
    visits = 0;
    WithObject(Object<6>(), nullptr, [&](Self actor, Self) {
        ++visits;
        if (visits == 1) {
            for (const char* name : {"b1", "b2"}) {
                Self other = world.Named(name);
                Tmp it = InstanceRef(other);
                vrt::Builtin_instance_destroy(it.handle());
            }
            vrt::FlushPendingDestroys();
        }
        (void)Var(actor, 49).ToReal();
    });
    EXPECT_EQ(visits, 1);
}

}  // namespace
}  // namespace vgame_test::enemy_object
