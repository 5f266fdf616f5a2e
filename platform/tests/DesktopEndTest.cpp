#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "kxplat/EndRequests.h"
#include "kxtest/Sanitizers.h"
#include "kxplat/FolderLock.h"
#include "kxtest/Files.h"

namespace {

// Each end signal is noted, and the process goes on: the first one is kept
// until forgotten.
TEST(EndRequests, EndSignalsAreNotedNotActedOn) {
    struct sigaction before[3];
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int i = 0; i < 3; ++i) sigaction(signals[i], nullptr, &before[i]);
    kxplat::CatchEndSignals();
    kxplat::CatchEndSignals();  // a second call changes nothing
    for (const int signal : signals) {
        kxplat::ForgetEndSignal();
        ASSERT_EQ(kxplat::EndSignalCaught(), 0);
        ASSERT_EQ(raise(signal), 0);
        EXPECT_EQ(kxplat::EndSignalCaught(), signal);
        ASSERT_EQ(raise(signal == SIGTERM ? SIGHUP : SIGTERM), 0);
        EXPECT_EQ(kxplat::EndSignalCaught(), signal) << "the first one is kept";
    }
    kxplat::ForgetEndSignal();
    EXPECT_STREQ(kxplat::EndSignalName(SIGHUP), "SIGHUP");
    EXPECT_STREQ(kxplat::EndSignalName(SIGUSR1), ("signal " + std::to_string(SIGUSR1)).c_str());
    for (int i = 0; i < 3; ++i) sigaction(signals[i], &before[i], nullptr);
}

// While a box waits after the work is done, an end signal ends the process
// at once with the status given (not by the signal); before and after, it
// is only noted.
TEST(EndRequests, AnEndSignalWhileABoxWaitsEndsTheProcessWithItsStatus) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(kxplat::EndSignalName(signal));
        EXPECT_EXIT(
            {
                kxplat::CatchEndSignals();
                { kxplat::EndAtOnceOnSignals box(1); }
                raise(signal);
                if (kxplat::EndSignalCaught() != signal) _exit(3);
                kxplat::ForgetEndSignal();
                kxplat::EndAtOnceOnSignals box(1);
                raise(signal);
                _exit(4);
            },
            testing::ExitedWithCode(1), "");
    }
}

// True once `pid` (not this process's child) is gone or a zombie, within
// `seconds`.
bool endsWithin(pid_t pid, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        const size_t state = line.rfind(')');
        if (state != std::string::npos && line.compare(state + 1, 2, " Z") == 0) return true;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A process forked while the box waits (SDL shows its box from one, and
// waits for it) ends with the program when a signal ends it there; one
// forked before or after the box plays on. (The box stayed on the screen
// after both copies had ended.)
TEST(EndRequests, TheBoxsProcessEndsWithTheProgram) {
    for (const bool inTheBox : {true, false}) {
        SCOPED_TRACE(inTheBox ? "forked while the box waits" : "forked after the box");
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t program = ::fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            ::close(fds[0]);
            kxplat::CatchEndSignals();
            { kxplat::EndAtOnceOnSignals earlier(1); }
            std::optional<kxplat::EndAtOnceOnSignals> box;
            if (inTheBox) box.emplace(1);
            const pid_t shown = ::fork();
            if (shown == 0) {
                for (;;) ::pause();
            }
            if (::write(fds[1], &shown, sizeof shown) != sizeof shown) ::_exit(3);
            ::waitpid(shown, nullptr, 0);
            ::_exit(4);
        }
        ::close(fds[1]);
        pid_t shown = 0;
        ASSERT_EQ(::read(fds[0], &shown, sizeof shown), static_cast<ssize_t>(sizeof shown));
        ::close(fds[0]);
        ASSERT_EQ(::kill(program, SIGTERM), 0);
        int status = 0;
        if (inTheBox) {
            ASSERT_EQ(::waitpid(program, &status, 0), program);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
            EXPECT_TRUE(endsWithin(shown, 5)) << "the box's process is still there";
        } else {
            // Only noted: the program still waits for its child, which lives.
            EXPECT_FALSE(endsWithin(shown, 0.3));
        }
        ::kill(shown, SIGKILL);
        ::kill(program, SIGKILL);
        ::waitpid(program, &status, 0);
    }
}

// Ends by a signal not caught write the last words first, then end as the
// signal ended them before (by it, or through the sanitizer's report: never
// as a success).
TEST(LastWords, AFatalSignalWritesThemAndTheEndIsAsBefore) {
    const struct {
        const char* what;
        int signal;
        void (*end)();
    } ends[] = {
        {"SIGQUIT", SIGQUIT, [] { raise(SIGQUIT); }},
        {"abort", SIGABRT, [] { std::abort(); }},
        {"SIGSEGV sent", SIGSEGV, [] { raise(SIGSEGV); }},
        {"SIGBUS sent", SIGBUS, [] { raise(SIGBUS); }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.what);
        if (kxtest::kSanitizerTakesFaultSignals && (e.signal == SIGSEGV || e.signal == SIGBUS)) continue;
        EXPECT_EXIT(
            {
                kxplat::SetLastWords([](const char* line) {
                    const char said[] = "last words\n";
                    if (::write(STDERR_FILENO, said, sizeof said - 1) < 0 || line != nullptr) ::_exit(5);
                });
                e.end();
                ::_exit(0);
            },
            [](int status) { return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 1); },
            "^last words\n");
    }
}

// A folder is held by one lock at a time (another descriptor, as another
// process has, is refused), the folder made when missing; only a regular
// file is taken, a link there is not followed, and a released hold can be
// taken again.
TEST(FolderLock, HoldsAFolderForOneHolderAtATime) {
    using State = kxplat::FolderLock::State;
    const std::string root = std::getenv("TMPDIR");
    const std::string folder = root + "/game/folder";
    kxplat::FolderLock first, second;
    EXPECT_EQ(first.take(folder, "held.lock"), State::Held);
    EXPECT_TRUE(first.held());
    EXPECT_EQ(second.take(folder, "held.lock"), State::HeldByAnother);
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_EQ(second.take(folder, "held.lock"), State::Held);

    const std::string target = root + "/elsewhere";
    kxtest::WriteWholeFile(target, "kept");
    ASSERT_EQ(::symlink(target.c_str(), (folder + "/link.lock").c_str()), 0);
    ASSERT_EQ(::mkfifo((folder + "/fifo.lock").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((folder + "/dir.lock").c_str(), 0700), 0);
    const struct {
        const char* name;
        const char* why;
    } refused[] = {{"link.lock", "cannot be opened"}, {"fifo.lock", "is not a regular file"},
                   {"dir.lock", "cannot be opened"}};
    for (const auto& r : refused) {
        std::string error;
        kxplat::FolderLock lock;
        EXPECT_EQ(lock.take(folder, r.name, &error), State::Unavailable) << r.name;
        EXPECT_NE(error.find(r.why), std::string::npos) << error;
    }
    EXPECT_EQ(kxtest::ReadWholeFile(target), "kept");
}

}  // namespace
