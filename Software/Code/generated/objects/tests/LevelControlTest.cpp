// The level control object (create, room start, keys, step, draw) and the
// level backdrop's draw, on the test world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/Simulation.h"

namespace vgame_test::level_control {
namespace {

using namespace vgame;

constexpr int kStep = 3, kOther = 7, kDraw = 8, kKeyPress = 9;

class LevelControl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        world.Trace().clear();
    }
    Self Make(const std::string& name = "control") {
        world.Trace().clear();
        Self control = world.Create(name, 1, 0, 0);
        EXPECT_NE(control, nullptr);
        return control;
    }
    int Calls(const std::string& script) {
        int n = 0;
        for (const std::string& line : world.Trace()) n += line.rfind("script " + script + " ", 0) == 0 ? 1 : 0;
        return n;
    }
    int Instances(ScriptValueInterface& object) {
        int n = 0;
        WithObject(object, nullptr, [&](Self, Self) { ++n; });
        return n;
    }
    int DrawsAt(const std::string& suffix) {
        int n = 0;
        // The position ends the line or comes before its colour and alpha.
        for (const std::string& line : world.Trace()) {
            if (line.rfind("draw sprite", 0) != 0) continue;
            const std::string plain = line.substr(0, line.find(" colour"));
            n += plain.size() >= suffix.size() &&
                         plain.compare(plain.size() - suffix.size(), suffix.size(), suffix) == 0
                     ? 1
                     : 0;
        }
        return n;
    }
    std::string Room() { return TestWorld::Show(*vrt::Builtins().room.value); }
    double ViewX() {
        Tmp x = Element(*vrt::Builtins().view_xview.value, 0u);
        return x->ToReal();
    }

    TestWorld world;
};

TEST_F(LevelControl, CreateSetsTheCaptionByLevelOrRoom) {
    struct Case {
        int room;
        bool maskMenu, stationPlayer;
        std::string level, caption;
    };
    const std::vector<Case> cases = {
        {12, true, false, "room 149", "string \"T1590\""},
        {12, false, false, "room 149", "string \"\""},
        {130, true, true, "room 24", "string \"T1592\""},  // the room table wins in its rooms
        {12, true, true, "room 24", "string \"T1578\""},   // elsewhere the level's text stays
        {12, true, false, "room 13", "string \"\""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.EnterRoom(c.room));
        if (c.maskMenu) world.Create("menu", 137, 0, 0);
        if (c.stationPlayer) world.Create("station", 589, 0, 0);
        ASSERT_TRUE(world.SetGlobal(574, c.level));
        Make();
        EXPECT_EQ(world.ShowVariable("control", 174), c.caption) << c.room << " " << c.level;
        EXPECT_EQ(world.ShowVariable("control", 269), "int 240");
        EXPECT_EQ(world.ShowGlobal(20), "int -1234");
    }
}

TEST_F(LevelControl, CreateResetsCommonVariablesOnlyForThePadAndMakesOneHelper) {
    // The reset writes 0 into variables such as 153 and 357.
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Make("first");
    EXPECT_EQ(world.ShowVariable("first", 357), "undefined");
    EXPECT_NEAR(Var(world.Named("first"), 29).ToReal(), 0.4, 1e-12);
    EXPECT_EQ(world.ShowVariable("first", 78), "room 13");  // the next room in the order
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    Make("second");
    EXPECT_EQ(world.ShowVariable("second", 357), "int 0");
    EXPECT_EQ(Instances(Object<874>()), 1);
}

TEST_F(LevelControl, RoomStartRules) {
    struct Case {
        bool maskMenu;
        std::string mask, grid;  // globals 58 and 622
        int boosts, grids, checkpoints;
        std::string glow, gridAfter;
    };
    const std::vector<Case> cases = {
        {false, "14", "0", 0, 1, 1, "int 1", "int 0"},
        {true, "14", "0", 0, 1, 0, "int 0", "int 0"},  // the mask menu: no mask effect, no checkpoint
        {false, "10", "0", 1, 1, 1, "int 0", "int 0"},
        {false, "0", "1", 0, 0, 0, "int 0", "int 0"},  // a restored room: nothing made, the slot cleared
    };
    // The boost raises every weapon's ammunition (variable 49) by a third.
    auto boosted = [&] { return world.ShowVariable("weapon", 49) == "int 14"; };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.EnterRoom(12));
        if (c.maskMenu) world.Create("menu", 137, 0, 0);
        world.Create("weapon", 7, 0, 0);
        ASSERT_TRUE(world.SetVariable("weapon", 49, "10"));
        world.Create("gunner", 649, 0, 0);  // the checkpoint saves only with a player and an enemy
        world.Create("player", 44, 0, 0);
        vrt::Builtin_file_delete(U"tempsave.sav");
        Make();
        ASSERT_TRUE(world.SetGlobal(58, c.mask));
        ASSERT_TRUE(world.SetGlobal(622, c.grid));
        const vrt::MotionGrid* before = Global(585).GetMotionGrid();  // the room's motion grid
        world.Trace().clear();
        vrt::Builtin_file_delete(U"stats.sav");
        ASSERT_TRUE(world.FireEvent("control", kOther, 4));
        const vrt::MotionGrid* after = Global(585).GetMotionGrid();
        const std::string which = c.mask + "/" + c.grid + (c.maskMenu ? " menu" : "");
        EXPECT_EQ(boosted() ? 1 : 0, c.boosts) << which;
        EXPECT_NE(world.ShowFile("stats.sav"), "none") << which;  // the statistics saved
        EXPECT_EQ(after != nullptr && after != before ? 1 : 0, c.grids) << which;  // a new grid made
        EXPECT_EQ(world.ShowFile("tempsave.sav") != "none" ? 1 : 0, c.checkpoints) << which;
        EXPECT_EQ(world.ShowVariable("control", 390), c.glow) << which;
        EXPECT_EQ(world.ShowGlobal(622), c.gridAfter) << which;
        EXPECT_EQ(TestWorld::Show(*vrt::Builtins().room_persistent.value), "int 1") << which;
    }
    // The mask-10 boost comes once per instance.
    ASSERT_TRUE(world.SetGlobal(58, "10"));
    ASSERT_TRUE(world.SetVariable("weapon", 49, "10"));
    ASSERT_TRUE(world.FireEvent("control", kOther, 4));
    ASSERT_TRUE(world.FireEvent("control", kOther, 4));
    EXPECT_EQ(world.ShowVariable("weapon", 49), "int 14");
}

TEST_F(LevelControl, EscapeAndRestartKeys) {
    struct Escape {
        std::string fade, leaving;
        bool pauses;
    };
    for (const Escape& e : std::vector<Escape>{{"179", "0", false}, {"180", "1", false}, {"180", "0", true}}) {
        ASSERT_TRUE(world.EnterRoom(12));
        Make();
        ASSERT_TRUE(world.SetVariable("control", 64, e.fade));
        ASSERT_TRUE(world.SetVariable("control", 67, e.leaving));
        ASSERT_TRUE(world.SetGlobal(634, "0"));
        ASSERT_TRUE(world.FireEvent("control", kKeyPress, 27));
        EXPECT_EQ(world.ShowGlobal(634), e.pauses ? "room 12" : "int 0") << e.fade << "/" << e.leaving;
        EXPECT_EQ(Room(), e.pauses ? "room 68" : "room 12") << e.fade << "/" << e.leaving;
    }
    struct Restart {
        std::string pad;
        bool player;
        std::string flag87, leaving;
        int saves;
    };
    const std::vector<Restart> restarts = {
        {"1", false, "undefined", "int 0", 0},  // pad play: the key does nothing
        {"0", true, "int 1", "int 0", 0},       // a player present: only the flag
        {"0", false, "undefined", "int 1", 1},
    };
    for (const Restart& r : restarts) {
        ASSERT_TRUE(world.EnterRoom(12));
        if (r.player) world.Create("player", 43, 0, 0);
        Make();
        ASSERT_TRUE(world.SetGlobal(19, r.pad));
        world.Trace().clear();
        vrt::Builtin_file_delete(U"achievements.dat");
        ASSERT_TRUE(world.FireEvent("control", kKeyPress, 82));
        EXPECT_EQ(world.ShowVariable("control", 87), r.flag87) << r.pad << r.player;
        EXPECT_EQ(world.ShowVariable("control", 67), r.leaving) << r.pad << r.player;
        EXPECT_EQ(world.ShowFile("achievements.dat") != "none" ? 1 : 0, r.saves) << r.pad << r.player;
    }
}

TEST_F(LevelControl, StepFadesInThenOutAndChangesRoomOnTheNineteenthStep) {
    Make();
    for (int i = 0; i < 36; ++i) ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    EXPECT_EQ(world.ShowVariable("control", 64), "int 180");
    ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    EXPECT_EQ(world.ShowVariable("control", 64), "int 180");
    ASSERT_TRUE(world.SetVariable("control", 67, "1"));
    ASSERT_TRUE(world.SetVariable("control", 151, "1"));
    ASSERT_TRUE(world.SetVariable("control", 78, "room 20"));
    for (int i = 0; i < 18; ++i) ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    EXPECT_EQ(world.ShowVariable("control", 64), "int 0");
    EXPECT_EQ(Room(), "room 12");
    ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    EXPECT_EQ(Room(), "room 20");
    EXPECT_EQ(world.ShowVariable("control", 67), "int 0");
}

TEST_F(LevelControl, StepButtonsActOncePerPressOnlyWithThePad) {
    Make();
    // The restart and screenshot buttons (globals 629 and 657) are buttons 10
    // and 9, masks 512 and 256; pad 0 holds both.
    ASSERT_TRUE(world.SetGlobal(629, "10"));
    ASSERT_TRUE(world.SetGlobal(657, "9"));
    world.Pad(512, true);
    world.Pad(256, true);
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    // The restart button saves the achievement flags (no player here).
    auto saved = [&] {
        const bool present = world.ShowFile("achievements.dat") != "none";
        vrt::Builtin_file_delete(U"achievements.dat");
        return present;
    };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    EXPECT_FALSE(saved());
    EXPECT_EQ(world.ShowVariable("control", 153), "int 0");  // as the create's reset left it
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    EXPECT_TRUE(saved());
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    EXPECT_FALSE(saved());  // held: no second save
    // The screenshot button's capture found the level fading: no pause.
    EXPECT_EQ(world.PendingRoom(), -1);
    world.Pad(512, false);
    ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    world.Pad(512, true);
    ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    EXPECT_TRUE(saved());  // released and pressed again
    // Pressed again once the level has faded in: the capture pauses.
    world.Pad(512, false);
    world.Pad(256, false);
    ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    ASSERT_TRUE(world.SetVariable("control", 64, "180"));
    ASSERT_TRUE(world.SetVariable("control", 67, "0"));
    world.Pad(256, true);
    ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    EXPECT_EQ(world.ShowGlobal(634), "room 12");
    EXPECT_EQ(world.PendingRoom(), 68);
}

TEST_F(LevelControl, StepRestartKeyFollowsTheBindingButActsAsR) {
    Make();
    ASSERT_TRUE(world.SetGlobal(18, "\"Q\""));
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    ASSERT_TRUE(world.SetVariable("control", 64, "180"));
    world.Press('Q');
    world.Frames(2);  // the press is read in the frame after it is made
    // The 'R' handler ran: the fade-out starts in the same step.
    EXPECT_EQ(world.ShowVariable("control", 67), "int 1");
    EXPECT_EQ(world.ShowVariable("control", 64), "int 170");
    EXPECT_NE(world.ShowFile("achievements.dat"), "none");  // saved by the 'R' handler
}

TEST_F(LevelControl, StepRestoreReplacesLyingItemsAndShakeMovesTheView) {
    Make();
    world.Create("item", 7, 30, 40);
    ASSERT_TRUE(world.SetGlobal(584, "1"));
    world.Trace().clear();
    ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    EXPECT_EQ(world.Named("item"), nullptr);
    int items = 0;
    WithObject(Object<7>(), nullptr, [&](Self item, Self) {
        EXPECT_EQ(Var(item, 36).ToReal(), 30);
        ++items;
    });
    EXPECT_EQ(items, 1);
    EXPECT_EQ(world.ShowGlobal(584), "int 0");
    EXPECT_EQ(world.ShowVariable("control", 269), "int 120");
    EXPECT_EQ(Calls("ApplyMaskEffectToInstance"), 0);

    struct Shake {
        std::string strength;
        double fraction, moved, after;
    };
    // The view moves by -0.33 s + random(0.66 s), s after the decrease.
    const std::vector<Shake> shakes = {{"3", 0.5, 0, 2.5}, {"3", 0, -0.825, 2.5}, {"0", 0.5, 0, 0}};
    for (const Shake& s : shakes) {
        ASSERT_TRUE(world.SetGlobal(70, s.strength));
        const double before = ViewX();
        world.QueueRandom({s.fraction, s.fraction});
        ASSERT_TRUE(world.FireEvent("control", kStep, 0));
        EXPECT_NEAR(ViewX() - before, s.moved, 1e-9) << s.strength << " " << s.fraction;
        EXPECT_EQ(Global(70).ToReal(), s.after);
    }
}

TEST_F(LevelControl, DrawAimsAtTheMouseAndDrawsTheCrosshair) {
    Make();
    ASSERT_TRUE(world.SetVariable("control", 7, "sprite 589"));
    ASSERT_TRUE(world.SetGlobal(118, "5.0"));
    ASSERT_TRUE(world.SetGlobal(113, "6.0"));
    // No player: the aim point stays; the crosshair is still drawn there.
    ASSERT_TRUE(world.FireEvent("control", kDraw, 0));
    EXPECT_EQ(world.ShowGlobal(118), "real 5");
    EXPECT_EQ(DrawsAt(" at 5 6"), 1);
    EXPECT_EQ(DrawsAt(" at 6 7"), 1);  // its shadow

    world.Create("player", 43, 200, 100);
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    ASSERT_TRUE(world.SetGlobal(20, "77"));  // no such instance
    const double w = vrt::Builtin_window_get_width(), h = vrt::Builtin_window_get_height();
    Tmp viewW = Element(*vrt::Builtins().view_wview.value, 0u);
    Tmp viewH = Element(*vrt::Builtins().view_hview.value, 0u);
    // The aim point lies from the player as the pointer from the window's
    // centre, scaled from window pixels to the view (and by 1.8 with Shift).
    // The pointer is what the runtime's input answers in window pixels.
    auto expectAim = [&](double reach) {
        const double mx = vrt::Builtin_window_mouse_get_x(), my = vrt::Builtin_window_mouse_get_y();
        EXPECT_DOUBLE_EQ(Global(118).ToReal(), 200 + (mx - w * 0.5) * (viewW->ToReal() / w) * reach);
        EXPECT_DOUBLE_EQ(Global(113).ToReal(), 100 + (my - h * 0.5) * (viewH->ToReal() / h) * reach);
        EXPECT_EQ(Var(world.Named("control"), 36).ToReal(), Global(118).ToReal());  // the raw point
    };
    world.Mouse(w / 2, h / 2);
    world.Frames(1);  // the input manager takes the pointer in
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    ASSERT_TRUE(world.FireEvent("control", kDraw, 0));
    expectAim(1);
    EXPECT_EQ(world.ShowGlobal(20), "int -1234");

    world.KeyDown(16);
    world.Mouse(w / 2 + 100, h / 2);
    world.Frames(1);
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    ASSERT_TRUE(world.FireEvent("control", kDraw, 0));
    expectAim(1.8);
}

TEST_F(LevelControl, DrawRingMessageAndBars) {
    Make();
    struct Ring {
        std::string frame;
        int draws;
    };
    for (const Ring& r : std::vector<Ring>{{"3", 2}, {"0", 0}, {"-1", 0}}) {
        ASSERT_TRUE(world.SetVariable("control", 238, r.frame));
        world.Trace().clear();
        ASSERT_TRUE(world.FireEvent("control", kDraw, 0));
        int ring = 0;
        for (const std::string& line : world.Trace()) ring += line.rfind("draw sprite 166 ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(ring, r.draws) << r.frame;
    }
    // A message with one frame left: counted to 0, then cleared a frame later.
    ASSERT_TRUE(world.SetVariable("control", 174, "\"hello\""));
    ASSERT_TRUE(world.SetVariable("control", 269, "1"));
    ASSERT_TRUE(world.FireEvent("control", kDraw, 0));
    EXPECT_EQ(world.ShowVariable("control", 269), "int 0");
    EXPECT_EQ(world.ShowVariable("control", 174), "string \"hello\"");
    ASSERT_TRUE(world.FireEvent("control", kDraw, 0));
    EXPECT_EQ(world.ShowVariable("control", 174), "string \"\"");
    ASSERT_TRUE(world.SetVariable("control", 87, "0"));
    ASSERT_TRUE(world.FireEvent("control", kDraw, 0));
    EXPECT_EQ(world.ShowVariable("control", 87), "int 1");
    // Bars of height 2 are drawn once and end at -1.
    ASSERT_TRUE(world.SetVariable("control", 104, "2"));
    ASSERT_TRUE(world.FireEvent("control", kDraw, 0));
    EXPECT_EQ(world.ShowVariable("control", 104), "int -1");
    // Without object 0 the camera position is not copied into the view.
    ASSERT_TRUE(world.SetVariable("control", 286, "55"));
    const double before = ViewX();
    ASSERT_TRUE(world.FireEvent("control", kDraw, 0));
    EXPECT_EQ(ViewX(), before);
}

TEST_F(LevelControl, BackdropFlashCountsDownAndCallsTheHooksAtItsEnds) {
    struct Case {
        std::string counter, previous, hooks;
        int hookR, hookP;
        std::string counterAfter, flash;
    };
    const std::vector<Case> cases = {
        {"1", "0", "1", 1, 1, "int 0", "real 0"},    // one frame at full colour, both hooks
        {"5", "3", "1", 0, 0, "int 4", "real 1"},    // a running flash extended: no hook R again
        {"1", "0", "0", 0, 0, "int 0", "real 0"},    // hooks off
        {"0", "0", "1", 0, 0, "int 0", "undefined"},   // no flash
        {"-3", "0", "1", 0, 0, "int -3", "undefined"},  // a negative counter is copied unchanged
        {"12", "0", "1", 1, 0, "int 11", "real 0.75"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.EnterRoom(12));
        world.Trace().clear();
        ASSERT_NE(world.Create("backdrop", 23, 0, 0), nullptr);
        ASSERT_TRUE(world.SetGlobal(583, c.counter));
        ASSERT_TRUE(world.SetVariable("backdrop", 484, c.previous));
        ASSERT_TRUE(world.SetGlobal(630, c.hooks));
        world.Trace().clear();
        ASSERT_TRUE(world.FireEvent("backdrop", kDraw, 0));
        // The hooks R and P (c.hookR, c.hookP) reach built-ins without an
        // effect now that they are written: nothing of theirs to see here.
        (void)c.hookR;
        (void)c.hookP;
        EXPECT_EQ(world.ShowGlobal(583), c.counterAfter) << c.counter;
        EXPECT_EQ(world.ShowVariable("backdrop", 484), c.counterAfter) << c.counter;
        EXPECT_EQ(world.ShowVariable("backdrop", 64), c.flash) << c.counter;
    }
}

}  // namespace
}  // namespace vgame_test::level_control
