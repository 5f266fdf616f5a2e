// The level-control side's small scripts (chosen mask, room run, exit
// buttons), the mask-selection screen, the ripple grid, the resource
// utilities and the left trigger's item action.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "../block1/ScriptBlock.h"
#include "vgame/SequenceEntries.h"
#include "vgame/SliceDrawing.h"
#include "vgame/TestCollisions.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsSurfaces.h"

namespace block3 {
namespace {

using namespace vgame;
using block1::ScriptBlock;

// Width and height of view 0 are read each time they are needed, so the expected coordinates below
// follow whatever view the test world has set instead of a fixed screen size.
double W() { return slice::View0Real(vrt::Builtins().view_wview); }
double H() { return slice::View0Real(vrt::Builtins().view_hview); }

// Base fixture for these tests. Instances made through Make get the names i0, i1 and so on,
// because the world looks up instances and shows their variables by name while the scripts work on
// handles. The counter made is both the next free number and the upper bound of the search in
// NameOf.
class Level : public ScriptBlock {
protected:
    // A failed creation is reported with the object number but does not stop the test, since
    // EXPECT is not fatal. The null handle is still returned, so a caller that expects failure
    // should call world.Create itself, as the instance limit test does.
    Self Make(int object, double x = 300, double y = 300) {
        Self s = world.Create("i" + std::to_string(made++), object, x, y);
        EXPECT_NE(s, nullptr) << object;
        return s;
    }
    // Works only for instances created by Make. Others, such as "menuctl" or "player", are not
    // among the numbered names, and NameOf gives an empty string for them.
    std::string Of(Self s, int slot) { return world.ShowVariable(NameOf(s), slot); }
    std::string NameOf(Self s) {
        for (int i = 0; i < made; ++i)
            if (world.Named("i" + std::to_string(i)) == s) return "i" + std::to_string(i);
        return "";
    }
    std::vector<std::string> Stubbed(const std::string& script) {
        std::vector<std::string> out;
        for (const std::string& l : StubTrace())
            if (l.rfind(script + " ", 0) == 0) out.push_back(l);
        return out;
    }
    // Plain prefix match on the trace, in drawing order. The trace keeps growing across script
    // calls, so a test that counts lines after a second call has to clear it first. Prefixes end
    // in a space, which keeps a coordinate such as 80 from also matching 800.
    std::vector<std::string> Draws(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : world.Trace())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    int made = 0;
};

TEST_F(Level, ChosenMaskAppliedToEveryFigure) {
    ASSERT_TRUE(world.WriteFile("mask.nfo", "7\n"));
    Self caller = Make(1, 0, 0);
    // Two menus, so that the count of 0 below proves every one is removed and not just the first.
    Make(137);
    Make(137);
    Self figures[] = {Make(44), Make(67)};
    // The sprites have to be set before the script runs, because the table row written to each
    // figure is chosen by its sprite.
    Set(Var(figures[0], vrt::kVarSpriteIndex), Sprite<57>());
    Set(Var(figures[1], vrt::kVarSpriteIndex), Sprite<348>());
    StubTrace().clear();
    RunScript(scripts::LoadChosenMask, caller, caller);
    EXPECT_EQ(ShowGlobal(58), "real 7");
    EXPECT_EQ(ShowGlobal(72), "int 1");
    EXPECT_EQ(world.CountInstances(137), 0);
    // Each figure's tables cleared and filled for its own sprite: sprite 57
    // has no row (the default row), sprite 348 twelve entries (-6,0).
    EXPECT_EQ(vgame_test::SequenceEntries(figures[0], 0, 32), vgame_test::ClearedDefaultRow());
    EXPECT_EQ(vgame_test::SequenceEntries(figures[1], 0, 32),
              vgame_test::RepeatedEntries("-6,0", 12) + " " + vgame_test::RepeatedEntries("0,0", 20));
    for (Self f : figures) EXPECT_EQ(Of(f, 72), "int 1");
    // No file: the number read is 0 and the rest runs as usual.
    vrt::Builtin_file_delete(U"mask.nfo");
    // Slot 72 was already 1 from the first run. Clearing it makes the check at the end prove that
    // the run without a file sets it again.
    SetInt(Var(figures[0], 72), 0);
    RunScript(scripts::LoadChosenMask, caller, caller);
    EXPECT_EQ(ShowGlobal(58), "real 0");
    EXPECT_EQ(Of(figures[0], 72), "int 1");
}

TEST_F(Level, RoomRunStartsWithRoom12) {
    // Starts in a room other than 12, so that the pending change to room 12 can only come from the
    // script.
    ASSERT_TRUE(world.EnterRoom(13));
    Self caller = Make(96, 0, 0);
    // Global 614 begins as something that is not a list, so a list found there afterwards was
    // built by this run.
    ASSERT_TRUE(world.SetGlobal(614, "5"));
    RunScript(scripts::BuildRoomSequenceList, caller, caller);
    vrt::ValueList* list = Global(614).GetList();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> rooms;
    // The list is circular with head as a sentinel: the walk starts after head and ends on
    // reaching it again, so an empty list would give no rooms. Room 18 is left out of the expected
    // run.
    for (vrt::ValueListNode* n = list->head.next; n != &list->head; n = n->next)
        rooms.push_back(TestWorld::Show(*n->handle.value));
    EXPECT_EQ(rooms, (std::vector<std::string>{"room 12", "room 13", "room 14", "room 15", "room 16", "room 17",
                                               "room 19", "room 20"}));
    // The script only requests the room. The change happens when a frame is run, hence the
    // separate checks before and after.
    EXPECT_EQ(world.PendingRoom(), 12);
    world.Frames(1);
    EXPECT_EQ(world.CurrentRoom(), 12);
}

TEST_F(Level, ControllerExitButtons) {
    constexpr int kButton12 = 8192, kButton11 = 4096;
    struct Case {
        const char* name;
        bool first, second, actor, sameRoom;
        std::vector<int> control1, control2;  // slots 67, 185, 151
    };
    // The first button sets slots 67 and 185 on both controls. The second touches one control
    // only, and the room decides whether slot 185 or slot 151 goes with slot 67. In the last case
    // both are down in another room with an actor present, yet slot 151 stays 0 and both controls
    // are set, the same result as for the first button alone.
    const std::vector<Case> cases = {
        {"none", false, false, false, true, {0, 0, 0}, {0, 0, 0}},
        {"first: every control", true, false, false, true, {1, 1, 0}, {1, 1, 0}},
        {"second, this room", false, true, false, true, {1, 1, 0}, {0, 0, 0}},
        {"second, other room", false, true, false, false, {1, 0, 1}, {0, 0, 0}},
        {"both with an actor", true, true, true, false, {1, 1, 0}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.EnterRoom(12));
        for (Self s : Instances(1)) Destroy(s);  // the level control outlives its room
        world.CountInstances(1);
        ASSERT_TRUE(world.SetGlobal(621, "12"));
        ASSERT_TRUE(world.SetGlobal(600, "11"));
        Self controls[] = {Make(1, 0, 0), Make(1, 0, 0)};
        // Cleared by hand, so that a 1 found afterwards was written by the script and a 0 means it
        // left the slot alone.
        for (Self control : controls)
            for (int slot : {67, 185, 151}) SetInt(Var(control, slot), 0);
        Self self = Make(3);
        // The current room is 12, so slot 398 holding room 12 is the "this room" case and room 13
        // the "other room" case.
        Set(Var(self, 398), c.sameRoom ? Room<12>() : Room<13>());
        if (c.actor) Make(6, 700, 700);
        // Both buttons are written for every case, including the released ones; otherwise a button
        // held in one case would stay down in the next.
        world.Pad(kButton12, c.first);
        world.Pad(kButton11, c.second);
        RunScript(scripts::HandleControllerExitButtons, self, self);
        const int slots[] = {67, 185, 151};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Var(controls[0], slots[i]).ToInt(), c.control1[i]) << c.name << " slot " << slots[i];
            EXPECT_EQ(Var(controls[1], slots[i]).ToInt(), c.control2[i]) << c.name << " slot " << slots[i];
        }
    }
}

// ------------------------------------------------------------- mask menu

class MaskMenu : public Level {
protected:
    // Puts the menu in its settled open state: slot 79 is the phase (1 open, 0 closing), 221 the
    // panel's slide at its full 32, 257 the vignette bars, 321 the list's height, 459 its falling
    // speed, 62 the selected entry and 147 the number of entries. Tests then change only the slots
    // they are about.
    void SetUp() override {
        Level::SetUp();
        ASSERT_TRUE(world.DefineSprite(900, 32, 32, 4));
        control = world.Create("menuctl", 1, 0, 0);
        menu = Make(137, 0, 0);
        Set(Var(menu, vrt::kVarSpriteIndex), V("sprite 900"));
        SetInt(Global(691), 0);
        for (auto [slot, value] : std::vector<std::pair<int, int>>{
                 {43, 0}, {62, 1}, {79, 1}, {221, 32}, {257, 32}, {321, 100}, {459, 8}, {147, 3}})
            SetInt(Var(menu, slot), value);
        // Four entries are filled, but slot 147 limits the list to three, so mask3 should never
        // show. Entry 2 is the locked one.
        for (uint32_t i = 0; i < 4; ++i) {
            Tmp name = Element(Var(menu, 144), i);
            SetText(name, (U"mask" + std::u32string(1, U'0' + i)).c_str());
            Tmp text = Element(Var(menu, 191), i);
            SetText(text, U"about it");
            Tmp unlocked = Element(Global(147), i);
            SetInt(unlocked, i == 2 ? 0 : 1);
        }
        // Drops anything recorded while the fixture was being built, so that counts and indices in
        // the tests start with the first Overlay.
        world.Trace().clear();
        world.SpriteShapes().clear();
    }
    // One frame of the menu. The two scripted draws fix the jitter of the vignette: random(4)
    // gives 0.5 x 4 = 2 and 0.25 x 4 = 1. A fatal failure in here leaves only this helper, and the
    // calling test goes on.
    void Overlay() {
        ScriptedRandom draws({0.5, 0.25});
        std::string shown, error;
        ASSERT_TRUE(world.CallScript("menuctl", "DrawMaskSelectionOverlay", {}, shown, error)) << error;
    }
    // Keeps the drawing order, which the tests rely on: the enlarged selected mask comes after all
    // list entries of its menu.
    std::vector<TestWorld::SpriteShape> Masks() {
        std::vector<TestWorld::SpriteShape> out;
        for (const TestWorld::SpriteShape& s : world.SpriteShapes())
            if (s.sprite == 900) out.push_back(s);
        return out;
    }
    Self control = nullptr, menu = nullptr;
};

TEST_F(MaskMenu, ListSelectedMaskAndTexts) {
    Overlay();
    EXPECT_EQ(Var(menu, 43).ToInt(), 1);
    // Open with the panel in: the list eases a tenth towards H/2 - 80.
    const double scroll = 100 + (H() / 2 - 80 - 100) * 0.1;
    EXPECT_NEAR(Var(menu, 321).ToReal(), scroll, 1e-9);
    const std::vector<TestWorld::SpriteShape> masks = Masks();
    // Entry 0: shadow, picture; entry 1 (selected): shadow only; entry 2:
    // shadow, picture (locked: black); then the enlarged selected mask.
    ASSERT_EQ(masks.size(), 6u);
    struct Shape {
        int frame;
        double x, y, size;
        float alpha;
    };
    const double s = scroll;
    // An ordinary entry takes 80 of height and the selected one 120, so the entries start at 0, 80
    // and 200 and the list ends at 280. The selected mask is drawn at 1.5 times the size (32
    // becomes 48) and 20 lower. Each shadow lies 1 to the right and 2 below its picture at half
    // alpha, which gives 80 + 20 + 2 for the selected one.
    const std::vector<Shape> expected = {
        {0, 81, s + 2, 32, 0.5f}, {0, 80, s, 32, 1},         {1, 81, s + 80 + 22, 48, 0.5f},
        {2, 81, s + 200 + 2, 32, 0.5f}, {2, 80, s + 200, 32, 1}, {1, 80, s + 80 + 20, 48, 1},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(masks[i].frame, expected[i].frame) << i;
        EXPECT_NEAR(masks[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(masks[i].y, expected[i].y, 1e-3) << i;
        EXPECT_NEAR(masks[i].width, expected[i].size, 1e-3) << i;
        EXPECT_FLOAT_EQ(masks[i].alpha, expected[i].alpha) << i;
    }
    // The selected entry's shadow sways with its own offset (80), the
    // enlarged mask with the list's height (80 + 120 + 80).
    // (lengthdir reads a 4096-entry sine table)
    EXPECT_NEAR(masks[2].angle, 5 * std::cos((80 * 1.765 + 2) * M_PI / 180), 0.01);
    EXPECT_NEAR(masks[5].angle, 5 * std::cos((280 * 1.765 + 2) * M_PI / 180), 0.01);
    // Slot 503 keeps the selected entry's offset and slot 152 the height of the whole list. The
    // enlarged mask is placed from the first.
    EXPECT_EQ(Var(menu, 503).ToInt(), 80);
    EXPECT_EQ(TestWorld::Show(Var(menu, 152)), "real 280");
    // The prefix stops after x = 80, so it matches the picture and not its shadow at 81. Exactly
    // one black drawing is expected, for the locked entry 2.
    int black = 0;
    for (const std::string& l : Draws("draw sprite 900 frame 2 at 80 "))
        black += l.find("colour 000000") != std::string::npos ? 1 : 0;
    EXPECT_EQ(black, 1);
    // The name outlined six times, then coloured twice; the description twice.
    const double x = 438 - 9 * 32, y = H() / 2 + 12;
    std::vector<std::string> texts = Draws("draw text ");
    // 6 outline + 2 coloured + 2 description draws make 10. Index 0 is therefore the first
    // outline, 7 the last coloured name and 9 the last line of the description, which is drawn in
    // capitals.
    ASSERT_EQ(texts.size(), 10u);
    char line[96];
    std::snprintf(line, sizeof line, "draw text %g %g mask1", x - 1, y);
    EXPECT_EQ(texts[0], line);
    std::snprintf(line, sizeof line, "draw text %g %g mask1", x, y);
    EXPECT_EQ(texts[7], line);
    std::snprintf(line, sizeof line, "draw text %g %g ABOUT IT", x + 1, H() / 2 + 29);
    EXPECT_EQ(texts[9], line);
    // A locked selected mask: black picture, its name, no description.
    SetInt(Var(menu, 62), 2);
    // Both records accumulate, so the counts for the locked mask need a fresh start.
    world.Trace().clear();
    world.SpriteShapes().clear();
    Overlay();
    // The two description draws are gone: 6 + 2 remain.
    EXPECT_EQ(Draws("draw text ").size(), 8u);
    // The last match is the enlarged mask, as it is drawn after the list.
    EXPECT_NE(Draws("draw sprite 900 frame 2 at 80 ").back().find("colour 000000"), std::string::npos);
}

TEST_F(MaskMenu, VignetteAndPanelRectangles) {
    Overlay();
    const std::vector<std::string> rects = Draws("draw rect_colored ");
    ASSERT_EQ(rects.size(), 4u);
    char line[96];
    // The panel from 4p - 80 to 4p - 16 with p = 32; the three vignette
    // bands with random(4) = 2 and 1.
    std::snprintf(line, sizeof line, "draw rect_colored 48 -2 64 %g ", H() + 4);
    // With p = 32 the left edge is 4 x 32 - 80 = 48 and the right edge 4 x 32 - 16 = 112, so the
    // width is 64. Only position and size are compared; the panel's colours are cut off by substr.
    EXPECT_EQ(rects[0].substr(0, std::strlen(line)), line);
    // The bands reach one pixel past the view: here from -1 with width W + 2, which ends at W + 1.
    // The bottom band ends at H - 33 + 34 = H + 1 and the right one at W - 224 + 225 = W + 1.
    std::snprintf(line, sizeof line, "draw rect_colored -1 -1 %g 35 [1 1 1 1] [1 1 1 1] [0 0 0 1] [0 0 0 1]", W() + 2);
    EXPECT_EQ(rects[1], line);
    std::snprintf(line, sizeof line, "draw rect_colored -1 %g %g 34 [0 0 0 1] [0 0 0 1] [1 1 1 1] [1 1 1 1]",
                  H() - 33, W() + 2);
    EXPECT_EQ(rects[2], line);
    std::snprintf(line, sizeof line, "draw rect_colored %g -2 225 %g [0 0 0 1] [1 1 1 1] [1 1 1 1] [0 0 0 1]",
                  W() - 224, H() + 3);
    EXPECT_EQ(rects[3], line);
}

TEST_F(MaskMenu, OpeningAndClosingAnimation) {
    // The panel starts fully out and gains 8 a frame, reaching 32 in the fourth frame. The fifth
    // frame shows that it stops there.
    SetInt(Var(menu, 221), 0);
    std::vector<int> slide;
    for (int frame = 0; frame < 5; ++frame) {
        Overlay();
        slide.push_back(Var(menu, 221).ToInt());
    }
    EXPECT_EQ(slide, (std::vector<int>{8, 16, 24, 32, 32}));
    EXPECT_NE(Var(menu, 321).ToReal(), 100);  // the list moves only once the panel is in
    // A phase neither 0 nor 1: drawn, but nothing moves.
    SetInt(Var(menu, 79), 2);
    SetInt(Var(menu, 321), 100);
    Overlay();
    EXPECT_EQ(Var(menu, 321).ToReal(), 100);
    // Closing: the list falls 8, 8.5 ...; then the panel, then the bars.
    SetInt(Var(menu, 79), 0);
    const double bottom = slice::RoomHeight() + 40;
    // Starts 10 above the closing limit. The first frame adds the speed 8 (bottom - 2) and raises
    // it to 8.5; the second adds 8.5 and ends at bottom + 6.5, past the limit, so the next stage
    // can begin.
    SetReal(Var(menu, 321), bottom - 10);
    Overlay();
    EXPECT_DOUBLE_EQ(Var(menu, 321).ToReal(), bottom - 2);
    EXPECT_DOUBLE_EQ(Var(menu, 459).ToReal(), 8.5);
    Overlay();
    EXPECT_DOUBLE_EQ(Var(menu, 321).ToReal(), bottom + 6.5);
    // The panel's closing limit depends on the view width: at a width of 400 it would be 32 - 32 =
    // 0, and a wider view pushes it below zero. One step of 2 takes the slide from out + 1 to out
    // - 1, just past the limit.
    const double out = 32 - 32 * (W() / 400);
    SetReal(Var(menu, 221), out + 1);
    Overlay();
    EXPECT_DOUBLE_EQ(Var(menu, 221).ToReal(), out - 1);
    // The last 2 of the bars go in one frame, but the menu survives that frame. It is destroyed
    // only by the next call, which finds list, panel and bars all finished.
    SetInt(Var(menu, 257), 2);
    Overlay();
    EXPECT_EQ(Of(menu, 257), "int 0");
    EXPECT_EQ(world.CountInstances(137), 1);
    world.Trace().clear();
    Overlay();  // destroys the menu, and still draws the vignette and texts
    EXPECT_EQ(world.CountInstances(137), 0);
    EXPECT_EQ(Draws("draw rect_colored ").size(), 4u);
    EXPECT_EQ(Draws("draw text ").size(), 10u);
}

TEST_F(MaskMenu, NothingWhileHiddenAndEachMenuOnItsOwn) {
    // A nonzero global 691 hides the menu altogether: nothing is drawn and even the frame counter
    // in slot 43 stands still.
    SetInt(Global(691), 1);
    Overlay();
    EXPECT_TRUE(Draws("draw ").empty());
    EXPECT_EQ(Of(menu, 43), "int 0");
    SetInt(Global(691), 0);
    Self second = Make(137, 0, 0);
    Set(Var(second, vrt::kVarSpriteIndex), V("sprite 900"));
    // A different starting count shows that each menu advances its own counter: 0 becomes 1 and 10
    // becomes 11 in the same call.
    SetInt(Var(second, 43), 10);
    SetInt(Var(second, 147), 0);  // no entry, the enlarged mask still drawn
    // With no entries the list loop has no selected entry to set this offset, so the 40 given here
    // is what places the enlarged mask.
    SetInt(Var(second, 503), 40);
    SetInt(Var(second, 321), 5);
    SetInt(Var(second, 62), 0);
    SetInt(Var(second, 79), 1);
    SetInt(Var(second, 221), 32);
    world.SpriteShapes().clear();
    Overlay();
    EXPECT_EQ(Of(menu, 43), "int 1");
    EXPECT_EQ(Of(second, 43), "int 11");
    const std::vector<TestWorld::SpriteShape> masks = Masks();
    ASSERT_EQ(masks.size(), 7u);  // six of the first menu, one of the second
    // The list height is read after the call because the menu eases it before drawing; the
    // starting 5 would give the wrong position.
    EXPECT_NEAR(masks[6].y, Var(second, 321).ToReal() + 40 + 20, 1e-3);
}

// ------------------------------------------------------------------ ripple

TEST_F(Level, RippleGridFollowsThePort) {
    Self self = Make(37);
    struct Case {
        double port;
        const char* columns;
        uint32_t lastColumn;
        double lastU;
    };
    // A column is 40 port pixels wide: 1280 / 40 = 32 exactly, while 1365 / 40 = 34.125 needs a
    // 35th column to cover the rest. Its texture coordinate then runs past 1, to 35 / 34.125,
    // about 1.026.
    const std::vector<Case> cases = {{1280, "real 32", 32, 1.0}, {1365, "real 34.125", 35, 35 / 34.125}};
    for (const Case& c : cases) {
        {
            Tmp port = slice::View0(vrt::Builtins().view_wport);
            SetReal(port, c.port);
        }
        {
            // Each grid point draws a random phase. With every draw at one half the phase comes
            // out as 5, as checked below, and 2000 values leave plenty for the larger grid.
            std::vector<double> phases(2000, 0.5);
            ScriptedRandom draws(phases);
            RunScript(scripts::InitSurfaceRipple, self, self);
        }
        EXPECT_EQ(Of(self, 401), c.columns);
        EXPECT_EQ(Of(self, 379), "real 18");
        EXPECT_EQ(Of(self, 203), "int " + std::to_string(c.lastColumn));
        Tmp u = Element2D(Var(self, 402), c.lastColumn, 3);
        EXPECT_NEAR(u->ToReal(), c.lastU, 1e-12) << c.port;
        // There are 18 rows, so the last row's coordinate is 18 / 18 = 1.
        Tmp v = Element2D(Var(self, 403), 1, 18);
        EXPECT_NEAR(v->ToReal(), 1.0, 1e-12);
        Tmp first = Element2D(Var(self, 402), 0, 5);
        EXPECT_EQ(first->ToReal(), 0);
        Tmp phase = Element2D(Var(self, 355), 7, 7);
        EXPECT_EQ(phase->ToReal(), 5);
    }
    // Drawing: column 0 moves by random steps, every later column by 0.05;
    // the surface sprite is made from global 128.
    Global(128).AssignSurface(vrt::Builtin_surface_create(64, 64));
    {
        // Uses the grid left by the second case, the one with a column 35. The phases start at 5:
        // half of a random step of up to 0.05 gives 5.025 in column 0, the fixed step gives 5.05
        // elsewhere.
        ScriptedRandom draws(std::vector<double>(100, 0.5));
        RunScript(scripts::DrawSurfaceRipple, self, self);
    }
    EXPECT_EQ(Var(self, 502).GetType(), vrt::kSurfaceSprite);
    Tmp left = Element2D(Var(self, 355), 0, 4);
    EXPECT_DOUBLE_EQ(left->ToReal(), 5.025);
    Tmp inner = Element2D(Var(self, 355), 35, 4);
    EXPECT_DOUBLE_EQ(inner->ToReal(), 5.05);
    EXPECT_EQ(Of(self, 203), "int 35");  // 35 strips for 34.125 columns
    // The amplitude grows by 0.0001 while below 0.02: 201 frames.
    for (int frame = 1; frame < 201; ++frame) RunScript(scripts::DrawSurfaceRipple, self, self);
    const double top = Var(self, 293).ToReal();
    EXPECT_NEAR(top, 0.0201, 1e-9);
    RunScript(scripts::DrawSurfaceRipple, self, self);
    EXPECT_EQ(Var(self, 293).ToReal(), top);
}

TEST_F(Level, ResourceUtilities) {
    Self self = Make(37);
    RunScript(scripts::ReplaceSoundsFromWavFiles, self, self);
    // Slot 46 is the loop counter of these scripts, left at the bound: 200 for the sounds, 1000
    // for the sprites.
    EXPECT_EQ(Of(self, 46), "int 200");
    RunScript(scripts::ReportSpriteStatistics, self, self);
    const int sprites = Var(self, 457).ToInt(), subimages = Var(self, 399).ToInt();
    const double pixels = Var(self, 256).ToReal();
    EXPECT_EQ(Of(self, 46), "int 1000");
    // Every kit sprite exists; indices from 1000 on are not examined.
    EXPECT_EQ(sprites, 1000);
    // A sprite of 3 frames of 16 x 8 counts 384 pixels and 3 subimages, in
    // place of one 16 x 16 frame. The report keeps the loop's totals.
    ASSERT_TRUE(world.DefineSprite(999, 16, 8, 3));
    // Sprite 1000 lies just past the examined range. Were it counted, the number of sprites would
    // rise to 1001.
    ASSERT_TRUE(world.DefineSprite(1000, 16, 8, 3));
    RunScript(scripts::ReportSpriteStatistics, self, self);
    EXPECT_EQ(Var(self, 457).ToInt(), sprites);
    // Replacing one frame by three adds 2 subimages; the pixels change by 3 x 16 x 8 - 16 x 16 =
    // 384 - 256 = 128.
    EXPECT_EQ(Var(self, 399).ToInt(), subimages + 2);
    EXPECT_DOUBLE_EQ(Var(self, 256).ToReal(), pixels + 384 - 256);
    EXPECT_EQ(Of(self, 196), "int 0");
    EXPECT_EQ(Of(self, 202), "int 0");
}

// ------------------------------------------------------- left trigger

class LeftTrigger : public Level {
protected:
    static constexpr int kLeftShoulder = 256;
    // The player starts ready to act: slot 13, the cooldown, is 0, slot 49 holds 7 shots for the
    // carried item, and the trigger is already down, so the first Press counts as a new press. The
    // mask is fixed to sprite 1 to keep the collision shape the same whatever sprite the player
    // shows.
    void SetUp() override {
        Level::SetUp();
        ASSERT_TRUE(world.DefineSprite(1, 16, 16, 1));
        ASSERT_TRUE(world.SetGlobal(581, "0"));
        collisions = std::make_unique<TestCollisions>(world);
        player = collisions->Solid("player", 44, 300, 300);
        ASSERT_NE(player, nullptr);
        Set(Var(player, vrt::kVarMaskIndex), Sprite<1>());
        // Thrown and dropped items show a sprite with a frame for every code.
        ASSERT_TRUE(world.DefineSprite(1301, 16, 16, 30));
        for (int object : {29, 63}) ASSERT_TRUE(world.SetObjectSprite(object, 1301));
        for (auto [slot, value] : std::vector<std::pair<int, int>>{{13, 0}, {43, 0}, {49, 7}, {84, 1}, {242, 0}})
            SetInt(Var(player, slot), value);
        Hold(true);
    }
    void TearDown() override { collisions.reset(); }
    void Hold(bool down) { world.Pad(kLeftShoulder, down); }
    // Every draw (the new items' creates draw too) gives half its bound.
    void Press() {
        // Runs the handler once with the trigger as Hold left it. After Hold(false) it is
        // therefore the frame that notices the release, which must run before another press can
        // count.
        ScriptedRandom random(std::vector<double>(200, 0.5));
        RunScript(scripts::HandleLeftTriggerItemAction, player, player);
    }
    // What the player carries is told by the sprite alone; the handler derives the item code from
    // it. Sprite 1 stands for empty hands.
    void Holding(int sprite) { Set(Var(player, vrt::kVarSpriteIndex), V("sprite " + std::to_string(sprite))); }
    // An item of a kind: its frame, on a sprite with frames enough to hold it.
    Self Item(double x, double y, int kind, int shots) {
        // The handler reads the kind from the frame index, so the sprite needs more frames than
        // the highest kind used here.
        EXPECT_TRUE(world.DefineSprite(1300, 16, 16, 30));
        Self k = Make(7, x, y);
        Set(Var(k, vrt::kVarSpriteIndex), V("sprite 1300"));
        SetInt(Var(k, vrt::kVarImageIndex), kind);
        SetInt(Var(k, 49), shots);
        return k;
    }
    // Covers object 29 only. Code 10 leaves the hand as object 63, so an empty result here does
    // not by itself mean nothing was thrown.
    std::vector<Self> Thrown() { return Instances(29); }
    // The player is created by the collision helper under its own name, so Of and NameOf from the
    // base fixture cannot find it.
    std::string Mine(int slot) { return world.ShowVariable("player", slot); }
    std::unique_ptr<TestCollisions> collisions;
    Self player = nullptr;
};

TEST_F(LeftTrigger, OnePressOneAttemptAfterTheCooldown) {
    Holding(57);  // item code 0: thrown forwards
    SetInt(Var(player, 13), 3);
    Press();
    EXPECT_EQ(Mine(420), "int 1");
    EXPECT_TRUE(Thrown().empty());  // the cooldown only latched the press
    // Slot 420 is the latch. It is cleared only when the handler runs with the trigger up, hence a
    // Press between the two Holds.
    Hold(false);
    Press();
    EXPECT_EQ(Mine(420), "int 0");
    Hold(true);
    SetInt(Var(player, 13), 0);
    // Called for its side effect: it discards the sounds so far, so the later comparison sees only
    // the throw.
    Sounds();
    Press();
    ASSERT_EQ(Thrown().size(), 1u);
    Self item = Thrown()[0];
    EXPECT_DOUBLE_EQ(X(item), 312);
    EXPECT_DOUBLE_EQ(Y(item), 300);
    EXPECT_DOUBLE_EQ(Var(item, vrt::kVarSpeed).ToReal(), 8);
    EXPECT_DOUBLE_EQ(Var(item, vrt::kVarDirection).ToReal(), 0);  // 0 - 5 + 5
    // The 7 shots move from the player's slot 49 to the same slot of the thrown item.
    EXPECT_EQ(Var(item, 49).ToInt(), 7);
    EXPECT_EQ(Var(item, vrt::kVarImageIndex).ToInt(), 0);
    EXPECT_EQ(TestWorld::Show(Var(player, vrt::kVarSpriteIndex)), "sprite 1");
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 14"}));
    // Held on: no second attempt.
    Holding(57);
    Press();
    EXPECT_EQ(Thrown().size(), 1u);
}

TEST_F(LeftTrigger, HeavyCodesDropToTheRightAndEmptyHandsDoNothing) {
    Holding(323);  // code 12
    Press();
    ASSERT_EQ(Thrown().size(), 1u);
    Self item = Thrown()[0];
    // Beside the player, 8 to its right of aim 0: straight down the screen.
    EXPECT_NEAR(X(item), 300, 1e-9);
    // y grows downwards, so 8 to the right of an aim along x means 300 + 8. The direction 0 - 70 -
    // 20 = -90 reads back as 270.
    EXPECT_NEAR(Y(item), 308, 1e-9);
    EXPECT_DOUBLE_EQ(Var(item, vrt::kVarDirection).ToReal(), 270);  // 0 - 70 - 20
    EXPECT_DOUBLE_EQ(Var(item, vrt::kVarSpeed).ToReal(), 2);
    EXPECT_EQ(Var(item, vrt::kVarImageIndex).ToInt(), 12);
    EXPECT_EQ(TestWorld::Show(Var(player, vrt::kVarSpriteIndex)), "sprite 1");
    // A full release and new press, this time with sprite 1 in hand: the count stays at 1 because
    // there is nothing left to drop.
    Hold(false);
    Press();
    Hold(true);
    Press();
    EXPECT_EQ(Thrown().size(), 1u);
}

TEST_F(LeftTrigger, PickupTakesTheFirstItemInReach) {
    Holding(57);
    // Both items lie 10 away, so distance does not favour either; the one created first is taken.
    Self first = Item(310, 300, 9, 5);  // kind 9: sprite 177
    Self second = Item(300, 310, 10, 3);
    Item(400, 400, 11, 1);  // out of reach
    Sounds();
    Press();
    EXPECT_EQ(TestWorld::Show(Var(player, vrt::kVarSpriteIndex)), "sprite 177");
    EXPECT_EQ(Mine(49), "int 5");
    // The second item and the one out of reach remain.
    EXPECT_EQ(world.CountInstances(7), 2);
    EXPECT_EQ(Instances(7)[0], second);
    (void)first;
    // The old item (code 0, 7 shots) is dropped to the right; the hand keeps
    // the new one.
    ASSERT_EQ(Thrown().size(), 1u);
    EXPECT_EQ(Var(Thrown()[0], vrt::kVarImageIndex).ToInt(), 0);
    EXPECT_EQ(Var(Thrown()[0], 49).ToInt(), 7);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 9"}));
    EXPECT_EQ(ShowGlobal(640), "int 0");
    EXPECT_EQ(ShowGlobal(626), "int 0");  // shots but no armed member: no bonus
}

TEST_F(LeftTrigger, PickupWhileSeenScoresAndThrows) {
    Holding(175);  // code 10: thrown as object 63
    ASSERT_TRUE(world.SetGlobal(48, "2"));
    // The bonus is 60 times the factor in global 48: 100 + 60 x 2 = 220.
    ASSERT_TRUE(world.SetGlobal(105, "100"));
    Self armed = Make(6, 600, 300);  // a clear line to the player
    SetInt(Var(armed, 51), 1);
    Self k = Item(305, 300, 9, 4);
    Press();
    EXPECT_EQ(ShowGlobal(619), "int 1");
    EXPECT_EQ(ShowGlobal(105), "int 220");  // 60 x 2 added
    // The popup is reached through slot 42 of the item that was picked up, and its text carries
    // the same 120.
    Tmp popupText = Field(Var(k, 42), 83);
    EXPECT_EQ(TestWorld::Show(popupText), "string \"+120T1474\"");
    EXPECT_EQ(Mine(242), "int 80");
    EXPECT_EQ(ShowGlobal(56), "int 2");
    const std::vector<Self> heavy = Instances(63);
    ASSERT_EQ(heavy.size(), 1u);
    // b = 0 - 20 x 1: 14 along x, 12 along y of -20 degrees.
    EXPECT_NEAR(X(heavy[0]), 300 + 14 * std::cos(-20 * M_PI / 180), 0.02);
    EXPECT_NEAR(Y(heavy[0]), 300 - 12 * std::sin(-20 * M_PI / 180), 0.02);
    // The thrown item takes the shots of the old weapon (7), not the 4 of the item just picked up.
    EXPECT_EQ(Var(heavy[0], 49).ToInt(), 7);
    EXPECT_EQ(Var(heavy[0], vrt::kVarImageIndex).ToInt(), 10);
    EXPECT_TRUE(Thrown().empty());
}

TEST_F(LeftTrigger, TakedownReplacesTheEnemyAndEndsTheActor) {
    Self enemy = collisions->Solid("enemy", 22, 305, 300);
    ASSERT_NE(enemy, nullptr);
    // This angle has to reappear as the image angle of object 53, which takes the enemy's place.
    SetInt(Var(enemy, 30), 45);
    Holding(1);
    Set(Var(player, vrt::kVarMaskIndex), Sprite<1>());
    Press();
    // Read before the other checks, since it goes through the player's name, which no longer finds
    // an instance at the end of the test.
    EXPECT_EQ(Mine(87), "int 1");
    EXPECT_EQ(world.CountInstances(22), 0);
    ASSERT_EQ(Instances(53).size(), 1u);
    EXPECT_DOUBLE_EQ(Var(Instances(53)[0], vrt::kVarImageAngle).ToReal(), 45);
    EXPECT_TRUE(Thrown().empty());
    world.CountInstances(44);
    EXPECT_EQ(world.Named("player"), nullptr);
}

TEST_F(LeftTrigger, AtTheInstanceLimitNothingElseIsWritten) {
    Holding(57);
    std::vector<Self> filler;
    // Fills the world until creation fails. The 2100 only bounds the loop and has to stay above
    // the world's instance limit, or the throw below would still find room.
    for (int i = 0; i < 2100; ++i) {
        Self s = world.Create("f" + std::to_string(i), 37, 0, 0);
        if (s == nullptr) break;
        filler.push_back(s);
    }
    ASSERT_FALSE(filler.empty());
    Self last = filler.back();
    // A value no throw would write here, since the player carries 7 shots. If the handler went on
    // to set up an item after a failed creation and hit the newest instance, it would show in
    // these three variables.
    SetInt(Var(last, 49), -5);
    const double speed = Var(last, vrt::kVarSpeed).ToReal(), direction = Var(last, vrt::kVarDirection).ToReal();
    Press();
    EXPECT_TRUE(Thrown().empty());
    EXPECT_EQ(Var(last, 49).ToInt(), -5);
    EXPECT_EQ(Var(last, vrt::kVarSpeed).ToReal(), speed);
    EXPECT_EQ(Var(last, vrt::kVarDirection).ToReal(), direction);
    // The hand is emptied even though no item could be created, so the carried item is gone.
    EXPECT_EQ(TestWorld::Show(Var(player, vrt::kVarSpriteIndex)), "sprite 1");
}

}  // namespace
}  // namespace block3
