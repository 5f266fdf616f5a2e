// The credits screen's step (543): the title copies closing in and parting,
// the credit lines' copy counts over their 80 steps, the end request once
// per controller press.
#include "Objects361aWorld.h"

#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
// Runs the credits screen's step on one instance and checks its counters and what it draws. The
// setup fills the nine lines and zeroes the state; each test then writes the line and counter it
// needs and steps once or more. Drawing is judged from the world's trace, which is emptied before
// a measured step and read after it. The remaining tests follow the title offset, the controller
// latch and the surface held in global 75.
void Object543_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class Credits : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        credits = world.Create(Name(), 543, 0, 0);
        ASSERT_NE(credits, nullptr);
        // Every line has two characters except the empty one at index 4, so an expected copy count
        // is twice the copies per character.
        for (uint32_t i = 0; i < 9; ++i) {
            Tmp line = Element(Var(credits, 289), i);
            SetText(line, i == 4 ? U"" : U"AB");
        }
        SetInt(Var(credits, 98), 0);
        SetInt(Var(credits, 74), 0);
        SetInt(Var(credits, 153), 0);
        SetInt(Var(credits, 67), 0);
    }
    void Step() { Object543_Step(credits, credits); }
    void Forget() {
        world.Create(Name(), 9, 2000, 2000);
        world.Trace().clear();
    }
    // How many character copies the step drew (the line's font, 10).
    int Copies() {
        world.Create(Name(), 9, 2000, 2000);
        int n = 0;
        std::string font;
        // A state line sets the font for the draws after it, so the last font seen must be
        // remembered. Only text drawn under font 10 counts, which leaves out the title.
        for (const std::string& l : world.Trace()) {
            if (l.rfind("state ", 0) == 0) {
                const size_t at = l.find(" font ");
                font = l.substr(at + 6, l.find(' ', at + 6) - at - 6);
            } else if (font == "10" && l.rfind("draw text_transformed", 0) == 0) {
                ++n;
            }
        }
        world.Trace().clear();
        return n;
    }
    Self credits = nullptr;
};

TEST_F(Credits, TheCopyCountsOverALine) {
    struct Case { const char* what; int line, counter; int copies; const char* counterAfter; int lineAfter; };
    const Case cases[] = {
        {"the opening: nothing yet", 0, -30, 0, "int -29", 0},
        {"the first step of a line: one copy per character", 0, 0, 2, "int 1", 0},
        {"full: 20 per character", 0, 30, 40, "int 31", 0},
        {"fading: 80 - 70", 0, 69, 20, "int 70", 0},
        {"the counter reaches 80: none", 0, 79, 0, "int 80", 0},
        {"the line ends: the next starts with one copy", 0, 80, 2, "int 1", 1},
        {"an empty line draws nothing", 4, 30, 0, "int 31", 4},
        {"after the ninth line nothing", 8, 80, 0, "int 1", 9},
    };
    // The copies follow the counter after its increment: 30 becomes 31, capped at 20 per
    // character, so 40; 69 becomes 70, leaving 80 - 70 = 10 per character, so 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetInt(Var(credits, 98), c.line);
        SetInt(Var(credits, 46), c.counter);
        Forget();
        Step();
        EXPECT_EQ(Copies(), c.copies);
        EXPECT_EQ(Show(credits, 46), c.counterAfter);
        EXPECT_EQ(Var(credits, 98).ToReal(), c.lineAfter);
    }
}

TEST_F(Credits, TheTitleCopiesCloseInThenPartAfterTheLastLine) {
    SetInt(Var(credits, 46), -30);
    Step();
    EXPECT_EQ(Var(credits, 74).ToReal(), 300);
    Step();
    EXPECT_EQ(Var(credits, 74).ToReal(), 290);
    SetInt(Var(credits, 98), 9);
    SetInt(Var(credits, 46), 50);
    Step();
    EXPECT_EQ(Var(credits, 74).ToReal(), 500);
    // The offsets fit ten times the counter's size before the step: -30 gives 300, -29 gives 290,
    // 50 gives 500. Here 20 would give 200, which is below 500 and is not taken.
    SetInt(Var(credits, 46), 20);
    Step();
    EXPECT_EQ(Var(credits, 74).ToReal(), 500);  // only ever larger
}

TEST_F(Credits, AControllerPressRaisesTheEndRequestOnce) {
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    ASSERT_TRUE(world.SetGlobal(600, "1"));
    ASSERT_TRUE(world.SetGlobal(621, "2"));
    world.Pad(16, true);  // button 5
    Step();
    EXPECT_EQ(Show(credits, 67), "int 1");
    // Cleared by hand while the button stays down, so a repeated request would show up as 1 again.
    SetInt(Var(credits, 67), 0);
    Step();
    EXPECT_EQ(Show(credits, 67), "int 0");
    // Releasing the button resets variable 153, the latch that held back the repeat.
    world.Pad(16, false);
    Step();
    EXPECT_EQ(Show(credits, 153), "int 0");
}

TEST_F(Credits, ALostSurfaceIsMadeAgain) {
    // The surface is freed before its handle is overwritten, since the global is what leads to it.
    vrt::Builtin_surface_free(slice::SurfaceOf(Global(75)));
    Tmp none = Undefined();
    Set(Global(75), none);
    Step();
    EXPECT_TRUE(slice::SurfaceExists(Global(75)));
}

}  // namespace
}  // namespace vgame_test
