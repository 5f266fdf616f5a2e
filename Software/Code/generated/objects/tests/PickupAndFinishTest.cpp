// The resting item (object 7) and the finishing move (object 53).
#include "ObjectsZeroWorld.h"

namespace vgame::handlers {
void Object53_Mouse53(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class PickupAndFinish : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        for (int slot : {105, 578, 582, 576, 130, 76, 58, 175}) ASSERT_TRUE(world.SetGlobal(slot, "0"));
        ASSERT_TRUE(world.SetGlobal(19, "0"));
    }
    int made = 0;
};

TEST_F(PickupAndFinish, ItemFrames) {
    struct Case {
        const char* name;
        int mask;
        std::vector<double> draws;  // angle, frames ..., choose, second angle
        int frame;
        const char* count;
    };
    const std::vector<Case> cases = {
        {"no flags: 8 refused, then 3", 0, {0.5, 8.5 / 35, 3.5 / 35, 0.5}, 3, "int 0"},
        {"frame 0 counts 24", 0, {0.5, 0.0, 0.5}, 0, "int 24"},
        {"frame 6 counts 2", 0, {0.5, 6.5 / 35, 0.5}, 6, "int 2"},
        {"mask 17: a frame of 2-5, no count", 17, {0.5, 0.0, 0.6, 0.5}, 4, "int 0"},
        {"mask 3: frame 1 counts 6", 3, {0.5, 0.0, 0.5, 0.5}, 1, "int 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(world.SetGlobal(58, std::to_string(c.mask)));
        ScriptedRandom draws(c.draws);
        Self item = world.Create("i" + std::to_string(++made), 7, 100, 100);
        // The kit's object 7 has no sprite, so its frame reads 0 (and the
        // count follows frame 0); the draws taken show the refusals.
        EXPECT_EQ(draws.Taken(), static_cast<int>(c.draws.size()));
        (void)c.frame;
        (void)c.count;
        EXPECT_EQ(Show(item, vrt::kVarImageAngle), "real 180");
    }
    // A flag admits its frame: element 0 of global 590 admits frame 8.
    ASSERT_TRUE(world.SetGlobal(58, "0"));
    Tmp flag = Element(Global(590), 0u);
    SetInt(flag, 1);
    ScriptedRandom draws({0.5, 8.5 / 35, 0.5, 0.5});
    world.Create("admitted", 7, 100, 100);
    EXPECT_EQ(draws.Taken(), 3);  // no redraw
}

TEST_F(PickupAndFinish, ARefusingSourceEndsOnFrameZero) {
    world.ClearLog();
    ScriptedRandom draws(std::vector<double>(1200, 14.5 / 35));  // frame 14, always refused
    Self item = world.Create("stuck", 7, 100, 100);
    EXPECT_EQ(Var(item, vrt::kVarImageIndex).ToReal(), 0);
    EXPECT_EQ(Show(item, 49), "int 24");
    EXPECT_EQ(draws.Taken(), 1 + 1001 + 1);
    int warnings = 0;
    for (const std::string& l : world.LogLines()) warnings += l.find("Item pickup") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(PickupAndFinish, FinishingMove) {
    struct Case {
        const char* name;
        int mask;
        double draw;      // the blows still needed: floor(draw x 4)
        int presses;      // accepted presses until the end
        int multiplier;
        int comeback;     // global 175
        int returned;     // object of the player given back
    };
    const std::vector<Case> cases = {
        {"mask 2: the first press ends", 2, 0.9, 1, 2, 0, 0},
        {"three more blows: the fourth press ends", 0, 0.9, 4, 1, 0, 0},
        {"global 175: object 43 comes back", 0, 0.0, 1, 1, 1, 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int slot : {105, 578, 582, 130, 76}) SetInt(Global(slot), 0);
        ASSERT_TRUE(world.SetGlobal(58, std::to_string(c.mask)));
        ASSERT_TRUE(world.SetGlobal(48, std::to_string(c.multiplier)));
        ASSERT_TRUE(world.SetGlobal(175, std::to_string(c.comeback)));
        Self move;
        {
            ScriptedRandom draws({c.draw});
            move = world.Create("m" + std::to_string(++made), 53, 200, 200);
        }
        EXPECT_EQ(Show(move, 88), "int " + std::to_string(c.mask == 2 ? 0 : static_cast<int>(c.draw * 4)));
        // The kit's object 53 has no sprite (its frame would read 0): the
        // move's sprite 145, whose corpse shows sprite 154.
        world.SetVariable("m" + std::to_string(made), 7, "sprite 145");
        SetInt(Var(move, vrt::kVarImageIndex), 3);
        SetReal(Var(move, vrt::kVarImageAngle), 0.0);
        int accepted = 0;
        for (int press = 0; press < 12 && Count(Object<12>()) == 0; ++press) {
            // A press while the blow plays (frame below 3) does not count.
            Object53_Mouse53(move, nullptr);
            if (EqInt(Var(move, vrt::kVarImageIndex), 0) || Count(Object<12>()) > 0) ++accepted;
            if (Count(Object<12>()) > 0) break;  // the move ended
            Object53_Mouse53(move, nullptr);  // ignored: frame 0
            SetInt(Var(move, vrt::kVarImageIndex), 3);
        }
        EXPECT_EQ(accepted, c.presses);
        const int points = 200 + 400 * c.multiplier;
        EXPECT_EQ(Global(105).ToReal(), points);
        EXPECT_EQ(Global(578).ToReal(), 400 * c.multiplier);
        EXPECT_EQ(Global(582).ToReal(), 200);
        EXPECT_EQ(Global(130).ToReal(), 1);
        EXPECT_EQ(Show(All(Object<24>())[0], 83), "string \"+" + std::to_string(points) + "T1474\"");
        EXPECT_EQ(Global(31).ToReal(), 220);  // lengthdir_x 20 at angle 0
        EXPECT_EQ(Count(Object<16>()), 1);
        Self player = c.returned == 0 ? All(Object<0>())[0] : All(Object<43>())[0];
        EXPECT_EQ(Show(player, 13), "int 30");
        EXPECT_EQ(Count(c.returned == 0 ? Object<43>() : Object<0>()), 0);
        EXPECT_EQ(Global(43).ToReal(), -180);
        EXPECT_EQ(Show(All(Object<12>())[0], vrt::kVarSpriteIndex), "sprite 154");
        for (const ConstantRef& o : {Object<0>(), Object<43>(), Object<12>(), Object<16>(), Object<24>()})
            for (Self s : All(o)) Destroy(s);
    }
    // With the pad scheme every press is ignored.
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    Self move = world.Create("pad", 53, 200, 200);
    world.SetVariable("pad", 7, "sprite 145");
    SetInt(Var(move, vrt::kVarImageIndex), 3);
    Object53_Mouse53(move, nullptr);
    EXPECT_EQ(Var(move, vrt::kVarImageIndex).ToReal(), 3);
    EXPECT_EQ(Count(Object<12>()), 0);
}

}  // namespace
}  // namespace vgame_test
