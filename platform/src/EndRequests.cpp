#include "kxplat/EndRequests.h"

#include <signal.h>
#include <unistd.h>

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

std::atomic<int> g_atOnceStatus{1};
struct sigaction g_before[3];

void endAtOnce(int) { _exit(g_atOnceStatus.load(std::memory_order_relaxed)); }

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

EndAtOnceOnSignals::EndAtOnceOnSignals(int status) {
    g_atOnceStatus.store(status, std::memory_order_relaxed);
    std::fflush(nullptr);
    struct sigaction action {};
    action.sa_handler = &endAtOnce;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kEndSignals[i], &action, &g_before[i]);
}

EndAtOnceOnSignals::~EndAtOnceOnSignals() {
    for (int i = 0; i < 3; ++i) sigaction(kEndSignals[i], &g_before[i], nullptr);
}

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
