// Kept apart: Xlib's header and its macros.
#include "gl/DisplayLoss.h"

#include <X11/Xlib.h>

#include <atomic>

namespace tarvo {

namespace {

std::atomic<bool> g_lost {false};
std::atomic<void (*)(const char*)> g_onLost {nullptr};

// Xlib calls it for every call that finds the connection broken, and then
// the connection's exit handler (below); returning from both makes the call
// return as failed.
int onIoError(Display* display) {
    if (!g_lost.exchange(true)) {
        if (auto onLost = g_onLost.load(); onLost != nullptr) onLost(DisplayString(display));
    }
    return 0;
}

// In place of Xlib's exit(1).
void onIoErrorExit(Display*, void*) {}

}  // namespace

void DISPLAY_LOSS_WATCH(void* xDisplay) {
    if (xDisplay == nullptr) return;
    XSetIOErrorHandler(onIoError);
    XSetIOErrorExitHandler(static_cast<Display*>(xDisplay), onIoErrorExit, nullptr);
}

void DISPLAY_LOSS_SET_HANDLER(void (*onLost)(const char*)) { g_onLost.store(onLost); }

bool DISPLAY_LOST() { return g_lost.load(std::memory_order_relaxed); }

}  // namespace tarvo
