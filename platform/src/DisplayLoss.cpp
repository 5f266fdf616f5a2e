#include "kxplat/DisplayLoss.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <ctime>

#include <X11/Xlib.h>
// The connection's own lock (LockDisplay); its min and max macros go.
#include <X11/Xlibint.h>
#undef min
#undef max

#include "kxplat/EndRequests.h"

namespace kxplat {
namespace {

std::atomic<bool> g_lost{false};
std::atomic<void (*)(const char*)> g_onLost{nullptr};

// The connections watched: a break on another one is followed by Xlib's
// exit.
constexpr int kWatchedSlots = 8;
std::atomic<Display*> g_watched[kWatchedSlots];

bool isWatched(Display* display) {
    for (auto& slot : g_watched)
        if (display != nullptr && slot.load(std::memory_order_acquire) == display) return true;
    return false;
}

// A window being made (DisplayMaking): the line its end adds to the log, the
// connection's descriptor, the display's name.
std::atomic<int> g_making{0};
std::atomic<int> g_makingAtTheBreak{0};
std::atomic<const char*> g_makingLine{nullptr};
std::atomic<int> g_makingFd{-1};
char g_makingName[128];
std::atomic<bool> g_makingServerWasThere{false};

void writeText(int fd, const char* text) {
    for (size_t left = std::strlen(text); left > 0;) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// The end of a program whose display went while its window was made. From a
// signal handler too: only calls that are safe there (`flush` from Xlib's
// handler alone, which runs as an ordinary call).
[[noreturn]] void endWhileMaking(bool flush) {
    if (!g_lost.exchange(true, std::memory_order_acq_rel)) {
        // A fault saw the break before Xlib did: the line Xlib's handler says.
        writeText(STDERR_FILENO, "The connection to the display ");
        writeText(STDERR_FILENO, g_makingName[0] != '\0' ? g_makingName : "(unnamed)");
        writeText(STDERR_FILENO, " was lost; the program ends\n");
    }
    WriteLastWords(g_makingLine.load(std::memory_order_acquire));
    if (flush) std::fflush(nullptr);
    ::_exit(0);
}

// Whether the local X server named `display` (":N", ":N.S", "unix:N") takes
// connections: 1 it does, 0 it does not (it has gone), -1 unknown (another
// host's display, or no name). Only calls that are safe in a signal handler.
int localDisplayTakesConnections(const char* display) {
    if (display == nullptr) return -1;
    const char* number = nullptr;
    if (display[0] == ':')
        number = display + 1;
    else if (std::strncmp(display, "unix:", 5) == 0)
        number = display + 5;
    if (number == nullptr || *number < '0' || *number > '9') return -1;
    char path[32] = "/tmp/.X11-unix/X";
    size_t at = std::strlen(path);
    for (; *number >= '0' && *number <= '9' && at + 1 < sizeof path; ++number) path[at++] = *number;
    path[at] = '\0';
    // The server's socket in the abstract namespace, then in the file system.
    for (const bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path, at);
        const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + (abstract ? 1 : 0));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        const bool taken = ::connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0;
        ::close(fd);
        if (taken) return 1;
    }
    return 0;
}

// True when the connection being made on has hung up (the server is gone):
// a poll and a peek, safe in a signal handler.
bool makingConnectionHungUp() {
    const int fd = g_makingFd.load(std::memory_order_acquire);
    if (fd < 0) return false;
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0) return false;
    if ((ready.revents & (POLLHUP | POLLERR)) != 0) return true;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// The display has gone: the loss noted, the window's connection hung up, or
// (before that connection is known, SDL's window being made) the display's
// server, which took them when the making began, takes no more (a display
// that was never there is no display that ended).
bool displayGoneWhileMaking() {
    return g_lost.load(std::memory_order_acquire) || makingConnectionHungUp() ||
           (g_makingServerWasThere.load(std::memory_order_acquire) && localDisplayTakesConnections(g_makingName) == 0);
}

// A fault while the window is made, after the display has gone: the GL
// driver's on the connection that broke, ended as the loss ends.
void onFaultWhileMaking() {
    if (g_making.load(std::memory_order_acquire) == 0) return;
    if (displayGoneWhileMaking()) endWhileMaking(false);
}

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
    if (g_makingAtTheBreak.load(std::memory_order_acquire) > 0) endWhileMaking(true);
    // Xlib ends the process after an unwatched connection's break: the
    // program's last words first.
    if (!isWatched(display)) WriteLastWords(nullptr);
    // Xlib takes the connection's exit step before it calls this handler: a
    // connection that was not watched still ends the process after it.
    return 0;
}

// The handler of errors of requests that was there before ours, and the
// one there before ours came first (SDL puts its own in front of ours and
// calls ours from it: called back so, ours calls that first one).
XErrorHandler g_previousErrorHandler = nullptr;
XErrorHandler g_firstErrorHandler = nullptr;
std::atomic<bool> g_errorHandlerSet{false};
thread_local bool t_inErrorHandler = false;

// Once the connection is gone, the errors that the libraries over it make up
// for their own requests (the GL driver's "GLXBadDrawable" for a swap) are
// dropped: Xlib's own handler would print them and exit on that thread, as
// it does for a broken connection. Before, they go where they went.
int onRequestError(Display* display, XErrorEvent* error) {
    if (g_lost.load(std::memory_order_acquire)) return 0;
    if (t_inErrorHandler) return g_firstErrorHandler != nullptr ? g_firstErrorHandler(display, error) : 0;
    t_inErrorHandler = true;
    const int answer = g_previousErrorHandler != nullptr ? g_previousErrorHandler(display, error) : 0;
    t_inErrorHandler = false;
    return answer;
}



}  // namespace

void WatchDisplayConnection(void* xDisplay) {
    XSetIOErrorHandler(&noteBrokenConnection);
    const XErrorHandler previous = XSetErrorHandler(&onRequestError);
    if (previous != &onRequestError) {
        g_previousErrorHandler = previous;
        if (!g_errorHandlerSet.exchange(true)) g_firstErrorHandler = previous;
    }
    if (xDisplay == nullptr) return;
    auto* display = static_cast<Display*>(xDisplay);
    XSetIOErrorExitHandler(display, &keepRunning, nullptr);
    if (isWatched(display)) return;
    for (auto& slot : g_watched) {
        Display* empty = nullptr;
        if (slot.compare_exchange_strong(empty, display)) break;
    }
}

DisplayMaking::DisplayMaking(const char* logLine, bool atTheBreak) : m_atTheBreak(atTheBreak) {
    g_makingLine.store(logLine, std::memory_order_release);
    const char* name = std::getenv("DISPLAY");
    std::snprintf(g_makingName, sizeof g_makingName, "%s", name != nullptr ? name : "");
    g_makingServerWasThere.store(localDisplayTakesConnections(g_makingName) == 1, std::memory_order_release);
    // Before SDL opens its connections, so that a break on them is ours.
    WatchDisplayConnection(nullptr);
    SetFaultHook(&onFaultWhileMaking);
    g_making.fetch_add(1, std::memory_order_acq_rel);
    if (atTheBreak) g_makingAtTheBreak.fetch_add(1, std::memory_order_acq_rel);
}

DisplayMaking::~DisplayMaking() {
    if (m_atTheBreak) g_makingAtTheBreak.fetch_sub(1, std::memory_order_acq_rel);
    if (g_making.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        SetFaultHook(nullptr);
        g_makingFd.store(-1, std::memory_order_release);
    }
}

void DisplayMaking::watch(void* xDisplay) {
    if (xDisplay == nullptr) return;
    WatchDisplayConnection(xDisplay);
    auto* display = static_cast<Display*>(xDisplay);
    g_makingFd.store(ConnectionNumber(display), std::memory_order_release);
    if (const char* name = DisplayString(display); name != nullptr && *name != '\0')
        std::snprintf(g_makingName, sizeof g_makingName, "%s", name);
}

void DisplayMaking::endIfLost() const {
    if (displayGoneWhileMaking()) endWhileMaking(true);
}

void DisplayMaking::waitForTest(const char* name) {
    const char* wanted = std::getenv("KX_TEST_DISPLAY_END_BEFORE");
    if (wanted == nullptr || std::strcmp(wanted, name) != 0) return;
    std::fprintf(stderr, "Waiting before the %s for the display to end\n", name);
    std::fflush(stderr);
    const char* display = std::getenv("DISPLAY");
    for (int i = 0; i < 1000 && localDisplayTakesConnections(display) == 1; ++i) {
        const timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

void SetDisplayLossHandler(void (*onLost)(const char* displayName)) {
    g_onLost.store(onLost, std::memory_order_release);
}

bool DisplayLost() { return g_lost.load(std::memory_order_acquire); }

}  // namespace kxplat
