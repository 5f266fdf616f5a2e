// The figure that swaps the player's forms (object 715), inside the draw
// pass too (which must never touch a freed instance: run under the address
// sanitizer as well); the card with its static lines (716); the credits
// (755) with one picture per view; the menu backdrop (870); and the letter
// row, sliding piece and overlay of one screen (797-799).
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Draw635World.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vgame/SliceDrawing.h"
#include "vrt/ObjectManager.h"

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

// ------------------------------------------------------------ object 715

class FormSwapDraw : public Draw635World {
protected:
    // The figure as its create event leaves it, the delay run down (61 = 0)
    // unless a test sets it, in mouse play.
    void SetUp() override {
        Draw635World::SetUp();
        ASSERT_TRUE(world.DefineSprite(1, 16, 16, 8));
        ASSERT_TRUE(world.DefineSprite(439, 16, 16, 8));
        Make("f", 715, 100, 100);
        for (auto [slot, value] : std::vector<std::pair<int, const char*>>{
                 {107, "0"}, {325, "0"}, {61, "0"}, {79, "0"}, {43, "0"}, {28, "3"}})
            ASSERT_TRUE(world.SetVariable("f", slot, value));
        ASSERT_TRUE(world.SetGlobal(72, "0"));
        ASSERT_TRUE(world.SetGlobal(19, "0"));
    }
    void Shops(int count) {
        for (int i = 0; i < count; ++i) Make("shop" + std::to_string(i), 581, 0, 0, "");
    }
    // Two players of the first form and the level control.
    void FirstForms() {
        Make("g1", 0, 200, 210);
        Make("g2", 0, 300, 310);
        Make("control", 1, 0, 0, "");
        ASSERT_TRUE(world.SetVariable("g1", 58, "5"));
        ASSERT_TRUE(world.SetVariable("g2", 58, "\"six\""));
    }
    // Object 44's first instance showing `sprite`, then two players of the
    // second form.
    void SecondForms(const std::string& leadSprite) {
        Make("lead", 44, 0, 0, leadSprite);
        Make("a", 67, 200, 210);
        Make("b", 67, 300, 310);
        ASSERT_TRUE(world.SetVariable("a", 58, "7"));
        ASSERT_TRUE(world.SetVariable("b", 58, "\"eight\""));
    }
};

// The figure one unit up and left of its shadow, both at its frame.
TEST_F(FormSwapDraw, FigureOverItsShadow) {
    Draw("f");
    EXPECT_EQ(Sprites(), (List{"22 frame 3 at 100 100 colour 000000 alpha 0.5", "22 frame 3 at 99 99"}));
    EXPECT_DOUBLE_EQ(Real("f", 43), 4);  // a real since the create draws it
}

// The delay runs down only while exactly one instance of object 581 exists.
TEST_F(FormSwapDraw, DelayCountsOnlyWithExactlyOneShop) {
    for (int shops : {0, 1, 2}) {
        ASSERT_TRUE(world.EnterRoom(12));
        Make("f", 715, 100, 100);
        ASSERT_TRUE(world.SetVariable("f", 61, "3"));
        ASSERT_TRUE(world.SetVariable("f", 79, "0"));
        Shops(shops);
        Draw("f");
        EXPECT_EQ(world.ShowVariable("f", 61), shops == 1 ? "int 2" : "int 3") << shops;
        EXPECT_EQ(world.ShowVariable("f", 79), "int 0") << shops;
    }
}

// At the first draw with the delay over: the alarms, the flag, every player
// of the first form replaced by one of the second with its carried value,
// the level control removed, an overlay control where each player stood.
// Object 69 descends from object 1, so the second pass's removal of object
// 1's instances meets the overlay the first pass made: the steps as written
// leave one overlay, at the second player's place.
TEST_F(FormSwapDraw, TakeoverReplacesTheFirstFormOnce) {
    Shops(1);
    FirstForms();
    Draw("f");
    EXPECT_EQ(world.ShowElement("f", 6, 0), "int 60");
    EXPECT_EQ(world.ShowElement("f", 6, 1), "int 150");
    EXPECT_EQ(world.ShowVariable("f", 79), "int 1");
    EXPECT_EQ(world.ShowGlobal(72), "int 1");
    const std::vector<Self> players = Own(67);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_DOUBLE_EQ(Var(players[0], 36).ToReal(), 200);
    EXPECT_DOUBLE_EQ(Var(players[1], 37).ToReal(), 310);
    EXPECT_EQ(TestWorld::Show(Var(players[0], 58)), "int 5");
    EXPECT_EQ(TestWorld::Show(Var(players[1], 58)), "string \"six\"");
    for (Self p : players) {
        EXPECT_EQ(TestWorld::Show(Var(p, 72)), "int 1");
        EXPECT_EQ(TestWorld::Show(Var(p, 85)), "int 0");
        EXPECT_EQ(TestWorld::Show(Var(p, 7)), "sprite 22");
    }
    EXPECT_EQ(Own(0).size(), 0u);
    EXPECT_EQ(world.Named("control"), nullptr);
    const std::vector<Self> overlays = Own(69);
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_DOUBLE_EQ(Var(overlays[0], 36).ToReal(), 300);
    for (auto [slot, shown] : std::vector<std::pair<int, const char*>>{{104, "int 0"}, {161, "int 0"}, {64, "int 180"}})
        EXPECT_EQ(TestWorld::Show(Var(overlays[0], slot)), shown) << slot;
    // Once only: a new first-form player stays as it is.
    Make("g3", 0, 400, 400);
    Draw("f");
    EXPECT_EQ(Own(0).size(), 1u);
    EXPECT_EQ(Own(67).size(), 2u);
}

// With the instance pool full no new form can be made, yet each swap still
// marks global 72 and ends the player it visits: the takeover, and the
// return while object 44 shows sprite 439.
TEST_F(FormSwapDraw, AtTheInstanceLimitTheSwapsStillMarkGlobal72) {
    Shops(1);
    FirstForms();
    ASSERT_GT(world.FillInstancePool(), 0);
    Draw("f");
    EXPECT_EQ(world.ShowGlobal(72), "int 1");
    world.FreeInstancePool();
    EXPECT_EQ(Own(0).size() + Own(67).size() + Own(69).size(), 0u);
    ASSERT_TRUE(world.EnterRoom(12));
    Make("f", 715, 100, 100);
    ASSERT_TRUE(world.SetVariable("f", 107, "1"));
    ASSERT_TRUE(world.SetGlobal(72, "0"));
    SecondForms("sprite 439");
    ASSERT_GT(world.FillInstancePool(), 0);
    Draw("f");
    EXPECT_EQ(world.ShowGlobal(72), "int 1");
    world.FreeInstancePool();
    EXPECT_EQ(Own(0).size() + Own(67).size(), 0u);
}

// The return waits for the player to be served (107) and for no text box;
// it replaces the second form only while object 44 shows sprite 439, but
// frame 0 is set whenever it runs.
TEST_F(FormSwapDraw, ReturnToTheFirstForm) {
    struct Case {
        bool textBox;
        const char* served;
        const char* leadSprite;
        size_t secondLeft;
        int frame;
    };
    const std::vector<Case> cases{
        {false, "1", "sprite 439", 0, 0},
        {false, "1", "sprite 22", 2, 0},
        {true, "1", "sprite 439", 2, 3},
        {false, "0", "sprite 439", 2, 3},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.textBox ? "box " : "") + c.served + " " + c.leadSprite;
        ASSERT_TRUE(world.EnterRoom(12));
        Make("f", 715, 100, 100);
        ASSERT_TRUE(world.SetVariable("f", 107, c.served));
        ASSERT_TRUE(world.SetVariable("f", 28, "3"));
        ASSERT_TRUE(world.SetGlobal(72, "0"));
        SecondForms(c.leadSprite);
        if (c.textBox) Make("box", 68, 0, 0, "");
        Draw("f");
        EXPECT_EQ(Own(67).size(), c.secondLeft) << label;
        EXPECT_EQ(Sprites().at(0), "22 frame " + std::to_string(c.frame) + " at 100 100 colour 000000 alpha 0.5")
            << label;
        if (c.secondLeft != 0) continue;
        const std::vector<Self> made = Own(0);
        ASSERT_EQ(made.size(), 2u) << label;
        EXPECT_DOUBLE_EQ(Var(made[0], 36).ToReal(), 200);
        EXPECT_DOUBLE_EQ(Var(made[1], 37).ToReal(), 310);
        EXPECT_EQ(TestWorld::Show(Var(made[0], 58)), "int 7");
        EXPECT_EQ(TestWorld::Show(Var(made[1], 58)), "string \"eight\"");
        for (Self n : made) {
            EXPECT_EQ(TestWorld::Show(Var(n, 7)), "sprite 1");
            EXPECT_EQ(TestWorld::Show(Var(n, 72)), "int 1");
        }
        EXPECT_EQ(world.ShowGlobal(72), "int 1");
    }
}

// The marker is queued, turned by 180 and 12 below the figure, bobbing by
// lx(3, phase); only while object 426 exists, the player is not served and
// the marker is armed. The phase moves by 4 more when it is queued.
TEST_F(FormSwapDraw, MarkerQueuedWhileArmedAndNotServed) {
    struct Case {
        bool object426;
        const char *served, *armed;
        bool queued;
    };
    const std::vector<Case> cases{
        {true, "0", "1", true},
        {false, "0", "1", false},
        {true, "1", "1", false},
        {true, "0", "0", false},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.object426 ? "426 " : "") + c.served + c.armed;
        ASSERT_TRUE(world.EnterRoom(12));
        Make("f", 715, 100, 100);
        ASSERT_TRUE(world.SetVariable("f", 107, c.served));
        ASSERT_TRUE(world.SetVariable("f", 325, c.armed));
        ASSERT_TRUE(world.SetVariable("f", 43, "90"));
        if (c.object426) Make("w", 426, 0, 0, "");
        Draw("f");
        // Not drawn at once: only the figure and its shadow.
        EXPECT_EQ(SpritesOf(22).size(), 2u) << label;
        EXPECT_TRUE(SpritesOf(184).empty()) << label;
        // At phase 90 the bob is lx(3, 90) = 0: 112 below the top.
        const List queued = Queued();
        bool at = false;
        for (const std::string& q : queued) at |= q == "184 frame 0 at 100 112";
        EXPECT_EQ(at, c.queued) << label;
        EXPECT_DOUBLE_EQ(Real("f", 43), c.queued ? 98 : 94) << label;
    }
}

// Inside the draw pass: the takeover's new instances draw from the next
// pass, the replaced ones are skipped; the return two passes later; an
// invisible figure runs nothing (the delay stops).
TEST_F(FormSwapDraw, DrawPassSwapsBothWaysWithoutTouchingFreedInstances) {
    Shops(1);
    FirstForms();
    ASSERT_TRUE(world.SetVariable("f", 61, "1"));
    for (int pass = 0; pass < 3; ++pass) {
        Clear();
        world.DrawPass();
    }
    EXPECT_EQ(world.ShowVariable("f", 79), "int 1");
    EXPECT_EQ(Own(0).size(), 0u);
    ASSERT_EQ(Own(67).size(), 2u);
    // The players (object 44's first instance among them) show sprite 439.
    for (Self p : Own(67)) Set(Var(p, 7), Sprite<439>());
    ASSERT_TRUE(world.SetVariable("f", 107, "1"));
    for (int pass = 0; pass < 3; ++pass) {
        Clear();
        world.DrawPass();
    }
    EXPECT_EQ(world.CountInstances(67), 0);
    EXPECT_EQ(Own(0).size(), 2u);

    ASSERT_TRUE(world.EnterRoom(12));
    Make("hidden", 715, 100, 100);
    ASSERT_TRUE(world.SetVariable("hidden", 61, "5"));
    ASSERT_TRUE(world.SetVariable("hidden", 34, "0"));
    Shops(1);
    world.DrawPass();
    EXPECT_EQ(world.ShowVariable("hidden", 61), "int 5");
}

// ------------------------------------------------------------ object 716

class CardSpecksDraw : public Draw635World {
protected:
    void SetUp() override {
        Draw635World::SetUp();
        SetView0(draw::B().view_wview, 640);
        SetView0(draw::B().view_hview, 360);
        ASSERT_TRUE(world.DefineSprite(1196, 4, 4, 100));
        Make("c", 716, 0, 0, "");
        for (int slot : {79, 48}) ASSERT_TRUE(world.SetVariable("c", slot, "0"));
        for (int slot : {535, 536}) ASSERT_TRUE(world.SetVariable("c", slot, "7"));
    }
    int Specks() { return static_cast<int>(Drawn(1196).size()); }
};

// All eighty specks take their four values, whether or not the sprite can
// be drawn: 2 + 320 draws, the next one is the 323rd fraction. (The kit's
// sprite table holds every sprite, so the missing sprite itself is not
// made here.)
TEST_F(CardSpecksDraw, EveryRandomValueIsTaken) {
    ASSERT_TRUE(world.SetVariable("c", 48, "0.5"));
    world.QueueRandom(std::vector<double>(322, 0.5));
    world.QueueRandom({0.75});
    Draw("c");
    EXPECT_EQ(Specks(), 80);
    EXPECT_DOUBLE_EQ(Random(1), 0.75);
}

// The card only at exactly 1; the specks whenever the level is above 0,
// the lines kept as they were otherwise.
TEST_F(CardSpecksDraw, CardAndSpecksFollowTheirSwitches) {
    Var(world.Named("c"), 237).AssignSurface(vrt::Builtin_surface_create(64, 64));
    struct Case {
        const char *on, *level;
        int surfaces, specks;
    };
    const std::vector<Case> cases{
        {"1", "0", 1, 0}, {"2", "0.5", 0, 80}, {"1", "0.5", 1, 80}, {"0", "-0.25", 0, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetVariable("c", 79, c.on));
        ASSERT_TRUE(world.SetVariable("c", 48, c.level));
        for (int slot : {535, 536}) ASSERT_TRUE(world.SetVariable("c", slot, "7"));
        Draw("c");
        EXPECT_EQ(Lines("draw surface"), c.surfaces) << c.on << " " << c.level;
        EXPECT_EQ(Specks(), c.specks) << c.on << " " << c.level;
        if (c.specks == 0) {
            EXPECT_EQ(Real("c", 535), 7);
            EXPECT_EQ(Real("c", 536), 7);
        }
    }
    // The surface gone: the card draws nothing.
    vrt::Builtin_surface_free(slice::SurfaceOf(Var(world.Named("c"), 237)));
    ASSERT_TRUE(world.SetVariable("c", 79, "1"));
    Draw("c");
    EXPECT_EQ(Lines("draw surface"), 0);
}

// Level 0.5: d = 15; the upper line at 360 x 0.35 + random(6) - 15, the
// lower at 360 x 0.65 - random(6) + 15. Each speck takes its alpha
// ((random(0.5) + 0.5) x level), grey, x and frame in that order; forty on
// the upper line, then forty on the lower.
TEST_F(CardSpecksDraw, LinesAndSpecksTakeTheirValuesInOrder) {
    ASSERT_TRUE(world.SetVariable("c", 48, "0.5"));
    world.QueueRandom({0.5, 0.25, 0.2, 0.4, 0.25, 0.05});
    world.QueueRandom(std::vector<double>(316, 0));
    Draw("c");
    EXPECT_DOUBLE_EQ(Real("c", 535), 126 + 3 - 15.0);
    EXPECT_DOUBLE_EQ(Real("c", 536), 234 - 1.5 + 15);
    const std::vector<TestWorld::SpriteShape> specks = Drawn(1196);
    ASSERT_EQ(specks.size(), 80u);
    EXPECT_EQ(specks[0].frame, 5);
    EXPECT_DOUBLE_EQ(specks[0].x, 160);
    EXPECT_NEAR(specks[0].alpha, 0.3, 1e-6);
    EXPECT_EQ(Sprites().at(0), "1196 frame 5 at 160 114 colour 666666 alpha 0.3");
    // The rest take fractions of 0: alpha 0.25, black, x 0, frame 0.
    EXPECT_EQ(Sprites().at(1), "1196 frame 0 at 0 114 colour 000000 alpha 0.25");
    for (size_t i = 0; i < specks.size(); ++i) EXPECT_DOUBLE_EQ(specks[i].y, i < 40 ? 114 : 247.5) << i;
}

// The level is not clamped: at 1.1 d is -3 and each line lies 3 past its
// mark.
TEST_F(CardSpecksDraw, LevelAboveOneMovesTheLinesPastTheirMarks) {
    ASSERT_TRUE(world.SetVariable("c", 48, "1.1"));
    world.QueueRandom(std::vector<double>(322, 0));
    Draw("c");
    EXPECT_NEAR(Real("c", 535), 126 + 3, 1e-9);
    EXPECT_NEAR(Real("c", 536), 234 - 3, 1e-9);
    EXPECT_EQ(Specks(), 80);
}

// ------------------------------------------------------------ object 755

class CreditsDraw : public Draw635World {
protected:
    void SetUp() override {
        Draw635World::SetUp();
        Place();
    }
    void Place() {
        SetView0(draw::B().view_wview, 640);
        SetView0(draw::B().view_hview, 360);
        Make("c", 755, 100, 200);
        // The create starts the figure at x -96; the cases draw it where placed.
        for (auto [slot, value] : std::vector<std::pair<int, const char*>>{
                 {36, "100"}, {43, "0"}, {66, "0"}, {67, "0"}, {302, "300"}, {451, "\"T5#T6\""}, {28, "0"}})
            ASSERT_TRUE(world.SetVariable("c", slot, value));
        ASSERT_TRUE(world.SetGlobal(41, "0"));
        ASSERT_TRUE(world.SetGlobal(587, "0"));
        ASSERT_TRUE(world.SetGlobal(615, "1.0"));  // the music setting at full
    }
    int FadeRectangles() { return Lines("draw rect_colored -10 -10 660 380"); }
};

// View 0: the figure over its shadow, the band, the fade in by 2 over 90
// draws; the counter moves once a draw.
TEST_F(CreditsDraw, ViewZeroFadesInOverNinetyDraws) {
    int draws = 0;
    for (Draw("c"); FadeRectangles() == 1 && draws < 120; Draw("c")) ++draws;
    EXPECT_EQ(draws, 90);
    EXPECT_EQ(world.ShowVariable("c", 66), "int 180");
    EXPECT_EQ(world.ShowVariable("c", 43), "int 91");
    EXPECT_EQ(SpritesOf(22), (List{"frame 0 at 101 201 colour 000000 alpha 0.5", "frame 0 at 100 200"}));
    EXPECT_EQ(Lines("draw rect_colored 0 0 640 140 "), 1);
    EXPECT_EQ(Lines("draw rect_colored 0 130 640 10 [0 0 0 1] [0 0 0 1] [1 1 1 1] [1 1 1 1]"), 1);
    EXPECT_EQ(Lines("draw text"), 0);
}

// The fade out from 180: 36 draws with the music level at 175/180 ... 0,
// then the leave once: the music stopped, room 67 while masks wait, else a
// restart.
TEST_F(CreditsDraw, FadeOutThenRoomSixtySevenOrRestart) {
    for (const char* waiting : {"0", "1", "3"}) {
        ASSERT_TRUE(world.EnterRoom(12));
        Place();
        SetInt(*vrt::Builtins().restart_request.value, 0);
        ASSERT_TRUE(world.SetGlobal(587, waiting));
        ASSERT_TRUE(world.SetVariable("c", 66, "180"));
        ASSERT_TRUE(world.SetVariable("c", 67, "1"));
        std::vector<double> gains;
        int draws = 0;
        for (Draw("c"); FadeRectangles() == 1 && draws < 50; Draw("c")) {
            ++draws;
            ASSERT_EQ(Gains().size(), 1u);
            gains.push_back(std::stod(Gains()[0]));
            EXPECT_FALSE(Has("sound stop music"));
        }
        EXPECT_EQ(draws, 36) << waiting;
        ASSERT_EQ(gains.size(), 36u);
        EXPECT_NEAR(gains.front(), 175.0 / 180, 1e-5);
        EXPECT_NEAR(gains[1], 170.0 / 180, 1e-5);
        EXPECT_NEAR(gains.back(), 0, 1e-6);
        EXPECT_TRUE(Has("sound stop music")) << waiting;
        const bool toRoom = std::string(waiting) != "0";
        EXPECT_EQ(world.PendingRoom(), toRoom ? 67 : -1) << waiting;
        EXPECT_EQ(Truth(*vrt::Builtins().restart_request.value), !toRoom) << waiting;
    }
}

// A fade-out during the fade-in starts from the phase reached and can end
// below 0; the leave follows at the next draw.
TEST_F(CreditsDraw, EarlyLeaveFromTheFadeIn) {
    Draw("c");
    EXPECT_EQ(world.ShowVariable("c", 66), "int 2");
    ASSERT_TRUE(world.SetVariable("c", 67, "1"));
    Draw("c");
    EXPECT_EQ(world.ShowVariable("c", 66), "int -3");
    EXPECT_EQ(FadeRectangles(), 1);
    EXPECT_FALSE(Has("sound stop music"));
    Draw("c");
    EXPECT_EQ(FadeRectangles(), 0);
    EXPECT_TRUE(Has("sound stop music"));
}

// Any other view: the text twice (shadow one unit down and right in the
// purple shade, then in place in the white-to-aqua shade a quarter turn
// on), the dark strip, the upper part darkened with the fade; the counters
// stay.
TEST_F(CreditsDraw, OtherViewsDrawTheScrollingText) {
    ASSERT_TRUE(world.SetGlobal(41, "1"));
    ASSERT_TRUE(world.SetVariable("c", 66, "90"));
    Draw("c");
    EXPECT_TRUE(SpritesOf(22).empty());
    // At counter 0: lx(0.5, 0) + 0.5 = 1 gives c_purple; lx(0.5, -90) + 0.5 =
    // 0.5 gives white and aqua half and half.
    std::vector<std::pair<std::string, std::string>> drawn;
    std::string colour;
    for (const std::string& l : world.Trace()) {
        if (l.rfind("state ", 0) == 0) colour = l.substr(l.find("colour ") + 7, 6);
        if (l.rfind("draw text ", 0) == 0) drawn.emplace_back(l, colour);
    }
    EXPECT_EQ(drawn, (std::vector<std::pair<std::string, std::string>>{{"draw text 321 301 T5#T6", "800080"},
                                                                        {"draw text 320 300 T5#T6", "80ffff"}}));
    EXPECT_EQ(Lines("draw rect_colored 0 150 640 10 [1 1 1 1] [1 1 1 1] [0 0 0 1] [0 0 0 1]"), 1);
    // Phase 90: half dark.
    EXPECT_EQ(world.ShowVariable("c", 66), "int 90");
    EXPECT_EQ(world.ShowVariable("c", 43), "int 0");
    bool halfDark = false;
    std::string last;
    for (const std::string& l : world.Trace()) {
        if (l.rfind("draw rect 0 0 640 256", 0) == 0) halfDark = last.find("alpha 0.5 ") != std::string::npos;
        if (l.rfind("state ", 0) == 0) last = l;
    }
    EXPECT_TRUE(halfDark);
    // Phase 180: nothing darkened.
    ASSERT_TRUE(world.SetVariable("c", 66, "180"));
    Draw("c");
    EXPECT_EQ(Lines("draw rect 0 0 640 256"), 0);
}

// With views 0 and 1 the figure is drawn in view 0 and the text in view 1
// of the same frame; with view 0 alone the text never; the counter moves
// once a frame either way.
TEST_F(CreditsDraw, OnePicturePerView) {
    for (bool second : {false, true}) {
        vrt::RoomRecord& room = world.DefineRoom(3);
        if (second) {
            room.header.views[1] = room.header.views[0];
            room.header.views[1].visible = 1;
        }
        ASSERT_TRUE(world.EnterRoom(3));
        Place();
        Clear();
        world.Frames(2);
        EXPECT_EQ(world.ShowVariable("c", 43), "int 2") << second;
        EXPECT_EQ(SpritesOf(22).size(), 4u) << second;
        int texts = 0;
        std::string view;
        for (const std::string& l : world.Trace()) {
            if (l.rfind("state ", 0) == 0) view = l.substr(0, l.find(" target"));
            if (l.rfind("draw text ", 0) == 0) {
                ++texts;
                EXPECT_EQ(view, "state view 1");
            }
        }
        EXPECT_EQ(texts, second ? 4 : 0);
    }
}

// ------------------------------------------------------------ object 870

class MenuStripDraw : public Draw635World {
protected:
    void SetUp() override {
        Draw635World::SetUp();
        ASSERT_TRUE(world.DefineSprite(950, 48, 16, 2));
        SetView0(draw::B().view_wview, 640);
        SetView0(draw::B().view_hview, 360);
        Make("m", 870, 0, 0, "");
        for (auto [slot, value] : std::vector<std::pair<int, const char*>>{
                 {157, "0"}, {270, "0"}, {161, "0"}, {43, "0"}, {66, "0"}, {67, "0"}})
            ASSERT_TRUE(world.SetVariable("m", slot, value));
    }
    std::vector<TestWorld::SpriteShape> Strip() { return Drawn(950); }
};

// The offset falls by 0.05 while above -144 and jumps by 144 at -144 (a
// strict test); at -90 the three copies of position 0 stand at 0.666,
// 0.333 and 1 times it.
TEST_F(MenuStripDraw, StripScrollsAndJumpsBack) {
    struct Case {
        const char* before;
        double after;
    };
    for (const Case& c : std::vector<Case>{{"-144", 0}, {"-144.05", -0.05}, {"-143.9", -143.95}, {"0", -0.05}}) {
        ASSERT_TRUE(world.SetVariable("m", 270, c.before));
        Draw("m");
        EXPECT_NEAR(Real("m", 270), c.after, 1e-9) << c.before;
        EXPECT_EQ(Strip().size(), 33u);
        EXPECT_EQ(world.ShowVariable("m", 46), "int 11");
    }
    ASSERT_TRUE(world.SetVariable("m", 270, "-89.95"));
    Draw("m");
    const std::vector<TestWorld::SpriteShape> strip = Strip();
    ASSERT_EQ(strip.size(), 33u);
    const double xs[3] = {-59.94, -29.97, -90}, ys[3] = {214, 215, 216};
    const int frames[3] = {1, 0, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(strip[k].x, xs[k], 1e-3) << k;
        EXPECT_NEAR(strip[k].y, ys[k], 1e-3) << k;
        EXPECT_EQ(strip[k].frame, frames[k]) << k;
    }
    EXPECT_NEAR(strip[3].x, 48 - 59.94, 1e-3);
    EXPECT_NEAR(strip[32].x, 480 - 90, 1e-3);
}

// A flash at 0.05 is drawn once at alpha 0.05 and left at -0.05.
TEST_F(MenuStripDraw, FlashFadesOnce) {
    ASSERT_TRUE(world.SetVariable("m", 161, "0.05"));
    Draw("m");
    EXPECT_NEAR(Real("m", 161), -0.05, 1e-12);
    std::string state;
    int flashes = 0;
    for (const std::string& l : world.Trace()) {
        if (l.rfind("state ", 0) == 0) state = l;
        if (l.rfind("draw rect 0 0 640 360", 0) == 0) {
            ++flashes;
            EXPECT_NE(state.find("colour ffffff alpha 0.05 "), std::string::npos) << state;
        }
    }
    EXPECT_EQ(flashes, 1);
    Draw("m");
    EXPECT_EQ(Lines("draw rect 0 0 640 360"), 0);
}

// The bands in the dark red and the cycling colour, the figures of object
// 544 tinted from white (phase 0) to the mid colour of global 102 (phase
// 180), the view rocked by ly(2, 2.33 x variable 43), the fade in by 10
// over 18 draws, c_black left.
TEST_F(MenuStripDraw, BandsFiguresRockingFadeAndTheStateLeft) {
    // No instance of object 544: none of its figures, the rest as ever.
    Draw("m");
    EXPECT_TRUE(SpritesOf(22).empty());
    EXPECT_EQ(Strip().size(), 33u);
    Make("w0", 544, 10, 20);
    Make("w1", 544, 30, 40);
    ASSERT_TRUE(world.SetVariable("w0", 43, "0"));
    ASSERT_TRUE(world.SetVariable("w1", 43, "180"));
    ASSERT_TRUE(world.SetVariable("m", 43, "30"));
    for (auto [name, x, y] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"w0", "10", "20"}, {"w1", "30", "40"}}) {
        ASSERT_TRUE(world.SetVariable(name, 36, x));
        ASSERT_TRUE(world.SetVariable(name, 37, y));
    }
    Draw("m");
    // The dark red (15/255, 0, 0) along the upper band's top edge.
    int upper = 0;
    for (const std::string& l : world.Trace())
        upper += l.rfind("draw rect_colored 0 40 640 280 [0.0588235 0 0 1] [0.0588235 0 0 1] ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(upper, 1);
    const vrt::ColorValue& mid = draw::Colour(Global(102));
    char midHex[8];
    std::snprintf(midHex, sizeof midHex, "%02x%02x%02x", static_cast<int>(mid.red * 255 + 0.5),
                  static_cast<int>(mid.green * 255 + 0.5), static_cast<int>(mid.blue * 255 + 0.5));
    EXPECT_EQ(SpritesOf(22), (List{"frame 0 at 10 20", "frame 0 at 30 40 colour " + std::string(midHex) + " alpha 1"}));
    EXPECT_NEAR(View0(draw::B().view_angle), vrt::Builtin_lengthdir_y(2, 30 * 2.33), 1e-9);
    EXPECT_EQ(ColourLeft(), "000000");
    ASSERT_TRUE(world.SetVariable("m", 66, "0"));
    int draws = 0;
    for (Draw("m"); Lines("draw rect_colored -10 -10 660 380") == 1 && draws < 40; Draw("m")) ++draws;
    EXPECT_EQ(draws, 18);
}

// The text layer outlined at (-1, 0), (1, 0), (0, -1), (0, 1), then itself;
// without a surface nothing and the frame goes on.
TEST_F(MenuStripDraw, TextLayerOutlinedOrMissing) {
    if (slice::SurfaceExists(Global(75))) vrt::Builtin_surface_free(slice::SurfaceOf(Global(75)));
    ASSERT_TRUE(world.SetGlobal(75, "-1"));
    Draw("m");
    EXPECT_EQ(Lines("draw surface"), 0);
    EXPECT_EQ(Strip().size(), 33u);
    EXPECT_GT(Lines("draw sprite 74"), 0);
    Global(75).AssignSurface(vrt::Builtin_surface_create(64, 64));
    Draw("m");
    List surfaces;
    for (const std::string& l : world.Trace())
        if (l.rfind("draw surface", 0) == 0) surfaces.push_back(l);
    ASSERT_EQ(surfaces.size(), 5u);
    const std::string id = surfaces[0].substr(17, surfaces[0].find(' ', 17) - 17);
    EXPECT_EQ(surfaces, (List{"draw surface_ext " + id + " -1 0 1 1 [0 0 0 1]", "draw surface_ext " + id + " 1 0 1 1 [0 0 0 1]",
                              "draw surface_ext " + id + " 0 -1 1 1 [0 0 0 1]", "draw surface_ext " + id + " 0 1 1 1 [0 0 0 1]",
                              "draw surface_ext " + id + " 0 0 1 1 [1 1 1 1]"}));
}

// ------------------------------------------------------- objects 797-799

class LetterRowDraw : public Draw635World {
protected:
    void SetUp() override {
        Draw635World::SetUp();
        ASSERT_TRUE(world.DefineSprite(165, 16, 16, 1));
        SetView0(draw::B().view_wview, 640);
        SetView0(draw::B().view_hview, 360);
    }
};

// From -160 up by 8 a draw: twenty drawn above the place, then in place;
// drawn opaque whatever image_alpha holds.
TEST_F(LetterRowDraw, LetterDropsIntoPlaceOpaque) {
    Make("l", 797, 50, 118);
    ASSERT_TRUE(world.SetVariable("l", 91, "-160"));
    ASSERT_TRUE(world.SetVariable("l", 9, "0.8"));
    ASSERT_TRUE(world.SetVariable("l", 28, "2"));
    std::vector<double> ys;
    for (int i = 0; i < 22; ++i) {
        Draw("l");
        const std::vector<TestWorld::SpriteShape> drawn = Drawn(22);
        ASSERT_EQ(drawn.size(), 1u);
        ys.push_back(drawn[0].y);
        EXPECT_FLOAT_EQ(drawn[0].alpha, 1.0f);
        EXPECT_EQ(drawn[0].frame, 2);
    }
    EXPECT_DOUBLE_EQ(ys[0], 118 - 160);
    EXPECT_DOUBLE_EQ(ys[19], 118 - 8);
    EXPECT_DOUBLE_EQ(ys[20], 118);
    EXPECT_DOUBLE_EQ(ys[21], 118);
    EXPECT_EQ(world.ShowVariable("l", 91), "int 0");
}

// y held between 64 and 192 before drawing; the offset shrinks by a fifth
// a draw (400, 320, 256 ...).
TEST_F(LetterRowDraw, SlidingPieceHeldAndEasing) {
    struct Case {
        const char* y;
        double held;
    };
    int k = 0;
    for (const Case& c : std::vector<Case>{{"30", 64}, {"200", 192}, {"100", 100}, {"64", 64}}) {
        const std::string name = "p" + std::to_string(k++);
        Make(name, 798, 300, 0);
        ASSERT_TRUE(world.SetVariable(name, 37, c.y));
        ASSERT_TRUE(world.SetVariable(name, 74, "400"));
        Draw(name);
        EXPECT_DOUBLE_EQ(Real(name, 37), c.held) << c.y;
        ASSERT_EQ(Drawn(22).size(), 1u);
        EXPECT_DOUBLE_EQ(Drawn(22)[0].x, 700);
        EXPECT_DOUBLE_EQ(Drawn(22)[0].y, c.held);
        Draw(name);
        EXPECT_DOUBLE_EQ(Drawn(22)[0].x, 620);
        EXPECT_DOUBLE_EQ(Real(name, 37), c.held);
    }
    EXPECT_DOUBLE_EQ(Real("p0", 74), 256);
    Make("left", 798, 300, 100);
    ASSERT_TRUE(world.SetVariable("left", 74, "-400"));
    for (int i = 0; i < 28; ++i) Draw("left");
    EXPECT_LT(std::abs(Real("left", 74)), 1);
    EXPECT_NE(Real("left", 74), 0);
}

// The surface only with exactly sixteen instances of object 800.
TEST_F(LetterRowDraw, OverlaySurfaceWithSixteenPieces) {
    for (int count : {15, 16, 17}) {
        ASSERT_TRUE(world.EnterRoom(12));
        Make("o", 799, 0, 0, "");
        for (int i = 0; i < count; ++i) Make("piece" + std::to_string(i), 800, 0, 0, "");
        ASSERT_EQ(world.CountInstances(800), count);
        Draw("o");
        EXPECT_EQ(Lines("draw surface"), count == 16 ? 1 : 0) << count;
        // The bars last, over the room's width in view coordinates.
        List bars;
        for (const std::string& l : world.Trace())
            if (l.rfind("draw rect ", 0) == 0) bars.push_back(l);
        EXPECT_EQ(bars, (List{"draw rect 0 0 1280 44 [0 0 0 1]", "draw rect 0 676 1280 44 [0 0 0 1]"})) << count;
    }
}

// The pointer at the mouse in mouse play; at the controller pointer in
// controller play unless global 581 is set, then none.
TEST_F(LetterRowDraw, OverlayPointer) {
    Make("o", 799, 0, 0, "");
    ASSERT_TRUE(world.SetVariable("o", 118, "40"));
    ASSERT_TRUE(world.SetVariable("o", 113, "50"));
    struct Case {
        const char *pad, *hidden;
        List pointer;
    };
    const std::vector<Case> cases{
        {"0", "0", {"frame 0 at 11 12"}},
        {"0", "1", {"frame 0 at 11 12"}},
        {"1", "0", {"frame 0 at 40 50"}},
        {"1", "1", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetGlobal(19, c.pad));
        ASSERT_TRUE(world.SetGlobal(581, c.hidden));
        SetReal(*draw::B().mouse_x.value, 11);
        SetReal(*draw::B().mouse_y.value, 12);
        Draw("o");
        EXPECT_EQ(SpritesOf(165), c.pointer) << c.pad << c.hidden;
    }
}

}  // namespace
