// Performing events: object lists, the walk of action lists (blocks,
// conditions with else, repeat, exit, applies-to), actions and their
// arguments, time lines and scripts. Traces come from a recording built-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "instances/Instance.h"
#include "lang/Code.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/Zdr.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"
#include "objects/Event.h"
#include "run/ActionPerform.h"
#include "run/EventWalk.h"
#include "run/GameCode.h"
#include "run/GameModelUnit.h"
#include "objects/Object.h"
#include "objects/ObjectLists.h"
#include "objects/TimeLine.h"
#include "resources/Script.h"
#include "testsupport/FreshRunner.h"
#include "world/Room.h"

namespace tarvo {
namespace {

// The one record that the built-ins below append to and the tests compare. SetUp empties it, and a
// test that performs several events clears it between them.
std::vector<std::string> g_trace;

// The %g format drops needless zeros, so the real 7 is recorded as "7" and expected traces can be
// written as short texts.
std::string shown(const RVALUE& v) {
    if (v.kind == VALUE_STRING) return v.str;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v.real);
    return buffer;
}

// trace(a, b, ...): records its arguments joined by commas, with the self
// instance's id when asked through "who".
RVALUE traceRoutine(CINSTANCE* self, CINSTANCE*, int32_t argc, RVALUE* args) {
    std::string line;
    for (int32_t i = 0; i < argc; ++i) {
        if (i) line += ",";
        // The text 'who' is replaced by the id of the instance performing the action, which is how
        // the applies-to tests see whose turn it was.
        line += args[i].kind == VALUE_STRING && args[i].str == "who" ? std::to_string(self->id) : shown(args[i]);
    }
    g_trace.push_back(line);
    return RVALUE {};
}

// ask(v): records "?v" and answers v.
RVALUE askRoutine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* args) {
    // The question is recorded before its answer takes effect, so a condition that was skipped can
    // be told from one that was asked and answered false.
    g_trace.push_back("?" + shown(args[0]));
    return args[0];
}

// room(): asks for a room change.
RVALUE roomRoutine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    g_trace.push_back("room");
    // Room 0 counts as a pending room change, because only NEW_ROOM_NONE means that nothing is
    // pending.
    NEW_ROOM = 0;
    return RVALUE {};
}

// The few built-in variables the traces read (the full set comes with the
// built-in variable library).
void addTestVariables() {
    // The getters read the run globals at the moment of the call, so a trace shows the values in
    // force while the action is performed. No setter is given for these variables.
    VARIABLE_BUILTIN_ADD("argument0", [](CINSTANCE*, int32_t, RVALUE& v) { v = ARGUMENT[0]; return true; }, nullptr, false);
    VARIABLE_BUILTIN_ADD("argument1", [](CINSTANCE*, int32_t, RVALUE& v) { v = ARGUMENT[1]; return true; }, nullptr, false);
    VARIABLE_BUILTIN_ADD("argument_relative",
                         [](CINSTANCE*, int32_t, RVALUE& v) { v = RVALUE::Real(ARGUMENT_RELATIVE); return true; },
                         nullptr, false);
    VARIABLE_BUILTIN_ADD("event_type", [](CINSTANCE*, int32_t, RVALUE& v) { v = RVALUE::Real(CURRENT_EVENT_TYPE); return true; },
                         nullptr, false);
    VARIABLE_BUILTIN_ADD("event_number",
                         [](CINSTANCE*, int32_t, RVALUE& v) { v = RVALUE::Real(CURRENT_EVENT_NUMBER); return true; },
                         nullptr, false);
    VARIABLE_BUILTIN_ADD("event_object", [](CINSTANCE*, int32_t, RVALUE& v) { v = RVALUE::Real(CURRENT_OBJECT); return true; },
                         nullptr, false);
}

class GameModel : public ::testing::Test {
protected:
    void SetUp() override {
        test::START_FRESH_RUNNER(addTestVariables);
        // The count -1 lets trace take a varying number of arguments; the tests pass it from one
        // to four. The built-ins must be registered before an action is built, because call()
        // looks up the function id at once.
        FUNCTION_ADD("trace", traceRoutine, -1);
        FUNCTION_ADD("ask", askRoutine, 1);
        FUNCTION_ADD("room", roomRoutine, 0);
        OBJECT_INIT();
        TIMELINE_INIT();
        GAME_MODEL_UNIT_START();
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        ::setenv("KX_DIALOG_ANSWER", "1", 1);
        g_trace.clear();
        // Ids are handed out from the next number on, so the first instance of each test is
        // 100001. The expected traces spell these ids out.
        ROOM_MAXID = 100000;
        NEW_ROOM = NEW_ROOM_NONE;
        // Walks over instances use this global list, so it must point at the fixture's room before
        // an event is performed for all instances or applied to an object.
        SET_CURRENT_INSTANCES(&room.INSTANCES());
    }
    void TearDown() override {
        // The global pointer is dropped before the room is cleared, because the room and its list
        // end with the fixture.
        SET_CURRENT_INSTANCES(nullptr);
        room.CLEAR();
        OBJECT_INIT();
        TIMELINE_INIT();
        RESET_ZDR_HOST();
        RESET_FUNCTION_TABLE();
        RESET_ERROR_STATE();
        ResetRunGlobals();
    }

    static int32_t fn(const std::string& name) {
        // An unknown name leaves the id at -1, the value that marks an action function without a
        // target.
        int32_t id = -1;
        CODE_FUNCTION_FIND(name, id);
        return id;
    }
    // A function action calling `name` with the argument texts (kind 0).
    static std::unique_ptr<CACTION> call(const std::string& name, std::vector<std::string> args = {},
                                         bool question = false) {
        auto a = std::make_unique<CACTION>(ACTION_NORMAL);
        a->execution_kind = 1;
        a->function_name = name;
        a->function_id = fn(name);
        a->question = question;
        a->argument_count = static_cast<int32_t>(args.size());
        for (size_t i = 0; i < args.size(); ++i) a->argument_texts[i] = args[i];
        return a;
    }
    static std::unique_ptr<CACTION> control(int32_t kind, const std::string& arg = "") {
        auto a = std::make_unique<CACTION>(kind);
        // Of the control actions built here only repeat has an argument. Its count is given as an
        // expression text and is compiled with the event.
        if (kind == ACTION_REPEAT) {
            a->argument_count = 1;
            a->argument_texts[0] = arg;
        }
        return a;
    }
    // The target is -1 for self, -2 for other, and otherwise an object index that also covers the
    // object's descendants.
    static std::unique_ptr<CACTION> applies(std::unique_ptr<CACTION> a, int32_t to) {
        a->applies_something = true;
        a->applies_to = to;
        return a;
    }
    // Builds event (type, number) of `object` from the actions and compiles it.
    static CEVENT* event(int32_t object, int32_t type, int32_t number, std::vector<std::unique_ptr<CACTION>> actions) {
        CEVENT* e = OBJECT_DATA(object)->CREATEEVENT(type, number);
        // Clearing first lets a test build the same event again: WalkTraces puts every case into
        // event 3,0, and without this the actions of earlier cases would still run.
        e->CLEAR();
        for (auto& a : actions) e->actions.push_back(std::move(a));
        EXPECT_TRUE(EVENT_COMPILE(*e));
        return e;
    }
    template <typename... A>
    static std::vector<std::unique_ptr<CACTION>> list(A... a) {
        // Unique pointers cannot be copied out of an initializer list, so each action is moved in
        // by the fold, which keeps the order of the arguments.
        std::vector<std::unique_ptr<CACTION>> v;
        (v.push_back(std::move(a)), ...);
        return v;
    }

    CROOM room;
};

TEST_F(GameModel, WalkTraces) {
    const int32_t o = OBJECT_ADD();
    CINSTANCE* self = room.ADDINSTANCE(0, 0, o);
    struct Case {
        const char* name;
        // A case holds a function that builds its actions, not the actions themselves: they are
        // moved into the event, and call() can find the function ids only once SetUp has
        // registered the built-ins.
        std::vector<std::unique_ptr<CACTION>> (*make)();
        std::vector<std::string> trace;
    };
    // Repeat counts are rounded, with halves going to the even number: 2.5 gives two rounds and
    // 3.5 gives four. A statement that is skipped is skipped whole, so a false condition passes
    // over the inner question of a block, and repeat 0 passes over a condition together with the
    // action it governs. An exit ends the whole event, not just the block or round it stands in.
    const Case cases[] = {
        {"block",
         [] { return list(control(ACTION_BEGIN_BLOCK), call("trace", {"1"}), call("trace", {"2"}),
                          control(ACTION_END_BLOCK), call("trace", {"3"})); },
         {"1", "2", "3"}},
        {"true condition and else",
         [] { return list(call("ask", {"1"}, true), call("trace", {"'then'"}), control(ACTION_ELSE),
                          call("trace", {"'else'"}), call("trace", {"'after'"})); },
         {"?1", "then", "after"}},
        {"false condition and else",
         [] { return list(call("ask", {"0"}, true), call("trace", {"'then'"}), control(ACTION_ELSE),
                          call("trace", {"'else'"}), call("trace", {"'after'"})); },
         {"?0", "else", "after"}},
        {"false condition skips a block",
         [] { return list(call("ask", {"0"}, true), control(ACTION_BEGIN_BLOCK), call("trace", {"'a'"}),
                          call("ask", {"1"}, true), call("trace", {"'b'"}), control(ACTION_END_BLOCK),
                          call("trace", {"'c'"})); },
         {"?0", "c"}},
        {"condition governing an else directly",
         [] { return list(call("ask", {"0"}, true), control(ACTION_ELSE), call("trace", {"'next'"})); },
         {"?0", "next"}},
        {"repeat 2.5",
         [] { return list(control(ACTION_REPEAT, "2.5"), call("trace", {"'r'"}), call("trace", {"'end'"})); },
         {"r", "r", "end"}},
        {"repeat 3.5 of a block",
         [] { return list(control(ACTION_REPEAT, "3.5"), control(ACTION_BEGIN_BLOCK), call("trace", {"'r'"}),
                          control(ACTION_END_BLOCK)); },
         {"r", "r", "r", "r"}},
        {"repeat 0 skips its condition and statement",
         [] { return list(control(ACTION_REPEAT, "0"), call("ask", {"1"}, true), call("trace", {"'x'"}),
                          call("trace", {"'end'"})); },
         {"end"}},
        {"exit inside a repeated block ends the event",
         [] { return list(control(ACTION_REPEAT, "3"), control(ACTION_BEGIN_BLOCK), call("trace", {"'r'"}),
                          control(ACTION_EXIT), control(ACTION_END_BLOCK), call("trace", {"'end'"})); },
         {"r"}},
        {"exit in the then-part",
         [] { return list(call("ask", {"1"}, true), control(ACTION_EXIT), call("trace", {"'end'"})); }, {"?1"}},
        {"room change stops the walk",
         [] { return list(control(ACTION_REPEAT, "3"), call("room"), call("trace", {"'end'"})); }, {"room"}},
        {"missing end block ends the list",
         [] { return list(control(ACTION_BEGIN_BLOCK), call("trace", {"1"})); }, {"1"}},
    };
    for (const Case& c : cases) {
        g_trace.clear();
        // The room change case leaves NEW_ROOM at 0, which would keep the event of the following
        // case from starting.
        NEW_ROOM = NEW_ROOM_NONE;
        event(o, 3, 0, c.make());
        PERFORM_EVENT(self, self, 3, 0);
        EXPECT_EQ(g_trace, c.trace) << c.name;
    }
    // A pending room change starts no event.
    g_trace.clear();
    // The event still holds the actions of the last case, which would record "1" if the walk
    // began.
    NEW_ROOM = 0;
    PERFORM_EVENT(self, self, 3, 0);
    EXPECT_TRUE(g_trace.empty());
}

TEST_F(GameModel, AppliesToOtherAndObjects) {
    const int32_t a = OBJECT_ADD(), b = OBJECT_ADD(), child = OBJECT_ADD();
    // As a child of b, this object's instances are also reached by an action that applies to b.
    OBJECT_DATA(child)->parent = b;
    CINSTANCE* self = room.ADDINSTANCE(0, 0, a);     // 100001
    CINSTANCE* other = room.ADDINSTANCE(0, 0, a);    // 100002
    room.ADDINSTANCE(0, 0, b);                       // 100003
    room.ADDINSTANCE(0, 0, child)->marked = true;    // 100004, skipped
    room.ADDINSTANCE(0, 0, child);                   // 100005
    // In order, the four actions reach other (100002), the unmarked instances of b and its child
    // (100003 and 100005), self (100001), and nobody, since there is no object 99. The trace
    // therefore has four entries from four actions.
    event(a, 7, 10,
          list(applies(call("trace", {"'who'"}), -2), applies(call("trace", {"'who'"}), b),
               applies(call("trace", {"'who'"}), -1), applies(call("trace", {"'who'"}), 99)));
    PERFORM_EVENT(self, other, 7, 10);
    EXPECT_EQ(g_trace, (std::vector<std::string> {"100002", "100003", "100005", "100001"}));

    // A condition over an object's instances: all must agree; none is true.
    g_trace.clear();
    const int32_t empty = OBJECT_ADD();
    // The first question is never asked, as its object has no instances, yet it counts as true and
    // 'yes' follows without a "?1". The second could ask two instances but stops after one false,
    // so a single "?0" is recorded and 'no' is skipped.
    event(a, 7, 11,
          list(applies(call("ask", {"1"}, true), empty), call("trace", {"'yes'"}),
               applies(call("ask", {"0"}, true), b), call("trace", {"'no'"})));
    PERFORM_EVENT(self, other, 7, 11);
    EXPECT_EQ(g_trace, (std::vector<std::string> {"yes", "?0"}));  // the first false ends the asking
}

TEST_F(GameModel, InheritedEventsAndObjectLists) {
    // The list was emptied in SetUp, so the indexes run from 0 for grand to 4 for targetChild. The
    // "0" expected in the trace below is grand's index.
    const int32_t grand = OBJECT_ADD(), parent = OBJECT_ADD(), child = OBJECT_ADD(), target = OBJECT_ADD(),
                  targetChild = OBJECT_ADD();
    OBJECT_DATA(parent)->parent = grand;
    OBJECT_DATA(child)->parent = parent;
    OBJECT_DATA(targetChild)->parent = target;
    event(grand, 3, 0, list(call("trace", {"event_object"})));
    OBJECT_DATA(child)->CREATEEVENT(3, 0);  // empty: does not hide the inherited one
    event(parent, 4, target, list(call("trace", {"'hit'"})));
    CINSTANCE* i = room.ADDINSTANCE(0, 0, child);
    // A value that no object here has, to show that performing an event sets CURRENT_OBJECT only
    // for its duration and then puts the old value back.
    CURRENT_OBJECT = 77;
    PERFORM_EVENT(i, i, 3, 0);
    PERFORM_EVENT(i, i, 4, targetChild);  // found for the other's parent
    EXPECT_EQ(g_trace, (std::vector<std::string> {"0", "hit"}));  // event_object: the defining ancestor
    EXPECT_EQ(CURRENT_OBJECT, 77);

    CREATE_OBJECT_LISTS();
    // Inherited events count: grand defines the step event, and parent and child are listed with
    // it. The two targets have none.
    EXPECT_EQ(OBJ_NUMB_EVENT[3][0], 3);
    EXPECT_EQ(OBJ_HAS_EVENT[3][0], (std::vector<int32_t> {grand, parent, child}));
    // One collision event of parent with target spreads to the descendants on both sides, so two
    // objects on each side make four pairs.
    EXPECT_EQ(OBJ_COL_PAIRS, (std::vector<std::pair<int32_t, int32_t>> {
                                 {parent, target}, {parent, targetChild}, {child, target}, {child, targetChild}}));
    // A parent change is seen after the lists are rebuilt.
    OBJECT_DATA(targetChild)->parent = grand;
    CREATE_OBJECT_LISTS();
    // targetChild now descends from grand and inherits its step event, which makes it the fourth
    // object in the list.
    EXPECT_EQ(OBJ_NUMB_EVENT[3][0], 4);
    // A keyboard event above 128 is in no list.
    event(target, 5, 200, list(call("trace", {"'k'"})));
    CREATE_OBJECT_LISTS();
    EXPECT_EQ(OBJ_NUMB_EVENT[5][200], 0);
    // A list filled once is emptied by the next build that finds none.
    event(target, 5, 100, list(call("trace", {"'k'"})));
    CREATE_OBJECT_LISTS();
    EXPECT_EQ(OBJ_HAS_EVENT[5][100], (std::vector<int32_t> {target}));
    EXPECT_EQ(OBJ_NUMB_EVENT[5][100], 1);
    // The event is taken away behind the back of the lists, so the old entry stays until the next
    // build, which has to remove it and not just add what it finds.
    OBJECT_DATA(target)->events[5].clear();
    CREATE_OBJECT_LISTS();
    EXPECT_TRUE(OBJ_HAS_EVENT[5][100].empty());
    EXPECT_EQ(OBJ_NUMB_EVENT[5][100], 0);

    // A loop of parents ends every walk.
    OBJECT_DATA(grand)->parent = child;
    // The chain now runs child, parent, grand and back to child. None of them has an event of type
    // 1, so the two searches for it would go round forever if the loop were not noticed.
    int32_t found = -1;
    EXPECT_EQ(FIND_EVENT(child, 1, 0, found), nullptr);
    EXPECT_FALSE(OBJECT_DATA(child)->HASEVENTRECURSIVE(1));
    EXPECT_TRUE(OBJECT_DATA(child)->ISDECENDENTOF(grand));
    EXPECT_FALSE(OBJECT_DATA(child)->ISDECENDENTOF(target));
    CREATE_OBJECT_LISTS();
    // The loop adds nobody twice: the list still has grand, parent, child and targetChild.
    EXPECT_EQ(OBJ_NUMB_EVENT[3][0], 4);
}

TEST_F(GameModel, PerformAllSkipsNewAndMarkedInstances) {
    const int32_t o = OBJECT_ADD();
    room.ADDINSTANCE(0, 0, o);
    room.ADDINSTANCE(0, 0, o)->marked = true;
    room.ADDINSTANCE(0, 0, o);
    // The lambda below captures nothing and reaches the room through this static pointer. It is
    // set again at each run, because every test has a fixture and a room of its own.
    static CROOM* s_room;
    s_room = &room;
    FUNCTION_ADD("spawn", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
        s_room->ADDINSTANCE(0, 0, self->object_index);
        return RVALUE {};
    }, 0);
    // Each performer first records its id and then adds an instance of its own object, so the list
    // grows while it is being walked.
    event(o, 3, 1, list(call("trace", {"'who'"}), call("spawn")));
    // Every unmarked instance performs; the ones added meanwhile are not visited.
    PERFORM_EVENT_ALL(3, 1);
    // Three instances were placed and the two unmarked ones added one each. The marked one
    // performs nothing but is still counted.
    EXPECT_EQ(room.INSTANCECOUNT(), 5);
    EXPECT_EQ(g_trace, (std::vector<std::string> {"100001", "100003"}));
}

TEST_F(GameModel, EventsInsideEventsHitTheNestingLimit) {
    const int32_t o = OBJECT_ADD();
    CINSTANCE* i = room.ADDINSTANCE(0, 0, o);
    static CINSTANCE* s_self;
    s_self = i;
    FUNCTION_ADD("again", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
        // The event performs itself again through this routine, so nothing but the nesting limit
        // can end the descent.
        PERFORM_EVENT(s_self, s_self, 7, 10);
        return RVALUE {};
    }, 0);
    event(o, 7, 10, list(call("again")));
    ::setenv("KX_DIALOG_ANSWER", "0", 1);
    // The answer "0" set above makes the limit's error end the run. NEW_ROOM is then no longer
    // NEW_ROOM_NONE, so no further event starts while the nested calls return.
    PERFORM_EVENT(i, i, 7, 10);
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_FATAL);
    EXPECT_NE(ERROR_MEMO_TEXT().find("Script recursion too deep."), std::string::npos);
}

TEST_F(GameModel, ActionCompileAndArguments) {
    struct Case {
        const char* name;
        int32_t kind;
        std::string a0, a1;
        bool relative;
        std::string code;
    };
    // Variable actions become code; the compiled text is what runs.
    for (const Case& c : {Case {"relative", ACTION_VARIABLE, "x", "5", true, "x += 5"},
                          Case {"absolute", ACTION_VARIABLE, "x", "5", false, "x = 5"},
                          Case {"code", ACTION_CODE, "y = 2;", "", false, "y = 2;"}}) {
        CACTION a(c.kind);
        a.execution_kind = 2;
        a.argument_texts[0] = c.a0;
        a.argument_texts[1] = c.a1;
        a.relative = c.relative;
        a.argument_count = 2;
        ASSERT_TRUE(ACTION_COMPILE(a)) << c.name;
        // Compiling turns the kind into ACTION_NORMAL and the argument count into 0: what the
        // arguments said is now part of the code text. The relative flag decides between "x += 5"
        // and "x = 5".
        EXPECT_EQ(a.kind, ACTION_NORMAL);
        EXPECT_EQ(a.argument_count, 0);
        ASSERT_TRUE(a.code);
        EXPECT_EQ(a.code->GETTEXT(), c.code) << c.name;
    }

    // Kind 2 texts: quoted ones are expressions, bare ones texts; 3+4 folds.
    CACTION f(ACTION_NORMAL);
    f.execution_kind = 1;
    f.function_id = fn("trace");
    f.argument_count = 4;
    // Kind 0 is an expression, kind 1 a plain text, and kind 2 is either, depending on the quotes.
    // That is why "x+" compiles here: as kind 1 it is never parsed, while as kind 0 it would be an
    // error.
    f.argument_kinds = {2, 2, 0, 1};
    f.argument_texts = {"'hello'", "hello", "3+4", "x+"};
    ASSERT_TRUE(ACTION_COMPILE(f));
    // The kind -1 marks an argument whose value is ready. Its text is emptied and it has no code
    // to run, so performing the action just takes the stored value.
    EXPECT_EQ(f.argument_kinds[0], -1);  // an expression folded to its string
    EXPECT_EQ(f.argument_values[0].str, "hello");
    EXPECT_TRUE(f.argument_texts[0].empty());
    EXPECT_EQ(f.argument_values[1].str, "hello");
    EXPECT_EQ(f.argument_kinds[2], -1);
    EXPECT_EQ(f.argument_values[2].real, 7);
    EXPECT_FALSE(f.argument_codes[2]);
    EXPECT_EQ(f.argument_values[3].str, "x+");
    // An instance with object -1 is enough here, as the action is performed directly and no event
    // has to be found.
    CINSTANCE* self = room.ADDINSTANCE(0, 0, -1);
    PERFORM_ACTION_NORMAL(self, self, f);
    EXPECT_EQ(g_trace, (std::vector<std::string> {"hello,hello,7,x+"}));
}

TEST_F(GameModel, CompileErrorsAreFatalAndNameThePlace) {
    ::setenv("KX_DIALOG_ANSWER", "1", 1);
    CACTION code(ACTION_CODE);
    code.execution_kind = 2;
    code.argument_texts[0] = "x = ;";
    // The answer "1" would ignore an ordinary error, but a compilation error is raised as fatal
    // and sets NEW_ROOM_FATAL whatever the answer is.
    EXPECT_FALSE(ACTION_COMPILE(code));
    const std::string memo = ERROR_MEMO_TEXT();
    EXPECT_NE(memo.find("FATAL ERROR in"), std::string::npos);
    EXPECT_NE(memo.find("COMPILATION ERROR in code action.Error in code at line 1"), std::string::npos);
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_FATAL);

    // After a fatal error nothing more is shown, so without this reset the memo would not get the
    // next message.
    RESET_ERROR_STATE();
    CACTION arg(ACTION_NORMAL);
    arg.execution_kind = 1;
    arg.argument_count = 1;
    arg.argument_texts[0] = "1 +";
    EXPECT_FALSE(ACTION_COMPILE(arg));
    EXPECT_NE(ERROR_MEMO_TEXT().find("COMPILATION ERROR in argument : 0 Error in expression:"), std::string::npos);

    // Preparing the objects names the object, event and action that failed.
    RESET_ERROR_STATE();
    // An extra object ahead of ball, so the name in the message must come from the object that
    // failed and not simply from the first one.
    OBJECT_ADD();
    const int32_t ball = OBJECT_ADD();
    OBJECT_LIST.Rename(ball, "ball");
    CEVENT* step = OBJECT_DATA(ball)->CREATEEVENT(3, 0);
    step->ADDCODEACTION("a = 1;");
    step->ADDCODEACTION("b = 2;");
    // The third action has index 2 and is reported as action number 3. The two good ones before it
    // show that the place is counted along the list.
    step->ADDCODEACTION("c = ;");
    EXPECT_FALSE(OBJECT_PREPARE());
    EXPECT_NE(ERROR_MEMO_TEXT().find("FATAL ERROR in\naction number 3\nof  Step Event\nfor object ball:\n\n"
                                     "COMPILATION ERROR in code action."),
              std::string::npos);
}

TEST_F(GameModel, ArgumentsSavedAroundCodeActions) {
    CINSTANCE* self = room.ADDINSTANCE(0, 0, -1);
    // Values from an outer call, chosen to differ from those the action passes, so that a missing
    // restore would show at the end.
    ARGUMENT[0] = RVALUE::Real(41);
    ARGUMENT[1] = RVALUE::Real(42);
    ARGUMENT_RELATIVE = false;
    // argument 1 sees argument 0's new value; the code records both.
    auto code = CACTION::CREATECODE("trace(argument0, argument1, argument_relative);");
    code->argument_count = 0;
    ASSERT_TRUE(ACTION_COMPILE(*code));
    // The code is compiled first with no arguments, and the arguments are then put in by hand. The
    // first is a ready 5 and the second the compiled "argument0 * 2", which gives 10; had it been
    // evaluated with the outer value 41, it would give 82.
    code->argument_count = 2;
    code->argument_kinds = {-1, 0};
    code->argument_values[0] = RVALUE::Real(5);
    code->argument_codes[1] = std::make_shared<CCODE>("argument0 * 2", true);
    ASSERT_TRUE(code->argument_codes[1]->COMPILE());
    code->may_be_relative = true;
    code->relative = true;
    PERFORM_ACTION_NORMAL(self, self, *code);
    EXPECT_EQ(g_trace, (std::vector<std::string> {"5,10,1"}));
    // A code action puts the caller's arguments and relative flag back when it is done. The
    // function action further down differs in that its flag stays set.
    EXPECT_EQ(ARGUMENT[0].real, 41);
    EXPECT_EQ(ARGUMENT[1].real, 42);
    EXPECT_FALSE(ARGUMENT_RELATIVE);

    // A function action leaves its relative flag behind.
    auto f = call("trace", {"1"});
    f->may_be_relative = true;
    f->relative = true;
    ASSERT_TRUE(ACTION_COMPILE(*f));
    PERFORM_ACTION_NORMAL(self, self, *f);
    EXPECT_TRUE(ARGUMENT_RELATIVE);

    // Questions in code: the result, inverted by the not flag.
    auto q = CACTION::CREATECODE("return 0.5;");
    ASSERT_TRUE(ACTION_COMPILE(*q));
    // A result of 0.5 already counts as true.
    EXPECT_TRUE(PERFORM_ACTION_QUESTION(self, self, *q));
    q->not_flag = true;
    EXPECT_FALSE(PERFORM_ACTION_QUESTION(self, self, *q));
}

TEST_F(GameModel, FunctionActionWithoutTarget) {
    // The log is kept in memory so that its text can be searched below.
    RunnerLog::Instance().OpenInMemory();
    CINSTANCE* self = room.ADDINSTANCE(0, 0, -1);
    auto a = call("no_such_function", {"trace(1)"});
    ASSERT_EQ(a->function_id, -1);
    // Kind 1 keeps "trace(1)" as a plain text. The empty trace then shows that neither the unknown
    // function nor the argument ran anything.
    a->argument_kinds[0] = 1;
    ASSERT_TRUE(ACTION_COMPILE(*a));
    PERFORM_ACTION_NORMAL(self, self, *a);
    PERFORM_ACTION_NORMAL(self, self, *a);
    EXPECT_TRUE(g_trace.empty());
    // Said once for the action, not at every perform (a step event's action
    // would add a line to the log every step).
    const std::string log = RunnerLog::Instance().Text();
    RunnerLog::Instance().Close();
    const std::string line = "Action function no_such_function has no defined target";
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    // Searching on from just after the first hit proves that the second perform added no further
    // line.
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    a->question = true;
    // A question without a target answers false, and the not flag still applies to that answer.
    EXPECT_FALSE(PERFORM_ACTION_QUESTION(self, self, *a));
    a->not_flag = true;
    EXPECT_TRUE(PERFORM_ACTION_QUESTION(self, self, *a));
}

// A question calling a script that fails at run time answers from the
// result's real part, which its last assignment wrote.
TEST_F(GameModel, QuestionOfAFailingScriptAnswersFromTheResultsReal) {
    CINSTANCE* self = room.ADDINSTANCE(0, 0, -1);
    const int32_t index = SCRIPT_LIST.AddEmpty();
    // The first assignment leaves 1 in the result's real part, and reading zz_unset then fails.
    // The answer is taken from that 1, so it is true.
    auto code = std::make_shared<CCODE>("a = 1; b = zz_unset;", false);
    ASSERT_TRUE(code->COMPILE());
    SCRIPT_LIST.Data(index)->code = code;
    // Built as a call of trace only to get a function action. The id is then replaced by one above
    // FUNCTION_SCRIPT_BASE, which is how a script is addressed.
    auto q = call("trace", {}, true);
    q->function_id = FUNCTION_SCRIPT_BASE + index;
    ASSERT_TRUE(ACTION_COMPILE(*q));
    EXPECT_TRUE(PERFORM_ACTION_QUESTION(self, self, *q));
    q->not_flag = true;
    EXPECT_FALSE(PERFORM_ACTION_QUESTION(self, self, *q));
    // TearDown resets objects and time lines but not scripts, so the test empties that list
    // itself.
    SCRIPT_INIT();
}

TEST_F(GameModel, LibraryInitCodeRunsEachText) {
    // An empty text is passed over and a broken one reports its error, yet the call still returns
    // true and the text after it runs.
    LIBCODE = {"trace('first');", "", "trace(;", "trace('third');"};
    ::setenv("KX_DIALOG_ANSWER", "1", 1);
    EXPECT_TRUE(LIBRARY_EXECUTE_INITCODE());
    // The fatal error of the third text stops nothing but further displays.
    EXPECT_EQ(g_trace, (std::vector<std::string> {"first", "third"}));
    EXPECT_NE(ERROR_MEMO_TEXT().find("COMPILATION ERROR in library initialization codeError in code"),
              std::string::npos);
    // The texts are global and the fixture does not reset them.
    LIBCODE.clear();
}

TEST_F(GameModel, TimeLineMoments) {
    TIMELINE_LIST.AddEmpty();
    CTIMELINE* t = TIMELINE_DATA(0);
    for (int32_t step : {0, 5, 6, 10}) {
        t->ADDMOMENT(step);
        // Only the step is a constant. The other three arguments are evaluated when the moment is
        // performed, so they show the event state set for it.
        t->GETEVENT(t->FIND(step))->actions.push_back(call("trace", {std::to_string(step), "event_type",
                                                                     "event_number", "event_object"}));
    }
    ASSERT_TRUE(TIMELINE_PREPARE());
    // The result is the index of the first moment at or after the given position: 5.5 leads to
    // step 6 at index 2. Past the last step it is the number of moments, here 4.
    EXPECT_EQ(t->FINDLARGER(0), 0);
    EXPECT_EQ(t->FINDLARGER(5.5), 2);
    EXPECT_EQ(t->FINDLARGER(11), 4);
    CINSTANCE* i = room.ADDINSTANCE(0, 0, -1);
    i->timeline_index = 0;
    struct Step {
        double from, speed;
        std::vector<std::string> trace;
    };
    // An advance performs the moments from the old position up to, but not including, the new one.
    // From 4.5 to 5.5 it meets step 5; from 5 to 6 it meets 5 and leaves 6 for the next advance,
    // so no moment runs twice. At speed 0 the span is empty, and from -1 to 19 all four moments
    // run in order.
    for (const Step& s : {Step {4.5, 1, {"5,100000,5,0"}}, Step {5, 1, {"5,100000,5,0"}},
                          Step {5, 0, {}}, Step {-1, 20, {"0,100000,0,0", "5,100000,5,0", "6,100000,6,0",
                                                          "10,100000,10,0"}}}) {
        g_trace.clear();
        i->timeline_position = s.from;
        i->timeline_speed = s.speed;
        TIMELINE_ADVANCE(i);
        EXPECT_EQ(g_trace, s.trace) << s.from << " + " << s.speed;
    }
}

}  // namespace
}  // namespace tarvo
