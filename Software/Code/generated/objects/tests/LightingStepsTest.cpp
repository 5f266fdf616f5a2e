// The lighting layer's repaint of global 75 (the tint, the subtracted
// circles of the lights and the player characters) and the pulsing light's
// colour waves, on the recording back end.
#include "../MenuStep.h"
#include "Objects361aWorld.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object152_Step(Self self, Self other);
void Object177_Step(Self self, Self other);
void Object178_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class LightingSteps : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Global(75).AssignSurface(vrt::Builtin_surface_create(1280, 720));
    }
    // The draw lines of the trace since it was cleared.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const std::string& l : world.Trace())
            if (l.rfind("draw ", 0) == 0 || l.rfind("state ", 0) == 0 || l.rfind("clear", 0) == 0) out.push_back(l);
        return out;
    }
    vrt::ColorValue C(ValueHandle& constant) { return slice::Colour(constant); }
    std::vector<std::string> Circles() {
        std::vector<std::string> out;
        for (const std::string& l : world.Trace())
            if (l.rfind("draw circle", 0) == 0) out.push_back(l);
        return out;
    }
    void Step(const std::vector<double>& draws) {
        world.Trace().clear();
        ScriptedRandom pinned(draws);
        ASSERT_TRUE(world.FireEvent("layer", 3, 0));
    }
};

TEST_F(LightingSteps, LayerSubtractsACircleAtEveryLightAndPlayer) {
    Self pulsing = Make(Name(), 178, 100, 100);
    SetInt(Var(pulsing, 314), 10);
    Var(pulsing, 102).AssignColor(C(vrt::Builtins().c_red));
    Self white = Make(Name(), 147, 200, 150);
    SetInt(Var(white, 314), 4);
    Make(Name(), 178, 300, 50);  // no size, no colour: radius 0, black
    Make(Name(), 0, 400, 300);
    Make("layer", 177, 0, 0);
    // Blue and green of the tint, then r1, r2 per sized light, the player's radius.
    Step({0.4, 0.4, 0.5, 0.5, 0, 0, 0.5, 0.25, 0.5});
    const std::vector<std::string> expected = {
        "draw circle_colored 100 100 20.5 [0.95 0 0 1] [0 0 0 1]",
        "draw circle_colored 300 50 0 [0 0 0 1] [0 0 0 1]",
        "draw circle_colored 200 150 8.1 [0.95 0.95 0.95 1] [0 0 0 1]",
        "draw circle_colored 400 300 34 [0.501961 0.501961 0.501961 1] [0 0 0 1]",
    };
    EXPECT_EQ(Circles(), expected);
    bool subtractive = false;
    for (const std::string& l : world.Trace()) subtractive |= l.find("blend subtractive") != std::string::npos;
    EXPECT_TRUE(subtractive);
}

TEST_F(LightingSteps, WithoutLightsTheLayerIsOnlyCleared) {
    Make("layer", 177, 0, 0);
    Step({0, 0});
    EXPECT_TRUE(Circles().empty());
}

TEST_F(LightingSteps, PulsingLightMixesItsColoursByTwoWaves) {
    Self light = Make(Name(), 178, 0, 0);
    Var(light, 54).AssignColor(C(vrt::Builtins().c_red));
    Var(light, 55).AssignColor(C(vrt::Builtins().c_lime));
    Var(light, 200).AssignColor(C(vrt::Builtins().c_blue));
    SetInt(Var(light, 43), 0);
    // Phase 0: colour 54 alone from the fast wave, half of it and half 200.
    Object178_Step(light, light);
    const vrt::ColorValue* at0 = Var(light, 102).GetColor();
    ASSERT_NE(at0, nullptr);
    EXPECT_NEAR(at0->red, 0.5, 1e-9);
    EXPECT_NEAR(at0->green, 0, 1e-9);
    EXPECT_NEAR(at0->blue, 0.5, 1e-9);
    EXPECT_EQ(Show(light, 43), "int 4");
    // Phase 180 (45 steps later): the slow wave at its minimum, no colour 200.
    SetInt(Var(light, 43), 180);
    Object178_Step(light, light);
    EXPECT_NEAR(Var(light, 102).GetColor()->blue, 0, 1e-9);
}

// ---------------------------------------------------------- night scene

class NightScene : public LightingSteps {
protected:
    void Enter(int room) {
        Clear({1, 44, 68, 152});
        ASSERT_TRUE(world.EnterRoom(room));
        level = Make(Name(), 1, 1000, 600);
        player = Make(Name(), 0, 200, 100);
        overlay = Make(Name(), 152, 0, 0);
        for (int slot : {13, 218, 298}) SetInt(Var(overlay, slot), 0);
        SetInt(Var(overlay, 79), 1);
        SetInt(Var(overlay, 394), 2);
    }
    void TearDown() override {
        world.Pad(kBound, false);
        LightingSteps::TearDown();
    }
    void Step() { Object152_Step(overlay, overlay); }
    static constexpr int kBound = 4096;  // button 11 in global 665
    Self level = nullptr, player = nullptr, overlay = nullptr;
};

TEST_F(NightScene, TheSkipNeedsThirtyOneHeldStepsInARow) {
    struct Case {
        int room;
        const char *next, *music, *track;
    };
    // nullptr: as object 1's create event left it.
    const Case cases[] = {{131, "room 42", nullptr, nullptr}, {12, nullptr, "int 1", "string \"\\Track13.mp3\""},
                          {43, "room 37", "int 1", "string \"\\Track13.mp3\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        Enter(c.room);
        SetInt(Var(player, vrt::kVarY), 500);  // out of the dialogue's reach
        Fresh(19, 1);
        Fresh(665, 11);
        const std::string next = Show(level, 78), music = Show(level, 168), track = Show(level, 114);
        world.Pad(kBound, true);
        for (int n = 0; n < 20; ++n) Step();
        world.Pad(kBound, false);
        Step();  // one step without: the count starts again
        EXPECT_EQ(Show(overlay, 218), "int 0");
        world.Pad(kBound, true);
        for (int n = 0; n < 30; ++n) Step();
        EXPECT_EQ(Show(overlay, 79), "int 1");
        Step();
        EXPECT_EQ(Show(overlay, 79), "int 0");
        EXPECT_EQ(Show(level, 78), c.next != nullptr ? c.next : next);
        EXPECT_EQ(Show(level, 151), "int 1");
        EXPECT_EQ(Show(level, 67), "int 1");
        EXPECT_EQ(Show(level, 168), c.music != nullptr ? c.music : music);
        EXPECT_EQ(Show(level, 114), c.track != nullptr ? c.track : track);
        world.Pad(kBound, false);
    }
}

TEST_F(NightScene, LinesComeOneAfterAnotherWhileThePlayerIsUpThere) {
    Enter(42);
    Fresh(19, 0);
    Self box = Make(Name(), 68, 0, 0);  // a text box open: nothing happens
    Step();
    EXPECT_EQ(Show(overlay, 298), "int 0");
    EXPECT_EQ(Show(player, 85), "int 0");
    Clear({68});
    (void)box;
    Step();  // the first line at once
    EXPECT_EQ(Show(overlay, 298), "int 1");
    EXPECT_EQ(Show(overlay, 13), "int 20");
    EXPECT_DOUBLE_EQ(Var(level, vrt::kVarImageXScale).ToReal(), 1.5);
    Clear({68});
    SetInt(Var(player, vrt::kVarY), 148);  // too low: no countdown
    Step();
    EXPECT_EQ(Show(overlay, 13), "int 20");
    SetInt(Var(player, vrt::kVarY), 147);
    for (int n = 0; n < 20; ++n) Step();
    EXPECT_EQ(Show(overlay, 13), "int 0");
    EXPECT_EQ(Show(overlay, 298), "int 1");
    Step();
    EXPECT_EQ(Show(overlay, 298), "int 2");
    Clear({68});
    for (int n = 0; n < 21; ++n) Step();  // the last line shown: the scene ends
    EXPECT_EQ(Show(level, 78), "room 12");
    EXPECT_EQ(Show(level, 168), "int 1");
}

// The layer of global 75 the overlay and the menus share: a menu's step makes
// one smaller than the view anew at the view's size (the pause opened over
// the overlay's 432 x 272) and keeps a larger one; the overlay's step, back
// in its room, makes its own 432 x 272 again and keeps it when it is so.
TEST_F(NightScene, TheOverlayAndTheMenusEachFindTheLayerTheirSize) {
    Enter(131);
    Fresh(19, 0);
    const auto size = [this] {
        vrt::SurfaceHandle* layer = slice::SurfaceOf(Global(75));
        return std::to_string(static_cast<int>(vrt::Builtin_surface_get_width(layer))) + " x " +
               std::to_string(static_cast<int>(vrt::Builtin_surface_get_height(layer)));
    };
    const auto id = [this] { return slice::SurfaceOf(Global(75))->Get(); };
    EXPECT_EQ(size(), "432 x 272");  // its create's
    Global(75).AssignSurface(vrt::Builtin_surface_create(1280, 720));  // as the pause leaves it
    Step();
    EXPECT_EQ(size(), "432 x 272");
    const int32_t own = id();
    Step();
    EXPECT_EQ(id(), own);
    vgame::menu_step::PrepareLayer();
    vrt::Builtin_surface_reset_target();
    EXPECT_EQ(size(), "1280 x 720");
    Global(75).AssignSurface(vrt::Builtin_surface_create(1280, 784));  // the title menu's
    const int32_t larger = id();
    vgame::menu_step::PrepareLayer();
    vrt::Builtin_surface_reset_target();
    EXPECT_EQ(id(), larger);
    EXPECT_EQ(size(), "1280 x 784");
}

TEST_F(NightScene, FogBlobsReEnterOnTheOppositeSide) {
    Enter(12);
    Fresh(19, 0);
    struct Case {
        double x, y, heading;
        double x2, y2;
    };
    const Case cases[] = {{-15.5, 100, 180, 415.5, 100}, {416, 100, 0, -15, 100}, {100, -15.5, 90, 100, 271.5},
                          {100, 272, 270, 100, -15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        Tmp fx = Element(Global(31), 0u), fy = Element(Global(32), 0u);
        SetReal(fx, c.x);
        SetReal(fy, c.y);
        Tmp speed = Element(Var(overlay, 103), 0u), turn = Element(Var(overlay, 126), 0u);
        Tmp heading = Element(Var(overlay, 150), 0u);
        SetInt(speed, 1);
        SetInt(turn, 0);
        SetReal(heading, c.heading);
        ScriptedRandom zeros({});
        Step();
        EXPECT_NEAR(fx->ToReal(), c.x2, 1e-9);
        EXPECT_NEAR(fy->ToReal(), c.y2, 1e-9);
    }
}

}  // namespace
}  // namespace vgame_test
