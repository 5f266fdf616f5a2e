// The downed actor (object 22): the kills by a projectile and by object 44's
// strike (sounds, particles, the low kill's score, the body decal), the kill
// tests' masks, the walls with the axis snap, and the get-up countdown.
#include "ObjectsZeroWorld.h"

#include <cmath>

namespace vgame::handlers {
void Object22_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class DownedActorStep : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        SetInt(Global(48), 1);
        for (int slot : {105, 578, 582, 130, 576, 76, 70}) SetInt(Global(slot), 0);
        // Every draw 0.5 (the create events of the new instances draw too).
        world.QueueRandom(std::vector<double>(2000, 0.5));
    }
    Self Downed(double x, double y, int sprite = 216) {
        Self a = Make("downed" + std::to_string(++made), 22, x, y, sprite);
        SetInt(Var(a, vrt::kVarImageSpeed), 0);
        SetInt(Var(a, vrt::kVarSpeed), 0);
        SetInt(Var(a, vrt::kVarDirection), 0);
        SetInt(Var(a, 13), 5);
        SetInt(Var(a, 30), 250);
        Set(Var(a, vrt::kVarMaskIndex), Sprite<1>());
        return a;
    }
    Self Player(double x, double y, int sprite, double facing = 0) {
        Self p = Make("player" + std::to_string(++made), 44, x, y, sprite);
        SetReal(Var(p, 43), facing);
        SetInt(Var(p, 84), -1);
        return p;
    }
    bool Alive(Self s) {
        for (Self o : Of(22)) if (o == s) return true;
        return false;
    }
    int made = 0;
};

TEST_F(DownedActorStep, ProjectileKill) {
    Self actor = Downed(300, 300);
    Make("shot", 8, 305, 300);
    Self player = Player(280, 300, 375);  // would strike too: the projectile comes first
    const size_t sounds = world.SoundCalls().size();
    Object22_Step(actor, actor);
    EXPECT_FALSE(Alive(actor));
    ASSERT_GE(world.SoundCalls().size(), sounds + 2);
    EXPECT_EQ(world.SoundCalls()[sounds], "play 6");
    EXPECT_EQ(world.SoundCalls()[sounds + 1], "play 17");
    EXPECT_EQ(Count(Object<13>()), 8);
    const std::vector<Self> popups = All(Object<24>());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(Show(popups[0], 83), "string \"+200T1474\"");
    EXPECT_EQ(Y(popups[0]), 288);
    EXPECT_EQ(world.ShowGlobal(105), "int 200");
    EXPECT_EQ(world.ShowGlobal(578), "int 100") << "set to 100 x M, not added";
    EXPECT_EQ(world.ShowGlobal(582), "int 100");
    EXPECT_EQ(world.ShowGlobal(130), "int 1");
    EXPECT_EQ(world.ShowGlobal(576), "int 240");
    EXPECT_EQ(world.ShowGlobalElement(579, 0), "real 300");
    EXPECT_EQ(world.ShowGlobal(76), "int 1");
    EXPECT_EQ(world.ShowGlobal(70), "int 7");
    const std::vector<Self> decals = All(Object<12>());
    ASSERT_EQ(decals.size(), 1u);
    EXPECT_EQ(Show(decals[0], vrt::kVarSpriteIndex), "sprite 261");
    EXPECT_EQ(Var(decals[0], vrt::kVarImageIndex).ToReal(), 3) << "floor(random(5)) + 1";
    EXPECT_EQ(Var(decals[0], vrt::kVarImageAngle).ToReal(), 250);
    EXPECT_EQ(Var(actor, 42).ToInstance(), decals[0]);
    EXPECT_EQ(X(player), 280) << "no strike test";
    EXPECT_EQ(Show(actor, 74), "undefined");
}

// With the instance pool full the kill makes nothing, yet each particle
// draws its direction and speed and the decal its frame: 17 draws.
TEST_F(DownedActorStep, AtTheInstanceLimitTheKillStillDrawsForParticlesAndDecal) {
    Self actor = Downed(300, 300);
    Make("shot", 8, 305, 300);
    ASSERT_GT(world.FillInstancePool(), 0);
    ScriptedRandom draws(std::vector<double>(40, 0.5));
    Object22_Step(actor, actor);
    EXPECT_EQ(draws.Taken(), 17);
    EXPECT_FALSE(Alive(actor));
    world.FreeInstancePool();
    EXPECT_EQ(Count(Object<13>()) + Count(Object<12>()), 0);
}

TEST_F(DownedActorStep, StrikeKillAndThePlayerPutBack) {
    SetInt(Global(48), 0);
    Self actor = Downed(300, 300);
    Self player = Player(280, 300, 375, 0);  // 12 ahead reaches the actor
    Object22_Step(actor, actor);
    EXPECT_FALSE(Alive(actor));
    EXPECT_EQ(X(player), 280);
    EXPECT_EQ(Y(player), 300);
    const std::vector<Self> popups = All(Object<24>());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(Show(popups[0], 83), "string \"+100T1474\"");
    const std::vector<Self> decals = All(Object<12>());
    ASSERT_EQ(decals.size(), 1u);
    EXPECT_EQ(Show(decals[0], vrt::kVarSpriteIndex), "sprite 262");
    EXPECT_EQ(Var(decals[0], vrt::kVarImageIndex).ToReal(), 6) << "floor(random(6)) + 3";
    EXPECT_EQ(Var(decals[0], vrt::kVarImageYScale).ToReal(), -1) << "object 44's variable 84";
}

TEST_F(DownedActorStep, WhoCannotKillAndTheMaskLeft) {
    struct Case {
        const char* name;
        int sprite;
        int playerSprite;  // 0: no object 44
        double playerX;
        const char* mask;
    };
    const std::vector<Case> cases = {
        {"sprite 97 is not killable: the mask stays", 97, 375, 280, "sprite 1"},
        {"sprite 628 neither", 628, 375, 280, "sprite 1"},
        {"no object 44", 216, 0, 0, "sprite 71"},
        {"object 44 outside the strike sprites", 629, 10, 280, "sprite 71"},
        {"a strike sprite out of reach", 216, 1295, 200, "sprite 71"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self actor = Downed(300, 300, c.sprite);
        Self player = c.playerSprite != 0 ? Player(c.playerX, 300, c.playerSprite) : nullptr;
        Object22_Step(actor, actor);
        EXPECT_TRUE(Alive(actor));
        EXPECT_EQ(Show(actor, vrt::kVarMaskIndex), c.mask);
        if (player != nullptr) {
            EXPECT_EQ(X(player), c.playerX) << "back where it was";
        }
        EXPECT_EQ(Count(Object<12>()), 0);
        Destroy(actor);
        if (player != nullptr) Destroy(player);
        world.Frames(1);
    }
}

TEST_F(DownedActorStep, TwoKillsInOneStepRecordConsecutively) {
    Self a = Downed(300, 300);
    Self b = Downed(600, 300);
    Make("shot a", 8, 300, 300);
    Make("shot b", 8, 600, 300);
    Object22_Step(a, a);
    SetInt(Global(48), 2);
    Object22_Step(b, b);
    EXPECT_EQ(world.ShowGlobalElement(579, 0), "real 300");
    EXPECT_EQ(world.ShowGlobalElement(579, 1), "real 600");
    EXPECT_EQ(world.ShowGlobal(76), "int 2");
    EXPECT_EQ(world.ShowGlobal(578), "int 200") << "the second kill's 100 x M";
    EXPECT_EQ(world.ShowGlobal(105), "int 500");
}

TEST_F(DownedActorStep, GettingUpLeavesTheBlockersSolid) {
    Self blocker = Make("blocker", 56, 900, 600);
    for (double speed : {0.35, 0.0}) {
        SCOPED_TRACE(speed);
        Self actor = Downed(300, 300, 97);
        SetReal(Var(actor, vrt::kVarImageSpeed), speed);
        SetInt(Var(actor, vrt::kVarDirection), 40);
        Object22_Step(actor, actor);
        EXPECT_EQ(Show(blocker, vrt::kVarSolid), speed > 0 ? "int 1" : "int 0");
        EXPECT_EQ(Var(actor, 30).ToReal(), speed > 0 ? 250 : 40) << "variable 30 only on the full step";
        EXPECT_EQ(Var(actor, 13).ToReal(), speed > 0 ? 5 : 4);
        Destroy(actor);
    }
}

TEST_F(DownedActorStep, CountdownThenTheGetUp) {
    Self actor = Downed(300, 300, 97);
    SetReal(Var(actor, 13), 1.5);
    Object22_Step(actor, actor);
    EXPECT_EQ(Var(actor, 13).ToReal(), 0.5);
    EXPECT_EQ(Var(actor, vrt::kVarImageSpeed).ToReal(), 0);
    Object22_Step(actor, actor);
    EXPECT_EQ(Var(actor, 13).ToReal(), -0.5);
    Object22_Step(actor, actor);
    EXPECT_EQ(Var(actor, vrt::kVarImageSpeed).ToReal(), 0.35);
    // A sliding actor does not count.
    Self sliding = Downed(600, 300, 97);
    SetReal(Var(sliding, vrt::kVarSpeed), 1);
    Object22_Step(sliding, sliding);
    EXPECT_EQ(Var(sliding, 13).ToReal(), 5);
}

TEST_F(DownedActorStep, WallsAndTheAxisSnap) {
    struct Case {
        const char* name;
        double x, y;      // the actor; the wall's box is at (400, 400)
        double speed, direction;
        int sprite;
        double directionAfter, speedAfter;
        const char* spriteAfter;
    };
    const std::vector<Case> cases = {
        // Overlapping the wall's corner with the spot 7 behind free: 45 snaps
        // to 90 and 44 to 0; 5 along the snapped direction is not free, so it
        // stays, and sprite 97 turns 216.
        {"resting, 45 snaps to 90", 386, 414, 0, 45, 97, 90, 0, "sprite 216"},
        {"resting, 44 snaps to 0", 386, 414, 0, 44, 97, 0, 0, "sprite 216"},
        {"resting, 225 snaps to 270", 414, 386, 0, 225, 97, 270, 0, "sprite 216"},
        // Far inside: the spot behind is not free either: no snap, but stopped.
        {"resting deep inside, no snap", 404, 404, 0, 45, 97, 45, 0, "sprite 97"},
        // Free, the wall 5 ahead: the snap to 90, whose spot is free, goes back
        // to the saved direction and turns sprite 629 to 628; speed kept.
        {"free, a wall just ahead", 383, 390, 0.5, 50, 629, 50, 0.5, "sprite 628"},
    };
    // The mask after the kill tests (sprite 71) as large as the others.
    ASSERT_TRUE(world.DefineSprite(71, 16, 16, 1));
    Self wall = Make("wall", 9, 400, 400);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self actor = Downed(c.x, c.y, c.sprite);
        SetReal(Var(actor, vrt::kVarSpeed), c.speed);
        SetReal(Var(actor, vrt::kVarDirection), c.direction);
        Object22_Step(actor, actor);
        EXPECT_EQ(Var(actor, vrt::kVarDirection).ToReal(), c.directionAfter);
        EXPECT_EQ(Var(actor, vrt::kVarSpeed).ToReal(), c.speedAfter);
        EXPECT_EQ(Show(actor, vrt::kVarSpriteIndex), c.spriteAfter);
        Destroy(actor);
    }
    // Moving into the wall: to contact back along its motion, then stopped.
    Self moving = Downed(404, 410, 97);
    SetReal(Var(moving, vrt::kVarSpeed), 3);
    SetInt(Var(moving, vrt::kVarDirection), 180);
    Object22_Step(moving, moving);
    EXPECT_EQ(Var(moving, vrt::kVarSpeed).ToReal(), 0);
    EXPECT_GE(X(moving), 404) << "moved back along direction - 180, at most 8";
    EXPECT_LE(X(moving), 412);
}

}  // namespace
}  // namespace vgame_test
