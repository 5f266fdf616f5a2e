/*
 * Gives the run tests a fixture that resets the runner's global state and helpers that fill it
 * with a game. A test adds objects with Object, gives them code with On, puts them in rooms with
 * Place, fixes the sequence of rooms with Order, and then calls Start or RunSteps. The event code
 * reports back by calling trace, which appends a line to one process-wide list, and the test
 * compares that list through TakeTrace. Everything lives in the runner's globals, so the game has
 * to be built after SetUp and before the run starts.
 */
#pragma once
// A small game built in-process for the run-loop tests: objects whose events
// are code actions calling a few test built-ins (a trace, room commands,
// fields of self), rooms and a room order, the fake clock and a headless
// error window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/Options.h"
#include "core/Random.h"
#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "graphics/GraphicsLayer.h"
#include "input/Input.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"
#include "lang/Zdr.h"
#include "objects/Event.h"
#include "run/GameCode.h"
#include "run/GameModelUnit.h"
#include "objects/Object.h"
#include "objects/ObjectLists.h"
#include "objects/TimeLine.h"
#include "run/EventPasses.h"
#include "run/RoomCommands.h"
#include "run/RunClock.h"
#include "run/RunLoop.h"
#include "testsupport/FreshRunner.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace tarvo::runtest {

// Event kinds and the "other" numbers the tests use.
inline constexpr int32_t kCreate = 0, kAlarm = 2, kStep = 3, kCollision = 4, kKeyboard = 5, kMouse = 6, kOther = 7,
                         kKeyPress = 9, kKeyRelease = 10;
// These numbers mean something only next to kOther: kGameEnd and kStep are both 3, so On(o,
// kOther, kGameEnd, ...) and On(o, kStep, 0, ...) name different events.
inline constexpr int32_t kGameStart = 2, kGameEnd = 3, kRoomStart = 4, kRoomEnd = 5, kAnimationEnd = 7,
                         kCloseButton = 30;

// The list outlives every fixture, so SetUp has to empty it. It is returned by reference, and
// callers change the list itself.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Numbers print with six significant digits and no trailing zeros: 3.0 gives "3", 0.5 gives "0.5"
// and 1234567 gives "1.23457e+06". Expected traces must use that form.
inline std::string Shown(const RVALUE& v) {
    if (v.kind == VALUE_STRING) return v.str;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v.real);
    return buffer;
}

struct ObjectSetup {
    int32_t sprite = -1;
    bool solid = false;
    bool persistent = false;
    int32_t parent = -1;
};

// The helpers are static and work on the runner's globals, so one process holds one test game at a
// time. A derived fixture calls this SetUp before its own set-up and this TearDown after its own
// clean-up.
class RunGame : public ::testing::Test {
protected:
    // Some tests call TearDown and SetUp themselves between the cases of a table, so the pair must
    // be repeatable within one test.
    void SetUp() override {
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        ::setenv("KX_DIALOG_ANSWER", "1", 1);
        ::unsetenv("KXRUN_TEST_SEED");
        test::START_FRESH_RUNNER();
        ERROR_MEMO_CLEAR();
        RESET_RUN_HOOKS();
        // Comes before any event is built, because On compiles its code at once.
        RegisterBuiltins();
        SPRITE_INIT();
        OBJECT_INIT();
        TIMELINE_INIT();
        ROOM_INIT();
        GAME_MODEL_UNIT_START();
        LIBCODE.clear();
        LIBNUMB = 0;
        // Both counters restart from fixed values, so what a test sees does not depend on the
        // tests run before it.
        ROOM_MAXID = 100000;
        ROOM_MAXTILEID = 10000000;
        IO_RESET_STATE();
        IO_UNIT_START();
        IO_INIT();
        RUN_RESET();
        clock = &RUN_USE_FAKE_CLOCK();
        Trace().clear();
        // Every drawn room adds a "draw" line to the trace. Fixtures that do not want these lines
        // set the hook to null after this SetUp, since the reset of the hooks above comes first on
        // each call.
        RUN_HOOKS().drawRoom = [] { Trace().push_back("draw"); };
    }
    // The run state goes first, while the rooms, objects and sprites it was built from are still
    // there.
    void TearDown() override {
        RUN_RESET();
        RUN_SET_CLOCK(nullptr);
        ROOM_INIT();
        OBJECT_INIT();
        TIMELINE_INIT();
        SPRITE_INIT();
        RESET_RUN_HOOKS();
        RESET_ZDR_HOST();
        RESET_FUNCTION_TABLE();
        RESET_ERROR_STATE();
        ResetRunGlobals();
        IO_UNIT_END();
        IO_RESET_STATE();
    }

    static CINSTANCE* Self(CINSTANCE* self) { return self; }

    // Built-ins of the test game. trace(a, b, ...) records its arguments
    // joined by commas; "id" stands for the id of self.
    static void RegisterBuiltins() {
        FUNCTION_ADD("trace", [](CINSTANCE* self, CINSTANCE*, int32_t argc, RVALUE* args) {
            std::string line;
            for (int32_t i = 0; i < argc; ++i) {
                if (i) line += ",";
                // The string "id" is replaced by the number, printed in full and not through
                // Shown. With self 100001, trace('x', 3, 'id') records "x,3,100001".
                line += args[i].kind == VALUE_STRING && args[i].str == "id" ? std::to_string(self->id) : Shown(args[i]);
            }
            Trace().push_back(line);
            return RVALUE {};
        }, -1);
        FUNCTION_ADD("goto_room", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
            COMMAND_GOTOROOM(static_cast<int32_t>(a[0].real), 0);
            return RVALUE {};
        }, 1);
        FUNCTION_ADD("next_room", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { COMMAND_NEXTROOM(0); return RVALUE {}; }, 0);
        FUNCTION_ADD("previous_room", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { COMMAND_PREVIOUSROOM(0); return RVALUE {}; }, 0);
        FUNCTION_ADD("current_room", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { COMMAND_CURRENTROOM(0); return RVALUE {}; }, 0);
        FUNCTION_ADD("end_game", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { COMMAND_ENDGAME(); return RVALUE {}; }, 0);
        FUNCTION_ADD("restart_game", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { COMMAND_RESTARTGAME(); return RVALUE {}; }, 0);
        FUNCTION_ADD("save_game", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { COMMAND_SAVEGAME(a[0].str); return RVALUE {}; }, 1);
        // The game-load built-in's way: the loop loads after the step.
        FUNCTION_ADD("load_game", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
            LOAD_GAMENAME = a[0].str;
            NEW_ROOM = NEW_ROOM_LOAD;
            return RVALUE {};
        }, 1);
        FUNCTION_ADD("set_alarm", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
            self->alarm[static_cast<size_t>(a[0].real)] = static_cast<int32_t>(a[1].real);
            return RVALUE {};
        }, 2);
        FUNCTION_ADD("set_persistent", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
            // Numbers count as true from 0.5 up, so 0.4 clears the flag.
            self->persistent = a[0].real >= 0.5;
            return RVALUE {};
        }, 1);
        FUNCTION_ADD("set_hspeed", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
            self->SET_HSPEED(a[0].real);
            return RVALUE {};
        }, 1);
        FUNCTION_ADD("move_by", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
            self->SETPOSITION(self->x + a[0].real, self->y + a[1].real);
            return RVALUE {};
        }, 2);
        FUNCTION_ADD("self_id", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) { return RVALUE::Real(self->id); }, 0);
        FUNCTION_ADD("get_x", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) { return RVALUE::Real(self->x); }, 0);
        FUNCTION_ADD("set_score", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
            SCORE = static_cast<int32_t>(a[0].real);
            return RVALUE {};
        }, 1);
        FUNCTION_ADD("get_score", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return RVALUE::Real(SCORE); }, 0);
        FUNCTION_ADD("destroy_self", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
            // Only sets the mark; nothing is removed here, so self stays valid for the code that
            // called this.
            self->marked = true;
            return RVALUE {};
        }, 0);
        FUNCTION_ADD("other_id", [](CINSTANCE*, CINSTANCE* other, int32_t, RVALUE*) { return RVALUE::Real(other->id); }, 0);
        FUNCTION_ADD("lag", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
            // Stands for a step that takes a[0] microseconds. At speed 30 a frame is 33333 us, so
            // lag(20000) leaves a wait of 13333. With any other clock the cast gives null and
            // nothing happens.
            if (auto* fake = dynamic_cast<FakeRunClock*>(&RUN_CLOCK())) fake->Advance(static_cast<int64_t>(a[0].real));
            return RVALUE {};
        }, 1);
        // The return type is spelled out because the body only throws; without it the lambda would
        // return void.
        FUNCTION_ADD("fail", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) -> RVALUE {
            throw std::runtime_error("test failure");
        }, 0);
    }

    // A sprite whose box spans (l, t) to (r, b) around origin (0, 0), one frame.
    static int32_t Sprite(int32_t l, int32_t t, int32_t r, int32_t b) {
        const int32_t i = SPRITE_ADDEMPTY();
        CSPRITE* s = SPRITE_DATA(i);
        s->bbox = TRECT {l, t, r, b};
        // The right and bottom edges belong to the box, hence the 1: a box from 0 to 15 gives a
        // width of 16. The left and top edges do not change the size.
        s->width = r + 1;
        s->height = b + 1;
        s->frame_count = 1;
        s->precise = false;
        return i;
    }

    static int32_t Object(ObjectSetup setup = {}) {
        const int32_t o = OBJECT_ADD();
        COBJECT* obj = OBJECT_DATA(o);
        obj->sprite = setup.sprite;
        obj->solid = setup.solid;
        obj->persistent = setup.persistent;
        obj->parent = setup.parent;
        return o;
    }
    // Event (type, number) of `object` as one code action.
    static void On(int32_t object, int32_t type, int32_t number, const std::string& code) {
        CEVENT* e = OBJECT_DATA(object)->CREATEEVENT(type, number);
        e->CLEAR();
        e->ADDCODEACTION(code);
        // ASSERT_TRUE needs a function returning void, and it leaves On only: the test is marked
        // failed with the code shown, but its body goes on.
        ASSERT_TRUE(EVENT_COMPILE(*e)) << code;
    }
    // A room of the package, with its speed and creation code.
    static int32_t Room(int32_t speed = 30, const std::string& code = "", bool persistent = false) {
        const int32_t r = ROOM_ADD();
        CROOM* room = ROOM_DATA(r);
        room->speed = speed;
        room->creation_code = code;
        room->persistent = persistent;
        return r;
    }
    static CINSTANCE* Place(int32_t room, int32_t object, double x, double y, const std::string& code = "") {
        CINSTANCE* i = ROOM_DATA(room)->ADDINSTANCE(x, y, object);
        i->creation_code = code;
        return i;
    }
    static void Order(std::initializer_list<int32_t> rooms) {
        // The list and its count are separate globals and must change together. A room left out of
        // the list still exists under its index.
        ROOMLIST.assign(rooms.begin(), rooms.end());
        ROOMNUMB = static_cast<int32_t>(ROOMLIST.size());
    }
    static std::vector<std::string> TakeTrace() {
        std::vector<std::string> t = std::move(Trace());
        // A moved-from vector has no guaranteed content, so the clear is what makes the next trace
        // start empty.
        Trace().clear();
        return t;
    }
    // Starts the game (as RUN_START does before its loop).
    static void Start() {
        // With the flag already set, a later RUN_START or RunSteps carries on with this game and
        // does not run its game start event again.
        RUN_RUNNING = true;
        STARTGAME();
    }
    // Runs the loop until `steps` steps have run, then ends the game.
    static void RunSteps(int64_t steps) {
        // Replaces any afterStep observer the test had set, but leaves beforeEvents alone. The
        // count is captured by value because the observer outlives this call. The check follows a
        // step, so RunSteps(0) still runs one.
        RUN_LOOP_OBSERVER().afterStep = [steps](int64_t step) {
            if (step >= steps) COMMAND_ENDGAME();
        };
        RUN_START();
    }

    // Borrowed from the runner, not owned. Each SetUp assigns it anew, so a copy must not be kept
    // across a TearDown.
    FakeRunClock* clock = nullptr;
};

}  // namespace tarvo::runtest
