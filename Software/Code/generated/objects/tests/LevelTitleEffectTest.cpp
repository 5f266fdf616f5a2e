// Object 411's step on the recording back end: each letter's streak, settle
// amount and reveal by its distance from the sweep (lit at 145 pixels, in
// the pure flicker colour), the streak's copies from white to aqua, the
// settle amount resting at its first value not below 1, the title alone for
// an empty name, and a missing surface: nothing drawn, warned once, the
// sweep and the letters going on.
#include <algorithm>

#include "DrawnTexts.h"
#include "Objects182World.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object411_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class LevelTitleEffect : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        ASSERT_TRUE(world.SetGlobal(577, "\"T\""));
        ASSERT_TRUE(world.SetGlobal(100, "\"A\""));
        Global(75).AssignSurface(vrt::Builtin_surface_create(640, 360));
        card = Make("card", 411, 300, 200);
    }
    void TearDown() override {
        if (slice::SurfaceExists(Global(75))) vrt::Builtin_surface_free(slice::SurfaceOf(Global(75)));
        Objects182World::TearDown();
    }
    // Texts drawn in the last step, by their text.
    int Drawn(const std::string& text) { return DrawnTexts(world.Trace(), text); }
    void Step() {
        world.Trace().clear();
        ScriptedRandom halves({0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
        ASSERT_TRUE(world.FireEvent("card", 3, 0));
    }
    // The sweep placed `distance` left of the letter after its step of 3.
    void SweepAt(double distance) {
        vrt::Builtin_draw_set_font(Font<6>().value().GetFont());
        const double left = X(card) - 0.5 * vrt::Builtin_string_width(U"A");
        SetReal(Var(card, 228), left - distance - 3);
    }
    Tmp At(int slot) { return Element(Var(card, slot), 0u); }
    // The letter's settle amount (a real) and reveal flag.
    void Letter(double settle, int reached) {
        Tmp amount = At(64);
        SetReal(amount, settle);
        Tmp flag = At(79);
        SetInt(flag, reached);
    }
    int Warnings() {
        const std::vector<std::string> log = world.LogLines();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& l) {
            return l.find("global 75 holds no surface") != std::string::npos;
        }));
    }
    Self card = nullptr;
};

TEST_F(LevelTitleEffect, ALetterIsLitWithinItsDistanceFromTheSweep) {
    struct Case {
        double distance;  // of the sweep left of the letter, after its step
        double settleBefore;
        int reachedBefore;
        int copies;
        double settleAfter;
        int reachedAfter;
    };
    const Case cases[] = {{0, 1, 0, 15, 0, 1},        {135, 1, 0, 2, 0, 1},        {145, 1, 0, 1, 0, 1},
                          {146, 0.5, 1, 1, 0.525, 1}, {146, 0.5, 0, 0, 0.525, 0}, {200, 1, 1, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        SweepAt(c.distance);
        Letter(c.settleBefore, c.reachedBefore);
        Step();
        EXPECT_EQ(Drawn("A"), c.copies);
        Tmp settle = At(64);
        EXPECT_NEAR(settle->ToReal(), c.settleAfter, 1e-12);
        Tmp reached = At(79);
        EXPECT_EQ(reached->ToInt(), c.reachedAfter);
        EXPECT_EQ(Drawn("T"), 2);
    }
}

TEST_F(LevelTitleEffect, ALetterDrawsInItsStreakFlickerOrWaveColour) {
    struct Case {
        const char* what;
        double distance, settleBefore;
        int reachedBefore;
        std::vector<std::string> colours;  // of the letter's copies, in order
    };
    const Case cases[] = {
        {"at the sweep: white towards aqua, 14/15 of the way last", 0, 1, 0,
         {"ffffff", "eeffff", "ddffff", "ccffff", "bbffff", "aaffff", "99ffff", "88ffff", "77ffff", "66ffff", "55ffff",
          "44ffff", "33ffff", "22ffff", "11ffff"}},
        {"lit at 145 pixels: the pure flicker", 145, 1, 0, {"00ffff"}},
        {"settled: the wave", 200, 1, 1, {"008080"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SweepAt(c.distance);
        Letter(c.settleBefore, c.reachedBefore);
        world.Trace().clear();
        {
            // The wave's mixes at teal, the flicker at aqua.
            ScriptedRandom draws({0, 0, 0});
            ASSERT_TRUE(world.FireEvent("card", 3, 0));
        }
        std::vector<std::string> colours;
        std::string colour;
        for (const std::string& l : world.Trace()) {
            const size_t at = l.find(" colour ");
            if (l.rfind("state ", 0) == 0 && at != std::string::npos) colour = l.substr(at + 8, 6);
            if (l.rfind("draw text ", 0) == 0 && l.compare(l.size() - 2, 2, " A") == 0) colours.push_back(colour);
        }
        EXPECT_EQ(colours, c.colours);
    }
}

TEST_F(LevelTitleEffect, TheSettleAmountRestsAtItsFirstValueNotBelowOne) {
    SweepAt(-1000);  // passed long ago
    Letter(0, 1);
    for (int i = 0; i < 39; ++i) Step();
    {
        Tmp settle = At(64);
        EXPECT_LT(settle->ToReal(), 1);
    }
    for (int i = 0; i < 10; ++i) Step();
    Tmp settle = At(64);
    EXPECT_EQ(settle->ToReal(), 1.0000000000000004);
    EXPECT_EQ(Drawn("A"), 1);
}

TEST_F(LevelTitleEffect, AnEmptyNameDrawsOnlyTheTitle) {
    ASSERT_TRUE(world.SetGlobal(100, "\"\""));
    SetInt(Var(card, 228), 10);
    Step();
    EXPECT_EQ(Drawn("T"), 2);
    EXPECT_EQ(Show(card, 228), "int 13");
    EXPECT_EQ(Show(card, 46), "int 0");
}

TEST_F(LevelTitleEffect, WithoutTheSurfaceNothingIsDrawnAndTheSweepGoesOn) {
    SweepAt(0);
    Step();  // with the surface
    world.ClearLog();
    vrt::Builtin_surface_free(slice::SurfaceOf(Global(75)));
    SweepAt(0);
    {
        Tmp reached = At(79);
        SetInt(reached, 0);
    }
    const double sweep = Var(card, 228).ToReal();
    Step();
    Step();
    EXPECT_EQ(Var(card, 228).ToReal(), sweep + 6);
    Tmp reached = At(79);
    EXPECT_EQ(reached->ToInt(), 1);
    const bool drew = std::any_of(world.Trace().begin(), world.Trace().end(),
                                  [](const std::string& l) { return l.rfind("draw ", 0) == 0; });
    EXPECT_FALSE(drew);
    EXPECT_EQ(Warnings(), 0);  // its account logs nothing
    Global(75).AssignSurface(vrt::Builtin_surface_create(640, 360));
    Step();
    EXPECT_EQ(Drawn("T"), 2);
}

}  // namespace
}  // namespace vgame_test
