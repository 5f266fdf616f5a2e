// The level title card's step: the title's two copies, the sweep's advance,
// and each letter's streak, fade-in and reveal by its distance from the
// sweep, drawn into the layer surface on the recording back end.
#include "Objects361aWorld.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object96_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class TitleCardStep : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        ASSERT_TRUE(world.SetGlobal(577, "\"T\""));
        card = Make("card", 96, 300, 200);
    }
    // Texts drawn in the last step, by their text.
    int Drawn(const std::string& text) {
        int n = 0;
        for (const std::string& l : world.Trace())
            n += l.rfind("draw text ", 0) == 0 && l.size() > text.size() && l.compare(l.size() - text.size() - 1, std::string::npos, " " + text) == 0;
        return n;
    }
    void Step() {
        world.Trace().clear();
        ScriptedRandom halves({0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
        ASSERT_TRUE(world.FireEvent("card", 3, 0));
    }
    Tmp At(int slot) { return Element(Var(card, slot), 0u); }
    Self card = nullptr;
};

TEST_F(TitleCardStep, AnEmptyNameDrawsOnlyTheTitle) {
    ASSERT_TRUE(world.SetGlobal(100, "\"\""));
    SetInt(Var(card, 228), 10);
    Step();
    EXPECT_EQ(Drawn("T"), 2);
    EXPECT_EQ(Show(card, 228), "int 13");
    EXPECT_TRUE(vrt::Builtin_surface_exists(Global(75).GetSurface()));
}

TEST_F(TitleCardStep, ALettersStreakFadeAndRevealFollowItsDistanceFromTheSweep) {
    ASSERT_TRUE(world.SetGlobal(100, "\"A\""));
    vrt::Builtin_draw_set_font(Font<6>().value().GetFont());
    const double left = X(card) - 0.5 * vrt::Builtin_string_width(U"A");  // its create event placed it
    struct Case {
        double distance;  // of the sweep (after its step of 3) left of the letter
        double fadeBefore;
        int reachedBefore;
        int copies;
        double fadeAfter;
        int reachedAfter;
    };
    const Case cases[] = {{0, 1, 0, 15, 0, 1},       {135, 1, 0, 2, 0, 1},    {145, 1, 0, 1, 0, 1},
                          {146, 0.5, 1, 1, 0.525, 1}, {146, 0.5, 0, 0, 0.525, 0}, {200, 1, 1, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        SetReal(Var(card, 228), left - c.distance - 3);
        {
            Tmp fade = At(64);
            SetReal(fade, c.fadeBefore);
            Tmp reached = At(79);
            SetInt(reached, c.reachedBefore);
        }
        Step();
        EXPECT_EQ(Drawn("A"), c.copies);
        Tmp fade = At(64);
        EXPECT_NEAR(fade->ToReal(), c.fadeAfter, 1e-9);
        Tmp reached = At(79);
        EXPECT_EQ(reached->ToInt(), c.reachedAfter);
        EXPECT_EQ(Drawn("T"), 2);
    }
}

}  // namespace
}  // namespace vgame_test
