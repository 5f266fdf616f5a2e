// Execution images: building, reuse, restore, overflow and the memory map.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "Kavex/Scripting/PExecutionImage.h"
#include "Kavex/Scripting/PScheduler.h"
#include "ScriptingFixture.h"

using namespace PScripting;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KX_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KX_COUNT_MALLOC 0
#endif
#endif
#ifndef KX_COUNT_MALLOC
#define KX_COUNT_MALLOC 1
#endif

#if KX_COUNT_MALLOC
// Counts the program's malloc calls while g_countMalloc is set.
namespace {
std::atomic<bool> g_countMalloc{false};
std::atomic<int> g_mallocCalls{0};
}  // namespace
extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size) {
  if (g_countMalloc.load(std::memory_order_relaxed)) g_mallocCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
#endif

TEST(ExecutionImage, BuildReuseAndRestore) {
  PExecutionImage image;
  ASSERT_EQ(image.initialize(64 * 1024), 0);
  unsigned char* memory = image.getImage();
  const uint32_t snapshot = image.getSnapshotSize();
  // The snapshot keeps only the blocks that outlive creation, packed.
  EXPECT_LT(snapshot, image.getAnalyzedHighWater());
  EXPECT_GT(snapshot, sizeof(PImageHeader));
  ASSERT_EQ(image.initialize(64 * 1024), 0);
  EXPECT_EQ(image.getImage(), memory);  // same size: same memory
  EXPECT_EQ(image.getSnapshotSize(), snapshot);

  for (int run = 0; run < 3; ++run) {
    lua_State* L = image.restore();
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(RunLua(L, "assert(leftover == nil); leftover = {1, 2, 3}; assert(table.concat(leftover) == '123')"),
              "");
    EXPECT_EQ(RunLua(L, "assert(Kavex.TestBridgeThing.Seven() == 7 and math == nil)"), "");
    EXPECT_EQ(RunLua(L, "require('math'); assert(math.floor(1.5) == 1)"), "");
  }
}

TEST(ExecutionImage, OverflowThenWorkingRestore) {
  RecordingSink sink;
  PExecutionImage image;
  ASSERT_EQ(image.initialize(48 * 1024), 0);
  lua_State* L = image.restore();
  const std::string error = RunLua(L, "local t = {} for i = 1, 100000 do t[i] = {i} end");
  EXPECT_EQ(error, "not enough memory");
  EXPECT_GE(sink.count("Failed to allocate "), 1u);
  L = image.restore();
  EXPECT_EQ(RunLua(L, "local t = {} for i = 1, 100 do t[i] = i end assert(#t == 100)"), "");
}

TEST(ExecutionImage, TooSmallImagesFail) {
  // Allocations would reach the record table: refused, never overwritten.
  for (uint32_t size : {0u, 64u, 2048u, 8192u}) {
    PExecutionImage image;
    EXPECT_EQ(image.initialize(size), 13) << size;
    EXPECT_EQ(image.restore(), nullptr);
  }
}

TEST(ExecutionImage, NoSystemAllocationDuringARun) {
#if !KX_COUNT_MALLOC
  GTEST_SKIP() << "malloc is the sanitizer's here";
#else
  PScheduler scheduler;
  ASSERT_EQ(scheduler.initialize(64 * 1024, 1, 4096), 0);
  PScript script;
  CompileOrFail(script, R"(
    function run(o)
      local t = {}
      for i = 1, 200 do t[i] = {i, tostring(i) .. 'x'} end
      o.value = o:twice(#t) + Kavex.TestBridgeThing.Seven()
    end)");
  BridgeThing object;
  ASSERT_EQ(scheduler.addPeriodicScript(&script, &object, BridgeThing::GetClassDescriptor(), "run", 1, nullptr), 0);
  ASSERT_EQ(scheduler.update(), 0);  // first run: lazily built statics of the bridge
  object.value = 5;
  g_mallocCalls = 0;
  g_countMalloc = true;
  for (int i = 0; i < 5; ++i) scheduler.update();
  g_countMalloc = false;
  EXPECT_EQ(g_mallocCalls.load(), 0);
  EXPECT_GT(object.value, 400u);
#endif
}

TEST(ScriptMemoryMap, MarksAndDumps) {
  RecordingSink sink;
  alignas(16) static unsigned char range[1024];
  PScriptMemoryMap map;
  ASSERT_EQ(map.initialize(range, sizeof range), 0);
  map.markAllocated(range + 8, 6);  // units 2 and 3
  EXPECT_FALSE(map.isFree(range, range + 12));
  EXPECT_TRUE(map.isFree(range + 16, range + 1024));
  EXPECT_TRUE(map.isFree(range, range + 8));
  map.dump(range, range + 100);
  auto lines = sink.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "Dumping memory allocation map (*=allocated, .=free)\n");
  EXPECT_EQ(lines[1].text, "00000 .." + std::string("**") + std::string(124, '.') + "\n");
  EXPECT_EQ(lines[2].text, "Total memory used 8\n");
  map.markFree(range + 8, 8);
  EXPECT_TRUE(map.isFree(range, range + 1024));
}
