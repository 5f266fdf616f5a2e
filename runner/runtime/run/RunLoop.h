#pragma once
// The run loop (unit RUN_MAIN): game start and end, room start and end with
// persistent instances and rooms, the main loop that paces frames at the
// room speed and applies pending room changes (NEW_ROOM), and one game step
// in its fixed order of passes.
#include <cstdint>
#include <functional>

namespace tarvo {

// A small per-turn observer for the program's test switches and for tests.
// `step` is the 1-based number of the step the turn performs (or would
// perform: a paused turn sees the same number again); steps are counted from
// the loop's first turn in this process (RUN_RESET_STEP_COUNT sets it back).
struct RunLoopObserver {
    // At the start of each turn, before the window's events are taken (push
    // scripted window events here).
    std::function<void(int64_t step)> beforeEvents;
    // After the step's drawing and frame, before the pending room change is
    // applied (a COMMAND_ENDGAME here stops the loop after this step).
    std::function<void(int64_t step)> afterStep;
};
RunLoopObserver& RUN_LOOP_OBSERVER();

// Steps performed by the loop so far.
int64_t RUN_STEP_COUNT();
void RUN_RESET_STEP_COUNT();

// Starts the game if not running, runs the main loop, ends the game when
// the loop stopped it.
void RUN_START();
void RUN_STOP();
void RUN_PAUSE();
void RUN_STEP();
// Takes every pending window event as the main loop does.
void RUN_PROCESSMESSAGES();
// Close requests of the window taken so far (waits end on a new one).
int64_t RUN_CLOSE_REQUESTS();

// Game start: object lists, fresh globals, score, lives, cursor, the random
// seed (KXRUN_TEST_SEED=n seeds it with n instead of the clock), library
// initialisation code, extensions, then the first room of the room order.
void STARTGAME();
// Game end: the current room ends (when there is one), every room state is
// freed, the extensions are finalised.
void RUN_ENDGAME();
// NEW_ROOM := -1, input cleared, COMMAND_LOADGAME(LOAD_GAMENAME).
void RUN_LOADGAME();

void STARTROOM(int32_t room, bool first);
void ENDROOM(bool last);
void SWITCHROOM(int32_t room);

void MAINLOOP();
void DOASTEP();
// The special keys (F1, quit keys, F4, F5, F6, F2); always false.
bool HANDLESPECIALKEYS();

// Persistent instances carried from the ending room to the next one.
int32_t RUN_PERSISTENT_COUNT();

// Back to the start state of the unit (tests): not running, no carried
// instances, observer and step count cleared, rooms freed.
void RUN_RESET();

}  // namespace tarvo
