/*
 * Records code errors, shows them to the user and carries the request to end the program. Compile
 * and run errors are worded with line and column and kept in CODE_ERROR_STRING; ERROR_SHOW
 * displays a message, logs it and, if it is fatal, starts the shutdown. Termination requests
 * travel separately through atomics, since they may be set in a signal handler, and stay pending
 * until they are taken or cleared.
 */
#include "lang/Errors.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <signal.h>
#include <unistd.h>
#include <kxplat/Dialogs.h>

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "lang/Code.h"
#include "core/ZdrHost.h"

namespace tarvo {

std::string CODE_ERROR_STRING;
bool ABORTERROR = false;

namespace errors_detail {
std::atomic<bool> g_terminate {false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
constinit thread_local uint32_t g_turns = 0;
}  // namespace errors_detail

using errors_detail::g_terminate;

namespace {
// A count rather than a flag, so that overlapping FILE_WAIT objects work: the wait is over when
// the last one is destroyed.
std::atomic<int> g_fileWaits {0};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
std::atomic<bool> g_fromOutside {false};
std::atomic<int> g_signal {0};

// Restricted to what a signal handler may do: lock-free atomics, write, signal and raise.
extern "C" void onTerminationSignal(int sig) {
    // During a file wait the request might not be noticed for long, so the process ends at once
    // through the default action.
    if (g_fileWaits.load(std::memory_order_relaxed) > 0) {
        static const char kLine[] = "ended by a signal while waiting on a file\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        // The signal being handled is blocked while its handler runs, so the raised one takes
        // effect only after this return.
        return;
    }
    REQUEST_TERMINATION(sig);
}
}  // namespace

FILE_WAIT::FILE_WAIT() { g_fileWaits.fetch_add(1, std::memory_order_relaxed); }
FILE_WAIT::~FILE_WAIT() { g_fileWaits.fetch_sub(1, std::memory_order_relaxed); }

void REQUEST_TERMINATION(int signal) {
    g_signal.store(signal, std::memory_order_relaxed);
    g_fromOutside.store(true, std::memory_order_relaxed);
    // Stored last and with release, so whoever takes the request with acquire also sees the signal
    // number written before it.
    g_terminate.store(true, std::memory_order_release);
}
bool TERMINATION_REQUESTED() { return g_terminate.load(std::memory_order_relaxed); }
// The exchange hands one request to one caller. ENDING_FROM_OUTSIDE stays true afterwards, until
// CLEAR_TERMINATION_REQUEST.
bool TAKE_TERMINATION_REQUEST(int* signal) {
    if (!g_terminate.exchange(false, std::memory_order_acquire)) return false;
    if (signal != nullptr) *signal = g_signal.load(std::memory_order_relaxed);
    return true;
}
bool ENDING_FROM_OUTSIDE() { return g_fromOutside.load(std::memory_order_relaxed); }
void CLEAR_TERMINATION_REQUEST() {
    g_terminate.store(false, std::memory_order_relaxed);
    g_fromOutside.store(false, std::memory_order_relaxed);
    g_signal.store(0, std::memory_order_relaxed);
}

void INSTALL_TERMINATION_SIGNALS() {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted carry on after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool errors_detail::STOP_GAME_CODE_EVENTS() {
    // A close request stays queued for the run loop; the code stops as for a
    // termination request, which is not one from outside.
    const auto& quitWaiting = ZDR_HOST().windowQuitWaiting;
    if (quitWaiting && quitWaiting()) g_terminate.store(true, std::memory_order_relaxed);
    return g_terminate.load(std::memory_order_relaxed);
}

namespace {
std::string g_memo;

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// Asks the application to terminate: one quit event when a window runs.
void postQuit() {
    if (const auto& post = ZDR_HOST().windowPostQuit; post) post();
}
}  // namespace

std::string CODE_ERROR_TEXT(const std::string& text, bool program, int32_t position, const std::string& message) {
    const int64_t length = static_cast<int64_t>(text.size());
    int64_t p = position;
    if (p < 1) p = 1;
    if (p > length) p = length;

    // Line and column of p (1-based character positions). A CR LF pair counts
    // once, except when its LF is the character at p itself.
    int64_t line = 1, column = 0;
    for (int64_t i = 1; i <= p; ++i) {
        char c = text[static_cast<size_t>(i - 1)];
        if (isLineBreak(c)) {
            ++line;
            column = 0;
            if (i < p - 1 && c == '\r' && text[static_cast<size_t>(i)] == '\n') ++i;
        } else {
            ++column;
        }
    }

    // The text of the line holding p.
    std::string lineText;
    if (p >= 1) {
        int64_t start = p;
        while (start > 1 && !isLineBreak(text[static_cast<size_t>(start - 2)])) --start;
        int64_t end = start;
        while (end <= length && !isLineBreak(text[static_cast<size_t>(end - 1)])) ++end;
        lineText = text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start));
    }

    if (program) {
        return "Error in code at line " + std::to_string(line) + ":\r   " + lineText + "\r\rat position " +
               std::to_string(column) + ": " + message;
    }
    return "Error in expression:" + text + "\r position " + std::to_string(column) + ": " + message;
}

// Without a code object the text is empty and the message takes the expression form.
void CODE_REPORT_ERROR(const CCODE* code, int32_t position, const std::string& message) {
    // Later errors are usually consequences of the first, whose text stays until the flag is
    // reset.
    if (G_CODE_ERROR_OCCURED) return;
    G_CODE_ERROR_OCCURED = true;
    CODE_ERROR_STRING.clear();
    std::string text = code ? code->GETTEXT() : std::string();
    bool program = code && code->kind == CODE_KIND_PROGRAM;
    CODE_ERROR_STRING = CODE_ERROR_TEXT(text, program, position, message);
    LOG_ERROR(CODE_ERROR_STRING, "Code_Report_Error");
}

const std::string& ERROR_MEMO_TEXT() { return g_memo; }
void ERROR_MEMO_CLEAR() { g_memo.clear(); }

// Returns true when the game should end. The memo keeps earlier messages, so the window shows them
// all again.
bool SHOWFORM(const std::string& message, bool canIgnore) {
    auto& hooks = ZDR_HOST();
    if (hooks.windowIsFullScreen && hooks.windowIsFullScreen() && hooks.windowLeaveFullScreen)
        hooks.windowLeaveFullScreen();

    g_memo += "\n___________________________________________\n";
    // Each CR ends a line; line feeds are dropped.
    for (char c : message) {
        if (c == '\r')
            g_memo += '\n';
        else if (c != '\n')
            g_memo += c;
    }
    g_memo += '\n';

    // The window shows the whole memo; its Clear empties it for good. A
    // window closed by an end from outside (a signal, the lost display) does
    // not abort: the end under way is the close request's, with its events.
    const bool abort = kxplat::ShowErrorWindow("Error Messages", g_memo, canIgnore) != 1;
    return abort && !(canIgnore && ENDING_FROM_OUTSIDE());
}

// Once one error has been fatal, further ones are dropped, without even a log line, until
// RESET_ERROR_STATE.
void ERROR_SHOW(const std::string& message, bool fatal) {
    if (ABORTERROR) return;
    if (OPTION_ABORTERRORS_SET()) fatal = true;
    if (OPTION_DISPLAYERRORS_SET()) {
        if (fatal)
            SHOWFORM(message, false);
        else
            fatal = SHOWFORM(message, true);
    }
    auto& hooks = ZDR_HOST();
    if (hooks.ioClear) hooks.ioClear();
    LOG_ERROR(message, "Error_Show");
    if (fatal) {
        ABORTERROR = true;
        NEW_ROOM = NEW_ROOM_FATAL;
        if (hooks.applicationTerminate)
            hooks.applicationTerminate();
        else
            postQuit();
    }
}

std::string ERROR_ACTION_TEXT(const std::string& message, bool fatal) {
    auto& hooks = ZDR_HOST();
    std::string text = fatal ? "FATAL " : "";
    text += "ERROR in\r\naction number " + std::to_string(static_cast<int64_t>(CURRENT_ACTION_INDEX) + 1) + "\r\n";
    // For this event type CURRENT_OBJECT is looked up as a time line and the event number is its
    // step.
    if (CURRENT_EVENT_TYPE == 100000) {
        std::string name = hooks.timelineName ? hooks.timelineName(CURRENT_OBJECT) : "<undefined>";
        text += "at time step " + std::to_string(CURRENT_EVENT_NUMBER) + "\r\nof time line " + name + ":\r\n\r\n";
    } else {
        std::string event =
            hooks.eventName ? hooks.eventName(CURRENT_EVENT_TYPE, CURRENT_EVENT_NUMBER) : "<Unknown Event>";
        std::string object = hooks.objectName ? hooks.objectName(CURRENT_OBJECT) : "<undefined>";
        text += "of " + event + "\r\nfor object " + object + ":\r\n\r\n";
    }
    return text + message;
}

void ERROR_SHOW_ACTION(const std::string& message, bool fatal) { ERROR_SHOW(ERROR_ACTION_TEXT(message, fatal), fatal); }

void RESET_ERROR_STATE() {
    CODE_ERROR_STRING.clear();
    ABORTERROR = false;
    G_CODE_ERROR_OCCURED = false;
    g_memo.clear();
}

}  // namespace tarvo
