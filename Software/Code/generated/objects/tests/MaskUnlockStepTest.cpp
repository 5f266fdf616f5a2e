// The mask unlock screen's step: one announcement per press, the caption's
// layers by variable 391, the opening text and the mask captions.
#include "Objects361aWorld.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object163_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test::mask_unlock_step {
namespace {

constexpr int kStart = 16;     // button 5's mask
constexpr int kBound = 4096;   // button 11's mask (global 600)

class MaskUnlockStep : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Fresh(19, 1);
        Fresh(600, 11);
        screen = Make("screen", 163, 0, 0);
        SetInt(Var(screen, 153), 0);
        SetInt(Var(screen, 79), 0);
        SetInt(Var(screen, 211), 0);
    }
    void TearDown() override {
        world.Pad(kStart, false);
        world.Pad(kBound, false);
        Objects361aWorld::TearDown();
    }
    // Announcements by the press (the screen's variable 79 turns 1 at the first).
    void Step() {
        world.Trace().clear();
        ASSERT_TRUE(world.FireEvent("screen", 3, 0));
    }
    int Layers(const std::string& text) {
        int n = 0;
        for (const std::string& l : world.Trace())
            n += l.rfind("draw text", 0) == 0 && l.size() > text.size() && l.compare(l.size() - text.size(), std::string::npos, text) == 0;
        return n;
    }
    Self screen = nullptr;
};

TEST_F(MaskUnlockStep, OnePressOneAnnouncementWhicheverButton) {
    world.Pad(kStart, true);
    Step();
    EXPECT_EQ(Show(screen, 153), "int 1");
    EXPECT_EQ(Show(screen, 79), "int 1");  // the first announcement
    SetInt(Var(screen, 79), 0);
    world.Pad(kBound, true);  // the other button while the first is held
    Step();
    EXPECT_EQ(Show(screen, 79), "int 0");
    world.Pad(kStart, false);
    world.Pad(kBound, false);
    Step();
    EXPECT_EQ(Show(screen, 153), "int 0");
    // Without the controller the latch keeps its value.
    SetInt(Var(screen, 153), 1);
    Fresh(19, 0);
    Step();
    EXPECT_EQ(Show(screen, 153), "int 1");
}

TEST_F(MaskUnlockStep, TheCaptionIsDrawnInAsManyLayersAsVariable391Asks) {
    struct Case {
        double phase;  // variable 43: 391 = lengthdir_x(10, 8 x phase) + 16
        int layers;
    };
    const Case cases[] = {{0, 26}, {180.0 / 8, 6}, {90.0 / 8, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        SetReal(Var(screen, 43), c.phase);
        Step();
        EXPECT_EQ(Layers("T1603"), c.layers);
    }
    EXPECT_TRUE(vrt::Builtin_surface_exists(Global(75).GetSurface()));
}

}  // namespace
}  // namespace vgame_test::mask_unlock_step
