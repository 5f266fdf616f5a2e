// The symbol puzzle's pieces and controller, the weapon unlock screen, the
// leaderboard menu, the dialogue sequence, the paged text box, the arrow-key
// relay and the talk triggers: the controller relays (one action per press),
// the pieces' order within a step, the closing slide and the completion.
#include "Steps773World.h"

#include "vrt/BuiltinsSurfaces.h"
#include "vrt/Events.h"

namespace vgame::handlers {
void Object778_Step(Self self, Self other);
void Object797_Step(Self self, Self other);
void Object798_Step(Self self, Self other);
void Object799_Step(Self self, Self other);
void Object800_Step(Self self, Self other);
void Object814_Step(Self self, Self other);
void Object863_Step(Self self, Self other);
void Object870_Step(Self self, Self other);
void Object873_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Pad masks of buttons 1-14.
constexpr int kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kStart = 16, kShoulderL = 256, kShoulderR = 512, kA = 4096,
              kB = 8192, kY = 32768;

class Screens : public Steps773World {
protected:
    void SetUp() override {
        Steps773World::SetUp();
        ASSERT_TRUE(world.SetGlobal(19, "1"));
        ASSERT_TRUE(world.SetGlobal(581, "0"));
        ASSERT_TRUE(world.SetGlobal(600, "11"));
        ASSERT_TRUE(world.SetGlobal(621, "12"));
        ASSERT_TRUE(world.SetGlobal(629, "11"));
        SetView0(0, 0, 1280, 720);
    }
    double Num(Self s, int slot) { return Var(s, slot).ToReal(); }
    // The puzzle controller without its create (no slots, tiles or surface).
    Self Controller() {
        Self c = New(799, 0, 0);
        for (Self s : Of(797)) Destroy(s);
        for (Self s : Of(798)) Destroy(s);
        for (Self s : Of(800)) Destroy(s);
        CountOf(797);
        SetInt(Var(c, 361), 0);
        SetInt(Var(c, 118), 100);
        SetInt(Var(c, 113), 100);
        return c;
    }
    int TextDraws() {
        int n = 0;
        for (const std::string& line : world.Trace()) n += line.rfind("draw text_transformed ", 0) == 0;
        return n;
    }
    // A talk trigger speaks once when the player faces it with the bound talk
    // button held, only with the controller active. (`away`: the trigger's
    // box is the kit's 16 x 16, so that facing away probes clear of the player.)
    void ExpectTalksOnceWhenFaced(int object, bool away) {
        ASSERT_TRUE(world.SetGlobal(19, "1"));
        Self trigger = Body(object, 100, 100);
        Self player = Body(0, 88, 100);
        SetInt(Var(player, 43), 180);  // facing away
        // The talk button bound in global 94 (A) held.
        ASSERT_TRUE(world.SetGlobal(94, "11"));
        world.Pad(kA, true);
        const vrt::EventHandler step = vrt::FindEventHandler(object, 3, 0);
        ASSERT_NE(step, nullptr);
        const int boxes = CountOf(68);  // what the trigger's create made
        if (away) {
            step(trigger, trigger);
            EXPECT_EQ(CountOf(68), boxes);
        }
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        SetInt(Var(player, 43), 0);  // facing it, but no controller
        step(trigger, trigger);
        EXPECT_EQ(CountOf(68), boxes);
        ASSERT_TRUE(world.SetGlobal(19, "1"));
        step(trigger, trigger);
        EXPECT_EQ(CountOf(68), boxes + 1);
        EXPECT_EQ(Show(trigger, 158), "int 1");
        step(trigger, trigger);
        EXPECT_EQ(CountOf(68), boxes + 1) << "spoken once";
    }
};

// ------------------------------------------------------------ puzzle pieces

TEST_F(Screens, StepPassRunsSlotsBeforeTilesSoADroppedMatchingTileIsPlaced) {
    // One frame of the step pass: the slot sees the tile's drop flag before
    // the tile's own step clears it.
    Self slot = Body(797, 200, 100);
    SetInt(Var(slot, 109), 4);
    Self tile = Body(798, 204, 102);
    SetInt(Var(tile, vrt::kVarImageIndex), 4);
    SetInt(Var(tile, 244), 0);
    SetInt(Var(tile, 108), 1);
    ASSERT_TRUE(world.SetGlobal(581, "1"));
    world.Frames(1);
    EXPECT_EQ(CountOf(798), 0);
    ASSERT_EQ(CountOf(800), 1);
    Self placed = Of(800)[0];
    EXPECT_EQ(X(placed), 200);
    EXPECT_EQ(Show(placed, vrt::kVarSpriteIndex), "sprite 1347") << "table B of symbol 4";
    EXPECT_EQ(Show(placed, 500), "sprite 1361") << "table A of symbol 4";
}

TEST_F(Screens, HeldTileHighlightsAWrongSlotEveryStepAndOnlyTheFirstSlotByHover) {
    Self first = Body(797, 200, 100);
    SetInt(Var(first, 109), 1);
    Self second = Body(797, 208, 100);
    SetInt(Var(second, 109), 2);
    Self tile = Body(798, 204, 100);
    SetInt(Var(tile, vrt::kVarImageIndex), 3);
    SetInt(Var(tile, 244), 1);
    SetInt(Var(tile, 255), 0);
    ASSERT_TRUE(world.SetGlobal(581, "1"));  // the tile stays where it is
    for (int step = 0; step < 3; ++step) {
        Object797_Step(first, first);
        Object797_Step(second, second);
        Object798_Step(tile, tile);
        EXPECT_EQ(Num(first, vrt::kVarImageIndex), 1);
        EXPECT_EQ(Num(second, vrt::kVarImageIndex), 0);
    }
    // A second slot whose symbol matches lights up as well.
    SetInt(Var(second, 109), 3);
    Object797_Step(first, first);
    Object797_Step(second, second);
    EXPECT_EQ(Num(second, vrt::kVarImageIndex), 1);
}

TEST_F(Screens, DroppedTileSnapsOntoTheLastFreeSlotItOverlapsButNotAnOccupiedOne) {
    Self a = Body(797, 200, 100);
    Self b = Body(797, 210, 100);
    Self tile = Body(798, 205, 100);
    SetInt(Var(tile, vrt::kVarImageIndex), 9);  // matches neither
    SetInt(Var(tile, 108), 1);
    SetInt(Var(tile, 244), 0);
    Object798_Step(tile, tile);
    EXPECT_EQ(X(tile), 210) << "the last slot of the loop";
    EXPECT_EQ(Show(tile, 108), "int 0");
    (void)a;
    (void)b;
    // Two loose tiles at one slot's position: occupied, a third does not snap.
    Clear();
    Self slot = Body(797, 300, 100);
    Body(798, 300, 100);
    Self third = Body(798, 305, 100);
    SetInt(Var(third, 108), 1);
    SetInt(Var(third, 244), 0);
    Object798_Step(third, third);
    EXPECT_EQ(X(third), 305);
    (void)slot;
}

TEST_F(Screens, PlacedSymbolsRunAWave) {
    Self symbol = New(800, 100, 0);
    struct Case {
        double time, frame;
    };
    for (const Case& c : {Case{0, 2.5}, Case{1000, -12.5}, Case{33, 2.5}, Case{34, 1.5}}) {
        SetReal(*vrt::Builtins().current_time.value, c.time);
        Object800_Step(symbol, symbol);
        EXPECT_DOUBLE_EQ(Num(symbol, vrt::kVarImageIndex), c.frame) << c.time;
    }
}

// --------------------------------------------------------- puzzle controller

TEST_F(Screens, CloseButtonAsksOnceAPress) {
    Self c = Controller();
    const long before = Played(77);
    world.Pad(kB, true);
    for (int i = 0; i < 3; ++i) Object799_Step(c, c);
    EXPECT_EQ(Played(77) - before, 1);
    EXPECT_EQ(Show(c, 361), "int 1");
    world.Pad(kB, false);
    Object799_Step(c, c);
    world.Pad(kB, true);
    Object799_Step(c, c);
    EXPECT_EQ(Played(77) - before, 2);
}

TEST_F(Screens, TriggerPicksAndItsReleaseDrops) {
    Self c = Controller();
    Self tile = New(798, 500, 500);
    SetInt(Var(tile, 244), 1);
    SetInt(Global(56), 0);
    // Both triggers and a shoulder held: one click (the kit's triggers are
    // fully pressed or released).
    ASSERT_TRUE(world.Axis("rt", 1.0));
    ASSERT_TRUE(world.Axis("lt", 1.0));
    world.Pad(kShoulderL, true);
    Object799_Step(c, c);
    EXPECT_EQ(Show(c, 154), "int 1");
    // The pick found a held tile: global 56 := 1 and every tile let go.
    EXPECT_EQ(G(56), "int 1");
    EXPECT_EQ(Show(tile, 244), "int 0");
    SetInt(Var(tile, 244), 1);
    Object799_Step(c, c);
    EXPECT_EQ(Show(tile, 244), "int 1") << "held: no second pick";
    ASSERT_TRUE(world.Axis("rt", 0));
    ASSERT_TRUE(world.Axis("lt", 0));
    world.Pad(kShoulderL, false);
    Object799_Step(c, c);
    EXPECT_EQ(Show(tile, 108), "int 1") << "released: the held tiles dropped";
    EXPECT_EQ(Show(tile, 244), "int 0");
    EXPECT_EQ(Show(c, 154), "int 0");
}

TEST_F(Screens, CursorMovesBy3StopsPastItsBoundsAndIgnoresTheStickAt15000) {
    struct Case {
        int pad;
        double lx, ly;
        int x0, y0, x1, y1;  // cursor before and after one step
    };
    const Case cases[] = {
        {kRight, 0, 0, 1279, 100, 1282, 100},  // overshoots the view width by 2
        {kRight, 0, 0, 1282, 100, 1282, 100},  // then stops
        {0, 15000.0 / 32768, 0, 100, 100, 100, 100},
        {0, 15001.0 / 32768, 0, 100, 100, 103, 100},
        {kLeft, 15001.0 / 32768, 0, 100, 100, 100, 100},  // right first, then left
        {kLeft, 0, 0, 1, 100, -2, 100},
        {kDown, 0, 0, 100, 191, 100, 194},
        {kUp, 0, 0, 100, 64, 100, 64},
        {0, 0, -15001.0 / 32768, 100, 100, 100, 103},
        {0, 0, 15001.0 / 32768, 100, 100, 100, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0) + " pad " + std::to_string(c.pad));
        Self ctl = Controller();
        SetInt(Var(ctl, 118), c.x0);
        SetInt(Var(ctl, 113), c.y0);
        if (c.pad != 0) world.Pad(c.pad, true);
        ASSERT_TRUE(world.Axis("lx", c.lx));
        ASSERT_TRUE(world.Axis("ly", c.ly));
        Object799_Step(ctl, ctl);
        EXPECT_EQ(Num(ctl, 118), c.x1);
        EXPECT_EQ(Num(ctl, 113), c.y1);
        if (c.pad != 0) world.Pad(c.pad, false);
        Destroy(ctl);
        CountOf(799);
    }
}

TEST_F(Screens, SixteenthPlacedSymbolGivesTheAchievementAndTheSaveOnce) {
    Self c = Controller();
    Var(c, 75).AssignSurface(vrt::Builtin_surface_create(64, 64));
    SetInt(Global(632), 0);
    SetInt(Var(c, 48), 0);
    for (int i = 0; i < 15; ++i) {
        Self p = New(800, 40 * i, 100);
        SetSprite(p, 1357);
        SetInt(Var(p, 500), 0);
    }
    world.Trace().clear();
    world.SpriteShapes().clear();
    Object799_Step(c, c);
    EXPECT_EQ(G(632), "int 0");
    EXPECT_TRUE(world.SpriteShapes().empty()) << "nothing drawn with 15";
    EXPECT_NEAR(Num(c, 48), 0.05, 1e-12);
    Self last = New(800, 640, 100);
    ScriptValueInterface& glow = Var(last, 500);
    glow.Assign(Sprite<1361>());
    Object799_Step(c, c);
    EXPECT_EQ(G(632), "int 1");
    EXPECT_TRUE(Traced("achievement unlock ACH_THE_BOSS"));
    std::string saves;
    EXPECT_TRUE(world.ReadFile("saves.dat", saves));
    EXPECT_NEAR(Num(c, 48), 0.15, 1e-12) << "0.1 a step while complete";
    // With the glow this weak every symbol still gets a layer.
    EXPECT_GE(Num(last, 188), 1);
    vrt::Builtin_file_delete(U"saves.dat");
    Object799_Step(c, c);
    EXPECT_FALSE(world.ReadFile("saves.dat", saves)) << "once";
}

TEST_F(Screens, ClosingSlideMovesEverythingOffThenHandsBackToTheMenu) {
    Self menu = New(171, 0, 0);
    Self c = Controller();
    SetInt(Var(c, 361), 1);
    Self slot = New(797, 1260, 100);
    Self tile = New(798, 20, 100);
    SetInt(Var(tile, 244), 1);
    Self placed = New(800, 1250, 100);
    Object799_Step(c, c);
    EXPECT_EQ(X(slot), 1276);
    EXPECT_EQ(X(tile), 4);
    EXPECT_EQ(Show(tile, 244), "int 0") << "let go at the start of the slide";
    EXPECT_EQ(X(placed), 1266);
    EXPECT_EQ(G(108), "int 1");
    Object799_Step(c, c);  // the placed symbol at 1282 is still within 1296
    EXPECT_EQ(CountOf(799), 1);
    Object799_Step(c, c);
    EXPECT_EQ(CountOf(799), 0);
    EXPECT_EQ(CountOf(797) + CountOf(798) + CountOf(800), 0);
    EXPECT_EQ(Show(menu, 79), "int 1");
    EXPECT_EQ(Show(menu, 63), "int 0");
    EXPECT_EQ(Show(menu, 441), "int 0");
    EXPECT_EQ(Show(menu, 392), "int 0");
}

// ---------------------------------------------------------- unlock screen

TEST_F(Screens, UnlockScreenGrantsOncePerPressAndDrawsBothStacks) {
    Self screen = New(778, 0, 0);
    Global(75).AssignSurface(vrt::Builtin_surface_create(64, 64));
    SetInt(Global(227), 0);  // nothing pending: a grant marks the screen done
    SetInt(Var(screen, 67), 0);
    world.Pad(kStart, true);
    Object778_Step(screen, screen);
    EXPECT_EQ(Show(screen, 67), "int 1");
    SetInt(Var(screen, 67), 0);
    world.Pad(kA, true);
    Object778_Step(screen, screen);
    EXPECT_EQ(Show(screen, 67), "int 0") << "both held: still the one press";
    world.Pad(kStart, false);
    world.Pad(kA, false);
    Object778_Step(screen, screen);
    world.Pad(kA, true);
    Object778_Step(screen, screen);
    EXPECT_EQ(Show(screen, 67), "int 1");
    world.Pad(kA, false);
    // The stacks: phase 0 gives the title 22 layers; visibility 0 draws no
    // name, 0.3 one layer (the breathing term is negative there).
    struct Case {
        int phase;
        double visibility;
        int title, name;
    };
    ASSERT_TRUE(world.FireEvent(names[screen], 3, 0));  // what the calls above drew, collected
    for (const Case& c : {Case{0, 0, 22, 0}, Case{0, 0.3, 22, 1}, Case{60, 0, 1, 0}, Case{60, 1, 1, 22}}) {
        SCOPED_TRACE(c.phase);
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        SetInt(Var(screen, 43), c.phase);
        SetReal(Var(screen, 48), c.visibility);
        world.Trace().clear();
        ASSERT_TRUE(world.FireEvent(names[screen], 3, 0));
        EXPECT_EQ(TextDraws(), c.title + c.name);
        EXPECT_EQ(Num(screen, 46), c.name);
    }
}

// -------------------------------------------------------- leaderboard menu

TEST_F(Screens, LeaderboardRelaysEachPressOnceAndFollowsTheBoundButtons) {
    Self menu = New(870, 0, 0);
    SetInt(Var(menu, 341), 1);  // a board is shown: the controls run their scripts
    SetInt(Var(menu, 543), 0);
    auto relayed = [&] {
        const bool set = EqInt(Var(menu, 308), 1);
        SetInt(Var(menu, 308), 0);
        return set;
    };
    relayed();
    world.Pad(kShoulderL, true);
    Object870_Step(menu, menu);
    EXPECT_TRUE(relayed());
    Object870_Step(menu, menu);
    EXPECT_FALSE(relayed()) << "held";
    world.Pad(kShoulderL, false);
    Object870_Step(menu, menu);
    EXPECT_FALSE(relayed());
    // Trigger mode: the shoulders do nothing, a trigger past 100 acts.
    ASSERT_TRUE(world.SetGlobal(581, "1"));
    world.Pad(kShoulderR, true);
    Object870_Step(menu, menu);
    EXPECT_FALSE(relayed());
    world.Pad(kShoulderR, false);
    // (The kit's triggers are fully pressed or released.)
    ASSERT_TRUE(world.Axis("rt", 1.0));
    Object870_Step(menu, menu);
    EXPECT_TRUE(relayed());
    ASSERT_TRUE(world.Axis("rt", 0));
    ASSERT_TRUE(world.SetGlobal(581, "0"));
    for (int pad : {kY, kUp, kDown}) {
        world.Pad(pad, true);
        Object870_Step(menu, menu);
        EXPECT_TRUE(relayed()) << pad;
        world.Pad(pad, false);
        Object870_Step(menu, menu);
    }
    // Back follows global 621: rebound to Y, B does nothing and Y leaves.
    ASSERT_TRUE(world.SetGlobal(621, "14"));
    const long before = Played(77);
    world.Pad(kB, true);
    Object870_Step(menu, menu);
    EXPECT_EQ(Played(77), before);
    world.Pad(kB, false);
    world.Pad(kY, true);
    Object870_Step(menu, menu);
    EXPECT_EQ(Played(77), before + 1);
    EXPECT_EQ(world.PendingRoom(), 1);
}

TEST_F(Screens, LeaderboardLeaveFlagSendsEscapeEveryStepWithoutRedrawing) {
    Self menu = New(870, 0, 0);
    SetInt(Var(menu, 543), 1);
    SetInt(Var(menu, 43), 2);
    const long before = Played(77);
    for (int i = 0; i < 3; ++i) Object870_Step(menu, menu);
    EXPECT_EQ(Played(77) - before, 3);
    EXPECT_EQ(Show(menu, 43), "int 2") << "no redraw, no reveal";
}

TEST_F(Screens, LeaderboardRevealsARowEverySixthStepUpToTheRowsReceived) {
    Self menu = New(870, 0, 0);
    SetInt(Var(menu, 543), 0);
    SetInt(Var(menu, 43), 0);
    SetInt(Var(menu, 98), 3);
    SetInt(Var(menu, 465), 5);
    std::vector<int> at;
    for (int step = 1; step <= 20; ++step) {
        const double rows = Num(menu, 98);
        Object870_Step(menu, menu);
        if (Num(menu, 98) != rows) at.push_back(step);
    }
    EXPECT_EQ(at, (std::vector<int>{6, 12}));
    EXPECT_EQ(Num(menu, 98), 5);
    // No list yet: nothing revealed; the delay from its create value drops to 0.
    SetInt(Var(menu, 465), -1);
    SetInt(Var(menu, 98), 0);
    SetInt(Var(menu, 43), 180);
    Object870_Step(menu, menu);
    EXPECT_EQ(Show(menu, 43), "int 0");
    for (int i = 0; i < 12; ++i) Object870_Step(menu, menu);
    EXPECT_EQ(Num(menu, 98), 0);
}

TEST_F(Screens, LeaderboardRecreatesAFreedOverlaySurface) {
    Self menu = New(870, 0, 0);
    SetInt(Var(menu, 543), 0);
    if (vrt::Builtin_surface_exists(Global(75).GetSurface())) vrt::Builtin_surface_free(Global(75).GetSurface());
    Tmp none = Undefined();
    Set(Global(75), none);
    Object870_Step(menu, menu);
    EXPECT_TRUE(vrt::Builtin_surface_exists(Global(75).GetSurface()));
}

// ------------------------------------------- dialogue, text box, relay

TEST_F(Screens, PagedTextBoxTurnsOnePagePerPressAndClosesFrom20InTwoSteps) {
    Self box = New(814, 50, 50);
    SetInt(Var(box, 98), 0);
    SetInt(Var(box, 73), 39);
    SetInt(Var(box, 13), 0);
    SetInt(Var(box, 271), 0);
    world.Pad(kStart, true);
    world.Pad(kA, true);
    Object814_Step(box, box);
    Object814_Step(box, box);
    EXPECT_EQ(Num(box, 98), 1) << "Start and confirm together: one page";
    world.Pad(kStart, false);
    world.Pad(kA, false);
    // Closing: 20, 17.5, 15, then the hand-over.
    Self control = New(1, 0, 0);
    Self figure = New(589, 30, 40);
    Self child = New(656, 60, 40);
    SetInt(Var(box, 271), 1);
    SetInt(Var(box, 104), 20);
    Object814_Step(box, box);
    EXPECT_EQ(Num(box, 104), 17.5);
    Object814_Step(box, box);
    EXPECT_EQ(Num(box, 104), 15);
    EXPECT_EQ(CountOf(814), 1);
    Object814_Step(box, box);
    EXPECT_EQ(Num(control, 104), 15);
    EXPECT_EQ(G(69), "int 1");
    EXPECT_EQ(CountOf(182), 1);
    EXPECT_EQ(CountOf(814), 0);
    EXPECT_EQ(CountOf(656), 0) << "object 656 comes back as a 589";
    ASSERT_EQ(CountOf(589), 2);
    for (Self s : Of(589)) {
        EXPECT_EQ(s->GetObjectIndex(), 589);
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 367");
    }
    (void)figure;
    (void)child;
}

// The pad's confirm on the last page marks the box finished and keeps it
// (its own page turn, not the dialogue text box's); the hand-over follows
// once the size has run down; a second confirm within the page delay
// (no draw has lowered it) is ignored.
TEST_F(Screens, PagedTextBoxPadConfirmOnTheLastPageFinishesThenHandsOver) {
    Self control = New(1, 0, 0);
    Self box = New(814, 50, 50);
    SetInt(Var(box, 98), 38);
    SetInt(Var(box, 73), 39);
    SetInt(Var(box, 13), 0);
    SetInt(Var(box, 271), 0);
    SetInt(Var(box, 104), 20);
    world.Pad(kA, true);
    Object814_Step(box, box);
    EXPECT_EQ(Num(box, 98), 39);
    EXPECT_EQ(Show(box, 13), "int 2");
    world.Pad(kA, false);
    Object814_Step(box, box);
    world.Pad(kA, true);
    Object814_Step(box, box);
    EXPECT_EQ(Show(box, 271), "int 0") << "a second confirm within the page delay";
    world.Pad(kA, false);
    SetInt(Var(box, 13), 0);
    Object814_Step(box, box);
    world.Pad(kA, true);
    Object814_Step(box, box);
    EXPECT_EQ(Show(box, 271), "int 1");
    EXPECT_EQ(Num(box, 98), 39) << "the last page stays";
    EXPECT_EQ(Num(box, 104), 17.5) << "the finishing step already runs the size down";
    EXPECT_EQ(CountOf(814), 1);
    EXPECT_EQ(CountOf(182), 0);
    world.Pad(kA, false);
    Object814_Step(box, box);
    EXPECT_EQ(CountOf(814), 1);
    Object814_Step(box, box);
    EXPECT_EQ(CountOf(814), 0);
    EXPECT_EQ(CountOf(182), 1);
    EXPECT_EQ(G(69), "int 1");
    EXPECT_EQ(Num(control, 104), 15);
}

TEST_F(Screens, ArrowKeyRelayMapsPadLeftToDownAndRightToUpOncePerPress) {
    Self relay = New(873, 0, 0);
    SetReal(Global(631), 0.95);
    world.Pad(kLeft, true);
    world.Pad(kShoulderL, true);
    Object873_Step(relay, relay);
    Object873_Step(relay, relay);
    EXPECT_NEAR(Global(631).ToReal(), 0.94, 1e-12) << "one vk_down for the pair held";
    world.Pad(kLeft, false);
    world.Pad(kShoulderL, false);
    world.Pad(kRight, true);
    Object873_Step(relay, relay);
    EXPECT_NEAR(Global(631).ToReal(), 0.95, 1e-12);
    // Without the controller the latches keep their values.
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    world.Pad(kRight, false);
    Object873_Step(relay, relay);
    EXPECT_EQ(Show(relay, 295), "int 1");
}

TEST_F(Screens, DialogueSequencePlaysThreeDialoguesAndGivesThePlayerAndControlBack) {
    Self scene = New(863, 100, 100);
    SetInt(Var(scene, 63), 0);
    // No player figure yet: only the R relay could act.
    Object863_Step(scene, scene);
    EXPECT_EQ(Show(scene, 63), "int 0");
    Self control = New(1, 0, 0);
    (void)control;
    Self player = New(0, 120, 100);
    SetSprite(player, 1292);
    SetInt(Var(player, 49), 6);
    SetInt(Global(58), 3);
    Object863_Step(scene, scene);
    EXPECT_EQ(Show(scene, 63), "int 1");
    ASSERT_EQ(CountOf(69), 1);
    EXPECT_EQ(CountOf(1), 1) << "object 69, a child of object 1, in its place";
    EXPECT_EQ(Show(Of(69)[0], 64), "int 180");
    EXPECT_EQ(CountOf(0), 0);
    ASSERT_EQ(CountOf(67), 1);
    Self standIn = Of(67)[0];
    EXPECT_EQ(Show(standIn, vrt::kVarSpriteIndex), "sprite 1292");
    EXPECT_EQ(Show(standIn, 49), "int 6");
    EXPECT_EQ(Show(standIn, 72), "int 1");
    EXPECT_EQ(G(72), "int 1");
    EXPECT_EQ(CountOf(846), 1);
    ASSERT_EQ(CountOf(68), 1);
    auto closeBox = [&] {
        for (Self b : Of(68)) Destroy(b);
        CountOf(68);
    };
    // A blocker freezes the scene, pause included.
    closeBox();
    Self blocker = New(182, 0, 0);
    for (int i = 0; i < 30; ++i) Object863_Step(scene, scene);
    EXPECT_EQ(Show(scene, 61), "int 20");
    Destroy(blocker);
    CountOf(182);
    for (int step = 1; step <= 20; ++step) Object863_Step(scene, scene);
    EXPECT_EQ(Show(scene, 61), "int 0");
    EXPECT_EQ(Show(scene, 63), "int 1");
    Object863_Step(scene, scene);
    EXPECT_EQ(Show(scene, 63), "int 2") << "the 21st step shows the next dialogue";
    closeBox();
    for (int step = 1; step <= 21; ++step) Object863_Step(scene, scene);
    EXPECT_EQ(Show(scene, 63), "int 3");
    Object863_Step(scene, scene);
    EXPECT_EQ(Show(scene, 63), "int 3") << "the last dialogue is on screen";
    closeBox();
    SetView0(300, 200, 1280, 720);
    Object863_Step(scene, scene);
    EXPECT_EQ(Show(scene, 63), "int 4");
    ASSERT_EQ(CountOf(0), 1);
    Self back = Of(0)[0];
    EXPECT_EQ(Show(back, vrt::kVarSpriteIndex), "sprite 1292");
    EXPECT_EQ(Show(back, 58), "int 3");
    EXPECT_EQ(CountOf(67), 0);
    EXPECT_EQ(CountOf(69), 0) << "every instance of object 1 made anew";
    ASSERT_EQ(CountOf(1), 1);
    EXPECT_EQ(Show(Of(1)[0], 104), "int 15");
    EXPECT_EQ(View0Of(vrt::Builtins().view_xview), 300);
    EXPECT_EQ(View0Of(vrt::Builtins().view_yview), 200);
    EXPECT_EQ(CountOf(846), 0);
}

TEST_F(Screens, DialogueSequenceRelaysRWhileTheButtonIsHeld) {
    Self scene = New(863, 100, 100);
    New(26, 0, 0);
    Self standIn = New(69, 0, 0);
    world.Pad(kA, true);
    for (int i = 0; i < 2; ++i) {
        SetInt(Var(standIn, 67), 0);
        Object863_Step(scene, scene);
        EXPECT_EQ(Show(standIn, 67), "int 1") << "every step, no latch";
    }
}

// ------------------------------------------------------------ talk triggers

TEST_F(Screens, TalkTriggerOnButtonBSpeaksOnceWhenFaced) { ExpectTalksOnceWhenFaced(801, true); }
// Object 807's mask is wider than the kit's box: only the controller test.
TEST_F(Screens, TalkTriggerOnButtonASpeaksOnceWhenFaced) { ExpectTalksOnceWhenFaced(807, false); }

}  // namespace
}  // namespace vgame_test
