#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Kavex/Core/PCriticalSection.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PRingBuffer.h"
#include "TestSink.h"

TEST(CriticalSection, RecursionOwnerAndHandOver) {
  PCriticalSection cs;
  EXPECT_EQ(cs.initialize(), 0);
  EXPECT_EQ(cs.initialize(), 0);  // second call: no effect
  cs.lock();
  cs.lock();
  cs.lock();
  EXPECT_EQ(cs.getLockCount(), 3u);
  std::atomic<bool> got{false};
  std::thread other([&] {
    cs.unlock();  // not the owner: no change
    cs.lock();
    got = true;
    EXPECT_EQ(cs.getLockCount(), 1u);
    cs.unlock();
  });
  PThread::Sleep(20);
  EXPECT_EQ(cs.getLockCount(), 3u);
  cs.unlock();
  cs.unlock();
  PThread::Sleep(20);
  EXPECT_FALSE(got.load());
  cs.unlock();
  other.join();
  EXPECT_TRUE(got.load());
  EXPECT_EQ(cs.getOwner(), 0u);
  cs.terminate();
}

TEST(CriticalSection, ContendedThreadsBlockAndCountStaysExact) {
  // After hand-overs, contended threads still block on the condition instead
  // of retrying in a loop; the shared counter shows mutual exclusion.
  PCriticalSection recursive;
  PCriticalSectionSimple simple;
  recursive.initialize();
  simple.initialize();
  int64_t counterA = 0, counterB = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        recursive.lock();
        recursive.lock();
        ++counterA;
        recursive.unlock();
        recursive.unlock();
        simple.lock();
        ++counterB;
        simple.unlock();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counterA, 6 * 20000);
  EXPECT_EQ(counterB, 6 * 20000);
  EXPECT_EQ(recursive.getWaiterCount(), 0);
  EXPECT_EQ(simple.getWaiterCount(), 0);
  EXPECT_FALSE(simple.isLocked());

  // A waiter parked while the lock is held wakes on the unlock.
  simple.lock();
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    simple.lock();
    got = true;
    simple.unlock();
  });
  while (simple.getWaiterCount() == 0) PThread::Sleep(1);
  PThread::Sleep(10);
  EXPECT_FALSE(got.load());
  simple.unlock();
  waiter.join();
  EXPECT_TRUE(got.load());
}

namespace {
struct Ring {
  explicit Ring(uint32_t size) : storage(PMemory::Allocate(size, 16)) { ring.setStorage(storage, size); }
  ~Ring() {
    ring.setStorage(nullptr, 0);
    PMemory::Free(storage);
  }
  void* storage;
  PRingBuffer<PPreprocessRingBufferBlock> ring;
};
}  // namespace

TEST(RingBuffer, SizesWrapAndFillers) {
  RecordingSink sink;
  Ring r(0x80000);
  auto& ring = r.ring;
  EXPECT_EQ(ring.allocateBlock(0x7FFF0), nullptr);  // rounded 0x80000: never fits
  EXPECT_EQ(ring.allocateBlock(0xFFFFFFF0u), nullptr);
  EXPECT_TRUE(sink.lines().empty());  // refused quietly: the caller decides
  auto* a = ring.allocateBlock(100);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(a), ring.m_start);
  EXPECT_EQ(ring.m_write - ring.m_start, 128);
  EXPECT_EQ(a->m_size, 100u);

  // Put the write position 64 bytes before the end.
  auto* big = ring.allocateBlock(0x80000 - 128 - 64 - 16);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(ring.m_end - ring.m_write, 64);
  // Free the oldest blocks so the start can be reused; a request of 100
  // bytes writes a 64-byte filler and starts at the storage start.
  auto* c = ring.allocateBlock(100);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(c), ring.m_start);
  auto* filler = reinterpret_cast<PPreprocessRingBufferBlock*>(ring.m_end - 64);
  EXPECT_EQ(filler->m_size, 64u);
  EXPECT_EQ(filler->m_busy.load(), 0u);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(filler->m_next), ring.m_start);
}

TEST(RingBuffer, ExactFitWrapsAndBusyBlocksAreWaitedFor) {
  RecordingSink sink;
  Ring r(1024);
  auto& ring = r.ring;
  auto* first = ring.allocateBlock(16);  // 32 bytes
  first->m_busy = 0;
  auto* second = ring.allocateBlock(1024 - 32 - 16 - 32);  // leaves 32 bytes
  ASSERT_NE(second, nullptr);
  ring.reclaimFinishedBlocks();  // oldest moves past the free blocks
  auto* exact = ring.allocateBlock(16);  // exactly the remaining 32 bytes
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(ring.m_write, ring.m_start);

  // A busy block in the way makes the allocation wait until it is released.
  Ring busyRing(256);
  PRingBuffer<PPreprocessRingBufferBlock>& br = busyRing.ring;
  auto* held = br.allocateBlock(100);  // 128 bytes at the start
  held->m_busy = 1;
  auto* tail = br.allocateBlock(80);  // 96 bytes, 32 left
  (void)tail;
  std::atomic<bool> done{false};
  std::thread t([&] {
    auto* b = br.allocateBlock(60);  // needs the start: waits for `held`
    EXPECT_EQ(reinterpret_cast<unsigned char*>(b), br.m_start);
    done = true;
  });
  PThread::Sleep(20);
  EXPECT_FALSE(done.load());
  held->release();
  t.join();
  EXPECT_TRUE(done.load());
  EXPECT_GE(sink.count("Trying to make space in PPreprocessRingBuffer"), 1u);
}

TEST(RingBuffer, NoStorageGivesNullAndBusyBlocksAreMarked) {
  PRingBuffer<PPreprocessRingBufferBlock> none;
  EXPECT_EQ(none.allocateBlock(16), nullptr);
  PPreprocessRingBuffer& ring = PPreprocessRingBuffer::GetInstance();
  EXPECT_EQ(&ring, &PPreprocessRingBuffer::GetInstance());
  void* storage = PMemory::Allocate(4096, 16);
  ring.setStorage(storage, 4096);
  auto* b = ring.allocateBusyBlock(40);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->m_busy.load(), 1u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b->data()) % 16, 0u);
  b->release();
  EXPECT_TRUE(ring.isEmpty());
  ring.setStorage(nullptr, 0);
  PMemory::Free(storage);
}
