#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "Kavex/Core/PFreeListAllocator.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "TestSink.h"

namespace {
intptr_t Gap(void* a, void* b) { return static_cast<unsigned char*>(b) - static_cast<unsigned char*>(a); }
}  // namespace

TEST(FreeListAllocator, StridesFollowThePointerSize) {
  // Every element must hold the free-list link, so sizes round up to the
  // pointer size on this 64-bit build.
  struct Row {
    uint32_t asked, stride;
  };
  for (Row row : {Row{1, 8}, Row{6, 8}, Row{8, 8}, Row{12, 16}, Row{20, 24}}) {
    PFreeListAllocator pool(row.asked, 4, 4, "test");
    void* a = pool.allocate();
    void* b = pool.allocate();
    EXPECT_EQ(Gap(a, b), static_cast<intptr_t>(row.stride)) << row.asked;
    EXPECT_EQ(pool.getElementSize(), row.stride);
  }
  for (uint32_t alignment : {4u, 16u, 128u}) {
    PFreeListAllocator pool(alignment, 2, alignment, "aligned");
    void* a = pool.allocate();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignment, 0u);
  }
}

TEST(FreeListAllocator, GrowsByBlocksAndReleasesFreeBlocks) {
  PFreeListAllocator pool(16, 3, 4, "grow");
  EXPECT_EQ(pool.allocateBlock(0), 0);
  void* e[6];
  for (int i = 0; i < 3; ++i) e[i] = pool.allocate();
  EXPECT_LT(e[0], e[1]);
  EXPECT_LT(e[1], e[2]);
  EXPECT_EQ(pool.getBlockCount(), 1u);
  for (int i = 3; i < 6; ++i) e[i] = pool.allocate();
  EXPECT_EQ(pool.getBlockCount(), 2u);

  pool.releaseFreeBlocks();  // nothing free: both blocks stay
  EXPECT_EQ(pool.getBlockCount(), 2u);
  for (int i = 0; i < 3; ++i) pool.free(e[i]);  // the whole first block
  pool.free(e[4]);
  EXPECT_TRUE(pool.isFree(e[1]));
  pool.releaseFreeBlocks();
  EXPECT_EQ(pool.getBlockCount(), 1u);
  EXPECT_FALSE(pool.isFree(e[1]));
  EXPECT_TRUE(pool.isFree(e[4]));
  EXPECT_EQ(pool.allocate(), e[4]);  // the survivor's free element is reused

  PFreeListAllocator empty(16, 3, 4, "empty");
  empty.releaseFreeBlocks();
  EXPECT_EQ(empty.getBlockCount(), 0u);

  // Out of memory: no new block, a null element, nothing else changes; a
  // release whose table cannot be had does nothing.
  pool.free(e[4]);  // the survivor wholly free again
  void* head = pool.getFreeListHead();
  {
    PFailingAllocations failing(0);
    EXPECT_EQ(empty.allocateBlock(3), 0);
    EXPECT_EQ(empty.allocate(), nullptr);
    pool.releaseFreeBlocks();
    EXPECT_EQ(failing.injected(), 3);
  }
  EXPECT_EQ(empty.getBlockCount(), 0u);
  EXPECT_EQ(empty.getFreeListHead(), nullptr);
  EXPECT_EQ(pool.getBlockCount(), 1u);
  EXPECT_EQ(pool.getFreeListHead(), head);
  EXPECT_TRUE(pool.isFree(e[4]));
}

TEST(FreeListAllocator, LinkInsertAbsorb) {
  PFreeListAllocator pool(8, 0, 4, "fixed");
  {
    RecordingSink sink;
    EXPECT_EQ(pool.allocate(), nullptr);  // 0 per block: never grows by itself
    EXPECT_TRUE(sink.lines().empty());  // the pool says nothing: its caller reports 13 or 14
  }
  EXPECT_EQ(pool.linkElements(nullptr, 2), 1);
  EXPECT_EQ(pool.linkElements(nullptr, 0), 0);
  alignas(8) unsigned char storage[8 * 4];
  EXPECT_EQ(pool.linkElements(storage, 4), 0);
  void* first = pool.allocate();
  EXPECT_EQ(first, storage);
  void* second = pool.allocate();
  EXPECT_EQ(second, storage + 8);
  // Sorted re-insertion: put `second` back after the head field.
  pool.insertAfter(second, pool.getFreeListHeadLink());
  EXPECT_EQ(pool.getFreeListHead(), second);
  pool.insertAfter(first, pool.getFreeListHeadLink());
  EXPECT_EQ(pool.allocate(), first);
  EXPECT_EQ(pool.allocate(), second);

  PFreeListAllocator a(16, 2, 4, "a"), b(16, 2, 4, "b"), other(32, 2, 4, "c");
  void* fromB = b.allocate();
  EXPECT_EQ(a.absorb(other), 5);
  EXPECT_EQ(other.getBlockCount(), 0u);
  EXPECT_EQ(a.absorb(b), 0);
  EXPECT_EQ(b.getBlockCount(), 0u);
  EXPECT_EQ(b.getFreeListHead(), nullptr);
  EXPECT_EQ(a.getBlockCount(), 1u);
  EXPECT_NE(a.allocate(), nullptr);  // b's other free element moved over
  a.free(fromB);
}

TEST(FreeListAllocator, CountingAndLockedVariants) {
  PFreeListAllocatorCounting counting(8, 4, 4, "count");
  void* x = counting.allocate();
  void* y = counting.allocate();
  counting.free(x);
  EXPECT_EQ(counting.getAllocatedCount(), 1u);
  EXPECT_EQ(counting.getPeakCount(), 2u);
  counting.free(y);
  PFreeListAllocatorLocked locked(8, 4, 4, "locked");
  EXPECT_EQ(locked.getInitializeResult(), 0);
  void* z = locked.allocate();
  ASSERT_NE(z, nullptr);
  locked.free(z);
  locked.releaseFreeBlocks();
  EXPECT_EQ(locked.getBlockCount(), 0u);
}
