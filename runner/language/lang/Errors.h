#pragma once
// Error reporting: code errors are recorded once (the first error of a
// compilation or execution wins) with their line and position; errors the
// player is to see go through the error window and the log.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "lang/Zdr.h"

namespace tarvo {

class CCODE;

// CODE_ERROR_STRING, the text of the last recorded code error, is declared
// in the language's public header.
// True once a fatal error was shown; nothing more is shown afterwards.
extern bool ABORTERROR;

// A termination request (SIGTERM, SIGINT, SIGHUP, the loss of the display,
// the window's close button seen while game code runs): game code stops at
// its next loop turn or call, as if it met `exit`, and the run loop then
// takes the request (TAKE_TERMINATION_REQUEST) and ends the game as a close
// request: the close event and the game's end run whole, the request no
// longer stopping their code. REQUEST_TERMINATION is safe in a signal
// handler; `signal` names the signal (0: none, as for the lost display).
void REQUEST_TERMINATION(int signal = 0);
bool TERMINATION_REQUESTED();
// True when a request was pending; it is no longer. The signal of the
// request, when one brought it, goes to `signal`.
bool TAKE_TERMINATION_REQUEST(int* signal = nullptr);
// True for the rest of the run once a signal or the lost display asked the
// program to end (not the close button): the waits for the player (message
// boxes, menus, the high-score table, the platform's dialogs,
// keyboard_wait) end at once, as when the window is closed, so that no wait
// holds up the end that follows.
bool ENDING_FROM_OUTSIDE();
// Both back to none (tests).
void CLEAR_TERMINATION_REQUEST();
// Routes SIGTERM, SIGINT and SIGHUP to REQUEST_TERMINATION, in place of
// their default (the end of the process, the game's end skipped) and of the
// handlers SDL installs (a quit event that code in an endless loop never
// reads). Called at the program's start and again once the window is made.
void INSTALL_TERMINATION_SIGNALS();
// Held while the program may wait on a file without end (opening or reading
// a file game code or a switch names: a FIFO without a writer blocks there).
// A termination signal that comes meanwhile ends the program at once, by the
// signal, with one line on standard error: the run loop that would end the
// game its normal way cannot run before the wait ends.
class FILE_WAIT {
public:
    FILE_WAIT();
    ~FILE_WAIT();
    FILE_WAIT(const FILE_WAIT&) = delete;
    FILE_WAIT& operator=(const FILE_WAIT&) = delete;
};
// What the interpreter asks on each loop turn and call: the flag, and now
// and then whether the window was asked to close.
namespace errors_detail {
extern std::atomic<bool> g_terminate;
extern constinit thread_local uint32_t g_turns;
// The window's events looked at, every 2^20 turns.
bool STOP_GAME_CODE_EVENTS();
}  // namespace errors_detail
inline bool STOP_GAME_CODE() {
    if (errors_detail::g_terminate.load(std::memory_order_relaxed)) return true;
    if ((++errors_detail::g_turns & 0xFFFFF) != 0) [[likely]]
        return false;
    return errors_detail::STOP_GAME_CODE_EVENTS();
}

// Records a code error for `code` at the 1-based character `position`
// unless one is already recorded (G_CODE_ERROR_OCCURED). Writes it to the log.
void CODE_REPORT_ERROR(const CCODE* code, int32_t position, const std::string& message);

// Builds the recorded text without touching any state: the line and column
// of `position` in `text`, and the program or expression layout (the whole
// line, or the expression's whole text).
std::string CODE_ERROR_TEXT(const std::string& text, bool program, int32_t position, const std::string& message);

// Shows (when the option is on) and logs an error; a fatal error, or one the
// player aborts, ends the game through NEW_ROOM -400.
void ERROR_SHOW(const std::string& message, bool fatal);

// The same with the place of the error (action, event, object or time line).
void ERROR_SHOW_ACTION(const std::string& message, bool fatal);

// The text ERROR_SHOW_ACTION passes on.
std::string ERROR_ACTION_TEXT(const std::string& message, bool fatal);

// Shows the error window modally; true means abort.
bool SHOWFORM(const std::string& message, bool canIgnore);

// The error window's growing list of messages (its memo), and its Clear.
const std::string& ERROR_MEMO_TEXT();
void ERROR_MEMO_CLEAR();

// Back to the start state (tests).
void RESET_ERROR_STATE();

}  // namespace tarvo
