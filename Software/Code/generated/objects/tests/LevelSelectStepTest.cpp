// The level select's step: the latched stick and buttons, the model's layer
// count, the panel's slide and texts, and the entries without a choice, on
// the recording back end.
#include "Objects361aWorld.h"

namespace vgame_test {
namespace {

constexpr int kPadUp = 1;  // button 1's mask

class LevelSelectStep : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Fresh(19, 1);
        Fresh(605, 22500);
        Fresh(600, 11);
        Fresh(621, 12);
        for (int slot : {14, 15, 16, 17}) ASSERT_TRUE(world.SetGlobal(slot, "\"~\""));
        // A model of 16 frames: the layer script adds 8 while below the count.
        ASSERT_TRUE(world.DefineSprite(1503, 16, 16, 16));
        screen = Make("select", 176, 400, 300, 1503);
        for (int slot : {153, 186, 231, 232, 294, 295, 61, 63, 74, 339, 67}) SetInt(Var(screen, slot), 0);
        SetInt(Var(screen, 204), 8);
        SetInt(Var(screen, 62), 3);
    }
    void TearDown() override {
        world.Axis("ly", 0);
        world.Pad(kPadUp, false);
        Objects361aWorld::TearDown();
    }
    void Step() {
        world.Trace().clear();
        ASSERT_TRUE(world.FireEvent("select", 3, 0));
    }
    bool DrewText(const std::string& prefix) {
        for (const std::string& l : world.Trace())
            if (l.rfind("draw text " + prefix, 0) == 0) return true;
        return false;
    }
    Self screen = nullptr;
};

TEST_F(LevelSelectStep, TheStickAddsLayersOncePerPushBeyondTheDeadZone) {
    struct Case {
        double stick;
        bool pad;
        int wanted;  // variable 204 after three held steps
    };
    const Case cases[] = {{22500, false, 8}, {22501, false, 16}, {0, true, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stick);
        SetInt(Var(screen, 204), 8);
        SetInt(Var(screen, 231), 0);
        world.Axis("ly", c.stick / 32768);
        world.Pad(kPadUp, c.pad);
        for (int n = 0; n < 3; ++n) Step();
        EXPECT_EQ(Number(Show(screen, 204)), std::to_string(c.wanted));
        world.Axis("ly", 0);
        world.Pad(kPadUp, false);
        Step();
        EXPECT_EQ(Show(screen, 231), "int 0");
    }
    // Without the controller the latches keep their values.
    Fresh(19, 0);
    SetInt(Var(screen, 231), 1);
    Step();
    EXPECT_EQ(Show(screen, 231), "int 1");
}

TEST_F(LevelSelectStep, TheModelGrowsAQuarterLayerAStepToWhatIsWanted) {
    for (int n = 0; n < 31; ++n) Step();
    EXPECT_DOUBLE_EQ(Var(screen, 339).ToReal(), 7.75);
    Step();
    EXPECT_DOUBLE_EQ(Var(screen, 339).ToReal(), 8);
    Step();
    EXPECT_DOUBLE_EQ(Var(screen, 339).ToReal(), 8);
}

TEST_F(LevelSelectStep, ThePanelSlidesInAndShowsTheScoreOrDashes) {
    SetInt(Var(screen, 63), 1);
    for (int n = 0; n < 12; ++n) Step();
    EXPECT_EQ(Show(screen, 74), "int -96");
    Step();
    EXPECT_EQ(Show(screen, 74), "int -96");
    EXPECT_TRUE(DrewText("233.2 92 T1605"));
    EXPECT_TRUE(DrewText("233.2 140 T1607"));  // entry 3 has the choice
    // No stored score: "-" for the score and the grade.
    int dashes = 0;
    for (const std::string& l : world.Trace()) dashes += l.rfind("draw text ", 0) == 0 && l.size() > 2 && l.compare(l.size() - 2, 2, " -") == 0;
    EXPECT_EQ(dashes, 2);
    for (int entry : {12, 20}) {
        SCOPED_TRACE(entry);
        SetInt(Var(screen, 62), entry);
        Step();
        EXPECT_FALSE(DrewText("233.2 140 T1607"));
    }
    // Closing: back to 0 by 8 a step, and nothing drawn at 0.
    SetInt(Var(screen, 63), 0);
    for (int n = 0; n < 12; ++n) Step();
    EXPECT_EQ(Show(screen, 74), "int 0");
    Step();
    EXPECT_FALSE(DrewText("550 92 T1605"));
}

}  // namespace
}  // namespace vgame_test
