// The staged dialogues between fights (580): the held player and its return,
// the counting waits, the stage markers, the blockers opened, the level end,
// the stop without a target and the text made again for a new input mode.
#include "Objects361aWorld.h"

namespace vgame::handlers {
void Object580_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class StagedDialogues : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        Clear({0, 44, 68});
        player = Make(Name(), 0, 400, 300);
        SetInt(Var(player, 43), 33);
        SetInt(Var(player, 99), 4);
        SetInt(Var(player, 58), 6);
        speaker = Make(Name(), 580, 300, 300);
        SetInt(Var(speaker, 63), 0);
        SetInt(Var(speaker, 61), 0);
    }
    void Step() { Object580_Step(speaker, speaker); }
    std::string Stage() { return Show(speaker, 63); }
    Self Marker(ValueHandle& colour) {
        Self m = Make(Name(), 153, 50, 50);
        Set(Var(m, 102), *colour.value);
        SetInt(Var(m, 125), 0);
        return m;
    }
    // The current player form: the one instance of object 0 or 67.
    Self Current(int object) {
        for (Self s : Of(object))
            if (Show(s, vrt::kVarObjectIndex) == "object " + std::to_string(object)) return s;
        return nullptr;
    }
    Self player = nullptr, speaker = nullptr;
};

TEST_F(StagedDialogues, TheFirstDialogueHoldsThePlayerAndTheBoxEndsIt) {
    ASSERT_TRUE(world.SetGlobal(58, "2"));
    SetInt(Var(speaker, 61), 1);
    Step();
    EXPECT_EQ(Show(speaker, 61), "int 0");
    EXPECT_EQ(Stage(), "int 0");
    Step();
    EXPECT_EQ(Stage(), "int 1");
    Self held = InstanceOf(Var(player, 42));  // read before the flush
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(Show(held, vrt::kVarObjectIndex), "object 67");
    EXPECT_EQ(Show(held, 85), "int 0");
    EXPECT_EQ(Show(held, 43), "int 33");
    EXPECT_EQ(Show(held, 99), "int 4");
    EXPECT_EQ(Var(held, vrt::kVarDirection).ToReal(), 90);
    EXPECT_EQ(Show(held, 121), "int 90");
    EXPECT_EQ(Show(held, 72), "int 1");
    EXPECT_EQ(Show(held, 58), "int 2");  // global 58 at the first swap
    EXPECT_EQ(X(held), 400);
    EXPECT_EQ(CountOf(68), 1);
    EXPECT_EQ(Current(0), nullptr);
    // The dialogue's step did not test the box; while it is up, nothing.
    Step();
    EXPECT_EQ(Stage(), "int 1");
    EXPECT_DOUBLE_EQ(Var(speaker, vrt::kVarImageSpeed).ToReal(), 0.1);
    Clear({68});
    Step();
    EXPECT_EQ(Stage(), "int 2");
    EXPECT_EQ(Show(speaker, 61), "int 30");
    EXPECT_EQ(CountOf(67), 0);
    ASSERT_NE(Current(0), nullptr);
    EXPECT_EQ(Var(speaker, vrt::kVarImageSpeed).ToReal(), 0);
}

TEST_F(StagedDialogues, TheCountingWaitRunsOnlyWhileFewEnemiesAreLeft) {
    SetInt(Var(speaker, 63), 2);
    SetInt(Var(speaker, 61), 2);
    Self red = Marker(vrt::Builtins().c_red);
    Self aqua = Marker(vrt::Builtins().c_aqua);
    std::vector<Self> enemies;
    for (int k = 0; k < 3; ++k) enemies.push_back(Make(Name(), 22, 600 + 20 * k, 600));
    Step();
    EXPECT_EQ(Show(speaker, 61), "int 2");  // three left: no count down
    Destroy(enemies[0]);
    world.CountInstances(0);
    Step();
    Step();
    EXPECT_EQ(Show(speaker, 61), "int 0");
    EXPECT_EQ(Stage(), "int 2");
    Step();
    EXPECT_EQ(Stage(), "int 3");
    EXPECT_DOUBLE_EQ(Var(red, 125).ToReal(), 1);
    EXPECT_DOUBLE_EQ(Var(aqua, 125).ToReal(), 0);
    // Stage 3: the box gone, the red markers dimmed, only object 21 itself
    // right of the speaker opened.
    Self right21 = Make(Name(), 21, 500, 100);
    Self left21 = Make(Name(), 21, 100, 100);
    Self right31 = Make(Name(), 31, 520, 100);
    for (Self b : {right21, left21, right31}) SetInt(Var(b, vrt::kVarSolid), 1);
    Clear({68});
    Step();
    EXPECT_EQ(Stage(), "int 4");
    EXPECT_DOUBLE_EQ(Var(red, 125).ToReal(), 0.8);
    EXPECT_EQ(Show(right21, vrt::kVarSolid), "int 0");
    EXPECT_EQ(Show(left21, vrt::kVarSolid), "int 1");
    EXPECT_EQ(Show(right31, vrt::kVarSolid), "int 1");
}

TEST_F(StagedDialogues, StageFiveOpensTheWholeFamilyOnTheLeft) {
    SetInt(Var(speaker, 63), 5);
    Self left31 = Make(Name(), 31, 100, 100);
    Self right21 = Make(Name(), 21, 500, 100);
    for (Self b : {left31, right21}) SetInt(Var(b, vrt::kVarSolid), 1);
    Step();
    EXPECT_EQ(Stage(), "int 6");
    EXPECT_EQ(Show(left31, vrt::kVarSolid), "int 0");
    EXPECT_EQ(Show(right21, vrt::kVarSolid), "int 1");
}

TEST_F(StagedDialogues, TheLastStagesEndTheLevel) {
    Self level = Make(Name(), 1, 10, 10);
    Clear({0, 44, 68});
    player = Make(Name(), 0, 400, 300);
    SetInt(Var(speaker, 63), 6);
    Step();
    EXPECT_EQ(Stage(), "int 7");
    Step();
    EXPECT_EQ(Stage(), "int 8");
    EXPECT_EQ(CountOf(68), 1);
    Step();
    EXPECT_EQ(Show(level, 67), "int 0");  // the box is still up
    Clear({68});
    Step();
    EXPECT_EQ(Show(level, 67), "int 1");
    EXPECT_EQ(Show(level, 78), "room 44");
    EXPECT_EQ(Show(level, 151), "int 1");
    EXPECT_EQ(Show(level, 168), "int 0");
    EXPECT_EQ(G(254), "room 42");
    EXPECT_EQ(G(574), "room 12");
}

TEST_F(StagedDialogues, WithoutTheTargetTheSequenceWaits) {
    Clear({0, 44});
    SetInt(Var(speaker, 61), 5);
    SetReal(Var(speaker, vrt::kVarImageIndex), 0.5);
    Step();
    EXPECT_EQ(Show(speaker, 61), "int 5");
    EXPECT_EQ(Var(speaker, vrt::kVarImageIndex).ToReal(), 0);
}

TEST_F(StagedDialogues, TheSpeakerTurnsAtMostFiveDegreesAStep) {
    SetInt(Var(speaker, 61), 10);
    SetReal(Var(speaker, vrt::kVarImageAngle), 270.0);
    Step();
    EXPECT_DOUBLE_EQ(Var(speaker, vrt::kVarImageAngle).ToReal(), 275);  // towards the target at 0 degrees
}

TEST_F(StagedDialogues, ANewInputModeRemakesTheTextOnce) {
    SetInt(Var(speaker, 61), 10);
    SetInt(Var(speaker, 175), 0);
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    ASSERT_TRUE(world.SetGlobal(629, "3"));
    Step();
    EXPECT_EQ(Show(speaker, 175), "int 0");  // no box: the old mode stays
    Self box = Make(Name(), 68, 10, 10);
    SetInt(Var(box, 63), 2);
    SetInt(Var(box, 65), 9);
    Step();
    EXPECT_EQ(Show(speaker, 175), "int 1");
    // The box itself refilled: the controller set of case 2, seven pages,
    // its counter reset.
    EXPECT_EQ(Show(box, 73), "int 6");
    EXPECT_EQ(Show(box, 65), "int 0");
}

}  // namespace
}  // namespace vgame_test
