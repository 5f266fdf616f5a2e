// The game step and the life of rooms: the order of the passes, room changes
// asked inside a step or a create event, restart, persistent instances and
// rooms, creation code and its errors, game end without a room.
#include "core/RunnerLog.h"
#include "functions/FunctionDataStructures.h"
#include "graphics/RecordingGraphics.h"
#include "run/GameCode.h"
#include "run/RunLoopInternal.h"
#include "run/tests/RunTestSupport.h"

namespace tarvo::runtest {
namespace {

class GameStep : public RunGame {
protected:
    void SetUp() override {
        RunGame::SetUp();
        FUNCTION_ADD("set_timeline", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
            self->timeline_index = static_cast<int32_t>(a[0].real);
            self->timeline_position = 0;
            self->timeline_speed = 1;
            return RVALUE {};
        }, 1);
    }
    using Strings = std::vector<std::string>;

    // One step of a room holding two instances of an object whose step
    // event is `code`; the trace of that step.
    Strings StepOfTwoInstances(const std::string& code) {
        const int32_t a = Object();
        On(a, kStep, 0, code);
        const int32_t r = Room();
        Place(r, a, 0, 0);
        Place(r, a, 0, 0);
        Order({r});
        Start();
        TakeTrace();
        DOASTEP();
        return TakeTrace();
    }
};

TEST_F(GameStep, PassesRunInTheirOrder) {
    const int32_t box = Sprite(0, 0, 15, 15);
    const int32_t a = Object({.sprite = box});
    const int32_t b = Object();
    const int32_t c = Object({.sprite = box});
    const int32_t line = TIMELINE_ADD();
    TIMELINE_DATA(line)->ADDMOMENT(0);
    TIMELINE_DATA(line)->GETEVENT(0)->ADDCODEACTION("trace('timeline')");
    ASSERT_TRUE(TIMELINE_COMPILE(*TIMELINE_DATA(line)));

    On(a, kCreate, 0, "set_alarm(0, 1); set_timeline(" + std::to_string(line) + ")");
    On(a, kStep, 1, "trace('begin step')");
    On(a, kAlarm, 0, "trace('alarm 0')");
    On(a, kKeyboard, 0, "trace('no key')");
    On(a, kMouse, 3, "trace('no button')");
    On(a, kStep, 0, "trace('step')");
    On(b, kOther, 0, "trace('outside room')");
    On(a, kCollision, c, "trace('collision')");
    On(a, kStep, 2, "trace('end step')");
    On(a, kOther, kAnimationEnd, "trace('animation end')");
    RunHooks& hooks = RUN_HOOKS();
    hooks.particlesUpdateAll = [] { Trace().push_back("particles"); };
    hooks.soundUpdate = [] { Trace().push_back("sounds"); };

    const int32_t r = Room();
    Place(r, a, 0, 0);   // under the mouse at (0, 0)
    Place(r, b, -10, 5);  // no sprite, outside the room
    Place(r, c, 4, 4);   // overlaps a
    Order({r});
    Start();
    EXPECT_EQ(TakeTrace(), Strings {"draw"});
    DOASTEP();
    EXPECT_EQ(TakeTrace(), (Strings {"begin step", "timeline", "alarm 0", "no key", "no button", "step",
                                     "outside room", "collision", "end step", "particles", "draw",
                                     "animation end", "sounds"}));
    EXPECT_EQ(CURSOR_SUBIMAGE, 1);
}

TEST_F(GameStep, ARoomChangeInBeginStepEndsTheStepAndIsAppliedAfterIt) {
    const int32_t a = Object();
    const int32_t b = Object();
    On(a, kStep, 1, "trace('begin step'); goto_room(1)");
    for (auto [type, number, text] : std::vector<std::tuple<int32_t, int32_t, std::string>> {
             {kStep, 0, "step"}, {kStep, 2, "end step"}, {kKeyboard, 0, "no key"}, {kOther, kRoomEnd, "room end"},
             {kOther, kAnimationEnd, "animation end"}})
        On(a, type, number, "trace('" + text + "')");
    On(b, kCreate, 0, "trace('create in room 1')");
    On(b, kOther, kRoomStart, "trace('room start in room 1')");
    On(b, kStep, 0, "end_game()");
    const int32_t r0 = Room(), r1 = Room();
    Place(r0, a, 0, 0);
    Place(r1, b, 0, 0);
    Order({r0, r1});
    RUN_START();
    EXPECT_EQ(TakeTrace(), (Strings {"draw", "begin step", "room end", "create in room 1", "room start in room 1",
                                     "draw"}));
    EXPECT_EQ(CURRENT_ROOM, r1);
    EXPECT_EQ(RUN_STEP_COUNT(), 2);
}

TEST_F(GameStep, RestartRunsRoomAndGameEndAndStartsAfresh) {
    const int32_t a = Object({.persistent = true});
    On(a, kCreate, 0, "trace('create')");
    On(a, kOther, kGameStart, "trace('game start', get_score())");
    On(a, kOther, kRoomStart, "trace('room start')");
    On(a, kOther, kRoomEnd, "trace('room end')");
    On(a, kOther, kGameEnd, "trace('game end')");
    On(a, kStep, 0, "set_score(get_score() + 5); global.kept = 1;");
    const int32_t r = Room(30, "", /*persistent=*/true);
    Place(r, a, 0, 0);
    Order({r});
    int32_t globalsAfterRestart = -1, instancesAfterRestart = -1;
    RUN_LOOP_OBSERVER().beforeEvents = [&](int64_t step) {
        if (step != 2) return;
        globalsAfterRestart = VARIABLE_GLOBAL_LIST().count();
        instancesAfterRestart = RUN_ROOM->INSTANCECOUNT();
    };
    RUN_LOOP_OBSERVER().afterStep = [](int64_t step) {
        if (step == 1) COMMAND_RESTARTGAME();
        if (step == 2) COMMAND_ENDGAME();
    };
    RUN_START();
    // The persistent room is discarded too: its instance is created again.
    EXPECT_EQ(TakeTrace(),
              (Strings {"create", "game start,0", "room start", "draw", "draw", "room end", "game end", "create",
                        "game start,0", "room start", "draw", "draw", "room end", "game end"}));
    EXPECT_EQ(globalsAfterRestart, 0);
    // The persistent instance of the first game does not arrive in the new one.
    EXPECT_EQ(instancesAfterRestart, 1);
}

TEST_F(GameStep, PersistentInstancesTravelAndReplaceTheirOldSelfInAPersistentRoom) {
    const int32_t p = Object({.persistent = true});
    const int32_t q = Object();
    On(p, kCreate, 0, "visits = 0; trace('create p')");
    On(p, kOther, kRoomStart, "visits += 1; trace('p', 'id', visits)");
    On(q, kCreate, 0, "trace('create q')");
    const int32_t r0 = Room(30, "", /*persistent=*/true), r1 = Room();
    const int32_t pid = Place(r0, p, 5, 5)->id;
    Place(r0, q, 0, 0);
    Place(r1, q, 0, 0);
    Order({r0, r1});
    Start();
    SWITCHROOM(r1);
    EXPECT_EQ(RUN_PERSISTENT_COUNT(), 0);
    SWITCHROOM(r0);
    // The room was kept: no create events again; p arrived with its id and
    // its variables, its old self in the kept room is marked.
    EXPECT_EQ(TakeTrace(), (Strings {"create p", "create q", "p," + std::to_string(pid) + ",1", "draw", "create q",
                                     "p," + std::to_string(pid) + ",2", "draw", "p," + std::to_string(pid) + ",3",
                                     "draw"}));
    int unmarked = 0, marked = 0;
    for (CINSTANCE* i : RUN_ROOM->INSTANCES().ITEMS())
        if (i->id == pid) (i->marked ? marked : unmarked) += 1;
    EXPECT_EQ(unmarked, 1);
    EXPECT_EQ(marked, 1);
    DOASTEP();
    int count = 0;
    for (CINSTANCE* i : RUN_ROOM->INSTANCES().ITEMS()) count += i->id == pid;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(RUN_ROOM->INSTANCECOUNT(), 2);
}

TEST_F(GameStep, ANonPersistentRoomIsFreedWhenLeftAndStartsNewOnReturn) {
    const int32_t a = Object();
    On(a, kCreate, 0, "trace('create', 'id')");
    const int32_t r0 = Room(), r1 = Room();
    Place(r0, a, 0, 0);
    Order({r0, r1});
    Start();
    SWITCHROOM(r1);
    EXPECT_EQ(RUN_ROOM_LIST[static_cast<size_t>(r0)], nullptr);
    SWITCHROOM(r0);
    // A new copy of the package room: the instance keeps its package id.
    EXPECT_EQ(TakeTrace(), (Strings {"create,100001", "draw", "draw", "create,100001", "draw"}));
}

TEST_F(GameStep, CreationCodeRunsBeforeTheCreateEventAndItsErrorsAreReported) {
    const int32_t a = Object();
    On(a, kCreate, 0, "trace('create', 'id')");
    On(a, kOther, kRoomStart, "trace('room start', 'id')");
    const int32_t r = Room(30, "trace('room code'); x = = 1");
    Place(r, a, 0, 0, "trace('code', 'id')");
    Place(r, a, 0, 0, "trace('code' id");  // does not compile
    Order({r});
    Start();
    EXPECT_EQ(TakeTrace(), (Strings {"code,100001", "create,100001", "create,100002", "room start,100001",
                                     "room start,100002", "draw"}));
    EXPECT_NE(ERROR_MEMO_TEXT().find("COMPILATION ERROR in initialization code for instance"), std::string::npos);
    EXPECT_NE(ERROR_MEMO_TEXT().find("COMPILATION ERROR in room script"), std::string::npos);
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_NONE);
}

TEST_F(GameStep, ARoomChangeAskedByACreateEventSilencesTheRestOfTheRoomStart) {
    const int32_t a = Object();
    const int32_t b = Object();
    On(a, kCreate, 0, "trace('create a'); goto_room(1)");
    On(b, kCreate, 0, "trace('create b')");
    for (int32_t o : {a, b}) {
        On(o, kOther, kGameStart, "trace('game start')");
        On(o, kOther, kRoomStart, "trace('room start')");
        On(o, kOther, kRoomEnd, "trace('room end')");
    }
    const int32_t r0 = Room(30, "trace('room code')"), r1 = Room();
    Place(r0, a, 0, 0);
    Place(r0, b, 0, 0, "trace('code b')");
    Place(r1, b, 0, 0);
    Order({r0, r1});
    Start();
    EXPECT_EQ(TakeTrace(), (Strings {"create a", "code b", "room code"}));  // and no drawing
    EXPECT_EQ(NEW_ROOM, r1);
    // The loop applies it before its first turn.
    RunSteps(1);
    EXPECT_EQ(TakeTrace(), (Strings {"room end", "room end", "create b", "room start", "draw", "draw", "room end"}));
}

TEST_F(GameStep, RoomCommands) {
    const int32_t a = Object();
    On(a, kCreate, 0, "trace('create')");
    On(a, kOther, kRoomStart, "trace('room start')");
    On(a, kOther, kRoomEnd, "trace('room end')");
    const int32_t r0 = Room(), r1 = Room();
    Place(r0, a, 0, 0);
    Place(r1, a, 0, 0);
    Order({r1, r0});  // the order, not the indices, says what is next
    struct Case {
        const char* name;
        const char* code;
        int32_t room;  // the room the game is in
        int32_t newRoom;
        const char* message;  // shown (fatal), or none
    };
    const Case cases[] = {
        {"next of the first", "next_room()", r1, r0, nullptr},
        {"previous of the last", "previous_room()", r0, r1, nullptr},
        {"next of the last", "next_room()", r0, NEW_ROOM_FATAL, "Moving to next room after the last room."},
        {"previous of the first", "previous_room()", r1, NEW_ROOM_FATAL, "Moving to previous room before the first room."},
        {"a room that does not exist", "goto_room(9)", r1, NEW_ROOM_FATAL, "Unexisting room number: 9"},
        {"the current room", "current_room()", r0, r0, nullptr},
        {"end", "end_game()", r0, NEW_ROOM_END_GAME, nullptr},
        {"restart", "restart_game()", r0, NEW_ROOM_RESTART, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RESET_ERROR_STATE();
        ERROR_MEMO_CLEAR();
        On(a, kStep, 0, c.code);
        Start();
        if (CURRENT_ROOM != c.room) SWITCHROOM(c.room);
        DOASTEP();
        EXPECT_EQ(NEW_ROOM, c.newRoom);
        if (c.message)
            EXPECT_NE(ERROR_MEMO_TEXT().find(c.message), std::string::npos) << ERROR_MEMO_TEXT();
        else
            EXPECT_EQ(ERROR_MEMO_TEXT(), "");
        NEW_ROOM = NEW_ROOM_NONE;
        RUN_ENDGAME();
    }

    // The current room starts again: room end, then a new copy of the room.
    On(a, kStep, 0, "current_room()");
    Start();
    TakeTrace();
    RunSteps(2);  // the second step's change gives way to the end
    EXPECT_EQ(TakeTrace(), (Strings {"room end", "create", "room start", "draw", "room end"}));
}

TEST_F(GameStep, RoomChangesAskedDuringRoomEndAreDropped) {
    const int32_t a = Object();
    On(a, kOther, kRoomEnd, "trace('room end'); goto_room(0)");
    const int32_t r0 = Room(), r1 = Room();
    Place(r0, a, 0, 0);
    Order({r0, r1});
    Start();
    NEW_ROOM = r1;
    ENDROOM(false);
    EXPECT_EQ(NEW_ROOM, r1);
}

TEST_F(GameStep, GameEndWithoutARoomFinalisesTheExtensionsAndFreesTheRooms) {
    const int32_t a = Object();
    On(a, kOther, kGameEnd, "trace('game end')");
    const int32_t r = Room();
    Place(r, a, 0, 0);
    Order({r});
    bool finalized = false;
    RUN_HOOKS().extensionInitialize = [] {
        ERROR_SHOW("Extension failed", true);
        return false;
    };
    RUN_HOOKS().extensionFinalize = [&] { return finalized = true; };
    RUN_START();
    EXPECT_TRUE(finalized);
    EXPECT_EQ(RUN_ROOM, nullptr);
    EXPECT_TRUE(RUN_ROOM_LIST.empty());
    EXPECT_TRUE(TakeTrace().empty());
    EXPECT_EQ(RUN_STEP_COUNT(), 0);
}

TEST_F(GameStep, AnInstanceWithoutSpriteGetsAnimationEndEveryStep) {
    const int32_t a = Object();
    const int32_t b = Object({.sprite = Sprite(0, 0, 3, 3)});
    On(a, kOther, kAnimationEnd, "trace('no sprite')");
    On(b, kOther, kAnimationEnd, "trace('one frame')");
    const int32_t r = Room();
    Place(r, a, 0, 0);
    Place(r, b, 0, 0)->image_speed = 0.5;
    Order({r});
    Start();
    TakeTrace();
    for (int k = 0; k < 4; ++k) DOASTEP();
    EXPECT_EQ(TakeTrace(), (Strings {"draw", "no sprite", "draw", "no sprite", "one frame", "draw", "no sprite",
                                     "draw", "no sprite", "one frame"}));
}

TEST_F(GameStep, MotionAppliesSpeedAndKeepsThePreviousPosition) {
    const int32_t a = Object();
    On(a, kCreate, 0, "set_hspeed(3)");
    On(a, kStep, 2, "trace(get_x())");
    const int32_t r = Room();
    CINSTANCE* i = Place(r, a, 10, 0);
    (void)i;
    Order({r});
    Start();
    TakeTrace();
    DOASTEP();
    DOASTEP();
    EXPECT_EQ(TakeTrace(), (Strings {"13", "draw", "16", "draw"}));
    EXPECT_EQ(RUN_ROOM->GETINSTANCE(0)->xprevious, 13);
}

TEST_F(GameStep, APassThatThrowsEndsTheStepSilently) {
    const int32_t a = Object();
    On(a, kCreate, 0, "set_alarm(0, 1)");
    On(a, kAlarm, 0, "fail()");
    On(a, kStep, 0, "trace('step')");
    const int32_t r = Room();
    Place(r, a, 0, 0);
    Order({r});
    Start();
    TakeTrace();
    DOASTEP();
    EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(GameStep, AStepEventThatThrowsIsLoggedAndThePassGoesOn) {
    EXPECT_EQ(StepOfTwoInstances("trace('step', 'id'); if (self_id() == 100001) fail()"),
              (Strings {"step,100001", "step,100002", "draw"}));
}

// A data-structure text that cannot be read, or a grid whose cells cannot be
// had, leaves the built-in: the step pass logs it for the instance, shows
// nothing, and goes on.
TEST_F(GameStep, DataStructureErrorsAreLoggedByTheStepPass) {
    const struct {
        const char* call;
        const char* logged;
    } cases[] = {
        {"ds_list_read(ds_list_create(), '2D010000ZZ')",
         "'ZZ' is not a valid hexadecimal value, Event Kind : 0 IN : HandleStep"},
        {"ds_grid_create(8193, 8192)", "std::bad_alloc, Event Kind : 0 IN : HandleStep"},
    };
    INITDSFUNCTIONS();
    for (const auto& c : cases) {
        RunnerLog::Instance().OpenInMemory();
        const Strings trace = StepOfTwoInstances(std::string("trace('step'); ") + c.call + "; trace('after')");
        const std::string log = RunnerLog::Instance().Text();
        RunnerLog::Instance().Close();
        DS_RESET_ALL();
        EXPECT_EQ(trace, (Strings {"step", "step", "draw"})) << c.call;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(ERROR_MEMO_TEXT(), "") << c.call;
    }
}

// The passes after the motion (other events, collisions, end step) only
// check for a change: what they throw leaves the step to the turn, which logs
// it, and the rest of the step (end step, drawing) does not run.
TEST_F(GameStep, APassAfterTheMotionThatThrowsIsLoggedByTheTurn) {
    RunnerLog::Instance().OpenInMemory();
    const int32_t a = Object();
    On(a, kOther, 0, "fail()");  // outside the room: every step
    On(a, kStep, 2, "trace('end step')");
    const int32_t r = Room();
    Place(r, a, -50, 0);
    Order({r});
    Start();
    TakeTrace();
    {
        const RunUnwindMark mark;  // as the turn does, after the throw
        EXPECT_THROW(DOASTEP(), std::runtime_error);
        mark.Restore();
    }
    EXPECT_TRUE(TakeTrace().empty());
    RUN_ENDGAME();
    RUN_RUNNING = false;
    RunSteps(2);
    const std::string log = RunnerLog::Instance().Text();
    RunnerLog::Instance().Close();
    EXPECT_NE(log.find("Error : test failure SDL Error : "), std::string::npos) << log;
    EXPECT_NE(log.find(" IN : MainLoop"), std::string::npos) << log;
    for (const std::string& line : TakeTrace()) EXPECT_NE(line, "end step");
}

TEST_F(GameStep, EventsThatThrowEveryStepLeaveNoNestingBehind) {
    const int32_t a = Object();
    On(a, kOther, 0, "fail()");          // outside the room: every step, to the turn
    On(a, kKeyboard, 0, "fail()");       // no key: every step
    On(a, kStep, 1, "fail()");           // begin step: caught per instance
    On(a, kOther, kAnimationEnd, "trace('alive')");
    const int32_t r = Room();
    Place(r, a, -50, 0);
    Order({r});
    // More steps than the nesting limit: each throw is unwound.
    // (A step that throws to the turn still counts, so the step limit ends
    // this game.)
    RunSteps(EXECUTE_MAX_NESTING + 20);
    EXPECT_GE(RUN_STEP_COUNT(), EXECUTE_MAX_NESTING + 20);
    EXPECT_EQ(EXECUTE_NESTING(), 0);
    EXPECT_EQ(CURRENT_EVENT_TYPE, 0);
    On(a, kOther, 0, "trace('outside')");
    Start();
    TakeTrace();
    DOASTEP();
    EXPECT_EQ(TakeTrace(), (Strings {"outside", "draw", "alive"}));
}

TEST_F(GameStep, SpecialKeys) {
    const int32_t r = Room();
    Order({r});
    struct Case {
        const char* name;
        int32_t key;
        bool* option;
        int32_t newRoom;    // NEW_ROOM afterwards
        bool handled;       // the last key back to 0
    };
    const Case cases[] = {
        {"Esc with the quit key on", 27, &OPTION_QUITKEY, NEW_ROOM_END_GAME, true},
        {"Esc with the quit key off", 27, nullptr, NEW_ROOM_NONE, false},
        {"Command+Q always", 43, nullptr, NEW_ROOM_END_GAME, true},
        {"F1 with help off", 112, nullptr, NEW_ROOM_NONE, false},
        {"F4 with the screen key off", 115, nullptr, NEW_ROOM_NONE, false},
        {"another key", 65, nullptr, NEW_ROOM_NONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OPTION_QUITKEY = OPTION_HELPKEY = OPTION_SCREENKEY = false;
        if (c.option) *c.option = true;
        Start();
        IO_KEY_LAST_SET(c.key);
        EXPECT_FALSE(HANDLESPECIALKEYS());
        EXPECT_EQ(NEW_ROOM, c.newRoom);
        EXPECT_EQ(IO_KEY_LAST_GET(), c.handled ? 0 : c.key);
        RUN_ENDGAME();
    }

    OPTION_HELPKEY = true;
    int shown = 0;
    RUN_HOOKS().showGameInformation = [&] { ++shown; };
    Start();
    IO_KEY_LAST_SET(112);
    IO_STRING_SET("typed");
    HANDLESPECIALKEYS();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(IO_STRING_GET(), "");  // input cleared after the window
}

TEST_F(GameStep, FramesAndTransitionsAroundRoomsAndSteps) {
    RecordingGraphicsLayer layer;
    SetGraphicsLayer(&layer);
    const int32_t a = Object();
    On(a, kStep, 0, "if (get_score() == 1) goto_room(1); set_score(get_score() + 1)");
    const int32_t r0 = Room(), r1 = Room();
    Place(r0, a, 0, 0);
    Order({r0, r1});
    TRANSITION_KIND = 5;
    RunSteps(3);
    std::vector<std::string> calls;
    for (const std::string& name : layer.Names())
        if (name.rfind("GR_D3D_", 0) == 0 || name.rfind("GR_TRANSITION", 0) == 0 || name.rfind("GR_WINDOW", 0) == 0)
            calls.push_back(name);
    SetGraphicsLayer(nullptr);
    EXPECT_EQ(calls, (Strings {"GR_WINDOW_SET_CURSOR", "GR_WINDOW_SET_VISIBLE", "GR_TRANSITION_FINISH",
                               "GR_D3D_START_FRAME",  // room 0 started
                               "GR_D3D_FINISH_FRAME", "GR_D3D_START_FRAME",  // step 1
                               // step 2 asks for room 1: no frame; the change starts the transition
                               "GR_TRANSITION_START", "GR_TRANSITION_FINISH", "GR_D3D_START_FRAME",
                               "GR_D3D_FINISH_FRAME", "GR_D3D_START_FRAME",  // step 3
                               "GR_TRANSITION_START", "GR_WINDOW_SET_CURSOR"}));
    const auto starts = layer.CallsNamed("GR_TRANSITION_START");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].args, "0");  // game start sets the kind to 0
}

// "set_automatic_draw" only stores its flag (saved games keep it): with the
// flag on or off the room is drawn at its start and after each step, and each
// step's frame is presented.
TEST_F(GameStep, AutomaticDrawingFlagLeavesTheRoomDrawnEveryStep) {
    const int32_t a = Object();
    On(a, kStep, 0, "trace('step')");
    const int32_t r = Room();
    Place(r, a, 0, 0);
    Order({r});
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        RUN_RESET();
        RecordingGraphicsLayer layer;
        SetGraphicsLayer(&layer);
        DRAW_AUTOMATIC = automatic;
        RunSteps(2);
        SetGraphicsLayer(nullptr);
        EXPECT_EQ(TakeTrace(), (Strings {"draw", "step", "draw", "step", "draw"}));
        EXPECT_EQ(layer.CallsNamed("GR_D3D_FINISH_FRAME").size(), 2u);
        EXPECT_EQ(DRAW_AUTOMATIC, automatic);
    }
    DRAW_AUTOMATIC = true;
}

TEST_F(GameStep, SeedFromTheEnvironment) {
    const int32_t r = Room();
    Order({r});
    ::setenv("KXRUN_TEST_SEED", "42", 1);
    Start();
    const uint32_t first = RANDOM_NEXT32();
    RUN_ENDGAME();
    Start();
    EXPECT_EQ(RANDOM_NEXT32(), first);
    ::unsetenv("KXRUN_TEST_SEED");
}

}  // namespace
}  // namespace tarvo::runtest
