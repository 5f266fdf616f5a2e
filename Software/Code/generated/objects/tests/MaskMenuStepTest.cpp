// The mask selection menu's step: the confirm on press and on release, the
// freeze while global 72 is set, the latched up and down, the repeat guard.
#include "Objects361aWorld.h"

namespace vgame::handlers {
void Object137_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test::mask_menu_step {
namespace {

using namespace vgame::handlers;

constexpr int kStart = 16;  // button 5's mask
constexpr int kPadUp = 1;   // button 1's mask

class MaskMenuStep : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Fresh(19, 1);
        Fresh(72, 0);
        Fresh(600, 11);
        Fresh(605, 22500);
        for (int slot : {14, 15}) ASSERT_TRUE(world.SetGlobal(slot, "\"~\""));
        menu = Make("menu", 137, 0, 0);
        for (int slot : {153, 231, 232, 61, 62}) SetInt(Var(menu, slot), 0);
        SetInt(Var(menu, 79), 1);
        SetInt(Var(menu, 147), 4);
    }
    void TearDown() override {
        world.Axis("ly", 0);
        for (int mask : {kStart, kPadUp}) world.Pad(mask, false);
        Objects361aWorld::TearDown();
    }
    void Collected(int mask, int value) {
        Tmp e = Element(Global(147), static_cast<uint32_t>(mask));
        SetInt(e, value);
    }
    // The sounds of one step.
    std::vector<std::string> Step() {
        const size_t from = world.SoundCalls().size();
        Object137_Step(menu, menu);
        return {world.SoundCalls().begin() + static_cast<long>(from), world.SoundCalls().end()};
    }
    Self menu = nullptr;
};

TEST_F(MaskMenuStep, ConfirmActsOnPressAndAgainOnRelease) {
    // A locked mask: the refusal sound on press and on release; held, nothing.
    Collected(0, 0);
    world.Pad(kStart, true);
    EXPECT_EQ(Step(), std::vector<std::string>{"play 78"});
    EXPECT_EQ(Step(), std::vector<std::string>{});
    world.Pad(kStart, false);
    EXPECT_EQ(Step(), std::vector<std::string>{"play 78"});
    EXPECT_EQ(Step(), std::vector<std::string>{});
    // An available mask: taken on press; the release finds the menu closed.
    Collected(0, 1);
    world.Pad(kStart, true);
    EXPECT_EQ(Step(), std::vector<std::string>{"play 76"});
    EXPECT_EQ(Show(menu, 79), "int 0");
    world.Pad(kStart, false);
    EXPECT_EQ(Step(), std::vector<std::string>{});
    EXPECT_EQ(Show(menu, 153), "int 0");
}

TEST_F(MaskMenuStep, AHeldConfirmUnderGlobal72FreezesTheStep) {
    Fresh(72, 1);
    SetInt(Var(menu, 61), 2);
    world.Pad(kStart, true);
    Step();
    EXPECT_EQ(Show(menu, 61), "int 2");
    EXPECT_EQ(Show(menu, 153), "int 0");
    world.Pad(kStart, false);
    Step();
    EXPECT_EQ(Show(menu, 61), "int 1");
}

TEST_F(MaskMenuStep, UpMovesOncePerPushBeyondTheDeadZone) {
    struct Case {
        double stick;  // the stick's y on the scale of 32768 (up is positive)
        bool pad;
        int moves;
    };
    const Case cases[] = {{22500, false, 0}, {22501, false, 1}, {0, true, 1}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stick);
        SetInt(Var(menu, 62), 2);
        SetInt(Var(menu, 231), 0);
        world.Axis("ly", c.stick / 32768);
        world.Pad(kPadUp, c.pad);
        for (int n = 0; n < 3; ++n) Step();  // held: one move at most
        EXPECT_EQ(Show(menu, 62), "int " + std::to_string(2 - c.moves));
        world.Axis("ly", 0);
        world.Pad(kPadUp, false);
        Step();
        EXPECT_EQ(Show(menu, 231), "int 0");
    }
}

}  // namespace
}  // namespace vgame_test::mask_menu_step
