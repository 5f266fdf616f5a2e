// Object 198, the instruction screen: the key names (arrows by their texts)
// and the keyboard scheme's texts of pages 0 and 16, the title's layer count
// (7 + ldx(15, 43 x 15) clamped to 1-22, a fraction giving one layer more),
// and only the drawing calls skipped without a surface in global 75: the
// rules and the page's counters still run.
#include "Objects182World.h"

#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object198_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using vgame::handlers::Object198_Step;

class InstructionScreen : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        Fresh(19, 0);
        for (const auto& [slot, key] : std::vector<std::pair<int, const char*>>{
                 {14, "\"&\""}, {15, "\"S\""}, {16, "\"%\""}, {17, "\"'\""}, {18, "\"R\""}})
            ASSERT_TRUE(world.SetGlobal(slot, key));
        screen = world.Create("screen", 198, 0, 0);
        SetInt(Var(screen, 62), 0);
        Set(Var(screen, 175), Global(19));
    }
    int TitleLayers() {
        int layers = 0;
        for (const std::string& line : world.Trace())
            if (line.rfind("draw text", 0) == 0 && line.find("T14") == std::string::npos) ++layers;
        return layers;
    }
    Self screen = nullptr;
};

TEST_F(InstructionScreen, KeyNamesAndTheKeyboardTexts) {
    Global(75).AssignSurface(vrt::Builtin_surface_create(64, 64));
    Object198_Step(screen, screen);
    EXPECT_EQ(Show(screen, 14), "string \"T1619\"");
    EXPECT_EQ(Show(screen, 16), "string \"T1621\"");
    EXPECT_EQ(Show(screen, 17), "string \"T1622\"");
    EXPECT_EQ(Show(screen, 15), "string \"S\"");
    EXPECT_EQ(world.ShowElement("screen", 159, 0), "string \"T1619, T1621, S, T1622\"");
    EXPECT_EQ(world.ShowElement("screen", 159, 16), "string \"R\"");
}

TEST_F(InstructionScreen, TheTitlesLayerCount) {
    struct Case {
        double phase;  // variable 43
        double layers;  // variable 172
    };
    // ldx(15, 0) = 15: 22; ldx(15, 180) = -15: 1; 43 = 8: 7 + 15 cos(120) = -0.5 -> 1.
    for (const Case& c : {Case{0, 22}, Case{12, 1}, Case{8, 1}}) {
        SCOPED_TRACE(c.phase);
        Global(75).AssignSurface(vrt::Builtin_surface_create(64, 64));
        SetReal(Var(screen, 43), c.phase);
        Object198_Step(screen, screen);
        EXPECT_NEAR(Var(screen, 172).ToReal(), c.layers, 0.05);
        EXPECT_EQ(Show(screen, 46), "int " + std::to_string(static_cast<int>(c.layers)));
    }
    // 3.2 layers: four are drawn.
    Global(75).AssignSurface(vrt::Builtin_surface_create(64, 64));
    double phase = 0;
    for (double p = 0; p < 24; p += 0.001)
        if (std::fabs(7 + 15 * std::cos(p * 15 * M_PI / 180) - 3.2) < 0.01) {
            phase = p;
            break;
        }
    SetReal(Var(screen, 43), phase);
    Object198_Step(screen, screen);
    EXPECT_NEAR(Var(screen, 172).ToReal(), 3.2, 0.1);
    EXPECT_EQ(Show(screen, 46), "int 4");
}

TEST_F(InstructionScreen, WithoutASurfaceTheDrawingIsSkippedAndTheRulesRun) {
    // The screen's create made the surface; freed, global 75 names none.
    vrt::Builtin_surface_free(Global(75).GetSurface());
    ASSERT_FALSE(vrt::Builtin_surface_exists(Global(75).GetSurface()));
    SetInt(Var(screen, 266), 0);
    SetInt(Var(screen, 43), 0);  // 7 + 15 layers
    SetInt(Var(screen, 46), -5);
    world.ClearTrace();
    world.ClearLog();
    Object198_Step(screen, screen);
    EXPECT_EQ(TitleLayers(), 0) << "nothing is drawn";
    for (const std::string& l : world.LogLines()) EXPECT_EQ(l.find("surface"), std::string::npos) << l;
    // Only the drawing calls are skipped: the counters the draw handler
    // reads still move.
    EXPECT_EQ(Show(screen, 266), "real 0.5");
    EXPECT_EQ(Show(screen, 172), "real 22");
    EXPECT_EQ(Show(screen, 46), "int 22");
    EXPECT_EQ(Show(screen, 14), "string \"T1619\"") << "the key names are still written";
}

}  // namespace
}  // namespace vgame_test
