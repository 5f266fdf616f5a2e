// The animated text pages' step (572): the controller skip once per press,
// the surfaces made again when lost, the fades and page changes, the
// subtitle's fanned copies and the trail fed by object 573.
#include "Objects361aWorld.h"

#include <sstream>

#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
// Runs the step handler of object 572 directly on one instance and checks what it leaves in that
// instance's variables, in the global surface slots and in the world's drawing trace. The fixture
// puts the instance in a known state, and each test then sets the few variables its case depends
// on before stepping. Drawing tests step once so that the surfaces exist, discard the trace, step
// again and sort the recorded calls by the surface they went to.
void Object572_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class TextPages : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        pages = world.Create(Name(), 572, 0, 0);
        ASSERT_NE(pages, nullptr);
        Clear({573});
        // Numeric state starts at 0, so a test needs to set only the variables it is about.
        for (int32_t v : {153, 380, 43, 67, 352, 376, 395, 98, 414, 302}) SetInt(Var(pages, v), 0);
        // Fifteen entries cover pages 0 to 14, the highest page the tests use.
        for (uint32_t i = 0; i < 15; ++i) {
            Tmp t = Element(Var(pages, 240), i);
            SetText(t, U"TITLE");
            Tmp s = Element(Var(pages, 262), i);
            SetText(s, U"SUB");
        }
    }
    void Step() { Object572_Step(pages, pages); }
    void Forget() {
        world.Create(Name(), 9, 2000, 2000);
        world.Trace().clear();
    }
    // (target, the line) of each drawing call since the last Forget.
    std::vector<std::pair<std::string, std::string>> Calls() {
        // The target is named only in state lines, so it is carried forward: after a state line
        // with "target 5", every draw line is paired with "5" until another state line names a new
        // one. Reading also empties the trace, so a second call returns only newer drawing.
        world.Create(Name(), 9, 2000, 2000);
        std::vector<std::pair<std::string, std::string>> out;
        std::string target;
        for (const std::string& l : world.Trace()) {
            if (l.rfind("state ", 0) == 0) {
                std::istringstream in(l);
                std::string w;
                while (in >> w)
                    if (w == "target") in >> target;
            } else if (l.rfind("draw ", 0) == 0) {
                out.emplace_back(target, l);
            }
        }
        world.Trace().clear();
        return out;
    }
    // Gives the surface id as text so it can be compared with a target from the trace. The slot
    // must already hold a surface.
    static std::string Id(int slot) { return std::to_string(Global(slot).GetSurface()->Get()); }
    Self pages = nullptr;
};

TEST_F(TextPages, TheSkipPressActsOnceUntilEveryButtonIsReleased) {
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    ASSERT_TRUE(world.SetGlobal(600, "1"));
    ASSERT_TRUE(world.SetGlobal(621, "2"));
    world.Pad(2, true);  // the third button, number 2
    Step();
    EXPECT_EQ(Show(pages, 380), "int 1");
    EXPECT_EQ(Show(pages, 153), "int 1");
    // Cleared by hand so that a second skip under the same press would show up as 1 again.
    SetInt(Var(pages, 380), 0);
    Step();
    EXPECT_EQ(Show(pages, 380), "int 0");  // still held
    world.Pad(2, false);
    Step();
    EXPECT_EQ(Show(pages, 153), "int 0");
    // Keyboard mode: the latch keeps its value.
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    // No button is down, so a pad-mode step would clear this 1, as the step above did.
    SetInt(Var(pages, 153), 1);
    Step();
    EXPECT_EQ(Show(pages, 153), "int 1");
}

TEST_F(TextPages, LostSurfacesAreMadeAgain) {
    for (int slot : {75, 128, 111}) {
        vrt::Builtin_surface_free(slice::SurfaceOf(Global(slot)));
        Tmp none = Undefined();
        Set(Global(slot), none);
    }
    Step();
    for (int slot : {75, 128, 111}) EXPECT_TRUE(slice::SurfaceExists(Global(slot))) << slot;
    // A surface that still exists must be kept, so the second step may not change the id.
    const std::string kept = Id(75);
    Step();
    EXPECT_EQ(Id(75), kept);
}

TEST_F(TextPages, FadesAndPageChanges) {
    // The first five values go in before the step, the last four are expected after it; sub is
    // variable 352 and title is 376.
    struct Case { const char* what; int fading, titleOut, page; double sub, title; double sub2, title2; int page2, fading2; };
    // Alphas move by 0.01 a step, and the limit is tested before the move: a title at 0.995 ends
    // at 1.005, while one already at 1 stays.
    const Case cases[] = {
        {"fading in", 0, 0, 3, 0.5, 0.995, 0.51, 1.005, 3, 0},
        {"faded in: held", 0, 0, 3, 1, 1, 1, 1, 3, 0},
        {"fading out, the title stays", 1, 0, 3, 0.5, 1, 0.49, 1, 3, 1},
        {"fading out with the title", 1, 1, 3, 0.5, 1, 0.49, 0.99, 3, 1},
        {"faded out: the next page", 1, 0, 3, 0, 1, 0, 1, 4, 0},
        {"faded out on the last page: held", 1, 0, 14, 0, 1, 0, 1, 14, 1},
    };
    // One instance serves all cases, so each sets all five inputs again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetInt(Var(pages, 67), c.fading);
        SetInt(Var(pages, 395), c.titleOut);
        SetInt(Var(pages, 98), c.page);
        SetReal(Var(pages, 352), c.sub);
        SetReal(Var(pages, 376), c.title);
        Step();
        EXPECT_NEAR(Var(pages, 352).ToReal(), c.sub2, 1e-9);
        EXPECT_NEAR(Var(pages, 376).ToReal(), c.title2, 1e-9);
        EXPECT_EQ(Var(pages, 98).ToReal(), c.page2);
        EXPECT_EQ(Var(pages, 67).ToReal(), c.fading2);
    }
}

TEST_F(TextPages, TheSubtitleCopiesCloseUpAsItsAlphaReachesOne) {
    Step();  // the surfaces made
    const std::string picture = Id(75);
    struct Case { double alpha; double outer; };
    // The outermost offset is (1 - alpha) * 104: 0 at alpha 1 and 102.96 at alpha 0.01.
    for (const Case& c : {Case{1, 0}, Case{0.01, 0.99 * 104}}) {
        SCOPED_TRACE(c.alpha);
        SetInt(Var(pages, 67), 1);  // fading out without the title: the alpha falls by 0.01 first
        SetReal(Var(pages, 352), c.alpha + 0.01);
        Forget();
        Step();
        std::vector<double> xs;
        for (const auto& [target, line] : Calls()) {
            if (target != picture || line.find(" SUB") == std::string::npos) continue;
            std::istringstream in(line.substr(std::string("draw text ").size()));
            double x;
            in >> x;
            xs.push_back(x);
        }
        ASSERT_EQ(xs.size(), 12u);
        const double middle = slice::View0Real(vrt::Builtins().view_wview) / 2;
        // At alpha 0.01 copy 0 lies 102.96 * 60 / 104 = 59.4 left of middle + 6.
        EXPECT_NEAR(xs[0], middle + 6 - c.outer * 60 / 104, 1e-3);  // copy 0: even, to the left
        EXPECT_NEAR(xs[11], middle + 6 - 11 + c.outer, 1e-3);        // copy 11: odd, the outermost
    }
}

TEST_F(TextPages, TheTrailDrawsTheParticlesOverALightClear) {
    Step();
    ASSERT_TRUE(world.DefineSprite(1475, 8, 8, 30));
    Self p = Make(Name(), 573, 100, 120, 1475);
    // A fractional frame is drawn as the whole one below it, so 3.7 must appear as frame 3.
    SetReal(Var(p, vrt::kVarImageIndex), 3.7);
    SetReal(Var(p, vrt::kVarX), 100.0);  // its create placed it at random
    SetReal(Var(p, vrt::kVarY), 120.0);
    Forget();
    Step();
    const std::string trail = Id(128);
    int sprites = 0, surfaces = 0;
    for (const auto& [target, line] : Calls()) {
        if (target != trail) continue;
        sprites += line.rfind("draw sprite 1475 frame 3 at 100 120", 0) == 0;
        surfaces += line.rfind("draw surface", 0) == 0;
    }
    EXPECT_EQ(sprites, 1);
    EXPECT_EQ(surfaces, 1);  // the previous trail, enlarged and shifted
}

}  // namespace
}  // namespace vgame_test
