// The results screen's step (545): the reveal of the result lines, the
// caption and grade with the grade's achievements, the controller confirm
// and the panel's surface, read through the drawing records of global 75.
#include "Objects361aWorld.h"

#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object545_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class ResultsStep : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        screen = world.Create(Name(), 545, 0, 0);
        ASSERT_NE(screen, nullptr);
        SetInt(Var(screen, 43), 0);
        SetInt(Var(screen, 98), 0);
        SetInt(Var(screen, 448), -10);
        SetInt(Var(screen, 358), 0);
        SetInt(Var(screen, 67), 0);
        SetInt(Var(screen, 161), 0);
        SetText(Var(screen, 182), U"C");
    }
    void Lines(int n) {
        FreshMessages();
        for (int i = 0; i < n; ++i) {
            const std::string name = "L" + std::to_string(i);
            Tmp line = Text(ScriptString(name.begin(), name.end()));
            vrt::ValueList::PushBack(Global(575).GetList(), line.handle());
        }
    }
    void Step() { Object545_Step(screen, screen); }
    // Forgets every record so far (collected first).
    void Forget() {
        world.Create(Name(), 9, 2000, 2000);
        world.Trace().clear();
    }
    // The texts drawn into the panel in this step, by font.
    std::vector<std::string> Drawn(const std::string& font) {
        world.Create(Name(), 9, 2000, 2000);  // collects the records
        std::vector<std::string> out;
        std::string current;
        for (const std::string& l : world.Trace()) {
            if (l.rfind("state ", 0) == 0) {
                const size_t at = l.find(" font ");
                current = l.substr(at + 6, l.find(' ', at + 6) - at - 6);
            } else if (current == font && l.rfind("draw text", 0) == 0) {
                out.push_back(l.substr(l.rfind(' ') + 1));
            }
        }
        world.Trace().clear();
        return out;
    }
    int Unlocks(const std::string& key) {
        int n = 0;
        for (const std::string& l : world.Trace()) n += l == "achievement unlock " + key;
        return n;
    }
    Self screen = nullptr;
};

TEST_F(ResultsStep, EachLineTakesElevenStepsThenTheCaptionSlides) {
    Lines(2);
    int steps = 0;
    while (Show(screen, 98) != "int 2" && steps < 100) {
        Step();
        ++steps;
    }
    // Ten increments of 18 to 180, then the reveal; the second line 11 more.
    EXPECT_EQ(steps, 22);
    EXPECT_EQ(Show(screen, 448), "int 0");  // the revealing step of the last line already slides
    int sliding = 1;
    while (Show(screen, 358) == "int 0" && sliding < 100) {
        Step();
        ++sliding;
    }
    EXPECT_EQ(sliding, 30);
    EXPECT_EQ(Show(screen, 161), "int 1");
    EXPECT_EQ(Show(screen, 448), "int 280");
}

TEST_F(ResultsStep, NoLinesSlidesAtOnceAndDrawsNone) {
    Lines(0);
    Forget();
    Step();
    EXPECT_EQ(Show(screen, 448), "int 0");
    EXPECT_TRUE(Drawn("18").empty());
    EXPECT_TRUE(Drawn("53").empty());
}

TEST_F(ResultsStep, TheColumnShowsTheNewestThirteenLines) {
    Lines(14);
    SetInt(Var(screen, 98), 14);
    SetInt(Var(screen, 43), 100);
    Forget();
    Step();
    const std::vector<std::string> column = Drawn("18");
    ASSERT_EQ(column.size(), 13u);
    EXPECT_EQ(column.front(), "L13");  // the newest first, at the bottom
    EXPECT_EQ(column.back(), "L1");
}

TEST_F(ResultsStep, TheNextLinePopsUpExtrudedByTheRevealAngle) {
    Lines(3);
    SetInt(Var(screen, 98), 1);
    struct Case { int angle; size_t copies; };
    // The angle is raised by 18 first; copies = ceil(|ldy(19, angle)| + 1)
    // (at 180 the sine's trace above 0 in doubles makes it 2).
    for (const Case& c : {Case{72, 20}, Case{0, 7}, Case{162, 2}}) {
        SCOPED_TRACE(c.angle);
        SetInt(Var(screen, 43), c.angle);
        Forget();
        Step();
        const std::vector<std::string> copies = Drawn("53");
        EXPECT_EQ(copies.size(), c.copies);
        for (const std::string& t : copies) EXPECT_EQ(t, "L1");
    }
}

TEST_F(ResultsStep, AnAPlusUnlocksAcedItOnceOnTheCompletionStep) {
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    Lines(0);
    SetText(Var(screen, 182), U"A+");
    SetInt(Var(screen, 448), 280);
    world.Trace().clear();
    Step();
    EXPECT_EQ(Show(screen, 358), "int 1");
    Step();
    Step();
    EXPECT_EQ(Unlocks("ACH_ACED_IT"), 1);
    // The grade letter is drawn from then on.
    Forget();
    Step();
    EXPECT_EQ(Drawn("14"), std::vector<std::string>{"A+"});
}

TEST_F(ResultsStep, AnotherGradeUnlocksNothingButStillChecksEveryLevel) {
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    for (uint32_t i = 0; i < 20; ++i) {
        Tmp best = Element(Global(182), i);
        SetInt(best, 15);
    }
    Lines(0);
    SetInt(Var(screen, 448), 280);
    world.Trace().clear();
    Step();
    EXPECT_EQ(Unlocks("ACH_ACED_IT"), 0);
    EXPECT_EQ(Unlocks("ACH_GET_A_LIFE"), 1);
}

TEST_F(ResultsStep, AHeldConfirmActsOncePerPressAndOnlyWhenComplete) {
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    ASSERT_TRUE(world.SetGlobal(600, "1"));
    Lines(0);
    world.Pad(16, true);  // button 5
    Step();
    EXPECT_EQ(Show(screen, 153), "int 1");
    EXPECT_EQ(Show(screen, 67), "int 0");  // spent before completion
    SetInt(Var(screen, 358), 1);
    Step();
    EXPECT_EQ(Show(screen, 67), "int 0");  // still held
    world.Pad(16, false);
    Step();
    EXPECT_EQ(Show(screen, 153), "int 0");
    world.Pad(1, true);  // the bound button 1
    Step();
    EXPECT_EQ(Show(screen, 67), "int 1");
}

TEST_F(ResultsStep, ALostPanelSurfaceIsMadeAgainAtTheViewsSize) {
    vrt::Builtin_surface_free(slice::SurfaceOf(Global(75)));
    Tmp none = Undefined();
    Set(Global(75), none);
    Lines(0);
    Step();
    vrt::SurfaceHandle* made = slice::SurfaceOf(Global(75));
    ASSERT_TRUE(vrt::Builtin_surface_exists(made));
    EXPECT_DOUBLE_EQ(Var(screen, 268).ToReal(), slice::View0Real(vrt::Builtins().view_wview) / 400);
}

}  // namespace
}  // namespace vgame_test
