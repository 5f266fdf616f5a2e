// The main loop on the fake clock: pacing against the due time, the one
// second cap, FPS, a clock that goes back, pausing and single steps, the
// window's quit event, and the per-turn observer.
#include <csignal>
#include <functional>

#include "graphics/KeySymbols.h"
#include "graphics/RecordingGraphics.h"
#include "run/tests/RunTestSupport.h"

namespace tarvo::runtest {
namespace {

class RunLoop : public RunGame {
protected:
    void SetUp() override {
        RunGame::SetUp();
        RUN_HOOKS().drawRoom = nullptr;
    }
    // One room of the given speed holding one instance whose step event runs
    // `stepCode`.
    void OneRoom(int32_t speed, const std::string& stepCode = "") {
        const int32_t o = Object();
        if (!stepCode.empty()) On(o, kStep, 0, stepCode);
        const int32_t r = Room(speed);
        Place(r, o, 10, 10);
        Order({r});
    }
};

TEST_F(RunLoop, PacesEachTurnAgainstTheTimeTheFrameWasDue) {
    struct Case {
        const char* name;
        int32_t speed;
        std::string step;  // step event code
        std::vector<int64_t> sleeps;
    };
    const Case cases[] = {
        {"speed 30", 30, "", {33333, 33333, 33333, 33333}},
        {"speed 60", 60, "", {16666, 16666, 16666, 16666}},
        // A step of 20 ms shortens the next wait only; the one after is whole.
        {"one late frame", 30, "if (get_score() == 1) lag(20000); set_score(get_score() + 1);",
         {33333, 33333, 13333, 33333}},
        // A step longer than a frame: no wait, and no catching up afterwards.
        {"a very late frame", 30, "if (get_score() == 1) lag(50000); set_score(get_score() + 1);",
         {33333, 33333, 33333}},
        // Speed 0 counts as 1: one wait of a whole second, the cap.
        {"speed 0", 0, "", {1000000, 1000000, 1000000, 1000000}},
        {"speed -5", -5, "", {1000000, 1000000, 1000000, 1000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OneRoom(c.speed, c.step);
        RunSteps(4);
        // A sleep of 0 is not recorded by the fake clock.
        EXPECT_EQ(clock->Sleeps(), c.sleeps);
        EXPECT_FALSE(RUN_RUNNING);
    }
}

TEST_F(RunLoop, ASpeedOfZeroBecomesOneInTheRoom) {
    OneRoom(0);
    int32_t seen = -1;
    RUN_LOOP_OBSERVER().afterStep = [&](int64_t) {
        seen = RUN_ROOM->speed;
        COMMAND_ENDGAME();
    };
    RUN_START();
    EXPECT_EQ(seen, 1);
}

TEST_F(RunLoop, FpsCountsTheTurnsOfTheLastWholeSecond) {
    OneRoom(30);
    std::vector<int32_t> fps;
    RUN_LOOP_OBSERVER().afterStep = [&](int64_t step) {
        fps.push_back(FPS);
        if (step >= 62) COMMAND_ENDGAME();
    };
    RUN_START();
    ASSERT_EQ(fps.size(), 62u);
    EXPECT_EQ(fps[29], 0);   // turn 30 is due at 999,990 us
    EXPECT_EQ(fps[30], 30);  // turn 31 starts a new second
    EXPECT_EQ(fps[61], 30);
}

TEST_F(RunLoop, AClockThatGoesBackIsANewStartingPoint) {
    OneRoom(30);
    std::vector<int32_t> fps;
    RUN_LOOP_OBSERVER().afterStep = [&](int64_t step) {
        if (step == 40) clock->Set(5000);  // back from about 1.3 s
        fps.push_back(FPS);
        if (step >= 45) COMMAND_ENDGAME();
    };
    RUN_START();
    // Every wait stays a whole frame: no wait of 0 to "catch up", no second
    // long wait.
    for (int64_t s : clock->Sleeps()) EXPECT_EQ(s, 33333);
    EXPECT_EQ(clock->Sleeps().size(), 45u);
    EXPECT_EQ(fps.back(), 30);  // the count of the last whole second stays
}

TEST_F(RunLoop, PausedTurnsRunNoStepAndEachRunStepRunsOne) {
    OneRoom(30, "trace('step')");
    int turn = 0;
    RUN_LOOP_OBSERVER().beforeEvents = [&](int64_t) {
        ++turn;
        if (turn == 3 || turn == 6 || turn == 9) RUN_STEP();
        if (turn == 12) {  // two calls within one turn: one step
            RUN_STEP();
            RUN_STEP();
        }
        // Ends the loop without the step RUN_STOP would allow (it unpauses).
        if (turn == 16) RUN_RUNNING = false;
    };
    RUN_LOOP_OBSERVER().afterStep = [&](int64_t step) {
        if (step == 1) RUN_PAUSE();
    };
    int ticks = 0;  // the debug form's tick: every turn, paused or not
    RUN_HOOKS().debugTick = [&] { ++ticks; };
    RUN_START();
    EXPECT_EQ(turn, 16);
    EXPECT_EQ(ticks, 16);
    EXPECT_EQ(TakeTrace(), std::vector<std::string>(5, "step"));  // the first step, then four single steps
    EXPECT_EQ(RUN_STEP_COUNT(), 5);
    // Paused turns are still paced.
    EXPECT_EQ(clock->Sleeps().size(), 16u);
}

TEST_F(RunLoop, RunStartResumesAGameStillRunningWithoutStartingItAgain) {
    OneRoom(30);
    On(0, kOther, kGameStart, "trace('game start')");
    Start();
    EXPECT_EQ(TakeTrace(), std::vector<std::string> {"game start"});
    RunSteps(1);
    EXPECT_TRUE(TakeTrace().empty());
    EXPECT_EQ(RUN_STEP_COUNT(), 1);
}

// The window's events from the recording layer's queue.
class RunLoopEvents : public RunLoop {
protected:
    void SetUp() override {
        RunLoop::SetUp();
        SetGraphicsLayer(&window);
    }
    void TearDown() override {
        SetGraphicsLayer(nullptr);
        RunLoop::TearDown();
    }
    static void Push(const WindowEvent& e) { ASSERT_TRUE(GRAPHICS().EventPush(e)); }
    RecordingGraphicsLayer window {false};
};

TEST_F(RunLoopEvents, TheHeadlessLayerHasNoEvents) {
    SetGraphicsLayer(nullptr);
    EXPECT_FALSE(GRAPHICS().EventPush(WindowEvent::Quit()));
    WindowEvent e;
    EXPECT_FALSE(GRAPHICS().EventPoll(e));
    EXPECT_FALSE(GRAPHICS().EventQuitWaiting());
}

// The language links no display: it asks the window's queue through its
// host, which the input unit points at the current layer.
TEST_F(RunLoopEvents, EndlessCodeStopsOnAWaitingQuitThatStaysForTheLoop) {
    const int32_t o = Object();
    On(o, kCreate, 0, "looped = 0; while (true) { looped += 1 }");
    On(o, kOther, kCloseButton, "trace('close'); trace('close, whole')");
    On(o, kOther, kGameEnd, "trace('game end'); trace('game end, whole')");
    const int32_t r = Room(30);
    Place(r, o, 0, 0);
    Order({r});
    Push(WindowEvent::Quit());
    const int64_t closes = RUN_CLOSE_REQUESTS();
    RUN_START();
    // Still queued when the code stopped: the loop took it as a close request,
    // and the stop no longer holds for the close and the game's end.
    EXPECT_FALSE(TERMINATION_REQUESTED());
    EXPECT_FALSE(ENDING_FROM_OUTSIDE());
    EXPECT_EQ(RUN_CLOSE_REQUESTS(), closes + 1);
    EXPECT_EQ(RUN_STEP_COUNT(), 1);  // the turn that took it ends after its step
    EXPECT_FALSE(RUN_RUNNING);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string> {"close", "close, whole", "game end", "game end, whole"}));
    CLEAR_TERMINATION_REQUEST();
}

TEST_F(RunLoopEvents, AFatalErrorQueuesOneQuit) {
    EXPECT_FALSE(GRAPHICS().EventQuitWaiting());
    ERROR_SHOW("fatal", true);
    EXPECT_TRUE(GRAPHICS().EventQuitWaiting());
    WindowEvent e;
    ASSERT_TRUE(GRAPHICS().EventPoll(e));
    EXPECT_EQ(e.kind, WindowEventKind::Quit);
    EXPECT_FALSE(GRAPHICS().EventPoll(e));
}

// The window's quit event, and a termination request from outside (a
// signal, the lost display) as the same request: the close event and the
// game end event run whole, the step of that turn too.
TEST_F(RunLoopEvents, TheQuitEventRunsTheCloseButtonEventAndEndsAfterTheStep) {
    struct Case {
        const char* name;
        std::function<void()> request;
        bool fromOutside;
    };
    const Case cases[] = {
        {"quit event", [] { Push(WindowEvent::Quit()); }, false},
        {"SIGTERM", [] { REQUEST_TERMINATION(SIGTERM); }, true},
        {"lost display", [] { REQUEST_TERMINATION(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const int32_t o = Object();
        On(o, kOther, kCloseButton, "trace('close'); trace('close, whole')");
        On(o, kStep, 0, "trace('step')");
        On(o, kOther, kGameEnd, "trace('game end'); trace('game end, whole')");
        const int32_t r = Room(30);
        Place(r, o, 0, 0);
        Order({r});
        RUN_LOOP_OBSERVER().beforeEvents = [&c](int64_t step) {
            if (step == 2) c.request();
        };
        RUN_START();
        EXPECT_EQ(TakeTrace(), (std::vector<std::string> {"step", "close", "close, whole", "step", "game end",
                                                          "game end, whole"}));
        EXPECT_EQ(RUN_STEP_COUNT(), 2);
        EXPECT_FALSE(TERMINATION_REQUESTED());
        EXPECT_EQ(ENDING_FROM_OUTSIDE(), c.fromOutside);
        CLEAR_TERMINATION_REQUEST();
    }
}

TEST_F(RunLoopEvents, KeyEventsFromTheQueueReachTheStepAfterTheNext) {
    const int32_t o = Object();
    On(o, kKeyPress, 65, "trace('press A')");
    const int32_t r = Room(30);
    Place(r, o, 0, 0);
    Order({r});
    int64_t pressedIn = 0;
    RUN_LOOP_OBSERVER().beforeEvents = [](int64_t step) {
        if (step != 2) return;
        Push(WindowEvent::Key(true, key_symbol::kA));
    };
    RUN_LOOP_OBSERVER().afterStep = [&](int64_t step) {
        if (!Trace().empty() && pressedIn == 0) pressedIn = step;
        if (step >= 4) COMMAND_ENDGAME();
    };
    RUN_START();
    // Taken before step 2, it becomes step input when step 2 ends.
    EXPECT_EQ(pressedIn, 3);
    EXPECT_EQ(TakeTrace(), std::vector<std::string> {"press A"});
}

TEST_F(RunLoopEvents, ProcessMessagesTakesThePendingEventsAsTheLoopDoes) {
    const int32_t o = Object();
    On(o, kOther, kCloseButton, "trace('close')");
    const int32_t r = Room(30);
    Place(r, o, 0, 0);
    Order({r});
    Start();
    Push(WindowEvent::Key(true, key_symbol::kA));
    Push(WindowEvent::Quit());
    RUN_PROCESSMESSAGES();
    EXPECT_TRUE(L_IO_KEYDOWN[65]);
    EXPECT_FALSE(RUN_RUNNING);
    EXPECT_EQ(TakeTrace(), std::vector<std::string> {"close"});
    EXPECT_EQ(RUN_STEP_COUNT(), 0);
}

}  // namespace
}  // namespace tarvo::runtest
