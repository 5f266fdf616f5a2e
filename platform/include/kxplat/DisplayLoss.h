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

}  // namespace kxplat
