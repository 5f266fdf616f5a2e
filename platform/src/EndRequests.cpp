#include "kxplat/EndRequests.h"

#include <signal.h>

#include <atomic>
#include <cstdio>

namespace kxplat {
namespace {

// Written by the handler, read by the program's own threads: a lock-free
// atomic is safe in both.
std::atomic<int> g_caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free note");

void noteSignal(int signal) {
    int none = 0;
    g_caught.compare_exchange_strong(none, signal);
}

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

void CatchEndSignals() {
    struct sigaction action {};
    action.sa_handler = &noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kEndSignals) sigaction(signal, &action, nullptr);
}

int EndSignalCaught() { return g_caught.load(std::memory_order_acquire); }

void ForgetEndSignal() { g_caught.store(0, std::memory_order_release); }

const char* EndSignalName(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: break;
    }
    static thread_local char other[24];
    std::snprintf(other, sizeof other, "signal %d", signal);
    return other;
}

}  // namespace kxplat
