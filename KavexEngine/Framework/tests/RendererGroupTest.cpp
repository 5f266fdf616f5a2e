/*
 * Checks what a renderer group and a render-target configuration free or destroy, and what they
 * leave alone. A group has a storage block counted in 16-byte units and a worker array, which is
 * either a view into that block or an array of its own. Destructors run only for an owned array,
 * which the static counter in the worker type makes visible; each test using the counter resets it
 * first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Framework/PRendererGroup.h"
#include "Kavex/Rendering/PRenderTarget.h"

namespace {

struct Worker {
  static int destroyed;
  explicit Worker(void* renderContext = nullptr) : m_renderContext(renderContext) {}
  void* m_renderContext;
  // With 8-byte pointers a Worker takes 8 + 41 bytes, padded to 56. That is no multiple of 16, so
  // the rounding to whole units shows.
  uint8_t context[41] = {};
  ~Worker() { ++destroyed; }
};
int Worker::destroyed = 0;

TEST(RendererGroup, AViewIntoTheStorageFreesTheBlockOnceAndDestroysNoWorker) {
  Worker::destroyed = 0;
  int renderContext = 0, otherContext = 0;
  {
    PRendererGroup<Worker> group;
    ASSERT_EQ(group.setWorkerCount(5, &renderContext), PE_NOERROR);
    EXPECT_EQ(group.getWorkerCount(), 5u);
    // For 56-byte workers, 5 need 280 bytes, which makes 18 units.
    EXPECT_EQ(group.storage().m_count, (5 * sizeof(Worker) + 15) / 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(group.storage().m_els) % 16, 0u);
    // The flag shares m_count with the number of workers, so the number has to be read through
    // getWorkerCount.
    EXPECT_NE(group.workers().m_count & PRendererGroup<Worker>::kNotOwned, 0u);
    EXPECT_EQ(static_cast<void*>(group.getWorker(0)), group.storage().m_els);
    EXPECT_EQ(group.getWorker(4)->m_renderContext, &renderContext);
    EXPECT_EQ(group.getWorker(5), nullptr);
    // The same count again: nothing is done, not even a new context.
    const void* storage = group.storage().m_els;
    group.getWorker(0)->context[0] = 9;
    ASSERT_EQ(group.setWorkerCount(5, &otherContext), PE_NOERROR);
    EXPECT_EQ(group.storage().m_els, storage);
    EXPECT_EQ(group.getWorker(0)->m_renderContext, &renderContext);
    EXPECT_EQ(group.getWorker(0)->context[0], 9);
    // Another count in another number of units: a new zero-filled block.
    static_assert((3 * sizeof(Worker)) % 16 != 0, "the last unit has room behind the workers");
    ASSERT_EQ(group.setWorkerCount(3, &otherContext), PE_NOERROR);
    EXPECT_EQ(group.getWorkerCount(), 3u);
    EXPECT_EQ(group.storage().m_count, (3 * sizeof(Worker) + 15) / 16);
    const auto* bytes = static_cast<const unsigned char*>(group.storage().m_els);
    const size_t used = 3 * sizeof(Worker), whole = group.storage().m_count * 16u;
    // Three 56-byte workers use 168 of 176 bytes. Only the 8 behind them are checked, since the
    // constructors write to the rest.
    for (size_t i = used; i < whole; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(group.getWorker(2)->m_renderContext, &otherContext);
    {
      PFailingAllocations failing(0);  // no new block: 13, the group as it was
      // The new block must be obtained before the old one is given up, or a failure would lose the
      // workers.
      EXPECT_EQ(group.setWorkerCount(7, &renderContext), PE_OUT_OF_MEMORY);
      EXPECT_EQ(failing.injected(), 1);
    }
    EXPECT_EQ(group.getWorkerCount(), 3u);
    EXPECT_EQ(group.storage().m_els, bytes);
    EXPECT_EQ(group.getWorker(2)->m_renderContext, &otherContext);
    ASSERT_EQ(group.setWorkerCount(0, &otherContext), PE_NOERROR);
    EXPECT_EQ(group.getWorkerCount(), 0u);
    EXPECT_EQ(group.storage().m_els, nullptr);
    ASSERT_EQ(group.setWorkerCount(1, nullptr), PE_NOERROR);
    group.release();
    EXPECT_EQ(group.storage().m_els, nullptr);
    EXPECT_EQ(group.storage().m_count, 0u);
    EXPECT_EQ(group.workers().m_els, nullptr);
    EXPECT_EQ(group.workers().m_count, 0u);
  }  // the destructor finds both empty: nothing freed twice (the address sanitizer watches)
  // No change of count, release or group destructor ran ~Worker, so workers in a view must not
  // depend on their destructor to free anything.
  EXPECT_EQ(Worker::destroyed, 0);
}

TEST(RendererGroup, AnOwnedWorkerArrayDestroysEachWorker) {
  Worker::destroyed = 0;
  {
    PRendererGroup<Worker> group;
    void* block = PMemory::Allocate(3 * sizeof(Worker), 16);
    auto* workers = static_cast<Worker*>(block);
    for (int i = 0; i < 3; ++i) new (workers + i) Worker();
    // No storage block and a count without the not-owned flag: the group now owns the array, and
    // the test must not free it.
    group.adopt({}, {3, workers});
  }
  EXPECT_EQ(Worker::destroyed, 3);
}

// A render-target configuration only refers to its targets: destroying it
// (depth, then colours 3 to 0) releases none of them.
static_assert(std::is_trivially_destructible_v<PRenderTargetAttachment>);
static_assert(std::is_trivially_destructible_v<PRenderTargetConfig>);

TEST(RenderTargetConfig, DestroyingItLeavesItsTargetsAlone) {
  PRenderTarget target(static_cast<PTexture2D*>(nullptr));
  target.m_renderTargetFlags = 7;
  auto config = std::make_unique<PRenderTargetConfig>();
  // All slots refer to the one stack target, so a release through any of them would reach it.
  for (PRenderTargetAttachment& a : config->m_color) a = PRenderTargetAttachment(&target, 0);
  config->m_depth = PRenderTargetAttachment(&target, 1, 0);
  config.reset();
  EXPECT_EQ(target.m_renderTargetFlags, 7);  // still a live object (AddressSanitizer)
}

}  // namespace
