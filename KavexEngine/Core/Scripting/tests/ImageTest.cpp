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

  // A map of 64 bytes has a bitmap of 2 bytes. Marks, tests and dumps keep to
  // it: the unchecked steps would set bits past the bitmap for a mark that
  // runs over the end (or starts before the base), and a dump to 1024 bytes
  // on would read 32 bitmap bytes, two lines, 30 of them past the bitmap.
  PScriptMemoryMap small;
  ASSERT_EQ(small.initialize(range, 64), 0);
  small.markAllocated(range + 60, 64);  // unit 15, then past the end
  small.markAllocated(range - 8, 16);   // two units before the base, then units 0 and 1
  EXPECT_FALSE(small.isFree(range + 60, range + 64));
  EXPECT_FALSE(small.isFree(range - 16, range + 4));
  EXPECT_TRUE(small.isFree(range + 8, range + 60));
  EXPECT_TRUE(small.isFree(range + 64, range + 1024));
  sink.clear();
  small.dump(range, range + 1024);
  lines = sink.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].text, "00000 **" + std::string(13, '.') + "*" + std::string(112, '.') + "\n");
  EXPECT_EQ(lines[2].text, "Total memory used 12\n");
}

TEST(ExecutionImage, RecorderPacksWhatTheAnalyzerSaw) {
  RecordingSink sink;
  alignas(16) static unsigned char image[1024];
  PImageHeader* header = reinterpret_cast<PImageHeader*>(image);
  unsigned char* first = image + sizeof(PImageHeader);
  unsigned char* end = image + sizeof image;

  // One creation: A grows once, B is temporary.
  auto create = [](PScriptMemoryAllocatorBase& m, size_t growTo, bool freeA) {
    void* a = m.reallocate(nullptr, 0, 10);
    void* b = m.reallocate(nullptr, 0, 20);
    a = m.reallocate(a, 10, growTo);
    m.reallocate(b, 20, 0);
    if (freeA) m.reallocate(a, growTo, 0);
    return a;
  };
  PScriptMemoryAnalyzer analyzer;
  analyzer.attach(header, first, end);
  create(analyzer, 40, false);
  EXPECT_EQ(analyzer.getRecordCount(), 2u);
  const unsigned char* highWater = header->m_current;
  EXPECT_EQ(highWater - first, 16 + 24 + 40);
  EXPECT_EQ(analyzer.findRecord(first), nullptr);  // A moved when it grew
  ASSERT_NE(analyzer.findRecord(first + 40), nullptr);
  EXPECT_EQ(analyzer.findRecord(first + 40)->m_size, 40u);

  PScriptMemoryRecorder recorder(analyzer.getRecordCount());
  recorder.attach(header, first, end);
  void* a = create(recorder, 40, false);
  EXPECT_EQ(a, first);  // placed at its final size in the main area
  EXPECT_EQ(recorder.getUsedBytes(), 40u);
  EXPECT_EQ(recorder.getRecord(2)->m_address, highWater);  // the temporary went to the overflow area
  EXPECT_EQ(recorder.getRecord(3), nullptr);
  EXPECT_FALSE(recorder.hasFailed());
  EXPECT_TRUE(sink.lines().empty());

  // Replays that differ: a packed block freed is reported; a block
  // outgrowing its record moves (logged), past the temporary block and
  // never over it.
  PScriptMemoryRecorder freeing(analyzer.getRecordCount());
  header->m_current = const_cast<unsigned char*>(highWater);
  freeing.attach(header, first, end);
  create(freeing, 40, true);
  EXPECT_EQ(sink.count("Moved an old block\n"), 1u);

  PScriptMemoryRecorder growing(analyzer.getRecordCount());
  header->m_current = const_cast<unsigned char*>(highWater);
  growing.attach(header, first, end);
  unsigned char* grown = static_cast<unsigned char*>(create(growing, 48, false));
  EXPECT_EQ(sink.count("Presized buffer was not enough (40 bytes at "), 1u);
  EXPECT_EQ(sink.count(", needed 48 bytes)\n"), 1u);
  EXPECT_GE(grown, growing.getRecord(2)->m_address + 24);
  EXPECT_LE(growing.getCurrentPosition(), highWater);
}
