// The player deaths C, D and E: every player character met is killed with
// its sound, burst, body, piece, companion, item and object 22, as the
// variant and the character's sprite and object say; nothing without one.
#include "../../../objects/tests/ObjectsZeroWorld.h"

#include "vgame/Scripts.h"

namespace families {
namespace {

using namespace vgame;
using vgame_test::Of;

class PlayerDeaths : public vgame_test::ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ItemsKeepTheirFrame();
        Fresh(105, 0);
        striker = Make("striker", 41, 100, 200);
        Set(Global(42), Var(striker, vrt::kVarId));
    }
    void Fresh(int slot, int value) {
        vrt::MakeEmptyValue(GlobalHandle(slot), vrt::kUndefined);
        SetInt(Global(slot), value);
    }
    Self Player(const std::string& name, int object, double x, int sprite) {
        Self p = Make(name, object, x, 200, sprite);
        SetInt(Var(p, 49), 9);
        return p;
    }
    void Run(void (*script)(Self, Self, const Args&)) {
        ScriptedRandom draws(std::vector<double>(600, 0.5));
        script(striker, striker, Args());
        world.CountInstances(0);  // the destroys flushed
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    Self striker = nullptr;
};

TEST_F(PlayerDeaths, EveryCharacterDiesWithItsOwnEffects) {
    Player("p1", 0, 200, 114);
    Player("p2", 0, 400, 114);
    Run(scripts::KillPlayerWithEffectsC);
    EXPECT_EQ(world.CountInstances(44), 0);
    EXPECT_EQ(Played(20), 2);  // one start each
    for (int object : {26, 211, 42, 29, 22}) EXPECT_EQ(world.CountInstances(object), 2) << object;
    EXPECT_EQ(world.CountInstances(15), 2 * (8 + 4));  // group 2 four times at draws of 0.5
    EXPECT_EQ(world.CountInstances(41), 1);             // the striker is left to its handler
    EXPECT_EQ(world.ShowGlobal(105), "int 0");
    for (Self body : Of(26)) {
        EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), "sprite 136");
        EXPECT_DOUBLE_EQ(N(body, vrt::kVarSpeed), 3);
    }
    for (Self item : Of(29)) {
        EXPECT_EQ(N(item, vrt::kVarImageIndex), 1);  // the code of sprite 114
        EXPECT_EQ(Show(item, 49), "int 9");
    }
}

TEST_F(PlayerDeaths, NothingWithoutACharacter) {
    Run(scripts::KillPlayerWithEffectsE);
    for (int object : {26, 211, 582, 29, 22, 15, 13}) EXPECT_EQ(world.CountInstances(object), 0) << object;
    EXPECT_EQ(Played(20), 0);
}

TEST_F(PlayerDeaths, TheSecondFormsBodyAndPieceUnderD) {
    Player("p", 589, 200, 114);
    Run(scripts::KillPlayerWithEffectsD);
    ASSERT_EQ(Of(26).size(), 1u);
    EXPECT_EQ(Show(Of(26)[0], vrt::kVarSpriteIndex), "sprite 1429");
    EXPECT_EQ(world.CountInstances(591), 1);
    EXPECT_EQ(world.CountInstances(211), 0);
    EXPECT_EQ(world.CountInstances(42), 1);
}

TEST_F(PlayerDeaths, EmptyHandsUnderDAndE) {
    struct Case { int sprite; int items, still; };
    const Case cases[] = {{1, 0, 0}, {133, 0, 0}, {145, 0, 1}, {114, 1, 0}};
    for (auto script : {scripts::KillPlayerWithEffectsD, scripts::KillPlayerWithEffectsE})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.sprite);
            Self p = Player("p", 0, 200, c.sprite);
            SetInt(Var(p, vrt::kVarImageAngle), 45);
            Run(script);
            EXPECT_EQ(world.CountInstances(29), c.items);
            ASSERT_EQ(world.CountInstances(22), c.still);
            if (c.still == 1) {
                Self rest = Of(22)[0];
                EXPECT_DOUBLE_EQ(N(rest, 30), 45);
                EXPECT_EQ(Show(rest, 119), "object 6");
                EXPECT_DOUBLE_EQ(N(rest, vrt::kVarSpeed), 0);
            }
            for (int o : {12, 13, 15, 22, 26, 29, 42, 211, 582}) for (Self s : Of(o)) Destroy(s);
            world.CountInstances(0);
        }
}

TEST_F(PlayerDeaths, CDropsEvenEmptyHandedAndThrowsItsObject22) {
    Self p = Player("p", 0, 200, 1);
    SetInt(Var(p, 43), 90);
    Run(scripts::KillPlayerWithEffectsC);
    ASSERT_EQ(Of(29).size(), 1u);
    EXPECT_EQ(N(Of(29)[0], vrt::kVarImageIndex), -123);  // the code for no item
    ASSERT_EQ(Of(22).size(), 1u);
    Self thrown = Of(22)[0];
    // Thrown along variable 43 (its move to contact needs a collision body,
    // which the kit gives only the instances a test makes).
    EXPECT_DOUBLE_EQ(N(thrown, vrt::kVarDirection), 90);
    EXPECT_DOUBLE_EQ(N(thrown, 30), 90);
    EXPECT_DOUBLE_EQ(N(thrown, vrt::kVarSpeed), 2.5);
    EXPECT_EQ(Show(thrown, 49), "int 9");
    EXPECT_EQ(Show(thrown, 119), "object 6");
}

}  // namespace
}  // namespace families
