#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "Kavex/Core/PPlatform.h"

TEST(Platform, SleepAndClock) {
  int64_t t0 = PTimer::GetMicroseconds();
  EXPECT_EQ(PThread::Sleep(0), 0);
  EXPECT_EQ(PThread::Sleep(20), 0);
  EXPECT_GE(PTimer::GetMicroseconds() - t0, 19000);
  // Full 64-bit precision: well past 2^32 microseconds since the epoch.
  EXPECT_GT(PTimer::GetMicroseconds(), int64_t(1) << 40);
  EXPECT_EQ(PTimer::GetTicksPerSecond(), 1000000);
  PTimer::StartClock();
  double s = PTimer::GetSecondsSinceStart();
  EXPECT_GE(s, 0.0);
  EXPECT_LT(s, 1.0);
}

namespace {
void* Echo(void* arg) { return arg; }
// Unused in the sanitizer builds, where the test that needs it is skipped.
[[maybe_unused]] void* WaitForGood(void*) {
  for (;;) pause();
}
}  // namespace

TEST(Platform, ThreadsRunAndJoinWithAnyPriority) {
  for (uint32_t priority : {0u, 1u, 2u, 7u}) {
    PThreadCreateInfo info(Echo);
    EXPECT_EQ(info.m_stackSize, 0x10000u);
    EXPECT_STREQ(info.m_name, "KavexEngineThread");
    EXPECT_EQ(info.m_priority, 1u);
    info.m_priority = priority;
    int value = 42;
    info.m_argument = &value;
    PThread t;
    ASSERT_EQ(t.create(info), 0);
    EXPECT_TRUE(t.isStarted());
    void* out = nullptr;
    EXPECT_EQ(t.join(&out), 0);
    EXPECT_EQ(out, &value);
    EXPECT_EQ(t.close(), 0);
    EXPECT_FALSE(t.isStarted());
  }
  EXPECT_NE(PThread::GetCurrentThreadID(), 0u);
}

// A thread the system refuses to create (here: its stack cannot be mapped,
// the address space is used up) answers 9, and its handle counts as started.
TEST(Platform, AThreadTheSystemRefusesAnswersUnknownError) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's own reservations do not fit under an address-space limit";
#else
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(channel[0]);
    long sizeKb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) sizeKb = std::atol(line.c_str() + 7);
    // Room for a few threads' stacks: threads that wait for good are made
    // until one finds none (the first may reuse stacks the library keeps).
    const rlimit limit{rlim_t(sizeKb + 32768) * 1024, rlim_t(sizeKb + 32768) * 1024};
    if (sizeKb == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    PThreadCreateInfo info(WaitForGood);
    info.m_name = "StacklessThread";
    PResult result = PE_NOERROR;
    bool started = false;
    static PThread threads[256];
    for (PThread& t : threads)
      if ((result = t.create(info)) != PE_NOERROR) {
        started = t.isStarted();
        break;
      }
    char text[512];
    const int n = snprintf(text, sizeof text, "%d|%d", static_cast<int>(result), started ? 1 : 0);
    if (write(channel[1], text, static_cast<size_t>(n)) != n) _exit(4);
    _exit(0);
  }
  close(channel[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(said, "9|1");
#endif
}

TEST(Platform, SemaphoreCounts) {
  PSemaphore full;
  full.initialize(4, 4);
  for (int i = 0; i < 4; ++i) full.wait();  // four waits pass
  PSemaphore empty;
  empty.initialize(0, 4);
  std::atomic<bool> passed{false};
  std::thread waiter([&] {
    empty.wait();
    passed = true;
  });
  PThread::Sleep(30);
  EXPECT_FALSE(passed.load());
  empty.signal(1);
  waiter.join();
  EXPECT_TRUE(passed.load());
  EXPECT_EQ(empty.terminate(), 0);
  // An initial count above the maximum, and a maximum the system's semaphore
  // cannot hold, are refused with 9 at once (never a wait without end).
  PSemaphore over;
  EXPECT_EQ(over.initialize(5, 4), 9);
  PSemaphore beyond;
  EXPECT_EQ(beyond.initialize(0, 0xFFFFFFFFu), 9);
}

TEST(Platform, ManualResetEvent) {
  PEvent e;
  EXPECT_EQ(e.constructionResult(), 0);
  EXPECT_EQ(e.initialize(1), 0);
  EXPECT_FALSE(e.isSignalled());
  e.signal();
  e.wait();
  e.wait();  // stays signalled until reset
  EXPECT_TRUE(e.isSignalled());
  e.reset();
  EXPECT_FALSE(e.isSignalled());
  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    e.wait();
    woke = true;
  });
  PThread::Sleep(20);
  EXPECT_FALSE(woke.load());
  e.signal();
  waiter.join();
  EXPECT_TRUE(woke.load());
  // While another thread holds the mutex the event reads as not signalled.
  std::atomic<bool> holding{false}, release{false};
  std::thread holder([&] {
    e.waitUntil([&] {
      holding = true;
      while (!release.load()) {
      }
      return true;
    });
  });
  while (!holding.load()) {
  }
  EXPECT_FALSE(e.isSignalled());
  release = true;
  holder.join();
  EXPECT_TRUE(e.isSignalled());
  EXPECT_EQ(e.terminate(), 0);
}

TEST(Platform, EnvironmentLimits) {
  char buffer[8];
  unsetenv("KX_CORE_TEST_VAR");
  EXPECT_EQ(PPlatform::GetEnvironmentVariable("KX_CORE_TEST_VAR", buffer, sizeof buffer), 5);
  setenv("KX_CORE_TEST_VAR", "1234567", 1);  // one shorter than the buffer
  EXPECT_EQ(PPlatform::GetEnvironmentVariable("KX_CORE_TEST_VAR", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "1234567");
  setenv("KX_CORE_TEST_VAR", "12345678", 1);
  buffer[0] = 'z';
  EXPECT_EQ(PPlatform::GetEnvironmentVariable("KX_CORE_TEST_VAR", buffer, sizeof buffer), 17);
  EXPECT_EQ(buffer[0], 'z');

  char cwd[1024];
  ASSERT_EQ(PPlatform::GetWorkingDirectory(cwd, sizeof cwd), 0);
  unsetenv("QMT_KAVEX");
  EXPECT_EQ(PPlatform::SetWorkingDirectoryFromEnvironment(), 5);
  setenv("QMT_KAVEX", std::string(1023, 'a').c_str(), 1);
  EXPECT_EQ(PPlatform::SetWorkingDirectoryFromEnvironment(), 17);
  setenv("QMT_KAVEX", ("/" + std::string(1021, 'a')).c_str(), 1);  // 1022 characters: fits, folder missing
  EXPECT_EQ(PPlatform::SetWorkingDirectoryFromEnvironment(), 9);
  const char* tmp = getenv("TMPDIR");
  setenv("QMT_KAVEX", tmp ? tmp : "/tmp", 1);
  EXPECT_EQ(PPlatform::SetWorkingDirectoryFromEnvironment(), 0);
  ASSERT_EQ(chdir(cwd), 0);
  char small[2];
  EXPECT_EQ(PPlatform::GetWorkingDirectory(small, sizeof small), 9);

  EXPECT_EQ(PPlatform::GetStoredPath(), nullptr);
  PPlatform::SetStoredPath(std::string(2000, 'p').c_str());
  EXPECT_EQ(std::string(PPlatform::GetStoredPath()).size(), 1023u);
}
