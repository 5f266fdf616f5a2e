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
// gives the noting handler back.
class EndAtOnceOnSignals {
public:
    explicit EndAtOnceOnSignals(int status);
    ~EndAtOnceOnSignals();
    EndAtOnceOnSignals(const EndAtOnceOnSignals&) = delete;
    EndAtOnceOnSignals& operator=(const EndAtOnceOnSignals&) = delete;
};

}  // namespace kxplat
