// The game and interaction built-ins through zdr-run's engine, in the first
// room of a writer-made package: parented objects with a boxed sprite, a
// sprite-less object, and instances placed so that boxes touch, ties and
// descendants show. Each row starts from a freshly loaded package.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "QrbWriter.h"
#include "ZdrRun.h"
#include "core/Random.h"
#include "core/RunGlobals.h"
#include "functions/tests/ShownErrors.h"
#include "input/Input.h"
#include "instances/Instance.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "lang/NameTables.h"
#include "run/RunClock.h"

namespace {

using namespace tarvo;

// A 16 x 16 sprite, opaque, with its box set to the whole picture.
qrb::Sprite boxSprite() {
    qrb::Sprite s;
    s.name = "spr_box";
    s.width = s.height = 16;
    // The edges are inclusive: 0 to 15 covers 16 pixels. An instance at x 100 thus occupies 100 to
    // 115, and the expected distances and contact places below depend on that.
    s.right = s.bottom = 15;
    s.bboxmode = 2;
    s.precise = false;
    qrb::Image frame;
    frame.width = frame.height = 16;
    // One value per pixel, 16 * 16 = 256; a change of the frame size must change this count too.
    frame.pixels.assign(256, 0xFF0000FFu);
    s.frames = {frame};
    return s;
}

qrb::Game game() {
    // Sprites, objects, paths and rooms refer to one another by their position in these lists.
    // Reordering a list changes the meaning of the numbers in the objects, the instances and the
    // room order.
    qrb::Game g;
    g.sprites = {boxSprite()};
    qrb::Path line;  // open, from (0, 0) to (100, 0)
    line.name = "pth_line";
    line.closed = false;
    line.points = {{0, 0, 100}, {100, 0, 100}};
    g.paths = {line};
    qrb::Object parent, child, point;
    parent.name = "obj_parent";
    parent.sprite = 0;
    // Only the parent is solid. The child inherits from it and has the same box but is not solid
    // itself, so the solid tests meet instance 100002 alone.
    parent.solid = true;
    child.name = "obj_child";
    child.sprite = 0;
    // Index of obj_parent, which makes instances of the child count as instances of the parent in
    // the rows below.
    child.parent = 0;
    // Counts its create events.
    child.events.push_back({0, 0, {qrb::Action::Code("if (variable_local_exists('made')) made += 1 else made = 1;")}});
    point.name = "obj_point";
    g.objects = {parent, child, point};
    qrb::Room first, second, last;
    first.name = "rm_first";
    // Fields are x, y, object index, id and creation code. The first instance, a child at (100,
    // 100), is the self of the programs. The second is the solid wall 100 pixels to its right. The
    // points at x 300 and 500 lie equally far from (400, 300), which makes the tie, and the one at
    // (50, 400) is the furthest from there.
    first.instances = {{100, 100, 1, 100001, ""},
                       {200, 100, 0, 100002, ""},
                       {300, 300, 2, 100003, ""},
                       {500, 300, 2, 100004, ""},
                       {50, 400, 2, 100005, ""}};
    second.name = "rm_second";
    last.name = "rm_last";
    g.rooms = {first, second, last};
    g.room_order = {0, 1, 2};
    // The highest id placed above. The copy row expects a new instance to get a larger one, so
    // raise this when adding instances with higher ids.
    g.room_maxid = 100005;
    return g;
}

std::string packagePath() {
    // The file is written once per process, on first use; later tests load the same file again.
    static const std::string path = [] {
        const std::string p = ::testing::TempDir() + "/game-functions.qrb";
        qrb::WritePackageFile(p, game());
        return p;
    }();
    return path;
}

// One program with everything it may leave behind. A row with an empty reported text also demands
// that no error at all was shown.
struct Row {
    const char* name;
    std::string code;      // a program
    std::string output;    // the line zdr-run prints, without its newline
    std::string reported;  // an error message shown once, or empty for none
};

// Loads the package anew for each test, so a program may destroy or move instances without
// affecting other tests. Within one test the room lives on between calls of run, and several tests
// rely on that. The class serves both the rows and the plain tests; a plain test has no parameter
// and must not call GetParam.
class GameFunctionsTest : public ::testing::TestWithParam<Row> {
protected:
    static void SetUpTestSuite() { ::setenv("KX_DIALOG_ANSWER", "1", 1); }
    static void TearDownTestSuite() { ::unsetenv("KX_DIALOG_ANSWER"); }
    // A fatal failure here makes the test framework skip the test body, so no program runs without
    // its package.
    void SetUp() override { ASSERT_TRUE(zdrrun::LoadPackage(packagePath())); }
    void TearDown() override { zdrrun::FinishHeadlessRunner(); }
    static std::string run(const std::string& code) {
        // The memo collects messages over time; clearing it first ties the messages checked
        // afterwards to this program.
        ERROR_MEMO_CLEAR();
        std::string out = zdrrun::RunZdr(code, false).output;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};

TEST_P(GameFunctionsTest, Row) {
    const Row& row = GetParam();
    EXPECT_EQ(run(row.code), row.output) << row.code;
    // Exactly one showing is required: a message reported twice fails as well as a missing one.
    if (!row.reported.empty()) EXPECT_EQ(test::shownCount(row.reported), 1) << ERROR_MEMO_TEXT();
    else EXPECT_EQ(ERROR_MEMO_TEXT(), "");
}

// Many rows pack several answers into one result, either as decimal digits or as joined text. For
// example, instance_number(obj_parent) * 10 + instance_number(all) gives 25: two instances with
// descendants, five in all. In such sums a leading zero digit disappears, so "real 1" for
// place_free means 0 for the first place and 1 for the second.
std::vector<Row> rows() {
    // Expected places follow from the boxes in game(). Moving right from 100 stops at 184, where
    // the right edge 184 + 15 = 199 is just before the wall at 200. The distance from self to the
    // parent object is 200 - 115 = 85. Point (118, 119) lies 3 and 4 beyond the corner (115, 115),
    // so its distance is 5. Wrapping adds the room size and both margins: -1 + 640 = 639, and -11
    // + 480 + 2 * 10 = 489.
    return {
        // Finding and counting.
        {"find by object", "return string(instance_find(obj_point, 0)) + ' ' + string(instance_find(obj_point, 2))",
         "string 100003 100005", ""},
        {"find with a negative n", "return instance_find(obj_point, -1)", "real -4", ""},
        {"find skips the destroyed", "with (100003) instance_destroy(); return instance_find(obj_point, 0)",
         "real 100004", ""},
        {"find by id only for n 0",
         "return string(instance_find(100002, 0)) + ' ' + string(instance_find(100002, 1))", "string 100002 -4", ""},
        {"find all", "return instance_find(all, 4)", "real 100005", ""},
        {"find self is an object without instances", "return instance_find(self, 0)", "real -4", ""},
        {"number with descendants", "return instance_number(obj_parent) * 10 + instance_number(all)", "real 25", ""},
        {"number of self before and after destroy",
         "a = instance_number(self); instance_destroy(); return a * 10 + instance_number(self)", "real 10", ""},
        {"exists of an id and after destroy",
         "a = instance_exists(100004); with (100004) instance_destroy(); return a * 10 + instance_exists(100004)",
         "real 10", ""},
        // Creating, copying, changing.
        {"create runs the create event", "c = instance_create(7, 8, obj_child); return string(c.made) + string(c.x)",
         "string 17", ""},
        {"create of a missing object", "return instance_create(0, 0, 99)", "real -4",
         "Creating instance for non-existing object: 99"},
        {"copy without the event keeps the variables",
         "c = instance_copy(0); return string(c > 100005) + ' ' + string(c.made) + ' ' + string(c.x)",
         "string 1 1 100", ""},
        {"copy with the event", "c = instance_copy(1); return c.made", "real 2", ""},
        {"position_destroy", "position_destroy(205, 105); return instance_exists(100002)", "real 0", ""},
        // Activation.
        {"deactivate a region but not me",
         "instance_deactivate_region(0, 0, 200, 100, 1, 1); return instance_number(all) * 10 + "
         "instance_exists(100002)",
         "real 40", ""},
        {"activate only what lies wholly outside",
         "instance_deactivate_all(0); instance_activate_region(0, 0, 320, 320, 0); "
         "return string(instance_exists(100002)) + string(instance_exists(100003)) + "
         "string(instance_exists(100004)) + string(instance_exists(100005))",
         "string 0011", ""},
        {"deactivate an object with descendants and back",
         "instance_deactivate_object(obj_parent); a = instance_number(all); instance_activate_object(obj_parent); "
         "return a * 10 + instance_number(all)",
         "real 35", ""},
        {"deactivate all but me, activate all",
         "instance_deactivate_all(1); a = instance_number(all); instance_activate_all(); "
         "return a * 10 + instance_number(all)",
         "real 15", ""},
        // Rooms.
        {"room_next and room_previous",
         "return string(room_next(rm_first)) + string(room_next(rm_last)) + string(room_previous(rm_first)) + "
         "string(room_previous(rm_last)) + string(room_previous(99))",
         "string 1-1-11-1", ""},
        {"previous room before the first", "room_goto_previous(); return 5", "real 5",
         "Moving to previous room before the first room."},
        {"goto a missing room", "room_goto(42); return 5", "real 5", "Unexisting room number: 42"},
        // Placement.
        {"place_snapped within 0.001",
         "x = 64.0005; a = place_snapped(32, 0); x = 64.002; return a * 100 + place_snapped(32, 0) * 10 + "
         "place_snapped(0, 0)",
         "real 101", ""},
        {"place_free against a solid", "return place_free(200, 100) * 10 + place_free(300, 300)", "real 1", ""},
        {"place_meeting an object", "return place_meeting(205, 100, obj_parent) * 10 + place_meeting(300, 300, all)",
         "real 10", ""},
        {"place_empty and position tests",
         "return string(place_empty(x, y)) + string(position_empty(205, 105)) + "
         "string(position_meeting(205, 105, 100002)) + string(position_meeting(105, 105, self))",
         "string 1011", ""},
        // Moves.
        {"move_wrap at -1", "x = -1; move_wrap(1, 0, 0); return x", "real 639", ""},
        {"move_wrap at 641", "x = 641; move_wrap(1, 0, 0); return x", "real 1", ""},
        {"move_wrap stays on the margin", "x = 640; move_wrap(1, 1, 0); return x", "real 640", ""},
        {"move_wrap vertical with a margin", "y = -11; move_wrap(0, 1, 10); return y", "real 489", ""},
        {"move_snap", "x = 47; y = 17; move_snap(32, 0); return string(x) + ' ' + string(y)", "string 32 17", ""},
        {"move_contact_solid stops at the wall", "move_contact_solid(0, 500); return x", "real 184", ""},
        {"move_contact with no obstacle goes 1000", "y = 300; x = 0; move_contact(270); return y", "real 1300",
         ""},
        {"motion_set", "motion_set(90, 3); return vspeed", "real -3", ""},
        {"move_random with nowhere free stays",
         "w = instance_create(0, 0, obj_parent); w.image_xscale = 100; w.image_yscale = 100; move_random(1, 1); "
         "return string(x) + ' ' + string(y)",
         "string 100 100", ""},
        // Distances.
        {"distance_to_point on the edge and beside",
         "return string(distance_to_point(115, 115)) + ' ' + string(distance_to_point(118, 119))", "string 0 5",
         ""},
        {"distance_to_object of noone, self, an object",
         "return string(distance_to_object(noone)) + ' ' + string(distance_to_object(self)) + ' ' + "
         "string(distance_to_object(obj_parent))",
         "string 1000000 1000000 85", ""},
        // Queries.
        {"collision_circle is the ellipse of its square",
         "return string(collision_circle(95, 105, 7, all, 0, 0)) + ' ' + string(collision_circle(95, 105, 7, all, 0, 1))",
         "string 100001 -4", ""},
        {"instance_nearest tie goes to the first",
         "return string(instance_nearest(400, 300, obj_point)) + ' ' + string(instance_furthest(400, 300, obj_point))",
         "string 100003 100005", ""},
        {"instance_nearest of an id finds nothing", "return instance_nearest(300, 300, 100003)", "real -4", ""},
        {"instance_place", "return string(instance_place(205, 100, all)) + ' ' + string(instance_place(0, 0, all))",
         "string 100002 -4", ""},
        // Paths and planning.
        {"mp_grid_path with a missing path reports once",
         "g = mp_grid_create(0, 0, 10, 10, 32, 32); return mp_grid_path(g, 5, 0, 0, 64, 64, 1)", "real 0",
         "Trying to assign to a non-existing path."},
        {"mp_linear_path with a missing path", "return mp_linear_path(3, 0, 0, 4, 1)", "real 0",
         "Trying to assign to a non-existing path."},
        {"mp_linear_step reaches a near goal", "return mp_linear_step(102, 100, 4, 0) * 1000 + x", "real 1102", ""},
        {"path_start absolute moves to the start",
         "path_start(pth_line, 4, 0, 1); return string(path_index) + ' ' + string(x) + ' ' + string(y)",
         "string 0 0 0", ""},
        {"path_start relative stays", "path_start(pth_line, 4, 0, 0); return string(path_index) + ' ' + string(x)",
         "string 0 100", ""},
        {"path_start backwards from the end",
         "path_start(pth_line, -4, 0, 1); return string(path_position) + ' ' + string(x)", "string 1 100", ""},
        {"mp_grid_path finds a way and misses a blocked goal",
         "g = mp_grid_create(0, 0, 20, 15, 32, 32); a = mp_grid_path(g, pth_line, 16, 16, 304, 112, 0); "
         "mp_grid_add_instances(g, obj_parent, 0); return a * 10 + mp_grid_path(g, pth_line, 16, 16, 208, 108, 1)",
         "real 10", ""},
        {"mp_grid_path on cells of no size starts outside the grid",
         "g = mp_grid_create(0, 0, 3, 3, 0, 0); "
         "return mp_grid_path(g, pth_line, 0, 0, 0, 0, 0) * 10 + mp_grid_path(g, pth_line, 1, 1, 2, 2, 1)",
         "real 0", ""},
        {"instance_change", "instance_change(obj_point, 0); return instance_number(obj_point) * 10 + "
                            "instance_number(obj_child)",
         "real 40", ""},
        // The new instance has the old one's id, but the marked old one comes
        // first in the room's list and hides it until the step ends.
        {"position_change keeps the id behind the changed instance",
         "position_change(205, 105, obj_point, 0); return instance_number(obj_point) * 10 + instance_exists(100002)",
         "real 40", ""},
        {"path_end leaves no path", "path_end(); return path_index", "real -1", ""},
        // Input without a window.
        {"keyboard_wait returns at once without a window", "keyboard_wait(); mouse_wait(); return 1", "real 1", ""},
        {"no key down", "return string(keyboard_check(vk_nokey)) + string(keyboard_check(vk_anykey))", "string 10",
         ""},
        {"buttons", "return string(mouse_check_button(4)) + string(mouse_check_button(mb_none)) + "
                    "string(mouse_check_button(mb_any))",
         "string 010", ""},
        {"key map", "keyboard_set_map(65, 66); a = keyboard_get_map(65); keyboard_unset_map(); "
                    "return a * 1000 + keyboard_get_map(65)",
         "real 66065", ""},
        // Read by key code: the keypad's 1 (97) is not the letter A, whose
        // window key symbol is 97.
        {"key map of a keypad key", "keyboard_set_map(vk_numpad1, vk_down); a = keyboard_get_map(vk_numpad1); "
                                    "keyboard_unset_map(); return a",
         "real 40", ""},
        {"absent joystick",
         "return string(joystick_direction(1)) + string(joystick_pov(1)) + string(joystick_exists(1)) + "
         "joystick_name(1) + string(keyboard_get_numlock())",
         "string 101-100", ""},
    };
}

// The third argument turns each row's name into a test name.
INSTANTIATE_TEST_SUITE_P(Rows, GameFunctionsTest, ::testing::ValuesIn(rows()),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // The framework takes only letters, digits and underscores in these
                             // names, so "find by object" becomes find_by_object. Names must also
                             // be unique after this change: two rows that differ just in
                             // punctuation would clash.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             // The cast above matters because isalnum is undefined for negative
                             // values, which a plain char can hold.
                             return n;
                         });

// Requests are left for the main loop; the code runs on to its end.
TEST_F(GameFunctionsTest, RoomChangesAndLoadsAreRequests) {
    // Room 1 follows room 0 in the room order. The return value shows that the statement after the
    // request still ran.
    EXPECT_EQ(run("room_goto_next(); return 3"), "real 3");
    EXPECT_EQ(NEW_ROOM, 1);
    // Nothing acts on the pending request between these programs, so each new one simply replaces
    // the value in NEW_ROOM. The assignment to y proves again that the code was not cut off.
    EXPECT_EQ(run("game_load('saved.sav'); y = 7; return y"), "real 7");
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_LOAD);
    // The load request has two parts: the special room number and the file name kept beside it.
    EXPECT_EQ(LOAD_GAMENAME, "saved.sav");
    EXPECT_EQ(run("game_end(); return 1"), "real 1");
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_END_GAME);
    EXPECT_EQ(run("game_restart(); return 1"), "real 1");
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_RESTART);
}

TEST_F(GameFunctionsTest, GameSaveWritesAtOnce) {
    const std::string file = ::testing::TempDir() + "/game-functions.sav";
    // A file left by an earlier run would make file_exists answer 1 even if nothing had been
    // saved.
    std::remove(file.c_str());
    // The check is made inside the same program, so the file must exist before the code ends,
    // unlike the load, which waits.
    EXPECT_EQ(run("game_save('" + file + "'); return file_exists('" + file + "')"), "real 1");
}

TEST_F(GameFunctionsTest, SleepRoundsToMicroseconds) {
    // The fake clock notes the requested sleeps, so the test can check their exact lengths.
    FakeRunClock& clock = RUN_USE_FAKE_CLOCK();
    EXPECT_EQ(run("sleep(0.0004); sleep(1.5); return 0"), "real 0");
    // The argument is in milliseconds. 0.0004 ms is 0.4 microseconds, which rounds to 0 and leaves
    // no entry; 1.5 ms becomes 1500.
    EXPECT_EQ(clock.Sleeps(), std::vector<int64_t>({1500}));
    // The clock is global, so the fake one must be taken out before other tests run.
    RUN_SET_CLOCK(nullptr);
}

// One seed repeats move_random; the place is the generator's first draw
// (high 32 bits times the range), snapped down.
TEST_F(GameFunctionsTest, MoveRandomRepeatsForOneSeed) {
    // The standard fixes the output of mt19937 for a given seed, so this separate generator
    // predicts the draws of the runner.
    std::mt19937 oracle(7);
    // Scales a 32-bit draw to 0 .. n - 1: a draw of 2^31 with n 625 gives 312. The product needs
    // 64 bits, as 32 would overflow. Each call uses up one draw, so x must be computed before y,
    // and dividing and multiplying by 32 then snaps down, 312 to 288.
    const auto below = [&](uint32_t n) { return static_cast<uint32_t>((uint64_t{oracle()} * n) >> 32); };
    // The box stays inside the room: x in [0, 640 + 100 - 115), y in [0, 480 + 100 - 115).
    const uint32_t nx = below(625) / 32 * 32, ny = below(465) / 32 * 32;
    // Checks that the box at the predicted place misses the wall's box, 200 to 215 by 100 to 115.
    // On an overlap the prediction from the first pair of draws would no longer hold. Both edges
    // are inclusive, hence the >= and <=.
    ASSERT_FALSE(nx + 15 >= 200 && nx <= 215 && ny + 15 >= 100 && ny <= 115) << "the first try must be free";
    const std::string expected = "string " + std::to_string(nx) + " " + std::to_string(ny);
    const std::string code = "random_set_seed(7); move_random(32, 32); return string(x) + ' ' + string(y)";
    EXPECT_EQ(run(code), expected);
    // The same statements with x and y first set back to 100. Without that, the instance would
    // already stand at the expected place, and a second move that did nothing would pass.
    EXPECT_EQ(run("x = 100; y = 100; " + code.substr(0, code.find(" return")) + " return string(x) + ' ' + string(y)"),
              expected);
}

// A box wider than the room leaves no range: no move and no draw.
TEST_F(GameFunctionsTest, MoveRandomInARoomNarrowerThanTheBoxDrawsNothing) {
    // The box becomes 16 * 50 = 800 pixels wide against a room of 640. The scale stays set for the
    // next program, since both run in the same room.
    EXPECT_EQ(run("image_xscale = 50; return 0"), "real 0");
    // Read after the scaling program, so that just the draws of the move itself are compared.
    const uint64_t draws = RANDOM_OUTPUT_COUNT();
    EXPECT_EQ(run("move_random(1, 1); return x"), "real 100");
    // An unchanged count matters beyond this call: a wasted draw would shift all later random
    // results of a seeded game.
    EXPECT_EQ(RANDOM_OUTPUT_COUNT(), draws);
}

// The keyboard states as the step left them (keyboard_check takes no
// events first).
TEST_F(GameFunctionsTest, SpecialKeyCodes) {
    // 160 is the key code of the left shift key and 161 that of the right one. The general
    // vk_shift answers for the left key alone, while 161 stays up.
    _IO_KEYDOWN[160] = true;
    EXPECT_EQ(run("return string(keyboard_check(vk_shift)) + string(keyboard_check(160)) + "
                  "string(keyboard_check(161)) + string(keyboard_check(vk_nokey)) + "
                  "string(keyboard_check(vk_anykey)) + string(keyboard_check(vk_control))"),
              "string 110010");
    _IO_KEYDOWN[160] = false;
    // 165 is the right Alt key, and vk_alt reports it too. Pressed and released are separate
    // states: setting one does not show in the other.
    _IO_KEYPRESSED[165] = true;
    EXPECT_EQ(run("return string(keyboard_check_pressed(vk_alt)) + string(keyboard_check_released(vk_alt))"),
              "string 10");
    // With the right button down, mb_any is 1 and mb_none is 0, the opposite of the idle state
    // checked in the rows.
    _IO_BUTTONDOWN[2] = true;
    EXPECT_EQ(run("return string(mouse_check_button(mb_any)) + string(mouse_check_button(mb_none)) + "
                  "string(mouse_check_button(mb_right)) + string(mouse_check_button(mb_left))"),
              "string 1010");
    // Clearing removes both the held button and the pressed mark of the key, and the checks in the
    // same program see it at once.
    EXPECT_EQ(run("mouse_clear(mb_right); keyboard_clear(165); return string(mouse_check_button(mb_right)) + "
                  "string(keyboard_check_pressed(165))"),
              "string 00");
    // These arrays are global and not part of the package, so they are reset for the tests that
    // expect no key or button down.
    IO_RESET_STATE();
}

// Code that runs outside an instance: every game and interaction built-in
// takes a missing self and other (moves and changes do nothing, tests of
// self give 0 or noone).
TEST_F(GameFunctionsTest, EveryBuiltInTakesAMissingSelf) {
    // The loop relies on the built-ins being registered with consecutive ids from place_free to
    // joystick_pov. One registered outside that range is not covered here, and a new first or last
    // entry needs a change of these names.
    int32_t first = -1, last = -1;
    ASSERT_TRUE(CODE_FUNCTION_FIND("place_free", first));
    ASSERT_TRUE(CODE_FUNCTION_FIND("joystick_pov", last));
    for (int32_t id = first; id <= last; ++id) {
        const RFUNCTION& entry = FUNCTION_ENTRY(id);
        if (entry.name == "game_save") continue;  // writes a file named by its argument
        // The count passed is 0, yet the array has 16 default values, so a routine that reads its
        // arguments regardless still finds valid memory.
        RVALUE args[16];
        // There is no result to compare: the call passes by returning without a crash.
        entry.routine(nullptr, nullptr, 0, args);
    }
    // The answers that mean "nothing found": 0 for tests, -4 (noone) for instances and 1000000 for
    // the distance to an object that is not there.
    const std::vector<std::pair<std::string, double>> selfTests = {
        {"place_free", 0}, {"place_empty", 0}, {"place_meeting", 0}, {"place_snapped", 0},
        {"instance_place", -4}, {"instance_copy", -4}, {"distance_to_point", 0},
        {"distance_to_object", 1000000}, {"mp_linear_step", 0}, {"mp_potential_step", 0}};
    for (const auto& [name, expected] : selfTests) {
        int32_t id = -1;
        ASSERT_TRUE(CODE_FUNCTION_FIND(name, id));
        // A fresh array per call, so no value from one routine reaches the next.
        RVALUE args[16];
        EXPECT_EQ(FUNCTION_ENTRY(id).routine(nullptr, nullptr, 0, args).real, expected) << name;
    }
}

// self and other become ids when present; a missing other passes -2 on,
// which names no instance.
TEST_F(GameFunctionsTest, PlaceMeetingOtherOnlyWhenPresent) {
    ASSERT_EQ(run("return 0"), "real 0");  // the room runs
    int32_t id = -1;
    ASSERT_TRUE(CODE_FUNCTION_FIND("place_meeting", id));
    // Instances come in the order of the room's list: 0 is the child at (100, 100) and 1 the wall
    // at (200, 100).
    CINSTANCE* self = RUN_ROOM->GETINSTANCE(0);
    CINSTANCE* wall = RUN_ROOM->GETINSTANCE(1);
    RVALUE args[16];
    // At (205, 100) self would cover 205 to 220 and overlap the wall's 200 to 215, so the place
    // itself does meet the wall. The result thus depends just on whether -2 can be turned into an
    // instance.
    args[0] = RVALUE::Real(205);
    args[1] = RVALUE::Real(100);
    args[2] = RVALUE::Real(-2);
    EXPECT_EQ(FUNCTION_ENTRY(id).routine(self, nullptr, 3, args).real, 0);
    // The same arguments now give 1, because the wall is passed as other and its id takes the
    // place of -2.
    EXPECT_EQ(FUNCTION_ENTRY(id).routine(self, wall, 3, args).real, 1);
    EXPECT_EQ(self->x, 100);  // self is put back
}

}  // namespace
