// The rewinding date card (716) and the level title card (730).
#include "ObjectsZeroWorld.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
// Declared here so that the tests can call a step directly, with the clock and slots they have
// just set, instead of running a whole frame.
void Object716_Step(Self self, Self other);
void Object730_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Slot 79 is 1 while the date runs, and slot 369 holds the time from which its elapsed
// milliseconds are counted.
class Cards : public ObjectsZeroWorld {
protected:
    // Writes the runtime's clock variable, so each test picks the exact millisecond that a step
    // sees.
    void Now(double ms) { SetReal(*vrt::Builtins().current_time.value, ms); }
    Self Card() {
        Now(0);
        Self c = world.Create("card", 716, 0, 0);
        SetInt(Var(c, 369), 0);
        return c;
    }
};

TEST_F(Cards, TheDateCardStartsAfterItsDelay) {
    Self c = Card();
    Now(1249);
    Object716_Step(c, c);
    EXPECT_EQ(Show(c, 79), "int 0");
    EXPECT_EQ(Show(c, 48), "int 0") << "steady while waiting";
    // The delay is inclusive: 1249 still waits and 1250 starts. The starting step also stores the
    // current time in slot 369 and already adds the first 0.0125 to slot 48.
    Now(1250);
    Object716_Step(c, c);
    EXPECT_EQ(Show(c, 79), "int 1");
    EXPECT_EQ(Var(c, 369).ToReal(), 1250);
    EXPECT_NEAR(Var(c, 48).ToReal(), 0.0125, 1e-12);
}

// From the start: d = elapsed / 4000 x 72, whole, wrapped by 31.
TEST_F(Cards, TheDateRollsBackWithTheTimeRun) {
    struct Case {
        double elapsed;
        int day, weekday;
    };
    // The day is 23 less the wrapped d. 1000 ms gives d = 18 and day 5; 2000 ms gives 36, wrapped
    // to 5, so day 18; 1305 ms gives 23.49, taken as 23, so day 0.
    for (const Case& c : std::vector<Case>{{1000, 5, 3}, {2000, 18, 2}, {3500, 22, 1}, {1305, 0, 2}}) {
        SCOPED_TRACE(c.elapsed);
        Self card = Card();
        SetInt(Var(card, 79), 1);
        // A start other than zero proves that the step subtracts it from the clock.
        SetInt(Var(card, 369), 500);
        Now(500 + c.elapsed);
        Object716_Step(card, card);
        EXPECT_EQ(Var(card, 315).ToReal(), c.day);
        EXPECT_EQ(Var(card, 377).ToReal(), c.weekday);
        Destroy(card);
        world.Frames(1);
    }
}

TEST_F(Cards, TheRunEndsOnDayThirteenWithTheMusic) {
    Self c = Card();
    SetInt(Var(c, 79), 1);
    SetInt(Var(c, 369), 0);
    // At 4000 ms d is 72, which wraps to 10, and 23 - 10 = 13.
    Now(4000);
    Object716_Step(c, c);
    EXPECT_EQ(Var(c, 315).ToReal(), 13);
    EXPECT_EQ(Show(c, 377), "int 1");
    EXPECT_EQ(Show(c, 69), "int 1");
    EXPECT_EQ(Show(c, 79), "int 0");
    EXPECT_EQ(world.ShowElement("card", 6, 2), "int 60");
    // Far beyond the 1250 ms delay, so a card that could restart would do so here.
    Now(9000);
    Object716_Step(c, c);
    EXPECT_EQ(Show(c, 79), "int 0") << "never again";
}

TEST_F(Cards, TheShakeClimbsThenSawsAroundOne) {
    Self c = Card();
    SetInt(Var(c, 79), 1);
    SetInt(Var(c, 369), 0);
    Now(100);
    // At 1 the next 0.0125 would pass the top, so the value drops to 0.95 and climbs again from
    // there.
    SetInt(Var(c, 48), 1);
    Object716_Step(c, c);
    EXPECT_NEAR(Var(c, 48).ToReal(), 0.95, 1e-12);
    Object716_Step(c, c);
    EXPECT_NEAR(Var(c, 48).ToReal(), 0.9625, 1e-12);
}

TEST_F(Cards, TheFadeInHoldsTheCaptionStill) {
    Self c = Card();
    SetInt(Var(c, 79), 1);
    SetInt(Var(c, 48), 1);
    Now(100);
    Object716_Step(c, c);
    EXPECT_NEAR(Var(c, 67).ToReal(), 100 - 1.6666, 1e-9);
    EXPECT_EQ(Var(c, 74).ToReal(), 0);
    EXPECT_EQ(Var(c, 91).ToReal(), 0);
    // Once below zero the value is left alone, not lowered by another 1.6666.
    SetReal(Var(c, 67), -0.5);
    Object716_Step(c, c);
    EXPECT_EQ(Var(c, 67).ToReal(), -0.5) << "over";
}

// ------------------------------------------------------------ title card

class TitleCard : public Cards {
protected:
    // A card whose one-letter name's left edge lies at x = 100.
    Self Titled(const char32_t* name) {
        Tmp text = Text(name);
        Set(Global(100), text);
        Tmp title = Text(U"T");
        Set(Global(577), title);
        vrt::Builtin_draw_set_font(Font<6>().value().GetFont());
        const double width = vrt::Builtin_string_width(vrt::StringOf(Global(100)));
        Self c = world.Create("title", 730, 0, 0);
        SetReal(Var(c, vrt::kVarX), 100 + width / 2);  // its create centres it in the view
        SetInt(Var(c, 228), -192);
        return c;
    }
    std::string Revealed(Self c) { return world.ShowElement("title", 79, 0); }
};

// The wave is at -192 + 3k in step k: a letter at 100 is revealed in step
// 49, exactly 145 pixels away, with one copy.
TEST_F(TitleCard, ALetterAt100IsRevealedInStep49) {
    Self c = Titled(U"A");
    for (int k = 1; k <= 48; ++k) Object730_Step(c, c);
    EXPECT_NE(Revealed(c), "int 1");
    // The copy count is already 1 before the reveal, so only slot 79 tells the two states apart.
    EXPECT_EQ(Show(c, 129), "int 1");
    Object730_Step(c, c);
    EXPECT_EQ(Revealed(c), "int 1");
    EXPECT_EQ(Show(c, 129), "int 1") << "145 pixels: one copy";
    EXPECT_EQ(world.ShowElement("title", 64, 0), "int 0");
    for (int k = 0; k < 48; ++k) Object730_Step(c, c);  // the wave at 99: 1 pixel away
    EXPECT_EQ(Show(c, 129), "int 15") << "at the wave: 15 copies";
}

TEST_F(TitleCard, ALostSurfaceIsMadeAgainAndAnEmptyNameDrawsNoLetter) {
    Self c = Titled(U"");
    SetInt(Global(75), 0);
    Object730_Step(c, c);
    EXPECT_TRUE(slice::SurfaceExists(Global(75)));
    EXPECT_EQ(Show(c, 46), "int 0");
    // The wave moves its 3 pixels even with no letters to reveal.
    EXPECT_EQ(Show(c, 228), "int -189");
    vrt::Builtin_surface_free(slice::SurfaceOf(Global(75)));
}

}  // namespace
}  // namespace vgame_test
