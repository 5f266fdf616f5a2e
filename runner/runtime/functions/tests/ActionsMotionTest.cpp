// The motion, object, sprite, sound, room and timing actions: called by name
// from code (each row from a freshly loaded package, self being the room's
// first instance), and again through the action performer, whose records
// carry the relative box, the not box and the applies-to setting.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "QrbWriter.h"
#include "SoundFixtures.h"
#include "ZdrRun.h"
#include "core/Options.h"
#include "core/PlatformBitmap.h"
#include "core/Random.h"
#include "core/RunGlobals.h"
#include "functions/ActionSupport.h"
#include "functions/tests/ShownErrors.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/RecordingGraphics.h"
#include "lang/Code.h"
#include "run/RunClock.h"
#include "resources/Background.h"
#include "resources/Sound.h"
#include "resources/Sprite.h"

namespace {

using namespace tarvo;

// A 16 x 16 opaque sprite whose box is the whole picture.
qrb::Sprite boxSprite() {
    // The origin (3, 4) is off the corner on purpose of the arithmetic below: an instance at (x,
    // y) covers x - 3 to x + 12 and y - 4 to y + 11. The expected places in the contact, bounce,
    // kill position and random move tests all rest on these offsets, so changing the origin or the
    // size changes those numbers too.
    qrb::Sprite s;
    s.name = "spr_box";
    s.width = s.height = 16;
    s.right = s.bottom = 15;
    s.bboxmode = 2;
    s.precise = false;
    s.xorigin = 3;
    s.yorigin = 4;
    qrb::Image frame;
    frame.width = frame.height = 16;
    frame.pixels.assign(256, 0xFF0000FFu);
    s.frames = {frame};
    return s;
}

// A short WAV file, as bytes and as a file.
std::string wavFile() {
    // The static is filled by the lambda on the first call, so the file is written once per
    // process and later callers get the same path. Both the package's sound and the sound
    // replacement test read it.
    static const std::string path = [] {
        const std::string p = ::testing::TempDir() + "/actions-sound.wav";
        soundtest::WriteWav(p, 0.05);
        return p;
    }();
    return path;
}
std::vector<uint8_t> wavBytes() {
    std::ifstream in(wavFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A function action as the editor stores it: constant arguments, the
// relative box allowed.
qrb::Action call(const std::string& name, const std::vector<std::string>& args, bool relative = false,
                 int32_t appliesTo = -1) {
    // Object names and quoted strings are passed as plain text too: "obj_made" stands for the
    // object index and "'000000001'" keeps its inner quotes, because the text is what the action
    // performer turns into a value.
    qrb::Action a;
    a.kind = 0;
    a.execution_kind = 1;
    a.function_name = name;
    a.may_be_relative = true;
    a.relative = relative;
    a.applies_to = appliesTo;
    a.argument_count = static_cast<int32_t>(args.size());
    a.argument_kinds.assign(args.size(), 0);
    a.argument_texts = args;
    return a;
}

// Event type 7 with number 10 + n is what event_user(n) performs. The same list can be reached by
// number, as event_perform_object(obj_mover, 7, 12) does for n = 2.
qrb::Event user(int32_t n, std::vector<qrb::Action> actions) { return {7, 10 + n, std::move(actions)}; }

// Objects: 0 mover (self of every run), 1 solid wall, 2 soft (not solid),
// 3 made (counts its create events), 4 plain (no sprite).
qrb::Game game() {
    qrb::Game g;
    g.sprites = {boxSprite()};
    qrb::Sound snd;
    snd.name = "snd_a";
    snd.kind = 0;
    snd.file_type = ".wav";
    snd.data = wavBytes();
    snd.preload = false;
    g.sounds = {snd};
    qrb::Background bg;
    bg.name = "bg_a";
    bg.width = bg.height = 8;
    bg.smooth = true;
    bg.image = qrb::Image{8, 8, std::vector<uint32_t>(64, 0xFF00FF00u)};
    g.backgrounds = {bg};
    qrb::Path line;
    line.name = "pth_line";
    line.closed = false;
    line.points = {{0, 0, 100}, {100, 0, 100}};
    g.paths = {line};

    qrb::Object mover, wall, soft, made, plain;
    mover.name = "obj_mover";
    mover.sprite = 0;
    // The function here is called from inside a code action, so it can only learn about the
    // relative box if the performer passes the flag on to the running code. With hspeed 2 the
    // result is 3 when it does and 1 when it does not.
    qrb::Action relativeCode = qrb::Action::Code("action_set_hspeed(1);");
    relativeCode.may_be_relative = true;
    relativeCode.relative = true;
    // The not box is set on an action that gives no answer to negate. The row for list 8 expects
    // vspeed 4, so the action must still be performed as usual.
    qrb::Action notCall = call("action_set_vspeed", {"4"});
    notCall.not_flag = true;
    // The relative box is ticked but the action does not allow it. From hspeed 1 the expected
    // result is the absolute 3, not 4, which shows that both fields are needed for a relative
    // call.
    qrb::Action lockedRelative = call("action_set_hspeed", {"3"}, true);
    lockedRelative.may_be_relative = false;
    // The number given to user() is the one performedRows() uses, so lists must not be renumbered
    // alone. An applies-to of -1 is self, -2 is other, and 2 is an object index, here obj_soft. In
    // list 13 the second vspeed action must not run, since the room change before it ends the
    // list.
    mover.events = {
        user(0, {call("action_set_alarm", {"5", "2"}, true)}),
        user(1, {call("action_move_to", {"10", "20"}, true, 2)}),
        user(2, {call("action_set_hspeed", {"3"}, true, -2)}),
        user(3, {lockedRelative}),
        user(4, {call("action_set_timeline_position", {"2.5"}, true)}),
        user(5, {call("action_create_object", {"obj_made", "10", "-5"}, true)}),
        user(6, {call("action_set_motion", {"90", "2"}, true)}),
        user(7, {call("action_move", {"'000000001'", "2"}, true)}),
        user(8, {notCall}),
        user(9, {relativeCode}),
        user(10, {call("action_set_gravity", {"10", "0.5"}, true), call("action_set_friction", {"0.25"}, true)}),
        user(11, {call("action_path_position", {"0.25"}, true), call("action_path_speed", {"2"}, true)}),
        user(12, {call("action_kill_object", {}, false, 2)}),
        user(13, {call("action_set_vspeed", {"1"}, true), call("action_next_room", {"0"}),
                  call("action_set_vspeed", {"1"}, true)}),
    };
    wall.name = "obj_wall";
    wall.sprite = 0;
    wall.solid = true;
    soft.name = "obj_soft";
    soft.sprite = 0;
    made.name = "obj_made";
    // The create event copies speed and direction into its own variables, so a test can tell
    // whether motion was set before or after the event ran. The guard lets it run when a program
    // has not set global.made first; programs that set it to 0 beforehand still get a correct
    // count.
    made.events.push_back({0, 0, {qrb::Action::Code(
        "if (!variable_global_exists('made')) global.made = 0; global.made += 1; "
        "made_speed = speed; made_direction = direction;")}});
    plain.name = "obj_plain";
    g.objects = {mover, wall, soft, made, plain};

    qrb::Room first, second, last;
    first.name = "rm_first";
    // With the sprite's origin taken off, the mover covers x 97 to 112, the soft object 115 to 130
    // and the wall 197 to 212, all on y 96 to 111. The soft one therefore stands between mover and
    // wall, which lets the contact and bounce rows tell "solid only" from "all". The plain
    // instance has no sprite and lies well away. Four instances is the count that the
    // instance_number(all) rows start from.
    first.instances = {{100, 100, 0, 100001, ""},
                       {200, 100, 1, 100002, ""},
                       {300, 300, 4, 100003, ""},
                       {118, 100, 2, 100004, ""}};
    second.name = "rm_second";
    last.name = "rm_last";
    g.rooms = {first, second, last};
    g.room_order = {0, 1, 2};
    // This equals the highest instance id placed above and has to follow when an instance is
    // added.
    g.room_maxid = 100004;
    return g;
}

// The package is written once and then loaded anew for each test. A test may replace sprites, move
// instances or ask for another room without the next one seeing it, as long as the file itself is
// left alone.
std::string packagePath() {
    static const std::string path = [] {
        const std::string p = ::testing::TempDir() + "/actions-motion.qrb";
        qrb::WritePackageFile(p, game());
        return p;
    }();
    return path;
}

// Base of the three groups that need a loaded package. SetUp loads it, run() executes programs
// against it, and TearDown shuts the runner down. Several run() calls within one test share the
// same room and globals, which the random move test uses to place a wall first and measure
// afterwards.
class ActionsTest : public ::testing::Test {
protected:
    // The variable belongs to the process, so it is set for the suite and removed again to keep it
    // from reaching other suites. The derived parameterised fixtures inherit both functions.
    static void SetUpTestSuite() { ::setenv("KX_DIALOG_ANSWER", "1", 1); }
    static void TearDownTestSuite() { ::unsetenv("KX_DIALOG_ANSWER"); }
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no program is run
        // without a package.
        ASSERT_TRUE(zdrrun::LoadPackage(packagePath()));
        SECURE_MODE = false;
    }
    void TearDown() override {
        // The flag is a global that run() sets and does not put back, so it is cleared here before
        // another test starts.
        ARGUMENT_RELATIVE = false;
        zdrrun::FinishHeadlessRunner();
    }
    static std::string run(const std::string& code, bool relative = false) {
        // The memo is emptied before the program starts, so what a test reads from it afterwards
        // comes from the last run() alone. A test that wants the messages of two programs has to
        // check between them.
        ERROR_MEMO_CLEAR();
        ARGUMENT_RELATIVE = relative;
        std::string out = zdrrun::RunZdr(code, false).output;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};

// The output begins with the type of the returned value, "real" or "string", so a row also fails
// when the right number comes back as the wrong type. Names become test names and must stay
// different after punctuation is replaced.
struct Row {
    const char* name;
    bool relative;         // the flag as an enclosing action left it
    std::string code;      // a program
    std::string output;    // zdr-run's line without its newline
    std::string reported;  // a message shown once, or empty for none
};

class ActionRowsTest : public ActionsTest, public ::testing::WithParamInterface<Row> {};

TEST_P(ActionRowsTest, Row) {
    const Row& row = GetParam();
    EXPECT_EQ(run(row.code, row.relative), row.output) << row.code;
    // A row without an expected message demands an empty memo, so an unexpected error fails it
    // even if the output is right. With a message, a second showing of it fails the row as well.
    if (!row.reported.empty())
        EXPECT_EQ(test::shownCount(row.reported), 1) << ERROR_MEMO_TEXT();
    else
        EXPECT_EQ(ERROR_MEMO_TEXT(), "");
}

// Both values are joined into one string so that a single output line checks them together.
// string() writes a fraction with two decimals, hence 53.13 and 1.50, and whole numbers without
// any. As it returns, it has to be the last statement of a program.
const std::string kMotion = "return string(speed) + ' ' + string(direction)";
const std::string kPlace = "return string(x) + ' ' + string(y)";

// The nine characters for action_move are the numeric keypad from key 1 to key 9: index 2 is down
// right (315), index 4 the middle (stop), index 7 up (90). Its relative form adds speeds as
// numbers, so 3 and 2 give 5 in the new direction, while action_set_motion adds vectors: (3, 0)
// and 4 upwards give speed 5 at 53.13. For action_move_point relative shifts the goal to (100, 50)
// and leaves the speed alone. Snap takes 100 / 32 = 3.125 to 3, thus 96, and wrap gives -40 + 640
// + 16 = 616, room width plus sprite width.
std::vector<Row> rows() {
    // Rounding is where the rows differ most. A time line position is rounded before it is added:
    // 3.5 becomes 4, and 1.25 + 4 is 5.25. The colour 255.5 becomes 256 and is not limited. The
    // mirror value is not rounded: 2.5 would become 2, yet nothing is mirrored. A scale of 0
    // leaves the former scale, so both axes stay at 2. A stopped alarm counts as 0 when adding,
    // giving 5 and not 4. Kill position relative aims at (205, 105), which is inside the wall's
    // box.
    return {
        // The keypad move.
        {"move with no key changes nothing", false, "speed = 3; direction = 90; action_move('000000000', 5); " + kMotion,
         "string 3 90", ""},
        {"move by the middle key stops", false, "speed = 3; direction = 90; action_move('000010000', 5); " + kMotion,
         "string 0 0", ""},
        {"move by one key", false, "action_move('001000000', 5); " + kMotion, "string 5 315", ""},
        {"move relative adds to the speed", true, "speed = 3; action_move('000000010', 2); " + kMotion, "string 5 90",
         ""},
        {"move with 8 characters", false, "speed = 3; action_move('00001000', 5); return speed", "real 3",
         "Wrong argument to action_move()."},
        {"move with 10 characters", false, "speed = 3; action_move('0000100000', 5); return speed", "real 3",
         "Wrong argument to action_move()."},
        // Other motion.
        {"set motion", false, "action_set_motion(180, 4); " + kMotion, "string 4 180", ""},
        {"set motion relative adds the vector", true, "motion_set(0, 3); action_set_motion(90, 4); " + kMotion,
         "string 5 53.13", ""},
        {"hspeed and vspeed relative", true,
         "hspeed = 1; vspeed = 2; action_set_hspeed(2); action_set_vspeed(-5); "
         "return string(hspeed) + ' ' + string(vspeed)",
         "string 3 -3", ""},
        {"gravity and friction relative add", true,
         "gravity = 1; gravity_direction = 270; friction = 0.5; action_set_gravity(10, 0.5); "
         "action_set_friction(0.25); return string(gravity_direction) + ' ' + string(gravity) + ' ' + "
         "string(friction)",
         "string 280 1.50 0.75", ""},
        {"move to point relative moves the goal only", true, "action_move_point(0, -50, 5); " + kMotion,
         "string 5 90", ""},
        {"move to relative", true, "action_move_to(5, -5); " + kPlace, "string 105 95", ""},
        {"move to the start", false, "x = 7; y = 8; action_move_start(); " + kPlace, "string 100 100", ""},
        {"snap rounds to the grid", false, "action_snap(32, 32); " + kPlace, "string 96 96", ""},
        {"wrap 3 wraps in neither direction", false,
         "x = -40; y = -40; hspeed = -1; vspeed = -1; action_wrap(3); " + kPlace, "string -40 -40", ""},
        {"wrap 0 wraps horizontally only", false,
         "x = -40; y = -40; hspeed = -1; vspeed = -1; action_wrap(0); " + kPlace, "string 616 -40", ""},
        {"reverse both", false,
         "hspeed = 2; vspeed = -3; action_reverse_xdir(); action_reverse_ydir(); "
         "return string(hspeed) + ' ' + string(vspeed)",
         "string -2 3", ""},
        // 0.9 is not "all" for bounce, but is for contact.
        {"bounce against 0.9 is solid only", false, "hspeed = 4; action_bounce(0, 0.9); return hspeed", "real 4", ""},
        {"bounce against 1 is all", false, "hspeed = 4; action_bounce(0, 1); return hspeed", "real -4", ""},
        {"contact against 0.9 stops at any instance", false, "action_move_contact(0, 50, 0.9); return x", "real 102",
         ""},
        {"contact against 0.4 passes the soft one", false, "action_move_contact(0, 50, 0.4); return x", "real 150",
         ""},
        // Paths and planning.
        {"path jumping to its start", false, "action_path(pth_line, 4, 0, 1); return string(path_index) + ' ' + "
         "string(x)", "string 0 0", ""},
        {"path from where it stands", false, "action_path(pth_line, 4, 0, 0); " + kPlace, "string 100 100", ""},
        {"path end keeps the place", false, "action_path(pth_line, 4, 0, 1); action_path_end(); "
         "return string(path_index) + ' ' + string(x)", "string -1 0", ""},
        {"path position relative is clamped", true,
         "action_path(pth_line, 4, 0, 0); path_position = 0.75; action_path_position(0.5); return path_position",
         "real 1", ""},
        {"linear step relative", true, "action_linear_step(50, 0, 4, 0); " + kPlace, "string 104 100", ""},
        {"potential step relative is the planner's step", true,
         "action_potential_step(0, -50, 5, 0); a = x; b = y; x = 100; y = 100; direction = 0; speed = 0; "
         "mp_potential_step(100, 50, 5, 0); return a == x && b == y && a != 100",
         "real 1", ""},
        // Objects.
        {"create relative", true,
         "action_create_object(obj_made, 10, -5); i = instance_find(obj_made, 0); "
         "return string(i.x) + ' ' + string(i.y) + ' ' + string(global.made)",
         "string 110 95 1", ""},
        {"create of a missing object", false, "action_create_object(99, 0, 0); return instance_number(all)", "real 4",
         "Creating instance for non-existing object: 99"},
        {"create with motion before the create event", false,
         "action_create_object_motion(obj_made, 1, 2, 6, 45); i = instance_find(obj_made, 0); "
         "return string(i.made_speed) + ' ' + string(i.made_direction)",
         "string 6 45", ""},
        {"create random of four missing objects", false,
         "action_create_object_random(-1, 99, -7, 1000, 0, 0); return instance_number(all)", "real 4", ""},
        {"create random takes an existing one", false,
         "action_create_object_random(-1, obj_made, 99, -1, 5, 6); i = instance_find(obj_made, 0); "
         "return string(i.x) + ' ' + string(instance_number(all))",
         "string 5 5", ""},
        {"change with 0.5 performs no events", false,
         "global.made = 0; action_change_object(obj_made, 0.5); return global.made", "real 0", ""},
        {"change with 0.6 performs the events", false,
         "global.made = 0; action_change_object(obj_made, 0.6); return global.made", "real 1", ""},
        {"kill self", false, "action_kill_object(); return instance_number(self)", "real 0", ""},
        {"kill position relative", true, "action_kill_position(105, 5); return instance_exists(100002)", "real 0",
         ""},
        // Sprites.
        {"set sprite with a scale", false,
         "action_set_sprite(0, 2); a = image_xscale; action_set_sprite(0, 0); "
         "return string(a) + ' ' + string(image_yscale)",
         "string 2 2", ""},
        {"sprite set with subimage -1", false,
         "image_index = 0; image_speed = 1; action_sprite_set(0, -1, 0.25); "
         "return string(image_index) + ' ' + string(image_speed)",
         "string 0 0.25", ""},
        {"transform with mirror 3", false,
         "action_sprite_transform(2, 3, 10, 3); return string(image_xscale) + ' ' + string(image_yscale) + ' ' + "
         "string(image_angle)",
         "string -2 -3 10", ""},
        {"transform with mirror 2.5 mirrors nothing", false,
         "action_sprite_transform(2, 3, 0, 2.5); return string(image_xscale) + ' ' + string(image_yscale)",
         "string 2 3", ""},
        {"colour without clamping", false,
         "action_sprite_color(255.5, 3); return string(image_blend) + ' ' + string(image_alpha)", "string 256 3", ""},
        // Sounds.
        {"play and stop a sound", false, "action_sound(snd_a, 1); action_end_sound(snd_a, 0); return 1", "real 1",
         ""},
        {"play a missing sound", false, "action_sound(7, 0); return 1", "real 1", "Trying to play non-existing sound."},
        {"stop a missing sound", false, "action_end_sound(-1, 0); return 1", "real 1",
         "Trying to stop non-existing sound."},
        // Timing.
        {"alarm relative with the alarm stopped starts it", true, "action_set_alarm(5, 2); return alarm[2]", "real 5",
         ""},
        {"alarm relative adds to a running one", true, "alarm[2] = 3; action_set_alarm(5, 2); return alarm[2]",
         "real 8", ""},
        {"alarm absolute", false, "alarm[2] = 3; action_set_alarm(5, 2); return alarm[2]", "real 5", ""},
        {"time line without a check", false,
         "action_set_timeline(7, 2.5); return string(timeline_index) + ' ' + string(timeline_position)", "string 7 2",
         ""},
        {"time line position relative", true,
         "timeline_position = 1.25; action_set_timeline_position(3.5); return timeline_position", "real 5.25", ""},
        // Dialogs, game and resources.
        {"message with a hash", false, "keyboard_string = 'abc'; action_message('a#b'); return keyboard_string",
         "string ", ""},
        {"video only clears the input", false,
         "keyboard_string = 'abc'; action_show_video('x.avi', 0, 0); return keyboard_string", "string ", ""},
        {"replace a missing sprite", false, "action_replace_sprite(5, 'x.bmp', 1); return 1", "real 1",
         "Trying to replace non-existing resource."},
        {"replace from a missing file", false, "action_replace_background(bg_a, 'no such file.bmp'); return 1",
         "real 1", "File does not exist."},
        {"replace a missing sound", false, "action_replace_sound(-1, 'x.wav'); return 1", "real 1",
         "Trying to replace non-existing resource."},
        {"previous room before the first", false, "action_previous_room(0); return 1", "real 1",
         "Moving to previous room before the first room."},
    };
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so other characters
// are replaced. The cast to unsigned char is needed because isalnum is undefined for negative char
// values.
INSTANTIATE_TEST_SUITE_P(Rows, ActionRowsTest, ::testing::ValuesIn(rows()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

// No free place: exactly 100 tries (two draws each), and the instance stays.
TEST_F(ActionsTest, MoveRandomGivesUpAfterHundredTries) {
    // Scaled by 100, the wall covers x from -300 to 1299 and y from -400 to 1199, which is more
    // than the 640 x 480 room, so no drawn place can be free.
    const std::string cover = "w = instance_create(0, 0, obj_wall); w.image_xscale = 100; w.image_yscale = 100; ";
    run(cover + "return 0");
    // Read after the wall is in place, so the difference covers the random move alone: 100 tries
    // with one draw for x and one for y make 200.
    const uint64_t before = RANDOM_OUTPUT_COUNT();
    EXPECT_EQ(run("action_move_random(1, 1); " + kPlace), "string 100 100");
    EXPECT_EQ(RANDOM_OUTPUT_COUNT() - before, 200u);
}

// hsnap 0 leaves x as drawn; vsnap 32 snaps y down.
TEST_F(ActionsTest, MoveRandomSnapsOnlyWithAGrid) {
    // The same generator with the same seed as random_set_seed(11) predicts the draws, so the test
    // depends on both the algorithm and the order in which the action draws.
    std::mt19937 oracle(11);
    // Maps a 32-bit draw to 0 up to n - 1 by multiplying and keeping the upper half. A draw of
    // 2^31 with n = 625 gives 312. The product is formed in 64 bits, since 32 would lose exactly
    // the part that is kept.
    const auto below = [&](uint32_t n) { return static_cast<uint32_t>((uint64_t{oracle()} * n) >> 32); };
    // The box (origin 3, 4) stays inside: x in [3, 640 + 3 - 15), y in [4, 480 + 4 - 15).
    const uint32_t nx = 3 + below(625), ny = (4 + below(465)) / 32 * 32;
    // If the first place touched the wall, the action would draw again and the prediction would be
    // off. The test is the overlap of the box, nx - 3 to nx + 12 and ny - 4 to ny + 11, with the
    // wall's 197 to 212 and 96 to 111. Only the wall matters, as the soft object is not solid.
    ASSERT_FALSE(nx + 12 >= 197 && nx <= 215 && ny + 11 >= 96 && ny <= 115) << "the first try must be free";
    EXPECT_EQ(run("random_set_seed(11); action_move_random(0, 32); " + kPlace),
              "string " + std::to_string(nx) + " " + std::to_string(ny));
}

TEST_F(ActionsTest, SleepRoundsToMicrosecondsAndRedrawsOnRequest) {
    RecordingGraphicsLayer layer;
    SetGraphicsLayer(&layer);
    FakeRunClock& clock = RUN_USE_FAKE_CLOCK();
    // The argument is in milliseconds and the clock counts microseconds. 0.0004 ms is 0.4
    // microseconds, which rounds to 0, and then the clock is not asked to sleep at all. 1.5 ms
    // arrives as 1500.
    EXPECT_EQ(run("action_sleep(0.0004, 0); return 0"), "real 0");
    EXPECT_TRUE(clock.Sleeps().empty());
    EXPECT_TRUE(layer.CallsNamed("GR_D3D_FINISH_FRAME").empty());
    run("action_sleep(1.5, 1); return 0");
    EXPECT_EQ(clock.Sleeps(), std::vector<int64_t>({1500}));
    // A redraw closes the current frame and opens the next one, so the program goes on with a
    // started frame. The first call, with 0 as its second argument, must have done neither.
    EXPECT_EQ(layer.CallsNamed("GR_D3D_FINISH_FRAME").size(), 1u);
    EXPECT_EQ(layer.CallsNamed("GR_D3D_START_FRAME").size(), 1u);
    RUN_SET_CLOCK(nullptr);
    // The layer is a local of this test, so the global pointer is withdrawn before the object goes
    // out of scope and before TearDown runs.
    SetGraphicsLayer(nullptr);
}

TEST_F(ActionsTest, RoomAndGameRequests) {
    // These actions record a request in NEW_ROOM and the room does not change during the run. That
    // is why action_next_room gives 1 although 2 was already requested: it counts from the current
    // room, 0, and not from the pending one.
    run("action_another_room(rm_last, 3); return 0");
    EXPECT_EQ(NEW_ROOM, 2);
    EXPECT_EQ(TRANSITION_KIND, 3);
    run("action_next_room(0); return 0");
    EXPECT_EQ(NEW_ROOM, 1);
    run("action_current_room(0); return 0");
    EXPECT_EQ(NEW_ROOM, 0);
    // The program carries on after the request and returns its 7. What is left behind is the
    // marker in NEW_ROOM and the file name for later use.
    EXPECT_EQ(run("action_load_game('saved.sav'); return 7"), "real 7");
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_LOAD);
    EXPECT_EQ(LOAD_GAMENAME, "saved.sav");
    run("action_end_game(); return 0");
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_END_GAME);
    run("action_restart_game(); return 0");
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_RESTART);
    const std::string file = ::testing::TempDir() + "/actions-motion.sav";
    // A file left by an earlier run would make file_exists true without any saving, so it is
    // removed first. Unlike loading, saving takes effect at once, because the same program already
    // finds the file.
    std::remove(file.c_str());
    EXPECT_EQ(run("action_save_game('" + file + "'); return file_exists('" + file + "')"), "real 1");
}

TEST_F(ActionsTest, CursorSpriteAndSystemCursor) {
    RecordingGraphicsLayer layer;
    SetGraphicsLayer(&layer);
    // The second argument decides whether the system cursor shows, and the border is exactly 0.5:
    // 0.4 hides it and 0.5 shows it. Plain rounding would not do, since 0.5 rounds to the even 0
    // here.
    run("action_set_cursor(spr_box, 0.4); return 0");
    EXPECT_EQ(CURSOR_SPRITE, 0);
    EXPECT_FALSE(OPTION_SHOWCURSOR);
    run("action_set_cursor(-1, 0.5); return 0");
    EXPECT_EQ(CURSOR_SPRITE, -1);
    EXPECT_TRUE(OPTION_SHOWCURSOR);
    // One window call per action is expected, in the order of the runs: -1 for no system cursor,
    // then 0 for the default one.
    const auto calls = layer.CallsNamed("GR_WINDOW_SET_CURSOR");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, "-1");
    EXPECT_EQ(calls[1].args, "0");
    SetGraphicsLayer(nullptr);
}

TEST_F(ActionsTest, WebpageRefusedInSecureModeAndReportsAFailedStart) {
    ::setenv("KX_OPEN_COMMAND", "true", 1);
    SECURE_MODE = true;
    run("action_webpage('http://example.invalid/'); return 0");
    EXPECT_EQ(test::shownCount("In secure mode you cannot open webpages."), 1) << ERROR_MEMO_TEXT();
    SECURE_MODE = false;
    // As run() clears the memo, the empty text shows that this call reported nothing, and not
    // merely that the earlier refusal was the last message.
    run("action_webpage('http://example.invalid/'); return 0");
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    run("action_webpage('/no/such/program'); return 0");
    EXPECT_EQ(test::shownCount("Failed to open the webpage."), 1) << ERROR_MEMO_TEXT();
    ::unsetenv("KX_OPEN_COMMAND");
}

void writeBmp(const std::string& path, int32_t width, int32_t height) {
    TBITMAP picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<size_t>(width * height), 0xFF336699u);
    const std::vector<uint8_t> bytes = EncodeBmp(picture);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file. The picture is therefore complete on disk before the next program opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The replacement keeps the resource's own settings.
TEST_F(ActionsTest, ReplaceKeepsTheSettings) {
    // The strip is 40 x 10 and is loaded as 2 subimages, so each is 20 wide. Frame count and width
    // must come from the new picture, while the origin (3, 4) and the imprecise mask come from
    // boxSprite() and would be lost if the sprite were set up afresh.
    const std::string file = ::testing::TempDir() + "/actions-strip.bmp";
    writeBmp(file, 40, 10);
    run("action_replace_sprite(spr_box, '" + file + "', 2); action_replace_background(bg_a, '" + file +
        "'); return 0");
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    const CSPRITE& s = *SPRITE_DATA(0);
    EXPECT_EQ(s.frame_count, 2);
    EXPECT_EQ(s.width, 20);
    EXPECT_EQ(s.xorigin, 3);
    EXPECT_EQ(s.yorigin, 4);
    EXPECT_FALSE(s.precise);
    EXPECT_TRUE(s.transparent);
    const CBACKGROUND& b = *BACKGROUND_DATA(0);
    EXPECT_TRUE(b.smooth);
    EXPECT_FALSE(b.transparent);

    // The package stores this sound with preload off, and the replacement must leave that as it is
    // even though the sound data is loaded from a file.
    run("action_replace_sound(snd_a, '" + wavFile() + "'); return 0");
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    EXPECT_FALSE(SOUND_DATA(0)->preload);
}

// The three truth tests part between 0.5 and 1.5; int(a) keeps the low 32
// bits of the rounded value.
TEST(ActionSupport, TruthTestsAndIntegers) {
    // The columns are "at least 0.5", "exactly 1" and "rounds to 1". Halves round to the even
    // number, so 0.5 becomes 0 and 1.5 becomes 2, and neither counts as 1 in the last column,
    // while 0.9 and 1.4 do.
    struct Case {
        double v;
        bool half, one, intOne;
    } cases[] = {{0.49, false, false, false}, {0.5, true, false, false}, {0.9, true, false, true},
                 {1.0, true, true, true},     {1.4, true, false, true},  {1.5, true, false, false}};
    for (const Case& c : cases) {
        const RVALUE v = RVALUE::Real(c.v);
        EXPECT_EQ(ACTION_AT_LEAST_HALF(v), c.half) << c.v;
        EXPECT_EQ(ACTION_EXACTLY_ONE(v), c.one) << c.v;
        EXPECT_EQ(ACTION_INT_IS_ONE(v), c.intOne) << c.v;
    }
    // 2.5 and 3.5 go to the even neighbours 2 and 4. 4294967297 is 2^32 + 1, so the low 32 bits
    // are 1. A real asked for as text gives an empty string and not "3".
    EXPECT_EQ(ACTION_INT(RVALUE::Real(2.5)), 2);
    EXPECT_EQ(ACTION_INT(RVALUE::Real(3.5)), 4);
    EXPECT_EQ(ACTION_INT(RVALUE::Real(4294967297.0)), 1);
    EXPECT_EQ(ACTION_TEXT(RVALUE::Real(3)), "");
}

// ---- Through the action performer -------------------------------------------------------

struct PerformedRow {
    const char* name;
    std::string code;  // runs for the mover; event_user(n) performs its action list n
    std::string output;
};

class PerformedActionsTest : public ActionsTest, public ::testing::WithParamInterface<PerformedRow> {};

TEST_P(PerformedActionsTest, Row) {
    const PerformedRow& row = GetParam();
    // run() is called with the relative flag off, so any relative effect here has to come from the
    // box in the performed action's record.
    EXPECT_EQ(run(row.code), row.output) << row.code;
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
}

std::vector<PerformedRow> performedRows() {
    // Relative sums to follow: the soft object goes from (118, 100) by (10, 20) to (128, 120)
    // while the mover stays at 100. The second pass of list 0 finds alarm[2] at 5 and makes it 10.
    // Position 2.5 rounds to 2 before it is added to 1, giving 3. Speed 2 at direction 90 is a
    // vspeed of -2, as y grows downwards. Killing the one soft instance leaves 3 of 4.
    return {
        {"relative alarm starts a stopped one", "event_user(0); a = alarm[2]; event_user(0); "
                                                "return string(a) + ' ' + string(alarm[2])",
         "string 5 10"},
        {"applies to an object", "event_user(1); i = 100004; return string(i.x) + ' ' + string(i.y) + ' ' + string(x)",
         "string 128 120 100"},
        // Inside with, self is the plain instance and other the mover.
        {"applies to other",
         "hspeed = 1; with (100003) event_perform_object(obj_mover, 7, 12); return string(hspeed) + ' ' + "
         "string((100003).hspeed)",
         "string 4 0"},
        {"a relative box the action does not allow", "hspeed = 1; event_user(3); return hspeed", "real 3"},
        {"time line position relative", "timeline_position = 1; event_user(4); return timeline_position", "real 3"},
        {"create relative", "event_user(5); i = instance_find(obj_made, 0); return string(i.x) + ' ' + string(i.y)",
         "string 110 95"},
        {"motion relative", "motion_set(0, 2); event_user(6); return string(hspeed) + ' ' + string(vspeed)",
         "string 2 -2"},
        {"move relative", "speed = 3; event_user(7); " + kMotion, "string 5 45"},
        {"not box of a normal action", "event_user(8); return vspeed", "real 4"},
        {"code action passes its box on", "hspeed = 2; event_user(9); return hspeed", "real 3"},
        {"gravity and friction relative",
         "gravity = 1; gravity_direction = 270; friction = 1; event_user(10); "
         "return string(gravity_direction) + ' ' + string(gravity) + ' ' + string(friction)",
         "string 280 1.50 1.25"},
        {"path position and speed relative",
         "action_path(pth_line, 1, 0, 0); path_position = 0.5; event_user(11); "
         "return string(path_position) + ' ' + string(path_speed)",
         "string 0.75 3"},
        {"kill every instance of an object", "event_user(12); return string(instance_number(obj_soft)) + ' ' + "
                                             "string(instance_number(all))",
         "string 0 3"},
        {"a room change ends the list", "vspeed = 0; event_user(13); return vspeed", "real 1"},
    };
}

// Some names, such as "create relative", also occur in the first table. They do not clash, because
// the full test name includes the instantiation prefix and the fixture.
INSTANTIATE_TEST_SUITE_P(Performed, PerformedActionsTest, ::testing::ValuesIn(performedRows()),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
