#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kxplat/EndRequests.h"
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
