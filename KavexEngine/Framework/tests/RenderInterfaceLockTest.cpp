#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Kavex/Core/PPlatform.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"

namespace {

// Records which thread has the context current and how often it changed
// hands; flags any moment at which two threads would have it at once.
class FakeContextOwner : public PRenderContextOwner {
 public:
  FakeContextOwner() { m_previous = PRenderInterfaceLock::SetContextOwner(this); }
  ~FakeContextOwner() override { PRenderInterfaceLock::SetContextOwner(m_previous); }

  void acquireContext() override {
    const uintptr_t self = PThread::GetCurrentThreadID();
    uintptr_t expected = 0;
    if (!m_current.compare_exchange_strong(expected, self)) m_overlap = true;
    ++m_acquires;
  }
  PResult releaseContext() override {
    const uintptr_t self = PThread::GetCurrentThreadID();
    uintptr_t expected = self;
    if (!m_current.compare_exchange_strong(expected, 0)) m_overlap = true;
    ++m_releases;
    return PE_NOERROR;
  }
  bool currentOnCaller() const { return m_current.load() == PThread::GetCurrentThreadID(); }

  std::atomic<uintptr_t> m_current{0};
  std::atomic<int> m_acquires{0};
  std::atomic<int> m_releases{0};
  std::atomic<bool> m_overlap{false};

 private:
  PRenderContextOwner* m_previous = nullptr;
};

TEST(RenderInterfaceLock, NestedLocksTouchTheContextOnlyAtTheOuterLevel) {
  FakeContextOwner owner;
  {
    PRenderInterfaceLock outer;
    EXPECT_TRUE(owner.currentOnCaller());
    EXPECT_EQ(PRenderInterfaceLock::GetCriticalSection().getLockCount(), 1u);
    {
      PRenderInterfaceLock inner;
      EXPECT_EQ(PRenderInterfaceLock::GetCriticalSection().getLockCount(), 2u);
    }
    EXPECT_TRUE(owner.currentOnCaller());  // the inner unlock left it current
    EXPECT_EQ(owner.m_acquires.load(), 1);
    EXPECT_EQ(owner.m_releases.load(), 0);
  }
  EXPECT_EQ(owner.m_acquires.load(), 1);
  EXPECT_EQ(owner.m_releases.load(), 1);
  EXPECT_EQ(owner.m_current.load(), 0u);
  EXPECT_EQ(PRenderInterfaceLock::GetCriticalSection().getOwner(), 0u);
}

TEST(RenderInterfaceLock, SecondThreadBlocksUntilTheOutermostLockEnds) {
  FakeContextOwner owner;
  std::atomic<bool> entered{false};
  std::atomic<bool> hadContext{false};
  auto outer = std::make_unique<PRenderInterfaceLock>();
  auto inner = std::make_unique<PRenderInterfaceLock>();
  std::thread other([&] {
    PRenderInterfaceLock lock;
    entered = true;
    hadContext = owner.currentOnCaller();
  });
  PThread::Sleep(30);
  EXPECT_FALSE(entered.load());
  inner.reset();
  PThread::Sleep(30);
  EXPECT_FALSE(entered.load());  // still held by the outer level
  outer.reset();
  other.join();
  EXPECT_TRUE(entered.load());
  EXPECT_TRUE(hadContext.load());
  EXPECT_EQ(owner.m_acquires.load(), 2);
  EXPECT_EQ(owner.m_releases.load(), 2);
  EXPECT_FALSE(owner.m_overlap.load());
}

// A holder that releases the lock and at once asks again (the render thread
// going from one command list to the next) comes after a thread that was
// already waiting (the loading thread), which used to wait through every
// one of the holder's turns.
TEST(RenderInterfaceLock, AWaitingThreadComesBeforeAHolderThatAsksAgain) {
  FakeContextOwner owner;
  std::atomic<int> turn{0};
  std::atomic<int> enteredAtTurn{-1};
  auto held = std::make_unique<PRenderInterfaceLock>();
  std::thread waiter([&] {
    PRenderInterfaceLock lock;
    enteredAtTurn = turn.load();
  });
  while (PRenderInterfaceLock::GetWaitingCount() == 0) PThread::Sleep(1);
  held.reset();
  for (int i = 1; i <= 50; ++i) {
    PRenderInterfaceLock again;
    turn = i;
  }
  waiter.join();
  EXPECT_EQ(enteredAtTurn.load(), 0) << "the waiting thread came only after the holder's turn " << enteredAtTurn.load();
  EXPECT_EQ(PRenderInterfaceLock::GetWaitingCount(), 0u);
  EXPECT_FALSE(owner.m_overlap.load());
  EXPECT_EQ(owner.m_acquires.load(), owner.m_releases.load());
}

// Many threads nesting locks: the shared counter shows mutual exclusion,
// with and without a context owner; with one the context never has two
// holders and every acquisition is matched by a release.
TEST(RenderInterfaceLock, SerialisesThreadsWithAndWithoutContext) {
  for (bool withOwner : {false, true}) {
    SCOPED_TRACE(withOwner ? "with a context" : "without a context");
    std::unique_ptr<FakeContextOwner> owner;
    if (withOwner) owner = std::make_unique<FakeContextOwner>();
    EXPECT_EQ(PRenderInterfaceLock::GetContextOwner(), owner.get());
    int64_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 2000; ++i) {
          PRenderInterfaceLock outer;
          PRenderInterfaceLock inner;
          int64_t seen = counter;
          counter = seen + 1;
        }
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 8000);
    if (owner) {
      EXPECT_FALSE(owner->m_overlap.load());
      EXPECT_EQ(owner->m_acquires.load(), 8000);
      EXPECT_EQ(owner->m_releases.load(), 8000);
    }
  }
}

}  // namespace
