#include "kxplat/EndRequests.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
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

// While a box waits: the process that shows it (SDL forks one for its box
// and waits for it) ends with this one, however this one ends.
std::atomic<pid_t> g_boxParent{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read in a child just forked");

void endWithTheBoxWaiter() {
    const pid_t parent = g_boxParent.load(std::memory_order_acquire);
    if (parent == 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that ended before the line above is no longer the parent.
    if (getppid() != parent) _exit(1);
}

void onFailedWrite(int) {}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};
constexpr int kFatalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
struct sigaction g_fatalBefore[kFatalCount];
std::atomic<bool> g_fatalInstalled{false};
std::atomic<LastWordsWriter> g_lastWords{nullptr};
std::atomic<bool> g_lastWordsWritten{false};
std::atomic<void (*)()> g_faultHook{nullptr};

void onFatalSignal(int signal, siginfo_t* info, void*) {
    if (signal == SIGSEGV || signal == SIGBUS) {
        if (auto hook = g_faultHook.load(std::memory_order_acquire); hook != nullptr) hook();
    }
    WriteLastWords(nullptr);
    // The action that was there takes the signal: a fault comes again as the
    // instruction runs again, a signal that was sent is sent again (blocked
    // here, it arrives as the handler returns).
    for (int i = 0; i < kFatalCount; ++i)
        if (kFatalSignals[i] == signal) sigaction(signal, &g_fatalBefore[i], nullptr);
    const bool sent = info == nullptr || info->si_code <= 0;
    const bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
    if (sent || !fault) raise(signal);
}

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
    static const bool forks = pthread_atfork(nullptr, nullptr, &endWithTheBoxWaiter) == 0;
    if (forks) g_boxParent.store(getpid(), std::memory_order_release);
}

EndAtOnceOnSignals::~EndAtOnceOnSignals() {
    g_boxParent.store(0, std::memory_order_release);
    for (int i = 0; i < 3; ++i) sigaction(kEndSignals[i], &g_before[i], nullptr);
}

void KeepFailedWritesFromEndingTheRun() {
    struct sigaction action {};
    action.sa_handler = &onFailedWrite;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
    sigaction(SIGXFSZ, &action, nullptr);
}

namespace {
void installFatalHandlers() {
    if (g_fatalInstalled.exchange(true)) return;
    struct sigaction action {};
    action.sa_sigaction = &onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    for (int i = 0; i < kFatalCount; ++i) {
        struct sigaction before {};
        sigaction(kFatalSignals[i], nullptr, &before);
        // An ignored signal ends nothing and stays ignored.
        if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) continue;
        g_fatalBefore[i] = before;
        sigaction(kFatalSignals[i], &action, nullptr);
    }
}
}  // namespace

void SetLastWords(LastWordsWriter write) {
    g_lastWords.store(write, std::memory_order_release);
    if (write != nullptr) installFatalHandlers();
}

void WriteLastWords(const char* finalLine) {
    const LastWordsWriter write = g_lastWords.load(std::memory_order_acquire);
    if (write == nullptr || g_lastWordsWritten.exchange(true, std::memory_order_acq_rel)) return;
    write(finalLine);
}

void SetFaultHook(void (*hook)()) {
    g_faultHook.store(hook, std::memory_order_release);
    if (hook != nullptr) installFatalHandlers();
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
