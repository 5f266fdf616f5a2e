#pragma once
// The desktop's requests that a program end: SIGTERM (a logout, a kill),
// SIGINT (Ctrl-C in a terminal) and SIGHUP (the terminal closed), and, for
// a program on an X display, the display's end (kxplat/DisplayLoss.h).
// Left to their default actions the signals end the process at once, in the
// middle of whatever it writes; caught, each is only noted, and the program
// ends through its own shut-down when it sees the note.
namespace kxplat {

// From this call on SIGTERM, SIGINT and SIGHUP are noted instead of ending
// the process (interrupted system calls are restarted). Calling it again
// changes nothing.
void CatchEndSignals();

// The first end signal caught since the start (or since the last
// ForgetEndSignal); 0 when none was.
int EndSignalCaught();

// Forgets the signal caught (tests that raise one and go on).
void ForgetEndSignal();

// The signal's name: "SIGTERM", "SIGINT", "SIGHUP", else "signal N".
const char* EndSignalName(int signal);

// While it lives, an end signal ends the process at once with `status`
// (its streams were flushed at the start): for a message box shown once the
// program's work is done, whose wait the noting handler leaves running (the
// wait is restarted, so the signal would wait on the user's click). Its end
// gives the noting handler back. A process forked while it lives (the one
// SDL shows its box from, and waits for) ends with this process, by SIGKILL,
// however this one ends: the box is not left on the screen.
class EndAtOnceOnSignals {
public:
    explicit EndAtOnceOnSignals(int status);
    ~EndAtOnceOnSignals();
    EndAtOnceOnSignals(const EndAtOnceOnSignals&) = delete;
    EndAtOnceOnSignals& operator=(const EndAtOnceOnSignals&) = delete;
};

// A write to a pipe whose reader has gone (a program reading the output
// that ended, `| head -c1`) and a write past the file size limit (`ulimit -f`)
// fail as any write does, with EPIPE and EFBIG ("File too large"), instead of
// ending the process by SIGPIPE and SIGXFSZ: each is answered by a handler
// that does nothing (not ignored, so that programs this one starts get the
// default actions back).
void KeepFailedWritesFromEndingTheRun();

// The last words of a process that ends by a fault or by a signal it does
// not catch (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP,
// SIGSYS), or by a broken display connection it does not watch: `write` is
// called once before the end, with a line to add (or null), and must be
// async-signal-safe (a program writes what its log buffered). The handlers
// are installed at the first call, over the ones there, which take the
// signal after ours (a sanitizer's report, or the default action: the
// status is the signal's as before). Null takes the writer away.
using LastWordsWriter = void (*)(const char* finalLine);
void SetLastWords(LastWordsWriter write);
// Runs the writer (none: nothing), at most once in the process's life.
void WriteLastWords(const char* finalLine);
// Called on a fault (SIGSEGV, SIGBUS) before the last words, from the
// handler: it may end the process itself (a fault in a display driver once
// its display has gone, kxplat/DisplayLoss.h). Null: none. Setting one
// installs the handlers as SetLastWords does.
void SetFaultHook(void (*hook)());

}  // namespace kxplat
