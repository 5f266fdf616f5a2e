/*
 * Exercises the engine allocator through its visible effects: the layout of its blocks, the usage
 * summaries, class-level new and delete, and deliberately failed allocations. The layout checks
 * rely on the raw pointer that PMemory::Allocate stores below each block, and the HeapThing test
 * reads the same word to show that an object came from that allocator. The failure tests hold a
 * PFailingAllocations guard, which makes PMemory::Allocate return null for chosen calls while it
 * is in scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "TestSink.h"

TEST(Memory, AlignmentsAndSizeZero) {
  for (uint32_t alignment : {1u, 2u, 4u, 8u, 16u, 64u, 128u, 4096u}) {
    for (uint32_t size : {0u, 1u, 3u, 100u}) {
      void* p = PMemory::Allocate(size, alignment);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
      // The stored raw pointer lies in the slack before the block.
      uintptr_t slot = (reinterpret_cast<uintptr_t>(p) - sizeof(void*)) & ~(sizeof(void*) - 1);
      // With 8-byte pointers, a block at 0x1010 keeps its raw pointer at 0x1008. Rounding the slot
      // down keeps the word aligned even when a small alignment leaves the block itself off a
      // pointer boundary.
      uintptr_t raw = *reinterpret_cast<uintptr_t*>(slot);
      EXPECT_LE(raw, slot);
      // This caps the overhead in front of a block: for alignment 16 and 8-byte pointers it is at
      // most 24 bytes.
      EXPECT_LE(reinterpret_cast<uintptr_t>(p) - raw, alignment + sizeof(void*));
      if (alignment == 1) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p), raw + sizeof(void*));
      }
      // Writing the last byte checks that the full size is usable. Size 0 must be skipped, since
      // the unsigned `size - 1` would wrap to 4294967295.
      if (size) static_cast<unsigned char*>(p)[size - 1] = 0x5A;
      PMemory::Free(p);
    }
  }
  void* a = PMemory::Allocate(0, 16);
  void* b = PMemory::Allocate(0, 16);
  // Both empty blocks are alive at once and have different addresses, so each one is a real block
  // that must be freed.
  EXPECT_NE(a, b);
  PMemory::Free(a);
  PMemory::Free(b);
  PMemory::Free(nullptr);
  void* d = PMemory::AllocateDefaultAligned(10);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(d) % 16, 0u);
  PMemory::Free(d);
}

TEST(MemorySummary, FindDifferenceVisitAndPrint) {
  PMemoryAllocationSummary before, after, diff;
  before.AddGroup("Textures", 1, nullptr)->m_allocationCount = 10;
  before.AddGroup("Gone", 2, "tag")->m_byteCount = 7;
  PMemoryAllocationGroup* t = after.AddGroup("TEXTURES", 1, nullptr);
  t->m_allocationCount = 4;
  after.AddGroup("New", 3, nullptr)->m_byteCount = 100;
  EXPECT_NE(before.FindGroup("textures", 1, nullptr), nullptr);
  EXPECT_EQ(before.FindGroup("Gone", 2, nullptr), nullptr);  // tagged group never matches an untagged search
  EXPECT_NE(before.FindGroup("GONE", 2, "TAG"), nullptr);

  // The result is after minus before, with names matched regardless of case: Textures gives 4 - 10
  // = -6 allocations, New keeps its 100 bytes, and Gone, present only before, becomes -7 bytes.
  ASSERT_EQ(diff.ComputeDifference(before, after), 0);
  ASSERT_EQ(diff.getCount(), 3u);
  EXPECT_STREQ(diff.getGroups()[0].m_name, "New");
  EXPECT_EQ(diff.getGroups()[0].m_byteCount, 100);
  EXPECT_EQ(diff.getGroups()[1].m_allocationCount, -6);
  EXPECT_STREQ(diff.getGroups()[2].m_name, "Gone");
  EXPECT_EQ(diff.getGroups()[2].m_byteCount, -7);

  PMemoryAllocationSummary same;
  ASSERT_EQ(same.ComputeDifference(before, before), 0);
  // Groups without a change are left out, so comparing a summary with itself gives an empty
  // result.
  EXPECT_EQ(same.getCount(), 0u);

  int visited = 0;
  auto visit = [](const PMemoryAllocationGroup&, void* user) { ++*static_cast<int*>(user); };
  EXPECT_EQ(after.VisitGroups(visit, 0, &visited, 3), 2u);
  EXPECT_EQ(diff.VisitGroups(visit, PMemoryAllocationSummary::kBytesAscending, &visited, 0), 3u);
  // Visiting in sorted order rearranges the stored groups themselves: Gone, with -7 bytes, was
  // last and is now first. Indices taken before such a visit no longer hold.
  EXPECT_EQ(diff.getGroups()[0].m_byteCount, -7);
  EXPECT_EQ(visited, 5);

  RecordingSink sink;
  diff.Print(PMemoryAllocationSummary::kBytesDescending);
  auto lines = sink.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "New (3) - 100 bytes in 0 allocations\n");
  EXPECT_EQ(lines[2].text, "Gone (2) - -7 bytes in 0 allocations \"tag\"\n");
  // The totals are signed sums: 100 + 0 - 7 = 93 bytes and 0 - 6 + 0 = -6 allocations.
  EXPECT_EQ(lines[3].text, "Total 93 bytes in -6 allocations\n");
}

namespace {
// True when `p` is laid out as a PMemory block of 16-byte alignment: the
// pointer-sized word below it holds the raw pointer, a few bytes lower.
bool IsDefaultAlignedEngineBlock(const void* p) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  // Null and misaligned pointers are turned away before the read below. Any other pointer must
  // have readable memory in front of it, as the word there is read unconditionally.
  if (!p || a % 16) return false;
  const uintptr_t word = sizeof(void*);
  const uintptr_t raw = reinterpret_cast<uintptr_t>(*reinterpret_cast<void* const*>((a - word) & ~(word - 1)));
  return raw < a && a - raw <= 16 + word;
}

// The live count goes up and down with construction and destruction, so it shows whether each form
// of delete ran the destructors.
struct HeapThing : PMemoryBase {
  static int s_live;
  uint8_t bytes[3] = {1, 2, 3};
  HeapThing() { ++s_live; }
  ~HeapThing() { --s_live; }
};
int HeapThing::s_live = 0;
}  // namespace

TEST(Memory, MemoryBaseObjectsLiveOnTheEngineHeap) {
  static_assert(sizeof(HeapThing) == 3, "the base adds no bytes");
  HeapThing* one = new HeapThing;
  HeapThing* many = new HeapThing[5];
  HeapThing* quiet = new (std::nothrow) HeapThing;
  // The array is left out: because the class has a destructor, common ABIs store the element count
  // ahead of the first element, so `many` need not be the start of its block.
  for (const void* p : {static_cast<const void*>(one), static_cast<const void*>(quiet)})
    EXPECT_TRUE(IsDefaultAlignedEngineBlock(p));
  EXPECT_EQ(HeapThing::s_live, 7);
  EXPECT_EQ(many[4].bytes[2], 3);
  delete one;
  delete[] many;
  delete quiet;
  EXPECT_EQ(HeapThing::s_live, 0);

  // A block of the engine allocator given back through delete: only
  // PMemory::Free can release it.
  void* block = PMemory::AllocateDefaultAligned(sizeof(HeapThing));
  ASSERT_NE(block, nullptr);
  // The delete runs the destructor and also releases `block`, so no PMemory::Free may follow.
  delete new (block) HeapThing;
  EXPECT_EQ(HeapThing::s_live, 0);

  // Placement stays usable in caller storage.
  alignas(16) unsigned char storage[sizeof(HeapThing)];
  HeapThing* placed = new (storage) HeapThing;
  EXPECT_EQ(static_cast<void*>(placed), static_cast<void*>(storage));
  // Only the destructor is called, because delete would hand stack storage to the allocator.
  placed->~HeapThing();
}

TEST(MemoryFailureInjection, SkipsThenFailsTheGivenNumber) {
  struct Row {
    int64_t skip, failures;
    const char* pattern;  // one letter per allocation: o succeeds, x fails
  };
  // In {1, 2} the first allocation passes, the next two fail and the fourth passes again, giving
  // "oxxo". A failure count of -1 never runs out, and 0 fails nothing.
  const Row rows[] = {{0, 1, "xooo"}, {2, 1, "ooxo"}, {1, 2, "oxxo"}, {1, -1, "oxxx"}, {0, 0, "oooo"}};
  for (const Row& row : rows) {
    std::string seen;
    int64_t injected = 0;
    {
      PFailingAllocations failing(row.skip, row.failures);
      for (int i = 0; i < 4; ++i) {
        void* p = PMemory::Allocate(8, 8);
        seen += p ? 'o' : 'x';
        PMemory::Free(p);
      }
      // The count is copied out here because the guard is destroyed at the end of this block.
      injected = failing.injected();
    }
    EXPECT_EQ(seen, row.pattern) << row.skip << "," << row.failures;
    EXPECT_EQ(injected, static_cast<int64_t>(std::count(seen.begin(), seen.end(), 'x')));
    void* after = PMemory::Allocate(8, 8);  // the guard switched it off
    EXPECT_NE(after, nullptr);
    PMemory::Free(after);
  }
}

// The four threads make 800 allocations together; the first 100 pass, the next 50 fail and the
// rest pass. Which thread meets a failure is open, so only the total of 50 is checked, after all
// threads have been joined.
TEST(MemoryFailureInjection, ThreadsShareOneBudget) {
  PFailingAllocations failing(100, 50);
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&failed] {
      for (int i = 0; i < 200; ++i) {
        void* p = PMemory::Allocate(16, 16);
        if (!p) failed.fetch_add(1);
        PMemory::Free(p);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failed.load(), 50);
  EXPECT_EQ(failing.injected(), 50);
}
