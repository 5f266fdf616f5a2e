// The launcher program itself on a virtual display, driven from outside as
// a player would: Start pressed from the keyboard with the chosen program
// missing from the bundle. The alert is looked for on the display (its
// window and role), closed the way a window manager closes it, and only
// then may the launcher end, with status 2 and the reason on standard error.
#include "FakeBundle.h"
#include "kxtest/ShownWindow.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <string>
#include <thread>
#include "kxtest/TimeLimits.h"

namespace kxlauncher {
namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

// A started launcher: its standard error into a file; killed if the test
// leaves it running.
struct LauncherProcess {
    pid_t pid = -1;
    int status = -1;  // the exit status once it ended normally
    bool ended = false;

    LauncherProcess(const std::string& program, const std::string& errorFile) {
        pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 2);
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~LauncherProcess() {
        if (pid > 0 && !ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Whether it has ended (by now, or within `wait`).
    bool Ended(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
        const auto until = Clock::now() + wait;
        while (!ended) {
            int raw = 0;
            if (::waitpid(pid, &raw, WNOHANG) == pid) {
                ended = true;
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            } else if (Clock::now() >= until) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return ended;
    }
};

std::string TextProperty(Display* display, Window window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 256, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr) XFree(data);
    return text;
}

// Waits for such a window while the launcher runs; None once it ended or
// after a minute (a loaded machine).
Window WaitForShownWindow(Display* display, LauncherProcess& launcher, const std::function<bool(Window)>& match) {
    const auto until = Clock::now() + kxtest::ScaledSeconds(std::chrono::seconds(60));
    while (Clock::now() < until && !launcher.Ended()) {
        if (Window w = kxtest::FindShownWindow(display, match); w != None) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return None;
}

// Alt held with the key, to the window given the keyboard focus.
void PressWithAlt(Display* display, Window window, KeySym key) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L), code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, alt, True, 0);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XTestFakeKeyEvent(display, alt, False, 0);
    XSync(display, False);
}

// What a window manager sends when the window's close button is used.
void AskToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

// A window that went away between the listing and the question about it
// is no failure of the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

TEST(LauncherAlert, StartWithTheProgramMissingShowsTheAlertThenEndsWithStatusTwo) {
    XSetErrorHandler(IgnoreXError);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs a display";
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor)) << "the display has no key injection";

    FakeBundle bundle("alert-bundle");
    bundle.addProgram("Tarvo70_Original");  // the updated game, the first start's choice, is missing
    const std::string program = bundle.macos() + "/launcher";
    writeFile(program, readFile(KX_LAUNCHER_BINARY));
    ::chmod(program.c_str(), 0755);
    const std::string errors = scratchFolder() + "/alert-launcher.err";
    LauncherProcess launcher(program, errors);
    ASSERT_GT(launcher.pid, 0);

    const Window main = WaitForShownWindow(
        display, launcher, [&](Window w) { return TextProperty(display, w, "WM_NAME") == "Velmora Dunmere"; });
    ASSERT_NE(main, None) << "the launcher window did not appear; standard error: " << readFile(errors);
    PressWithAlt(display, main, XK_s);  // Start

    const Window alert = WaitForShownWindow(display, launcher, [&](Window w) {
        Window owner = None;
        return TextProperty(display, w, "WM_WINDOW_ROLE") == "launchFailure" &&
               XGetTransientForHint(display, w, &owner) != 0 && owner == main;
    });
    ASSERT_NE(alert, None) << "no alert over the launcher window; the launcher "
                           << (launcher.Ended() ? "ended with status " + std::to_string(launcher.status)
                                                : std::string("still runs"));
    // It waits for the player before it ends.
    EXPECT_FALSE(launcher.Ended(std::chrono::milliseconds(300))) << "the launcher ended with the alert on screen";

    AskToClose(display, alert);
    ASSERT_TRUE(launcher.Ended(kxtest::ScaledSeconds(std::chrono::seconds(60))))
        << "the launcher did not end once the alert was closed";
    EXPECT_EQ(launcher.status, 2);
    EXPECT_NE(readFile(errors).find("launcher: the program " + bundle.macos() + "/VelmoraDunmere is missing"),
              std::string::npos)
        << readFile(errors);
    EXPECT_FALSE(bundle.ran("Tarvo70_Original"));
    XCloseDisplay(display);
}

}  // namespace
}  // namespace kxlauncher
