// The built-in variables through the language: one row per variable (id,
// name, first read, a write or its refusal) and the edge cases of their
// conversions, index rules and side effects, in a running room.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <kxplat/Dialogs.h>

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "graphics/Transition.h"
#include "input/Input.h"
#include "instances/Instance.h"
#include "lang/Code.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"
#include "lang/Zdr.h"
#include "objects/Action.h"
#include "objects/Event.h"
#include "run/GameCode.h"
#include "run/GameModelUnit.h"
#include "objects/Object.h"
#include "run/RunClock.h"
#include "variables/BuiltinVariables.h"
#include "resources/Background.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace tarvo {
namespace {

// Both counters are set to zero by fresh() and raised by countRoutine, which the object's two
// events call. A case can therefore compare them with exact counts.
int g_noMoreLives = 0;
int g_noMoreHealth = 0;

// Registered as "count" with one argument. Each event's action passes its own event number, so 6
// raises the lives counter and the other number in use, 9, the health counter.
RVALUE countRoutine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* args) {
    (args[0].real == 6 ? g_noMoreLives : g_noMoreHealth)++;
    return RVALUE {};
}

// Writes a value in the form the expected strings use: 2.5 becomes "real 2.5" and 'a' becomes
// "string a". Seventeen digits bring out each bit of a double, so expected values have to be exact
// in binary, such as 0.25; 0.1 would print as 0.10000000000000001.
std::string shown(const RVALUE& v) {
    if (v.kind == VALUE_STRING) return "string " + v.str;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v.real);
    return std::string("real ") + buffer;
}

// Registers the language and the variables anew for each test, then builds a small running game.
// Tests that go through several cases call fresh() themselves, which rebuilds the game but keeps
// the registered names.
class BuiltinVariables : public ::testing::Test {
protected:
    // The order matters: the tables are emptied before the language fills them, the variables come
    // after the language, and "count" must be known before fresh() looks it up and compiles the
    // events that call it.
    void SetUp() override {
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        ::setenv("KX_DIALOG_ANSWER", "1", 1);  // the error window's Ignore
        RESET_ZDR_HOST();
        RESET_FUNCTION_TABLE();
        RESET_VARIABLE_NAMES();
        RESET_BUILTIN_VARIABLES();
        LANG_UNIT_START();
        VARIABLE_BUILTIN_INIT();
        FUNCTION_ADD("count", countRoutine, 1);
        fresh();
    }
    void TearDown() override {
        // The current instance list belongs to RUN_ROOM, so it is let go before the room state is
        // reset; otherwise it would point into a room that is gone.
        SET_CURRENT_INSTANCES(nullptr);
        RUN_ROOM_RESET();
        ROOM_INIT();
        OBJECT_INIT();
        SPRITE_INIT();
        BACKGROUND_INIT();
        RUN_SET_CLOCK(nullptr);
        IO_RESET_STATE();
        RESET_ZDR_HOST();
        RESET_ERROR_STATE();
        ResetRunGlobals();
    }

    // A game of two rooms in that order, one object whose no-more-lives and
    // no-more-health events count, and room 0 running with one instance.
    void fresh() {
        // As in TearDown, the pointer into the old room's instances goes first, since a test may
        // call this while a room is running.
        SET_CURRENT_INSTANCES(nullptr);
        RUN_ROOM_RESET();
        RESET_ERROR_STATE();
        ResetRunGlobals();
        LANG_RESET_RUN();
        IO_RESET_STATE();
        TRANSITION_RESET();
        SPRITE_INIT();
        BACKGROUND_INIT();
        OBJECT_INIT();
        GAME_MODEL_UNIT_START();
        ROOM_INIT();
        ROOM_ADD();
        ROOM_ADD();
        // The playing order of the two rooms just added. It gives the rows room_first 0 and
        // room_last 1.
        ROOMLIST = {0, 1};
        ROOMNUMB = 2;
        ARGUMENT = {};
        ARGUMENT_RELATIVE = false;
        // With a clock that moves only when told to, current_time starts at 0 and a test can set
        // it to an exact value.
        clock_ = &RUN_USE_FAKE_CLOCK();
        object_ = OBJECT_ADD();
        // Event type 7 with number 6 is raised when the lives run out, with number 9 when the
        // health does. Each gets a single action that calls count with that number as its argument
        // text, "6" or "9".
        for (int32_t number : {6, 9}) {
            CEVENT* e = OBJECT_DATA(object_)->CREATEEVENT(7, number);
            auto a = std::make_unique<CACTION>(ACTION_NORMAL);
            a->execution_kind = 1;
            a->function_name = "count";
            // The action holds the function's id besides its name, so the lookup has to come after
            // FUNCTION_ADD and before the event is compiled.
            CODE_FUNCTION_FIND("count", a->function_id);
            a->argument_count = 1;
            a->argument_texts[0] = std::to_string(number);
            e->actions.push_back(std::move(a));
            // ASSERT_TRUE leaves the function it stands in, which therefore has to return void. On
            // a failure the room below is not built.
            ASSERT_TRUE(EVENT_COMPILE(*e));
        }
        g_noMoreLives = g_noMoreHealth = 0;
        // Ids count up from here: the first instance gets 100001, which the rows for id and
        // instance_id expect, and a second one 100002.
        ROOM_MAXID = 100000;
        CURRENT_ROOM = 0;
        NEW_ROOM = NEW_ROOM_NONE;
        RUN_ROOM_LIST.clear();
        // One slot for each room, but only room 0 gets a run-time room. The list owns it; RUN_ROOM
        // is a plain pointer into the list and must not outlive the slot.
        RUN_ROOM_LIST.resize(2);
        RUN_ROOM_LIST[0] = std::make_unique<CROOM>();
        RUN_ROOM = RUN_ROOM_LIST[0].get();
        // Placed at 0, 0, which is where the first reads of x, y, xstart and ystart come from.
        self_ = RUN_ROOM->ADDINSTANCE(0, 0, object_);
        SET_CURRENT_INSTANCES(&RUN_ROOM->INSTANCES());
    }

    // Runs a program (or an expression); the value as zdr-run prints it, or
    // the message of the recorded error.
    std::string run(const std::string& text, bool expression = false) {
        CCODE code(text, expression);
        RVALUE result;
        // Clears what an earlier program left, so that the message taken below belongs to this
        // one.
        RESET_ERROR_STATE();
        // Execution is tried only when compiling worked, so one path reports both kinds of
        // failure. The same instance serves as self and as other.
        if (!code.COMPILE() || !EXECUTEIT(self_, self_, &code, result)) {
            const std::string& e = CODE_ERROR_STRING;
            // Keeps only the message: the search starts at the last "position" and stops at the
            // next ": ". A text ending in "position 3: Cannot assign to the variable" gives
            // "Cannot assign to the variable". Without such a mark the whole text is returned.
            const size_t p = e.find(": ", e.rfind("position"));
            return p == std::string::npos ? e : e.substr(p + 2);
        }
        // For a program this is the value of its last statement: "x = 10; y = 20" gives "real 20".
        return shown(result);
    }
    // Shares run()'s error handling, so a failed read gives its message instead of a value and
    // shows up in the comparison.
    std::string read(const std::string& expression) { return run(expression, true); }

    // The box corners are inclusive, hence the minus one: a sprite of 32 by 16 gets the box 0, 0,
    // 31, 15.
    int32_t addSprite(int32_t width, int32_t height, int32_t xorigin, int32_t yorigin) {
        const int32_t s = SPRITE_ADDEMPTY();
        CSPRITE* data = SPRITE_DATA(s);
        data->width = width;
        data->height = height;
        data->xorigin = xorigin;
        data->yorigin = yorigin;
        data->bbox = TRECT {0, 0, width - 1, height - 1};
        return s;
    }

    // Refers to the clock RUN_USE_FAKE_CLOCK() hands out; the fixture does not own it.
    FakeRunClock* clock_ = nullptr;
    int32_t object_ = 0;
    // Owned by the running room. Each fresh() replaces it, so a copy of the pointer taken before
    // that call must not be used after it.
    CINSTANCE* self_ = nullptr;
};

constexpr const char* kAny = nullptr;     // a read that depends on the machine
constexpr const char* kRefused = "!";     // the write fails: read-only

// The strings in read and after have the form shown() writes, kind first. The expression in write
// is source text of the language, so string values carry their own quotes.
struct Row {
    int32_t id;
    const char* name;
    const char* read;   // the first read, or kAny
    const char* write;  // an expression assigned to the variable
    const char* after;  // the read after the write, or kRefused
};

// One row for each id, in id order. Several writes are chosen so that the conversion shows:
// view_xview 10.5 reads 10 and view_yview 11.5 reads 12 (halves to even), image_blend -1 reads
// back as the unsigned 4294967295, and transition_steps 0 is raised to 1. A variable added to the
// table needs a row here and a new BUILTIN_VARIABLE_COUNT.
const Row kRows[] = {
    {0, "x", "real 0", "10", "real 10"},
    {1, "y", "real 0", "-4.5", "real -4.5"},
    {2, "xprevious", "real 0", "3.5", "real 3.5"},
    {3, "yprevious", "real 0", "2.5", "real 2.5"},
    {4, "xstart", "real 0", "7", "real 7"},
    {5, "ystart", "real 0", "8", "real 8"},
    {6, "hspeed", "real 0", "3", "real 3"},
    {7, "vspeed", "real 0", "-2", "real -2"},
    {8, "direction", "real 0", "90", "real 90"},
    {9, "speed", "real 0", "2", "real 2"},
    {10, "friction", "real 0", "0.25", "real 0.25"},
    {11, "gravity", "real 0", "0.5", "real 0.5"},
    {12, "gravity_direction", "real 270", "180", "real 180"},
    {13, "object_index", "real 0", "1", kRefused},
    {14, "id", "real 100001", "1", kRefused},
    {15, "alarm", "real -1", "7.5", "real 8"},
    {16, "solid", "real 0", "0.6", "real 1"},
    {17, "visible", "real 1", "0.5", "real 0"},
    {18, "persistent", "real 0", "2", "real 1"},
    {19, "depth", "real 0", "-5.5", "real -5.5"},
    {20, "bbox_left", "real -100000", "1", kRefused},
    {21, "bbox_right", "real -100000", "1", kRefused},
    {22, "bbox_top", "real -100000", "1", kRefused},
    {23, "bbox_bottom", "real -100000", "1", kRefused},
    {24, "sprite_index", "real -1", "2.5", "real 2"},
    {25, "image_index", "real 0", "1.25", "real 1.25"},
    {26, "image_single", "real -1", "2", "real 2"},
    {27, "image_number", "real 0", "1", kRefused},
    {28, "sprite_width", "real 0", "1", kRefused},
    {29, "sprite_height", "real 0", "1", kRefused},
    {30, "sprite_xoffset", "real 0", "1", kRefused},
    {31, "sprite_yoffset", "real 0", "1", kRefused},
    {32, "image_xscale", "real 1", "-2", "real -2"},
    {33, "image_yscale", "real 1", "3", "real 3"},
    {34, "image_angle", "real 0", "45", "real 45"},
    {35, "image_alpha", "real 1", "0.5", "real 0.5"},
    {36, "image_blend", "real 16777215", "-1", "real 4294967295"},
    {37, "image_speed", "real 1", "0.5", "real 0.5"},
    {38, "mask_index", "real -1", "3", "real 3"},
    {39, "path_index", "real -1", "1", kRefused},
    {40, "path_position", "real 0", "0.5", "real 0.5"},
    {41, "path_positionprevious", "real 0", "0.25", "real 0.25"},
    {42, "path_speed", "real 0", "2", "real 2"},
    {43, "path_scale", "real 1", "2", "real 2"},
    {44, "path_orientation", "real 0", "90", "real 90"},
    {45, "path_endaction", "real 0", "1.5", "real 2"},
    {46, "timeline_index", "real -1", "2", "real 2"},
    {47, "timeline_position", "real 0", "3.5", "real 3.5"},
    {48, "timeline_speed", "real 1", "0.5", "real 0.5"},
    {49, "argument_relative", "real 0", "1", kRefused},
    {50, "argument", "real 0", "'a'", "string a"},
    {51, "argument0", "real 0", "1", "real 1"},
    {52, "argument1", "real 0", "'b'", "string b"},
    {53, "argument2", "real 0", "3", "real 3"},
    {54, "argument3", "real 0", "4", "real 4"},
    {55, "argument4", "real 0", "5", "real 5"},
    {56, "argument5", "real 0", "6", "real 6"},
    {57, "argument6", "real 0", "7", "real 7"},
    {58, "argument7", "real 0", "8", "real 8"},
    {59, "argument8", "real 0", "9", "real 9"},
    {60, "argument9", "real 0", "10", "real 10"},
    {61, "argument10", "real 0", "11", "real 11"},
    {62, "argument11", "real 0", "12", "real 12"},
    {63, "argument12", "real 0", "13", "real 13"},
    {64, "argument13", "real 0", "14", "real 14"},
    {65, "argument14", "real 0", "15", "real 15"},
    {66, "argument15", "real 0", "'z'", "string z"},
    {67, "room", "real 0", "1", "real 0"},  // a request; the run loop changes rooms
    {68, "room_first", "real 0", "1", kRefused},
    {69, "room_last", "real 1", "1", kRefused},
    {70, "transition_kind", "real 0", "3", "real 3"},
    {71, "transition_steps", "real 80", "0", "real 1"},
    {72, "score", "real 0", "2.5", "real 2"},
    {73, "lives", "real -1", "3", "real 3"},
    {74, "health", "real 100", "0.25", "real 0.25"},
    {75, "game_id", "real 0", "1", kRefused},
    {76, "working_directory", kAny, "''", kRefused},
    {77, "temp_directory", kAny, "''", kRefused},
    {78, "program_directory", kAny, "''", kRefused},
    {79, "instance_count", "real 1", "2", kRefused},
    {80, "instance_id", "real 100001", "2", kRefused},
    {81, "room_width", "real 640", "1", kRefused},
    {82, "room_height", "real 480", "1", kRefused},
    {83, "room_caption", "string ", "'Hi'", "string Hi"},
    {84, "room_speed", "real 30", "60", "real 60"},
    {85, "room_persistent", "real 0", "1", "real 1"},
    {86, "background_color", "real 12632256", "255", "real 255"},
    {87, "background_showcolor", "real 1", "0", "real 0"},
    {88, "background_visible", "real 0", "1", "real 1"},
    {89, "background_foreground", "real 0", "1", "real 1"},
    {90, "background_index", "real -1", "3", "real 3"},
    {91, "background_x", "real 0", "2.5", "real 2.5"},
    {92, "background_y", "real 0", "-1.5", "real -1.5"},
    {93, "background_width", "real 0", "1", kRefused},
    {94, "background_height", "real 0", "1", kRefused},
    {95, "background_htiled", "real 1", "0", "real 0"},
    {96, "background_vtiled", "real 1", "0", "real 0"},
    {97, "background_xscale", "real 1", "2", "real 2"},
    {98, "background_yscale", "real 1", "0.5", "real 0.5"},
    {99, "background_hspeed", "real 0", "1.5", "real 1.5"},
    {100, "background_vspeed", "real 0", "-2", "real -2"},
    {101, "background_blend", "real 16777215", "255", "real 255"},
    {102, "background_alpha", "real 1", "0.5", "real 0.5"},
    {103, "view_enabled", "real 0", "1", "real 1"},
    {104, "view_current", "real 0", "1", kRefused},
    {105, "view_visible", "real 0", "1", "real 1"},
    {106, "view_xview", "real 0", "10.5", "real 10"},
    {107, "view_yview", "real 0", "11.5", "real 12"},
    {108, "view_wview", "real 640", "320", "real 320"},
    {109, "view_hview", "real 480", "240", "real 240"},
    {110, "view_xport", "real 0", "5", "real 5"},
    {111, "view_yport", "real 0", "6", "real 6"},
    {112, "view_wport", "real 640", "100", "real 100"},
    {113, "view_hport", "real 480", "200", "real 200"},
    {114, "view_angle", "real 0", "12.5", "real 12.5"},
    {115, "view_hborder", "real 32", "16", "real 16"},
    {116, "view_vborder", "real 32", "8", "real 8"},
    {117, "view_hspeed", "real -1", "4", "real 4"},
    {118, "view_vspeed", "real -1", "5", "real 5"},
    {119, "view_object", "real -1", "0", "real 0"},
    {120, "mouse_x", kAny, "1", kRefused},
    {121, "mouse_y", kAny, "1", kRefused},
    {122, "mouse_button", "real 0", "2", "real 2"},
    {123, "mouse_lastbutton", "real 0", "3", "real 3"},
    {124, "keyboard_key", "real 0", "65", "real 65"},
    {125, "keyboard_lastkey", "real 0", "66", "real 66"},
    {126, "keyboard_lastchar", kAny, "'xyz'", "string x"},
    {127, "keyboard_string", "string ", "'abc'", "string abc"},
    {128, "cursor_sprite", "real -1", "2", "real 2"},
    {129, "show_score", "real 1", "0", "real 0"},
    {130, "show_lives", "real 0", "1", "real 1"},
    {131, "show_health", "real 0", "1", "real 1"},
    {132, "caption_score", "string Score: ", "'S'", "string S"},
    {133, "caption_lives", "string Lives: ", "'L'", "string L"},
    {134, "caption_health", "string Health: ", "'H'", "string H"},
    {135, "fps", "real 0", "1", kRefused},
    {136, "current_time", "real 0", "1", kRefused},
    {137, "current_year", kAny, "1", kRefused},
    {138, "current_month", kAny, "1", kRefused},
    {139, "current_day", kAny, "1", kRefused},
    {140, "current_weekday", kAny, "1", kRefused},
    {141, "current_hour", kAny, "1", kRefused},
    {142, "current_minute", kAny, "1", kRefused},
    {143, "current_second", kAny, "1", kRefused},
    {144, "event_type", "real 0", "1", kRefused},
    {145, "event_number", "real 0", "1", kRefused},
    {146, "event_object", "real 0", "1", kRefused},
    {147, "event_action", "real 0", "1", kRefused},
    {148, "secure_mode", "real 0", "1", kRefused},
    {149, "error_occurred", "real 0", "1", "real 0"},
    {150, "error_last", "string ", "'x'", "string "},
    {151, "ludomat_version", "real 701", "1", kRefused},
    {152, "os_type", "real 2", "1", kRefused},
};

TEST_F(BuiltinVariables, OneRowPerVariable) {
    ASSERT_EQ(BUILTIN_NUMB(), BUILTIN_VARIABLE_COUNT);
    // Together with the check above, this makes a variable without a row fail the test instead of
    // going unnoticed.
    ASSERT_EQ(std::size(kRows), static_cast<size_t>(BUILTIN_VARIABLE_COUNT));
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a new game, since many variables act on one another: a write to
        // hspeed, for example, also changes speed and direction.
        fresh();
        // The table is checked both ways, from name to id and from id to name.
        EXPECT_EQ(VARIABLE_BUILTIN_FIND(row.name), row.id);
        EXPECT_EQ(VARIABLE_BUILTIN_FIND_NAME(row.id), row.name);
        const std::string first = read(row.name);
        // Compares pointers, which works because kAny is null. The marker kRefused is a real text
        // and is compared by its characters further down.
        if (row.read != kAny) {
            EXPECT_EQ(first, row.read);
        }
        // Builds a plain assignment such as "alarm = 7.5". Array variables get no index here and
        // use element 0.
        const std::string written = run(std::string(row.name) + " = " + row.write);
        if (std::string(row.after) == kRefused) {
            EXPECT_EQ(written, "Cannot assign to the variable");
            EXPECT_EQ(read(row.name), first);
        } else {
            // True only when the result does not begin with "Cannot". The value itself is left to
            // the read below, because the stored value can differ from the one assigned.
            EXPECT_EQ(written.rfind("Cannot", 0), std::string::npos) << written;
            EXPECT_EQ(read(row.name), row.after);
        }
    }
}

// SetUp has already registered the variables, so the first call here is the second start.
TEST_F(BuiltinVariables, RegistrationIsOnceAndInstanceFirst) {
    VARIABLE_BUILTIN_INIT();  // a second start leaves the table alone
    EXPECT_EQ(BUILTIN_NUMB(), BUILTIN_VARIABLE_COUNT);
    RESET_BUILTIN_VARIABLES();
    // Ids follow the order of registration. The instance variables have to go in first to get 0 to
    // 48, which leaves 49 to 152 for the global ones.
    INITLOCALVARIABLES();
    EXPECT_EQ(BUILTIN_NUMB(), BUILTIN_LOCAL_COUNT);
    EXPECT_EQ(VARIABLE_BUILTIN_FIND_NAME(48), "timeline_speed");
    INITGLOBALVARIABLES();
    EXPECT_EQ(BUILTIN_NUMB(), BUILTIN_VARIABLE_COUNT);
    EXPECT_EQ(VARIABLE_BUILTIN_FIND("os_type"), 152);
}

TEST_F(BuiltinVariables, TheFiveHundredAndFirstRegistrationIsRefusedWithAMessageBoxAlone) {
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    // Inside this test the name hides the helper shown(). The vector collects the text of each
    // message box.
    std::vector<std::string> shown;
    // The sink refers to the local vector, so it has to be taken out before the test ends. No
    // ASSERT stands between here and that call, as one could leave early and keep it installed.
    kxplat::SetDialogLogSink([&](const std::string& text) { shown.push_back(text); });
    RunnerLog::Instance().OpenInMemory();
    // The comma sets the value and then returns true, which reports a successful read.
    const auto getter = [](CINSTANCE*, int32_t, RVALUE& v) { return v.SetReal(7), true; };
    while (BUILTIN_NUMB() < BUILTIN_MAX) VARIABLE_BUILTIN_ADD("extra" + std::to_string(BUILTIN_NUMB()), getter, nullptr, false);
    // Filling the last free place is still silent; only the registration after it brings up the
    // message.
    EXPECT_TRUE(shown.empty());
    VARIABLE_BUILTIN_ADD("one_too_many", getter, nullptr, false);
    RunnerLog::Instance().Close();
    kxplat::SetDialogLogSink(nullptr);
    EXPECT_EQ(BUILTIN_NUMB(), BUILTIN_MAX);
    EXPECT_EQ(VARIABLE_BUILTIN_FIND("one_too_many"), -1);
    // Each extra name carries the id it was given, since the count is read just before adding: the
    // first is extra153 and the last, extra499, sits in the final place.
    EXPECT_EQ(VARIABLE_BUILTIN_FIND("extra499"), BUILTIN_MAX - 1);
    // Has to stop the test on failure, because the next line reads shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("INTERNAL ERROR: Adding too many variables"), std::string::npos) << shown[0];
    // The message box is all: the log has its first and last lines only.
    EXPECT_EQ(RunnerLog::Instance().Text().find("Adding too many"), std::string::npos)
        << RunnerLog::Instance().Text();
    EXPECT_EQ(RunnerLog::Instance().LastError(), "");
}

TEST_F(BuiltinVariables, MotionAndBoxFollowWrites) {
    // The sprite is 32 by 16 with its origin at 4, 2, and its box covers the whole image.
    self_->SET_SPRITEINDEX(addSprite(32, 16, 4, 2));
    EXPECT_EQ(run("x = 10; y = 20"), "real 20");
    // The box is moved by the position less the origin: left is 10 - 4 + 0 = 6 and right 10 - 4 +
    // 31 = 37; top is 20 - 2 + 0 = 18 and bottom 20 - 2 + 15 = 33.
    EXPECT_EQ(read("bbox_left"), "real 6");
    EXPECT_EQ(read("bbox_right"), "real 37");
    EXPECT_EQ(read("bbox_top"), "real 18");
    EXPECT_EQ(read("bbox_bottom"), "real 33");

    run("hspeed = 3; vspeed = 4");
    // The two components 3 and 4 give the length 5.
    EXPECT_EQ(read("speed"), "real 5");
    // Angles run counterclockwise while y grows downwards, so a move to the right and down lies in
    // the fourth quarter: 360 - 53.13 = 306.87.
    EXPECT_NEAR(self_->direction, 306.87, 0.01);
    // Works the other way round too: setting the length rewrites both components.
    run("speed = 0");
    EXPECT_EQ(read("hspeed"), "real 0");
    EXPECT_EQ(read("vspeed"), "real 0");

    // Plain variables ignore an index.
    run("x[5] = 3");
    EXPECT_EQ(read("x"), "real 3");
    EXPECT_EQ(read("x[7]"), "real 3");
}

TEST_F(BuiltinVariables, ConversionsRoundHalvesToEven) {
    struct Case { const char* program; const char* variable; const char* expected; };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A bool is rounded first, so
    // 0.5 becomes 0 and false while 1.5 becomes 2 and true; -3 is false because it is not above
    // 0.5.
    const Case cases[] = {
        {"score = 2.5", "score", "real 2"},
        {"score = 3.5", "score", "real 4"},
        {"score = -2.5", "score", "real -2"},
        {"score = 4294967297", "score", "real 1"},  // the low 32 bits
        {"visible = 0.5", "visible", "real 0"},
        {"visible = 1.5", "visible", "real 1"},
        {"visible = -3", "visible", "real 0"},
        {"score = 'abc'", "score", "real 0"},        // a setter reads the real part only
        {"room_caption = 5", "room_caption", "string "},
    };
    for (const Case& c : cases) {
        fresh();
        run(c.program);
        EXPECT_EQ(read(c.variable), c.expected) << c.program;
    }
}

TEST_F(BuiltinVariables, IndexRules) {
    // The valid indexes are 0 to 11, so 12 lands on element 0. Reading follows the same rule,
    // which is why alarm[40] gives the 5 written here.
    run("alarm[12] = 5");
    EXPECT_EQ(self_->alarm[0], 5);
    run("alarm[11] = 4");
    EXPECT_EQ(self_->alarm[11], 4);
    EXPECT_EQ(read("alarm[40]"), "real 5");

    // Elements 0 and 7 hold different values, so the reads tell the last valid index from the
    // first one outside, 9, which falls back to element 0.
    RUN_ROOM->backgrounds[0].x = 9;
    RUN_ROOM->backgrounds[7].x = 7;
    EXPECT_EQ(read("background_x[9]"), "real 9");
    EXPECT_EQ(read("background_x[7]"), "real 7");
    // Views have the indexes 0 to 7 as well: 8 writes view 0 and 3 writes view 3.
    run("view_xview[8] = 12; view_xview[3] = 13");
    EXPECT_EQ(RUN_ROOM->views[0].xview, 12);
    EXPECT_EQ(RUN_ROOM->views[3].xview, 13);

    // Sixteen arguments, 0 to 15. Index 16 reads argument 0, and argument[3] and argument3 are two
    // names for one value.
    ARGUMENT[0] = RVALUE::Real(10);
    ARGUMENT[15] = RVALUE::String("last");
    EXPECT_EQ(read("argument[16]"), "real 10");
    EXPECT_EQ(read("argument[15]"), "string last");
    run("argument[3] = 'three'");
    EXPECT_EQ(read("argument3"), "string three");

    CINSTANCE* second = RUN_ROOM->ADDINSTANCE(0, 0, object_);
    second->marked = true;  // marked instances still count
    EXPECT_EQ(read("instance_count"), "real 2");
    EXPECT_EQ(read("instance_id[1]"), "real 100002");
    // The index equals the count, here 2, and so lies one past the last instance. The answer is -4
    // and not the first instance, so a script can tell that it has reached the end.
    EXPECT_EQ(read("instance_id[instance_count]"), "real -4");
    EXPECT_EQ(read("instance_id[31999]"), "real -4");
}

// An event is raised when the old value is above zero and the new one is not. The game starts with
// lives -1 and health 100, which decides what the first write of each case does.
TEST_F(BuiltinVariables, LivesAndHealthEventsOnCrossingToZero) {
    struct Case { const char* program; int lives; int health; };
    // Lives are rounded before the test, so 0.4 counts as 0 and raises the event. Health keeps its
    // fraction, so 0.25 is still above zero and raises nothing. Once at or below zero, a further
    // drop stays silent: health 0 and then -5 counts once.
    const Case cases[] = {
        {"lives = 1; lives = 0", 1, 0},
        {"lives = 0; lives = -1", 0, 0},  // -1 to 0 does not cross from positive
        {"lives = 3; lives = 2", 0, 0},
        {"lives = 1; lives = 0.4", 1, 0},
        {"health = 0.5; health = 0", 0, 1},
        {"health = 0.25", 0, 0},
        {"health = 0; health = -5", 0, 1},  // the first write crosses from 100
        {"score = -1", 0, 0},
    };
    // The counters are part of what fresh() resets, so each case counts from zero.
    for (const Case& c : cases) {
        fresh();
        run(c.program);
        EXPECT_EQ(g_noMoreLives, c.lives) << c.program;
        EXPECT_EQ(g_noMoreHealth, c.health) << c.program;
    }
    fresh();
    run("health = 0.25");
    EXPECT_EQ(HEALTH, 0.25);
}

TEST_F(BuiltinVariables, ImageSingleAndSpriteSizes) {
    // A value of -1 turns the animation on: the speed becomes 1 and the current image stays at 3.
    run("image_index = 3; image_single = -1");
    EXPECT_EQ(self_->image_speed, 1);
    EXPECT_EQ(self_->image_index, 3);
    // A value from 0 up freezes the animation on that image, setting the speed to 0 and
    // image_index to the value. While the speed is 0, reading image_single gives the image back.
    run("image_single = 2");
    EXPECT_EQ(self_->image_speed, 0);
    EXPECT_EQ(read("image_single"), "real 2");
    run("image_single = 1.5");  // unrounded
    EXPECT_EQ(self_->image_index, 1.5);

    // Without a sprite the sizes read 0 instead of failing.
    EXPECT_EQ(read("sprite_width"), "real 0");
    self_->SET_SPRITEINDEX(addSprite(32, 16, 4, 2));
    // Size and origin are multiplied by the scale and keep its sign: 32 * -2 = -64 and 4 * -2 = -8
    // across, 16 * 0.5 = 8 and 2 * 0.5 = 1 down.
    run("image_xscale = -2; image_yscale = 0.5");
    EXPECT_EQ(read("sprite_width"), "real -64");
    EXPECT_EQ(read("sprite_height"), "real 8");
    EXPECT_EQ(read("sprite_xoffset"), "real -8");
    EXPECT_EQ(read("sprite_yoffset"), "real 1");

    const int32_t b = BACKGROUND_ADDEMPTY();
    BACKGROUND_DATA(b)->width = 48;
    BACKGROUND_DATA(b)->height = 24;
    // Only slot 2 is given the background. Slot 1 still has index -1, so its width reads 0.
    run("background_index[2] = " + std::to_string(b));
    EXPECT_EQ(read("background_width[2]"), "real 48");
    EXPECT_EQ(read("background_height[2]"), "real 24");
    EXPECT_EQ(read("background_width[1]"), "real 0");
}

TEST_F(BuiltinVariables, RoomSpeedAtOrBelowZeroIsRefused) {
    // The limit is tested after rounding: 0.4 becomes 0 and is refused, while 0.6 below becomes 1
    // and is accepted. The refused write leaves the speed at 30.
    EXPECT_EQ(run("room_speed = 0.4"), "Cannot assign to the variable");
    EXPECT_NE(ERROR_MEMO_TEXT().find("Trying to set the room speed to a value <= 0."), std::string::npos);
    EXPECT_EQ(RUN_ROOM->speed, 30);
    // A fatal error would have put NEW_ROOM_FATAL here, as the write of a missing room does in the
    // next test.
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_NONE);  // not fatal
    run("room_speed = 0.6");
    EXPECT_EQ(RUN_ROOM->speed, 1);
}

TEST_F(BuiltinVariables, RoomWritesRequestAChange) {
    // A value other than the default 0 shows that the request hands on the current transition kind
    // and does not reset it.
    TRANSITION_KIND = 4;
    run("room = 1");
    EXPECT_EQ(NEW_ROOM, 1);
    EXPECT_EQ(TRANSITION_KIND, 4);
    // The variable reads the room that is running. It stays 0 until a run loop acts on NEW_ROOM,
    // and none runs here.
    EXPECT_EQ(read("room"), "real 0");
    fresh();
    // Only rooms 0 and 1 exist, so the number 7 ends up replaced by the fatal mark.
    run("room = 7");  // no such room: a fatal error ends the game
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_FATAL);
    EXPECT_NE(ERROR_MEMO_TEXT().find("Unexisting room number: 7"), std::string::npos);
}

TEST_F(BuiltinVariables, KeyboardAndMouseVariables) {
    RVALUE v;
    const int32_t lastchar = VARIABLE_BUILTIN_FIND("keyboard_lastchar");
    // Read directly to get at the bytes. The start value holds a zero byte, which a C string in
    // kRows could not express.
    ASSERT_TRUE(VARIABLE_GETVALUE_DIRECT(self_, lastchar, 0, v));
    EXPECT_EQ(v.kind, VALUE_STRING);
    EXPECT_EQ(v.str, std::string(1, '\0'));  // one byte 0, not empty
    // An empty string has no first character to take, so the second write changes nothing and 'q'
    // stays.
    run("keyboard_lastchar = 'q'; keyboard_lastchar = ''");
    EXPECT_EQ(IO_CHAR_LAST_GET(), 'q');

    // The input state's ranges hold for the variables too.
    run("keyboard_key = 300; keyboard_lastkey = -1; mouse_button = 0; mouse_lastbutton = 4");
    // Neither 300 nor -1 gets through as a key code: both variables still read 0.
    EXPECT_EQ(read("keyboard_key"), "real 0");
    EXPECT_EQ(read("keyboard_lastkey"), "real 0");
    // The two variables differ on 0: mouse_button ignores it and keeps 3, while mouse_lastbutton
    // accepts it.
    run("mouse_button = 3; mouse_button = 0; mouse_lastbutton = 2; mouse_lastbutton = 0");
    EXPECT_EQ(read("mouse_button"), "real 3");
    EXPECT_EQ(read("mouse_lastbutton"), "real 0");

    run("keyboard_string = '" + std::string(1500, 'k') + "'");
    // A long text is kept whole, not cut to a fixed length.
    EXPECT_EQ(IO_STRING_GET().size(), 1500u);
}

TEST_F(BuiltinVariables, CaptionsClockAndPlaces) {
    SCORE = 0;
    run("show_score = 1");
    EXPECT_TRUE(SCORE_SHOWCAPTION);
    // Assigning show_score leaves this second flag set along with the first, even though the
    // variable already reads 1 in a new game.
    EXPECT_TRUE(SCORE_SHOWCAPTIONSET);
    run("show_lives = 1");
    EXPECT_TRUE(LIVES_SHOWCAPTION);

    // The clock counts microseconds and the variable whole milliseconds, cut and not rounded:
    // 2500999 gives 2500, not 2501.
    clock_->Advance(2'500'999);
    EXPECT_EQ(read("current_time"), "real 2500");
    // A clock before its start gives 0, never a negative time.
    clock_->Set(-5);
    EXPECT_EQ(read("current_time"), "real 0");

    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(read("working_directory"), std::string("string ") + cwd);
    const std::string program = read("program_directory");
    // Finding "string /" at place 0 means that the path is absolute. It must also end without a
    // slash, so scripts add their own.
    EXPECT_EQ(program.rfind("string /", 0), 0u) << program;
    EXPECT_NE(program.back(), '/');

    const std::string month = read("current_month");
    // Skips the five characters of "real ". The date comes from the machine, so only its range can
    // be checked: months from 1 to 12, and below it weekdays from 1 to 7.
    const double m = std::atof(month.c_str() + 5);
    EXPECT_GE(m, 1);
    EXPECT_LE(m, 12);
    const double w = std::atof(read("current_weekday").c_str() + 5);
    EXPECT_GE(w, 1);
    EXPECT_LE(w, 7);
}

TEST_F(BuiltinVariables, WithoutARunningRoomRoomPlacesReadZero) {
    SET_CURRENT_INSTANCES(nullptr);
    // Clears only the plain pointer. The room is still owned by RUN_ROOM_LIST and goes away with
    // the later reset.
    RUN_ROOM = nullptr;
    RVALUE v;
    for (const char* name : {"room_width", "room_speed", "background_x", "view_wview", "instance_count"}) {
        // Goes past run(), which needs an instance to execute code. Global variables do not use
        // the instance, so null will do for them.
        ASSERT_TRUE(VARIABLE_GETVALUE_DIRECT(nullptr, VARIABLE_BUILTIN_FIND(name), 0, v)) << name;
        EXPECT_EQ(v.real, 0) << name;
    }
    // Writes count as successful although there is no room to store them in; a refusal would
    // become a script error.
    for (const char* name : {"room_caption", "room_speed", "background_x", "view_wview"})
        EXPECT_TRUE(VARIABLE_SETVALUE_DIRECT(nullptr, VARIABLE_BUILTIN_FIND(name), 0, RVALUE::Real(5))) << name;
    // With no room there are no instances, so index 0 is already outside the range.
    ASSERT_TRUE(VARIABLE_GETVALUE_DIRECT(nullptr, VARIABLE_BUILTIN_FIND("instance_id"), 0, v));
    EXPECT_EQ(v.real, -4);
    // An instance variable has nothing to read from without an instance, so the read itself fails
    // instead of giving 0.
    EXPECT_FALSE(VARIABLE_GETVALUE_DIRECT(nullptr, VARIABLE_BUILTIN_FIND("x"), 0, v));
}

}  // namespace
}  // namespace tarvo
