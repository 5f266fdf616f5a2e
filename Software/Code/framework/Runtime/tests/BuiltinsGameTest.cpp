// View, clear, input, room, window and game built-ins over the test kit's
// neighbours.
#include <gtest/gtest.h>

#include "vrtkit/FakeGame.h"
#include "vrtkit/FakeServices.h"

using namespace vrt;
using vrtkit::FakeGame;

namespace {

// Checks the built-ins that touch the view, clearing, input, rooms, window and game requests. Each
// test builds its own FakeGame, calls built-ins, and reads the effect from the fake's trace, input
// state or tables, or from the global value handles. Tests that need working room or camera state
// ask for the real managers. The globals from Builtins() outlive a single test, so those that
// replace them save the handles first and put them back at the end.
TEST(ViewBuiltins, ViewAreaFlushesThenSetsTheCamera) {
    FakeGame game(FakeGame::Managers::Real);
    // Drops whatever setup recorded, so that the front entry checked below comes from the
    // built-in.
    game.trace.clear();
    // The height 100.9 is cut to 100, and the width 177 matches 100 * 16 / 9 = 177.7 cut down; the
    // 999 passed in plays no part. Half of each is added to the corner for the centre, 10 + 88.5
    // and 20 + 50, with y negated. The angle 370 wraps to 10.
    Builtin_SetViewAreaWide(10, 20, 999, 100.9, 370);
    ASSERT_EQ(game.render.cameras.size(), 1u);
    const ViewCamera& c = game.render.cameras[0];
    EXPECT_EQ(c.height, 100);
    EXPECT_EQ(c.width, 177);
    EXPECT_DOUBLE_EQ(c.centreX, 10 + 88.5);
    EXPECT_DOUBLE_EQ(c.centreY, -(20 + 50));
    EXPECT_NEAR(c.angleDegrees, 10, 1e-5);
    ASSERT_FALSE(game.trace.empty());
    EXPECT_EQ(game.trace.front(), "sprites flush");  // sprites queued under the old view draw with it
    EXPECT_TRUE(Rooms()->ViewChanged());
}

TEST(ViewBuiltins, ClearsGoToTheCurrentTarget) {
    FakeGame game;
    game.trace.clear();
    Builtin_draw_clear(ColorValue(1, 0, 0));
    Builtin_draw_clear_alpha(ColorValue(0, 0, 1), 0.5);
    // The colour has to be set before each clear, so the order of the entries matters as much as
    // their values.
    EXPECT_EQ(game.trace, (std::vector<std::string>{"clear colour 1 0 0 0", "clear", "clear colour 0 0 1 0.5",
                                                    "clear"}));  // draw_clear clears to alpha 0
}

TEST(ViewBuiltins, SegmentAgainstViewZero) {
    FakeGame game;
    BuiltinGlobals& g = Builtins();
    ValueHandle* views[4] = {&g.view_xview, &g.view_yview, &g.view_wview, &g.view_hview};
    const double rect[4] = {0, 0, 100, 50};
    // Holds the shared view handles during the test. Each slot is then reset to an empty handle,
    // so MakeRealValue works on a fresh slot and not on the value kept here.
    ValueHandle saved[4];
    for (int k = 0; k < 4; ++k) {
        saved[k] = *views[k];
        *views[k] = ValueHandle{};
        MakeRealValue(*views[k], rect[k]);  // a plain number stands for every view
    }
    ScopedHandle point(NewEmptyValue(kUndefined));
    // The view spans 0..100 by 0..50. Going down from y 25 to y 75 at x 50, the segment leaves
    // through the bottom edge at (50, 50); element 1 of the result is the y.
    EXPECT_EQ(IntersectSegmentWithView(50, 25, 50, 75, &point.get()), 1);
    ScopedHandle y(point->ArrayElement(1));
    EXPECT_EQ(y->ToReal(), 50.0);
    // This one crosses the top edge, but starts outside at y -25 and ends inside, and the result
    // is 0.
    EXPECT_EQ(IntersectSegmentWithView(50, -25, 50, 25, &point.get()), 0);
    for (int k = 0; k < 4; ++k) {
        // The test's own number is released before the saved handle overwrites it; in the other
        // order the saved value would be released instead.
        ReleaseHandle(*views[k]);
        *views[k] = saved[k];
    }
}

TEST(InputBuiltins, KeysButtonsAndPointer) {
    FakeGame game;
    // Two separate key sets feed the two checks: key 65 is seen only by the plain check and key 66
    // by the direct one.
    game.input.keysDown = {65};
    game.input.keysDownNow = {66};
    game.input.buttonsDown = {1};
    game.input.buttonsPressed = {1};
    EXPECT_TRUE(Builtin_keyboard_check(65));
    EXPECT_FALSE(Builtin_keyboard_check_direct(65));
    EXPECT_TRUE(Builtin_keyboard_check_direct(66));
    EXPECT_TRUE(Builtin_mouse_check_button_pressed(1));
    Builtin_mouse_clear(1);
    EXPECT_FALSE(Builtin_mouse_check_button_pressed(1));  // within the same frame
    EXPECT_TRUE(Builtin_mouse_check_button(1));           // still held
    // The pointer is clamped to the window: -5 becomes 0, 100 stays, and 5000 becomes 1280 across
    // and 720 down.
    struct Row {
        double pointer, x;
    } rows[] = {{-5, 0}, {100, 100}, {5000, 1280}};
    for (const Row& r : rows) {
        game.input.pointerX = r.pointer;
        game.input.pointerY = r.pointer;
        EXPECT_EQ(Builtin_window_mouse_get_x(), r.x);
        // Reuses the x column for y, as min(1280, 720) = 720 and the smaller values are unchanged.
        EXPECT_EQ(Builtin_window_mouse_get_y(), std::min(r.x, 720.0));
    }
}

TEST(InputBuiltins, ControllerFunctions) {
    FakeGame game;
    game.input.joypadButtons = {{0, 4096}};
    game.input.leftThumbX = 1.0;
    game.input.rightTrigger = 1.0;
    ScopedHandle pad(NewIntValue(0)), a(NewIntValue(4096)), b(NewIntValue(8192));
    ScopedHandle full(NewIntValue(65535)), none(NewIntValue(0));
    ScopedHandle r1, r2, r3, r4, r5;
    // These functions write their result into the first argument and take the others as pointers
    // to handles.
    Builtin_checkButton(r1.get(), &pad.get(), &a.get());
    Builtin_checkButton(r2.get(), &pad.get(), &b.get());
    Builtin_leftThumbX(r3.get(), &pad.get());
    Builtin_rightTrigger(r4.get(), &pad.get());
    Builtin_setRumble(r5.get(), &pad.get(), &full.get(), &none.get());
    EXPECT_EQ(r1->ToInt(), 1);
    EXPECT_EQ(r2->ToInt(), 0);
    // The fake holds sticks and triggers as fractions, and the built-ins scale them up: 1.0
    // becomes 32768 for the stick and 255 for the trigger.
    EXPECT_EQ(r3->ToReal(), 32768.0);
    EXPECT_EQ(r4->ToReal(), 255.0);
    EXPECT_EQ(r5->GetType(), kInteger);
    EXPECT_EQ(r5->ToInt(), 0);
    // Rumble is scaled the other way, so 65535 reaches the input layer as 1 and 0 stays 0.
    EXPECT_EQ(game.input.vibrations, (std::vector<std::string>{"pad 0 1 0"}));
}

class RoomBuiltins : public ::testing::Test {
protected:
    // Room 0 gets a record but is left out of the room order, which lets the tests tell a defined
    // room from an ordered one.
    RoomBuiltins() : game(FakeGame::Managers::Real) {
        for (int r : {0, 3, 5, 9}) game.tables.DefineRoom(r);
        game.tables.SetRoomOrder({3, 5, 9});
    }
    RoomHandle* Room(int i) { return game.GetRoomIndexValue(i); }
    FakeGame game;
};

TEST_F(RoomBuiltins, OrderWalksTable) {
    // Here -1 stands for a null result. Next wraps from 9 to 3, but previous of 3 gives room 0 and
    // not 9. Room 0 is outside the order and has neither neighbour.
    struct Row {
        int room, next, previous;
    } rows[] = {{3, 5, 0}, {5, 9, 3}, {9, 3, 5}, {0, -1, -1}};
    for (const Row& r : rows) {
        RoomHandle* next = Builtin_room_next(Room(r.room));
        RoomHandle* previous = Builtin_room_previous(Room(r.room));
        EXPECT_EQ(next != nullptr ? next->Get() : -1, r.next) << r.room;
        EXPECT_EQ(previous != nullptr ? previous->Get() : -1, r.previous) << r.room;
    }
    EXPECT_EQ(Builtin_room_next(nullptr), nullptr);
}

TEST_F(RoomBuiltins, GotoAndExistence) {
    EXPECT_TRUE(Builtin_room_exists(5));
    EXPECT_FALSE(Builtin_room_exists(4));
    EXPECT_FALSE(Builtin_room_exists(176));
    EXPECT_FALSE(Builtin_room_exists(-1));
    Builtin_room_goto(nullptr);
    EXPECT_EQ(Rooms()->PendingRoom(), -1);
    // Both handles are valid objects whose numbers have no defined room, so the request must be
    // refused by number and not just by a null check.
    RoomHandle far(176), missing(4);
    Builtin_room_goto(&far);
    Builtin_room_goto(&missing);
    EXPECT_EQ(Rooms()->PendingRoom(), -1);
    Builtin_room_goto(Room(9));
    EXPECT_EQ(Rooms()->PendingRoom(), 9);
    Builtin_room_restart();  // no room is current: nothing changes
    Builtin_room_goto_next();
    EXPECT_EQ(Rooms()->PendingRoom(), 9);
}

TEST_F(RoomBuiltins, SetViewWritesOnlyExistingViews) {
    ScopedHandle object(NewIntValue(42));
    // The object's integer 42 ends up in the last extra slot, after the four values 32, 32, -1 and
    // -1.
    Builtin_room_set_view(5, 2, 1, 10.7, 20, 300, 200, 0, 0, 300, 200, 32, 32, -1, -1, &object.get());
    const RoomView& v = game.tables.GetRoomRecord(5)->header.views[2];
    EXPECT_EQ(v.visible, 1);
    EXPECT_EQ(v.viewX, 10);  // truncated
    EXPECT_EQ(v.viewWidth, 300);
    EXPECT_EQ(v.extra[4], 42);
    // Room 0, a view outside 0..7 and a room without a record are refused.
    for (int view : {-1, 8, 100}) Builtin_room_set_view(5, view, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, nullptr);
    // Room 0 does have a record, so a write would succeed if it were not refused; the value 7
    // would then show up in viewX below.
    Builtin_room_set_view(0, 0, 1, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, nullptr);
    Builtin_room_set_view(4, 0, 1, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, nullptr);
    EXPECT_EQ(game.tables.GetRoomRecord(0)->header.views[0].viewX, 0);
}

TEST(GameBuiltins, WindowDisplayAndRequests) {
    FakeGame game;
    EXPECT_EQ(Builtin_window_get_width(), 1280.0);
    EXPECT_EQ(Builtin_window_get_height(), 720.0);
    // Width and height are each limited on their own, so the result can mix the display's width
    // with the configured height.
    EXPECT_EQ(Builtin_display_get_width(), 1600.0);   // the display is narrower than configured
    EXPECT_EQ(Builtin_display_get_height(), 1080.0);  // the configuration is lower than the display
    BuiltinGlobals& g = Builtins();
    ValueHandle* requests[3] = {&g.restart_request, &g.quit_request, &g.load_request};
    // The request globals are shared, so they are swapped for empty handles to show that the
    // values checked below came from these calls.
    ValueHandle saved[3];
    for (int k = 0; k < 3; ++k) {
        saved[k] = *requests[k];
        *requests[k] = ValueHandle{};
    }
    Builtin_game_restart();
    Builtin_game_end();
    // The literal is one backslash followed by the name, and that leading backslash is removed
    // before the name is stored.
    Builtin_game_load(U"\\tempsave.sav");
    EXPECT_EQ(g.restart_request->ToInt(), 1);
    EXPECT_EQ(g.quit_request->ToInt(), 1);
    EXPECT_EQ(StringOf(*g.load_request.value), U"tempsave.sav");
    Builtin_game_load(U"\\\\x");
    EXPECT_EQ(StringOf(*g.load_request.value), U"\\x");  // one backslash only
    Builtin_SerializeSaveData();
    EXPECT_EQ(game.files.serializations, 1);
    for (int k = 0; k < 3; ++k) {
        // Frees what the built-ins stored before the saved handle takes the slot back.
        ReleaseHandle(*requests[k]);
        *requests[k] = saved[k];
    }
}

}  // namespace
