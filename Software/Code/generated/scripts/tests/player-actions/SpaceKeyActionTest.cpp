// The space-key action: the refusals, the note of the held item before the
// takedown, the firearm finish (object 160 in the player's place), the close
// finish by the held weapon's finishing object and its kind of finish, the
// achievement over all 21 kinds, and the unbound second script's
// differences. Downed figures (object 22) and the player have 16 x 16 boxes
// from their top-left corner; the action triples the figures' boxes, so a
// figure 20 pixels up and left of the player counts as under it.
#include <algorithm>
#include <string>
#include <vector>

#include "../../../objects/tests/ObjectsZeroWorld.h"
#include "vgame/PlayerSlots.h"
#include "vgame/Scripts.h"

namespace player_actions {
namespace {

using namespace vgame;
using vgame_test::Of;

constexpr double kPlayerX = 200, kPlayerY = 200;

class SpaceKey : public vgame_test::ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ItemsKeepTheirFrame();
        for (int slot : {player_global::kActionResult, 58, 72, 175, 594, 612, 613, 619, 625, 640})
            ASSERT_TRUE(world.SetGlobal(slot, "0"));
        NoKindsRecorded();
    }
    // The player (object 0) at (200, 200), ready to act, facing 30 degrees.
    Self Player(int sprite, const std::string& ammo = "0") {
        const std::string name = "p" + std::to_string(players++);
        Self p = Make(name, 0, kPlayerX, kPlayerY, sprite);
        world.SetVariable(name, player_var::kActionCooldown, "0");
        world.SetVariable(name, player_var::kAmmo, ammo);
        world.SetVariable(name, player_var::kFacingAngle, "30.0");
        world.SetVariable(name, player_var::kRightHoldCounter, "7");
        return p;
    }
    // A downed figure lying at 90 degrees, its top-left corner (dx, dy) from
    // the player's.
    Self Figure(int sprite, double dx = -20, double dy = -20) {
        const std::string name = "g" + std::to_string(figures++);
        Self g = Make(name, 22, kPlayerX + dx, kPlayerY + dy, sprite);
        world.SetVariable(name, 30, "90.0");
        return g;
    }
    static bool Alive(Self s, int object) {
        const std::vector<Self> list = Of(object);
        return std::find(list.begin(), list.end(), s) != list.end();
    }
    void ExpectFiguresAtScaleOne() {
        for (Self g : Of(22)) {
            EXPECT_EQ(Var(g, vrt::kVarImageXScale).ToReal(), 1);
            EXPECT_EQ(Var(g, vrt::kVarImageYScale).ToReal(), 1);
        }
    }
    Tmp V(const std::string& text) {
        Tmp value;
        EXPECT_TRUE(world.MakeValue(text, value.handle())) << text;
        return value;
    }
    std::string Result() { return world.ShowGlobal(player_global::kActionResult); }
    // The instance a variable of `holder` designates, or null.
    static Self Held(Self holder, int slot) { return Var(holder, slot).ToInstance(); }
    std::string Flag(uint32_t i) { return world.ShowGlobalElement(player_global::kFinishKindFlags, i); }
    int FlagsSet() {
        int n = 0;
        for (uint32_t i = 0; i < 21; ++i) n += Flag(i) == "int 1" ? 1 : 0;
        return n;
    }
    long Unlocks() {
        const std::vector<std::string>& trace = world.Trace();
        return std::count(trace.begin(), trace.end(), "achievement unlock ACH_ALWAYS_ON_TOP");
    }
    // Every kind of finish recorded already, the store service active: each
    // test of the all-kinds achievement unlocks it.
    void AllKindsRecorded() {
        ASSERT_TRUE(world.SetGlobal(594, "1"));
        for (uint32_t i = 0; i < 21; ++i) {
            Tmp e = Element(Global(player_global::kFinishKindFlags), i);
            SetInt(e, 1);
        }
    }
    static void NoKindsRecorded() {
        Tmp none = Undefined();
        Set(Global(player_global::kFinishKindFlags), none);
    }
    // Destroys every instance of the object (and its descendants).
    static void Clear(int object) {
        for (Self s : Of(object)) Destroy(s);
    }
    // Ends a case: the destroyed instances are flushed, so that object 44's
    // first instance is the next case's player.
    static void Flush() { vrt::FlushPendingDestroys(); }
    int players = 0, figures = 0;
};

TEST_F(SpaceKey, RefusedWhileCoolingDownOrOnSprites365And439) {
    struct Case {
        const char* cooldown;
        int sprite;
        bool acts;
    } cases[] = {
        {"1", 1, false}, {"0.5", 1, false}, {"0", 365, false}, {"0", 439, false},
        {"0", 1, true},  {"-2", 1, true},   {"0.0", 364, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sprite) + " cooling " + c.cooldown);
        Self p = Player(c.sprite);
        Tmp cooldown = V(c.cooldown);
        Set(Var(p, player_var::kActionCooldown), cooldown);
        Self g = Figure(1, 400, 400);  // far away
        ASSERT_TRUE(world.SetGlobal(612, "-1"));
        ASSERT_TRUE(world.SetGlobal(player_global::kActionResult, "7"));
        RunScript(scripts::HandleSpaceKeyActionMain, p, p);
        // Refused, not even the takedown runs (it would set the result to 0).
        if (!c.acts) { EXPECT_EQ(Result(), "int 7"); }
        EXPECT_EQ(Global(612).ToReal(), c.acts ? kPlayerX : -1) << "the press position";
        EXPECT_EQ(Show(p, player_var::kRightHoldCounter), c.acts ? "int 0" : "int 7");
        EXPECT_TRUE(Alive(p, 0)) << "nothing to finish";
        EXPECT_EQ(Var(g, vrt::kVarImageXScale).ToReal(), 1);
        Destroy(p);
        Destroy(g);
        Flush();
    }
}

TEST_F(SpaceKey, NotesTheHeldItemAndPositionBeforeTheTakedown) {
    Self p = Player(162, "4");
    world.SetVariable("p0", player_var::kHeldItemVariant, "2");
    ASSERT_TRUE(world.SetGlobal(619, "5"));
    RunScript(scripts::HandleSpaceKeyActionMain, p, p);
    // Sprite 162 is the throwable: code 27 + its variant.
    EXPECT_EQ(Show(p, player_var::kHeldItemCode), "int 29");
    EXPECT_EQ(Show(p, player_var::kSavedAmmo), "int 4");
    EXPECT_EQ(Global(612).ToReal(), kPlayerX);
    EXPECT_EQ(Global(613).ToReal(), kPlayerY);
    // Nobody ahead: no takedown, the action goes on.
    EXPECT_EQ(world.ShowGlobal(619), "int 0");
    EXPECT_EQ(Show(p, player_var::kRightHoldCounter), "int 0");
    EXPECT_TRUE(Alive(p, 0));
}

TEST_F(SpaceKey, TheTakedownSeesTheNotedItem) {
    Self p = Player(162, "4");
    world.SetVariable("p0", player_var::kHeldItemVariant, "2");
    // An enemy 12 pixels ahead along the facing (30 degrees), a figure under
    // the player.
    Self enemy = Make("enemy", 6, kPlayerX + 10.4, kPlayerY - 6, 1);
    Self g = Figure(97);
    ASSERT_TRUE(world.SetGlobal(619, "5"));
    RunScript(scripts::HandleSpaceKeyActionMain, p, p);
    // The player drops the throwable with the code and count the action
    // noted before the takedown.
    Self d = Held(p, player_var::kCreatedInstance);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Show(d, vrt::kVarObjectIndex), "object 29");
    EXPECT_EQ(Var(d, vrt::kVarImageIndex).ToReal(), 29);
    EXPECT_EQ(Show(d, player_var::kAmmo), "int 4");
    EXPECT_FALSE(Alive(p, 0));
    // The takedown happened: result 3 and nothing more.
    EXPECT_EQ(Result(), "int 3");
    EXPECT_FALSE(Alive(enemy, 6));
    EXPECT_TRUE(Alive(g, 22));
    EXPECT_EQ(world.ShowGlobal(619), "int 5");
    ExpectFiguresAtScaleOne();
}

TEST_F(SpaceKey, ATakedownEndsTheAction) {
    // Sprite 364 keeps the result the takedown found: a 3 stands.
    Self p = Player(364);
    Self g = Figure(97);
    ASSERT_TRUE(world.SetGlobal(player_global::kActionResult, "3"));
    ASSERT_TRUE(world.SetGlobal(619, "5"));
    RunScript(scripts::HandleSpaceKeyActionMain, p, p);
    EXPECT_EQ(world.ShowGlobal(619), "int 5");
    EXPECT_EQ(Show(p, player_var::kRightHoldCounter), "int 7");
    EXPECT_EQ(world.ShowGlobal(640), "int 0");
    EXPECT_TRUE(Alive(g, 22));
    EXPECT_TRUE(Alive(p, 0));
    EXPECT_EQ(Var(g, vrt::kVarImageXScale).ToReal(), 1) << "the figures are not scaled yet";
}

TEST_F(SpaceKey, FirearmFinishPutsObject160InThePlayersPlace) {
    struct Case {
        int held, shown;
    } cases[] = {{173, 329}, {175, 328}, {100, 330}, {137, 325}, {323, 331}, {177, 327}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        Self p = Player(c.held, "3");
        Self near = Figure(97);
        Self far = Figure(97, 300, 300);
        RunScript(scripts::HandleSpaceKeyActionMain, p, p);
        Self r = Held(p, player_var::kCreatedInstance);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Show(r, vrt::kVarObjectIndex), "object 160");
        EXPECT_EQ(X(r), kPlayerX);
        EXPECT_EQ(Y(r), kPlayerY);
        EXPECT_EQ(Show(r, player_var::kFacingAngle), "real 30");
        EXPECT_EQ(Show(r, player_var::kAmmo), "int 3");
        EXPECT_EQ(Show(r, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.shown));
        EXPECT_EQ(Result(), "int 1");
        EXPECT_FALSE(Alive(near, 22)) << "the figure under the player is finished";
        EXPECT_TRUE(Alive(far, 22));
        EXPECT_FALSE(Alive(p, 0)) << "object 160 takes the player's place";
        EXPECT_TRUE(Alive(r, 160));
        EXPECT_EQ(world.ShowGlobal(640), "int 0") << "the close finish is not reached";
        ExpectFiguresAtScaleOne();
        Destroy(r);
        Destroy(far);
        Flush();
    }
}

TEST_F(SpaceKey, FirearmFinishOnAFigureOf628KeepsThePlayer) {
    Self p = Player(137, "2");
    Self g = Figure(628);
    RunScript(scripts::HandleSpaceKeyActionMain, p, p);
    EXPECT_EQ(Result(), "int 2");
    Self r = Held(p, player_var::kCreatedInstance);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Show(r, vrt::kVarObjectIndex), "object 160");
    EXPECT_FALSE(Alive(r, 160)) << "made and destroyed again";
    EXPECT_TRUE(Alive(g, 22));
    EXPECT_TRUE(Alive(p, 0));
    ExpectFiguresAtScaleOne();
}

TEST_F(SpaceKey, FirearmWithoutAFigureUnderThePlayerDoesNothing) {
    Self p = Player(173, "5");
    Self g = Figure(97, -50, -50);  // its tripled box ends 2 pixels short of the player
    RunScript(scripts::HandleSpaceKeyActionMain, p, p);
    EXPECT_EQ(world.CountInstances(160), 0);
    EXPECT_EQ(Result(), "int 0");
    EXPECT_EQ(world.ShowGlobal(640), "int 1") << "the close finish looked and found nothing";
    EXPECT_TRUE(Alive(p, 0));
    EXPECT_TRUE(Alive(g, 22));
    ExpectFiguresAtScaleOne();
}

TEST_F(SpaceKey, AnEmptyFirearmIsDroppedByTheCloseFinish) {
    // No ammunition: the close finish; the finishing table knows no firearm,
    // so object 53 is made and the player drops the firearm, empty.
    Self p = Player(137, "0");
    Self g = Figure(97);
    world.QueueRandom(std::vector<double>(64, 0.25));
    RunScript(scripts::HandleSpaceKeyActionMain, p, p);
    EXPECT_EQ(Result(), "int 1");
    EXPECT_FALSE(Alive(g, 22));
    ASSERT_NE(Held(g, 42), nullptr);
    EXPECT_EQ(Show(Held(g, 42), vrt::kVarObjectIndex), "object 53");
    EXPECT_FALSE(Alive(p, 0));
    Self d = Held(p, player_var::kCreatedInstance);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Show(d, vrt::kVarObjectIndex), "object 29");
    EXPECT_EQ(Var(d, vrt::kVarImageIndex).ToReal(), Var(p, player_var::kHeldItemCode).ToReal());
    EXPECT_EQ(Show(d, player_var::kAmmo), "int 0");
    // Beside the player: 8 pixels along facing + 90 (120 degrees, y down).
    EXPECT_NEAR(X(d), kPlayerX - 4, 0.01);
    EXPECT_NEAR(Y(d), kPlayerY - 6.93, 0.01);
    EXPECT_DOUBLE_EQ(Var(d, vrt::kVarDirection).ToReal(), 30 + 70 + 10);
    EXPECT_DOUBLE_EQ(Var(d, vrt::kVarSpeed).ToReal(), 0.5 + 1);
    ExpectFiguresAtScaleOne();
    EXPECT_EQ(world.CountInstances(160), 0);
}

// A close finish by the held weapon on one figure: what the figure becomes
// (its created_instance), the kind of finish recorded, the result, whether
// the weapon is dropped and whether an effect flies off.
struct CloseCase {
    const char* what;
    int held, figure;
    int made;         // object of the finishing instance, -1: none made
    int shown;        // its sprite, -1: left to its create event
    int kind;         // element of the finish kinds set, -1: none
    const char* result;
    bool drop, effect;
};

TEST_F(SpaceKey, CloseFinishByTheHeldWeapon) {
    const CloseCase cases[] = {
        {"15 on 97", 15, 97, 204, 431, 1, "int 2", false, false},
        {"5 on 97", 5, 97, 204, 431, 1, "int 2", false, false},
        {"1411 on 628", 1411, 628, 204, 1412, 9, "int 2", false, false},
        {"87 on 97", 87, 97, 204, 427, 2, "int 2", false, false},
        {"18 on 97", 18, 97, 204, 430, 0, "int 2", false, false},
        {"281 on 97", 281, 97, 204, 596, -1, "int 2", false, false},
        {"1283 on 97", 1283, 97, 204, 1297, 15, "int 2", false, false},
        {"1295 on 97", 1295, 97, 204, 1296, 13, "int 2", false, false},
        {"641 on 97", 641, 97, 204, 644, 8, "int 2", false, true},
        {"109 on 97", 109, 97, 208, -1, 3, "int 2", false, false},
        {"1100 on 628", 1100, 628, 639, 1449, 12, "int 2", false, true},
        {"1101 on 97", 1101, 97, 639, -1, 12, "int 2", false, false},
        {"empty-handed on 628", 1, 628, 53, 645, -1, "int 1", false, true},
        {"empty-handed on 97", 1, 97, 53, -1, -1, "int 1", false, false},
        {"unknown throwable on 97", 162, 97, 53, -1, -1, "int 1", true, false},
        {"15 on 216", 15, 216, 112, -1, -1, "int 1", true, false},
        {"364 on 216", 364, 216, 112, -1, -1, "int 1", false, false},
        {"281 on 216", 281, 216, 112, -1, -1, "int 1", false, false},
        {"15 on another figure", 15, 1, -1, -1, -1, "int 2", false, false},
    };
    ASSERT_TRUE(world.SetGlobal(58, "7"));
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        NoKindsRecorded();
        Tmp none625 = Undefined();
        Set(Global(625), none625);
        Self p = Player(c.held, "6");
        world.SetVariable("p" + std::to_string(players - 1), player_var::kHeldItemVariant, "2");
        Self g = Figure(c.figure);
        world.QueueRandom(std::vector<double>(64, 0.25));  // every draw a quarter
        RunScript(scripts::HandleSpaceKeyActionMain, p, p);
        EXPECT_EQ(Result(), c.result);
        EXPECT_EQ(world.ShowGlobal(640), "int 1");
        EXPECT_EQ(world.ShowGlobalElement(625, 1), "int 1");
        EXPECT_FALSE(Alive(g, 22));
        EXPECT_FALSE(Alive(p, 0));
        Self made = Held(g, 42);
        if (c.made < 0) {
            EXPECT_EQ(made, nullptr);
        } else {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(Show(made, vrt::kVarObjectIndex), "object " + std::to_string(c.made));
            EXPECT_EQ(X(made), X(g));
            EXPECT_EQ(Y(made), Y(g));
            EXPECT_EQ(Show(made, vrt::kVarImageAngle), "real 90") << "turned to the figure's angle";
            EXPECT_EQ(Show(made, 72), "int 1") << "global 72's copy";
            if (c.shown >= 0) { EXPECT_EQ(Show(made, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.shown)); }
            if (c.figure != 216) { EXPECT_EQ(Show(made, 150), "real 30") << "the player's facing"; }
            if (c.figure == 216) { EXPECT_EQ(Show(made, 337), c.held == 15 ? "int 0" : "int 1"); }
            if (c.shown == 644) { EXPECT_EQ(Show(made, 241), "sprite 648"); }
            if (c.shown == 645) { EXPECT_EQ(Show(made, 58), "int 7") << "the current mask"; }
        }
        EXPECT_EQ(FlagsSet(), c.kind >= 0 ? 1 : 0);
        if (c.kind >= 0) { EXPECT_EQ(Flag(static_cast<uint32_t>(c.kind)), "int 1"); }
        const std::vector<Self> effects = Of(399);
        ASSERT_EQ(effects.size(), c.effect ? 1u : 0u);
        if (c.effect) {
            EXPECT_EQ(Held(g, 213), effects[0]);
            // 22 pixels along the finishing object's angle (90: up).
            EXPECT_NEAR(X(effects[0]), X(g), 0.01);
            EXPECT_NEAR(Y(effects[0]), Y(g) - 22, 0.01);
            EXPECT_DOUBLE_EQ(Var(effects[0], vrt::kVarDirection).ToReal(), 90 - 10 + 5);
            EXPECT_DOUBLE_EQ(Var(effects[0], vrt::kVarSpeed).ToReal(), 0.5 + 1);
        }
        const std::vector<Self> drops = Of(29);
        ASSERT_EQ(drops.size(), c.drop ? 1u : 0u);
        if (c.drop) {
            EXPECT_EQ(Held(p, player_var::kCreatedInstance), drops[0]);
            EXPECT_EQ(Var(drops[0], vrt::kVarImageIndex).ToReal(), Var(p, player_var::kHeldItemCode).ToReal());
            EXPECT_EQ(Show(drops[0], player_var::kAmmo), "int 6");
            EXPECT_DOUBLE_EQ(Var(drops[0], vrt::kVarDirection).ToReal(), 30 + 70 + 10);
            EXPECT_DOUBLE_EQ(Var(drops[0], vrt::kVarSpeed).ToReal(), 0.5 + 1);
        }
        if (c.held == 162) { EXPECT_EQ(Var(drops[0], vrt::kVarImageIndex).ToReal(), 27 + 2) << "the throwable's code"; }
        for (int object : {29, 399, 53, 112, 204, 208, 639}) Clear(object);
        Flush();
    }
}

TEST_F(SpaceKey, OnlyTheFirstOfTwoFiguresIsFinishedButBothAreChecked) {
    AllKindsRecorded();
    Self p = Player(15);
    Self first = Figure(97, -10, 0);
    Self second = Figure(97, 0, -10);
    Self apart = Figure(97, 300, 0);
    RunScript(scripts::HandleSpaceKeyActionMain, p, p);
    EXPECT_FALSE(Alive(first, 22));
    EXPECT_TRUE(Alive(second, 22));
    EXPECT_TRUE(Alive(apart, 22));
    EXPECT_EQ(world.CountInstances(204), 1);
    EXPECT_EQ(Unlocks(), 3) << "the achievement is tested after every figure";
    EXPECT_FALSE(Alive(p, 0));
    ExpectFiguresAtScaleOne();
}

TEST_F(SpaceKey, TheTwentyFirstKindOfFinishUnlocksTheAchievement) {
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    struct Kind {
        int held;
        const char* variant;
        uint32_t element;
    } kinds[] = {
        {22, "0", 0},     {15, "0", 1},     {19, "0", 2},     {4, "0", 3},      {167, "0", 4},    {303, "0", 5},
        {304, "0", 6},    {321, "0", 7},    {640, "0", 8},    {134, "0", 9},    {1282, "0", 10},  {1284, "0", 11},
        {1100, "0", 12},  {1294, "0", 13},  {1281, "0", 14},  {1286, "0", 15},  {162, "0", 16},   {162, "1", 17},
        {162, "3", 18},   {162, "5", 19},   {162, "6", 20},
    };
    int n = 0;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(std::to_string(k.held) + " variant " + k.variant);
        Self p = Player(k.held);
        world.SetVariable("p" + std::to_string(players - 1), player_var::kHeldItemVariant, k.variant);
        Figure(97);
        RunScript(scripts::HandleSpaceKeyActionMain, p, p);
        EXPECT_EQ(Flag(k.element), "int 1");
        EXPECT_EQ(FlagsSet(), ++n) << "one new kind per finish";
        EXPECT_EQ(Unlocks(), n == 21 ? 1 : 0);
        EXPECT_FALSE(Alive(p, 0));
        Clear(44);  // the finishing objects are player-state objects too
        Flush();
    }
}

// ------------------------------------------------------- the unbound script

TEST_F(SpaceKey, UnboundFirearmFinishGoesOnWithoutAnotherFinish) {
    Self p = Player(137, "2");
    Self under = Figure(97);
    Self also = Figure(97, 0, -10);
    RunScript(scripts::HandleSpaceKeyActionUnbound, p, p);
    Self r = Held(p, player_var::kCreatedInstance);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Show(r, vrt::kVarObjectIndex), "object 160");
    EXPECT_EQ(Show(r, vrt::kVarSpriteIndex), "sprite 325");
    EXPECT_FALSE(Alive(under, 22));
    EXPECT_TRUE(Alive(also, 22)) << "the close finish does not run after the firearm finish";
    EXPECT_FALSE(Alive(p, 0));
    EXPECT_EQ(Show(p, 285), "int 1");
    EXPECT_EQ(Result(), "int 0") << "set again by the close finish's first step";
    EXPECT_EQ(world.ShowGlobal(640), "int 1");
    EXPECT_EQ(world.CountInstances(204), 0);
    ExpectFiguresAtScaleOne();
}

TEST_F(SpaceKey, UnboundFirearmFinishOfTheUnassignedObjectCreatesNothing) {
    ASSERT_TRUE(world.SetGlobal(175, "1"));
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        Self p = Player(173, "4");
        Self g = Figure(97);
        const int before = world.InstanceCount();
        RunScript(scripts::HandleSpaceKeyActionUnbound, p, p);
        EXPECT_FALSE(Alive(g, 22));
        EXPECT_FALSE(Alive(p, 0));
        // created_instance designates no instance: the writes through it
        // (facing, ammunition, sprite) went into a detached variable table.
        EXPECT_EQ(Var(p, player_var::kCreatedInstance).ToInstance(), nullptr);
        EXPECT_EQ(Var(p, player_var::kCreatedInstance).GetType(), vrt::kVariableTable);
        {
            Tmp sprite = Field(Var(p, player_var::kCreatedInstance), vrt::kVarSpriteIndex);
            EXPECT_EQ(TestWorld::Show(sprite), "sprite 329");
        }
        EXPECT_EQ(Show(p, 285), "int 1");
        ExpectFiguresAtScaleOne();
        // The figure and the player are destroyed (once flushed); nothing was made.
        EXPECT_EQ(world.CountInstances(160), 0);
        EXPECT_EQ(world.InstanceCount(), before - 2);
    }
    const std::vector<std::string> log = world.LogLines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("HandleSpaceKeyActionUnbound") != std::string::npos; }),
              1)
        << "logged once";
    // The main script never names the unassigned object.
    ASSERT_TRUE(world.SetGlobal(175, "1"));
    Self p = Player(173, "4");
    Figure(97);
    RunScript(scripts::HandleSpaceKeyActionMain, p, p);
    ASSERT_NE(Held(p, player_var::kCreatedInstance), nullptr);
    EXPECT_EQ(Show(Held(p, player_var::kCreatedInstance), vrt::kVarObjectIndex), "object 160");
}

TEST_F(SpaceKey, UnboundCloseFinishDifferences) {
    struct Case {
        int held, figure;
        int shown;  // -1: not 1449, left to the create event
        int kind;   // the one element set (by the finishing object's table), -1 none
        bool effect;
    } cases[] = {
        {15, 97, 431, -1, false},
        {640, 97, 644, 8, true},
        {1100, 628, -1, 12, false},
        {1, 628, 645, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        NoKindsRecorded();
        Self p = Player(c.held);
        Self g = Figure(c.figure);
        world.SetVariable("g" + std::to_string(figures - 1), vrt::kVarImageAngle, "30.0");
        world.QueueRandom(std::vector<double>(64, 0.25));  // every draw a quarter
        RunScript(scripts::HandleSpaceKeyActionUnbound, p, p);
        EXPECT_EQ(world.ShowGlobal(625), "int 0") << "global 625 untouched";
        EXPECT_EQ(FlagsSet(), c.kind >= 0 ? 1 : 0);
        if (c.kind >= 0) { EXPECT_EQ(Flag(static_cast<uint32_t>(c.kind)), "int 1"); }
        Self made = Held(g, 42);
        ASSERT_NE(made, nullptr);
        if (c.shown >= 0) { EXPECT_EQ(Show(made, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.shown)); }
        else { EXPECT_NE(Show(made, vrt::kVarSpriteIndex), "sprite 1449"); }
        EXPECT_EQ(Show(made, vrt::kVarImageAngle), "real 90") << "turned last";
        const std::vector<Self> effects = Of(399);
        ASSERT_EQ(effects.size(), c.effect ? 1u : 0u);
        if (c.effect) {
            // Along the figure's own angle (30 degrees), not the finishing object's.
            EXPECT_NEAR(X(effects[0]), X(g) + 19.05, 0.01);
            EXPECT_NEAR(Y(effects[0]), Y(g) - 11, 0.01);
            EXPECT_DOUBLE_EQ(Var(effects[0], vrt::kVarDirection).ToReal(), 30 - 10 + 5);
        }
        EXPECT_FALSE(Alive(p, 0));
        EXPECT_EQ(Show(p, 285), "int 1");
        for (int object : {399, 53, 204, 639}) Clear(object);
        Flush();
    }
}

TEST_F(SpaceKey, UnboundChecksTheAchievementOnlyAfterMakingAFinisher) {
    AllKindsRecorded();
    Self p = Player(15);
    Figure(97, -10, 0);
    Figure(97, 0, -10);
    RunScript(scripts::HandleSpaceKeyActionUnbound, p, p);
    EXPECT_EQ(Unlocks(), 1);
    Clear(22);
    Clear(44);
    Flush();
    // A figure that makes nothing (neither 97, 628 nor 216): no test at all.
    Self q = Player(15);
    Self g = Figure(1);
    RunScript(scripts::HandleSpaceKeyActionUnbound, q, q);
    EXPECT_FALSE(Alive(g, 22));
    EXPECT_EQ(Unlocks(), 1);
}

TEST_F(SpaceKey, UnboundAfterAFinishTakenFinishesNoMore) {
    // Variable 285 is never set back: a player that kept it (the firearm
    // finish on a figure of 628 keeps the player) finishes nothing later.
    Self p = Player(137, "2");
    Self kept = Figure(628);
    RunScript(scripts::HandleSpaceKeyActionUnbound, p, p);
    ASSERT_TRUE(Alive(p, 0));
    EXPECT_EQ(Show(p, 285), "int 1");
    EXPECT_TRUE(Alive(kept, 22));
    world.SetVariable("p0", vrt::kVarSpriteIndex, "sprite 15");
    Self g = Figure(97);
    RunScript(scripts::HandleSpaceKeyActionUnbound, p, p);
    EXPECT_TRUE(Alive(g, 22));
    EXPECT_TRUE(Alive(kept, 22));
    EXPECT_TRUE(Alive(p, 0));
    EXPECT_EQ(Result(), "int 0");
    EXPECT_EQ(world.ShowGlobal(640), "int 1");
    ExpectFiguresAtScaleOne();
}

}  // namespace
}  // namespace player_actions
