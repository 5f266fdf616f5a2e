#include "kxplat/DisplayLoss.h"

#include <atomic>
#include <cstdio>

#include <X11/Xlib.h>
// The connection's own lock (LockDisplay); its min and max macros go.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace kxplat {
namespace {

std::atomic<bool> g_lost{false};
std::atomic<void (*)(const char*)> g_onLost{nullptr};

// Returning from here (instead of exiting) leaves the connection marked
// broken: Xlib's later calls on it answer at once without a request. Xlib
// (1.8) comes here holding the connection's user lock (XLockDisplay's) and
// with its own lock let go, and returns to the call that met the break as it
// is: that call's own unlock would then let go of a lock it does not hold,
// and every other thread's next call on the connection would wait for the
// user lock for ever (the main loop's event pump did, while the render thread
// had met the break). Both are put back as the call expects them.
void keepRunning(Display* display, void*) {
    XUnlockDisplay(display);
    LockDisplay(display);
}

int noteBrokenConnection(Display* display) {
    if (!g_lost.exchange(true, std::memory_order_acq_rel)) {
        const char* name = display != nullptr ? DisplayString(display) : nullptr;
        if (auto onLost = g_onLost.load(std::memory_order_acquire); onLost != nullptr) {
            onLost(name != nullptr ? name : "");
        } else {
            std::fprintf(stderr, "The connection to the display %s was lost; the program ends\n",
                         name != nullptr && *name != '\0' ? name : "(unnamed)");
            std::fflush(stderr);
        }
    }
    // Xlib takes the connection's exit step before it calls this handler: a
    // connection that was not watched still ends the process after it.
    return 0;
}

// The handler of errors of requests that was there before ours.
XErrorHandler g_previousErrorHandler = nullptr;

// Once the connection is gone, the errors that the libraries over it make up
// for their own requests (the GL driver's "GLXBadDrawable" for a swap) are
// dropped: Xlib's own handler would print them and exit on that thread, as
// it does for a broken connection. Before, they go where they went.
int onRequestError(Display* display, XErrorEvent* error) {
    if (g_lost.load(std::memory_order_acquire)) return 0;
    return g_previousErrorHandler != nullptr ? g_previousErrorHandler(display, error) : 0;
}

}  // namespace

void WatchDisplayConnection(void* xDisplay) {
    XSetIOErrorHandler(&noteBrokenConnection);
    const XErrorHandler previous = XSetErrorHandler(&onRequestError);
    if (previous != &onRequestError) g_previousErrorHandler = previous;
    if (xDisplay != nullptr) XSetIOErrorExitHandler(static_cast<Display*>(xDisplay), &keepRunning, nullptr);
}

void SetDisplayLossHandler(void (*onLost)(const char* displayName)) {
    g_onLost.store(onLost, std::memory_order_release);
}

bool DisplayLost() { return g_lost.load(std::memory_order_acquire); }

}  // namespace kxplat
