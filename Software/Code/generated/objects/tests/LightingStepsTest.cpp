// The lighting layer's repaint of global 75 (the tint, the subtracted
// circles of the lights and the player characters) and the pulsing light's
// colour waves, on the recording back end.
#include "Objects361aWorld.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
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

}  // namespace
}  // namespace vgame_test
