#pragma once
// The end of the X display a program runs on (the user logs out, a remote
// display drops, the X server stops). Xlib's own answer to a connection that
// breaks is to print "X connection to :N broken" and call exit() on whichever
// thread met it, while the program's other threads go on: the exit handlers
// then ran beside a live render thread and main loop, which hung or crashed
// the process. Watched, the loss is only noted (once, with a line on
// standard error), every later call on that connection fails at once, and
// the program ends through its own shut-down when it sees DisplayLost().
// Errors of requests that come after the loss (the libraries over the
// connection make some up themselves, and Xlib's handler exits on them too)
// are dropped; before it they go to the handler that was there.
namespace kxplat {

// Watches `xDisplay` (an Xlib `Display*`, or null), and takes over Xlib's
// handlers of broken connections and of request errors for the whole
// process, the latter in front of the one there (calling it again,
// for another connection, keeps that handler). A connection that was not
// watched and breaks is still noted, but Xlib then ends the process as it
// always does: watch every connection that the program's own threads use
// while it runs, and close no unwatched one once DisplayLost() (closing
// talks to the server, and so meets the break).
void WatchDisplayConnection(void* xDisplay);

// What the loss does besides being noted: called once, on the thread whose
// call met it, with the display's name (Xlib's), in place of the line on
// standard error. It must be cheap and must not wait (a program asks for its
// end there). Null puts the line back.
void SetDisplayLossHandler(void (*onLost)(const char* displayName));

// True once a watched connection has broken.
bool DisplayLost();

// While one lives (a window and its GL context being made: the steps before
// the window's connection can be watched, and the GL driver's, which crashes
// on a connection that broke under it), the display's end ends the process
// at once as the program's own end would after it: the loss said as above,
// `logLine` (or nothing, null) added to the program's last words
// (kxplat::SetLastWords), status 0. The end comes from Xlib's handler of a
// broken connection, on any connection (the handlers are installed at the
// start, before SDL opens its own), from a fault (SIGSEGV, SIGBUS) once the
// display has gone, the connection given to watch() has hung up or the local
// X server at DISPLAY takes no more connections, and from endIfLost(). The end (by `_exit`) waits for no other thread.
//
// `atTheBreak` false leaves the break to the watch and ends only on a fault
// or endIfLost(): for a step while the program runs (a video mode changed
// for a room), whose end after the break goes on as usual.
class DisplayMaking {
public:
    explicit DisplayMaking(const char* logLine, bool atTheBreak = true);
    ~DisplayMaking();
    DisplayMaking(const DisplayMaking&) = delete;
    DisplayMaking& operator=(const DisplayMaking&) = delete;
    // WatchDisplayConnection, and the connection the fault check looks at.
    void watch(void* xDisplay);
    // Ends as above when the display has gone: for a step that failed,
    // perhaps for that reason.
    void endIfLost() const;
    // Before the step `name` ("window", "context", "video mode"): with
    // KX_TEST_DISPLAY_END_BEFORE=name in the environment (a test switch)
    // "Waiting before the NAME for the display to end" on standard error,
    // and a wait of at most 10 s until the X server at DISPLAY no longer
    // takes connections, so that a test ends the display at that moment.
    static void waitForTest(const char* name);

private:
    bool m_atTheBreak;
};

}  // namespace kxplat
