// The left button's firearms: every firearm's row of the shot template with
// its muzzle free (sound, alert, ammunition, cooldown, shake, bullets,
// casing, shot sprite, flash, tally entry), the volleys' spreads and speeds,
// the blocked muzzle with its puff and the push of the swinging objects, the
// spin-up gun, the achievement, a bullet its own create event removes, the
// row file's build-time check and the shot scenario.
#include <array>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../block1/ScriptBlock.h"
#include "../../../objects/tests/ScenarioTraces.h"

#include "vgame/Install.h"
#include "vgame/PlayerSlots.h"
#include "vgame/TestCollisions.h"
#include "vrt/Maths.h"
#include "kxtest/Commands.h"

namespace player_actions {
namespace {

using block1::ScriptBlock;
using namespace vgame;

constexpr int kBullet = 8, kPuff = 18, kCasing = 35;

class FirearmShots : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        for (int sprite : {1, 73}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 1));
    }
    // The player (object 0) at (200, 200), with a 16 x 16 box where the test
    // runs the collision manager.
    void MakePlayer(TestCollisions* collisions = nullptr) {
        p = collisions != nullptr ? collisions->Solid("p", 0, 200, 200) : world.Create("p", 0, 200, 200);
        ASSERT_NE(p, nullptr);
    }
    // Holding `sprite` with `ammo`, facing `facing`, flipped to +1, ready to
    // act; the flash, the shake, the sounds and the stub trace cleared.
    void Hold(int sprite, const std::string& ammo, const std::string& facing = "90") {
        ASSERT_TRUE(world.SetVariable("p", 7, "sprite " + std::to_string(sprite)));
        Ready();
        ASSERT_TRUE(world.SetVariable("p", 49, ammo));
        ASSERT_TRUE(world.SetVariable("p", 43, facing));
        ASSERT_TRUE(world.SetVariable("p", 84, "1"));
        ASSERT_TRUE(world.SetVariable("p", 77, "0"));
        ASSERT_TRUE(world.SetGlobal(70, "0"));
        Sounds();
        StubTrace().clear();
    }
    void Ready() { ASSERT_TRUE(world.SetVariable("p", 13, "0")); }
    void Press() { RunScript(scripts::HandleLeftButtonAction, p, p); }
    std::string Show(int slot) { return world.ShowVariable("p", slot); }
    static std::string Show(Self s, int slot) { return TestWorld::Show(Var(s, slot)); }
    // The instances of an object made since `before` (its list in order).
    static std::vector<Self> Made(int object, size_t before) {
        std::vector<Self> all = Instances(object);
        return std::vector<Self>(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
    }
    bool Unlocked(const std::string& key) {
        const std::vector<std::string>& trace = world.Trace();
        return std::find(trace.begin(), trace.end(), "achievement unlock " + key) != trace.end();
    }

    Self p = nullptr;
};

// Every row with the muzzle free, facing 90 and every draw 0.25: a spread s
// gives the direction 90 - s + 0.5 s, a speed 16 - random(m) gives 16 -
// m / 4; the casing flies at 90 - 90 - 20 + 7.5 (as a direction, 347.5) at
// speed 1.75.
TEST_F(FirearmShots, EveryRowWithTheMuzzleFree) {
    struct Case {
        int held, sound;
        bool alert;
        int cooldown, shake, bullets, distance, turn;
        double spread;  // -1: none
        double speed;
        int casingSprite;  // 0: none
        double casingDistance, casingAngle;
        int shot;
        const char* imageSpeed;
        int flash, entry;  // entry -1: none
    };
    const Case cases[] = {
        {57, 1, true, 2, 3, 1, 16, 7, 3, 16, 51, 5, 85, 40, "real 0.5", 12, 0},
        {64, 2, true, 30, 5, 8, 16, 7, 6, 15, 50, 5, 85, 41, "real 0.5", 20, 1},
        {100, 0, true, 8, 7, 16, 16, 10, 10, 14.5, 0, 0, 0, 96, "real 0.5", 25, 2},
        {137, 16, false, 10, 2, 1, 20, 7, 3, 16, 52, 16, 79, 139, "real 0.5", 12, 3},
        {177, 25, true, 1, 3, 1, 20, 7, 5, 16, 52, 16, 79, 178, "real 1", 12, 4},
        {1422, 16, false, 2, 3, 1, 20, 7, 5, 16, 52, 16, 79, 1423, "real 1", 12, 8},
        {323, 33, true, 2, 3, 1, 20, 7, 5, 16, 52, 16, 79, 324, "real 1", 12, 7},
        {175, 24, true, 8, 4, 1, 20, 7, -1, 16, 0, 0, 0, 176, "real 0.5", 12, 5},
        {173, 26, true, 2, 3, 1, 20, 7, 3, 16, 52, 16, 79, 174, "real 1", 12, 6},
    };
    MakePlayer();
    // A member of the family far beyond hearing: the alert gives it the
    // hearing radius 300 and nothing else.
    Self far = world.Create("far", 6, 1200, 700);
    ASSERT_NE(far, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        Hold(c.held, "3");
        ASSERT_TRUE(world.SetVariable("far", 51, "0"));
        ASSERT_TRUE(world.SetVariable("far", 129, "0"));
        Tmp fresh = Undefined();
        Set(Global(player_global::kFirearmsUsed), fresh);
        const size_t bullets = Instances(kBullet).size(), casings = Instances(kCasing).size();
        world.QueueRandom(std::vector<double>(64, 0.25));
        Press();
        EXPECT_EQ(Sounds(), std::vector<std::string>{"play " + std::to_string(c.sound)});
        EXPECT_EQ(world.ShowVariable("far", 129), c.alert ? "int 300" : "int 0");
        EXPECT_EQ(Show(49), "int 2");
        EXPECT_EQ(Show(13), "int " + std::to_string(c.cooldown));
        EXPECT_EQ(ShowGlobal(70), "int " + std::to_string(c.shake));
        std::vector<Self> shot = Made(kBullet, bullets);
        ASSERT_EQ(shot.size(), static_cast<size_t>(c.bullets));
        const double start = 90 - c.turn;
        for (Self b : shot) {
            EXPECT_NEAR(Var(b, vrt::kVarX).ToReal(), 200 + vrt::Builtin_lengthdir_x(c.distance, start), 1e-9);
            EXPECT_NEAR(Var(b, vrt::kVarY).ToReal(), 200 + vrt::Builtin_lengthdir_y(c.distance, start), 1e-9);
            EXPECT_DOUBLE_EQ(Var(b, vrt::kVarDirection).ToReal(), c.spread < 0 ? 90 : 90 - c.spread / 2);
            EXPECT_DOUBLE_EQ(Var(b, vrt::kVarSpeed).ToReal(), c.speed);
            EXPECT_DOUBLE_EQ(Var(b, vrt::kVarImageAngle).ToReal(), Var(b, vrt::kVarDirection).ToReal());
            EXPECT_EQ(Show(b, 184), c.held == 175 ? "int 1" : "int 0");  // the piercing flag
        }
        std::vector<Self> casing = Made(kCasing, casings);
        ASSERT_EQ(casing.size(), c.casingSprite != 0 ? 1u : 0u);
        if (c.casingSprite != 0) {
            Self k = casing[0];
            EXPECT_EQ(Show(k, 7), "sprite " + std::to_string(c.casingSprite));
            EXPECT_NEAR(Var(k, vrt::kVarX).ToReal(), 200 + vrt::Builtin_lengthdir_x(c.casingDistance, c.casingAngle), 1e-9);
            EXPECT_NEAR(Var(k, vrt::kVarY).ToReal(), 200 + vrt::Builtin_lengthdir_y(c.casingDistance, c.casingAngle), 1e-9);
            EXPECT_DOUBLE_EQ(Var(k, vrt::kVarImageAngle).ToReal(), 90);
            EXPECT_DOUBLE_EQ(Var(k, vrt::kVarDirection).ToReal(), 347.5);
            EXPECT_DOUBLE_EQ(Var(k, vrt::kVarSpeed).ToReal(), 1.75);
            EXPECT_EQ(InstanceOf(Var(p, player_var::kCreatedInstance)), k);  // the last made
        } else {
            EXPECT_EQ(InstanceOf(Var(p, player_var::kCreatedInstance)), shot.back());
        }
        EXPECT_EQ(Show(7), "sprite " + std::to_string(c.shot));
        EXPECT_EQ(Show(28), "real 0");
        EXPECT_EQ(Show(29), c.imageSpeed);
        EXPECT_EQ(Show(77), "int " + std::to_string(c.flash));
        for (uint32_t e = 0; e < 9; ++e)
            EXPECT_EQ(world.ShowGlobalElement(player_global::kFirearmsUsed, e),
                      static_cast<int>(e) == c.entry ? "int 1" : "undefined")
                << e;
        // The frame's end puts the mask back and the angle to 0.
        EXPECT_EQ(Show(10), "real 0");
    }
}

// The volleys' bullets: directions in [facing - s, facing + s) and speeds
// in (16 - m, 16], pinned at both ends by the draws.
TEST_F(FirearmShots, VolleysSpreadAndSlowTheirBullets) {
    struct Case {
        int held, bullets;
        double spread, draw;
    };
    MakePlayer();
    for (const Case& c : {Case{64, 8, 6, 4}, Case{100, 16, 10, 6}}) {
        SCOPED_TRACE(c.held);
        Hold(c.held, "3");
        const size_t before = Instances(kBullet).size();
        // Per bullet: its create's draw, the direction, the speed; the lowest
        // and the highest draws alternate.
        std::vector<double> draws;
        const double low = 0, high = 1 - 1e-9;
        for (int i = 0; i < c.bullets; ++i) {
            draws.insert(draws.end(), {0.5, i % 2 == 0 ? low : high, i % 2 == 0 ? high : low});
        }
        world.QueueRandom(draws);
        Press();
        std::vector<Self> shot = Made(kBullet, before);
        ASSERT_EQ(shot.size(), static_cast<size_t>(c.bullets));
        for (size_t i = 0; i < shot.size(); ++i) {
            const double direction = Var(shot[i], vrt::kVarDirection).ToReal();
            const double speed = Var(shot[i], vrt::kVarSpeed).ToReal();
            if (i % 2 == 0) {
                EXPECT_DOUBLE_EQ(direction, 90 - c.spread);
                EXPECT_GT(speed, 16 - c.draw);
                EXPECT_LT(speed, 16 - c.draw + 1e-6);
            } else {
                EXPECT_LT(direction, 90 + c.spread);
                EXPECT_GT(direction, 90 + c.spread - 1e-6);
                EXPECT_DOUBLE_EQ(speed, 16);
            }
        }
    }
}

// Sprite 100's shot sprite reads the ammunition after the shot's decrement.
TEST_F(FirearmShots, TheSecondVolleyGunShowsItsLastRound) {
    struct Case {
        const char *ammo, *left;
        int shot;
    };
    MakePlayer();
    for (const Case& c : {Case{"2", "int 1", 95}, Case{"1", "int 0", 96}, Case{"5", "int 4", 96}}) {
        SCOPED_TRACE(c.ammo);
        Hold(100, c.ammo);
        Press();
        EXPECT_EQ(Show(49), c.left);
        EXPECT_EQ(Show(7), "sprite " + std::to_string(c.shot));
    }
}

// No ammunition: the group is skipped (no sound, no shot, the sprite kept);
// the last round leaves none, and the next press fires nothing.
TEST_F(FirearmShots, AmmunitionGuardsTheGroup) {
    MakePlayer();
    Hold(137, "1");
    const size_t before = Instances(kBullet).size();
    Press();
    EXPECT_EQ(Show(49), "int 0");
    EXPECT_EQ(Show(7), "sprite 139");
    EXPECT_EQ(Made(kBullet, before).size(), 1u);
    // The shot animation is over and the cooldown run out: still nothing.
    Hold(137, "0");
    Press();
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(Show(7), "sprite 137");
    EXPECT_EQ(Show(13), "int 0");
    EXPECT_EQ(Made(kBullet, before).size(), 1u);
}

// With the button held the next shot waits for the shot sprite's animation
// to end (the animation-end action gives the held sprite back), even with
// the cooldown run out.
TEST_F(FirearmShots, TheShotSpriteHoldsTheNextShot) {
    MakePlayer();
    Hold(177, "5");
    const size_t before = Instances(kBullet).size();
    Press();
    EXPECT_EQ(Show(13), "int 1");
    EXPECT_EQ(Show(7), "sprite 178");
    Ready();
    Press();
    EXPECT_EQ(Show(49), "int 4");
    EXPECT_EQ(Made(kBullet, before).size(), 1u);
    RunScript(scripts::HandleAnimationEndAction, p, p);
    EXPECT_EQ(Show(7), "sprite 177");
    Press();
    EXPECT_EQ(Show(49), "int 3");
    EXPECT_EQ(Made(kBullet, before).size(), 2u);
    EXPECT_EQ(Show(7), "sprite 178");
}

// A blocked muzzle: the puff at the player turned to the aim, no bullet,
// the casing still thrown and the round still spent.
TEST_F(FirearmShots, BlockedMuzzleMakesAPuff) {
    TestCollisions collisions(world);
    MakePlayer(&collisions);
    for (int object : {9, 21}) {
        SCOPED_TRACE(object);
        Self wall = collisions.Solid("wall", object, 220, 200);
        ASSERT_NE(wall, nullptr);
        SetReal(Var(wall, vrt::kVarX), 220);
        SetInt(Var(wall, vrt::kVarSolid), 1);  // a swinging object that is not pushed
        Hold(57, "4", "0");
        const size_t bullets = Instances(kBullet).size(), puffs = Instances(kPuff).size(),
                     casings = Instances(kCasing).size();
        Press();
        EXPECT_EQ(Made(kBullet, bullets).size(), 0u);
        std::vector<Self> puff = Made(kPuff, puffs);
        ASSERT_EQ(puff.size(), 1u);
        EXPECT_DOUBLE_EQ(Var(puff[0], vrt::kVarImageAngle).ToReal(), 0);
        EXPECT_EQ(ShowGlobal(player_global::kShotDirection), "int 0");
        EXPECT_EQ(Made(kCasing, casings).size(), 1u);
        EXPECT_EQ(Show(49), "int 3");
        EXPECT_EQ(Show(7), "sprite 40");
        // The muzzle test put the player back.
        EXPECT_EQ(Show(36), "real 200");
        SetReal(Var(wall, vrt::kVarX), 1000);
    }
}

// The push of the swinging objects by a blocked volley gun: only a swing
// slower than 8 takes the push, any swing past 8 is cut to 8 with its sign
// (assigned as an integer: a real variable stays real), and a solid one or
// one out of reach is left alone.
TEST_F(FirearmShots, BlockedVolleyPushesTheSwingingObjects) {
    struct Case {
        const char* name;
        int object;
        const char* facing;
        double x, y;  // where the swinging object stands
        const char *solid, *swing;
        const char *swingAfter, *forceful;
    };
    // The player's box is (192, 192)-(208, 208) at every facing; a swinging
    // object 13 pixels ahead blocks the muzzle and, 12 pixels back, touches
    // the player.
    const Case cases[] = {
        {"push of 16 cut to 8", 21, "0", 205, 192, "0", "0", "real 8", "int 1"},
        {"7.5 + 16 cut to 8", 21, "0", 205, 192, "0", "7.5", "real 8", "int 1"},
        {"7.5 - 16 cut to -8", 21, "180", 181, 192, "0", "7.5", "real -8", "int 1"},
        {"exactly 8: neither pushed nor cut", 21, "0", 205, 192, "0", "8", "int 8", "int 0"},
        {"9: not pushed, cut", 21, "0", 205, 192, "0", "9", "int 8", "int 0"},
        {"solid: left alone", 21, "0", 205, 192, "1", "0", "int 0", "int 0"},
        {"out of reach", 21, "0", 222, 192, "0", "0", "int 0", "int 0"},
        {"object 31 along y, nothing added", 31, "0", 205, 192, "0", "4", "real 4", "int 1"},
        {"object 31 along y, slow stays gentle", 31, "0", 205, 192, "0", "3", "real 3", "int 0"},
        {"object 31 up the screen", 31, "90", 192, 181, "0", "0", "real -8", "int 1"},
        {"object 420 against x", 420, "0", 205, 192, "0", "0", "real -8", "int 1"},
        {"object 173 against y", 173, "90", 192, 181, "0", "0", "real 8", "int 1"},
        {"object 329 is never pushed", 329, "0", 205, 192, "0", "0", "int 0", "int 0"},
    };
    // The muzzle mask turns with the facing about its centre.
    ASSERT_TRUE(world.DefineSprite(73, 16, 16, 1, 8, 8));
    TestCollisions collisions(world);
    MakePlayer(&collisions);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self s = collisions.Solid("swing", c.object, c.x, c.y);
        ASSERT_NE(s, nullptr);
        SetReal(Var(s, vrt::kVarX), c.x);
        SetReal(Var(s, vrt::kVarY), c.y);
        ASSERT_TRUE(world.SetVariable("swing", 33, c.solid));
        ASSERT_TRUE(world.SetVariable("swing", 57, c.swing));
        ASSERT_TRUE(world.SetVariable("swing", 141, "0"));
        // A wall right ahead blocks the muzzle where the swinging object is out of reach.
        const bool up = std::string(c.facing) == "90", back = std::string(c.facing) == "180";
        Self wall = collisions.Solid("wall", 9, up ? 192 : back ? 181 : 205, up ? 181 : 192);
        ASSERT_NE(wall, nullptr);
        Hold(64, "3", c.facing);
        const size_t bullets = Instances(kBullet).size();
        Press();
        EXPECT_EQ(Made(kBullet, bullets).size(), 0u);
        EXPECT_EQ(world.ShowVariable("swing", 57), c.swingAfter);
        EXPECT_EQ(world.ShowVariable("swing", 141), c.forceful);
        // Out of the way of the next case.
        SetReal(Var(s, vrt::kVarX), 1000);
        SetReal(Var(wall, vrt::kVarX), 1100);
    }
}

// The spin-up gun from rest: eight counted calls spin it up by 0.25 without
// a shot, the ninth fires; it keeps its sprite and frame and sets no entry.
TEST_F(FirearmShots, SpinUpGunFiresFromTheNinthCall) {
    MakePlayer();
    Hold(1156, "5", "0");
    const size_t bullets = Instances(kBullet).size(), casings = Instances(kCasing).size();
    for (int call = 1; call <= 8; ++call) {
        SCOPED_TRACE(call);
        Ready();
        Press();
        EXPECT_EQ(Show(7), "sprite 1154");
        EXPECT_DOUBLE_EQ(Var(p, vrt::kVarImageIndex).ToReal(), 0.25 * call);
        EXPECT_EQ(Show(49), "int 5");
        EXPECT_EQ(Show(13), "int 0");
    }
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(Made(kBullet, bullets).empty());
    ASSERT_TRUE(world.SetVariable("p", 29, "0.5"));
    Ready();
    Press();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 33"});
    EXPECT_EQ(Show(49), "int 4");
    EXPECT_EQ(Show(13), "int 2");
    EXPECT_EQ(ShowGlobal(70), "int 3");
    EXPECT_EQ(Made(kBullet, bullets).size(), 1u);
    std::vector<Self> casing = Made(kCasing, casings);
    ASSERT_EQ(casing.size(), 1u);
    EXPECT_EQ(Show(casing[0], 7), "sprite 52");
    // The casing keeps the turn of 7 where the muzzle and the bullet take 18.
    EXPECT_NEAR(Var(casing[0], vrt::kVarX).ToReal(), 200 + vrt::Builtin_lengthdir_x(16, -11), 1e-9);
    EXPECT_NEAR(Var(Made(kBullet, bullets)[0], vrt::kVarY).ToReal(), 200 + vrt::Builtin_lengthdir_y(20, -18), 1e-9);
    EXPECT_EQ(Show(7), "sprite 1154");
    EXPECT_EQ(Show(28), "real 2");
    EXPECT_EQ(Show(29), "real 0");
    EXPECT_EQ(Show(77), "int 12");
    EXPECT_EQ(ShowGlobal(player_global::kFirearmsUsed), "undefined");
    // Spun up, every counted call fires.
    Ready();
    Press();
    EXPECT_EQ(Show(49), "int 3");
    EXPECT_EQ(Made(kBullet, bullets).size(), 2u);
}

TEST_F(FirearmShots, SpinUpGunPartWay) {
    struct Case {
        const char* frame;
        double after;  // the frame after the first call
        bool fires;
    };
    MakePlayer();
    for (const Case& c : {Case{"2.5", 2, true}, Case{"1.9", 2.15, false}}) {
        SCOPED_TRACE(c.frame);
        Hold(1154, "5", "0");
        ASSERT_TRUE(world.SetVariable("p", 28, c.frame));
        Press();
        EXPECT_DOUBLE_EQ(Var(p, vrt::kVarImageIndex).ToReal(), c.after);
        EXPECT_EQ(Show(49), c.fires ? "int 4" : "int 5");
        if (c.fires) continue;
        Ready();
        Press();
        EXPECT_EQ(Show(28), "real 2");
        EXPECT_EQ(Show(49), "int 4");
    }
}

TEST_F(FirearmShots, BlockedSpinUpGunStillSpendsItsRound) {
    TestCollisions collisions(world);
    MakePlayer(&collisions);
    ASSERT_NE(collisions.Solid("wall", 9, 212, 196), nullptr);
    Hold(1154, "5", "0");
    ASSERT_TRUE(world.SetVariable("p", 28, "2"));
    const size_t bullets = Instances(kBullet).size(), puffs = Instances(kPuff).size(),
                 casings = Instances(kCasing).size();
    Press();
    EXPECT_EQ(Made(kBullet, bullets).size(), 0u);
    EXPECT_EQ(Made(kPuff, puffs).size(), 1u);
    EXPECT_EQ(Made(kCasing, casings).size(), 1u);
    EXPECT_EQ(Show(49), "int 4");
}

// The shot that sets the last of the nine entries unlocks the achievement;
// the spin-up gun sets none.
TEST_F(FirearmShots, TheNinthFirearmUnlocksTheAchievement) {
    MakePlayer();
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    for (uint32_t e = 0; e < 9; ++e) {
        if (e == 3) continue;
        Tmp entry = Element(Global(player_global::kFirearmsUsed), e);
        SetInt(entry, 1);
    }
    Hold(1154, "5", "0");
    ASSERT_TRUE(world.SetVariable("p", 28, "2"));
    Press();
    EXPECT_EQ(Show(49), "int 4");
    EXPECT_FALSE(Unlocked("ACH_GUNS_FOR_SHOW"));
    EXPECT_EQ(world.ShowGlobalElement(player_global::kFirearmsUsed, 3), "undefined");
    Hold(137, "5", "0");
    Press();
    EXPECT_EQ(world.ShowGlobalElement(player_global::kFirearmsUsed, 3), "int 1");
    EXPECT_TRUE(Unlocked("ACH_GUNS_FOR_SHOW"));
}

// A compiled game whose bullet removes itself in its create event.
class VanishingBullets : public GameService {
    static void RemoveSelf(vrt::InstanceVariableTable* self, vrt::InstanceVariableTable*) { Destroy(self); }

public:
    vrt::EventHandler GetCreateHandler(int objectIndex) override {
        if (objectIndex == kBullet) return vrt::EventHandler::Function(&RemoveSelf);
        return GameService::GetCreateHandler(objectIndex);
    }
};

// A bullet gone after its creation gets no direction, speed or angle, and
// its pass draws nothing.
TEST_F(FirearmShots, ABulletItsCreateRemovedIsLeftAlone) {
    MakePlayer();
    VanishingBullets game;
    vrt::CompiledGameService* previous = vrt::Install(static_cast<vrt::CompiledGameService*>(&game));
    Hold(100, "3");
    const size_t before = Instances(kBullet).size();
    {
        ScriptedRandom draws({0.5, 0.5, 0.5});
        Press();
        EXPECT_EQ(draws.Taken(), 0);  // sixteen bullets and no casing: nothing drawn
    }
    vrt::Install(previous);
    EXPECT_EQ(Made(kBullet, before).size(), 0u);
    Self last = InstanceOf(Var(p, player_var::kCreatedInstance));
    ASSERT_NE(last, nullptr);  // readable until the end of the pass
    EXPECT_DOUBLE_EQ(Var(last, vrt::kVarDirection).ToReal(), 0);
    EXPECT_DOUBLE_EQ(Var(last, vrt::kVarSpeed).ToReal(), 0);
    EXPECT_EQ(Show(49), "int 2");
    EXPECT_EQ(Show(7), "sprite 96");
}

// The row file is checked when the build reads it: a malformed row stops it
// with the row named.
TEST(FirearmRows, AMalformedRowFailsTheBuildNamingIt) {
    std::ifstream in(VGAME_FIREARM_ROWS);
    ASSERT_TRUE(in.good());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    struct Case {
        const char *from, *to, *says;
    };
    const Case cases[] = {
        {"sprite 41, -, 0.5, 20, 1", "sprite 41, -, fast, 20, 1", "image speed \"fast\" is not a number"},
        {"sprite 41, -, 0.5, 20, 1", "sprite 41, -, 0.5, 20, 9", "tally entry \"9\""},
        {"sprite 41, -, 0.5, 20, 1", "sprite 41, -, 0.5, 20", "20 cells where a row has 21"},
        {"sound 2, alert", "sound 2, loud", "alert \"loud\" is neither alert nor -"},
        {"16 - random 4", "16 - random", "speed \"16 - random\""},
        {"sprite 64, -", "sprite 57, -", "held sprite 57 has a row already"},
    };
    const std::string dir = ::testing::TempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string changed;
        std::string row;
        for (std::string line : lines) {
            if (line.rfind("firearm: sprite 64,", 0) == 0) {
                const size_t at = line.find(c.from);
                ASSERT_NE(at, std::string::npos);
                line.replace(at, std::string(c.from).size(), c.to);
                row = line;
            }
            changed += line + "\n";
        }
        const std::string input = dir + "firearm-rows-bad.txt", output = dir + "firearm-rows-bad.h";
        std::ofstream(input) << changed;
        int status = -1;
        const std::string said = kxtest::CommandOutput(
            {VGAME_CMAKE, "-DINPUT=" + input, "-DOUTPUT=" + output, "-P", VGAME_FIREARM_TOOL}, status);
        EXPECT_NE(status, 0);
        // The message wraps: compare with its white space run together.
        std::string flat;
        for (char ch : said) {
            const bool space = ch == ' ' || ch == '\n';
            if (space && (flat.empty() || flat.back() == ' ')) continue;
            flat += space ? ' ' : ch;
        }
        EXPECT_NE(flat.find(c.says), std::string::npos) << flat;
        EXPECT_NE(flat.find(row.substr(0, 40)), std::string::npos) << flat;
        std::remove(input.c_str());
    }
}

// Sprite 137 with one round: one bullet and one casing, the round gone, the
// cooldown 10 and the shake 2; a second call fires nothing.
TEST(FirearmScenarios, Traces) {
    vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, "shot");
}

}  // namespace
}  // namespace player_actions
