// The main menu's step (object 171): its controller latches (confirm on
// release, the others on press, the stick's dead zone), the slide distance,
// the opening and closing, the title's reveal and the items' layers drawn
// into the layer surface, read from the drawing recorder's trace.
#include "Objects361aWorld.h"

#include <set>
#include <sstream>

#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object171_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

constexpr int kStep = 3;

class MenuStep : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Fresh(19, 0);
        Fresh(605, 22500);
        for (int slot : {14, 15}) ASSERT_TRUE(world.SetGlobal(slot, "\"~\""));
        menu = Make("menu", 171, 0, 0);
        world.Trace().clear();
    }
    void TearDown() override {
        world.Axis("ly", 0);
        for (int mask : {16, 32, 1, 2}) world.Pad(mask, false);
        Objects361aWorld::TearDown();
    }
    void Step() {
        world.Trace().clear();
        ASSERT_TRUE(world.FireEvent("menu", kStep, 0));
    }
    // Drawing calls of the last step ending with `text`, of one kind.
    int Drawn(const std::string& kind, const std::string& text) {
        int n = 0;
        for (const std::string& l : world.Trace()) {
            if (l.rfind("draw " + kind + " ", 0) != 0) continue;
            if (l.size() >= text.size() + 1 && l.compare(l.size() - text.size() - 1, std::string::npos, " " + text) == 0)
                ++n;
        }
        return n;
    }
    int DrawnAny(const std::string& kind) {
        int n = 0;
        for (const std::string& l : world.Trace()) n += l.rfind("draw " + kind + " ", 0) == 0 ? 1 : 0;
        return n;
    }
    void SetViewWidth(double w) {
        Tmp v = Element(*vrt::Builtins().view_wview.value, 0u);
        SetReal(v, w);
    }
    Self menu = nullptr;
};

TEST_F(MenuStep, TheSlideDistanceFollowsTheViewWidth) {
    for (auto [width, slide] : {std::pair{400.0, 260.0}, std::pair{800.0, 520.0}}) {
        SetViewWidth(width);
        Step();
        EXPECT_DOUBLE_EQ(Var(menu, 208).ToReal(), slide);
    }
    SetViewWidth(1280);
}

TEST_F(MenuStep, TheTitleShowsAsManyCharactersAsTheFractionReveals) {
    // "T1604": five characters; while closing the fraction falls by 0.05
    // before the drawing.
    struct Case {
        double before;
        std::vector<std::string> shown;
    };
    for (const Case& c : {Case{0, {}}, Case{0.55, {"T", "1", "6"}}, Case{1.05, {"T", "1", "6", "0", "4"}}}) {
        SCOPED_TRACE(c.before);
        SetInt(Var(menu, 79), 0);
        SetReal(Var(menu, 48), c.before);
        Step();
        int characters = 0;
        for (const std::string ch : {"T", "1", "6", "0", "4"}) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), ch) != c.shown.end();
            EXPECT_EQ(Drawn("text_transformed", ch) > 0, expected) << ch;
            characters += Drawn("text_transformed", ch) > 0 ? 1 : 0;
        }
        EXPECT_EQ(characters, static_cast<int>(c.shown.size()));
    }
    EXPECT_EQ(Show(menu, 392), "int 0");  // closing: 257 x 180
}

TEST_F(MenuStep, TheSelectedItemsLayersFollowTheFrameCounter) {
    struct Case {
        int counter;  // variable 43
        int layers;
    };
    for (const Case& c : {Case{90, 1}, Case{0, 11}}) {
        SCOPED_TRACE(c.counter);
        SetInt(Var(menu, 43), c.counter);
        SetInt(Var(menu, 62), 0);
        Step();
        EXPECT_EQ(Drawn("text", "T1514"), c.layers);
        EXPECT_EQ(Drawn("text", "T1515"), 2);  // an unselected item: twice
    }
}

TEST_F(MenuStep, ItemsSlideInFromAlternateSidesAndUnavailableOnesAreGrey) {
    SetInt(Var(menu, 62), 3);
    SetInt(Var(menu, 56), 1);
    SetInt(Var(menu, 43), 45);
    Step();
    const double fraction = Var(menu, 48).ToReal();
    const double slide = Var(menu, 208).ToReal() * (1 - fraction);
    // Item 2 (even) from the left at 640 - 56 - slide, its upper copy one
    // pixel right and down; item 1 (odd) from the right.
    auto line = [](double x, double y, const char* text) {
        std::ostringstream s;
        s << "draw text " << x << " " << y << " " << text;
        return s.str();
    };
    const std::vector<std::string>& trace = world.Trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), line(640 - 56 - slide, 400, "T1882")), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), line(640 - 56 + 1 + slide, 381, "T1515")), trace.end());
    // The colour of the first draw of a label: the last state line before it.
    auto colourOf = [&](const std::string& text) {
        std::string colour;
        for (const std::string& l : world.Trace()) {
            if (l.rfind("state", 0) == 0) colour = l.substr(l.find("colour ") + 7, 6);
            if (l.rfind("draw text ", 0) == 0 && l.find(text) != std::string::npos) return colour;
        }
        return std::string("none");
    };
    SetInt(Var(menu, 43), 0);  // pulse lengthdir_x(0.5, 0) = 0.5
    Fresh(618, 0);
    Step();
    EXPECT_EQ(colourOf("T1515"), "a0a0a0");  // white half way to dark grey
    EXPECT_EQ(colourOf("T1882"), "80ffff");  // white half way to aqua
    Set(Global(618), Room<1>());
    Step();
    EXPECT_EQ(colourOf("T1882"), "a0a0a0");
}

TEST_F(MenuStep, ConfirmActsOnReleaseAndBackOnPressOnlyWithTheController) {
    SetInt(Var(menu, 257), 1);
    SetInt(Var(menu, 62), 0);
    Fresh(19, 1);
    world.Pad(16, true);  // button 5
    for (int k = 0; k < 4; ++k) Step();
    EXPECT_EQ(Show(menu, 79), "int 1");
    EXPECT_EQ(Show(menu, 153), "int 1");
    world.Pad(16, false);
    Step();
    EXPECT_EQ(Show(menu, 79), "int 0");  // item 0 confirmed with 257 at 1
    EXPECT_EQ(Show(menu, 153), "int 0");

    SetInt(Var(menu, 79), 1);
    world.Pad(32, true);  // button 6
    Step();
    EXPECT_EQ(Show(menu, 79), "int 0");
    SetInt(Var(menu, 79), 1);
    Step();  // held: once per press
    EXPECT_EQ(Show(menu, 79), "int 1");
    world.Pad(32, false);
    Step();
    Fresh(19, 0);
    world.Pad(32, true);
    Step();
    EXPECT_EQ(Show(menu, 79), "int 1");  // the controller is not read
    EXPECT_EQ(Show(menu, 186), "int 0");
}

TEST_F(MenuStep, TheStickMovesTheCursorOnlyBeyondTheDeadZone) {
    Fresh(19, 1);
    SetInt(Var(menu, 62), 2);
    const double edge = 22500.0 / 32768;
    for (double ly : {edge, -edge}) {
        world.Axis("ly", ly);
        Step();
        world.Axis("ly", 0);
        Step();
        EXPECT_EQ(Show(menu, 62), "int 2");
    }
    std::set<std::string> moved;
    for (double ly : {0.9, -0.9}) {
        SetInt(Var(menu, 62), 2);
        world.Axis("ly", ly);
        Step();
        Step();  // held: no second move
        world.Axis("ly", 0);
        Step();
        moved.insert(Show(menu, 62));
    }
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved.count("int 2"), 0u);
}

TEST_F(MenuStep, ClosedInState2ItMakesObject799AndThenOnlyClearsTheSurface) {
    SetInt(Var(menu, 79), 2);
    SetInt(Var(menu, 48), 0);
    SetInt(Var(menu, 441), 0);
    Step();
    EXPECT_EQ(CountOf(799), 1);
    EXPECT_EQ(DrawnAny("text"), 0);
    EXPECT_EQ(DrawnAny("text_transformed"), 0);
    Step();
    EXPECT_EQ(CountOf(799), 1);
    EXPECT_EQ(Show(menu, 441), "int -8");
    // A freed surface is made anew at the view's size.
    vrt::Builtin_surface_free(slice::SurfaceOf(Global(75)));
    Step();
    EXPECT_TRUE(slice::SurfaceExists(Global(75)));
}

}  // namespace
}  // namespace vgame_test
